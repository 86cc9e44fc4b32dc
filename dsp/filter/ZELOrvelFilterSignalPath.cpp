#include "dsp/filter/ZELOrvelFilterSignalPath.h"

#include "platform/ZELNonFiniteSamples.h"
#include "platform/ZELVectorOps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

namespace
{
namespace NonFinite = ZELNonFiniteSamples;

using StereoMagnitude = ZELOrvelFilterSignalPath::StereoMagnitude;

/** Replaces the non-finite samples of both channels by 0 when the scan found one, and returns
    the peaks of what is left. */
inline StereoMagnitude silenceNonFinite (float* left, float* right, int numSamples, StereoMagnitude scanned) noexcept
{
    if (scanned.isFinite())
        return scanned;

    NonFinite::replaceNonFiniteByZero (left, numSamples);
    NonFinite::replaceNonFiniteByZero (right, numSamples);
    return StereoMagnitude::of (left, right, numSamples);
}

inline float wrapPhase (double phase) noexcept
{
    double p = phase - std::floor (phase);

    if (! std::isfinite (p))
        p = 0.0;

    return juce::jlimit (0.0f, ZELOptimizedSineOsc::maxPhase, (float) p);
}
} // namespace

//==============================================================================
ZELOrvelFilterSignalPath::StereoMagnitude ZELOrvelFilterSignalPath::StereoMagnitude::of (const float* l, const float* r, int numSamples) noexcept
{
    return { NonFinite::largestMagnitudeBits (l, numSamples), NonFinite::largestMagnitudeBits (r, numSamples) };
}

bool ZELOrvelFilterSignalPath::StereoMagnitude::isFinite() const noexcept
{
    return left < NonFinite::infinityBits && right < NonFinite::infinityBits;
}

//==============================================================================
void ZELOrvelFilterSignalPath::BlockFollower::tune (float attack, float release, int numSamples) noexcept
{
    bool recompute = false;

    if (numSamples != blockSize)
    {
        blockSize = numSamples;
        recompute = true;
    }

    attackSeconds = attack;
    releaseSeconds = release;
    depth = 1.0f;
    follower.setStyle (2);

    const float rate = follower.getSampleRate();
    const float attackT = attack / (float) blockSize * rate;
    const float releaseT = release / (float) blockSize * rate;

    if (recompute || attackT != attackSteps)
    {
        attackSteps = attackT;
        follower.setAttackCoefficient (attackT > 0.0f ? std::exp (-1.0f / attackT) : 0.0f);
    }

    if (recompute || releaseT != releaseSteps)
    {
        releaseSteps = releaseT;
        follower.setReleaseCoefficient (releaseT > 0.0f ? std::exp (-1.0f / releaseT) : 0.0f);
    }
}

//==============================================================================
ZELOrvelFilterSignalPath::ZELOrvelFilterSignalPath()
{
    mDryWet.setMixingLaw (0);
}

ZELOrvelFilterSignalPath::~ZELOrvelFilterSignalPath()
{
    mCrossoverBank.reset();
    mFollower.reset();
    mFilter.reset();
}

void ZELOrvelFilterSignalPath::prepare (double sampleRate, int maximumBlock)
{
    const auto rate = (float) sampleRate;
    const auto block = (float) maximumBlock;

    mFilter = std::make_unique<ZELOrvelFilter>();

    mCrossoverBank = std::make_unique<ZELMultiBandBank>();
    mCrossoverBank->setMaxNumBands (2);

    mFollower = std::make_unique<BlockFollower>();
    mFollower->follower.setSampleRate (rate);
    mFollower->follower.reset();

    mInputGain.prepareToPlay (rate, block);
    mOutputGain.prepareToPlay (rate, block);
    mAmpModDepthGain.prepareToPlay (rate, block);

    mDryWet.prepareToPlay (rate, block);
    mCrossoverBank->prepareToPlay (rate, block);
    mFilter->prepareToPlay (rate, block);
    mLimiter.prepareToPlay (rate, block);
    mAmpModulator.prepareToPlay (rate, block);

    mAmpModAmount.reset ((int) std::floor (sampleRate * 0.01));
    mAmpModAmount.setCurrentAndTargetValue (0.0f);

    mPreparedBlockSize = juce::jmax (1, maximumBlock);
}

void ZELOrvelFilterSignalPath::release() noexcept
{
    mFilter.reset();
    mCrossoverBank.reset();
    mFollower.reset();
}

