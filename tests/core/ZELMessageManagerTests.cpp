/*
 * Tests for a message bus on which listeners subscribe to string ids, through listenToMessage or
 * the bus's addMessageListener, and receive posted messages. RecordingListener logs each
 * delivery's id, its first argument and whether it ran on the message thread, and its onMessage
 * hook lets a test act in the middle of a delivery. Posts made on the message thread are expected
 * to arrive before postMessage returns, in subscription order. Posts from other threads are
 * expected to arrive later, in post order, once the test pumps messages. The lifetime tests
 * destroy a listener or the bus while a delivery is pending and expect no call.
 */
#include "core/ZELMessageManager.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>
#include <thread>

namespace
{
/** Records what it receives and on which thread. */
struct RecordingListener : ZELMessageListener
{
    using ZELMessageListener::ZELMessageListener;

    // Records the id and value1 for each delivery, then runs onMessage so a test can subscribe,
    // post or destroy a listener from inside a delivery.
    void messageReceived (const ZELMessage* message) override
    {
        received.add (message->id);
        values.add (message->value1);
        // Once any delivery arrives off the message thread, this flag stays false for the rest of
        // the test.
        allOnMessageThread = allOnMessageThread && juce::MessageManager::getInstance()->isThisTheMessageThread();

        if (onMessage)
            onMessage (*message);
    }

    juce::StringArray received;
    juce::Array<juce::var> values;
    bool allOnMessageThread = true;
    std::function<void (const ZELMessage&)> onMessage;
};

class MessageBus : public ::testing::Test
{
protected:
    orveltest::TestProcessorWithBus processor;
    // The reference is bound from processor's messageManager, so processor must be declared first
    // and built first.
    ZELMessageManagerInterface& bus = *processor.messageManager;
};

TEST_F (MessageBus, DeliversSynchronouslyOnTheMessageThreadWithArguments)
{
    RecordingListener listener (&processor);
    listener.listenToMessage ("PRESET_LOAD_FINISHED");

    // The test body runs on the message thread, so the bus delivers before this call returns; true
    // becomes value1.
    bus.postMessage ("PRESET_LOAD_FINISHED", true, 2, "three", 4.5);

    ASSERT_EQ (listener.received, juce::StringArray { "PRESET_LOAD_FINISHED" });
    EXPECT_TRUE ((bool) listener.values[0]);
}

TEST_F (MessageBus, IdsAreCaseSensitiveAndUnsubscribedIdsAreIgnored)
{
    RecordingListener listener (&processor);
    listener.listenToMessage ("A");

    // "a" differs from the subscribed "A" only in case, so the bus must not deliver it.
    bus.postMessage ("a");
    bus.postMessage ("B");
    EXPECT_TRUE (listener.received.isEmpty());
}

TEST_F (MessageBus, SubscribingTwiceDeliversOnce)
{
    RecordingListener listener (&processor);
    listener.listenToMessage ("X");
    listener.listenToMessage ("X");
    // Adding the same listener a third time through the bus directly must still give only one
    // entry.
    bus.addMessageListener ("X", &listener);

    bus.postMessage ("X");
    EXPECT_EQ (listener.received.size(), 1);
}

TEST_F (MessageBus, ListenerOfTwoIdsHearsEachOnce)
{
    RecordingListener listener (&processor);
    listener.listenToMessage ("X");
    listener.listenToMessage ("Y");

    bus.postMessage ("X");
    bus.postMessage ("Y");
    EXPECT_EQ (listener.received, (juce::StringArray { "X", "Y" }));
}

TEST_F (MessageBus, DeliveryFollowsSubscriptionOrder)
{
    juce::StringArray order;
    RecordingListener first (&processor), second (&processor), third (&processor);
    first.onMessage = [&] (const ZELMessage&) { order.add ("first"); };
    second.onMessage = [&] (const ZELMessage&) { order.add ("second"); };
    third.onMessage = [&] (const ZELMessage&) { order.add ("third"); };

    // Listeners subscribe in an order that differs from the order they were declared, so the
    // expected order can only come from subscription.
    second.listenToMessage ("X");
    first.listenToMessage ("X");
    third.listenToMessage ("X");

    bus.postMessage ("X");
    EXPECT_EQ (order, (juce::StringArray { "second", "first", "third" }));
}

TEST_F (MessageBus, IgnoredListenerIsSkipped)
{
    RecordingListener poster (&processor), other (&processor);
    poster.listenToMessage ("X");
    other.listenToMessage ("X");

    // The bus skips only the listener passed in and still delivers to the others.
    bus.postMessageIgnoringListener (&poster, "X");
    EXPECT_TRUE (poster.received.isEmpty());
    EXPECT_EQ (other.received.size(), 1);
}

TEST_F (MessageBus, PostFromWorkerThreadArrivesLaterOnMessageThreadInOrder)
{
    RecordingListener listener (&processor);
    listener.listenToMessage ("X");

    std::thread worker ([&]
    {
        // All 50 posts come from a non-message thread, so each one is queued for later delivery.
        for (int i = 0; i < 50; ++i)
            bus.postMessage ("X", i);
    });
    worker.join();

    // The worker has finished but the test has not pumped messages yet, so nothing may have
    // arrived.
    EXPECT_TRUE (listener.received.isEmpty()) << "a post from another thread must not deliver at once";
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return listener.received.size() == 50; }));
    EXPECT_TRUE (listener.allOnMessageThread);

    // Values 0 to 49 arriving in that order show that queued posts keep the order in which they
    // were posted.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ ((int) listener.values[i], i);
}

