#pragma once

#include "dsp/core/ZELSmoothedDSPBase.h"
#include "dsp/core/ZELFilterLaws.h"
#include "dsp/core/ZELIIRCoefficients.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>

/** Number of biquads per channel in a ZELMultiFilter: one, or two in series sharing the
    channel's coefficients (the Linkwitz-Riley crossover flavour). */
enum ZELStages : int
{
    ZELStagesSingle = 0,
    ZELStagesDouble = 1
};

/** Both channels' coefficient sets in the lanes of SSE2 registers (left in the low lane). The
    default set passes audio through. */
struct ZELStereoCoefficients
{
    __m128d a1 = _mm_setzero_pd();
    __m128d a2 = _mm_setzero_pd();
    __m128d b1 = _mm_setzero_pd();
    __m128d b2 = _mm_setzero_pd();
    __m128d b0 = _mm_set1_pd (1.0);

    void setTerms (const ZELBiquadTerms<ZELStereoSimd::D2>& t) noexcept
    {
        a1 = t.a1.v;
        a2 = t.a2.v;
        b1 = t.b1.v;
        b2 = t.b2.v;
        b0 = t.b0.v;
    }
};

/** One sample's coefficient set where a run's designs hold it (ZELRunColumn): the five terms two
    vectors apart, a1, a2, b1, b2 and b0 at 0, 2, 4, 6 and 8 (the neighbouring sample's set lies
    between them). */
struct ZELRunCoefficients
{
    const __m128d* terms;
};

/** Where a run's coefficient sets of one stage go (ZELStageRunDesigner): samples 2i and 2i + 1
    share a block of ten vectors in which each term's two sets lie side by side, sample 2i's
    first, so that the loops that design two samples per AVX register store a term with one
    store. */
struct ZELRunColumn
{
    static constexpr int vectorsPerPair = 10;

    __m128d* first; // the block of samples 0 and 1
    int pairStride; // vectors from one block of the column to the next

    __m128d* at (int j) const noexcept { return first + (j >> 1) * pairStride + (j & 1); }

    void set (int j, const ZELStereoCoefficients& c) const noexcept
    {
        __m128d* t = at (j);
        t[0] = c.a1;
        t[2] = c.a2;
        t[4] = c.b1;
        t[6] = c.b2;
        t[8] = c.b0;
    }

    /** Sample j's set becomes the set at from (another sample's of the column). */
    void copy (int j, const __m128d* from) const noexcept
    {
        __m128d* t = at (j);
        t[0] = from[0];
        t[2] = from[2];
        t[4] = from[4];
        t[6] = from[6];
        t[8] = from[8];
    }

    ZELStereoCoefficients get (int j) const noexcept
    {
        const __m128d* t = at (j);
        ZELStereoCoefficients c;
        c.a1 = t[0];
        c.a2 = t[2];
        c.b1 = t[4];
        c.b2 = t[6];
        c.b0 = t[8];
        return c;
    }
};

/** The biquad kernel of both channels: transposed direct form II with double states, one lane
    per channel, each lane computing exactly what a channel's scalar kernel computes. Also
    remembers the coefficient order it last ran with, so a switch between a biquad kind and a
    one-pole kind clears the states that no longer fit. */
struct ZELStereoBiquad
{
    __m128d s1 = _mm_setzero_pd();
    __m128d s2 = _mm_setzero_pd();
    std::int64_t order = 0;

