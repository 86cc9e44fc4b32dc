// orvel-host ended by SIGINT or SIGTERM: it stops in order and leaves nothing in the temporary
// folder. Killed (SIGKILL) at any point, it leaves nothing of its own there once its next run has
// started. JUCE's LV2 hosting unpacks its bundled LV2 vocabulary bundles into a folder there while
// orvel-host makes its LV2 format (juce-patches/39).
#include "host/LV2UnpackFolders.h"
#include "tests/support/BackgroundProcess.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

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

//==============================================================================
// Killed, orvel-host removes nothing on its way out. A run killed while JUCE's LV2 hosting
// unpacks its bundles leaves its folder, which the next run removes; a run killed later has
// removed it already. Another program's folder of JUCE's name (temp_<hex>) stays.
enum class KillPoint
{
    unpacking, // the first write below the temporary folder: the unpacking's first file
    playing, // once 'play' has started its audio thread
    writingOutput // the first write of --out
};

struct KillCase
{
    const char* name;
    KillPoint point;
    juce::StringArray arguments; // "@IN" and "@OUT" stand for the test's files
    friend void PrintTo (const KillCase& c, std::ostream* os) { *os << c.name; }
};

class HostKilled : public TemporaryFolderTest, public ::testing::WithParamInterface<KillCase>
{
protected:
    juce::File files = resolved (orveltest::makeUniqueTemporaryFolder ("orvel-host-killed-files"));
    juce::File anotherProgramsFolder = temporaryFolder.getChildFile ("temp_0badf00d");

    void SetUp() override
    {
        orveltest::writeFloatWav (files.getChildFile ("in.wav"), orveltest::makeNoise (2, 4800), 48000.0);
        ASSERT_TRUE (anotherProgramsFolder.createDirectory());
        ASSERT_TRUE (anotherProgramsFolder.getChildFile ("manifest.ttl").replaceWithText ("kept"));
    }

    ~HostKilled() override { files.deleteRecursively(); }

    juce::StringArray arguments() const
    {
        juce::StringArray arguments;
        for (const auto& word : GetParam().arguments)
            arguments.add (word == "@IN"    ? files.getChildFile ("in.wav").getFullPathName()
                           : word == "@OUT" ? files.getChildFile ("out.wav").getFullPathName()
                                            : word);
        return arguments;
    }
};

TEST_P (HostKilled, LeavesNoFolderOfItsOwnOnceTheNextRunStarted)
{
    const auto point = GetParam().point;
    const orveltest::ScopedEnvironmentVariable temporary ("TMPDIR", temporaryFolder.getFullPathName());

    {
        std::optional<orveltest::ScopedEnvironmentVariable> preload, killIn;

        if (point != KillPoint::playing)
        {
            preload.emplace ("LD_PRELOAD", ORVEL_KILL_IN_WRITE_PROBE);
            killIn.emplace (point == KillPoint::unpacking ? "ORVEL_KILL_IN_WRITE_BELOW" : "ORVEL_KILL_IN_WRITE_FOLDER",
                            (point == KillPoint::unpacking ? temporaryFolder : files).getFullPathName());
        }

        bool sent = false;
        const auto killed = orveltest::runHost (ORVEL_HOST_BINARY, arguments(), 120000, [&] (pid_t child)
        {
            if (point == KillPoint::playing && ! sent && hasThreadNamed (child, "orvel-audio"))
                sent = ::kill (child, SIGKILL) == 0;
        });

        ASSERT_TRUE (killed.output.contains ("(ended by signal " + juce::String (SIGKILL) + ")")) << killed.output;
    }

    const auto left = leftInTemporaryFolder();

    if (point == KillPoint::unpacking)
    {
        ASSERT_EQ (left.size(), 2) << left.joinIntoString (", ");
        EXPECT_TRUE (left[0].startsWith ("orvel-host-lv2-")) << left[0];
    }
    else
    {
        EXPECT_EQ (left.joinIntoString (", "), "temp_0badf00d") << "the run had removed its folder before it was killed";
    }

    // Through an LV2 bundle outside the standard folders, whose search reads the vocabularies'
    // data again: no file of the removed folder may be missed.
    const auto next = orveltest::runHost (ORVEL_HOST_BINARY, { "info", "--plugin", ORVEL_LV2_BUNDLE });
    EXPECT_EQ (next.exitCode, 0) << next.output;
    EXPECT_FALSE (next.output.containsIgnoreCase ("error")) << next.output;
    EXPECT_EQ (leftInTemporaryFolder().joinIntoString (", "), "temp_0badf00d");
    EXPECT_EQ (anotherProgramsFolder.getChildFile ("manifest.ttl").loadFileAsString(), "kept");
}

