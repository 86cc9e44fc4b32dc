#include "processor/ZELFunctionalFadeOut.h"

#include <algorithm>

bool ZELFunctionalFadeOut::startFadeOut() noexcept
{
    if (isClosed())
        return false;

    mMuted = false;
    mFadingOut = true;
    mSampleCounter = 0;
    return true;
}

void ZELFunctionalFadeOut::startFadeIn() noexcept
{
    if (isOpen())
        return;

    mMuted = true;
    mFadingOut = false;
    mSampleCounter = 0;
}

bool ZELFunctionalFadeOut::consumeFadeOutCompleted() noexcept
{
    const bool completed = mFadeOutCompleted;
    mFadeOutCompleted = false;
    return completed;
}

void ZELFunctionalFadeOut::process (float* left, float* right, int numSamples) noexcept
{
    if (isOpen())
        return;

    const int length = getRampLength();
    const float lengthAsFloat = (float) length;

    for (int i = 0; i < numSamples; ++i)
    {
        float gain;

        if (mFadingOut)
        {
            if (mMuted)
            {
                gain = 0.0f;
            }
            else
            {
                gain = std::clamp (1.0f - (float) mSampleCounter / lengthAsFloat, 0.0f, 1.0f);

                if (++mSampleCounter >= length)
                {
                    mFadeOutCompleted = true;
                    mMuted = true;
                }
            }
        }
        else
        {
            if (! mMuted)
                return; // open again: the rest of the block is untouched

            const int d = mSampleCounter - mLatencyOffset;
            gain = d < 0 ? 0.0f : std::clamp ((float) d / lengthAsFloat, 0.0f, 1.0f);

            if (++mSampleCounter >= length && mSampleCounter >= mLatencyOffset + length)
                mMuted = false;
        }

        left[i] *= gain;
        right[i] *= gain;
    }
}
