// The listener list that delivers on the message thread and survives its own deletion.
#include "parameters/ZELSafeListenerList.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

namespace
{
struct Listener
{
    std::function<void (Listener&)> onCall;
    int calls = 0;
    int order = -1;
};

struct Fixture : ::testing::Test
{
    // Held through a unique_ptr so that a callback can destroy the list while the list is still
    // calling listeners.
    std::unique_ptr<ZELSafeListenerList<Listener>> list = std::make_unique<ZELSafeListenerList<Listener>>();
    // Shared by every listener and every callAll, so order values can be compared within one loop
    // and keep rising across later loops.
    int callCounter = 0;

    // Passes exclude and alwaysPost straight through to the list. The callback updates the
    // counters before running onCall, so a hook that removes listeners or deletes the list still
    // has its own call counted.
    void callAll (Listener* exclude = nullptr, bool alwaysPost = false)
    {
        list->callExcludingOnMessageThread (exclude, [this] (Listener* l)
        {
            ++l->calls;
            l->order = callCounter++;

            if (l->onCall)
                l->onCall (*l);
        }, alwaysPost);
    }
};

using SafeListenerList = Fixture;

// Duplicate and null adds are dropped, leaving three entries. The counts are checked right after
// callAll with no message pumping, so a call made on the message thread must run before callAll
// returns.
TEST_F (SafeListenerList, CallsInOrderOfAddingOnceEachAndNowOnTheMessageThread)
{
    Listener a, b, c;
    list->add (&a);
    list->add (&b);
    list->add (&a);
    list->add (nullptr);
    list->add (&c);
    EXPECT_EQ (list->size(), 3);

    callAll();
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (c.calls, 1);
    EXPECT_LT (a.order, b.order);
    EXPECT_LT (b.order, c.order);
}

TEST_F (SafeListenerList, LeavesOutTheExcludedListener)
{
    Listener a, b;
    list->add (&a);
    list->add (&b);
    callAll (&a);
    EXPECT_EQ (a.calls, 0);
    EXPECT_EQ (b.calls, 1);
}

// Calling an empty list and removing a listener that was never added both do nothing.
TEST_F (SafeListenerList, NotifyingAnEmptyListDoesNothing)
{
    callAll();
    Listener a;
    list->remove (&a);   // before any add
    callAll();
    EXPECT_EQ (a.calls, 0);
}

// With alwaysPost set, nothing has run when callAll returns. The listener runs exactly once, when
// queued messages are pumped.
TEST_F (SafeListenerList, AlwaysPostDefersEvenOnTheMessageThread)
{
    Listener a;
    list->add (&a);
    callAll (nullptr, true);
    EXPECT_EQ (a.calls, 0);
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return a.calls == 1; }));
}

// After the other thread has joined, nothing has run yet. The queued call runs only when messages
// are pumped, and onCall records that it ran on the message thread.
TEST_F (SafeListenerList, CallsFromAnotherThreadRunLaterOnTheMessageThread)
{
    Listener a;
    bool onMessageThread = false;
    a.onCall = [&] (Listener&) { onMessageThread = juce::MessageManager::getInstance()->isThisTheMessageThread(); };
    list->add (&a);

    std::thread ([&] { callAll(); }).join();
    EXPECT_EQ (a.calls, 0);
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return a.calls == 1; }));
    EXPECT_TRUE (onMessageThread);
}

// b removes itself partway through the loop. c must still be reached, so removal must not shift
// the loop past it. On the second loop b is gone.
TEST_F (SafeListenerList, ListenerRemovingItselfSkipsNobody)
{
    Listener a, b, c;
    b.onCall = [&] (Listener& self) { list->remove (&self); };
    list->add (&a);
    list->add (&b);
    list->add (&c);

    callAll();
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (c.calls, 1);

    callAll();
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (c.calls, 2);
}

// b removes c, which has not been called yet, so c is never called. b also removes a, which has
// already been called, and d must still be reached.
TEST_F (SafeListenerList, ListenerRemovingALaterOneOrAnEarlierOne)
{
    Listener a, b, c, d;
    b.onCall = [&] (Listener&) { list->remove (&c); list->remove (&a); };
    for (auto* l : { &a, &b, &c, &d })
        list->add (l);

    callAll();
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 1);
    EXPECT_EQ (c.calls, 0);
    EXPECT_EQ (d.calls, 1);
}

// A listener added during a loop is not called in that loop. It is called on the next one.
TEST_F (SafeListenerList, ListenersAddedDuringALoopWaitForTheNext)
{
    Listener a, late;
    a.onCall = [&] (Listener&) { list->add (&late); };
    list->add (&a);

    callAll();
    EXPECT_EQ (late.calls, 0);
    callAll();
    EXPECT_EQ (late.calls, 1);
}

// a deletes the list from inside its own callback. The loop must stop there without calling b.
TEST_F (SafeListenerList, ListDeletedByItsOwnCallbackStopsTheLoop)
{
    Listener a, b;
    a.onCall = [&] (Listener&) { list.reset(); };
    list->add (&a);
    list->add (&b);

    callAll();
    EXPECT_EQ (a.calls, 1);
    EXPECT_EQ (b.calls, 0);
}

//==============================================================================
int countErrorLines (const juce::String& text)
{
    // Counts the ERROR log texts that equal the given text exactly.
    const auto texts = orveltest::staticLogTexts ("ERROR");
    return (int) std::count (texts.begin(), texts.end(), text);
}

TEST_F (SafeListenerList, QueuedCallAfterDeletionIsLoggedOnceAndCallsNobody)
{
    // This must match the logged text exactly, or countErrorLines finds nothing.
    const juce::String message ("ZELSafeListenerList reports an attempted list call after deletion.");

    // Calls earlier tests in this process queued for lists they deleted are delivered (and
    // logged) first, so only this test's call is counted.
    orveltest::pumpMessages (50);
    const auto before = countErrorLines (message);

    Listener a;
    list->add (&a);
    // The call comes from another thread, so it is queued. The list is then deleted before any
    // pumping, so the queued call finds the list gone.
    std::thread ([&] { callAll(); }).join();
    list.reset();
    orveltest::pumpMessages (50);

    EXPECT_EQ (a.calls, 0);
    // Exactly one new error line appears for the one queued call.
    EXPECT_EQ (countErrorLines (message), before + 1);
}
} // namespace
