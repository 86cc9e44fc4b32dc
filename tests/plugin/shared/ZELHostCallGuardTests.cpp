// The wrappers' edge: whatever a call from a host throws inside the plug-in becomes the call's
// refusal and one log line, and never reaches the host.
#include "plugin/shared/ZELHostCallGuard.h"
#include "tests/support/LogFileReader.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

namespace
{
// The wrappers' entry points are function-try-blocks whose handler gives the refusal.
int entryPointThatThrows (bool standardException)
try
{
    if (standardException)
        throw std::runtime_error ("a broken promise");

    // An int is no std::exception, so its log line can name no message.
    throw 42;
}
catch (...)
{
    // Runs while the exception is being handled; the test expects it to log the what() text of a
    // std::exception, or an unknown type for the int.
    return ZELHostCallGuard::refuseThrown (nullptr, "the entry point", -2);
}

TEST (WrapperEdge, AnEntryPointsHandlerLogsWhatWasThrownAndGivesTheRefusal)
{
    // Both kinds run in one test; each pass checks only the newest ERROR line, so the first pass's
    // line does not disturb the second.
    for (const auto standardException : { true, false })
    {
        EXPECT_EQ (entryPointThatThrows (standardException), -2);
        const auto lines = orveltest::staticLogTexts ("ERROR");
        ASSERT_FALSE (lines.isEmpty());
        EXPECT_EQ (lines[lines.size() - 1], juce::String ("The host's call the entry point was refused: it ended in ")
                                                + (standardException ? "a broken promise" : "an exception of unknown type"));
    }
}

TEST (WrapperEdge, AnExceptionInsideAHostCallBecomesTheRefusalAndOneLogLine)
{
    const auto before = orveltest::staticLogTexts ("ERROR").size();

    const auto result = ZELHostCallGuard::callGuarded (nullptr, "test call", -1, []() -> int
                                                       { throw std::bad_alloc(); });

    EXPECT_EQ (result, -1);
    const auto lines = orveltest::staticLogTexts ("ERROR");
    // Exactly one more ERROR line: a thrown call is logged once.
    ASSERT_EQ (lines.size(), before + 1);
    EXPECT_TRUE (lines[lines.size() - 1].contains ("test call")) << lines[lines.size() - 1];

    // Without a throw, the function's own value comes back unchanged.
    EXPECT_EQ (ZELHostCallGuard::callGuarded (nullptr, "test call", -1, []
                                              { return 5; }),
               5);

    bool ran = false;
    // The form without a refusal value still runs the function and logs its throw, which brings
    // the count to two above the start.
    ZELHostCallGuard::callGuarded (nullptr, "test call", [&]
                                   { ran = true; throw std::runtime_error ("x"); });
    EXPECT_TRUE (ran);
    EXPECT_EQ (orveltest::staticLogTexts ("ERROR").size(), before + 2);
}
} // namespace
