#include "parameters/ZELPendingListenerCalls.h"

#include <algorithm>
#include <vector>

/** The one clock that delivers for every active instance, in the order they became active. Its
    timer runs only while some instance is active and no external clock delivers instead.
    Message thread, but for its construction and destruction (any thread, with nothing
    registered and the timer stopped). A held instance is delivered with the others but keeps
    no timer running. */
class ZELPendingListenerCalls::Clock : private juce::Timer
{
public:
    ~Clock() override { stopTimer(); }

    void add (ZELPendingListenerCalls& calls)
    {
        mServed.push_back (&calls);
        updateTimer();
    }

    void addExternalClock()
    {
        ++mExternalClocks;
        updateTimer();
    }

    void removeExternalClock()
    {
        --mExternalClocks;
        updateTimer();
    }

    void deliverAll()
    {
        // A delivery that leads to another (a listener pumping messages) leaves it to this round.
        if (mDelivering)
            return;

        mDelivering = true;

        // By index: a delivery may add instances at the end, which are then served this round.
        for (size_t i = 0; i < mServed.size(); ++i)
            if (auto* calls = mServed[i])
                calls->deliver();

        mDelivering = false;
        mServed.erase (std::remove (mServed.begin(), mServed.end(), nullptr), mServed.end());
    }

    void remove (ZELPendingListenerCalls& calls)
    {
        const auto found = std::find (mServed.begin(), mServed.end(), &calls);

        if (found == mServed.end())
            return;

        // A delivery may make its listeners leave other parameters: the entry is only emptied
        // then, and the list closed up after the round.
        if (mDelivering)
            *found = nullptr;
        else
            mServed.erase (found);

        updateTimer();
    }

    bool isTicking() const { return isTimerRunning(); }

    /** After an instance is held or released. */
    void updateTimer()
    {
        const auto anyServed = std::any_of (mServed.begin(), mServed.end(), [] (auto* served)
                                            { return served != nullptr && served->mHolds == 0; });

        if (anyServed && mExternalClocks == 0)
        {
            if (! isTimerRunning())
                startTimer (deliveryIntervalMs);
        }
        else
        {
            stopTimer();
        }
    }

private:
    void timerCallback() override { deliverAll(); }

    std::vector<ZELPendingListenerCalls*> mServed;
    int mExternalClocks = 0;
    bool mDelivering = false;
};

ZELPendingListenerCalls::ExternalClock::ExternalClock()
{
    mClock->addExternalClock();
}

ZELPendingListenerCalls::ExternalClock::~ExternalClock()
{
    mClock->removeExternalClock();
}

void ZELPendingListenerCalls::ExternalClock::deliverPending()
{
    mClock->deliverAll();
}

ZELPendingListenerCalls::ZELPendingListenerCalls (Delivery deliver)
    : mDeliver (std::move (deliver))
{
}

ZELPendingListenerCalls::~ZELPendingListenerCalls()
{
    setActive (false);
}

void ZELPendingListenerCalls::setActive (bool shouldBeActive)
{
    if (shouldBeActive == mActive)
        return;

    mActive = shouldBeActive;

    if (shouldBeActive)
    {
        mPending.store (0);
        mClock->add (*this);
    }
    else
    {
        mClock->remove (*this);
    }
}

void ZELPendingListenerCalls::hold()
{
    if (++mHolds == 1)
        mClock->updateTimer();
}

void ZELPendingListenerCalls::release()
{
    jassert (mHolds > 0);

    if (mHolds > 0 && --mHolds == 0)
        mClock->updateTimer();
}

bool ZELPendingListenerCalls::isSharedClockTicking()
{
    return juce::SharedResourcePointer<Clock>()->isTicking();
}

void ZELPendingListenerCalls::deliver()
{
    if (const auto kinds = mPending.exchange (0, std::memory_order_acq_rel); kinds != 0)
        mDeliver (kinds);
}
