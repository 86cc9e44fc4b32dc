// orvel-host's inputs and outputs when they are not the plain files they should be: a FIFO, a
// device, a file too large or a WAV whose data claims more than the file holds as an input; a
// device, FIFO, folder or link as an output; a write the file system cuts short; and every WAV
// of the table of lying headers (tests/support/LyingAudioFiles). Every row runs the tool with a
// time limit and a watch on its memory: a crash, a hang, runaway memory or a success with a wrong
// result fails the row; a quick refusal with one clear line passes, and so does a render of
// exactly the frames a lying WAV holds, with one warning line.
#include "host/HostFiles.h"
#include "tests/support/HostRunner.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LyingAudioFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <climits>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace test_host_hostile_file_tests
{
namespace
{
constexpr juce::int64 memoryLimit = 1024 * 1024 * 1024;
constexpr int inputFrames = 100;

/** What a row puts in place before the run; false when the system does not allow it (the row
    is then skipped, naming what failed). */
using SetUp = std::function<bool (const juce::File& folder)>;

struct HostileCase
{
    const char* name;
    SetUp setUp;
    juce::StringArray arguments;   // "@IN", "@OUT" and "@DIR" are replaced with the fixture's files
    const char* refusal;           // what the one line says; nullptr: the run succeeds
    int framesOut = 0;             // the output's frames; 0: there is none
    int fileSizeLimit = 0;         // bytes; when above 0, the run may write no file larger
    const char* warning = nullptr; // what the one warning line of a success says; nullptr: that
                                   // the file holds framesOut frames
    std::function<juce::MemoryBlock()> heldInput {};   // when given, framesOut are this WAV's frames
    friend void PrintTo (const HostileCase& c, std::ostream* os) { *os << c.name; }
};

bool makeFifo (const juce::File& file)
{
    return ::mkfifo (file.getFullPathName().toRawUTF8(), 0644) == 0;
}

/** A device node like /dev/null's, in the test's folder (needs root, as CI runs). */
bool makeDevice (const juce::File& file)
{
    return ::mknod (file.getFullPathName().toRawUTF8(), S_IFCHR | 0644, makedev (1, 3)) == 0;
}

bool makeLink (const juce::File& file, const char* target)
{
    return ::symlink (target, file.getFullPathName().toRawUTF8()) == 0;
}

/** A stereo WAV of 48 kHz whose data chunk claims claimedBytes while presentBytes follow it. */
bool writeLyingWav (const juce::File& file, int formatTag, int bitsPerSample, juce::uint32 presentBytes, juce::uint32 claimedBytes)
{
    const int channels = 2, rate = 48000, blockAlign = channels * bitsPerSample / 8;
    juce::MemoryOutputStream wav;
    wav.write ("RIFF", 4);
    wav.writeInt ((int) (36 + claimedBytes));
    wav.write ("WAVEfmt ", 8);
    wav.writeInt (16);
    wav.writeShort ((short) formatTag);
    wav.writeShort ((short) channels);
    wav.writeInt (rate);
    wav.writeInt (rate * blockAlign);
    wav.writeShort ((short) blockAlign);
    wav.writeShort ((short) bitsPerSample);
    wav.write ("data", 4);
    wav.writeInt ((int) claimedBytes);
    wav.writeRepeatedByte (0, presentBytes);
    return file.replaceWithData (wav.getData(), wav.getDataSize());
}

SetUp fifoAt (const char* name)
{
    return [name] (const juce::File& folder) { return makeFifo (folder.getChildFile (name)); };
}

SetUp deviceAt (const char* name)
{
    return [name] (const juce::File& folder) { return makeDevice (folder.getChildFile (name)); };
}

SetUp linkAt (const char* name, const char* target)
{
    return [name, target] (const juce::File& folder) { return makeLink (folder.getChildFile (name), target); };
}

SetUp fileAt (const char* name, std::function<juce::MemoryBlock()> contents)
{
    return [name, contents] (const juce::File& folder)
    {
        const auto bytes = contents();
        return folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
    };
}

SetUp textAt (const char* name, std::function<juce::String()> text)
{
    return fileAt (name, [text]
                   {
                       const auto t = text();
                       return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8());
                   });
}

/** A VST3 state as JUCE's hosting saves it (AudioProcessor::copyXmlToBinary) around xml. */
juce::MemoryBlock binaryXml (const juce::String& xml)
{
    juce::MemoryOutputStream state;
    state.write ("VC2!", 4);
    state.writeInt ((int) xml.getNumBytesAsUTF8());
    state << xml;
    state.writeByte (0);
    return state.getMemoryBlock();
}

/** A VST3 state of 56 bytes whose component text claims 2,000,000,000 bytes. */
juce::MemoryBlock componentClaimingTwoGigabytes()
{
    return binaryXml ("<S><IComponent>2000000000.xxxx</IComponent></S>");
}

/** An element nested a million levels deep (7 MB): JUCE's parser recurses once per level. */
juce::MemoryBlock xmlNestedAMillionDeep()
{
    juce::MemoryOutputStream xml;
    xml << "<S>";
    for (int i = 0; i < 1000000; ++i)
        xml << "<a>";
    for (int i = 0; i < 1000000; ++i)
        xml << "</a>";
    xml << "</S>";
    return binaryXml (xml.toString());
}

const juce::String presetSubject = "<urn:s> a <http://lv2plug.in/ns/ext/presets#Preset> ; ";

/** A preset whose one statement nests levels deep in open and close: serd recurses per level. */
juce::String turtleNested (int levels, const char* open, const char* close)
{
    juce::MemoryOutputStream text;
    text << presetSubject << "<urn:p> ";
    for (int i = 0; i < levels; ++i)
        text << open;
    text << "1";
    for (int i = 0; i < levels; ++i)
        text << close;
    text << " .\n";
    return text.toString();
}

/** A preset whose state holds a value of the given Turtle, as lilv hands it to sratom. */
juce::String turtleStateValue (const juce::String& value, const juce::String& after = {})
{
    return presetSubject + "<http://lv2plug.in/ns/ext/state#state> [ <urn:p> " + value + " ] .\n" + after;
}

/** What is at a path, to tell that a refused output was left as it was. */
juce::String kindAt (const juce::File& file)
{
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0)
        return "nothing";

    return S_ISREG (info.st_mode) ? "file" : S_ISDIR (info.st_mode) ? "folder" : S_ISFIFO (info.st_mode) ? "fifo"
         : S_ISCHR (info.st_mode) ? "device" : S_ISLNK (info.st_mode) ? "link" : "other";
}

