// orvel-host ended by SIGINT or SIGTERM: it stops in order and leaves nothing in the temporary
// folder (JUCE's LV2 hosting unpacks bundles into a temp_XXXXXXXX folder there).
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>

namespace test_host_signal_tests
{
namespace
{
/** The folder a test's orvel-host runs take as their temporary folder (TMPDIR), by its path
    without links (as the probe compares it), with what is in it. */
class TemporaryFolderTest : public ::testing::Test
{
protected:
    juce::File temporaryFolder = resolved (orveltest::makeUniqueTemporaryFolder ("orvel-host-stop"));

    ~TemporaryFolderTest() override { temporaryFolder.deleteRecursively(); }

    static juce::File resolved (const juce::File& folder)
    {
        char path[PATH_MAX];
        return ::realpath (folder.getFullPathName().toRawUTF8(), path) != nullptr ? juce::File (path) : folder;
    }

    /** The names in the temporary folder, sorted. */
    juce::StringArray leftInTemporaryFolder() const
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (temporaryFolder, false, "*", juce::File::findFilesAndDirectories,
                                                                juce::File::FollowSymlinks::no))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }
};

struct SignalCase
{
    const char* name;
    int signal;
    friend void PrintTo (const SignalCase& c, std::ostream* os) { *os << c.name; }
};

class HostStop : public TemporaryFolderTest, public ::testing::WithParamInterface<SignalCase>
{
};

/** The state letter /proc shows for the process ('R', 'S', 'T' when stopped...), or 0. */
char processStateOf (pid_t process)
{
    const auto stat = juce::File ("/proc/" + juce::String (process) + "/stat").loadFileAsString();
    const auto afterName = stat.fromLastOccurrenceOf (") ", false, false);
    return afterName.isNotEmpty() ? (char) afterName[0] : 0;
}

/** Preloads the probe so that the host's first write below folder stops it there. */
struct HoldAtFirstWriteBelow
{
    explicit HoldAtFirstWriteBelow (const juce::File& folder)
        : below ("ORVEL_KILL_IN_WRITE_BELOW", folder.getFullPathName())
    {
    }

    orveltest::ScopedEnvironmentVariable preload { "LD_PRELOAD", ORVEL_KILL_IN_WRITE_PROBE };
    orveltest::ScopedEnvironmentVariable below;
    orveltest::ScopedEnvironmentVariable stop { "ORVEL_KILL_IN_WRITE_STOP", "1" };
};

TEST_P (HostStop, LeavesNoTemporaryFolderBehind)
{
    const orveltest::ScopedEnvironmentVariable temporary ("TMPDIR", temporaryFolder.getFullPathName());
    const HoldAtFirstWriteBelow hold (temporaryFolder);
    bool sent = false;

    // A benchmark far longer than the run's time-out: only the signal ends it in time. It is
    // sent while the probe holds the host in the middle of unpacking JUCE's LV2 bundles into its
    // folder, and the host goes on from there.
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "bench", "--plugin", ORVEL_VST3_BUNDLE, "--seconds", "100000" },
                                         120000, [&] (pid_t child)
    {
        if (! sent && processStateOf (child) == 'T')
            sent = ::kill (child, GetParam().signal) == 0 && ::kill (child, SIGCONT) == 0;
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
} // namespace test_host_signal_tests
