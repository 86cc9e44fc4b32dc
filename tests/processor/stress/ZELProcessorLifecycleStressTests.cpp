// The processor made and destroyed on a host's thread while the message thread runs, as the
// plug-in wrappers make and destroy it on Linux: it holds JUCE's message thread still with a
// MessageManagerLock while it is built and torn down. The message thread is held up inside each
// hand-over of that lock (tests/support/stall), where a lock released and destroyed while the
// message thread still signals it is a use after free: ThreadSanitizer and AddressSanitizer
// report it every time.
#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/support/stall/StalledMessageThreadRun.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
TEST (ProcessorLifecycle, MadeAndDestroyedOffTheMessageThreadWhileItRuns)
{
    // What the first instance of a process starts for every later one (JUCE's timer thread and
    // the like) starts here, on threads that keep their cores after the stall.
    std::make_unique<OrvelFilterAudioProcessor>().reset();

    constexpr int processors = 2;

    // The processors come and go on a host's thread.
    const auto stalled = orveltest::runWithTheMessageThreadStalled ([]
    {
        for (int i = 0; i < processors; ++i)
            std::make_unique<OrvelFilterAudioProcessor>().reset();
    });

    ASSERT_GE (stalled, 0) << "the threads could not be arranged";

    // The hand-overs of the lock while each processor is built and destroyed were held up.
    EXPECT_GE (stalled, 2 * processors);
}
} // namespace