void ZELOrvelFilterSignalPath::process (const Settings& settings, float* left, float* right, int numSamples, Listener* listener) noexcept
{
    if (numSamples <= 0)
        return;

    mInputPeaks[0] = mInputPeaks[1] = 0.0f;
    mOutputPeaks[0] = mOutputPeaks[1] = 0.0f;

    // Longer than prepared (the graph never does this): the path runs in prepared-size chunks,
    // each from the settings given.
    for (int start = 0; start < numSamples; start += mPreparedBlockSize)
    {
        const int length = juce::jmin (mPreparedBlockSize, numSamples - start);
        mChunkPointers = { left + start, right + start };
        mChunkView.setDataToReferTo (mChunkPointers.data(), 2, length);
        mValues = settings;
        processChunk (mChunkView, length, listener);
    }

    repairNonFiniteStates();
}

float ZELOrvelFilterSignalPath::getMixOfLastSample() const noexcept
{
    // The signal path's own reading of the ramp.
    const auto& mix = mDryWet.getSmoothedValue (0);
    return juce::jlimit (0.0f, 1.0f, mix.isSmoothing() ? mix.getCurrentValue() : mix.getTargetValue());
}

void ZELOrvelFilterSignalPath::syncModulatorPhase (double position) noexcept
{
    const double sampleRate = (double) mAmpModulator.getSampleRate();

    for (auto* oscillator : { &mAmpModulator.getLeftOscillator(), &mAmpModulator.getRightOscillator() })
    {
        const double frequency = (double) oscillator->getFrequency();
        float phase = 0.0f;

        if (frequency > 0.0 && std::isfinite (frequency))
        {
            const double period = sampleRate / frequency;
            const float r = (float) (std::fmod (position, period) / period);
            phase = wrapPhase ((double) (r + 0.0f));
        }

        oscillator->setPhase (phase);
    }
}

//==============================================================================
void ZELOrvelFilterSignalPath::processChunk (juce::AudioBuffer<float>& buffer, int n, Listener* listener) noexcept
{
    auto& values = mValues;

    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    // A host may send anything; the double-precision filter states would keep a NaN for ever.
    const auto input = silenceNonFinite (left, right, n, StereoMagnitude::of (left, right, n));

    if (listener != nullptr)
        listener->inputReady (left, right, n);

    mAmpModAmount.setTargetValue (values.ampMod);
    const bool crossoverActive = values.lowBandActive;
    const auto gained = applyInputGainAndKeepDry (buffer, n, crossoverActive, input);

    float* wetLeft = left;
    float* wetRight = right;
    splitLowBand (crossoverActive, left, right, n, wetLeft, wetRight);

    if (values.cutoffFollow != 0.0f || values.morphFollow != 0.0f)
        applyEnvelopeFollow (NonFinite::magnitudeFromBits (gained.left), NonFinite::magnitudeFromBits (gained.right), n);

    modulateAmplitude (wetLeft, wetRight, n);

    // Sums inside the engines overflow on huge but finite input (a square wave near the largest
    // float): a non-finite sample they give becomes silence, and the engine starts again from rest.
    mFilter->process (values.filterMode, values.cutoffHz, values.resonance,
                      values.spread, values.morph, wetLeft, wetRight, n);

    mOutputGain.setGainDb (values.outputGainDb);
    mLimiter.setMode (values.limiterMode);

    const auto& mix = mDryWet.getSmoothedValue (0);
    const bool engineGivesTheOutput = ! crossoverActive && ! mix.isSmoothing() && mix.getTargetValue() >= 1.0f
                                      && mOutputGain.leavesSamplesAsTheyAre() && ! mLimiter.changesSamples();

    if (! engineGivesTheOutput)
    {
        if (! StereoMagnitude::of (wetLeft, wetRight, n).isFinite())
        {
            silenceNonFinite (wetLeft, wetRight, n, { NonFinite::infinityBits, NonFinite::infinityBits });
            mFilter->resetEngines();
        }

        if (crossoverActive)
            joinBands (buffer, n);

        applyDryWet (buffer, n);
        mOutputGain.processBlock (buffer);
        mLimiter.processBlock (left, right, n);
    }

    // The sum of the bands, the dry mix and the output gain can still overflow a huge input;
    // with the limiter off nothing else stands between them and the host. Where nothing came
    // after the engine, this one scan checks the engine's output too.
    const auto scanned = StereoMagnitude::of (left, right, n);
    const auto output = silenceNonFinite (left, right, n, scanned);

    if (engineGivesTheOutput && ! scanned.isFinite())
        mFilter->resetEngines();

    if (listener != nullptr)
        listener->outputReady (left, right, n);

    mOutputPeaks[0] = juce::jmax (mOutputPeaks[0], NonFinite::magnitudeFromBits (output.left));
    mOutputPeaks[1] = juce::jmax (mOutputPeaks[1], NonFinite::magnitudeFromBits (output.right));
}

