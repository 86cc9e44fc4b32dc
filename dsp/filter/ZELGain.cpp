#include "dsp/filter/ZELGain.h"

#include "platform/ZELVectorOps.h"

ZELGain::ZELGain (float floorDb, float ceilingDb, float fadeStartDb) noexcept
    : mFloorDb (floorDb), mCeilingDb (ceilingDb), mFadeStartDb (fadeStartDb)
{
}

void ZELGain::setGainDb (float gainDb) noexcept
{
    // The usual block: the target the gain already holds, with no ramp running. Setting it
    // again would start no ramp (a value at rest is its target) and leave the linear gain as it
    // is, so nothing is done.
    const auto& smoothed = mSmoothed[0];

    if (! mRamping && ! smoothed.isSmoothing() && gainDb == smoothed.getTargetValue() && gainDb == mLastDb)
        return;

    mSmoothed[0].setTarget (gainDb, mSmoothingOn && mPrepared);

    if (mSmoothed[0].isSmoothing())
        mRamping = true;
    else if (! mRamping)
        _updateGain();
}

void ZELGain::_updateGain() noexcept
{
    const float d = mSmoothed[0].getNextValue();

    if (d != mLastDb)
    {
        mLastDb = d;
        mLinearGain = linearGainFor (d);
    }

    mRamping = mSmoothed[0].isSmoothing();
}

float ZELGain::linearGainFor (float d) const noexcept
{
    // A parameter at 0 dB reaches the block only within float rounding of 0 (its normalised
    // value cannot hold the exact default); it must still pass audio bit for bit.
    float gain = std::abs (d) < unityToleranceDb ? 1.0f : std::pow (10.0f, 0.05f * d);

    if (d < mFadeStartDb)
        gain *= (d - mFloorDb) / (mFadeStartDb - mFloorDb);

    return gain;
}

void ZELGain::processBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    int start = 0;

    if (mRamping && numSamples > 0)
    {
        // What _updateGain does per sample, in locals: the samples written cannot alias them, so
        // the ramp stays in registers. Once the ramp ends the gain stays, and the rest of the
        // block is scaled as a whole.
        auto ramp = mSmoothed[0];
        float lastDb = mLastDb;
        float gain = mLinearGain;

        do
        {
            const float d = ramp.getNextValue();

            if (d != lastDb)
            {
                lastDb = d;
                gain = linearGainFor (d);
            }

            left[start] *= gain;
            right[start] *= gain;
            ++start;
        }
        while (start < numSamples && ramp.isSmoothing());

        mSmoothed[0] = ramp;
        mLastDb = lastDb;
        mLinearGain = gain;
        mRamping = ramp.isSmoothing();
    }

    // A unity gain leaves every sample as it is.
    if (start < numSamples && mLinearGain != 1.0f)
    {
        ZELVectorOps::scale (left + start, mLinearGain, left + start, numSamples - start);
        ZELVectorOps::scale (right + start, mLinearGain, right + start, numSamples - start);
    }
}

void ZELDryWet::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    const int size = (int) maxBlockSize;

    if (mDryBuffer.getNumChannels() != 2 || mDryBuffer.getNumSamples() != size)
        mDryBuffer.setSize (2, size);

    mDryBuffer.clear();
}
