/*
 * Runs a stereo signal through two delay-line combs, A and then B, with optional biquad stages
 * inside each comb's loop, before comb A and between the combs, followed by a 5 Hz high-pass
 * blocker. setParametersForType maps a type and its controls onto a routing (0 to 4), bank
 * frequencies, comb feedback and the stages' designs. processBlock selects a routing instance of
 * processRouting. That method moves samples through the member objects while anything ramps or
 * ticks, and hands the settled remainder to runSettled. runSettled works on local copies and
 * writes the kernels back at the end. getComplexResponseForFrequency multiplies the same stages'
 * responses in the same order.
 */
#include "dsp/filter/ZELCombFilterBank.h"

#include "dsp/core/ZELFilterLaws.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace
{
using ZELFilterLaws::butterworthQ;
using namespace ZELFilterModes;

/** -6 dB for a non-negative feedback, +6 dB for a negative one. */
float flangeCompensation (float feedback) noexcept
{
    // Zero counts as non-negative. For example, feedback 0.5 gives -6 dB and feedback -0.5 gives
    // +6 dB.
    return feedback >= 0.0f ? -6.0f : 6.0f;
}

/** A stereo sample (floats in the low lanes) through a stage that ticks its update first; the
    result is rounded to float, as a value between two stages is. */
inline __m128 filterLoopValue (ZELBiquadStage& filter, __m128 x) noexcept
{
    filter.tick();
    return _mm_cvtpd_ps (filter.processFirstStage (_mm_cvtps_pd (x)));
}

/** A settled stage with its coefficients and states in locals, for a run of samples. */
struct SettledStage
{
    ZELStereoCoefficients coefficients;
    ZELStereoBiquad kernel;

    // Only the kernel changes during a run. runSettled copies it back to the stage afterwards, and
    // the coefficients stay as they were because a settled stage keeps them.
    explicit SettledStage (ZELBiquadStage& stage) noexcept
        : coefficients (stage.getStereoCoefficients()), kernel (stage.getStereoKernel())
    {
    }

    inline __m128 process (__m128 x) noexcept { return _mm_cvtpd_ps (kernel.process (coefficients, _mm_cvtps_pd (x))); }
};

inline __m128 loadStereo (const float* left, const float* right) noexcept
{
    // Lane 0 holds left and lane 1 holds right. _mm_load_ss zeroes the other lanes, so the upper
    // two lanes are zero.
    return _mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right));
}

inline void storeStereo (__m128 x, float* left, float* right) noexcept
{
    _mm_store_ss (left, x);
    // Shuffle 0x55 moves lane 1 (right) into lane 0 so that a scalar store can write it.
    _mm_store_ss (right, _mm_shuffle_ps (x, x, 0x55));
}
} // namespace

void ZELCombFilterBank::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mCombA.prepareToPlay (sampleRate, maxBlockSize);
    mCombB.prepareToPlay (sampleRate, maxBlockSize);

    for (auto& filter : mFilters)
        filter.prepareToPlay (sampleRate, maxBlockSize);

    // The blocker's design is set only here. setParametersForType only switches it in or out
    // through mBlockerOn.
    mFilters[blocker].setParameters (OnePoleHighPass, 5.0f, butterworthQ, 0.0f, 0.0f, true);
}

void ZELCombFilterBank::reset() noexcept
{
    // Called when the type changes, so delay content and filter states from the previous layout do
    // not carry into the new one.
    mCombA.clearDelayLine();
    mCombB.clearDelayLine();

    for (auto& filter : mFilters)
        filter.resetStates();
}

float ZELCombFilterBank::feedbackForResonance (float resonance) noexcept
{
    // Example: resonance 0.25 gives 0.99999 * 0.5 = 0.499995, and -0.25 gives -0.499995. Zero
    // gives zero feedback, and |resonance| <= 1 keeps the magnitude below one.
    const float sign = resonance > 0.0f ? 1.0f : (resonance < 0.0f ? -1.0f : 0.0f);
    return sign * 0.99999f * std::sqrt (std::abs (resonance));
}

float ZELCombFilterBank::typeCompensation (float feedback) const noexcept
{
    // Types not listed here, such as LPFlange, HPFlange, BPFlange and LPAura, fall to 0 dB.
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
    // Zero morph leaves the frequencies unchanged. Morph 1 multiplies by 2^-2.585 (about 1/6), so
    // 1200 Hz becomes 200 Hz. Morph -1 multiplies by about 6.
    if (morph == 0.0f)
        return;

    // Up to a sixth of the cutoff-derived frequency at morph 1 (2.585 octaves down).
    scaleBankFrequencies (morph > 0.0f ? std::pow (2.0f, -2.5849626f * std::abs (morph))
                                       : std::pow (2.0f, 2.5849626f * std::abs (morph)));
}