TEST_F (MessageBus, PostFromWorkerThreadToAnIdNobodyHearsIsDropped)
{
    // Nothing is queued for the message thread: a listener subscribing afterwards hears only
    // what is posted once it is there.
    std::thread ([&]
                 { bus.postMessage ("X", 1); })
        .join();

    // The earlier post was made while no one listened to "X" and must not be replayed, so only
    // value 2 may arrive.
    RecordingListener late (&processor);
    late.listenToMessage ("X");
    std::thread ([&]
                 { bus.postMessage ("X", 2); })
        .join();

    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                               { return late.received.size() == 1; }));
    // Extra pumping after the first delivery checks that the first post does not show up late.
    orveltest::pumpMessages (50);
    ASSERT_EQ (late.received.size(), 1);
    EXPECT_EQ ((int) late.values[0], 2);
}

TEST_F (MessageBus, ManyWorkerThreadsPostingAndSubscribingAtOnce)
{
    RecordingListener listener (&processor);
    listener.listenToMessage ("X");

    std::vector<std::thread> workers;
    std::vector<std::unique_ptr<RecordingListener>> late;
    std::mutex lateLock;

    for (int t = 0; t < 6; ++t)
        workers.emplace_back ([&, t]
        {
            auto extra = std::make_unique<RecordingListener> (&processor);
            // Each thread subscribes a listener under its own id ("Y0" to "Y5") while the other
            // threads post, so the bus's listener table changes under concurrent posting.
            bus.addMessageListener ("Y" + juce::String (t), extra.get());

            for (int i = 0; i < 100; ++i)
                bus.postMessage ("X", i);

            // Keeping each extra listener alive until the test ends stops it from being destroyed
            // while it is still subscribed.
            const std::lock_guard<std::mutex> guard (lateLock);
            late.push_back (std::move (extra));
        });

    for (auto& worker : workers)
        worker.join();

    // 6 threads times 100 posts gives 600 deliveries.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return listener.received.size() == 600; }));
}

TEST_F (MessageBus, ListenerDestroyedBeforeDeferredDeliveryIsNotCalled)
{
    auto listener = std::make_unique<RecordingListener> (&processor);
    listener->listenToMessage ("X");
    bool called = false;
    listener->onMessage = [&] (const ZELMessage&) { called = true; };

    std::thread ([&] { bus.postMessage ("X"); }).join();
    // The post is already queued at this point, and the listener is destroyed before any pumping.
    listener.reset();

    orveltest::pumpMessages (50);
    EXPECT_FALSE (called);
}

