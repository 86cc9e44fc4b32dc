#include "processor/ZELFunctionalFadeOut.h"

#include <algorithm>

bool ZELFunctionalFadeOut::startFadeOut() noexcept
{
    if (isClosed())
        return false;

    mSampleCounter = 0;
    mState.store (fadingOut);
    return true;
}

void ZELFunctionalFadeOut::startFadeIn() noexcept
{
    if (isOpen())
        return;

    mSampleCounter = 0;
    mState.store (muted);
}

bool ZELFunctionalFadeOut::consumeFadeOutCompleted() noexcept
{
    const bool completed = mFadeOutCompleted;
    mFadeOutCompleted = false;
    return completed;
}

void ZELFunctionalFadeOut::process (float* left, float* right, int numSamples) noexcept
{
    // Only this call and the start calls (never at the same time) change the state: the loop
    // works on a copy and publishes it once.
    const int state = mState.load();

    if (state == open)
        return;

    bool isMuted = (state & muted) != 0;
    const bool isFadingOut = (state & fadingOut) != 0;

    const int length = getRampLength();
    const float lengthAsFloat = (float) length;

    for (int i = 0; i < numSamples; ++i)
    {
        float gain;

        if (isFadingOut)
        {
            if (isMuted)
            {
                gain = 0.0f;
            }
            else
            {
                gain = std::clamp (1.0f - (float) mSampleCounter / lengthAsFloat, 0.0f, 1.0f);

                if (++mSampleCounter >= length)
                {
                    mFadeOutCompleted = true;
                    isMuted = true;
                }
            }
        }
        else
        {
            if (! isMuted)
                break; // open again: the rest of the block is untouched

            const int d = mSampleCounter - mLatencyOffset;
            gain = d < 0 ? 0.0f : std::clamp ((float) d / lengthAsFloat, 0.0f, 1.0f);

            if (++mSampleCounter >= length && mSampleCounter >= mLatencyOffset + length)
                isMuted = false;
        }

        left[i] *= gain;
        right[i] *= gain;
    }

    mState.store ((isMuted ? muted : open) | (isFadingOut ? fadingOut : open));
}
