// orvel-host closing the plug-in while its first requests wait for a name lookup that takes
// longer than a close may (a laptop offline behind a slow name server, simulated by a shim
// preloaded into the host: nothing but 127.0.0.1 is contacted). The run ends in about the time it
// plays and the stop's bound, long before the lookup would, and the log names the jobs left behind.
#include "tests/support/ChildProcessTest.h"
#include "tests/support/HostRunner.h"
#include "tests/support/LocalHttpServer.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using orveltest::BundleCase;

class HostClose : public ::testing::TestWithParam<BundleCase>
{
};

TEST_P (HostClose, PlayEndsLongBeforeASlowNameLookupWould)
{
    constexpr int lookupMs = 10000;
    const orveltest::ScopedVarnockRoot root; // the host inherits it
    const auto lookups = juce::File::createTempFile (".lookups");
    orveltest::LocalHttpServer server { [] (const orveltest::HttpRequestRecord&)
                                        { return orveltest::HttpReply::withStatus (404); } };

    const orveltest::ScopedEnvironment slowLookup (orveltest::SlowLookup::environment (ORVEL_SLOW_LOOKUP_SHIM, lookups, lookupMs));
    const orveltest::ScopedEnvironmentVariable api ("VARNOCK_API_URL", "http://" + juce::String (orveltest::SlowLookup::host) + ":"
                                                                           + juce::String (server.getPort()));

    const auto start = juce::Time::getMillisecondCounterHiRes();
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "play", "--plugin", GetParam().bundle, "--seconds", "0.5" }, 60000);
    const auto elapsedMs = juce::Time::getMillisecondCounterHiRes() - start;

    ASSERT_EQ (run.exitCode, 0) << run.output;

    // The probe and the update check of each instance that prepared (through JUCE's LV2 hosting,
    // two do) looked the name up while the host played, and the host ended before any lookup
    // answered.
    EXPECT_GE (orveltest::SlowLookup::countLines (lookups, "lookup-started"), 2);
    EXPECT_EQ (orveltest::SlowLookup::countLines (lookups, "lookup-ended"), 0);
    EXPECT_LT (elapsedMs, lookupMs - 2000);

    juce::StringArray logLines;
    logLines.addLines (root.getFolder().getChildFile ("Orvel Filter/Logs/Orvel Filter.log").loadFileAsString());
    bool named = false;

    for (const auto& line : logLines)
        named = named || (line.contains ("[WARN ]") && line.contains ("Ping Test") && line.contains ("Update Check Job"));

    EXPECT_TRUE (named) << logLines.joinIntoString ("\n");

    EXPECT_EQ (server.getNumRequests(), 0);
    lookups.deleteFile();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostClose,
                          ::testing::Values (BundleCase { "VST3", ORVEL_VST3_BUNDLE }, BundleCase { "LV2", ORVEL_LV2_BUNDLE }),
                          [] (const auto& info)
                          { return std::string (info.param.format); });
} // namespace