/** The resident memory of a running process, in bytes (0 once it is gone). */
juce::int64 residentBytes (pid_t process)
{
    const auto status = juce::File ("/proc/" + juce::String (process) + "/status").loadFileAsString();
    const auto line = status.fromFirstOccurrenceOf ("VmRSS:", false, false).upToFirstOccurrenceOf ("\n", false, false);
    return line.trim().getLargeIntValue() * 1024;
}

class HostHostileFiles : public ::testing::TestWithParam<HostileCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-hostile");

    ~HostHostileFiles() override { folder.deleteRecursively(); }
};

TEST_P (HostHostileFiles, AreRefusedAtOnceOrReadForWhatTheyHold)
{
    auto c = GetParam();
    ASSERT_TRUE (folder.createDirectory());

    if (c.heldInput != nullptr)
        c.framesOut = orveltest::readWithJuce (".wav", c.heldInput()).getNumSamples();

    ASSERT_TRUE (folder.getChildFile ("states").createDirectory());
    const auto in = folder.getChildFile ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    orveltest::writeFloatWav (in, orveltest::makeNoise (2, inputFrames), 48000.0);

    if (c.setUp && ! c.setUp (folder))
        GTEST_SKIP() << "this system does not allow what the case needs: " << std::strerror (errno);

    juce::StringArray arguments;
    for (const auto& argument : c.arguments)
        arguments.add (argument.replace ("@IN", in.getFullPathName())
                               .replace ("@OUT", out.getFullPathName())
                               .replace ("@DIR", folder.getFullPathName()));

    // What the run may not touch: every hostile thing the row put in place stays what it was.
    std::map<juce::String, juce::String> kindsBefore;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        kindsBefore[entry.getFile().getFullPathName()] = kindAt (entry.getFile());

    juce::String binary = ORVEL_HOST_BINARY;

    if (c.fileSizeLimit > 0)
    {
        // A file system that runs out of room: the limit cuts writes short (the signal it sends
        // is ignored, so the write returns what it wrote, as on a full disk).
        juce::StringArray limited { "-c", "trap '' XFSZ; exec prlimit --fsize=" + juce::String (c.fileSizeLimit) + " \"$0\" \"$@\"", binary };
        limited.addArray (arguments);
        arguments = limited;
        binary = "/bin/bash";
    }

    juce::int64 peakMemory = 0;
    const auto run = orveltest::runHost (binary, arguments, 60000, [&peakMemory] (pid_t process)
    {
        peakMemory = juce::jmax (peakMemory, residentBytes (process));

        if (peakMemory > memoryLimit)
            ::kill (process, SIGKILL);
    });

    ASSERT_LE (peakMemory, memoryLimit) << "runaway memory\n" << run.output;
    ASSERT_GE (run.exitCode, 0) << "a crash or a hang\n" << run.output;

    if (c.refusal != nullptr)
    {
        EXPECT_EQ (run.exitCode, 1) << run.output;
        EXPECT_TRUE (run.output.contains (c.refusal)) << run.output;
        EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    }
    else
    {
        // Only a WAV that claims more than it holds succeeds here: read for what it holds, saying so.
        ASSERT_EQ (run.exitCode, 0) << run.output;
        EXPECT_TRUE (run.output.contains (c.warning != nullptr ? juce::String (c.warning)
                                                               : "the file holds " + juce::String (c.framesOut) + ": reading those")) << run.output;
        int warnings = 0;
        for (const auto& line : juce::StringArray::fromLines (run.output))
            warnings += line.contains ("warning") ? 1 : 0;
        EXPECT_EQ (warnings, 1) << run.output;
    }

    if (c.framesOut > 0)
    {
        EXPECT_EQ (orveltest::readWav (out).getNumSamples(), c.framesOut);
    }
    else if (kindsBefore.count (out.getFullPathName()) == 0)
    {
        EXPECT_FALSE (out.exists()) << "an output beside a refusal";
    }

    for (const auto& [path, kind] : kindsBefore)
        EXPECT_EQ (kindAt (juce::File (path)), kind) << path;

    // Nothing half-written is left: the inputs, what the row made and at most the output.
    int entries = 0;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, true, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        entries += kindsBefore.count (entry.getFile().getFullPathName()) == 0 && entry.getFile() != out ? 1 : 0;

    EXPECT_EQ (entries, 0) << "a temporary file was left behind";
}

