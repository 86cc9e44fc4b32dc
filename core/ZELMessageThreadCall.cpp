#include "core/ZELMessageThreadCall.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <exception>
#include <memory>

namespace
{
/** Shared by the caller and the queued message: whoever claims it first runs the work. */
struct HandOver
{
    enum Claim : int { pending, messageThread, caller };

    std::function<void()> work;
    std::atomic<int> claim { pending };
    std::exception_ptr failure;
    juce::WaitableEvent done;

    bool tryClaim (Claim who) noexcept
    {
        int expected = pending;
        return claim.compare_exchange_strong (expected, who);
    }
};
} // namespace

ZELMessageThreadCall::Ran ZELMessageThreadCall::runAndWait (std::function<void()> work, int takeUpTimeoutMs)
{
    auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

    if (messageManager == nullptr)
    {
        work();
        return Ran::hereWithoutMessageThread;
    }

    if (messageManager->isThisTheMessageThread())
    {
        work();
        return Ran::onMessageThread;
    }

    if (messageManager->currentThreadHasLockedMessageManager())
    {
        work();
        return Ran::hereHoldingItsLock;
    }

    auto handOver = std::make_shared<HandOver>();
    handOver->work = std::move (work);

    // The message holds the shared record only: when the caller has run the work itself, the
    // message finds it claimed and touches nothing else (the caller's data may be gone by then).
    const bool posted = juce::MessageManager::callAsync ([handOver]
    {
        if (! handOver->tryClaim (HandOver::messageThread))
            return;

        try
        {
            handOver->work();
        }
        catch (...)
        {
            handOver->failure = std::current_exception();
        }

        handOver->done.signal();
    });

    if (! posted || ! handOver->done.wait (takeUpTimeoutMs))
    {
        if (handOver->tryClaim (HandOver::caller))
        {
            handOver->work();
            return Ran::hereAfterTimeout;
        }

        handOver->done.wait (-1);
    }

    if (handOver->failure != nullptr)
        std::rethrow_exception (handOver->failure);

    return Ran::onMessageThread;
}
