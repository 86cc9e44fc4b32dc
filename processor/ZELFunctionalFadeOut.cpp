/*
 * Moves the fade ramp through one atomic word holding the ramp's two bits, a pending request and
 * its forced mark. startFadeOut and startFadeIn only add a request by compare-exchange, beginBlock
 * folds it into the ramp, and process advances the ramp and publishes where it ended. apply is the
 * one rule shared by the writers, beginBlock and the state queries, so all of them agree.
 */
#include "processor/ZELFunctionalFadeOut.h"

#include <algorithm>

ZELFunctionalFadeOut::Applied ZELFunctionalFadeOut::apply (std::uint32_t word) noexcept
{
    const std::uint32_t ramp = word & rampBits;
    const bool forced = (word & requestForced) != 0;

    switch (word & requestBits)
    {
        case requestFadeOut:
            // An unforced fade-out of a closed ramp changes nothing but counts as completed; a
            // forced one, with a fade-in asked for before it, restarts from full level even when
            // closed.
            if (! forced && ramp == closed)
                return { closed, false, true };

            return { fadingOut, true, false };

        case requestFadeIn:
            if (! forced && ramp == open)
                return { open, false, false };

            return { muted, true, false };

        default:
            return { ramp, false, false };
    }
}

std::uint32_t ZELFunctionalFadeOut::withRequest (std::uint32_t word, std::uint32_t request) noexcept
{
    const std::uint32_t pending = word & requestBits;
    std::uint32_t next = (word & rampBits) | request;

    // For example, a pending fade-out followed by a fade-in request gives a forced fade-in, which
    // apply turns into a fade-in from silence even on an open ramp; the same request twice keeps
    // the earlier mark.
    if (pending == request)
        next |= word & requestForced;
    else if (pending != 0)
        next |= requestForced;

    return next;
}

bool ZELFunctionalFadeOut::startFadeOut() noexcept
{
    auto word = mWord.load();

    do
    {
        // Closed once the pending request is taken: no request is added, and false tells the
        // caller there is nothing to fade.
        if (apply (word).ramp == closed)
            return false;
    } while (! mWord.compare_exchange_weak (word, withRequest (word, requestFadeOut)));

    return true;
}

void ZELFunctionalFadeOut::startFadeIn() noexcept
{
    auto word = mWord.load();

    do
    {
        if (apply (word).ramp == open)
            return;
    } while (! mWord.compare_exchange_weak (word, withRequest (word, requestFadeIn)));
}

bool ZELFunctionalFadeOut::beginBlock() noexcept
{
    auto word = mWord.load (std::memory_order_relaxed);

    // Nothing asked for: the common case costs one load.
    if ((word & requestBits) == 0)
        return (word & rampBits) == closed;

    Applied applied {};

    // Storing the bare ramp clears the request and its forced mark; a retry after a lost race
    // applies the newer request.
    do
        applied = apply (word);
    while (! mWord.compare_exchange_weak (word, applied.ramp));

    if (applied.restarts)
        mSampleCounter = 0;

    if (applied.foundClosed)
        mFadeOutCompleted = true;

    return applied.ramp == closed;
}

bool ZELFunctionalFadeOut::consumeFadeOutCompleted() noexcept
{
    const bool completed = mFadeOutCompleted;
    mFadeOutCompleted = false;
    return completed;
}

void ZELFunctionalFadeOut::process (float* left, float* right, int numSamples) noexcept
{
    // Only this call and beginBlock move the ramp: the loop works on a copy and publishes it
    // once, leaving any request that came meanwhile for the next block.
    auto word = mWord.load (std::memory_order_relaxed);
    const std::uint32_t state = word & rampBits;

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
                // At 48 kHz the ramp is 1920 samples: count 0 gives gain 1, count 960 gives 0.5,
                // and after count 1919 the ramp is closed.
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

            // With a latency of 100 and a length of 1920, the first 100 samples stay silent, the
            // gain then rises from 0, and the ramp opens once the count reaches 2020.
            const int d = mSampleCounter - mLatencyOffset;
            gain = d < 0 ? 0.0f : std::clamp ((float) d / lengthAsFloat, 0.0f, 1.0f);

            if (++mSampleCounter >= length && mSampleCounter >= mLatencyOffset + length)
                isMuted = false;
        }

        left[i] *= gain;
        right[i] *= gain;
    }

    const std::uint32_t ramp = (isMuted ? muted : open) | (isFadingOut ? fadingOut : open);

    // Only the ramp bits are replaced, so any request added during the block stays for beginBlock.
    while (! mWord.compare_exchange_weak (word, (word & ~rampBits) | ramp))
    {
    }
}
