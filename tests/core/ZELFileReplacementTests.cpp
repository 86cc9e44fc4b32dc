#include "core/ZELFileReplacement.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace test_zel_file_replacement_tests
{
namespace
{
bool writeText (juce::OutputStream& stream)
{
    return stream.writeText ("new", false, false, nullptr);
}

mode_t modeAt (const juce::File& file)
{
    struct stat info {};
    return ::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 ? info.st_mode : 0;
}

/** A case with a folder of its own, removed after it. */
template <typename Case>
class InAFolderOfItsOwn : public ::testing::TestWithParam<Case>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("file-replacement");

    ~InAFolderOfItsOwn() override { folder.deleteRecursively(); }
};

class FileReplacementTargets : public InAFolderOfItsOwn<orveltest::HostileFile>
{
};

// Moving a file into place would remove an empty folder or a device node, or replace a link:
// none of them is a file whose content this replaces.
TEST_P (FileReplacementTargets, AnythingButARegularFileIsLeftAsItWas)
{
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("settings");
    ASSERT_TRUE (GetParam().make (target));
    const auto before = modeAt (target);

    juce::String reason;
    EXPECT_FALSE (ZELFileReplacement::replace (target, writeText, reason));
    EXPECT_TRUE (reason.isNotEmpty());
    EXPECT_EQ (modeAt (target), before);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, "*"), 1);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 0) << "a temporary file was left";
}

INSTANTIATE_TEST_SUITE_P (Cases, FileReplacementTargets, ::testing::ValuesIn (orveltest::hostileSpecialFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (FileReplacement, WritesAMissingFileAndReplacesARegularOne)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("file-replacement");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("settings");

    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText));
    EXPECT_EQ (file.loadFileAsString(), "new");

    ASSERT_TRUE (file.replaceWithText ("old"));
    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText));
    EXPECT_EQ (file.loadFileAsString(), "new");

    // A write that fails leaves the file as it was.
    juce::String reason;
    EXPECT_FALSE (ZELFileReplacement::replace (file, [] (juce::OutputStream&) { return false; }, reason));
    EXPECT_EQ (reason, "writing failed");
    EXPECT_EQ (file.loadFileAsString(), "new");

    folder.deleteRecursively();
}

using orveltest::namesIn;

/** The mode bits a newly made file gets in this process: 0644 less the umask. */
mode_t newFileMode()
{
    const auto status = juce::File ("/proc/self/status").loadFileAsString();
    const auto mask = status.fromFirstOccurrenceOf ("Umask:", false, false).upToFirstOccurrenceOf ("\n", false, false).trim();
    return (mode_t) (0644 & ~std::stoi (mask.toStdString(), nullptr, 8));
}

//==============================================================================
// A writer killed inside its replacement (a host that crashes while the log is trimmed or the
// settings are saved) leaves the file whole and its temporary beside it; the next replacement
// of the file must not leave that temporary there for ever.
constexpr size_t killedContentSize = 1 << 20; // as much as a trimmed log keeps

struct KilledWriterCase
{
    const char* name;
    const char* before; // the file's content before; nullptr: there was no file
    size_t writtenBeforeKill; // of killedContentSize bytes
    mode_t leftoverMode; // given to what the kill left beside the file; 0: as it was left
    friend void PrintTo (const KilledWriterCase& c, std::ostream* os) { *os << c.name; }
};

/** A replacement of file in a child process whose writing stops after bytes and waits there
    until it is killed with SIGKILL (at the latest when this is destroyed). */
