// SIGTERM, as a desktop session sends it at logout: the first runs the stand-alone's close on the
// message thread; a second, or a close that has not ended the process in time, ends it at once,
// killed by SIGTERM. Each case runs in a process of its own (a death test that starts the test
// program anew, so that the handler and the message loop are that process's own).
#include "plugin/standalone/ZELStandaloneTermination.h"

#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <unistd.h>

namespace test_zel_standalone_termination_tests
{
namespace
{
/** Ends a case's process with SIGALRM, which no case expects, when nothing else ends it. */
constexpr unsigned int backstopSeconds = 60;

/** SIGTERM to the whole process from another thread, as kill sends it from outside. */
void sendSigterm()
{
    std::thread ([]
                 { ::kill (::getpid(), SIGTERM); })
        .join();
}

[[noreturn]] void turnTheMessageLoopForever()
{
    for (;;)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
}

[[noreturn]] void hang()
{
    for (;;)
        ::pause();
}

/** What a case's process tells its test: an end by SIGTERM is also what happens without any
    handler, so each says how far it came. */
void say (const char* text)
{
    std::fputs (text, stderr);
    std::fflush (stderr);
}

[[noreturn]] void closeAndHang()
{
    say ("closing\n");
    hang();
}

[[noreturn]] void closeAndSigtermAgain()
{
    say ("closing\n");
    sendSigterm();
    hang();
}

class StandaloneTermination : public ::testing::Test
{
protected:
    StandaloneTermination() { GTEST_FLAG_SET (death_test_style, "threadsafe"); }
    ~StandaloneTermination() override { GTEST_FLAG_SET (death_test_style, styleBefore); }

private:
    const std::string styleBefore = GTEST_FLAG_GET (death_test_style);
};

TEST_F (StandaloneTermination, TheFirstSigtermRunsTheCloseOnTheMessageThread)
{
    EXPECT_EXIT (
        {
            ::alarm (backstopSeconds);
            ZELStandaloneTermination::install ([]
                                               { std::_Exit (juce::MessageManager::existsAndIsCurrentThread() ? 0 : 2); },
                                               (int) backstopSeconds * 2000);
            sendSigterm();
            turnTheMessageLoopForever();
        },
        ::testing::ExitedWithCode (0), "");
}

TEST_F (StandaloneTermination, ASecondSigtermEndsTheProcessAtOnce)
{
    EXPECT_EXIT (
        {
            ::alarm (backstopSeconds);
            ZELStandaloneTermination::install (closeAndSigtermAgain, (int) backstopSeconds * 2000);
            sendSigterm();
            turnTheMessageLoopForever();
        },
        ::testing::KilledBySignal (SIGTERM), "closing");
}

// A logout is never held: a close that hangs, or a message thread that never comes to it.
struct HungCloseCase
{
    const char* name;
    std::function<void()> close;
    bool messageLoopTurns;
    const char* said; // before the end
    friend void PrintTo (const HungCloseCase& c, std::ostream* os) { *os << c.name; }
};

class StandaloneTerminationHung : public StandaloneTermination
    , public ::testing::WithParamInterface<HungCloseCase>
{
};

TEST_P (StandaloneTerminationHung, EndsTheProcessWhenTheTimeIsUp)
{
    const auto& c = GetParam();
    EXPECT_EXIT (
        {
            ::alarm (backstopSeconds);
            ZELStandaloneTermination::install (c.close, 200);
            sendSigterm();
            juce::Thread::sleep (50);
            say ("after the first SIGTERM\n");

            if (c.messageLoopTurns)
                turnTheMessageLoopForever();

            hang();
        },
        ::testing::KilledBySignal (SIGTERM), c.said);
}

INSTANTIATE_TEST_SUITE_P (Cases, StandaloneTerminationHung,
                          ::testing::Values (HungCloseCase { "ACloseThatHangs", closeAndHang, true, "after the first SIGTERM.*closing" },
                                             HungCloseCase { "AMessageThreadThatNeverTurns", []
                                                             { std::_Exit (0); },
                                                             false, "after the first SIGTERM" }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace
} // namespace test_zel_standalone_termination_tests
