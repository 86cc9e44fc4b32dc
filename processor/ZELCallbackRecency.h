#pragma once

#include <juce_core/juce_core.h>

#include <atomic>

/** Whether the host is calling the audio callback now: the audio thread stamps every callback
    with a coarse monotonic time (a few nanoseconds to read, a few milliseconds of resolution)
    when it enters and when it leaves, and another thread asks whether a callback runs at this
    moment or the last one left within a window. A whole-state change waits for its fade-out
    only while the host calls the callback: a stopped host would never run the fade, and the
    caller would only stall.

    Threads: enter() and leave() (or a Callback scope) on the audio thread; everything else on
    any thread. The clock is replaced only before audio runs (tests). */
class ZELCallbackRecency
{
public:
    /** Milliseconds of a monotonic clock. */
    using Clock = juce::int64 (*)() noexcept;

    /** CLOCK_MONOTONIC_COARSE in milliseconds. */
    static juce::int64 coarseMonotonicMs() noexcept;

    void setClock (Clock clock) noexcept { mClock.store (clock != nullptr ? clock : &coarseMonotonicMs); }

    /** Audio thread, around every callback. */
    void enter() noexcept
    {
        mInside.store (true, std::memory_order_relaxed);
        mCallbackThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
        stamp();
    }

    void leave() noexcept
    {
        stamp();
        mInside.store (false, std::memory_order_release);
    }

    /** enter() for its lifetime, then leave(). */
    struct Callback
    {
        explicit Callback (ZELCallbackRecency& r) noexcept : recency (r) { recency.enter(); }
        ~Callback() { recency.leave(); }
        ZELCallbackRecency& recency;
        JUCE_DECLARE_NON_COPYABLE (Callback)
    };

    /** Whether the calling thread ran the last callback: while it waits, or while a restore it
        called waits on another thread, no callback can come. */
    bool isCallbackThread() const noexcept { return mCallbackThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId(); }

    /** True while a callback runs, or when the last one left within the last windowMs
        milliseconds. */
    bool wasStampedWithin (juce::int64 windowMs) const noexcept;

    /** The shortest window that tells a playing host from a stopped one: 50 ms, or two host
        blocks where a block lasts longer (a host calls once per block). */
    static juce::int64 windowFor (double sampleRate, int blockSize) noexcept;

    /** How a wait for the audio callback's signal ended. */
    enum class WaitEnd
    {
        signalled, // the callback signalled the event
        hostStopped, // no callback ran and none came within the window: none is coming
        callbackHeld, // the host cannot call the callback meanwhile: it runs it on the waiting thread
        limit // the host kept calling, but the signal did not come in time
    };

    /** Waits for an event that a coming callback will signal, at most limitMs, and only as long
        as the host keeps calling (a callback runs, or the last one left within windowMs): a
        host that stopped right before the wait began does not hold the caller for the whole
        limit, and a host that calls the callback on the waiting thread itself (an offline host
        that restores between blocks) does not hold it at all. */
    WaitEnd waitForCallbackSignal (juce::WaitableEvent& event, int limitMs, juce::int64 windowMs) const;

private:
    void stamp() noexcept { mLastStampMs.store (mClock.load (std::memory_order_relaxed)(), std::memory_order_relaxed); }

    /** Milliseconds from now until the window after the last callback closes (0 once closed),
        or the window itself while a callback runs. */
    juce::int64 msUntilWindowCloses (juce::int64 windowMs) const noexcept;

    static constexpr juce::int64 neverStamped = std::numeric_limits<juce::int64>::min();

    std::atomic<Clock> mClock { &coarseMonotonicMs };
    std::atomic<juce::int64> mLastStampMs { neverStamped };
    std::atomic<bool> mInside { false };
    std::atomic<juce::Thread::ThreadID> mCallbackThread { nullptr };
};
