#include "dsp/filter/ZELCombFilterBank.h"

#include "dsp/core/ZELFilterLaws.h"

#include <cmath>

namespace
{
using ZELFilterLaws::butterworthQ;
using namespace ZELFilterModes;

/** -6 dB for a non-negative feedback, +6 dB for a negative one. */
float flangeCompensation (float feedback) noexcept
{
    return feedback >= 0.0f ? -6.0f : 6.0f;
}

inline void filterLoopValue (ZELBiquadStage& filter, ZELBiquadDesignMemo& memo, float& left, float& right) noexcept
{
    filter.tick (&memo);
    ZELStereoSimd::store (filter.processFirstStage (ZELStereoSimd::load (&left, &right)), &left, &right);
}
} // namespace

void ZELCombFilterBank::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mCombA.prepareToPlay (sampleRate, maxBlockSize);
    mCombB.prepareToPlay (sampleRate, maxBlockSize);

    for (auto& filter : mFilters)
        filter.prepareToPlay (sampleRate, maxBlockSize);

    mFilters[blocker].setParameters (OnePoleHighPass, 5.0f, butterworthQ, 0.0f, 0.0f, true);
}

void ZELCombFilterBank::reset() noexcept
{
    mCombA.clearDelayLine();
    mCombB.clearDelayLine();

    for (auto& filter : mFilters)
        filter.resetStates();
}

float ZELCombFilterBank::feedbackForResonance (float resonance) noexcept
{
    const float sign = resonance > 0.0f ? 1.0f : (resonance < 0.0f ? -1.0f : 0.0f);
    return sign * 0.99999f * std::sqrt (std::abs (resonance));
}

float ZELCombFilterBank::typeCompensation (float feedback) const noexcept
{
    switch (mCombType)
    {
        case CombPlus:
        case CombMinus:
        case CombShift:
            return -15.0f;
        case FlangePlus:
        case FlangeMinus:
        case FlangeShift:
            return flangeCompensation (feedback);
        case LPComb:
        case HPComb:
        case BPComb:
            return -6.0f;
        default:
            return 0.0f;
    }
}

void ZELCombFilterBank::scaleBankFrequencies (float factor) noexcept
{
    mBankFrequencyLeft *= factor;
    mBankFrequencyRight *= factor;
}

void ZELCombFilterBank::scaleBankFrequenciesByMorph (float morph) noexcept
{
    if (morph == 0.0f)
        return;

    // Up to a sixth of the cutoff-derived frequency at morph 1 (2.585 octaves down).
    scaleBankFrequencies (morph > 0.0f ? std::pow (2.0f, -2.5849626f * std::abs (morph))
                                       : std::pow (2.0f, 2.5849626f * std::abs (morph)));
}

void ZELCombFilterBank::setCommon (bool flanger, float sigma, float feedback) noexcept
{
    const float compensationDb = typeCompensation (feedback);
    mOutputGain = 1.0f;

    if (flanger)
    {
        mBankFeedback = sigma * feedback;
        mCombA.setParameters (mBankFrequencyLeft, mBankFrequencyRight, sigma * 1.0f, 0.0f, true);
    }
    else
    {
        mBankFeedback = sigma * 0.98f * feedback;
        mCombA.setParameters (mBankFrequencyLeft, mBankFrequencyRight, mBankFeedback, compensationDb, false);
    }

    mCombB.setParameters (mBankFrequencyLeft, mBankFrequencyRight, mBankFeedback, compensationDb, false);
}

void ZELCombFilterBank::_setParams_LPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool) noexcept
{
    scaleBankFrequenciesByMorph (morph);
    mRouting = 3;
    mFilters[filter1].setParameters (BandPassUnity, cutoff, butterworthQ, spread, 0.0f, false);
    mFilters[filter2].setParameters (BandPassUnity, cutoff, butterworthQ, spread, 0.0f, false);
    mFilters[filter5].setParameters (LowPass, cutoff, butterworthQ, spread, 0.0f, false);
    setCommon (flanger, 1.0f, feedback);
}

