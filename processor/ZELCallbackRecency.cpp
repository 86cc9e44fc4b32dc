#include "processor/ZELCallbackRecency.h"

#include <cmath>
#include <ctime>

juce::int64 ZELCallbackRecency::coarseMonotonicMs() noexcept
{
    timespec now {};
    clock_gettime (CLOCK_MONOTONIC_COARSE, &now);
    return (juce::int64) now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

juce::int64 ZELCallbackRecency::msUntilWindowCloses (juce::int64 windowMs) const noexcept
{
    if (mInside.load (std::memory_order_acquire))
        return windowMs;

    const auto last = mLastStampMs.load (std::memory_order_relaxed);

    if (last == neverStamped)
        return 0;

    const auto elapsed = mClock.load (std::memory_order_relaxed)() - last;
    return elapsed <= windowMs ? windowMs - elapsed + 1 : 0;
}

bool ZELCallbackRecency::wasStampedWithin (juce::int64 windowMs) const noexcept
{
    return msUntilWindowCloses (windowMs) > 0;
}

juce::int64 ZELCallbackRecency::windowFor (double sampleRate, int blockSize) noexcept
{
    constexpr juce::int64 shortest = 50;

    if (! (sampleRate > 0.0) || blockSize <= 0)
        return shortest;

    return juce::jmax (shortest, (juce::int64) std::ceil (2000.0 * blockSize / sampleRate));
}

ZELCallbackRecency::WaitEnd ZELCallbackRecency::waitForCallbackSignal (juce::WaitableEvent& event, int limitMs,
                                                                       juce::int64 windowMs) const
{
    if (isCallbackThread())
        return event.wait (0) ? WaitEnd::signalled : WaitEnd::callbackHeld;

    const auto start = juce::Time::getMillisecondCounter();

    for (;;)
    {
        // The window is checked before the limit: a wait that overslept its slice still tells
        // a stopped host from a slow fade.
        const auto untilClosed = msUntilWindowCloses (windowMs);

        if (untilClosed <= 0)
            return event.wait (0) ? WaitEnd::signalled : WaitEnd::hostStopped;

        const auto waited = (juce::int64) (juce::Time::getMillisecondCounter() - start);
        const auto left = (juce::int64) limitMs - waited;

        if (left <= 0)
            return event.wait (0) ? WaitEnd::signalled : WaitEnd::limit;

        // Every callback moves the window on, so the wait goes in slices that end when the
        // window would close, and looks again.
        if (event.wait ((int) juce::jlimit<juce::int64> (1, left, untilClosed)))
            return WaitEnd::signalled;
    }
}