ZELOrvelFilterSignalPath::StereoMagnitude ZELOrvelFilterSignalPath::applyInputGainAndKeepDry (juce::AudioBuffer<float>& buffer, int n, bool crossoverActive,
                                                                                              StereoMagnitude inputPeaks) noexcept
{
    mInputGain.setGainDb (mValues.inputGainDb);
    mDryWet.setMixTarget (mValues.dryWet);

    // The dry path carries the gain unless the gain only feeds the filter. It is kept only
    // where it is heard or the crossover's all-pass runs over it (whose state must move on).
    const auto& mix = mDryWet.getSmoothedValue (0);
    const bool keepDry = crossoverActive || mix.isSmoothing() || mix.getTargetValue() < 1.0f;
    auto& dry = mDryWet.getDryBuffer();
    const bool inputSendMode = mValues.inputGainFeedsOnlyFilter;
    const bool gainChangesSamples = ! mInputGain.leavesSamplesAsTheyAre();

    if (! inputSendMode && gainChangesSamples)
        mInputGain.processBlock (buffer);

    if (keepDry)
    {
        dry.copyFrom (0, 0, buffer, 0, 0, n);
        dry.copyFrom (1, 0, buffer, 1, 0, n);
    }

    if (inputSendMode && gainChangesSamples)
        mInputGain.processBlock (buffer);

    // Peaks after the gain; a gain that left the samples as they were leaves the scan's.
    if (gainChangesSamples)
        inputPeaks = StereoMagnitude::of (buffer.getReadPointer (0), buffer.getReadPointer (1), n);

    mInputPeaks[0] = juce::jmax (mInputPeaks[0], NonFinite::magnitudeFromBits (inputPeaks.left));
    mInputPeaks[1] = juce::jmax (mInputPeaks[1], NonFinite::magnitudeFromBits (inputPeaks.right));
    return inputPeaks;
}

void ZELOrvelFilterSignalPath::splitLowBand (bool crossoverActive, float* left, float* right, int n, float*& wetLeft, float*& wetRight) noexcept
{
    if (! crossoverActive)
        return;

    mCrossoverRanInBlock = true;
    auto& bank = *mCrossoverBank;
    auto& dry = mDryWet.getDryBuffer();
    splitAtCrossover (bank, mValues.lowCrossoverHz, left, right, dry.getWritePointer (0), dry.getWritePointer (1), n);

    auto& bands = bank.getBandBuffer();

    if (mValues.monoLowBand)
    {
        float* lowLeft = bands.getWritePointer (0);
        float* lowRight = bands.getWritePointer (1);

        for (int i = 0; i < n; ++i)
        {
            const float mono = (lowLeft[i] + lowRight[i]) * 0.5f;
            lowLeft[i] = mono;
            lowRight[i] = mono;
        }
    }

    wetLeft = bands.getWritePointer (2);
    wetRight = bands.getWritePointer (3);
}

void ZELOrvelFilterSignalPath::modulateAmplitude (float* wetLeft, float* wetRight, int n) noexcept
{
    // Full depth up to 625 Hz, silent from 10 kHz.
    const float cutoff = mValues.cutoffHz;
    const bool modulatorPrepared = mAmpModulator.isPrepared();

    for (int channel = 0; channel < 2; ++channel)
    {
        auto side = mAmpModulator.getSide (channel);
        side.frequency.setTarget (cutoff, modulatorPrepared);
        side.phaseOffset.setTarget (0.0f, modulatorPrepared);
    }

    const float depthDb = cutoff >= 625.0f ? (juce::jmin (cutoff, 10000.0f) - 625.0f) / 9375.0f * mAmpModDepthGain.getFloorDb()
                                           : 0.0f;
    mAmpModDepthGain.setGainDb (depthDb);

    if (! mAmpModAmount.isSmoothing() && mAmpModAmount.getCurrentValue() == 0.0f)
        advanceAmpModulationWithoutEffect (n);
    else
        applyAmpModulation (wetLeft, wetRight, n);
}

