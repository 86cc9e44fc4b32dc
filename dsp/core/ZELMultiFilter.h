#pragma once

#include "dsp/core/ZELDSPBase.h"
#include "dsp/core/ZELFilterLaws.h"
#include "dsp/core/ZELIIRCoefficients.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>

/** Number of biquads per channel in a ZELMultiFilter: one, or two in series sharing the
    channel's coefficients (the Linkwitz-Riley crossover flavour). */
enum ZELStages : int
{
    ZELStagesSingle = 0,
    ZELStagesDouble = 1
};

/** The biquad kernel: transposed direct form II with double states, float in and out. Also
    remembers the coefficient order it last ran with, so a switch between a biquad kind and a
    one-pole kind clears the states that no longer fit. */
struct ZELIIRFilter
{
    double s1 = 0.0;
    double s2 = 0.0;
    std::int64_t order = 0;

    inline float process (const ZELIIRCoefficients& c, float input) noexcept
    {
        const double x = (double) input;
        const double y = c.b0 * x + s1;
        s1 = c.b1 * x + s2 - c.a1 * y;
        s2 = c.b2 * x - c.a2 * y;
        return (float) y;
    }

    /** Clears the states and resynchronises the remembered order. */
    void reset (const ZELIIRCoefficients& c) noexcept
    {
        s1 = 0.0;
        s2 = 0.0;
        order = c.order;
    }

    /** Clears the states when the coefficient order changed. */
    void syncOrder (const ZELIIRCoefficients& c) noexcept
    {
        if (order != c.order)
            reset (c);
    }

    bool isFinite() const noexcept { return std::isfinite (s1) && std::isfinite (s2); }
};

/** A stereo biquad block whose cutoff (multiplicative ramp), Q, linear gain and spread (linear
    ramps) are smoothed; coefficients are recomputed per sample only while a ramp runs or after
    a set-up changed something. Spread moves the two channels' cutoffs apart. */
