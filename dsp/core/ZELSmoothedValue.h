#pragma once

#include "platform/ZELApproximatelyEqual.h"

#include <cmath>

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

    bool isSmoothing() const noexcept { return mCountdown > 0; }
    float getCurrentValue() const noexcept { return mCurrent; }
    float getTargetValue() const noexcept { return mTarget; }
    int getRampLength() const noexcept { return mRampLength; }
    int getCountdown() const noexcept { return mCountdown; }
    float getStep() const noexcept { return mStep; }

private:
    bool mMultiplicative = false;
    float mCurrent = 0.0f;
    float mTarget = 0.0f;
    float mStep = 0.0f;
    int mCountdown = 0;
    int mRampLength = 0;
};
