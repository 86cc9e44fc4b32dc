#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <thread>

/** The hand-over between a rendering thread that must never wait and the other threads that
    change what it renders. The rendering thread enters before a render and leaves after it; a
    closed gate turns the render away at once (the caller renders silence instead). Another
    thread closes the gate and waits for the render in progress, if any, to leave; or, after
    publishing something new, waits only for the render that may still hold the old.

    Threads: enter and leave on the rendering thread, one render at a time. close, open and
    waitForRenderInProgress on any thread; called on the rendering thread inside its own render
    (a node preparing itself), they do not wait for it. Nothing here locks: the rendering thread
    makes one fenced store and a load to enter, one plain store to leave. */
class ZELRenderGate
{
public:
    /** Rendering thread: true when the render may run; then leave() follows it. False while the
        gate is closed (nothing to leave). */
    bool enter() noexcept
    {
        mRenderThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
        mEpoch.store (mEpoch.load (std::memory_order_relaxed) + 1, std::memory_order_seq_cst); // odd: inside

        if (mClosed.load (std::memory_order_seq_cst) == 0)
            return true;

        leave();
        return false;
    }

    void leave() noexcept
    {
        mEpoch.store (mEpoch.load (std::memory_order_relaxed) + 1, std::memory_order_release);
    }

    /** Turns every later render away and waits for the one in progress. Closes nest. */
    void close() noexcept
    {
        mClosed.fetch_add (1, std::memory_order_seq_cst);
        waitForRenderInProgress();
    }

    void open() noexcept { mClosed.fetch_sub (1, std::memory_order_release); }

    bool isClosed() const noexcept { return mClosed.load (std::memory_order_relaxed) != 0; }

    /** Returns once the render in progress when it was called (if any) has left: a render that
        starts afterwards sees everything stored before the call. */
    void waitForRenderInProgress() const noexcept
    {
        const auto epoch = mEpoch.load (std::memory_order_seq_cst);

        if ((epoch & 1u) == 0 || mRenderThread.load (std::memory_order_relaxed) == juce::Thread::getCurrentThreadId())
            return;

        while (mEpoch.load (std::memory_order_acquire) == epoch)
            std::this_thread::yield();
    }

    /** Closes the gate for its lifetime. */
    struct ScopedClose
    {
        explicit ScopedClose (ZELRenderGate& g) noexcept : gate (g) { gate.close(); }
        ~ScopedClose() { gate.open(); }
        ZELRenderGate& gate;
        JUCE_DECLARE_NON_COPYABLE (ScopedClose)
    };

private:
    std::atomic<std::uint32_t> mEpoch { 0 };
    std::atomic<int> mClosed { 0 };
    std::atomic<juce::Thread::ThreadID> mRenderThread { nullptr };
};