template <ZELStages Stages, typename Kernel = ZELIIRFilter>
class ZELMultiFilter : public ZELDSPBase<4>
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
        mSmoothed[qIndex].setCurrentAndTargetValue (0.70710677f);
        mSmoothed[gainIndex].setCurrentAndTargetValue (1.0f);
        mSmoothed[spreadIndex].setCurrentAndTargetValue (0.0f);
        mUpdateNeeded = true;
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

        if (changed || isRamping())
            mUpdateNeeded = true;
    }

    /** The two-stage flavour's set-up (crossovers): Q 0.70710677, no spread, 0 dB. */
    void setParameters (ZELFilterMode kind, float cutoff) noexcept
    {
        setParameters (kind, cutoff, 0.70710677f, 0.0f, 0.0f, false);
    }

    /** Advances the four ramps by one sample and recomputes both channels' coefficients. */
    void filterUpdateTick (bool = false) noexcept
    {
        const float f = mSmoothed[cutoffIndex].getNextValue();
        const float q = mSmoothed[qIndex].getNextValue();
        const float g = mSmoothed[gainIndex].getNextValue();
        const float s = mSmoothed[spreadIndex].getNextValue();

        float left, right;
        ZELFilterLaws::applySpread (f, s, left, right);
        left = std::clamp (left, 2.5f, mHighestFrequency);
        right = std::clamp (right, 2.5f, mHighestFrequency);

        mLeft.setCoefficients (mKind, (double) mSampleRate, (double) left, (double) q, (double) g);

        if (right != left)
            mRight.setCoefficients (mKind, (double) mSampleRate, (double) right, (double) q, (double) g);
        else
            mRight = mLeft;

        for (int stage = 0; stage < numStages; ++stage)
        {
            mFilters[stage][0].syncOrder (mLeft);
            mFilters[stage][1].syncOrder (mRight);
        }

        mUpdatedOnce = true;
        mCoefficientsChanged = true;
        mUpdateNeeded = isRamping();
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

    /** One stereo sample through every stage of both channels, after the update check. */
    inline void processSample (float& left, float& right) noexcept
    {
        tick();

        for (int stage = 0; stage < numStages; ++stage)
        {
            left = mFilters[stage][0].process (mLeft, left);
            right = mFilters[stage][1].process (mRight, right);
        }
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
        const ZELIIRCoefficients cl = mLeft;
        const ZELIIRCoefficients cr = mRight;
        Kernel filters[numStages][2];

        for (int stage = 0; stage < numStages; ++stage)
        {
            filters[stage][0] = mFilters[stage][0];
            filters[stage][1] = mFilters[stage][1];
        }

        for (; i < numSamples; ++i)
        {
            float l = left[i];
            float r = right[i];

            for (int stage = 0; stage < numStages; ++stage)
            {
                l = filters[stage][0].process (cl, l);
                r = filters[stage][1].process (cr, r);
            }

            left[i] = l;
            right[i] = r;
        }

        for (int stage = 0; stage < numStages; ++stage)
        {
            mFilters[stage][0] = filters[stage][0];
            mFilters[stage][1] = filters[stage][1];
        }
    }

    /** One sample of one channel through the first stage only (the caller ticks first). */
    inline float processLeft (float x) noexcept { return mFilters[0][0].process (mLeft, x); }
    inline float processRight (float x) noexcept { return mFilters[0][1].process (mRight, x); }

    /** The present transfer function of each channel (the two-stage flavour squares it). */
    void getComplexResponseForFrequency (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept
    {
        auto l = mLeft.getResponse ((double) frequency, (double) mSampleRate);
        auto r = mRight.getResponse ((double) frequency, (double) mSampleRate);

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
        {
            mFilters[stage][0].reset (mLeft);
            mFilters[stage][1].reset (mRight);
        }
    }

    bool hasNonFiniteState() const noexcept
    {
        for (int stage = 0; stage < numStages; ++stage)
            if (! (mFilters[stage][0].isFinite() && mFilters[stage][1].isFinite()))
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
                visitor (mFilters[stage][channel].s1);
                visitor (mFilters[stage][channel].s2);
            }
    }

    /** Takes the other filter's format, coefficients and states (the display's copy). Kind and
        the four targets are not copied. */
    void copyFilterState (const ZELMultiFilter& other) noexcept
    {
        prepareBase (other.mSampleRate, other.mMaxBlockSize);
        mLeft = other.mLeft;
        mRight = other.mRight;

        for (int stage = 0; stage < numStages; ++stage)
        {
            mFilters[stage][0] = other.mFilters[stage][0];
            mFilters[stage][1] = other.mFilters[stage][1];
        }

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

    const ZELIIRCoefficients& getLeftCoefficients() const noexcept { return mLeft; }
    const ZELIIRCoefficients& getRightCoefficients() const noexcept { return mRight; }
    const ZELIIRCoefficients& getCoefficients (int channel) const noexcept { return channel == 0 ? mLeft : mRight; }
    Kernel& getKernel (int stage, int channel) noexcept { return mFilters[stage][channel]; }
    const Kernel& getKernel (int stage, int channel) const noexcept { return mFilters[stage][channel]; }

    bool isUpdateNeeded() const noexcept { return mUpdateNeeded; }
    bool wasUpdatedOnce() const noexcept { return mUpdatedOnce; }

    /** Raised by every coefficient update; the display clears it once it has redrawn. */
    bool getCoefficientsChanged() const noexcept { return mCoefficientsChanged; }
    void clearCoefficientsChanged() noexcept { mCoefficientsChanged = false; }

private:
    bool mSmoothingOn = true;
    ZELIIRCoefficients mLeft;
    ZELIIRCoefficients mRight;
    Kernel mFilters[numStages][2];
    ZELFilterMode mKind = LowPass;
    bool mUpdateNeeded = true;
    bool mUpdatedOnce = false;
    bool mCoefficientsChanged = false;
    int mTickState = 2;
    float mHighestFrequency = 0.999f * 22050.0f;
};

using ZELBiquadStage = ZELMultiFilter<ZELStagesSingle>;
using ZELCrossoverFilter = ZELMultiFilter<ZELStagesDouble>;
