/*
 * Tests for how ZELGlobalInfo keeps its settings in global.settings, inside a folder that the
 * fixture's scoped root provides. The tests check the defaults written on first start, saving and
 * reading back across instances, and that the file is only rewritten on a real change. They also
 * check that instances don't lose each other's keys, and that broken or hostile files are replaced
 * and moved aside with logged errors. Further tests cover frame-rate index mapping and
 * development-switch gating. The last group checks that setters called off the message thread are
 * applied on it, and that a pending change is still saved when the instance is destroyed.
 */
#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELProcessorProfilingStatics.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELGlobalInfo.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>
#include <thread>

namespace
{
namespace Keys = ZELGlobalInfoDefines;

// Exact bytes expected on first start: the declaration, a blank line, and attributes wrapped onto
// a second line, with every line ending in CRLF. Tests compare against it whole, so changing a
// default key, its order or the wrapping means editing this too.
const juce::String firstStartContent = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
                                       "\r\n"
                                       "<GLOBAL_INFO TOOLTIP_STATE=\"1\" FRAME_RATE_INDEX=\"2\" CRASH_LOG=\"0\" ENABLE_OPEN_GL=\"0\"\r\n"
                                       "             LOG_LEVEL=\"2\"/>\r\n";

class GlobalSettingsTest : public ::testing::Test
{
protected:
    // Declared before settingsFile on purpose: members are initialised in declaration order, so
    // settingsFile can ask root for its folder.
    orveltest::ScopedVarnockRoot root;
    juce::File settingsFile = root.getFolder().getChildFile ("Orvel Filter/global.settings");

    // Seeds the file with exactly these bytes. Creating it first means even the empty case leaves
    // an existing, zero-length file to load. An ASSERT failing here only returns from this helper,
    // not from the test.
    void writeSettings (const char* bytes)
    {
        settingsFile.getParentDirectory().createDirectory();
        settingsFile.deleteFile();
        ASSERT_TRUE (settingsFile.create());   // JUCE deletes a file replaced by no data
        ASSERT_TRUE (settingsFile.appendData (bytes, std::strlen (bytes)));
    }