TEST_F (MessageBus, ListenerDestroyedDuringDeliveryIsSkippedAfterwards)
{
    auto victim = std::make_unique<RecordingListener> (&processor);
    RecordingListener killer (&processor);

    // The killer subscribes first, so it runs first and destroys the victim before the victim's
    // turn comes.
    killer.onMessage = [&] (const ZELMessage&) { victim.reset(); };
    killer.listenToMessage ("X");
    victim->listenToMessage ("X");

    bus.postMessage ("X");   // must not call the destroyed victim
    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (killer.received.size(), 1);
}

TEST_F (MessageBus, SubscriptionDuringDeliveryTakesEffectForTheNextMessage)
{
    RecordingListener newcomer (&processor);
    RecordingListener subscriber (&processor);
    // The first post must not reach the newcomer, which subscribes while that post is being
    // delivered; the second post must reach it.
    subscriber.onMessage = [&] (const ZELMessage&) { newcomer.listenToMessage ("X"); };
    subscriber.listenToMessage ("X");

    bus.postMessage ("X");
    EXPECT_TRUE (newcomer.received.isEmpty());

    bus.postMessage ("X");
    EXPECT_EQ (newcomer.received.size(), 1);
}

TEST_F (MessageBus, NestedPostFromListenerIsDeliveredCompletelyFirst)
{
    juce::StringArray order;
    RecordingListener a (&processor), b (&processor);
    a.onMessage = [&] (const ZELMessage& m)
    {
        order.add ("a:" + m.id);
        if (m.id == "X")
            bus.postMessage ("Y");
    };
    b.onMessage = [&] (const ZELMessage& m) { order.add ("b:" + m.id); };

    a.listenToMessage ("X");
    b.listenToMessage ("X");
    a.listenToMessage ("Y");
    b.listenToMessage ("Y");

    bus.postMessage ("X");
    // a's nested post of "Y" is delivered to both listeners before "X" goes on to b: a:X, a:Y,
    // b:Y, b:X.
    EXPECT_EQ (order, (juce::StringArray { "a:X", "a:Y", "b:Y", "b:X" }));
}

TEST_F (MessageBus, UnsubscribingFromUnknownIdIsHarmless)
{
    RecordingListener listener (&processor);
    bus.removeMessageListener ("NEVER_USED", &listener);
    // A null listener for an unknown id must also pass without error.
    bus.removeMessageListener ("NEVER_USED", nullptr);
    bus.postMessage ("NEVER_USED");
    EXPECT_TRUE (listener.received.isEmpty());
}

TEST (MessageBusLifetime, DeferredMessageAfterBusIsGoneIsDropped)
{
    auto processor = std::make_unique<orveltest::TestProcessorWithBus>();
    RecordingListener listener (processor.get());
    listener.listenToMessage ("X");

    std::thread ([&] { processor->bus->postMessage ("X"); }).join();

    // The bus goes first, as in the container's shut-down; the listener then finds no bus.
    processor->bus.reset();
    // Both the bus and the processor's pointer to it are cleared, so the queued delivery finds no
    // bus.
    processor->messageManager = nullptr;

    orveltest::pumpMessages (50);
    EXPECT_TRUE (listener.received.isEmpty());
}

TEST (MessageBusLifetime, ListenerWithCallbackInsteadOfOverride)
{
    orveltest::TestProcessorWithBus processor;

    struct CallbackListener : ZELMessageListener
    {
        explicit CallbackListener (ZELProcessorInterface* p) : ZELMessageListener (p)
        {
            // Sets mCallback in place of overriding messageReceived; the listener still receives
            // the message.
            mCallback = [this] (const ZELMessage* m) { last = m->id; };
        }
        juce::String last;
    } listener (&processor);

    listener.listenToMessage ("CLOSE_MOD_MATRIX");
    processor.bus->postMessage ("CLOSE_MOD_MATRIX");
    EXPECT_EQ (listener.last, "CLOSE_MOD_MATRIX");
}
} // namespace