class StalledWriterProcess
{
public:
    StalledWriterProcess (const juce::File& file, size_t bytes)
    {
        int stopped[2];

        if (::pipe (stopped) != 0)
            return;

        child = ::fork();

        if (child == 0)
        {
            ::close (stopped[0]);
            const auto writeThenStall = [&] (juce::OutputStream& stream)
            {
                const std::vector<char> content (bytes, 'k');
                stream.write (content.data(), content.size());
                const char byte = 1;

                if (::write (stopped[1], &byte, 1) == 1)
                    for (;;)
                        ::pause();

                return false;
            };
            ZELFileReplacement::replace (file, writeThenStall);
            ::_exit (1);
        }

        ::close (stopped[1]);
        char byte = 0;
        stalled = child > 0 && ::read (stopped[0], &byte, 1) == 1;
        ::close (stopped[0]);
    }

    ~StalledWriterProcess() { kill(); }

    /** Whether it is stalled in its write. */
    bool isStalled() const { return stalled; }

    /** Kills it; whether it was stalled in its write and ended by the kill. */
    bool kill()
    {
        if (child <= 0)
            return false;

        const auto pid = std::exchange (child, -1);
        ::kill (pid, SIGKILL);
        int status = 0;
        return ::waitpid (pid, &status, 0) == pid && stalled && WIFSIGNALED (status) && WTERMSIG (status) == SIGKILL;
    }

private:
    pid_t child = -1;
    bool stalled = false;
};

/** Starts a replacement of file in a child process whose writing stops after bytes and kills it
    there with SIGKILL; returns whether it was killed there. */
bool killReplacementAfterWriting (const juce::File& file, size_t bytes)
{
    StalledWriterProcess writer (file, bytes);
    return writer.kill();
}

class KilledReplacements : public InAFolderOfItsOwn<KilledWriterCase>
{
};

TEST_P (KilledReplacements, TheNextReplacementLeavesOnlyTheFileWithItsNewContent)
{
    const auto& c = GetParam();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("global.settings");

    if (c.before != nullptr)
    {
        ASSERT_TRUE (file.replaceWithText (c.before));
    }

    ASSERT_TRUE (killReplacementAfterWriting (file, c.writtenBeforeKill));

    // The kill never leaves the file half-written; it leaves the writer's hidden temporary.
    if (c.before != nullptr)
    {
        EXPECT_EQ (file.loadFileAsString(), c.before);
    }
    else
    {
        EXPECT_FALSE (file.exists());
    }

    const auto leftovers = folder.findChildFiles (juce::File::findFiles, false, ".*");
    ASSERT_EQ (leftovers.size(), 1) << namesIn (folder);

    if (c.leftoverMode != 0)
    {
        ASSERT_EQ (::chmod (leftovers[0].getFullPathName().toRawUTF8(), c.leftoverMode), 0);
    }

    juce::String reason;
    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText, reason)) << reason;
    EXPECT_EQ (namesIn (folder), "global.settings");
    EXPECT_EQ (file.loadFileAsString(), "new");

    // The file gets a new file's mode, whatever the leftover's was.
    EXPECT_EQ (modeAt (file) & 07777, newFileMode());
}

