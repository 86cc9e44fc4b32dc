#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Listener calls that any thread, the audio thread included, may ask for without allocating,
    locking or making a system call: asking only sets a flag, and a message-thread clock
    delivers each flagged kind of call once, with the sender's state at delivery time. Calls
    asked for in quick succession therefore arrive as one. It delivers only while active;
    the sender activates it while it has listeners.

    Every active instance in the process is served by one shared clock: a timer of its own per
    instance (one per parameter) woke JUCE's timer thread and the message thread hundreds of
    times a second with an editor open, at as many phases as there were parameters. While an
    ExternalClock exists (an editor in a window), that clock's timer stays off and the owner of
    the ExternalClock delivers at its own frames, which wake the message thread anyway.

    Threads: request() any thread; setActive(), the ExternalClock and the delivery on the
    message thread. An instance is destroyed inactive on any thread, active only on the message
    thread. */
class ZELPendingListenerCalls
{
    class Clock;

public:
    using Delivery = std::function<void (uint32_t kinds)>;

    explicit ZELPendingListenerCalls (Delivery deliver);
    ~ZELPendingListenerCalls();

    /** Any thread. */
    void request (uint32_t kinds) noexcept { mPending.fetch_or (kinds, std::memory_order_acq_rel); }

    /** Message thread. Requests made while inactive are dropped on activation: there was
        nobody to tell. */
    void setActive (bool shouldBeActive);

    bool isActive() const noexcept { return mActive; }

    /** Message thread. While held (by one holder or more), this instance's calls wait for an
        external clock's delivery, or after the last release for the shared clock's next tick:
        the shared clock runs no timer for it. For listeners that draw only into a window nobody
        can see (an editor the host hides), whose calls would wake the message thread for
        nothing. Every hold is released before the instance is destroyed. */
    void hold();
    void release();

    /** Message thread. Whether the shared clock's timer runs (for tests and diagnostics). */
    static bool isSharedClockTicking();

    // About one display frame at 60 frames per second.
    static constexpr int deliveryIntervalMs = 15;

    /** While one exists, the shared clock runs no timer: the pending calls of every active
        instance wait for deliverPending(), which the owner calls at each of its frames. */
    class ExternalClock
    {
    public:
        ExternalClock();
        ~ExternalClock();

        /** Delivers every active instance's pending calls now. */
        void deliverPending();

    private:
        juce::SharedResourcePointer<Clock> mClock;

        JUCE_DECLARE_NON_COPYABLE (ExternalClock)
    };

private:
    void deliver();

    Delivery mDeliver;
    std::atomic<uint32_t> mPending { 0 };
    bool mActive = false;
    int mHolds = 0;
    juce::SharedResourcePointer<Clock> mClock;

    JUCE_DECLARE_NON_COPYABLE (ZELPendingListenerCalls)
};