    // Reads the whole file as text, so the comparisons below see line endings byte for byte.
    juce::String fileContent() const { return settingsFile.loadFileAsString(); }
};

TEST_F (GlobalSettingsTest, FirstStartWritesTheDefaultsWithCRLFLineBreaks)
{
    OrvelFilterAudioProcessor processor;
    auto* settings = processor.getGlobalInfo();
    ASSERT_NE (settings, nullptr);

    // Compared with an expected path, this pins where global.settings lives under the scoped root.
    EXPECT_EQ (settings->getGlobalSettingsFile(), settingsFile);
    EXPECT_EQ (fileContent(), firstStartContent);

    const auto content = fileContent();
    // Walks from each line feed to the next one and checks that the character before it is a
    // carriage return.
    for (int i = content.indexOfChar ('\n'); i >= 0; i = content.indexOfChar (i + 1, '\n'))
        EXPECT_EQ (content[i - 1], '\r') << "bare line feed at " << i;

    // Staging, development mode and onboarding are never written as defaults; they must stay
    // absent until set.
    for (const auto& absent : { Keys::POINT_TO_STAGING, Keys::DEV_FEATURES_MODE, Keys::ONBOARDING_FLOW_COMPLETED })
        EXPECT_FALSE (settings->getGlobalValueTree().hasProperty (absent)) << absent.toString();

    EXPECT_EQ (settings->getFrameRateIntervalHz(), 60.0);
    // Index 2 maps to 60 Hz, so the interval is 1000 / 60, about 16.67 ms.
    EXPECT_EQ (settings->getFrameRateIntervalMilliseconds(), 1000.0 / 60.0);
    EXPECT_FALSE (settings->isPointingToStaging());
}

TEST_F (GlobalSettingsTest, AChangeIsSavedAndReadBackByASecondInstance)
{
    {
        // The inner scope destroys this processor, so its saves are done before the second one
        // reads the file.
        OrvelFilterAudioProcessor processor;
        processor.getGlobalInfo()->setSetting (Keys::EDITOR_SCALE_FACTOR, 1.25);
        processor.getGlobalInfo()->setSetting (Keys::TOOLTIP_STATE, false);
    }

    OrvelFilterAudioProcessor second;
    auto* settings = second.getGlobalInfo();
    EXPECT_EQ ((double) settings->getSetting (Keys::EDITOR_SCALE_FACTOR, 1.0), 1.25);
    EXPECT_FALSE ((bool) settings->getSetting (Keys::TOOLTIP_STATE, true));   // a stored value beats the default
    EXPECT_TRUE (fileContent().contains ("TOOLTIP_STATE=\"0\""));
}

TEST_F (GlobalSettingsTest, OnlyAnActualChangeRewritesTheFile)
{
    // A bare ZELGlobalInfo built with nullptr reads and writes the same file as the processor's.
    ZELGlobalInfo settings (nullptr);
    settings.setSetting (Keys::FRAME_RATE_INDEX, 2);
    // With the file deleted, its reappearance is the only sign that a write happened.
    ASSERT_TRUE (settingsFile.deleteFile());

    // Neither an equal value nor a default for a key already stored may cause a write.
    settings.setSetting (Keys::FRAME_RATE_INDEX, 2.0);    // equal as a var
    settings.setDefaultSetting (Keys::FRAME_RATE_INDEX, 1);
    EXPECT_FALSE (settingsFile.exists());

    settings.setSetting (Keys::FRAME_RATE_INDEX, 1);
    EXPECT_TRUE (settingsFile.exists());
}

TEST_F (GlobalSettingsTest, TwoInstancesNeverUndoEachOthersChanges)
{
    // Each instance holds its own copy of the settings; a save must not write back the other
    // instance's keys as they were when this copy was read.
    ZELGlobalInfo first (nullptr), second (nullptr);

    first.setSetting (Keys::EDITOR_SCALE_FACTOR, 1.5);
    second.setSetting (Keys::TOOLTIP_STATE, false);
    // Set after second's change, so a save from first's stale copy would write TOOLTIP_STATE back
    // as 1; the file must still hold 0.
    first.setSetting (Keys::FRAME_RATE_INDEX, 0);

    const auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getDoubleAttribute ("EDITOR_SCALE_FACTOR"), 1.5);
    EXPECT_EQ (xml->getStringAttribute ("TOOLTIP_STATE"), "0");
    EXPECT_EQ (xml->getIntAttribute ("FRAME_RATE_INDEX", -1), 0);

    // A fresh instance must see both first's and second's keys, so the file merged them.
    ZELGlobalInfo third (nullptr);
    EXPECT_EQ ((double) third.getSetting (Keys::EDITOR_SCALE_FACTOR, 1.0), 1.5);
    EXPECT_FALSE ((bool) third.getSetting (Keys::TOOLTIP_STATE, true));
}

TEST_F (GlobalSettingsTest, DefaultsNeverOverwriteAStoredValueOfAnyType)
{
    // CRASH_LOG holds a non-boolean string; it must survive as text. FRAME_RATE_INDEX is missing,
    // so its default 2 is filled in.
    writeSettings ("<GLOBAL_INFO TOOLTIP_STATE=\"0\" CRASH_LOG=\"yes\"/>");
    OrvelFilterAudioProcessor processor;
    auto& tree = processor.getGlobalInfo()->getGlobalValueTree();

    EXPECT_EQ (tree[Keys::TOOLTIP_STATE].toString(), "0");
    EXPECT_EQ (tree[Keys::CRASH_LOG].toString(), "yes");
    EXPECT_EQ ((int) tree[Keys::FRAME_RATE_INDEX], 2);
}

// name becomes the test-name suffix through the lambda at the instantiation; content is written
// raw.
struct BrokenFileCase
{
    const char* name;
    const char* content;
};

class BrokenSettingsFileTest : public GlobalSettingsTest,
                               public ::testing::WithParamInterface<BrokenFileCase> {};

TEST_P (BrokenSettingsFileTest, IsReplacedByTheDefaultsAndLogged)
{
    writeSettings (GetParam().content);

    {
        OrvelFilterAudioProcessor processor;
    }

    // After a broken file, the file is exactly the first-start defaults and exactly one ERROR line
    // was logged.
    EXPECT_EQ (fileContent(), firstStartContent);
    EXPECT_EQ (orveltest::staticLogTexts ("ERROR"),
               juce::StringArray ("Failed to parse global.settings file. path=" + settingsFile.getFullPathName()));

    // What was there is kept beside the new file; an empty file held nothing to keep.
    const auto kept = settingsFile.getSiblingFile ("global.settings.bad");

    // Only the Empty case has length 0, and it is the only one expected to leave no .bad file.
    if (std::strlen (GetParam().content) == 0)
        EXPECT_FALSE (kept.exists());
    else
        EXPECT_EQ (kept.loadFileAsString(), juce::String::createStringFromData (GetParam().content, (int) std::strlen (GetParam().content)));
}