void ZELOrvelFilterSignalPath::joinBands (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    // The low band (untouched) plus the processed high band.
    auto& bank = *mCrossoverBank;
    auto& bands = bank.getBandBuffer();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    if (! buffer.hasBeenCleared())
    {
        ZELVectorOps::clear (left, n);
        ZELVectorOps::clear (right, n);
    }

    for (int band = 0; band < bank.getNumBands(); ++band)
    {
        ZELVectorOps::add (left, bands.getReadPointer (2 * band), left, n);
        ZELVectorOps::add (right, bands.getReadPointer (2 * band + 1), right, n);
    }
}

void ZELOrvelFilterSignalPath::applyEnvelopeFollow (float leftPeak, float rightPeak, int n) noexcept
{
    auto& values = mValues;
    auto& follower = *mFollower;

    follower.tune (values.followAttackSeconds, values.followReleaseSeconds, n);
    follower.leftPeak = leftPeak;
    follower.rightPeak = rightPeak;
    follower.envelope = follower.follower.processSampleAbs (juce::jmax (std::abs (follower.leftPeak), std::abs (follower.rightPeak)));

    const float v = juce::jlimit (0.0f, 1.0f, follower.envelope * follower.depth);

    // Cutoff, in a logarithmic space over 8.17 Hz .. 20 kHz.
    const float position = (values.cutoffHz - 8.17f) / 19991.83f * 999.0f + 1.0f;
    const float x = position > 0.0f ? std::log10 (position) / 3.0f : 0.0f;
    const float y = juce::jlimit (0.0f, 1.0f, values.cutoffFollow * v + x);
    values.cutoffHz = (std::pow (1000.0f, y) - 1.0f) / 999.0f * 19991.83f + 8.17f;

    // Morph: in the bipolar mapping the follow acts twice as strongly and may go down to -1.
    float morphFollow = values.morphFollow;
    float lowest = 0.0f;

    if (values.bipolarMorph)
    {
        morphFollow *= 2.0f;
        lowest = -1.0f;
    }

    values.morph = juce::jlimit (lowest, 1.0f, values.morph + v * morphFollow);
}

void ZELOrvelFilterSignalPath::applyAmpModulation (float* left, float* right, int n) noexcept
{
    auto leftSide = mAmpModulator.getSide (0);
    auto rightSide = mAmpModulator.getSide (1);

    for (int i = 0; i < n; ++i)
    {
        const float sl = leftSide.getNextValue();
        const float sr = rightSide.getNextValue();

        mAmpModDepthGain._updateGain();
        const float g = mAmpModDepthGain.getLinearGain();

        const float ml = 0.5f + 0.5f * g * sl;
        const float mr = 0.5f + 0.5f * g * sr;
        const float a = mAmpModAmount.getNextValue();

        left[i] = left[i] * (1.0f - a) + 2.0f * a * ml * left[i];
        right[i] = right[i] * (1.0f - a) + 2.0f * a * mr * right[i];
    }
}