void ZELCombFilterBank::setCommon (bool flanger, float sigma, float feedback) noexcept
{
    const float compensationDb = typeCompensation (feedback);
    // Every type routed through here keeps unity output gain, unlike FlangePlus and FlangeMinus,
    // which use 0.5.
    mOutputGain = 1.0f;

    // In the flanger form, comb A gets gain sigma with 0 dB and its last flag set, and comb B
    // alone carries sigma * feedback. Otherwise both combs share sigma * 0.98 * feedback and the
    // type's compensation.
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
    // Routing 3 puts filter5 before comb A, and filter1 and filter2 in the loops of combs A and B.
    mRouting = 3;
    mFilters[filter1].setParameters (BandPassUnity, cutoff, butterworthQ, spread, 0.0f, false);
    mFilters[filter2].setParameters (BandPassUnity, cutoff, butterworthQ, spread, 0.0f, false);
    mFilters[filter5].setParameters (LowPass, cutoff, butterworthQ, spread, 0.0f, false);
    setCommon (flanger, 1.0f, feedback);
}

void ZELCombFilterBank::_setParams_HPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool) noexcept
{
    scaleBankFrequenciesByMorph (morph);
    // Example: cutoff 1000 Hz with morph 0 gives a 2000 Hz bank. sigma -1 in setCommon negates the
    // feedback.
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
    // Routing 4 adds filter6 between the combs on top of routing 3's stages.
    mRouting = 4;
    mFilters[filter5].setParameters (BandPassUnity, cutoff, ZELFilterLaws::butterworth4Q1, spread, 0.0f, false);
    mFilters[filter6].setParameters (BandPassUnity, cutoff, ZELFilterLaws::butterworth4Q2, spread, 0.0f, false);
    mFilters[filter1].setParameters (BandPassUnity, cutoff, 0.27059805f, spread, 0.0f, false);
    mFilters[filter2].setParameters (BandPassUnity, cutoff, 0.6532815f, spread, 0.0f, false);
    setCommon (flanger, -1.0f, feedback);
}

