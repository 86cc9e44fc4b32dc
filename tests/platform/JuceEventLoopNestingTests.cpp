// The Linux event loop as the build compiles it (juce-patches/01-event-loop-nesting.patch): a descriptor's
// callback that runs a nested loop (a modal menu does) leaves the outer round's remaining
// callbacks alive, even when the inner rounds call them and they unregister themselves.
#include "tests/support/TestEnvironment.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <array>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace test_juce_event_loop_nesting
{
/** A pipe with a byte waiting: its read end is ready for the event loop. */
struct ReadyPipe
{
    ReadyPipe()
    {
        EXPECT_EQ (::pipe2 (fds.data(), O_NONBLOCK | O_CLOEXEC), 0);
        EXPECT_EQ (::write (fds[1], "x", 1), 1);
    }

    ~ReadyPipe()
    {
        for (auto fd : fds)
            ::close (fd);
    }

    int readEnd() const { return fds[0]; }

    static void drain (int fd)
    {
        char byte;

        while (::read (fd, &byte, 1) == 1) {}
    }

    std::array<int, 2> fds { -1, -1 };
};

TEST (JuceEventLoop, ACallbackRunningANestedLoopLeavesTheOuterRoundsCallbacksAlive)
{
    // Made first, so its descriptor has the lower number and its callback comes first in the
    // round in which both are ready.
    ReadyPipe outer;
    ReadyPipe other;

    // The other callback owns state on the heap, as a window's clock does: it is gone once the
    // callback is unregistered and no round holds it any more.
    auto otherCalls = std::make_shared<int> (0);
    bool otherRegistered = true;
    juce::LinuxEventLoop::registerFdCallback (other.readEnd(), [otherCalls, &otherRegistered] (int fd)
    {
        ReadyPipe::drain (fd);
        ++*otherCalls;

        if (std::exchange (otherRegistered, false))
            juce::LinuxEventLoop::unregisterFdCallback (fd);
    });

    int outerCalls = 0;
    bool outerRegistered = true;
    juce::LinuxEventLoop::registerFdCallback (outer.readEnd(), [&] (int fd)
    {
        ReadyPipe::drain (fd);
        ++outerCalls;

        // The nested loop's rounds call the other callback, which unregisters itself.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);

        if (std::exchange (outerRegistered, false))
            juce::LinuxEventLoop::unregisterFdCallback (fd);
    });

    const std::weak_ptr<int> otherState = otherCalls;
    otherCalls.reset();

    orveltest::pumpMessagesUntil ([&] { return ! outerRegistered; }, 2000);

    EXPECT_EQ (outerCalls, 1);
    EXPECT_FALSE (otherRegistered);
    EXPECT_TRUE (otherState.expired()) << "nothing holds the unregistered callback once its rounds end";
}
} // namespace test_juce_event_loop_nesting