const juce::StringArray render { "render", "--in", "@IN", "--out", "@OUT" };

juce::StringArray renderWith (juce::StringArray extra)
{
    auto arguments = render;
    arguments.addArray (extra);
    return arguments;
}

INSTANTIATE_TEST_SUITE_P (Cases, HostHostileFiles, ::testing::Values (
    // A state that never ends or never arrives.
    HostileCase { "state_in_fifo", fifoAt ("state"), renderWith ({ "--state-in", "@DIR/state" }), "state file refused (not a regular file)" },
    HostileCase { "state_in_dev_zero", {}, renderWith ({ "--state-in", "/dev/zero" }), "state file refused (not a regular file): /dev/zero" },
    HostileCase { "state_in_link_to_dev_zero", linkAt ("state", "/dev/zero"), renderWith ({ "--state-in", "@DIR/state" }), "state file refused (not a regular file)" },
    HostileCase { "state_in_just_too_large", [] (const juce::File& folder)
                  { return orveltest::makeFileOfSize (folder.getChildFile ("state"), orvelhost::HostFiles::maxStateFileSize() + 1); },
                  renderWith ({ "--state-in", "@DIR/state" }), "state file refused (larger than" },
    HostileCase { "state_at_fifo", fifoAt ("state"), renderWith ({ "--state-at", "0.001:@DIR/state" }), "state file refused (not a regular file)" },
    HostileCase { "restore_folder_with_a_fifo", fifoAt ("states/a"), { "restore", "--states", "@DIR/states" }, "a: refused (not a regular file)" },

    // States the format's hosting would crash on, hang on or allocate what they claim for: every
    // command checks them first, restore too.
    HostileCase { "restore_component_text_claiming_2_GB", fileAt ("states/a", componentClaimingTwoGigabytes),
                  { "restore", "--states", "@DIR/states" }, "a: refused (its VST3 component state claims 2000000000 bytes, its text holds 3)" },
    HostileCase { "state_in_component_text_claiming_2_GB", fileAt ("state", componentClaimingTwoGigabytes),
                  renderWith ({ "--state-in", "@DIR/state" }), "state file refused (its VST3 component state claims 2000000000 bytes" },
    HostileCase { "state_in_xml_nested_a_million_deep", fileAt ("state", xmlNestedAMillionDeep), renderWith ({ "--state-in", "@DIR/state" }),
                  "state file refused (not a VST3 plug-in state: elements nested deeper than 128" },
    HostileCase { "restore_statements_without_a_preset", textAt ("states/a.ttl", [] { return juce::String ("<urn:a> <urn:b> <urn:c> .\n"); }),
                  { "restore", "--plugin", ORVEL_LV2_BUNDLE, "--states", "@DIR/states" }, "a.ttl: refused (not an LV2 state: it names no preset)" },
    HostileCase { "restore_turtle_blank_nodes_nested_500000_deep", textAt ("states/a.ttl", [] { return turtleNested (500000, "[ <urn:p> ", " ]"); }),
                  { "restore", "--plugin", ORVEL_LV2_BUNDLE, "--states", "@DIR/states" },
                  "a.ttl: refused (not an LV2 state lilv reads safely: its Turtle nests deeper than 64 levels)" },
    HostileCase { "state_in_turtle_lists_nested_500000_deep", textAt ("state", [] { return turtleNested (500000, "( ", " )"); }),
                  renderWith ({ "--plugin", ORVEL_LV2_BUNDLE, "--state-in", "@DIR/state" }),
                  "state file refused (not an LV2 state lilv reads safely: its Turtle nests deeper than 64 levels)" },
    HostileCase { "restore_state_value_that_refers_to_itself", textAt ("states/a.ttl", [] { return turtleStateValue ("_:loop", "_:loop <urn:q> _:loop .\n"); }),
                  { "restore", "--plugin", ORVEL_LV2_BUNDLE, "--states", "@DIR/states" },
                  "a.ttl: refused (not an LV2 state lilv reads safely: its values nest deeper than 1024 levels or refer to themselves)" },
    HostileCase { "restore_state_vector_without_a_child_type",
                  textAt ("states/a.ttl", [] { return turtleStateValue ("[ a <http://lv2plug.in/ns/ext/atom#Vector> ; <http://www.w3.org/1999/02/22-rdf-syntax-ns#value> ( 1 2 ) ]"); }),
                  { "restore", "--plugin", ORVEL_LV2_BUNDLE, "--states", "@DIR/states" },
                  "a.ttl: refused (not an LV2 state lilv reads safely: an atom:Vector has no child type of a fixed size)" },

    // Audio input that never ends, never arrives or claims more than it holds.
    HostileCase { "in_fifo", fifoAt ("fifo.wav"), { "render", "--in", "@DIR/fifo.wav", "--out", "@OUT" }, "input file is not a regular file" },
    HostileCase { "in_dev_zero", {}, { "render", "--in", "/dev/zero", "--out", "@OUT" }, "input file is not a regular file: /dev/zero" },
    HostileCase { "in_int16_claiming_4_GB", [] (const juce::File& folder) { return writeLyingWav (folder.getChildFile ("lie.wav"), 1, 16, 420 - 44, 0xffffffffu); },
                  { "render", "--in", "@DIR/lie.wav", "--out", "@OUT" }, nullptr, (420 - 44) / 4 },
    HostileCase { "in_float_claiming_400_MB", [] (const juce::File& folder) { return writeLyingWav (folder.getChildFile ("lie.wav"), 3, 32, 844 - 44, 400000000u); },
                  { "render", "--in", "@DIR/lie.wav", "--out", "@OUT" }, nullptr, (844 - 44) / 8 },

    // Outputs that are not regular files.
    HostileCase { "out_device", deviceAt ("out.wav"), render, "not a regular file" },
    HostileCase { "out_fifo", fifoAt ("out.wav"), render, "not a regular file" },
    HostileCase { "out_empty_folder", [] (const juce::File& folder) { return folder.getChildFile ("out.wav").createDirectory().wasOk(); }, render, "not a regular file" },
    HostileCase { "out_link_to_dev_null", linkAt ("out.wav", "/dev/null"), render, "not a regular file" },
    HostileCase { "out_link_to_nothing", linkAt ("out.wav", "nothing"), render, "a link to nothing" },
    HostileCase { "state_out_device", deviceAt ("state"), renderWith ({ "--state-out", "@DIR/state" }), "not a regular file" },
    HostileCase { "screenshot_out_fifo", fifoAt ("shot.png"), { "screenshot", "--out", "@DIR/shot.png" }, "not a regular file" },
    HostileCase { "gallery_sheet_fifo", [] (const juce::File& folder) { return folder.getChildFile ("gallery").createDirectory().wasOk() && makeFifo (folder.getChildFile ("gallery/theme-1x.png")); },
                  { "gallery", "--out", "@DIR/gallery" }, "theme-1x.png: not a regular file" },

    // Writes the file system cuts short: the audio (904 bytes) does not fit in 512 bytes; it
    // fits in 2048 and is written whole, the state after it (over 3 KiB) is not.
    HostileCase { "out_cut_short", {}, render, "out.wav: writing failed", 0, 512 },
    HostileCase { "state_out_cut_short", {}, renderWith ({ "--state-out", "@DIR/state" }), "state: writing failed", inputFrames, 2048 }),
    [] (const auto& info) { return std::string (info.param.name); });

