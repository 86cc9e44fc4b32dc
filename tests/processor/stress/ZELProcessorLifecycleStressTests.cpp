// The processor made and destroyed on a host's thread while the message thread runs, as the
// plug-in wrappers make and destroy it on Linux: it holds JUCE's message thread still with a
// MessageManagerLock while it is built and torn down. The message thread is held up inside each
// hand-over of that lock (tests/support/stall), where a lock released and destroyed while the
// message thread still signals it is a use after free: ThreadSanitizer and AddressSanitizer
// report it every time.
#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/support/stall/MessageThreadStall.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace juce
{
// One round of JUCE's Linux event loop (juce_linux_Messaging.cpp; the plug-in client's message
// thread declares it the same way): it waits for an event unless told to return without one.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace
{
TEST (ProcessorLifecycle, MadeAndDestroyedOffTheMessageThreadWhileItRuns)
{
    // What the first instance of a process starts for every later one (JUCE's timer thread and
    // the like) starts here, on threads that keep their cores after the stall.
    std::make_unique<OrvelFilterAudioProcessor>().reset();

    constexpr int processors = 2;
    std::atomic<bool> done { false };
    std::atomic<int> stalled { -1 };

    // This thread, JUCE's message thread, waits for messages and runs each as it comes, as the
    // plug-ins' message thread does; the processors come and go on a host's thread.
    std::thread host ([&]
    {
        if (orvelStallBegin() == 0)
        {
            for (int i = 0; i < processors; ++i)
                std::make_unique<OrvelFilterAudioProcessor>().reset();

            stalled = orvelStallEnd();
        }

        done = true;
        juce::MessageManager::callAsync ([] {});   // wakes the message thread to see it
    });

    while (! done.load())
        juce::dispatchNextMessageOnSystemQueue (false);

    host.join();
    ASSERT_GE (stalled.load(), 0) << "the threads could not be arranged";

    // The hand-overs of the lock while each processor is built and destroyed were held up.
    EXPECT_GE (stalled.load(), 2 * processors);
}
} // namespace