void ZELCombFilterBank::_setParams_HPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool) noexcept
{
    scaleBankFrequenciesByMorph (morph);
    scaleBankFrequencies (2.0f);
    mRouting = 3;
    mFilters[filter1].setParameters (BandPassUnity, cutoff, 0.27059805f, spread, 0.0f, false);
    mFilters[filter2].setParameters (BandPassUnity, cutoff, 0.6532815f, spread, 0.0f, false);
    mFilters[filter5].setParameters (HighPass, cutoff, butterworthQ, spread, 0.0f, false);
    setCommon (flanger, -1.0f, feedback);
}

void ZELCombFilterBank::_setParams_BPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool) noexcept
{
    scaleBankFrequenciesByMorph (morph);
    scaleBankFrequencies (2.0f);
    mRouting = 4;
    mFilters[filter5].setParameters (BandPassUnity, cutoff, ZELFilterLaws::butterworth4Q1, spread, 0.0f, false);
    mFilters[filter6].setParameters (BandPassUnity, cutoff, ZELFilterLaws::butterworth4Q2, spread, 0.0f, false);
    mFilters[filter1].setParameters (BandPassUnity, cutoff, 0.27059805f, spread, 0.0f, false);
    mFilters[filter2].setParameters (BandPassUnity, cutoff, 0.6532815f, spread, 0.0f, false);
    setCommon (flanger, -1.0f, feedback);
}

void ZELCombFilterBank::_setParams_Shift (bool flanger, float cutoff, float feedback, float morph, float spread, bool) noexcept
{
    mRouting = 2;

    const float u = cutoff < 20.0f ? 0.0f : (std::min (cutoff, 20000.0f) - 20.0f) / 19980.0f;
    const float v = std::log10 (1.0f + 999.0f * u) / 3.0f;
    const float h = 2.0f * morph - 1.0f;

    float lowPosition = h >= 0.0f ? 0.875f + 0.125f * h : 0.875f + (v - 0.75f) * std::abs (h);
    float highPosition = h >= 0.0f ? (v - 0.125f) + (std::max (0.875f, v) - (v - 0.125f)) * h
                                   : (v - 0.125f) - 0.125f * std::abs (h);
    lowPosition = std::clamp (lowPosition, 0.0f, 1.0f);
    highPosition = std::clamp (highPosition, 0.0f, 1.0f);

    auto toFrequency = [] (float position)
    { return 20.0f + 19980.0f * (std::pow (1000.0f, position) - 1.0f) / 999.0f; };

    const float lowFrequency = toFrequency (lowPosition);
    const float highFrequency = toFrequency (highPosition);

    mFilters[filter1].setParameters (LowPass, lowFrequency, butterworthQ, spread, 0.0f, false);
    mFilters[filter2].setParameters (LowPass, lowFrequency, butterworthQ, spread, 0.0f, false);
    mFilters[filter3].setParameters (HighPass, highFrequency, butterworthQ, spread, 0.0f, false);
    mFilters[filter4].setParameters (HighPass, highFrequency, butterworthQ, spread, 0.0f, false);
    setCommon (flanger, 1.0f, feedback);
}