/** The rows of the WAV files that lie about their lengths, as --in of a render. */
std::vector<HostileCase> lyingInputCases()
{
    std::vector<HostileCase> cases;

    for (const auto& lie : orveltest::lyingWavFiles())
    {
        HostileCase row;
        row.name = lie.name;
        row.setUp = [lie] (const juce::File& folder)
        {
            const auto bytes = lie.lying();
            return folder.getChildFile ("lie.wav").replaceWithData (bytes.getData(), bytes.getSize());
        };
        row.arguments = { "render", "--in", "@DIR/lie.wav", "--out", "@OUT" };
        row.refusal = lie.isRefused() ? lie.note : nullptr;
        row.heldInput = lie.honest;
        row.warning = lie.isRefused() ? nullptr : lie.note;
        cases.push_back (row);
    }

    return cases;
}

INSTANTIATE_TEST_SUITE_P (LyingHeaders, HostHostileFiles, ::testing::ValuesIn (lyingInputCases()),
                          [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// A render that dies in the middle of writing --out (a crash there) leaves the output as it was
// and its temporary beside it. The next render to that output must leave no temporary there.
TEST (HostKilledWrite, TheNextRenderLeavesNoTemporaryBesideTheOutput)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-killed");
    ASSERT_TRUE (folder.createDirectory());
    const auto in = folder.getChildFile ("in.wav");
    orveltest::writeFloatWav (in, orveltest::makeNoise (2, inputFrames), 48000.0);
    const juce::StringArray arguments { "render", "--in", in.getFullPathName(), "--out", folder.getChildFile ("out.wav").getFullPathName() };

    char resolved[PATH_MAX];
    ASSERT_NE (::realpath (folder.getFullPathName().toRawUTF8(), resolved), nullptr);

    {
        const orveltest::ScopedEnvironmentVariable preload ("LD_PRELOAD", ORVEL_KILL_IN_WRITE_PROBE);
        const orveltest::ScopedEnvironmentVariable killIn ("ORVEL_KILL_IN_WRITE_FOLDER", resolved);
        const auto killed = orveltest::runHost (ORVEL_HOST_BINARY, arguments);
        EXPECT_TRUE (killed.output.contains ("(ended by signal " + juce::String (SIGKILL) + ")")) << killed.output;
    }

    EXPECT_FALSE (folder.getChildFile ("out.wav").exists());
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, ".*"), 1) << "the killed write left no temporary";

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, arguments);
    EXPECT_EQ (run.exitCode, 0) << run.output;

    juce::StringArray names;
    for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories, juce::File::FollowSymlinks::no))
        names.add (entry.getFile().getFileName());
    names.sort (false);
    EXPECT_EQ (names.joinIntoString (", "), "in.wav, out.wav");
    EXPECT_EQ (orveltest::readWav (folder.getChildFile ("out.wav")).getNumSamples(), inputFrames);

    folder.deleteRecursively();
}
} // namespace
} // namespace test_host_hostile_file_tests
