#include "dsp/filter/ZELGain.h"

#include "platform/ZELVectorOps.h"

ZELGain::ZELGain (float floorDb, float ceilingDb, float fadeStartDb) noexcept
    : mFloorDb (floorDb), mCeilingDb (ceilingDb), mFadeStartDb (fadeStartDb)
{
}

void ZELGain::setGainDb (float gainDb) noexcept
{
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

        // A parameter at 0 dB reaches the block only within float rounding of 0 (its normalised
        // value cannot hold the exact default); it must still pass audio bit for bit.
        mLinearGain = std::abs (d) < unityToleranceDb ? 1.0f : std::pow (10.0f, 0.05f * d);

        if (d < mFadeStartDb)
            mLinearGain *= (d - mFloorDb) / (mFadeStartDb - mFloorDb);
    }

    mRamping = mSmoothed[0].isSmoothing();
}

void ZELGain::processBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    if (buffer.getNumChannels() < 2)
        return;

    const int numSamples = buffer.getNumSamples();
    float* left = buffer.getWritePointer (0);
    float* right = buffer.getWritePointer (1);

    if (mRamping)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            _updateGain();
            left[i] *= mLinearGain;
            right[i] *= mLinearGain;
        }
        return;
    }

    ZELVectorOps::scale (left, mLinearGain, left, numSamples);
    ZELVectorOps::scale (right, mLinearGain, right, numSamples);
}

void ZELDryWet::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    const int size = (int) maxBlockSize;

    if (mDryBuffer.getNumChannels() != 2 || mDryBuffer.getNumSamples() != size)
        mDryBuffer.setSize (2, size);

    mDryBuffer.clear();
}
