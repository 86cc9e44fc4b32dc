#pragma once

#include "dsp/core/ZELSmoothedValue.h"

#include <array>
#include <cmath>

/** Ramp length of every built-in smoothed value: 256/44100 s held in single precision and
    widened, so 255 samples at 44.1 kHz, 278 at 48 kHz, 557 at 96 kHz. */
inline int ZELRampLengthForSampleRate (double sampleRate) noexcept
{
    return (int) std::floor (sampleRate * 0.00580498855561018);
}

/** Common base of the DSP blocks: the processing format and numSmoothedValues built-in
    smoothed values (0 for a block that needs none) that every preparation resets to 1.0 with
    the rate-scaled ramp length. Blocks are plain members of their owners, prepared before use
    and run on the audio thread. */
template <int numSmoothedValues>
class ZELSmoothedDSPBase
{
public:
    ZELSmoothedDSPBase() = default;
    virtual ~ZELSmoothedDSPBase() = default;

    ZELSmoothedDSPBase (const ZELSmoothedDSPBase&) = default;
    ZELSmoothedDSPBase& operator= (const ZELSmoothedDSPBase&) = default;

    virtual void prepareToPlay (float sampleRate, float maxBlockSize)
    {
        prepareBase (sampleRate, maxBlockSize);
    }

    bool isPrepared() const noexcept { return mPrepared; }
    float getSampleRate() const noexcept { return mSampleRate; }
    float getNyquist() const noexcept { return mNyquist; }
    float getMaxBlockSize() const noexcept { return mMaxBlockSize; }

    ZELSmoothedValue& getSmoothedValue (int index) noexcept { return mSmoothed[(size_t) index]; }
    const ZELSmoothedValue& getSmoothedValue (int index) const noexcept { return mSmoothed[(size_t) index]; }

protected:
    /** The base preparation without the virtual dispatch, for owners that prepare members. */
    void prepareBase (float sampleRate, float maxBlockSize) noexcept
    {
        mSampleRate = sampleRate;
        mNyquist = sampleRate * 0.5f;
        mMaxBlockSize = maxBlockSize;

        const int rampLength = ZELRampLengthForSampleRate ((double) sampleRate);

        for (auto& value : mSmoothed)
        {
            value.reset (rampLength);
            value.setCurrentAndTargetValue (1.0f);
        }

        mPrepared = true;
    }

    std::array<ZELSmoothedValue, (size_t) numSmoothedValues> mSmoothed;
    bool mPrepared = false;
    float mMaxBlockSize = 0.0f;
    float mSampleRate = 44100.0f;
    float mNyquist = 22050.0f;
};
