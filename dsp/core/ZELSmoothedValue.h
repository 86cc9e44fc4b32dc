#pragma once

#include "platform/ZELApproximatelyEqual.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

/** A value that glides to its target over a fixed number of samples, either linearly or
    multiplicatively (chosen once, at construction). A new target within float tolerance of the
    present one starts no new ramp, so callers may set the same target every block. */
class ZELSmoothedValue
{
public:
    ZELSmoothedValue() noexcept : ZELSmoothedValue (false) {}

    explicit ZELSmoothedValue (bool multiplicative) noexcept
        : mMultiplicative (multiplicative),
          mCurrent (multiplicative ? 1.0f : 0.0f),
          mTarget (mCurrent)
    {
    }

    bool isMultiplicative() const noexcept { return mMultiplicative; }

    /** Sets the ramp length in samples and ends any running ramp at its target. */
    void reset (int rampLengthSamples) noexcept
    {
        mRampLength = rampLengthSamples;
        mCurrent = mTarget;
        mCountdown = 0;
    }

    /** Value and target become v at once, with no ramp running. */
    void setCurrentAndTargetValue (float v) noexcept
    {
        mCurrent = mTarget = v;
        mCountdown = 0;
    }

    void setTargetValue (float newValue) noexcept
    {
        if (approximatelyEqual (newValue, mTarget))
            return;

        if (mRampLength <= 0)
        {
            setCurrentAndTargetValue (newValue);
            return;
        }

        mTarget = newValue;
        mCountdown = mRampLength;

        if (mMultiplicative)
            mStep = std::exp ((std::log (std::abs (mTarget)) - std::log (std::abs (mCurrent)))
                              / (float) mCountdown);
        else
            mStep = (mTarget - mCurrent) / (float) mCountdown;
    }

    /** Sets a target that ramps, or jumps to it when smoothing is off. */
    void setTarget (float newValue, bool smoothingOn) noexcept
    {
        if (smoothingOn)
            setTargetValue (newValue);
        else
            setCurrentAndTargetValue (newValue);
    }

    /** Advances the ramp by one sample and returns the new value. */
    inline float getNextValue() noexcept
    {
        if (mCountdown <= 0)
            return mTarget;

        --mCountdown;

        if (mCountdown > 0)
            mCurrent = mMultiplicative ? mCurrent * mStep : mCurrent + mStep;
        else
            mCurrent = mTarget;

        return mCurrent;
    }

    /** The next n values into out, exactly as n calls of getNextValue return them (the state
        kept in registers over the loop). */
    void advance (int n, float* out) noexcept { stepRamp<true> (n, out); }

    /** The state n calls of getNextValue leave, without their values. */
    void skip (int n) noexcept
    {
        if (mCountdown > 0)
            stepRamp<false> (n, nullptr);
    }

    /** The sum of the next n values in double precision, as n calls of getNextValue added one
        by one in their order give it; the ramp ends where they leave it. */
    double sumOfNextValues (int n) noexcept
    {
        // Where every partial sum is exact in double, the order of the additions cannot change
        // a bit: four sums side by side then, instead of one chain of dependent additions.
        if (n <= 0)
            return 0.0;

        const bool exact = sumsExactly (n);

        if (exact && mCountdown <= 0)
            return (double) n * (double) mTarget;

        constexpr int run = 64;
        float values[run];
        double sum = 0.0;

        for (int done = 0; done < n; done += run)
        {
            const int count = std::min (run, n - done);
            advance (count, values);

            if (exact)
            {
                double sums[4] = { 0.0, 0.0, 0.0, 0.0 };
                int i = 0;

                for (; i + 4 <= count; i += 4)
                    for (int lane = 0; lane < 4; ++lane)
                        sums[lane] += (double) values[i + lane];

                for (; i < count; ++i)
                    sums[0] += (double) values[i];

                sum += (sums[0] + sums[1]) + (sums[2] + sums[3]);
            }
            else
            {
                for (int i = 0; i < count; ++i)
                    sum += (double) values[i];
            }
        }

        return sum;
    }

