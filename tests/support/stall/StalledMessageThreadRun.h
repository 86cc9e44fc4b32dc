// A test's work run as the stall's maker (MessageThreadStall.h) while the test's main thread,
// JUCE's message thread, runs JUCE's event loop as the plug-ins' message thread does.
#pragma once

#include "tests/support/stall/MessageThreadStall.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

namespace juce
{
// One round of JUCE's Linux event loop (juce_linux_Messaging.cpp; the plug-in client's message
// thread declares it the same way): it waits in poll for an event unless told to return without
// one, which is where the stall finds the message thread.
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace orveltest
{
/** Runs work on a thread of its own as the stall's maker while this thread, JUCE's message
    thread, waits for messages and runs each as it comes. Returns how many notifications the stall
    held up, -1 when it could not start. A message thread that is not back within a minute ends
    the process: one left inside a lock that was freed under it may wait forever (broadcasting a
    condition variable made anew at the same address). */
inline int runWithTheMessageThreadStalled (const std::function<void()>& work)
{
    std::atomic<bool> done { false };
    std::atomic<int> stalled { -1 };

    std::mutex watchdogLock;
    std::condition_variable watchdogWakeUp;
    bool back = false;

    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> lock (watchdogLock);

        if (! watchdogWakeUp.wait_for (lock, std::chrono::minutes (1), [&] { return back; }))
        {
            std::fprintf (stderr, "the message thread is not back from the stalled hand-overs after a minute\n");
            std::abort();
        }
    });

    std::thread maker ([&]
    {
        if (orvelStallBegin() == 0)
        {
            work();
            stalled = orvelStallEnd();
        }

        done = true;
        juce::MessageManager::callAsync ([] {});   // wakes the message thread to see it
    });

    while (! done.load())
        juce::dispatchNextMessageOnSystemQueue (false);

    maker.join();

    {
        const std::lock_guard<std::mutex> lock (watchdogLock);
        back = true;
    }

    watchdogWakeUp.notify_all();
    watchdog.join();
    return stalled.load();
}
} // namespace orveltest