    /** One stereo sample (floats widened to doubles); returns the output before its rounding
        to float. */
    inline __m128d process (const ZELStereoCoefficients& c, __m128d x) noexcept
    {
        const __m128d y = _mm_add_pd (_mm_mul_pd (c.b0, x), s1);
        s1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (c.b1, x), s2), _mm_mul_pd (c.a1, y));
        s2 = _mm_sub_pd (_mm_mul_pd (c.b2, x), _mm_mul_pd (c.a2, y));
        return y;
    }

    /** The same with a set where a run's designs hold it. */
    inline __m128d process (ZELRunCoefficients c, __m128d x) noexcept
    {
        const __m128d* t = c.terms;
        const __m128d y = _mm_add_pd (_mm_mul_pd (t[8], x), s1);
        s1 = _mm_sub_pd (_mm_add_pd (_mm_mul_pd (t[4], x), s2), _mm_mul_pd (t[0], y));
        s2 = _mm_sub_pd (_mm_mul_pd (t[6], x), _mm_mul_pd (t[2], y));
        return y;
    }

    /** Clears the states and resynchronises the remembered order. */
    void reset (std::int64_t newOrder) noexcept
    {
        s1 = _mm_setzero_pd();
        s2 = _mm_setzero_pd();
        order = newOrder;
    }

    /** Clears the states when the coefficient order changed. */
    void syncOrder (std::int64_t newOrder) noexcept
    {
        if (order != newOrder)
            reset (newOrder);
    }

    bool isFinite() const noexcept { return ! (ZELStereoSimd::anyNonFinite (s1) || ZELStereoSimd::anyNonFinite (s2)); }

    double state1 (int channel) const noexcept { return channel == 0 ? ZELStereoSimd::D2 (s1).left() : ZELStereoSimd::D2 (s1).right(); }
    double state2 (int channel) const noexcept { return channel == 0 ? ZELStereoSimd::D2 (s2).left() : ZELStereoSimd::D2 (s2).right(); }
};

/** The design inputs of a run of coefficient updates (see ZELStageRunDesigner), widened to
    double as the designs take them: per update both channels' frequencies (after spread and
    clamping), the Q and the linear gain. A run of an odd number of updates holds its last
    one twice, so that the loops that take two updates at once find whole pairs. */
struct ZELStageRunInputs
{
    static constexpr int maxUpdates = 32;
    static_assert (maxUpdates % 2 == 0);

    /** What a widened ramp at rest left in its array: the first count entries hold the target
        with these bits (count 0: nothing known). A ramp resting at the same value finds them in
        place and writes nothing (a Q at rest is widened for every run while the cutoff moves). */
    struct AtRest
    {
        std::uint32_t bits = 0;
        int count = 0;
    };

    ZELStereoSimd::D2 sampleRate;
    ZELStereoSimd::D2 frequency[maxUpdates];
    ZELStereoSimd::D2 q[maxUpdates];
    ZELStereoSimd::D2 gain[maxUpdates];
    AtRest qAtRest, gainAtRest;
};

/** One channel's view of a kernel's states. */
struct ZELBiquadStates
{
    double s1, s2;
};

/** A stereo biquad block whose cutoff (multiplicative ramp), Q, linear gain and spread (linear
    ramps) are smoothed; coefficients are recomputed per sample only while a ramp runs or after
    a set-up changed something. Spread moves the two channels' cutoffs apart. */
template <ZELStages Stages>
class ZELMultiFilter : public ZELSmoothedDSPBase<4>
{
public:
    static constexpr int numStages = Stages == ZELStagesDouble ? 2 : 1;

    enum SmoothedIndex
    {
        cutoffIndex = 0,
        qIndex = 1,
        gainIndex = 2,
        spreadIndex = 3
    };

    ZELMultiFilter() noexcept
    {
        mSmoothed[cutoffIndex] = ZELSmoothedValue (true);
        resetStates();
    }

    void prepareToPlay (float sampleRate, float maxBlockSize) override
    {
        prepareBase (sampleRate, maxBlockSize);
        resetStates();
        mHighestFrequency = sampleRate * 0.5f * 0.995f;
        mKind = LowPass;
        mSmoothed[cutoffIndex].setCurrentAndTargetValue (22000.0f);
        mSmoothed[qIndex].setCurrentAndTargetValue (ZELFilterLaws::butterworthQ);
        mSmoothed[gainIndex].setCurrentAndTargetValue (1.0f);
        mSmoothed[spreadIndex].setCurrentAndTargetValue (0.0f);
        mUpdateNeeded = true;
        rampsChanged();
    }

