#include "processor/ZELCallbackRecency.h"

#include <cmath>
#include <ctime>

juce::int64 ZELCallbackRecency::coarseMonotonicMs() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC_COARSE, &now);
    return (juce::int64) now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

bool ZELCallbackRecency::wasStampedWithin (juce::int64 windowMs) const noexcept
{
    const auto last = mLastStampMs.load (std::memory_order_relaxed);

    if (last == neverStamped)
        return false;

    return mClock.load (std::memory_order_relaxed)() - last <= windowMs;
}

juce::int64 ZELCallbackRecency::windowFor (double sampleRate, int blockSize) noexcept
{
    constexpr juce::int64 shortest = 50;

    if (! (sampleRate > 0.0) || blockSize <= 0)
        return shortest;

    return juce::jmax (shortest, (juce::int64) std::ceil (2000.0 * blockSize / sampleRate));
}