INSTANTIATE_TEST_SUITE_P (Cases, KilledReplacements, ::testing::Values (
    KilledWriterCase { "in_its_write_over_a_file", "old", killedContentSize / 2, 0 },
    KilledWriterCase { "in_its_write_of_a_new_file", nullptr, killedContentSize / 2, 0 },
    KilledWriterCase { "after_its_last_write_before_the_move", "old", killedContentSize, 0 },
    KilledWriterCase { "in_its_write_leaving_a_temporary_of_another_mode", "old", killedContentSize / 2, 0600 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Writers of one file at the same time: threads of one process, or processes (a host and the
// stand-alone share global.settings). None may write into, move or remove another's
// temporary: a reader always finds one writer's whole content, every replacement succeeds and
// no temporary stays.
constexpr int concurrentRounds = 60;
constexpr size_t concurrentContentSize = 64 * 1024;
constexpr int concurrentWriters = 2;

/** A writer's content: its own letter throughout, written 4 KiB at a time, so that two writers
    in one file would mix. */
bool writeContentOf (int writer, juce::OutputStream& stream)
{
    std::vector<char> block (4096, (char) ('a' + writer));

    for (size_t written = 0; written < concurrentContentSize; written += block.size())
        if (! stream.write (block.data(), block.size()))
            return false;

    return true;
}

bool replaceAgainAndAgain (const juce::File& file, int writer)
{
    for (int round = 0; round < concurrentRounds; ++round)
        if (! ZELFileReplacement::replace (file, [writer] (juce::OutputStream& stream)
                                           { return writeContentOf (writer, stream); }))
            return false;

    return true;
}

/** Whether file holds one writer's whole content (or the first one, '0's). */
bool holdsOneWholeContent (const juce::File& file)
{
    juce::MemoryBlock content;

    if (! file.loadFileAsData (content) || content.getSize() != concurrentContentSize)
        return false;

    const auto first = content[0];
    const bool isAWritersLetter = first == '0' || (first >= 'a' && first < 'a' + concurrentWriters);
    return isAWritersLetter && std::all_of (content.begin(), content.end(), [first] (char byte)
                                      { return byte == first; });
}

/** Runs every writer at once, calling whileRunning until all have ended; returns how many
    failed a replacement. */
using RunWriters = std::function<int (const juce::File&, const std::function<void()>& whileRunning)>;

struct ConcurrentCase
{
    const char* name;
    RunWriters run;
    friend void PrintTo (const ConcurrentCase& c, std::ostream* os) { *os << c.name; }
};

int runInThreads (const juce::File& file, const std::function<void()>& whileRunning)
{
    std::atomic<int> ended { 0 }, failed { 0 };
    std::vector<std::thread> threads;

    for (int writer = 0; writer < concurrentWriters; ++writer)
        threads.emplace_back ([&, writer]
        {
            failed += replaceAgainAndAgain (file, writer) ? 0 : 1;
            ++ended;
        });

    while (ended < concurrentWriters)
        whileRunning();

    for (auto& thread : threads)
        thread.join();

    return failed;
}

int runInProcesses (const juce::File& file, const std::function<void()>& whileRunning)
{
    std::vector<pid_t> children;

    for (int writer = 0; writer < concurrentWriters; ++writer)
    {
        const pid_t child = ::fork();

        if (child == 0)
            ::_exit (replaceAgainAndAgain (file, writer) ? 0 : 1);

        if (child > 0)
            children.push_back (child);
    }

    int failed = concurrentWriters - (int) children.size();

    while (! children.empty())
    {
        whileRunning();

        for (auto child = children.begin(); child != children.end();)
        {
            int status = 0;

            if (::waitpid (*child, &status, WNOHANG) != *child)
            {
                ++child;
                continue;
            }

            failed += WIFEXITED (status) && WEXITSTATUS (status) == 0 ? 0 : 1;
            child = children.erase (child);
        }
    }

    return failed;
}

class ConcurrentReplacements : public InAFolderOfItsOwn<ConcurrentCase>
{
};

TEST_P (ConcurrentReplacements, LeaveOneWritersWholeContentAndNoTemporary)
{
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("global.settings");
    ASSERT_TRUE (file.replaceWithData (std::vector<char> (concurrentContentSize, '0').data(), concurrentContentSize));

    int reads = 0, broken = 0;
    const int failed = GetParam().run (file, [&]
    {
        ++reads;
        broken += holdsOneWholeContent (file) ? 0 : 1;
    });

    EXPECT_EQ (failed, 0);
    EXPECT_EQ (broken, 0) << "of " << reads << " reads";
    EXPECT_TRUE (holdsOneWholeContent (file));
    EXPECT_EQ (namesIn (folder), "global.settings");
}

INSTANTIATE_TEST_SUITE_P (Cases, ConcurrentReplacements, ::testing::Values (
    ConcurrentCase { "threads", runInThreads },
    ConcurrentCase { "processes", runInProcesses }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Earlier builds named each temporary at random ("." + the name without its extension +
// "_temp" + a hex number + the extension), so a killed writer's one stayed for ever. A
// replacement removes those of its own file, unless one is young enough that a writer of such
// a build may still be filling it; nothing else beside the file is touched.
struct EarlierTemporaryCase
{
    const char* name;
    const char* fileName; // beside global.settings
    int ageMinutes;
    bool removed;
    ZELFileReplacement::EarlierTemporaries earlier = ZELFileReplacement::EarlierTemporaries::hidden;
    friend void PrintTo (const EarlierTemporaryCase& c, std::ostream* os) { *os << c.name; }
};

class EarlierTemporaries : public InAFolderOfItsOwn<EarlierTemporaryCase>
{
};

TEST_P (EarlierTemporaries, OnlyOldOnesOfTheSameFileAreRemoved)
{
    const auto& c = GetParam();
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("global.settings");
    const auto other = folder.getChildFile (c.fileName);
    ASSERT_TRUE (file.replaceWithText ("old") && other.replaceWithText ("left"));
    ASSERT_TRUE (other.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (c.ageMinutes)));

    juce::String reason;
    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText, reason, c.earlier)) << reason;
    EXPECT_EQ (file.loadFileAsString(), "new");
    EXPECT_EQ (other.exists(), ! c.removed);
}

// A file JUCE's own writers saved before (the stand-alone's settings) has their temporaries too,
// named the same way without the dot.
constexpr auto visibleToo = ZELFileReplacement::EarlierTemporaries::hiddenAndVisible;

INSTANTIATE_TEST_SUITE_P (Cases, EarlierTemporaries, ::testing::Values (
    EarlierTemporaryCase { "killed_writers", ".global_temp3a9f.settings", 120, true },
    EarlierTemporaryCase { "killed_writers_whose_name_was_taken", ".global_temp7c1_2.settings", 120, true },
    EarlierTemporaryCase { "killed_writers_of_a_whole_random_number", ".global_tempdeadbeef.settings", 120, true },
    EarlierTemporaryCase { "a_young_one", ".global_temp3a9f.settings", 2, false },
    EarlierTemporaryCase { "another_files", ".other_temp3a9f.settings", 120, false },
    EarlierTemporaryCase { "another_extension", ".global_temp3a9f.xml", 120, false },
    EarlierTemporaryCase { "not_hidden", "global_temp3a9f.settings", 120, false },
    EarlierTemporaryCase { "not_a_hex_number", ".global_tempnotes.settings", 120, false },
    EarlierTemporaryCase { "juces_killed_writers", "global_temp3a9f.settings", 120, true, visibleToo },
    EarlierTemporaryCase { "juces_killed_writers_whose_name_was_taken", "global_tempdeadbeef_2.settings", 120, true, visibleToo },
    EarlierTemporaryCase { "hidden_ones_with_juces", ".global_temp3a9f.settings", 120, true, visibleToo },
    EarlierTemporaryCase { "a_young_one_of_juces", "global_temp3a9f.settings", 2, false, visibleToo },
    EarlierTemporaryCase { "another_files_of_juces", "other_temp3a9f.settings", 120, false, visibleToo },
    EarlierTemporaryCase { "another_extension_of_juces", "global_temp3a9f.settings.bad", 120, false, visibleToo },
    EarlierTemporaryCase { "the_file_kept_aside", "global.settings.bad", 120, false, visibleToo }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A program that may not write the file for a while (the stand-alone saves its settings only
// when they change) removes what killed writers left when it starts; never the temporary of a
// writer that is still writing, and without waiting for one.
TEST (FileReplacementLeftovers, AKilledWritersTemporaryAndOldEarlierOnesAreRemovedWithoutAWrite)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("file-replacement");
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Orvel Filter.settings");
    ASSERT_TRUE (file.replaceWithText ("old"));
    ASSERT_TRUE (killReplacementAfterWriting (file, killedContentSize / 2));

    const auto earlier = folder.getChildFile ("Orvel Filter_temp3a9f.settings");
    ASSERT_TRUE (earlier.replaceWithText ("left"));
    ASSERT_TRUE (earlier.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::hours (2)));

    ZELFileReplacement::removeLeftovers (file, visibleToo);
    EXPECT_EQ (namesIn (folder), "Orvel Filter.settings");
    EXPECT_EQ (file.loadFileAsString(), "old");

    // Nothing to remove, and no folder at all, are nothing to do.
    ZELFileReplacement::removeLeftovers (file, visibleToo);
    EXPECT_EQ (namesIn (folder), "Orvel Filter.settings");
    ZELFileReplacement::removeLeftovers (folder.getChildFile ("missing/file.settings"));

    folder.deleteRecursively();
}

/** A writer of the file that stays inside its write until finished. */
class LiveWriter
{
public:
    virtual ~LiveWriter() = default;
    virtual bool isWriting() const = 0;
    virtual void finish() = 0;
};

class WriterInAnotherProcess : public LiveWriter
{
public:
    explicit WriterInAnotherProcess (const juce::File& file) : process (file, killedContentSize / 2) {}
    bool isWriting() const override { return process.isStalled(); }
    void finish() override { process.kill(); }

private:
    StalledWriterProcess process;
};

class WriterInAnotherThread : public LiveWriter
{
public:
    explicit WriterInAnotherThread (const juce::File& file)
        : thread ([this, file]
                  { ZELFileReplacement::replace (file, [this] (juce::OutputStream& stream)
                                                 { return writeWhenReleased (stream); }); })
    {
        writingNow = writing.get_future().wait_for (std::chrono::seconds (60)) == std::future_status::ready;
    }

    ~WriterInAnotherThread() override { finish(); }

    bool isWriting() const override { return writingNow; }

    void finish() override
    {
        if (! thread.joinable())
            return;

        released.set_value();
        thread.join();
    }

private:
    bool writeWhenReleased (juce::OutputStream& stream)
    {
        writing.set_value();
        released.get_future().wait();
        return writeText (stream);
    }

    std::promise<void> writing, released;
    bool writingNow = false;
    std::thread thread;
};

struct LiveWriterCase
{
    const char* name;
    std::function<std::unique_ptr<LiveWriter> (const juce::File&)> start;
    friend void PrintTo (const LiveWriterCase& c, std::ostream* os) { *os << c.name; }
};

class LiveWritersLeftovers : public InAFolderOfItsOwn<LiveWriterCase>
{
};

TEST_P (LiveWritersLeftovers, AreLeftAloneWithoutWaiting)
{
    ASSERT_TRUE (folder.createDirectory());
    const auto file = folder.getChildFile ("Orvel Filter.settings");
    ASSERT_TRUE (file.replaceWithText ("old"));
    const auto writer = GetParam().start (file);
    ASSERT_TRUE (writer->isWriting());

    // Waiting for the writer would last until it is finished, after the bound.
    auto removal = std::async (std::launch::async, [file]
                               { ZELFileReplacement::removeLeftovers (file, visibleToo); });
    EXPECT_EQ (removal.wait_for (std::chrono::seconds (60)), std::future_status::ready) << "it waited for the live writer";
    EXPECT_TRUE (folder.getChildFile (".Orvel Filter.settings.tmp").existsAsFile()) << "the live writer's temporary was removed";

    writer->finish();
    removal.wait();
    EXPECT_TRUE (ZELFileReplacement::replace (file, writeText));
    EXPECT_EQ (namesIn (folder), "Orvel Filter.settings");
}

INSTANTIATE_TEST_SUITE_P (Cases, LiveWritersLeftovers, ::testing::Values (
    LiveWriterCase { "in_another_process", [] (const juce::File& file) { return std::make_unique<WriterInAnotherProcess> (file); } },
    LiveWriterCase { "in_another_thread", [] (const juce::File& file) { return std::make_unique<WriterInAnotherThread> (file); } }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
} // namespace test_zel_file_replacement_tests
