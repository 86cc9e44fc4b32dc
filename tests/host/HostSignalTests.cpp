// orvel-host ended by SIGINT or SIGTERM: it stops in order and leaves nothing in the temporary
// folder (JUCE's LV2 hosting unpacks bundles into a temp_XXXXXXXX folder there).
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <csignal>

namespace
{
struct SignalCase
{
    const char* name;
    int signal;
    friend void PrintTo (const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class HostStop : public ::testing::TestWithParam<SignalCase>
{
protected:
    juce::File temporaryFolder = orveltest::makeUniqueTemporaryFolder ("orvel-host-stop");

    ~HostStop() override { temporaryFolder.deleteRecursively(); }

    juce::StringArray leftInTemporaryFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : temporaryFolder.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (entry.getFileName());
        return names;
    }
};

TEST_P (HostStop, LeavesNoTemporaryFolderBehind)
{
    const orveltest::ScopedEnvironmentVariable temporary ("TMPDIR", temporaryFolder.getFullPathName());
    bool sent = false;

    // A benchmark far longer than the run's time-out: only the signal ends it in time. It is
    // sent once the host has made its temporary folder, while the plug-in loads or plays.
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "bench", "--plugin", ORVEL_VST3_BUNDLE, "--seconds", "100000" },
                                         120000, [&] (pid_t child)
    {
        if (! sent && ! leftInTemporaryFolder().isEmpty())
            sent = ::kill (child, GetParam().signal) == 0;
    });

    ASSERT_TRUE (sent) << run.output;
    EXPECT_EQ (run.exitCode, 128 + GetParam().signal) << run.output;
    EXPECT_TRUE (run.output.contains (juce::String ("stopped by ") + GetParam().name)) << run.output;
    EXPECT_EQ (leftInTemporaryFolder().joinIntoString (", "), "");
}

/** Whether a thread of the process carries the given name. */
bool hasThreadNamed (pid_t process, const juce::String& name)
{
    for (const auto& task : juce::File ("/proc/" + juce::String (process) + "/task").findChildFiles (juce::File::findDirectories, false, "*"))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            return true;

    return false;
}

TEST_P (HostStop, StopsPlayingBetweenBlocksAndLeavesNoTemporaryFolderBehind)
{
    const orveltest::ScopedEnvironmentVariable temporary ("TMPDIR", temporaryFolder.getFullPathName());
    bool sent = false;

    // 'play' hands blocks on in real time from an audio thread of its own: the signal comes once
    // that thread runs, and the thread must stop between blocks for the host to unwind.
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "play", "--plugin", ORVEL_VST3_BUNDLE, "--seconds", "60" },
                                         120000, [&] (pid_t child)
    {
        if (! sent && hasThreadNamed (child, "orvel-audio"))
            sent = ::kill (child, GetParam().signal) == 0;
    });

    ASSERT_TRUE (sent) << run.output;
    EXPECT_EQ (run.exitCode, 128 + GetParam().signal) << run.output;
    EXPECT_TRUE (run.output.contains (juce::String ("stopped by ") + GetParam().name)) << run.output;
    EXPECT_FALSE (run.output.contains ("CPU per thread")) << run.output;
    EXPECT_EQ (leftInTemporaryFolder().joinIntoString (", "), "");
}

INSTANTIATE_TEST_SUITE_P (Signals, HostStop, ::testing::Values (SignalCase { "SIGINT", SIGINT }, SignalCase { "SIGTERM", SIGTERM }),
                          [] (const auto& info) { return std::string (info.param.name); });
} // namespace