void ZELOrvelFilterSignalPath::advanceAmpModulationWithoutEffect (int n) noexcept
{
    // At an amount of 0 the signal passes unchanged: only the modulator's state moves on, each
    // oscillator by the block's phase increment in one step. While the frequencies glide (the
    // cutoff moved), both channels' sums run in one loop: two independent additions per sample
    // instead of one chain after the other.
    double cycles[2] = { 0.0, 0.0 };
    bool gliding[2];

    for (int channel = 0; channel < 2; ++channel)
    {
        auto side = mAmpModulator.getSide (channel);
        gliding[channel] = side.frequency.isSmoothing() || side.phaseOffset.isSmoothing();
    }

    auto left = mAmpModulator.getSide (0);
    auto right = mAmpModulator.getSide (1);

    if (gliding[0] && gliding[1] && left.frequency.glidesAs (right.frequency) && left.phaseOffset.glidesAs (right.phaseOffset))
    {
        // Both sides follow the same cutoff (always, once prepared): one side's sum serves both.
        cycles[0] = cycles[1] = left.frequency.sumOfNextValues (n);
        left.phaseOffset.skip (n);
        right.frequency = left.frequency;
        right.phaseOffset = left.phaseOffset;
    }
    else if (gliding[0] && gliding[1])
    {
        // Local copies keep the ramps in registers; the values are the same.
        ZELSmoothedValue frequency[2] = { left.frequency, right.frequency };
        ZELSmoothedValue offset[2] = { left.phaseOffset, right.phaseOffset };

        for (int i = 0; i < n; ++i)
        {
            cycles[0] += (double) frequency[0].getNextValue();
            offset[0].getNextValue();
            cycles[1] += (double) frequency[1].getNextValue();
            offset[1].getNextValue();
        }

        left.frequency = frequency[0];
        right.frequency = frequency[1];
        left.phaseOffset = offset[0];
        right.phaseOffset = offset[1];
    }
    else
    {
        for (int channel = 0; channel < 2; ++channel)
        {
            auto side = mAmpModulator.getSide (channel);

            if (gliding[channel])
            {
                for (int i = 0; i < n; ++i)
                {
                    cycles[channel] += (double) side.frequency.getNextValue();
                    side.phaseOffset.getNextValue();
                }
            }
            else
            {
                cycles[channel] = (double) n * (double) side.frequency.getNextValue();
            }
        }
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        auto side = mAmpModulator.getSide (channel);
        auto& oscillator = side.oscillator;
        oscillator.setFrequency (side.frequency.getCurrentValue());
        oscillator.setPhaseOffset (side.phaseOffset.getCurrentValue());
        oscillator.setPhase (wrapPhase ((double) oscillator.getPhase() + cycles[channel] / (double) oscillator.getSampleRate()));
    }

    if (mAmpModDepthGain.isRamping() && n > 0)
    {
        // The first n - 1 steps in one tight loop; the last converts the gain as a sample would.
        mAmpModDepthGain.getSmoothedValue (0).skip (n - 1);
        mAmpModDepthGain._updateGain();
    }

    mAmpModAmount.skip (n);
}

void ZELOrvelFilterSignalPath::applyDryWet (juce::AudioBuffer<float>& buffer, int n) noexcept
{
    auto& dry = mDryWet.getDryBuffer();
    auto& mix = mDryWet.getSmoothedValue (0);

    for (int channel = 0; channel < 2; ++channel)
    {
        float* wet = buffer.getWritePointer (channel);
        const float* dryData = dry.getReadPointer (channel);

        if (mix.isSmoothing())
        {
            // Both channels follow the same ramp: the second channel replays the first's values.
            auto ramp = mix;

            for (int i = 0; i < n; ++i)
                wet[i] = ZELDryWet::mix (dryData[i], wet[i], ramp.getNextValue());

            if (channel == 1)
                mix = ramp;

            continue;
        }

        const float m = mix.getTargetValue();

        if (m >= 1.0f)
            continue;

        if (m <= 0.0f)
        {
            std::copy (dryData, dryData + n, wet);
            continue;
        }

        for (int i = 0; i < n; ++i)
            wet[i] = dryData[i] * (1.0f - m) + wet[i] * m;
    }
}

void ZELOrvelFilterSignalPath::repairNonFiniteStates() noexcept
{
    // Double-precision states keep a NaN or an infinity for ever; a block that overflowed one
    // must not silence the node for good.
    if (mFilter != nullptr && mFilter->hasNonFiniteState())
        mFilter->resetEngines();

    // The crossovers' states change only where they ran; every block ends with them finite.
    if (mCrossoverBank != nullptr && std::exchange (mCrossoverRanInBlock, false))
    {
        for (int i = 0; i < mCrossoverBank->getNumCrossovers(); ++i)
        {
            auto* crossover = mCrossoverBank->getCrossover (i);

            if (crossover->lowPass.hasNonFiniteState() || crossover->highPass.hasNonFiniteState()
                || crossover->allPassA.hasNonFiniteState() || crossover->allPassB.hasNonFiniteState())
            {
                crossover->lowPass.resetStates();
                crossover->highPass.resetStates();
                crossover->allPassA.resetStates();
                crossover->allPassB.resetStates();
            }
        }
    }

    if (mFollower != nullptr && ! std::isfinite (mFollower->follower.getEnvelope()))
        mFollower->follower.reset();
}

void ZELOrvelFilterSignalPath::splitAtCrossover (ZELMultiBandBank& bank, float frequency, const float* left, const float* right,
                                                 float* dryLeft, float* dryRight, int n) noexcept
{
    bank.setNumCrossoversUsed (juce::jmin (bank.getNumCrossovers(), 1));
    bank.setCrossoverFrequency (frequency);
    bank.split (left, right, n);
    bank.matchPhase (dryLeft, dryRight, n);
}