    /** Sets kind, cutoff (Hz), Q, spread (-1..1) and gain (dB). With immediate the values jump,
        otherwise they glide (or jump while smoothing is off). */
    void setParameters (ZELFilterMode kind, float cutoff, float q, float spread, float gainDb, bool immediate) noexcept
    {
        const float gain = gainDb > -100.0f ? std::pow (10.0f, gainDb * 0.05f) : 0.0f;
        const float clampedCutoff = std::clamp (cutoff, 1.0f, mNyquist);
        const float values[4] = { clampedCutoff, q, gain, spread };

        bool changed = false;

        for (int i = 0; i < 4; ++i)
        {
            auto& value = mSmoothed[(size_t) i];
            const float before = value.getTargetValue();

            if (immediate || ! mSmoothingOn)
                value.setCurrentAndTargetValue (values[i]);
            else
                value.setTargetValue (values[i]);

            // A new target either starts a ramp or, with no ramp length, jumps: both need new
            // coefficients.
            changed = changed || value.getTargetValue() != before;
        }

        if (kind != mKind)
        {
            mKind = kind;
            changed = true;
        }

        // Values set at once may move a value or end a ramp without a new target.
        if (changed || immediate || ! mSmoothingOn)
            rampsChanged();

        if (changed || isRamping())
            mUpdateNeeded = true;
    }

    /** The two-stage flavour's set-up (crossovers): Q 0.70710677, no spread, 0 dB. */
    void setParameters (ZELFilterMode kind, float cutoff) noexcept
    {
        setParameters (kind, cutoff, ZELFilterLaws::butterworthQ, 0.0f, 0.0f, false);
    }

    /** Advances the four ramps by one sample and recomputes both channels' coefficients. */
    void filterUpdateTick() noexcept
    {
        updateInto (mCoefficients);
    }

    void setStereoCoefficients (const ZELStereoCoefficients& c) noexcept { mCoefficients = c; }

    // A run of updates designed at once (ZELStageRunDesigner): what tick would do over the
    // run's samples, with the ramps stepped in tight loops and the designs left to the owner.

    /** The number of coefficient updates tick would make over the next count samples: the
        updates come first, then the coefficients stay. */
    int dueUpdates (int count) const noexcept
    {
        if (! needsTick())
            return 0;

        int longest = 1;

        for (const auto& value : mSmoothed)
            longest = std::max (longest, value.getCountdown());

        return std::min (count, longest);
    }

    /** Which design inputs glide bit for bit alike in this stage and another. */
    enum Likeness
    {
        frequenciesAlike = 1, // cutoff and spread ramps, sample rate and highest frequency
        qAlike = 2,
        gainAlike = 4
    };

    int likeness (const ZELMultiFilter& other) const noexcept
    {
        int alike = 0;

        if (mSmoothed[cutoffIndex].glidesAs (other.mSmoothed[cutoffIndex])
            && mSmoothed[spreadIndex].glidesAs (other.mSmoothed[spreadIndex])
            && mSampleRate == other.mSampleRate && mHighestFrequency == other.mHighestFrequency)
            alike |= frequenciesAlike;

        if (mSmoothed[qIndex].glidesAs (other.mSmoothed[qIndex]))
            alike |= qAlike;

        if (mSmoothed[gainIndex].glidesAs (other.mSmoothed[gainIndex]))
            alike |= gainAlike;

        return alike;
    }

    /** Advances the ramps over a run's updates and writes each update's design inputs: the Q,
        with gain the gain (only Peak and the shelves use it), and with frequencies both
        channels' frequencies. Without, the cutoff and spread ramps stay for
        followFrequencyRampsOf. */
    void rampInto (int updates, ZELStageRunInputs& in, bool frequencies, bool gain) noexcept
    {
        using ZELStereoSimd::D2;
        in.sampleRate = D2 ((double) mSampleRate);
        widenRamp (mSmoothed[qIndex], updates, in.q, in.qAtRest);

        if (gain)
            widenRamp (mSmoothed[gainIndex], updates, in.gain, in.gainAtRest);
        else
            mSmoothed[gainIndex].skip (updates);

        if (frequencies)
        {
            float f[ZELStageRunInputs::maxUpdates];
            mSmoothed[cutoffIndex].advance (updates, f);
            const auto& spread = mSmoothed[spreadIndex];

            // No spread (at rest at 0, the usual case): both channels at the clamped cutoff.
            if (! spread.isSmoothing() && ! (spread.getTargetValue() > 0.0f) && ! (spread.getTargetValue() < 0.0f))
            {
                clampUnspread (updates, f, in.frequency);
            }
            else
            {
                float s[ZELStageRunInputs::maxUpdates];
                mSmoothed[spreadIndex].advance (updates, s);
                spreadAndClamp (updates, f, s, in.frequency);
            }

            if ((updates & 1) != 0)
                in.frequency[updates] = in.frequency[updates - 1];
        }
    }