void ZELCombFilterBank::setParametersForType (int type, float cutoff, float resonance, float spread, float morph) noexcept
{
    if (type != mCombType)
    {
        mCombType = type;
        reset();
    }

    mRouting = 0;
    mBankFrequencyLeft = cutoff;
    mBankFrequencyRight = cutoff;
    ZELFilterLaws::applySpread (cutoff, spread, mBankFrequencyLeft, mBankFrequencyRight);
    mBlockerOn = false;

    const float w = feedbackForResonance (resonance);

    switch (type)
    {
        case CombPlus:
        case CombMinus:
        {
            mBlockerOn = true;
            mOutputGain = 1.0f;
            float fb = 0.98f * w;

            if (type == CombMinus)
            {
                scaleBankFrequencies (2.0f);
                fb = -0.98f * w;
            }

            mCombA.setParameters (mBankFrequencyLeft, mBankFrequencyRight, fb, -15.0f, false);
            mCombB.setParameters (mBankFrequencyLeft, mBankFrequencyRight, fb, -15.0f, false);
            mBankFeedback = fb;
            break;
        }

        case FlangePlus:
        case FlangeMinus:
        {
            const float sign = type == FlangePlus ? 1.0f : -1.0f;
            mBlockerOn = type == FlangePlus;
            mOutputGain = 0.5f;

            if (type == FlangeMinus)
            {
                scaleBankFrequencies (2.0f);
            }

            mBankFeedback = sign * w;
            mCombA.setParameters (mBankFrequencyLeft, mBankFrequencyRight, sign * 1.0f, 0.0f, true);
            mCombB.setParameters (mBankFrequencyLeft, mBankFrequencyRight, mBankFeedback, flangeCompensation (w), false);
            break;
        }

        case CombShift: _setParams_Shift (false, cutoff, w, morph, spread); break;
        case FlangeShift: _setParams_Shift (true, cutoff, w, morph, spread); break;
        case LPComb: _setParams_LPComb (false, cutoff, w, morph, spread); break;
        case LPFlange: _setParams_LPComb (true, cutoff, w, morph, spread); break;

        case LPAura:
        {
            scaleBankFrequenciesByMorph (morph);
            mOutputGain = 0.5f;
            mBankFeedback = w;
            mCombA.setParameters (mBankFrequencyLeft, mBankFrequencyRight, 1.0f, 0.0f, true);
            mCombB.setParameters (mBankFrequencyLeft, mBankFrequencyRight, w, typeCompensation (w), false);
            mRouting = 4;
            mFilters[filter1].setParameters (OnePoleLowPass, cutoff, butterworthQ, spread, 0.0f, false);
            mFilters[filter2].setParameters (OnePoleHighPass, cutoff, butterworthQ, spread, 0.0f, false);
            mFilters[filter5].setParameters (OnePoleLowPass, cutoff, butterworthQ, spread, 0.0f, false);

            const float qa = ZELFilterLaws::resonanceToQ (w * 0.5f);
            const float peakQ = ZELFilterLaws::onePolePeakQ (qa - butterworthQ);
            mFilters[filter6].setParameters (Peak, cutoff, peakQ, spread, ZELFilterLaws::resonancePeakGainDb (qa), false);
            break;
        }

        case HPComb: _setParams_HPComb (false, cutoff, w, morph, spread); break;
        case HPFlange: _setParams_HPComb (true, cutoff, w, morph, spread); break;
        case BPComb: _setParams_BPComb (false, cutoff, w, morph, spread); break;
        case BPFlange: _setParams_BPComb (true, cutoff, w, morph, spread); break;
        default: break;
    }
}

template <int Routing>
void ZELCombFilterBank::processRouting (float* left, float* right, int numSamples) noexcept
{
    auto& f1 = mFilters[filter1];
    auto& f2 = mFilters[filter2];
    auto& f3 = mFilters[filter3];
    auto& f4 = mFilters[filter4];
    auto& f5 = mFilters[filter5];
    auto& f6 = mFilters[filter6];
    const float outputGain = mOutputGain;

    auto loopA = [&] (float& l, float& r) noexcept
    {
        if constexpr (Routing >= 1 && Routing <= 4)
            filterLoopValue (f1, mDesignMemo, l, r);
        if constexpr (Routing == 2)
            filterLoopValue (f3, mDesignMemo, l, r);
    };

    auto loopB = [&] (float& l, float& r) noexcept
    {
        if constexpr (Routing >= 1 && Routing <= 4)
            filterLoopValue (f2, mDesignMemo, l, r);
        if constexpr (Routing == 2)
            filterLoopValue (f4, mDesignMemo, l, r);
    };

    // The delay lines' write guards gather in locals over the block.
    float guardA = 0.0f;
    float guardB = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i];
        float r = right[i];

        if constexpr (Routing == 3 || Routing == 4)
            filterLoopValue (f5, mDesignMemo, l, r);

        mCombA.processSample (l, r, loopA, guardA);

        if constexpr (Routing == 4)
            filterLoopValue (f6, mDesignMemo, l, r);

        mCombB.processSample (l, r, loopB, guardB);

        left[i] = l * outputGain;
        right[i] = r * outputGain;
    }

    mCombA.addWriteGuard (guardA);
    mCombB.addWriteGuard (guardB);
}