void ZELCombFilterBank::_setParams_Shift (bool flanger, float cutoff, float feedback, float morph, float spread, bool) noexcept
{
    // Routing 2 puts a low-pass and a high-pass in each comb's loop (A: filter1 and filter3, B:
    // filter2 and filter4).
    mRouting = 2;

    // u and v place the cutoff on a logarithmic 0 to 1 scale over 20 Hz to 20 kHz, which
    // toFrequency inverts. Example: cutoff 1000 gives u ≈ 0.04905 and v = log10 (50) / 3 ≈ 0.5663.
    const float u = cutoff < 20.0f ? 0.0f : (std::min (cutoff, 20000.0f) - 20.0f) / 19980.0f;
    const float v = std::log10 (1.0f + 999.0f * u) / 3.0f;
    const float h = 2.0f * morph - 1.0f;

    // With cutoff 1000 and morph 0.5 (h = 0), the low-pass sits at position 0.875 (about 8434 Hz)
    // and the high-pass at v - 0.125 ≈ 0.441 (about 422 Hz). Morph 1 moves them to 20 kHz and 8434
    // Hz, and morph 0 moves them to v + 0.125 and v - 0.25.
    float lowPosition = h >= 0.0f ? 0.875f + 0.125f * h : 0.875f + (v - 0.75f) * std::abs (h);
    float highPosition = h >= 0.0f ? (v - 0.125f) + (std::max (0.875f, v) - (v - 0.125f)) * h
                                   : (v - 0.125f) - 0.125f * std::abs (h);
    // For low cutoffs, the positions can fall below zero (at cutoff 20, v = 0), and the clamp pins
    // them to 20 Hz.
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
    // If the type is unchanged, states are kept, so a control move does not clear the delay lines.
    if (type != mCombType)
    {
        mCombType = type;
        reset();
    }

    // These defaults (routing 0 with the combs alone, blocker off) hold unless the type's branch
    // below changes them.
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
            // CombMinus negates the feedback and doubles the bank frequency, so cutoff 500 Hz
            // gives a 1000 Hz bank.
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
            // Only FlangePlus runs the blocker. Both flange types halve the output.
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

        // The bool selects the flanger form in setCommon, so each comb/flange pair shares one
        // setup routine.
        case CombShift: _setParams_Shift (false, cutoff, w, morph, spread); break;
        case FlangeShift: _setParams_Shift (true, cutoff, w, morph, spread); break;
        case LPComb: _setParams_LPComb (false, cutoff, w, morph, spread); break;
        case LPFlange: _setParams_LPComb (true, cutoff, w, morph, spread); break;

        case LPAura:
        {
            // LPAura uses routing 4 with one-pole stages around comb A and a peak stage between
            // the combs. The peak's Q and gain come from the filter laws at w * 0.5.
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

// Returns true only when neither comb ramps, comb B is a feedback comb, the blocker (if on) is
// settled, and every stage the routing uses needs no tick. Routing 0 checks only the combs and the
// blocker.
template <int Routing>
bool ZELCombFilterBank::isSettled() const noexcept
{
    auto settled = [this] (int index) { return ! mFilters[(size_t) index].needsTick(); };

    // Comb B is a feedback comb in every set-up; the settled run relies on it.
    if (mCombA.needsRampStep() || mCombB.needsRampStep() || mCombB.isFeedForward())
        return false;

    if (mBlockerOn && ! settled (blocker))
        return false;

    if constexpr (Routing >= 1 && Routing <= 4)
        if (! (settled (filter1) && settled (filter2)))
            return false;

    if constexpr (Routing == 2)
        if (! (settled (filter3) && settled (filter4)))
            return false;

    if constexpr (Routing == 3 || Routing == 4)
        if (! settled (filter5))
            return false;

    if constexpr (Routing == 4)
        if (! settled (filter6))
            return false;

    return true;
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
    const __m128 outputGain = _mm_set1_ps (mOutputGain);

    // A loop filter's value: while a run's designs are at hand, the stage takes this sample's
    // designed coefficients; otherwise it ticks.
    const ZELStageRunDesigner::Designs<designRun, filter6 + 1>* designed = nullptr;
    int designedSample = 0;

    auto value = [&] (ZELBiquadStage& f, int index, __m128 x) noexcept
    {
        if (designed == nullptr)
            return filterLoopValue (f, x);

        return _mm_cvtpd_ps (f.getStereoKernel().process (designed->of (designedSample, index), _mm_cvtps_pd (x)));
    };

    auto loopA = [&] (__m128 x) noexcept
    {
        if constexpr (Routing >= 1 && Routing <= 4)
            x = value (f1, filter1, x);
        if constexpr (Routing == 2)
            x = value (f3, filter3, x);
        return x;
    };

    auto loopB = [&] (__m128 x) noexcept
    {
        if constexpr (Routing >= 1 && Routing <= 4)
            x = value (f2, filter2, x);
        if constexpr (Routing == 2)
            x = value (f4, filter4, x);
        return x;
    };

    // The delay lines' write guards gather in locals over the block.
    __m128 guardA = _mm_setzero_ps();
    __m128 guardB = _mm_setzero_ps();

    auto processSample = [&] (int i) noexcept
    {
        __m128 x = loadStereo (left + i, right + i);

        if constexpr (Routing == 3 || Routing == 4)
            x = value (f5, filter5, x);

        // The loop lambda runs inside comb A's processing, so the loop stages filter that comb's
        // loop signal.
        x = mCombA.processSample (x, loopA, guardA);

        if constexpr (Routing == 4)
            x = value (f6, filter6, x);

        x = mCombB.processSample (x, loopB, guardB);
        storeStereo (_mm_mul_ps (x, outputGain), left + i, right + i);
    };

    // Bit k is set for each stage index the routing uses. For example, routing 4 gives 0x33,
    // routing 2 gives 0x0f and routing 0 gives none.
    constexpr unsigned stageMask = (Routing >= 1 && Routing <= 4 ? 0x03u : 0u) | (Routing == 2 ? 0x0cu : 0u)
                                 | (Routing == 3 || Routing == 4 ? 0x10u : 0u) | (Routing == 4 ? 0x20u : 0u);

    auto filtersTicking = [this]
    {
        for (int k = 0; k <= filter6; ++k)
            if ((stageMask & (1u << k)) != 0 && mFilters[(size_t) k].needsTick())
                return true;

        return false;
    };

    int i = 0;

    // While ramps run or coefficients are due, through the members: while the loop filters
    // glide, a run of samples' designs first (they do not depend on the audio, so the
    // processor overlaps them instead of waiting for each inside the combs' loops), then the
    // run's samples with them; otherwise sample by sample.
    while (i < numSamples && ! isSettled<Routing>())
    {
        if (stageMask != 0 && filtersTicking())
        {
            // Every stage in the mask has its coefficients designed for up to designRun samples at
            // once, then the run's samples use them without ticking.
            const int count = std::min (designRun, numSamples - i);
            ZELStageRunDesigner::Designs<designRun, filter6 + 1> designs;
            mRunDesigner->design (mFilters.data(), stageMask, count, designs);
            designed = &designs;

            for (int j = 0; j < count; ++j)
            {
                designedSample = j;
                processSample (i + j);
            }

            designed = nullptr;
            i += count;
        }
        else
        {
            processSample (i);
            ++i;
        }
    }

    // The sample-by-sample path above skips the blocker, so it filters those first i samples here.
    // runSettled applies the blocker per sample to the rest.
    if (mBlockerOn)
        mFilters[blocker].processBlock (left, right, i);

    if (i < numSamples)
    {
        auto run = [&] (auto feedForwardA, auto blockerOn)
        { runSettled<Routing, decltype (feedForwardA)::value, decltype (blockerOn)::value> (left + i, right + i, numSamples - i, guardA, guardB); };

        using Yes = std::true_type;
        using No = std::false_type;

        // The runtime flags choose a template instance, so the settled inner loop has no branches
        // on them.
        if (mCombA.isFeedForward())
            mBlockerOn ? run (Yes(), Yes()) : run (Yes(), No());
        else
            mBlockerOn ? run (No(), Yes()) : run (No(), No());
    }

    mCombA.addWriteGuard (guardA);
    mCombB.addWriteGuard (guardB);
}

// Requires isSettled, so every stage's coefficients stay fixed over the run and only kernels,
// delay lines and guards change.
template <int Routing, bool FeedForwardA, bool BlockerOn>
void ZELCombFilterBank::runSettled (float* left, float* right, int numSamples, __m128& guardA, __m128& guardB) noexcept
{
    // Everything the samples touch, but the delay lines, in locals: kernels, coefficients,
    // states and guards stay in registers.
    auto combA = mCombA.getKernel();
    auto combB = mCombB.getKernel();
    SettledStage f1 (mFilters[filter1]), f2 (mFilters[filter2]), f3 (mFilters[filter3]), f4 (mFilters[filter4]),
                 f5 (mFilters[filter5]), f6 (mFilters[filter6]), blockerStage (mFilters[blocker]);
    const __m128 outputGain = _mm_set1_ps (mOutputGain);
    __m128 gA = guardA, gB = guardB;

    // A comb's loop: its first stage in every routing with loop filters, its second in
    // routing 2 (comb A: stages 1 and 3, comb B: 2 and 4).
    auto loopThrough = [] (SettledStage& first, SettledStage& second)
    {
        return [&first, &second] (__m128 x) noexcept
        {
            if constexpr (Routing >= 1 && Routing <= 4)
                x = first.process (x);
            if constexpr (Routing == 2)
                x = second.process (x);
            return x;
        };
    };

    auto loopA = loopThrough (f1, f3);
    auto loopB = loopThrough (f2, f4);

    // One stereo sample through the chain; the combs' steps are given (see runSamples).
    auto processSample = [&] (float* l, float* r, auto&& combStepA, auto&& combStepB) noexcept
    {
        __m128 x = loadStereo (l, r);

        if constexpr (Routing == 3 || Routing == 4)
            x = f5.process (x);

        x = combStepA (x);

        if constexpr (Routing == 4)
            x = f6.process (x);

        x = _mm_mul_ps (combStepB (x), outputGain);

        if constexpr (BlockerOn)
            x = blockerStage.process (x);

        storeStereo (x, l, r);
    };

    auto runSamples = [&] (auto sharedPositions) noexcept
    {
        // Both combs read (and write) at the same positions unless their delays differ.
        constexpr bool shared = decltype (sharedPositions)::value;
        using Run = ZELSimpleCombFilter::Run;
        Run runA, runB;
        const Run& positionsB = shared ? runA : runB;

        for (int done = 0; done < numSamples;)
        {
            // A sample that writes a line's first value also writes its mirror: it goes
            // alone, through the kernels' own steps.
            if (combA.writeIndex == 0 || combB.writeIndex == 0)
            {
                processSample (left + done, right + done,
                               [&] (__m128 x) { return combA.template process<FeedForwardA> (x, loopA, gA); },
                               [&] (__m128 x) { return combB.template process<false> (x, loopB, gB); });
                ++done;
                continue;
            }

            // Then runs that end at the lines' ends, so the write positions need no wrap.
            const int wA = combA.writeIndex;
            const int wB = combB.writeIndex;
            // Bounding the count by each line's remaining length keeps wA + k and wB + k in range.
            // Example: length 100 and write index 95 allow at most 5 samples, then the index wraps
            // to 0.
            const int count = std::min ({ Run::maxSamples, numSamples - done, combA.length - wA, combB.length - wB });
            // Combs whose delays differ (only while they glide apart) take their positions
            // sample by sample.
            runA.computeAhead (combA, count, shared);

            if constexpr (! shared)
                runB.computeAhead (combB, count, false);

            auto samplesOfRun = [&] (auto positionsA, auto positionsB) noexcept
            {
                for (int k = 0; k < count; ++k)
                {
                    processSample (left + done + k, right + done + k,
                                   [&] (__m128 x)
                                   {
                                       return combA.template processAt<FeedForwardA, false> (x, wA + k, positionsA.left (k), positionsA.right (k),
                                                                                              positionsA.weightsAt (k), loopA, gA);
                                   },
                                   [&] (__m128 x)
                                   {
                                       // When positions are shared, comb B uses comb A's write
                                       // index and positions.
                                       return combB.template processAt<false, false> (x, (shared ? wA : wB) + k, positionsB.left (k),
                                                                                       positionsB.right (k), positionsB.weightsAt (k), loopB, gB);
                                   });
                }
            };

            // Shared positions that runA reports as stepped use Run::Steps. Otherwise, each comb
            // reads per-sample tables.
            if (shared && runA.stepped)
                samplesOfRun (Run::Steps { runA }, Run::Steps { runA });
            else
                samplesOfRun (Run::Table { runA }, Run::Table { positionsB });

            combA.writeIndex = wA + count < combA.length ? wA + count : 0;
            combB.writeIndex = wB + count < combB.length ? wB + count : 0;
            done += count;
        }
    };

    if (ZELSimpleCombFilter::Run::samePositions (combA, combB))
        runSamples (std::true_type());
    else
        runSamples (std::false_type());

    // The kernels' delay-line state and write indices go back to the members before the stages are
    // copied back.
    mCombA.takeKernelRun (combA);
    mCombB.takeKernelRun (combB);
    guardA = gA;
    guardB = gB;

    // Only the stages this routing ran are written back. The others keep their kernels.
    auto keep = [this] (int index, const SettledStage& stage) { mFilters[(size_t) index].getStereoKernel() = stage.kernel; };

    if constexpr (Routing >= 1 && Routing <= 4)
        keep (filter1, f1), keep (filter2, f2);
    if constexpr (Routing == 2)
        keep (filter3, f3), keep (filter4, f4);
    if constexpr (Routing == 3 || Routing == 4)
        keep (filter5, f5);
    if constexpr (Routing == 4)
        keep (filter6, f6);
    if constexpr (BlockerOn)
        keep (blocker, blockerStage);
}

void ZELCombFilterBank::processBlock (float* left, float* right, int numSamples) noexcept
{
    // A zero delay length leaves the buffers untouched.
    if (mCombA.getDelayLength() == 0)
        return;

    switch (mRouting)
    {
        case 1: processRouting<1> (left, right, numSamples); break;
        case 2: processRouting<2> (left, right, numSamples); break;
        case 3: processRouting<3> (left, right, numSamples); break;
        case 4: processRouting<4> (left, right, numSamples); break;
        // Any routing value outside 1 to 4 runs as routing 0, with the combs alone.
        default: processRouting<0> (left, right, numSamples); break;
    }
}

void ZELCombFilterBank::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                        std::complex<float>& right) const noexcept
{
    // Both channels start at unity and multiply in processing order: filter5, comb A with its
    // loop, filter6, comb B with its loop, blocker, output gain.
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
        // The delay in samples is, for example, 48000 / 1000 = 48 at a 1000 Hz bank.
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

// Copies what the response needs, without the delay lines' audio beyond what the combs' own
// copyResponseStateFrom takes. Filters are assigned whole.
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
    // Checks every filter, including stages the current routing does not use.
    if (mCombA.hasNonFiniteState() || mCombB.hasNonFiniteState())
        return true;

    for (const auto& filter : mFilters)
        if (filter.hasNonFiniteState())
            return true;

    return false;
}