    /** Takes the ramps of a stage whose ramps glided alike until the run advanced them (which
        moved only their values and countdowns). */
    void followRampsOf (const ZELMultiFilter& other) noexcept
    {
        for (size_t v = 0; v < mSmoothed.size(); ++v)
            mSmoothed[v].followStepsOf (other.mSmoothed[v]);
    }

    /** Takes the cutoff and spread ramps of a stage whose frequencies glided alike. */
    void followFrequencyRampsOf (const ZELMultiFilter& other) noexcept
    {
        mSmoothed[cutoffIndex].followStepsOf (other.mSmoothed[cutoffIndex]);
        mSmoothed[spreadIndex].followStepsOf (other.mSmoothed[spreadIndex]);
    }

    /** The mark of the state of the ramps a run's plan saw (ZELStageRunDesigner): the designer
        gives the stages it plans odd numbers no other plan uses, every change of the ramps, the
        kind or the format outside the runs makes the number even, and a copy of a stage starts
        at 0. So a stage that still carries a plan's number is as that plan's runs left it. */
    std::uint64_t getRampMark() const noexcept { return mRampMark.value; }
    void setRampMark (std::uint64_t oddMark) noexcept { mRampMark.value = oddMark; }

    /** Read only: the ramps change through the set-ups, which tell the run designer so. */
    const ZELSmoothedValue& getSmoothedValue (int index) const noexcept { return mSmoothed[(size_t) index]; }

    /** Ends a run in which this stage updated: the state its last update leaves, with the
        last coefficients. */
    void finishUpdates (ZELRunCoefficients last) noexcept
    {
        mTickState = 1;
        mCoefficients.a1 = last.terms[0];
        mCoefficients.a2 = last.terms[2];
        mCoefficients.b1 = last.terms[4];
        mCoefficients.b2 = last.terms[6];
        mCoefficients.b0 = last.terms[8];
        updated();
    }

    /** Runs the coefficient update when one is due; call once per sample before the kernels. */
    inline void tick() noexcept
    {
        if (mUpdateNeeded || mTickState != 1)
        {
            mTickState = 1;
            filterUpdateTick();
        }
    }

    bool needsTick() const noexcept { return mUpdateNeeded || mTickState != 1; }

    /** One stereo sample (floats widened to doubles) through every stage, after the update
        check; returns the last stage's output before its rounding to float. */
    inline __m128d processStereo (__m128d x) noexcept
    {
        tick();
        return runStages (mCoefficients, mFilters, x);
    }

    /** One stereo sample through every stage of both channels, after the update check. */
    inline void processSample (float& left, float& right) noexcept
    {
        ZELStereoSimd::store (processStereo (ZELStereoSimd::load (&left, &right)), &left, &right);
    }

    /** Filters both channels in place. */
    void processBlock (float* left, float* right, int numSamples) noexcept
    {
        int i = 0;

        while (i < numSamples && needsTick())
        {
            processSample (left[i], right[i]);
            ++i;
        }

        if (i >= numSamples)
            return;

        // Coefficients are settled: run the kernels with locals for the rest of the block.
        const ZELStereoCoefficients c = mCoefficients;
        ZELStereoBiquad filters[numStages];

        for (int stage = 0; stage < numStages; ++stage)
            filters[stage] = mFilters[stage];

        for (; i < numSamples; ++i)
            ZELStereoSimd::store (runStages (c, filters, ZELStereoSimd::load (left + i, right + i)), left + i, right + i);

        for (int stage = 0; stage < numStages; ++stage)
            mFilters[stage] = filters[stage];
    }