void ZELCombFilterBank::processBlock (float* left, float* right, int numSamples) noexcept
{
    if (mCombA.getDelayLength() == 0)
        return;

    switch (mRouting)
    {
        case 1: processRouting<1> (left, right, numSamples); break;
        case 2: processRouting<2> (left, right, numSamples); break;
        case 3: processRouting<3> (left, right, numSamples); break;
        case 4: processRouting<4> (left, right, numSamples); break;
        default: processRouting<0> (left, right, numSamples); break;
    }

    if (mBlockerOn)
        mFilters[blocker].processBlock (left, right, numSamples);
}

void ZELCombFilterBank::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                        std::complex<float>& right) const noexcept
{
    std::complex<float> response[2] = { { 1.0f, 0.0f }, { 1.0f, 0.0f } };
    std::complex<float> filterResponse[numFilters][2] {};

    // Only the filters the routing runs: the display asks at every point of a dense grid.
    const bool used[numFilters] = { mRouting >= 1 && mRouting <= 4, mRouting >= 1 && mRouting <= 4,
                                    mRouting == 2, mRouting == 2,
                                    mRouting == 3 || mRouting == 4, mRouting == 4,
                                    mBlockerOn };

    for (int i = 0; i < numFilters; ++i)
        if (used[i])
            mFilters[(size_t) i].getComplexResponseForFrequency (frequency, filterResponse[i][0], filterResponse[i][1]);

    const float bankFrequency[2] = { mBankFrequencyLeft, mBankFrequencyRight };

    for (int c = 0; c < 2; ++c)
    {
        const float delay = mSampleRate / bankFrequency[c];
        std::complex<float> loopA (1.0f, 0.0f);
        std::complex<float> loopB (1.0f, 0.0f);

        if (mRouting >= 1 && mRouting <= 4)
        {
            loopA = filterResponse[filter1][c];
            loopB = filterResponse[filter2][c];
        }

        if (mRouting == 2)
        {
            loopA *= filterResponse[filter3][c];
            loopB *= filterResponse[filter4][c];
        }

        auto& h = response[c];

        if (mRouting == 3 || mRouting == 4)
            h *= filterResponse[filter5][c];

        h *= mCombA.getCombTerm (frequency, delay, loopA);

        if (mRouting == 4)
            h *= filterResponse[filter6][c];

        h *= mCombB.getCombTerm (frequency, delay, loopB);

        if (mBlockerOn)
            h *= filterResponse[blocker][c];

        h *= mOutputGain;
    }

    left = response[0];
    right = response[1];
}

void ZELCombFilterBank::copyResponseStateFrom (const ZELCombFilterBank& other) noexcept
{
    mSampleRate = other.mSampleRate;
    mNyquist = other.mNyquist;
    mMaxBlockSize = other.mMaxBlockSize;
    mRouting = other.mRouting;
    mCombA.copyResponseStateFrom (other.mCombA);
    mCombB.copyResponseStateFrom (other.mCombB);

    for (size_t i = 0; i < mFilters.size(); ++i)
        mFilters[i] = other.mFilters[i];

    mBlockerOn = other.mBlockerOn;
    mBankFeedback = other.mBankFeedback;
    mOutputGain = other.mOutputGain;
    mBankFrequencyLeft = other.mBankFrequencyLeft;
    mBankFrequencyRight = other.mBankFrequencyRight;
    mCombType = other.mCombType;
}

bool ZELCombFilterBank::hasNonFiniteState() const noexcept
{
    if (mCombA.hasNonFiniteState() || mCombB.hasNonFiniteState())
        return true;

    for (const auto& filter : mFilters)
        if (filter.hasNonFiniteState())
            return true;

    return false;
}