// gtest requires parameter names to be alphanumeric, so each case's name must stay a plain
// identifier.
INSTANTIATE_TEST_SUITE_P (Files, BrokenSettingsFileTest, ::testing::Values (
    BrokenFileCase { "Empty", "" },
    BrokenFileCase { "NotXml", "this is not XML at all <<<" },
    BrokenFileCase { "Truncated", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<GLOBAL_INFO TOOLTIP_ST" },
    BrokenFileCase { "Binary", "\x01\x02\xff\xfe" }),
    [] (const auto& info) { return std::string (info.param.name); });

// Hostile things in place of global.settings, met while every instance is being built: the
// instance starts (no hang in an open or a read, no stack overflow), the file counts as missing
// so the defaults apply, and the next save writes a good file after moving the refused one
// aside as global.settings.bad. A link is never written through, and that is logged once.
class HostileSettingsFileTest : public GlobalSettingsTest,
                                public ::testing::WithParamInterface<orveltest::HostileFile> {};

TEST_P (HostileSettingsFileTest, CountsAsMissingAndIsKeptAside)
{
    settingsFile.getParentDirectory().createDirectory();
    ASSERT_TRUE (GetParam().make (settingsFile));

    // lstat, not stat, so a symbolic link is examined itself rather than its target. st_ino is
    // kept to prove later that the same file was moved.
    struct stat before {};
    ASSERT_EQ (::lstat (settingsFile.getFullPathName().toRawUTF8(), &before), 0);
    const bool isLink = S_ISLNK (before.st_mode);

    {
        OrvelFilterAudioProcessor processor;
        auto* settings = processor.getGlobalInfo();
        // The -1 fallback tells a missing key from the default; getting 2 means the defaults were
        // applied.
        EXPECT_EQ ((int) settings->getSetting (Keys::FRAME_RATE_INDEX, -1), 2);
        EXPECT_EQ (settings->getFrameRateIntervalHz(), 60.0);
        // This change forces the save that must move the refused file aside or refuse to write
        // through a link.
        settings->setSetting (Keys::EDITOR_SCALE_FACTOR, 1.5);
    }

    const auto parseError = "Failed to parse global.settings file. path=" + settingsFile.getFullPathName();
    // Each hostile case carries its own reason, which must appear in the warning.
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "global.settings not read: " + juce::String (GetParam().reason) }));

    const auto kept = settingsFile.getSiblingFile ("global.settings.bad");
    struct stat after {};

    // For a link, two errors are expected, the link must still be a link, and nothing is kept
    // aside because nothing was moved.
    if (isLink)
    {
        EXPECT_EQ (orveltest::staticLogTexts ("ERROR"),
                   juce::StringArray (parseError, "global.settings is a symbolic link; settings are not written through it. path="
                                                      + settingsFile.getFullPathName()));
        ASSERT_EQ (::lstat (settingsFile.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_TRUE (S_ISLNK (after.st_mode));
        EXPECT_FALSE (kept.exists());
    }
    else
    {
        // Otherwise, the one parse error is logged, and the new file holds the saved value.
        EXPECT_EQ (orveltest::staticLogTexts ("ERROR"), juce::StringArray (parseError));
        EXPECT_TRUE (fileContent().contains ("EDITOR_SCALE_FACTOR=\"1.5\"")) << fileContent();
        ASSERT_EQ (::lstat (kept.getFullPathName().toRawUTF8(), &after), 0);
        // An equal inode means the refused file was renamed to .bad, not copied.
        EXPECT_EQ (after.st_ino, before.st_ino) << "the refused file itself is kept";
    }
}

INSTANTIATE_TEST_SUITE_P (Files, HostileSettingsFileTest, ::testing::ValuesIn (orveltest::hostileXmlFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GlobalSettingsTest, AMissingFileIsNotAnError)
{
    ZELGlobalInfo settings (nullptr);
    // A missing file is normal on first start and must log no error. Building a ZELGlobalInfo
    // alone writes no file, unlike the processor in the first test.
    EXPECT_TRUE (orveltest::staticLogTexts ("ERROR").isEmpty());
    EXPECT_FALSE (settingsFile.exists());
}

//==============================================================================
struct FrameRateCase
{
    // A var rather than an int, so a non-numeric stored value can be tested.
    juce::var index;
    double hz;
};

class FrameRateTest : public GlobalSettingsTest,
                      public ::testing::WithParamInterface<FrameRateCase> {};

// Each index is checked right after the setter and again by a fresh instance loading the saved
// file.
TEST_P (FrameRateTest, FollowsTheIndexAtOnceAndOnLoad)
{
    const auto& c = GetParam();

    {
        ZELGlobalInfo settings (nullptr);
        settings.setSetting (Keys::FRAME_RATE_INDEX, c.index);
        EXPECT_EQ (settings.getFrameRateIntervalHz(), c.hz);
        EXPECT_EQ (settings.getFrameRateIntervalMilliseconds(), 1000.0 / c.hz);
    }

    ZELGlobalInfo reloaded (nullptr);
    EXPECT_EQ (reloaded.getFrameRateIntervalHz(), c.hz);
}

// 0, 1 and 2 map to 15, 30 and 60 Hz. Out of range, 7 is held to 60 and -1 to 15, and the string
// "fast" also gives 15.
INSTANTIATE_TEST_SUITE_P (Indices, FrameRateTest, ::testing::Values (
    FrameRateCase { 0, 15.0 },
    FrameRateCase { 1, 30.0 },
    FrameRateCase { 2, 60.0 },
    FrameRateCase { 7, 60.0 },      // only a hand-edited file holds these: held to the nearest rate
    FrameRateCase { -1, 15.0 },
    FrameRateCase { "fast", 15.0 }));

//==============================================================================
TEST_F (GlobalSettingsTest, DevelopmentSwitchesNeedDevelopmentMode)
{
    // The switch tree says profiling is on, but DEV_FEATURES_MODE is absent, so every switch query
    // must read false.
    writeSettings ("<GLOBAL_INFO><DEV_FEATURES_VALUE_TREE PROCESSOR_PROFILING=\"1\"/></GLOBAL_INFO>");
    ZELGlobalInfo settings (nullptr);
    const auto& profiling = ZELProcessorProfilingStatics::PROCESSOR_PROFILING_ID;

    EXPECT_FALSE (settings.isDevFeaturesModeOn());
    EXPECT_FALSE (settings.hasDevFeature (profiling));
    EXPECT_FALSE (settings.getDevFeatureValue (profiling));

    const auto before = fileContent();
    // Without development mode the setter must not touch the file.
    settings.setDevFeatureValue (profiling, false);
    EXPECT_EQ (fileContent(), before);
}

TEST_F (GlobalSettingsTest, DevelopmentModeMakesTheSwitchTreeAndSavesSwitches)
{
    writeSettings ("<GLOBAL_INFO DEV_FEATURES_MODE=\"1\"/>");
    ZELGlobalInfo settings (nullptr);
    const auto& profiling = ZELProcessorProfilingStatics::PROCESSOR_PROFILING_ID;

    EXPECT_TRUE (settings.isDevFeaturesModeOn());
    // With the mode on, the switch tree is created at load even though the file had none.
    EXPECT_TRUE (settings.getGlobalValueTree().getChildWithName (Keys::DEV_FEATURES_VALUE_TREE).isValid());
    EXPECT_FALSE (settings.hasDevFeature (profiling));

    settings.setDevFeatureValue (profiling, true);
    EXPECT_TRUE (settings.hasDevFeature (profiling));
    EXPECT_TRUE (settings.getDevFeatureValue (profiling));
    EXPECT_TRUE (fileContent().contains ("<DEV_FEATURES_VALUE_TREE PROCESSOR_PROFILING=\"1\"/>")) << fileContent();
}

//==============================================================================
TEST_F (GlobalSettingsTest, SettersOnOtherThreadsAreSafeAndNothingIsLost)
{
    OrvelFilterAudioProcessor processor;
    auto* settings = processor.getGlobalInfo();

    // 4 threads × 25 keys gives 100 distinct keys; a lost update shows up as a missing one.
    constexpr int threadCount = 4, keysPerThread = 25;
    std::vector<std::thread> threads;
    std::atomic<int> wrongReads { 0 };

    for (int t = 0; t < threadCount; ++t)
        threads.emplace_back ([&, t]
        {
            for (int i = 0; i < keysPerThread; ++i)
            {
                // Each key name is unique to its thread and index, so no two setters write the
                // same key.
                settings->setSetting (juce::Identifier ("KEY_" + juce::String (t) + "_" + juce::String (i)), i);

                // Readers off the message thread see the values as they were last changed.
                if ((int) settings->getSetting (Keys::FRAME_RATE_INDEX, -1) != 2)
                    ++wrongReads;
            }
        });

    for (auto& thread : threads)
        thread.join();

    // Polled while messages are pumped, because setters called off the message thread are applied
    // there.
    auto allPresent = [&]
    {
        for (int t = 0; t < threadCount; ++t)
            for (int i = 0; i < keysPerThread; ++i)
                if (! settings->getGlobalValueTree().hasProperty ("KEY_" + juce::String (t) + "_" + juce::String (i)))
                    return false;
        return true;
    };

    ASSERT_TRUE (orveltest::pumpMessagesUntil (allPresent, 10000));
    EXPECT_EQ (wrongReads.load(), 0);

    // The file holds every key and parses; no temporary file is left beside it.
    const auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);
    for (int t = 0; t < threadCount; ++t)
        for (int i = 0; i < keysPerThread; ++i)
            EXPECT_EQ (xml->getIntAttribute ("KEY_" + juce::String (t) + "_" + juce::String (i), -1), i);

    // Exactly one file in the folder: no temporary or .bad file is left behind by the concurrent
    // saves.
    EXPECT_EQ (settingsFile.getParentDirectory().getNumberOfChildFiles (juce::File::findFiles, "*"), 1);
}

TEST_F (GlobalSettingsTest, AValueSetOnAnotherThreadIsReadThereOnceApplied)
{
    ZELGlobalInfo settings (nullptr);
    std::thread writer ([&] { settings.setSetting (Keys::ENABLE_OPEN_GL, true); });
    writer.join();

    // The value reaches the tree only once the message thread has run the queued change.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return settings.getGlobalValueTree().hasProperty (Keys::ENABLE_OPEN_GL); }));

    bool seenOnOtherThread = false;
    std::thread reader ([&] { seenOnOtherThread = (bool) settings.getSetting (Keys::ENABLE_OPEN_GL, false); });
    reader.join();
    EXPECT_TRUE (seenOnOtherThread);
}

TEST_F (GlobalSettingsTest, AChangeStillPendingWhenTheInstanceGoesIsSaved)
{
    // A host may build and destroy an instance on a thread other than the message thread,
    // before the message thread ever runs: the change must reach the file all the same.
    {
        ZELGlobalInfo settings (nullptr);
        std::thread writer ([&] { settings.setSetting (Keys::ENABLE_OPEN_GL, true); });
        writer.join();
        EXPECT_FALSE (settingsFile.exists()) << "the change is carried out on the message thread";
    }

    // The file exists only now, so destroying the instance flushed the pending change.
    const auto xml = juce::parseXML (settingsFile);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("ENABLE_OPEN_GL"), "1");

    orveltest::pumpMessages (50);   // the queued run finds no instance and does nothing
}

TEST_F (GlobalSettingsTest, ListenersHearChangesOnTheMessageThread)
{
    struct Listener : juce::ValueTree::Listener
    {
        std::vector<bool> onMessageThread;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override
        {
            // Records, per callback, whether it ran on the message thread; exactly one callback,
            // on that thread, is expected.
            onMessageThread.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
        }
    } listener;

    ZELGlobalInfo settings (nullptr);
    settings.getGlobalValueTree().addListener (&listener);

    std::thread writer ([&] { settings.setSetting (Keys::TOOLTIP_STATE, true); });
    writer.join();
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! listener.onMessageThread.empty(); }));

    EXPECT_EQ (listener.onMessageThread, std::vector<bool> { true });
    // Removed before settings is destroyed; listener is declared first, so it outlives settings.
    settings.getGlobalValueTree().removeListener (&listener);
}
} // namespace