INSTANTIATE_TEST_SUITE_P (
    Points, HostKilled,
    ::testing::Values (KillCase { "WhileUnpacking", KillPoint::unpacking, { "render", "--in", "@IN", "--out", "@OUT" } },
                       KillCase { "WhilePlayingThroughLV2", KillPoint::playing,
                                  { "play", "--plugin", ORVEL_LV2_BUNDLE, "--seconds", "60" } },
                       KillCase { "WhileWritingTheOutputOfLV2", KillPoint::writingOutput,
                                  { "render", "--plugin", ORVEL_LV2_BUNDLE, "--in", "@IN", "--out", "@OUT" } }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// What a run removes at its start: the folders its own runs left when they ended unwound, and
// nothing else: not another program's, not a live run's, and nothing through a link.
using orvelhost::LV2UnpackFolders::Owner;

/** Whether something (a link too) is at the path. */
bool isThere (const juce::File& file)
{
    struct stat status = {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &status) == 0;
}

/** A process id no process has: ids stay below pid_max. */
std::int64_t unusedProcessId()
{
    return juce::File ("/proc/sys/kernel/pid_max").loadFileAsString().trim().getLargeIntValue();
}

struct SweepRow
{
    const char* what;
    juce::String name;
    std::function<bool (const juce::File& entry, const juce::File& outside)> make; // false: could not make it
    bool removed;
    bool needsRoot = false; // the row is skipped where it cannot be made
};

bool makeFolderWithBundleAndLink (const juce::File& entry, const juce::File& outside)
{
    return entry.getChildFile ("core.lv2").createDirectory()
           && entry.getChildFile ("core.lv2/manifest.ttl").replaceWithText ("unpacked")
           && outside.createSymbolicLink (entry.getChildFile ("core.lv2/outside"), false);
}

class HostUnpackFolders : public TemporaryFolderTest
{
protected:
    juce::File outside = resolved (orveltest::makeUniqueTemporaryFolder ("orvel-host-outside"));

    ~HostUnpackFolders() override { outside.deleteRecursively(); }
};

TEST_F (HostUnpackFolders, ARunRemovesTheFoldersOfItsOwnEndedRunsOnly)
{
    const orveltest::ScopedEnvironmentVariable temporary ("TMPDIR", temporaryFolder.getFullPathName());
    ASSERT_TRUE (outside.getChildFile ("kept.txt").replaceWithText ("kept"));
    const auto self = orvelhost::LV2UnpackFolders::thisProcess();
    ASSERT_TRUE (self.has_value());

    // A live run, held by the probe in the middle of unpacking into its folder.
    juce::StringPairArray environment;
    environment.set ("TMPDIR", temporaryFolder.getFullPathName());
    environment.set ("LD_PRELOAD", ORVEL_KILL_IN_WRITE_PROBE);
    environment.set ("ORVEL_KILL_IN_WRITE_BELOW", temporaryFolder.getFullPathName());
    environment.set ("ORVEL_KILL_IN_WRITE_STOP", "1");
    orveltest::BackgroundProcess live ({ ORVEL_HOST_BINARY, "info" }, environment, outside.getChildFile ("live.log"));
    ASSERT_TRUE (live.hasStarted());
    const struct ContinueAtEnd
    {
        pid_t process;
        ~ContinueAtEnd() { ::kill (process, SIGCONT); }
    } continueAtEnd { live.getPid() };

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);
    while (processStateOf (live.getPid()) != 'T' && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    ASSERT_EQ (processStateOf (live.getPid()), 'T') << live.getOutput();
    const auto liveFolders = temporaryFolder.findChildFiles (juce::File::findDirectories, false, "orvel-host-lv2-*");
    ASSERT_EQ (liveFolders.size(), 1);
    const auto liveFolder = liveFolders.getFirst();

    const auto ns = self->pidNamespace;
    const auto name = [] (const Owner& owner) { return orvelhost::LV2UnpackFolders::namePrefixFor (owner) + "-AbC123"; };
    const auto folderOnly = [] (const juce::File& entry, const juce::File&) { return entry.createDirectory().wasOk(); };
    const Owner ended { ns, unusedProcessId(), 1 };
    const std::vector<SweepRow> rows {
        { "another program's folder of JUCE's name", "temp_0badf00d", makeFolderWithBundleAndLink, false },
        { "an ended run's folder", name (ended), makeFolderWithBundleAndLink, true },
        { "a folder of a process id another process took since", name ({ ns, static_cast<std::int64_t> (::getpid()), self->startTime + 1 }),
          makeFolderWithBundleAndLink, true },
        { "a live process's folder", name (*self), makeFolderWithBundleAndLink, false },
        { "an ended run's folder of another pid namespace", name ({ ns + 1, ended.processId, 1 }), folderOnly, false },
        { "an ended run's folder of another user", name ({ ns, ended.processId, 2 }),
          [] (const juce::File& entry, const juce::File&)
          { return entry.createDirectory() && ::chown (entry.getFullPathName().toRawUTF8(), 65534, 65534) == 0; },
          false, true },
        { "an ended run's name on a link to a folder", name ({ ns, ended.processId, 3 }),
          [] (const juce::File& entry, const juce::File& target) { return target.createSymbolicLink (entry, false); }, false },
        { "an ended run's name on a file", name ({ ns, ended.processId, 4 }),
          [] (const juce::File& entry, const juce::File&) { return entry.replaceWithText ("a file"); }, false },
        { "a name that only starts as one", "orvel-host-lv2-notes", folderOnly, false },
    };

    std::vector<const SweepRow*> made;
    for (const auto& row : rows)
    {
        if (row.make (temporaryFolder.getChildFile (row.name), outside))
            made.push_back (&row);
        else if (row.needsRoot && ::geteuid() != 0)
            std::cout << "[   SKIP   ] " << row.what << ": needs root\n";
        else
            ADD_FAILURE() << "could not make " << row.what;
    }

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "info" });
    EXPECT_EQ (run.exitCode, 0) << run.output;

    for (const auto* row : made)
        EXPECT_EQ (isThere (temporaryFolder.getChildFile (row->name)), ! row->removed) << row->what;

    EXPECT_TRUE (liveFolder.isDirectory()) << "the live run's folder";
    EXPECT_EQ (outside.getChildFile ("kept.txt").loadFileAsString(), "kept");

    // Continued, the live run goes on as if nothing had happened and removes its own folder.
    ::kill (live.getPid(), SIGCONT);
    EXPECT_EQ (live.waitForExit (60000), std::optional<int> (0)) << live.getOutput();
    EXPECT_FALSE (isThere (liveFolder));
}
} // namespace
} // namespace test_host_signal_tests
