#include "dsp/filter/ZELOrvelFilter.h"

#include "dsp/core/ZELFilterLaws.h"

#include <cmath>
#include <thread>

using namespace ZELFilterLaws;

ZELOrvelFilter::ZELOrvelFilter (bool withSnapshot)
{
    if (withSnapshot)
        mSnapshot = std::make_unique<ZELOrvelFilter> (false);
}

void ZELOrvelFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    for (auto& stage : mBasicStages)
        stage.prepareToPlay (sampleRate, maxBlockSize);

    mMorph.prepareToPlay (sampleRate, maxBlockSize);
    mComb.prepareToPlay (sampleRate, maxBlockSize);
    mPhaser.prepareToPlay (sampleRate, maxBlockSize);
}

void ZELOrvelFilter::resetEngines() noexcept
{
    for (auto& stage : mBasicStages)
        stage.resetStates();

    mMorph.resetStageStates();
    mComb.reset();
    mPhaser.clearStages();
}

int ZELOrvelFilter::morphModeFor (int filterMode, float q, float morph, float& morphQ, float& morphValue) noexcept
{
    const float qx = q - butterworthQ;
    morphQ = q;
    morphValue = morph;

    switch (filterMode)
    {
        case 17: return ZELMorphFilter::Morph12;
        case 18: return ZELMorphFilter::Morph24;
        case 19: return ZELMorphFilter::Crest;
        case 20: return ZELMorphFilter::BassMorph;
        case 21: return ZELMorphFilter::Shifty;
        case 22: return ZELMorphFilter::Transfer;
        case 23: return ZELMorphFilter::Scatter;
        case 24:
        case 25:
            morphQ = std::sqrt (qx * 53.5f / 53.292892f + 0.49999997f);
            return filterMode == 24 ? ZELMorphFilter::Barber : ZELMorphFilter::LPBarber;
        case 26:
        case 27:
        case 28:
            morphQ = std::sqrt (qx * 35.5f / 35.292892f + 0.49999997f);
            return ZELMorphFilter::Flutter + (filterMode - 26);
        case 29:
            morphQ = std::sqrt (qx * 31.899998f / 31.69289f + 0.49999997f);
            morphValue = 0.0f;
            return ZELMorphFilter::Series;
        case 30:
            morphQ = std::sqrt (qx * 33.7f / 33.492893f + 0.49999997f);
            morphValue = 1.0f;
            return ZELMorphFilter::Series;
        case 31:
        case 32:
        case 33:
        case 34:
        case 35:
        {
            static constexpr int vowelModes[] = { ZELMorphFilter::VowelMid12, ZELMorphFilter::VowelLP12,
                                                  ZELMorphFilter::VowelMid24, ZELMorphFilter::VowelLP24,
                                                  ZELMorphFilter::VowelFull24 };
            morphQ = std::sqrt (((qx * 107.0f / qSpan + 1.0f) - butterworthQ) * 35.5f / qSpan + 0.49999997f);
            return vowelModes[filterMode - 31];
        }
        case 36: return ZELMorphFilter::VariNotch;
        case 37: return ZELMorphFilter::DualBP;
        default: return ZELMorphFilter::noMode;
    }
}

