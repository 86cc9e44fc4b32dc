#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>

/** Listener calls that any thread, the audio thread included, may ask for without allocating,
    locking or making a system call: asking only sets a flag, and a message-thread timer
    delivers each flagged kind of call once, with the sender's state at delivery time. Calls
    asked for in quick succession therefore arrive as one. It delivers only while active;
    the sender activates it while it has listeners. */
class ZELPendingListenerCalls : private juce::Timer
{
public:
    using Delivery = std::function<void (uint32_t kinds)>;

    explicit ZELPendingListenerCalls (Delivery deliver) : mDeliver (std::move (deliver)) {}
    ~ZELPendingListenerCalls() override { stopTimer(); }

    /** Any thread. */
    void request (uint32_t kinds) noexcept { mPending.fetch_or (kinds, std::memory_order_acq_rel); }

    /** Message thread. Requests made while inactive are dropped on activation: there was
        nobody to tell. */
    void setActive (bool shouldBeActive)
    {
        if (shouldBeActive == isTimerRunning())
            return;

        if (shouldBeActive)
        {
            mPending.store (0);
            startTimer (deliveryIntervalMs);
        }
        else
        {
            stopTimer();
        }
    }

private:
    void timerCallback() override
    {
        if (const auto kinds = mPending.exchange (0, std::memory_order_acq_rel); kinds != 0)
            mDeliver (kinds);
    }

    // About one display frame at 60 frames per second.
    static constexpr int deliveryIntervalMs = 15;

    Delivery mDeliver;
    std::atomic<uint32_t> mPending { 0 };
};