    /** One stereo sample through the first stage only, without the update check (the caller
        ticks first); returns the output before its rounding to float. */
    inline __m128d processFirstStage (__m128d x) noexcept { return mFilters[0].process (mCoefficients, x); }

    /** The settled coefficients and the first stage's kernel, for owners that run several
        blocks' stages with locals. */
    const ZELStereoCoefficients& getStereoCoefficients() const noexcept { return mCoefficients; }
    ZELStereoBiquad& getStereoKernel (int stage = 0) noexcept { return mFilters[stage]; }

    /** The present transfer function of each channel (the two-stage flavour squares it). */
    void getComplexResponseForFrequency (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept
    {
        auto l = getLeftCoefficients().getResponse ((double) frequency, (double) mSampleRate);
        auto r = getRightCoefficients().getResponse ((double) frequency, (double) mSampleRate);

        if (numStages == 2)
        {
            l *= l;
            r *= r;
        }

        left = std::complex<float> ((float) l.real(), (float) l.imag());
        right = std::complex<float> ((float) r.real(), (float) r.imag());
    }

    /** Clears every filter state and resynchronises the remembered orders. */
    void resetStates() noexcept
    {
        for (int stage = 0; stage < numStages; ++stage)
            mFilters[stage].reset (mOrder);
    }

    bool hasNonFiniteState() const noexcept
    {
        for (int stage = 0; stage < numStages; ++stage)
            if (! mFilters[stage].isFinite())
                return true;

        return false;
    }

    /** Calls visitor (double) for every filter state value (tests count subnormals with it). */
    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        for (int stage = 0; stage < numStages; ++stage)
            for (int channel = 0; channel < 2; ++channel)
            {
                visitor (mFilters[stage].state1 (channel));
                visitor (mFilters[stage].state2 (channel));
            }
    }

    /** Takes the other filter's format, coefficients and states (the display's copy). Kind and
        the four targets are not copied. */
    void copyFilterState (const ZELMultiFilter& other) noexcept
    {
        prepareBase (other.mSampleRate, other.mMaxBlockSize);
        rampsChanged();
        mCoefficients = other.mCoefficients;
        mOrder = other.mOrder;

        for (int stage = 0; stage < numStages; ++stage)
            mFilters[stage] = other.mFilters[stage];

        mUpdateNeeded = true;
    }

    bool isRamping() const noexcept
    {
        return mSmoothed[0].isSmoothing() || mSmoothed[1].isSmoothing()
            || mSmoothed[2].isSmoothing() || mSmoothed[3].isSmoothing();
    }

    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }
    ZELFilterMode getKind() const noexcept { return mKind; }
    float getHighestFrequency() const noexcept { return mHighestFrequency; }

    /** One channel's coefficient set (its lane of the stereo set). */
    ZELIIRCoefficients getCoefficients (int channel) const noexcept
    {
        auto lane = [channel] (__m128d v) { return channel == 0 ? ZELStereoSimd::D2 (v).left() : ZELStereoSimd::D2 (v).right(); };
        const auto& c = mCoefficients;
        ZELIIRCoefficients set;
        set.setTerms ({ lane (c.a1), lane (c.a2), lane (c.b1), lane (c.b2), lane (c.b0) }, (int) mOrder);
        return set;
    }

    ZELIIRCoefficients getLeftCoefficients() const noexcept { return getCoefficients (0); }
    ZELIIRCoefficients getRightCoefficients() const noexcept { return getCoefficients (1); }
    ZELBiquadStates getKernel (int stage, int channel) const noexcept
    {
        return { mFilters[stage].state1 (channel), mFilters[stage].state2 (channel) };
    }

    bool isUpdateNeeded() const noexcept { return mUpdateNeeded; }
    bool wasUpdatedOnce() const noexcept { return mUpdatedOnce; }

    /** Raised by every coefficient update; the display clears it once it has redrawn. */
    bool getCoefficientsChanged() const noexcept { return mCoefficientsChanged; }
    void clearCoefficientsChanged() noexcept { mCoefficientsChanged = false; }