    /** Whether every partial sum of the next n values is exact in double. Each value is a float
        at least lower in magnitude, so a whole multiple of the last bit of a float of lower's
        binade (2^(e - 23) for lower in [2^e, 2^(e + 1))); while n times the largest magnitude
        stays below 2^53 such bits, every sum of some of them is a double. The values lie between
        the value and the target, each step's rounding (at most 2^-24 of the larger) moving them
        by no more than the countdown's worth; a ramp through 0, or a value that is not finite,
        is never exact. */
    bool sumsExactly (int n) const noexcept
    {
        const float a = mCountdown > 0 ? mCurrent : mTarget;
        const float b = mTarget;

        if (! (std::isfinite (a) && std::isfinite (b)) || (a > 0.0f) != (b > 0.0f) || a == 0.0f || b == 0.0f)
            return false;

        const double larger = std::max (std::abs ((double) a), std::abs ((double) b));
        const double drift = (double) std::max (0, mCountdown) * std::ldexp (larger, -22);
        const double lower = std::min (std::abs ((double) a), std::abs ((double) b)) - drift;

        if (! (lower > 0.0))
            return false;

        int exponent = 0;
        std::frexp (lower, &exponent); // lower in [2^(exponent - 1), 2^exponent)
        return (double) std::max (0, n) * (larger + drift) < std::ldexp (1.0, 53 + (exponent - 1) - 23);
    }

    /** True when the two states are bit-identical: both values return the same bits from here
        on, call for call, and a copy of one stands for the other. */
    bool glidesAs (const ZELSmoothedValue& other) const noexcept
    {
        auto bits = [] (float x)
        {
            std::uint32_t b;
            std::memcpy (&b, &x, sizeof b);
            return b;
        };

        return mCountdown == other.mCountdown && bits (mCurrent) == bits (other.mCurrent)
            && bits (mTarget) == bits (other.mTarget) && bits (mStep) == bits (other.mStep)
            && mMultiplicative == other.mMultiplicative && mRampLength == other.mRampLength;
    }

    /** Takes the other value's position on its ramp (its value and countdown) and nothing else:
        for a value that glided as the other (glidesAs) until the other stepped on, which changes
        nothing but those two. */
    void followStepsOf (const ZELSmoothedValue& other) noexcept
    {
        mCurrent = other.mCurrent;
        mCountdown = other.mCountdown;
    }

    bool isSmoothing() const noexcept { return mCountdown > 0; }
    float getCurrentValue() const noexcept { return mCurrent; }
    float getTargetValue() const noexcept { return mTarget; }
    int getRampLength() const noexcept { return mRampLength; }
    int getCountdown() const noexcept { return mCountdown; }
    float getStep() const noexcept { return mStep; }

private:
    template <bool Store>
    void stepRamp (int n, float* out) noexcept
    {
        float current = mCurrent;
        int countdown = mCountdown;
        const float target = mTarget;
        const float step = mStep;
        int i = 0;

        // The ramp's steps, then its target (reached exactly on the last step).
        const int steps = std::max (0, std::min (n, countdown - 1));

        if (mMultiplicative)
            for (; i < steps; ++i)
            {
                current = current * step;

                if constexpr (Store)
                    out[i] = current;
            }
        else
            for (; i < steps; ++i)
            {
                current = current + step;

                if constexpr (Store)
                    out[i] = current;
            }

        countdown -= steps;

        if (i < n && countdown > 0)
        {
            countdown = 0;
            current = target;
        }

        if constexpr (Store)
            for (; i < n; ++i)
                out[i] = target;

        mCurrent = current;
        mCountdown = countdown;
    }

    bool mMultiplicative = false;
    float mCurrent = 0.0f;
    float mTarget = 0.0f;
    float mStep = 0.0f;
    int mCountdown = 0;
    int mRampLength = 0;
};
