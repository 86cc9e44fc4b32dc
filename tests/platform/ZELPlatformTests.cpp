/*
 * Tests service addresses read from environment variables, the external opener, and in-place
 * vector operations. The opener tests work in one of two ways. Some replace the launcher with a
 * lambda that records the command. Others put a fake xdg-open script alone on PATH and watch /proc
 * for its process. The recording launcher is set back to null at the end of its test.
 */
#include "platform/ZELExternalOpener.h"
#include "platform/ZELServiceAddresses.h"
#include "platform/ZELVectorOps.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
TEST (ServiceAddresses, OfflineWhenUnsetOrEmpty)
{
    // The second argument picks staging; with the variables unset, neither service is online.
    EXPECT_FALSE (ZELServiceAddresses::isOnline (ZELServiceAddresses::Service::api, false));
    EXPECT_FALSE (ZELServiceAddresses::isOnline (ZELServiceAddresses::Service::events, true));

    // A whitespace-only value counts as unset.
    const orveltest::ScopedEnvironmentVariable blank ("VARNOCK_API_URL", "  ");
    EXPECT_FALSE (ZELServiceAddresses::isOnline (ZELServiceAddresses::Service::api, false));
}

TEST (ServiceAddresses, ProductionAndStagingAreSeparateAndLoseTrailingSlash)
{
    const orveltest::ScopedEnvironmentVariable production ("VARNOCK_API_URL", "http://127.0.0.1:8080/");
    const orveltest::ScopedEnvironmentVariable staging ("VARNOCK_STAGING_API_URL", "http://127.0.0.1:9090");

    using ZELServiceAddresses::Service;
    // The trailing slash is removed: "…8080/" becomes "…8080".
    EXPECT_EQ (ZELServiceAddresses::getBaseAddress (Service::api, false), "http://127.0.0.1:8080");
    EXPECT_EQ (ZELServiceAddresses::getBaseAddress (Service::api, true), "http://127.0.0.1:9090");
    // The events service does not fall back to the API address.
    EXPECT_FALSE (ZELServiceAddresses::isOnline (Service::events, false)) << "events have their own address";

    const orveltest::ScopedEnvironmentVariable events ("VARNOCK_EVENTS_URL", "http://127.0.0.1:7070");
    EXPECT_EQ (ZELServiceAddresses::getBaseAddress (Service::events, false), "http://127.0.0.1:7070");
}

TEST (ExternalOpener, PassesThePathAsOneArgumentWithoutAShell)
{
    juce::StringArray launched;
    // The launcher records the argument list and reports success instead of starting a process.
    ZELExternalOpener::setLauncherForTesting ([&] (const juce::StringArray& command) { launched = command; return true; });

    // Inside a folder of this process's own: test processes run in parallel.
    const auto parent = orveltest::makeUniqueTemporaryFolder ("orvel-opener");
    // A folder name full of shell syntax must reach the launcher as one unchanged argument.
    const auto folder = parent.getChildFile ("a folder; rm -rf ~ $(touch x) 'quoted'");
    folder.createDirectory();
    const auto file = folder.getChildFile ("preset.xml");
    file.replaceWithText ("<x/>");

    EXPECT_TRUE (ZELExternalOpener::revealInFileManager (file));
    // Revealing a file opens its parent folder.
    EXPECT_EQ (launched, (juce::StringArray { "xdg-open", folder.getFullPathName() }));

    EXPECT_TRUE (ZELExternalOpener::openWebPage (juce::URL ("https://example.invalid/support")));
    EXPECT_EQ (launched[1], "https://example.invalid/support");

    launched.clear();
    // A file: URL is refused before the launcher is reached.
    EXPECT_FALSE (ZELExternalOpener::openWebPage (juce::URL ("file:///etc/passwd")));
    EXPECT_TRUE (launched.isEmpty());

    ZELExternalOpener::setLauncherForTesting (nullptr);
    parent.deleteRecursively();
}

/** What the kernel lists of a process: its state letter and its parent, or nothing once it is
    gone. */
juce::String processEntry (int pid)
{
    // The fields after the name are the state and then the parent. The name sits in parentheses
    // and may hold spaces, so parsing starts after the last ')'. For example, "4711 (sh) Z 4700 …"
    // gives "Z parent 4700".
    const auto stat = juce::File ("/proc/" + juce::String (pid) + "/stat").loadFileAsString();
    const auto afterName = stat.fromLastOccurrenceOf (")", false, false).trim();
    return afterName.upToFirstOccurrenceOf (" ", false, false) + " parent "
           + afterName.fromFirstOccurrenceOf (" ", false, false).upToFirstOccurrenceOf (" ", false, false);
}

TEST (ExternalOpener, AnOpenerThatEndsLeavesNoZombieAndAMissingOneFails)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-opener");
    const auto pidFile = folder.getChildFile ("opener.pid");
    const auto opener = folder.getChildFile ("xdg-open");
    // The script writes its own PID plus a newline and exits. The test waits for the newline, so
    // it never reads a half-written number.
    ASSERT_TRUE (opener.replaceWithText ("#!/bin/sh\necho $$ > '" + pidFile.getFullPathName() + "'\n", false, false, "\n"));
    ASSERT_TRUE (opener.setExecutePermission (true));

    {
        // The fake opener is the only one to be found; it opens nothing.
        const orveltest::ScopedEnvironmentVariable path ("PATH", folder.getFullPathName());
        // PATH holds only the script's folder, so the fake opener is the one found.
        EXPECT_TRUE (ZELExternalOpener::openWebPage (juce::URL ("https://127.0.0.1/manual")));
    }

    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                               { return pidFile.loadFileAsString().endsWith ("\n"); },
                                               10000))
        << "the opener did not run";
    const auto pid = pidFile.loadFileAsString().getIntValue();
    // getIntValue gives 0 for text without a number.
    ASSERT_GT (pid, 0);

    // Ended at once; reaped by the message thread without anyone waiting for it.
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&]
                                               { return ! juce::File ("/proc/" + juce::String (pid)).exists(); },
                                               10000))
        << "still listed: " << processEntry (pid) << " (this process is " << (int) getpid() << ")";

    {
        // With an empty folder as PATH there is no opener to find, so revealing must report
        // failure.
        const auto empty = folder.getChildFile ("empty");
        ASSERT_TRUE (empty.createDirectory());
        const orveltest::ScopedEnvironmentVariable path ("PATH", empty.getFullPathName());
        EXPECT_FALSE (ZELExternalOpener::revealInFileManager (folder)) << "no opener to start, and so said";
    }

    folder.deleteRecursively();
}

TEST (VectorOps, ClearAddMultiplyScaleInPlace)
{
    float a[5] = { 1, 2, 3, 4, 5 }, b[5] = { 2, 2, 2, 2, 2 };
    // Output aliases input in every call: {1..5} + 2 = {3..7}, then ×2 = {6..14}, then ×0.5 gives
    // {3..7} again, and finally everything is cleared.
    ZELVectorOps::add (a, b, a, 5);
    EXPECT_EQ (a[4], 7.0f);
    ZELVectorOps::multiply (a, b, a, 5);
    EXPECT_EQ (a[0], 6.0f);
    ZELVectorOps::scale (a, 0.5f, a, 5);
    EXPECT_EQ (a[1], 4.0f);
    ZELVectorOps::clear (a, 5);
    EXPECT_EQ (a[3], 0.0f);
}
} // namespace
