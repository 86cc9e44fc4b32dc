#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Whether the host is calling the audio callback now: the audio thread stamps every callback
    with a coarse monotonic time (a few nanoseconds to read, a few milliseconds of resolution),
    and another thread asks whether the last stamp lies within a window. A whole-state change
    waits for its fade-out only while the host calls the callback: a stopped host would never
    run the fade, and the caller would only stall.

    Threads: stamp() on the audio thread; everything else on any thread. The clock is replaced
    only before audio runs (tests). */
class ZELCallbackRecency
{
public:
    /** Milliseconds of a monotonic clock. */
    using Clock = juce::int64 (*)() noexcept;

    /** CLOCK_MONOTONIC_COARSE in milliseconds. */
    static juce::int64 coarseMonotonicMs() noexcept;

    void setClock (Clock clock) noexcept { mClock.store (clock != nullptr ? clock : &coarseMonotonicMs); }

    /** Audio thread, at the start of every callback. */
    void stamp() noexcept { mLastStampMs.store (mClock.load (std::memory_order_relaxed)(), std::memory_order_relaxed); }

    /** True when a callback was stamped within the last windowMs milliseconds. */
    bool wasStampedWithin (juce::int64 windowMs) const noexcept;

    /** The shortest window that tells a playing host from a stopped one: 50 ms, or two host
        blocks where a block lasts longer (a host calls once per block). */
    static juce::int64 windowFor (double sampleRate, int blockSize) noexcept;

private:
    static constexpr juce::int64 neverStamped = std::numeric_limits<juce::int64>::min();

    std::atomic<Clock> mClock { &coarseMonotonicMs };
    std::atomic<juce::int64> mLastStampMs { neverStamped };
};