private:
    /** Advances the four ramps by one sample and designs both channels' coefficients into c. */
    void updateInto (ZELStereoCoefficients& c) noexcept
    {
        const float f = mSmoothed[cutoffIndex].getNextValue();
        const float q = mSmoothed[qIndex].getNextValue();
        const float g = mSmoothed[gainIndex].getNextValue();
        const float s = mSmoothed[spreadIndex].getNextValue();
        rampsChanged();

        float left, right;
        spreadAndClamp (f, s, left, right);

        // Both channels' designs in the lanes of one vector (equal lanes when there is no spread).
        using ZELStereoSimd::D2;
        ZELBiquadTerms<D2> terms;

        ZELBiquadDesign::design (mKind, D2 ((double) mSampleRate), D2 ((double) left, (double) right), D2 ((double) q),
                                 D2 ((double) g), terms);

        c.setTerms (terms);
        updated();
    }

    /** Every change of the ramps, kind or format outside a run's: no plan's mark holds after it. */
    void rampsChanged() noexcept { mRampMark.value = (mRampMark.value | 1u) + 1u; }

    /** A ramp's next values, widened to both channels (a ramp at rest gives its target), the
        last twice after an odd number; atRest tells what out already holds. */
    static void widenRamp (ZELSmoothedValue& value, int updates, ZELStereoSimd::D2* out,
                           ZELStageRunInputs::AtRest& atRest) noexcept
    {
        const int whole = updates + (updates & 1);

        if (! value.isSmoothing())
        {
            const float target = value.getTargetValue();
            std::uint32_t bits;
            std::memcpy (&bits, &target, sizeof bits);

            if (bits == atRest.bits && whole <= atRest.count)
                return;

            const ZELStereoSimd::D2 wide ((double) target);

            for (int j = 0; j < whole; ++j)
                out[j] = wide;

            atRest = { bits, whole };
            return;
        }

        atRest.count = 0;
        float x[ZELStageRunInputs::maxUpdates];
        value.advance (updates, x);
        x[whole - 1] = x[updates - 1];

        for (int j = 0; j < whole; ++j)
            out[j] = ZELStereoSimd::D2 ((double) x[j]);
    }

    /** Both channels' frequencies of a cutoff and spread, inside 2.5 Hz .. the highest. */
    void spreadAndClamp (float f, float s, float& left, float& right) const noexcept
    {
        ZELFilterLaws::applySpread (f, s, left, right);
        left = std::clamp (left, 2.5f, mHighestFrequency);
        right = std::clamp (right, 2.5f, mHighestFrequency);
    }

    /** spreadAndClamp of n cutoffs without spread (both channels at the clamped cutoff), four
        at a time in the lanes of an SSE register (the clamp as spreadAndClamp's vector form). */
    void clampUnspread (int n, const float* f, ZELStereoSimd::D2* frequencies) const noexcept
    {
        const __m128 lowest = _mm_set1_ps (2.5f);
        const __m128 highest = _mm_set1_ps (mHighestFrequency);
        int j = 0;

        for (; j + 4 <= n; j += 4)
        {
            const __m128 c = _mm_min_ps (highest, _mm_max_ps (lowest, _mm_loadu_ps (f + j)));
            const __m128 first = _mm_unpacklo_ps (c, c);
            const __m128 second = _mm_unpackhi_ps (c, c);
            frequencies[j] = _mm_cvtps_pd (first);
            frequencies[j + 1] = _mm_cvtps_pd (_mm_movehl_ps (first, first));
            frequencies[j + 2] = _mm_cvtps_pd (second);
            frequencies[j + 3] = _mm_cvtps_pd (_mm_movehl_ps (second, second));
        }

        for (; j < n; ++j)
            frequencies[j] = ZELStereoSimd::D2 ((double) std::clamp (f[j], 2.5f, mHighestFrequency));
    }

    /** spreadAndClamp of n cutoffs and spreads, four at a time in the lanes of SSE registers
        (each lane doing the scalar operations, the branches' results selected by masks),
        widened to both channels' frequencies. */
    void spreadAndClamp (int n, const float* f, const float* s, ZELStereoSimd::D2* frequencies) const noexcept
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 lowest = _mm_set1_ps (2.5f);
        const __m128 highest = _mm_set1_ps (mHighestFrequency);
        int j = 0;

        for (; j + 4 <= n; j += 4)
        {
            const __m128 fj = _mm_loadu_ps (f + j);
            const __m128 sj = _mm_loadu_ps (s + j);
            const __m128 two = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (2.0f), fj), sj);
            const __m128 half = _mm_mul_ps (_mm_mul_ps (_mm_set1_ps (0.5f), fj), sj);
            const __m128 up = _mm_cmpgt_ps (sj, zero);
            const __m128 down = _mm_cmplt_ps (sj, zero);
            auto select = [fj, up, down] (__m128 ifUp, __m128 ifDown)
            {
                const __m128 moved = _mm_or_ps (_mm_and_ps (up, ifUp), _mm_and_ps (down, ifDown));
                return _mm_or_ps (moved, _mm_andnot_ps (_mm_or_ps (up, down), fj));
            };
            auto clamp = [lowest, highest] (__m128 x) { return _mm_min_ps (highest, _mm_max_ps (lowest, x)); };
            const __m128 left = clamp (select (_mm_sub_ps (fj, half), _mm_sub_ps (fj, two)));
            const __m128 right = clamp (select (_mm_add_ps (fj, two), _mm_add_ps (fj, half)));
            const __m128 first = _mm_unpacklo_ps (left, right);
            const __m128 second = _mm_unpackhi_ps (left, right);
            frequencies[j] = _mm_cvtps_pd (first);
            frequencies[j + 1] = _mm_cvtps_pd (_mm_movehl_ps (first, first));
            frequencies[j + 2] = _mm_cvtps_pd (second);
            frequencies[j + 3] = _mm_cvtps_pd (_mm_movehl_ps (second, second));
        }

        for (; j < n; ++j)
        {
            float left, right;
            spreadAndClamp (f[j], s[j], left, right);
            frequencies[j] = ZELStereoSimd::D2 ((double) left, (double) right);
        }
    }

    /** The state an update leaves besides the coefficients. */
    void updated() noexcept
    {
        mOrder = ZELBiquadDesign::orderOf (mKind);

        for (int stage = 0; stage < numStages; ++stage)
            mFilters[stage].syncOrder (mOrder);

        mUpdatedOnce = true;
        mCoefficientsChanged = true;
        mUpdateNeeded = isRamping();
    }

    /** The stages in series; between two stages the value is rounded to float. */
    static inline __m128d runStages (const ZELStereoCoefficients& c, ZELStereoBiquad* filters, __m128d x) noexcept
    {
        __m128d y = filters[0].process (c, x);

        for (int stage = 1; stage < numStages; ++stage)
            y = filters[stage].process (c, ZELStereoSimd::roundToFloat (y));

        return y;
    }

    bool mSmoothingOn = true;
    ZELStereoCoefficients mCoefficients;
    std::int64_t mOrder = 0;
    ZELStereoBiquad mFilters[numStages];
    ZELFilterMode mKind = LowPass;
    bool mUpdateNeeded = true;
    bool mUpdatedOnce = false;
    bool mCoefficientsChanged = false;
    int mTickState = 2;
    float mHighestFrequency = 0.999f * 22050.0f;

    /** getRampMark's number; 0 in a copy. */
    struct RampMark
    {
        std::uint64_t value = 0;

        RampMark() = default;
        RampMark (const RampMark&) noexcept {}

        RampMark& operator= (const RampMark&) noexcept
        {
            value = 0;
            return *this;
        }
    };

    RampMark mRampMark;
};

using ZELBiquadStage = ZELMultiFilter<ZELStagesSingle>;
using ZELCrossoverFilter = ZELMultiFilter<ZELStagesDouble>;