void ZELOrvelFilter::setUpBasic (int mode, float fc, float resonance, float spread) noexcept
{
    const float q = resonanceToQ (resonance);
    const float qx = q - butterworthQ;
    const float gp = resonancePeakGainDb (q);

    auto set = [&] (int index, ZELFilterMode kind, float frequency, float stageQ, float gainDb = 0.0f)
    {
        mBasicStages[(size_t) index].setParameters (kind, frequency, stageQ, spread, gainDb, false);
        mBasicStageQ[(size_t) index] = stageQ;
    };

    // The Butterworth pole Q values of orders 4, 6 and 8, scaled by the resonance.
    auto cascade = [&] (ZELFilterMode kind, int order)
    {
        if (order == 2)
        {
            set (0, kind, fc, q);
            mBasicStageCount = 1;
        }
        else if (order == 4)
        {
            const float k2 = spreadFactor2 (qx);
            set (0, kind, fc, 0.76536691f * k2);
            set (1, kind, fc, 1.84775913f * k2);
            mBasicStageCount = 2;
        }
        else if (order == 6)
        {
            const float k3 = spreadFactor3 (qx);
            set (0, kind, fc, 0.73205084f * k3);
            set (1, kind, fc, k3);
            set (2, kind, fc, 2.7320518f * k3);
            mBasicStageCount = 3;
        }
        else
        {
            const float k4 = spreadFactor4 (qx);
            set (0, kind, fc, 0.7209599f * k4);
            set (1, kind, fc, 0.8504301f * k4);
            set (2, kind, fc, 1.2727587f * k4);
            set (3, kind, fc, 3.6245112f * k4);
            mBasicStageCount = 4;
        }
    };

    const float onePolePeakQ = qx * butterworthQ / 13.435029f + butterworthQ;

    switch (mode)
    {
        case 0:
        case 5:
            set (0, mode == 0 ? OnePoleLowPass : OnePoleHighPass, fc, butterworthQ);
            set (1, Peak, fc, onePolePeakQ, gp);
            mBasicStageCount = 2;
            break;
        case 1: cascade (LowPass, 2); break;
        case 2: cascade (LowPass, 4); break;
        case 3: cascade (LowPass, 6); break;
        case 4: cascade (LowPass, 8); break;
        case 6: cascade (HighPass, 2); break;
        case 7: cascade (HighPass, 4); break;
        case 8: cascade (HighPass, 6); break;
        case 9: cascade (HighPass, 8); break;
        case 10: cascade (BandPass, 2); break;
        case 11: cascade (BandPass, 4); break;
        case 12: cascade (BandPass, 6); break;
        case 13: cascade (BandPass, 8); break;

        case 14:
            set (0, Notch, fc, 0.5411961f + qx * 0.5411961f / qSpan);
            set (1, Notch, fc, 1.306563f + qx * 1.306563f / qSpan);
            set (2, Peak, 2.0f * fc, peakQ (0.5f * q), gp);
            set (3, Peak, 0.5f * fc, peakQ (0.5f * q), gp);
            mBasicStageCount = 4;
            break;

        case 15:
            set (0, Notch, 2.0f * fc, butterworthQ);
            set (1, Notch, 0.5f * fc, butterworthQ);
            set (2, Peak, fc, peakQ (0.25f * q), gp + 3.0f);
            mBasicStageCount = 3;
            break;

        case 16:
        {
            const float k2 = spreadFactor2 (qx);
            const float gain = std::max (0.0f, 20.0f * std::log10 (q)) * 0.5f;
            set (0, Peak, fc, peakQ (1.5f * 0.76536691f * k2), gain);
            set (1, Peak, fc, peakQ (1.5f * 1.84775913f * k2), gain);
            mBasicStageQ[0] = 0.76536691f * k2;
            mBasicStageQ[1] = 1.84775913f * k2;
            mBasicStageCount = 2;
            break;
        }

        default:
            break;
    }
}

template <int NumStages>
void ZELOrvelFilter::runBasic (float* left, float* right, int numSamples) noexcept
{
    // All used stages per sample: identical results to stage after stage over the block, and
    // the stages' recursions overlap in the processor.
    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i];
        float r = right[i];

        for (int s = 0; s < NumStages; ++s)
            mBasicStages[(size_t) s].processSample (l, r);

        left[i] = l;
        right[i] = r;
    }
}

void ZELOrvelFilter::process (int filterMode, float cutoff, float resonance, float spread, float morph,
                              float* left, float* right, int numSamples) noexcept
{
    // Compare like with like: the mode is clamped where it is taken in, so an out-of-range value
    // does not count as a change in every block.
    const int mode = juce::jlimit (0, ZELFilterModes::lastMode, filterMode);

    if (mode != mEngineState.selectedMode)
    {
        mEngineState.selectedMode = mode;
        resetEngines();
        mEngineState.family = (int) ZELFilterModes::familyOf (mode);
        mEngineState.engineChanged = true;
    }

    // A non-finite control value keeps the previous block's value.
    auto finiteOr = [] (float value, float previous) { return std::isfinite (value) ? value : previous; };
    cutoff = finiteOr (cutoff, mEngineState.cutoff);
    resonance = finiteOr (resonance, mEngineState.resonance);
    spread = finiteOr (spread, mEngineState.spread);
    morph = finiteOr (morph, mEngineState.morph);

    const bool bipolarResonance = mode >= ZELFilterModes::firstCombMode;
    const bool bipolarMorph = mode >= ZELFilterModes::firstPhaserMode;
    resonance = juce::jlimit (bipolarResonance ? -1.0f : 0.0f, 1.0f, resonance);
    morph = juce::jlimit (bipolarMorph ? -1.0f : 0.0f, 1.0f, morph);

    mEngineState.displayValue0 = 0.0f;
    mEngineState.displayValue1 = 1.0f;
    mEngineState.displayValue2 = 0;
    mEngineState.cutoff = cutoff;
    mEngineState.resonance = resonance;
    mEngineState.spread = spread;
    mEngineState.morph = morph;
    mEngineState.displayValue3 = 0.0f;
    mEngineState.displayValue4 = 60.0f;

    const auto family = ZELFilterModes::familyOf (mode);

    switch (family)
    {
        case ZELFilterModes::Family::Basic:
            setUpBasic (mode, cutoff, resonance, spread);
            break;

        case ZELFilterModes::Family::Morph:
        {
            float morphQ, morphValue;
            const int morphMode = morphModeFor (mode, resonanceToQ (resonance), morph, morphQ, morphValue);
            mMorph.setParameters (morphMode, cutoff, morphQ, spread, morphValue);
            break;
        }

        case ZELFilterModes::Family::Comb:
            mComb.setParametersForMode (mode, cutoff, resonance, spread, morph);
            break;

        case ZELFilterModes::Family::Phaser:
            mPhaser.setParametersForMode (mode, cutoff, resonance, spread, morph);
            break;
    }

    mSmoothed[0].setTarget (cutoff, mSmoothingOn);
    mSmoothed[1].setTarget (resonance, mSmoothingOn);
    mSmoothed[2].setTarget (spread, mSmoothingOn);
    mSmoothed[3].setTarget (morph, mSmoothingOn);

    switch (family)
    {
        case ZELFilterModes::Family::Basic:
            switch (mBasicStageCount)
            {
                case 1: runBasic<1> (left, right, numSamples); break;
                case 2: runBasic<2> (left, right, numSamples); break;
                case 3: runBasic<3> (left, right, numSamples); break;
                case 4: runBasic<4> (left, right, numSamples); break;
                default: break;
            }
            break;

        case ZELFilterModes::Family::Morph: mMorph.processBlock (left, right, numSamples); break;
        case ZELFilterModes::Family::Comb: mComb.processBlock (left, right, numSamples); break;
        case ZELFilterModes::Family::Phaser: mPhaser.processBlock (left, right, numSamples); break;
    }

    publishSnapshot();
}

void ZELOrvelFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                     std::complex<float>& right) const noexcept
{
    left = right = std::complex<float> (1.0f, 0.0f);

    switch (ZELFilterModes::familyOf (mEngineState.selectedMode))
    {
        case ZELFilterModes::Family::Basic:
            for (int s = 0; s < mBasicStageCount; ++s)
            {
                std::complex<float> l, r;
                mBasicStages[(size_t) s].getComplexResponseForFrequency (frequency, l, r);
                left *= l;
                right *= r;
            }
            break;

        case ZELFilterModes::Family::Morph: mMorph.getComplexResponseForFrequency (frequency, left, right); break;
        case ZELFilterModes::Family::Comb: mComb.getComplexResponseForFrequency (frequency, left, right); break;
        case ZELFilterModes::Family::Phaser: mPhaser.getComplexResponseForFrequency (frequency, left, right); break;
    }
}

bool ZELOrvelFilter::hasNonFiniteState() const noexcept
{
    switch (ZELFilterModes::familyOf (mEngineState.selectedMode))
    {
        case ZELFilterModes::Family::Basic:
            for (const auto& stage : mBasicStages)
                if (stage.hasNonFiniteState())
                    return true;
            return false;

        case ZELFilterModes::Family::Morph: return mMorph.hasNonFiniteState();
        case ZELFilterModes::Family::Comb: return mComb.hasNonFiniteState();
        case ZELFilterModes::Family::Phaser: return mPhaser.hasNonFiniteState();
    }

    return false;
}

void ZELOrvelFilter::copyResponseStateFrom (const ZELOrvelFilter& other) noexcept
{
    mSmoothed = other.mSmoothed;
    mPrepared = other.mPrepared;
    mMaxBlockSize = other.mMaxBlockSize;
    mSampleRate = other.mSampleRate;
    mNyquist = other.mNyquist;
    mBasicStageCount = other.mBasicStageCount;
    mBasicStageQ = other.mBasicStageQ;
    mBasicStages = other.mBasicStages;
    mMorph.copyResponseStateFrom (other.mMorph);
    mComb.copyResponseStateFrom (other.mComb);
    mPhaser.copyResponseStateFrom (other.mPhaser);
    mEngineState = other.mEngineState;
}

void ZELOrvelFilter::publishSnapshot() noexcept
{
    if (mSnapshot == nullptr || ! mSnapshotRequested.load (std::memory_order_relaxed))
        return;

    // Never wait on the audio thread: when the display holds the lock, try again next block.
    if (mSnapshotLock.exchange (true, std::memory_order_acquire))
        return;

    mSnapshot->copyResponseStateFrom (*this);
    mSnapshotLock.store (false, std::memory_order_release);

    // The change flags have been handed to the display with the snapshot.
    mEngineState.engineChanged = false;
    mMorph.clearMorphChanged();
    for (int k = 0; k < ZELMorphFilter::numStages; ++k)
        mMorph.getStage (k).clearCoefficientsChanged();

    mSnapshotRequested.store (false, std::memory_order_relaxed);
    mSnapshotReady.store (true, std::memory_order_release);
}

bool ZELOrvelFilter::readSnapshot (ZELOrvelFilter& destination)
{
    if (mSnapshot == nullptr)
        return false;

    bool copied = false;

    if (mSnapshotReady.load (std::memory_order_acquire))
    {
        while (mSnapshotLock.exchange (true, std::memory_order_acquire))
            std::this_thread::yield();

        destination.copyResponseStateFrom (*mSnapshot);
        mSnapshotLock.store (false, std::memory_order_release);
        mSnapshotReady.store (false, std::memory_order_relaxed);
        copied = true;
    }

    mSnapshotRequested.store (true, std::memory_order_relaxed);
    return copied;
}
