// Work handed to the message thread by callers on other threads, and the state save and restore
// that go through it.
#include "core/ZELMessageManager.h"
#include "core/ZELMessageThreadCall.h"
#include "processor/ZELProcessorStateChunk.h"
#include "tests/processor/ProcessorLiveAudio.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace
{
using Ran = ZELMessageThreadCall::Ran;

bool onMessageThread()
{
    return juce::MessageManager::existsAndIsCurrentThread();
}

/** Runs body on a thread of its own while this (the message) thread pumps until it ends. */
void runElsewhere (const std::function<void()>& body)
{
    std::atomic<bool> finished { false };
    std::thread worker ([&] { body(); finished = true; });
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return finished.load(); }, 20000));
    worker.join();
}

TEST (MessageThreadCall, OnTheMessageThreadRunsAtOnce)
{
    bool ranHere = false;
    EXPECT_EQ (ZELMessageThreadCall::runAndWait ([&] { ranHere = onMessageThread(); }, 1000), Ran::onMessageThread);
    EXPECT_TRUE (ranHere);
}

TEST (MessageThreadCall, FromAnotherThreadRunsOnTheMessageThreadAndWaits)
{
    std::atomic<bool> ranOnMessageThread { false }, returnedAfterIt { false };

    runElsewhere ([&]
    {
        const bool handedOver = ZELMessageThreadCall::runAndWait ([&] { ranOnMessageThread = onMessageThread(); }, 10000) == Ran::onMessageThread;
        returnedAfterIt = handedOver && ranOnMessageThread.load();
    });

    EXPECT_TRUE (ranOnMessageThread.load());
    EXPECT_TRUE (returnedAfterIt.load());
}

TEST (MessageThreadCall, ABlockedMessageThreadLeavesTheWorkToTheCallerOnce)
{
    std::atomic<int> runs { 0 };
    std::atomic<bool> ranOnCaller { false }, afterTimeout { false };

    // This thread (the message thread) only waits for the worker: it takes up nothing.
    std::thread worker ([&]
    {
        afterTimeout = ZELMessageThreadCall::runAndWait ([&] { ++runs; ranOnCaller = ! onMessageThread(); }, 50) == Ran::hereAfterTimeout;
    });
    worker.join();

    EXPECT_TRUE (afterTimeout.load());
    EXPECT_TRUE (ranOnCaller.load());

    // The queued hand-over finds the work done and does nothing.
    orveltest::pumpMessages (50);
    EXPECT_EQ (runs.load(), 1);
}

TEST (MessageThreadCall, AFailureOnTheMessageThreadReachesTheCaller)
{
    std::atomic<bool> caught { false };

    runElsewhere ([&]
    {
        try
        {
            ZELMessageThreadCall::runAndWait ([] { throw std::runtime_error ("broken"); }, 10000);
        }
        catch (const std::runtime_error&)
        {
            caught = true;
        }
    });

    EXPECT_TRUE (caught.load());
}

TEST (MessageThreadCall, ACallerHoldingTheMessageThreadRunsItItself)
{
    std::atomic<bool> ran { false }, ranHere { false };

    runElsewhere ([&]
    {
        const juce::MessageManagerLock lock;
        ranHere = ZELMessageThreadCall::runAndWait ([&] { ran = true; }, 10000) == Ran::hereHoldingItsLock;
    });

    EXPECT_TRUE (ran.load());
    EXPECT_TRUE (ranHere.load());
}

//==============================================================================
/** Hears the load messages of a restore and notes where and when they arrive. */
struct LoadMessageProbe : public ZELMessageListener
{
    explicit LoadMessageProbe (ZELProcessorInterface* processor) : ZELMessageListener (processor)
    {
        mCallback = [this] (const ZELMessage*)
        {
            ++finished;
            onMessageThreadEachTime = onMessageThreadEachTime && onMessageThread();
            beforeTheCallReturned = beforeTheCallReturned && ! callReturned.load();
        };
        listenToMessage ("PRESET_LOAD_FINISHED");
    }

    int finished = 0;
    bool onMessageThreadEachTime = true;
    bool beforeTheCallReturned = true;
    std::atomic<bool> callReturned { false };
};

// Plug-in wrappers on Linux call the state functions on the host's thread, while the plug-in's
// message thread is another one: the restore still runs there, inside its fade, and its messages
// arrive before the host's call returns.
TEST (StateOffTheMessageThread, TheRestoreRunsOnTheMessageThreadInsideItsFade)
{
    orveltest::ProcessorRig source;
    source.setMapped (ZELOrvelFilterNode::CutoffSlot, 321.0f);
    juce::MemoryBlock chunk;
    source.processor.getStateInformation (chunk);

    orveltest::ProcessorRig rig;
    rig.prepare (48000.0, 256);
    LoadMessageProbe probe (&rig.processor);
    orveltest::ProcessorLiveAudio audio (rig, orveltest::sine (2, 4800, 1000.0, 48000.0, 0.25f), 256, 48000 * 30);
    ASSERT_TRUE (audio.waitFor (4800));

    runElsewhere ([&]
    {
        rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        probe.callReturned = true;
    });

    EXPECT_EQ (probe.finished, 1);
    EXPECT_TRUE (probe.onMessageThreadEachTime);
    EXPECT_TRUE (probe.beforeTheCallReturned);
    EXPECT_NEAR (rig.parameter (ZELOrvelFilterNode::CutoffSlot).getMappedValue(), 321.0f, 0.5f);

    // The fade-out ran on the audio thread before the change: the wait for it happened.
    const int restoredAt = audio.getPosition();
    EXPECT_TRUE (audio.waitFor (9600, restoredAt));
    EXPECT_TRUE (rig.processor.getFade().isOpen());
}

TEST (StateOffTheMessageThread, SavingFromAnotherThreadGivesTheSameChunk)
{
    orveltest::ProcessorRig rig;
    rig.setMapped (ZELOrvelFilterNode::CutoffSlot, 654.0f);

    juce::MemoryBlock here, elsewhere;
    rig.processor.getStateInformation (here);
    runElsewhere ([&] { rig.processor.getStateInformation (elsewhere); });

    EXPECT_EQ (here, elsewhere);
}
} // namespace
