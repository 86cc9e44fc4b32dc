// JUCE's message-thread lock taken, released and destroyed on another thread while the message
// thread runs, as the processor's lifecycle lock and JUCE's VST3 wrapper take it when a host
// makes and destroys instances. This executable holds JUCE's core and events modules (with the
// patches) and nothing else, all built with ThreadSanitizer in every build, so that the Release
// build's test run checks the lock's hand-over without a ThreadSanitizer build of everything.
// The message thread is held up inside each hand-over (tests/support/stall): a lock destroyed
// while the message thread still signals it is then reported every time.
#include "tests/support/stall/StalledMessageThreadRun.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <memory>

namespace
{
/** Where the lock lives: JUCE's VST3 wrapper keeps one on the stack for a scope, the processor
    one on the heap, released by a reset. */
struct LockPlace
{
    const char* name;
    bool (*takeAndRelease)();
    friend void PrintTo (const LockPlace& p, std::ostream* os) { *os << p.name; }
};

const LockPlace lockPlaces[] = {
    { "OnTheStack", []
      {
          const juce::MessageManagerLock lock;
          return lock.lockWasGained();
      } },
    { "OnTheHeap", []
      {
          auto lock = std::make_unique<juce::MessageManagerLock>();
          const auto gained = lock->lockWasGained();
          lock.reset();
          return gained;
      } },
};

class MessageManagerLockOffTheMessageThread : public ::testing::TestWithParam<LockPlace>
{
};

TEST_P (MessageManagerLockOffTheMessageThread, OutlivesTheMessageThreadsHandOver)
{
    constexpr int locks = 8;
    int gained = 0;

    const auto stalled = orveltest::runWithTheMessageThreadStalled ([&]
    {
        for (int i = 0; i < locks; ++i)
            gained += GetParam().takeAndRelease() ? 1 : 0;
    });

    ASSERT_GE (stalled, 0) << "the threads could not be arranged";
    EXPECT_EQ (gained, locks);

    // Every hand-over was held up where the fault shows: at least one notification each.
    EXPECT_GE (stalled, locks);
}

INSTANTIATE_TEST_SUITE_P (Places, MessageManagerLockOffTheMessageThread, ::testing::ValuesIn (lockPlaces),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace

int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // This thread is JUCE's message thread.
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
