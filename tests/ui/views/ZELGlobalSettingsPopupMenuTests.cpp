// The global settings menu on the real processor: its items, ids and ticks walked without
// showing it (development mode off/on, plug-in and stand-alone), the actions run directly,
// "Initialize preset" with a missing, unreadable and good DEFAULT file, and the resave.
#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELProcessorTestAudioStatics.h"
#include "platform/ZELExternalOpener.h"
#include "core/ZELGlobalInfo.h"
#include "core/ZELLogger.h"
#include "services/ZELActionableIssueManager.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/ui/views/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace
{
// Lines that every build of the menu begins with, in describeMenu form: numbered items, "> "
// submenu headers and "-" separators. The ids run 1 to 27 without gaps, so dev items start at 28,
// as IdsAndTextsInOrder counts.
const juce::StringArray commonItems {
    "1 Initialize preset", "2 Show user presets", "-", "3 View manual", "> Support", "4 Get help", "-", "5 View logs", "> Log settings",
    "6 Log crash reports", "-", "7 Trace", "8 Debug", "9 Info", "10 Warning", "11 Error", "12 Focus", "-", "> Window size",
    "13 50%", "14 60%", "15 70%", "16 80%", "17 90%", "18 100%", "19 110%", "20 125%", "21 150%", "22 175%", "23 200%",
    "> Frame rate", "24 Low", "25 Medium", "26 High", "27 Enable OpenGL"
};

/** The menu's lines without tick marks. */
juce::StringArray untickedLines (const juce::PopupMenu& menu)
{
    auto lines = orveltest::describeMenu (menu);

    // Ticked lines end in " [x]". Cutting that off lets one expected list match whatever the
    // current settings tick.
    for (auto& line : lines)
        line = line.upToFirstOccurrenceOf (" [x]", false, false);

    return lines;
}

/** A processor of the given wrapper type, in development mode or not. */
struct MenuRig
{
    // The wrapper type has to be set before the processor is constructed, hence the comma
    // expression inside the initialiser. It is reset to wrapperType_Undefined straight after, so
    // later processors are not given it.
    MenuRig (juce::AudioProcessor::WrapperType type, bool devMode)
        : processor ((juce::AudioProcessor::setTypeOfNextNewPlugin (type), std::make_unique<OrvelFilterAudioProcessor>()))
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        auto* global = processor->getGlobalInfo();
        // Dev mode is set, saved and loaded back before build runs; IdsAndTextsInOrder shows that
        // the built menu gains dev items only when this is on.
        global->setSetting (ZELGlobalInfoDefines::DEV_FEATURES_MODE, devMode);
        global->saveToDisk();
        global->loadFromDisk();
        menu.build ("Orvel Filter", 3, {});
    }

    // Members construct in declaration order and destroy in reverse. So root is made first and
    // destroyed last, and menu receives an already built processor's pointer.
    orveltest::ScopedVarnockRoot root;
    std::unique_ptr<OrvelFilterAudioProcessor> processor;
    ZELGlobalSettingsPopupMenu menu { processor.get() };
};

struct DevCase
{
    juce::AudioProcessor::WrapperType type;
    bool devMode;
    std::vector<const char*> devItems;
};

class SettingsMenuItems : public ::testing::TestWithParam<DevCase> {};

TEST_P (SettingsMenuItems, IdsAndTextsInOrder)
{
    MenuRig rig (GetParam().type, GetParam().devMode);

    auto expected = commonItems;
    expected.add ("-");

    for (const auto* item : GetParam().devItems)
        expected.add (item);

    EXPECT_EQ (untickedLines (rig.menu), expected);
    EXPECT_EQ ((int) rig.menu.mRegisteredItems.size(), 27 + (int) GetParam().devItems.size());
}

// In the VST3 build, dev mode adds profiling, screenshot and resave as 28 to 30. Stand-alone puts
// its two test-sample items first, which moves those three to 30 to 32.
INSTANTIATE_TEST_SUITE_P (
    DevModeAndWrapper, SettingsMenuItems,
    ::testing::Values (
        DevCase { juce::AudioProcessor::wrapperType_VST3, false, {} },
        DevCase { juce::AudioProcessor::wrapperType_Standalone, false, {} },
        DevCase { juce::AudioProcessor::wrapperType_VST3, true, { "28 Dev | Processor profiling", "29 Dev | Take screenshot", "30 Dev | Resave all subpresets" } },
        DevCase { juce::AudioProcessor::wrapperType_Standalone, true,
                  { "28 Dev | Play standalone test sample", "29 Dev | Choose standalone test sample", "30 Dev | Processor profiling",
                    "31 Dev | Take screenshot", "32 Dev | Resave all subpresets" } }));

// Shares a VST3 build with dev mode on, so ids 28, 29 and 30 are profiling, screenshot and resave.
class SettingsMenu : public ::testing::Test
{
protected:
    juce::StringArray ticked()
    {
        // Ticks are checked after refreshTicks, which each test calls again after changing the
        // settings.
        rig.menu.refreshTicks();
        juce::StringArray lines;

        for (const auto& line : orveltest::describeMenu (rig.menu))
            if (line.endsWith ("[x]"))
                lines.add (line);

        return lines;
    }

    ZELGlobalInfoInterface& global() { return *rig.processor->getGlobalInfo(); }

    MenuRig rig { juce::AudioProcessor::wrapperType_VST3, true };
};

TEST_F (SettingsMenu, TicksFollowTheSettingsAtEveryOpening)
{
    // With both properties removed, no window size is ticked, but the frame rate still ticks
    // "Low".
    global().getGlobalValueTree().removeProperty (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, nullptr);
    global().getGlobalValueTree().removeProperty (ZELGlobalInfoDefines::FRAME_RATE_INDEX, nullptr);
    rig.processor->getLogger()->setLogLevel (ZELLogLevel::INFO);

    EXPECT_EQ (ticked(), juce::StringArray ({ "9 Info [x]", "24 Low [x]" }));   // no size ticked, "Low" for an absent rate

    // 1.255 still ticks "125%", so the scale is not matched exactly.
    global().setSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 1.255);
    // Index 2 ticks item 26, "High", so items 24 to 26 stand for indexes 0 to 2.
    global().setSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, 2);
    global().setSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, true);
    rig.processor->getLogger()->setLogLevel (ZELLogLevel::WARN);

    EXPECT_EQ (ticked(), juce::StringArray ({ "10 Warning [x]", "20 125% [x]", "26 High [x]", "27 Enable OpenGL [x]" }));
}

TEST_F (SettingsMenu, ActionsWriteSettingsAndPostTheirMessages)
{
    orveltest::BusRecorder bus (rig.processor.get(), { "EDITOR_SCALE_FACTOR_CHANGED", "ENABLE_OPEN_GL_CHANGED", "TAKE_UI_SCREENSHOT",
                                                       "PROCESSOR_PROFILING_CHANGED" });

    // Item 23 (200%) stores 2.0, and item 25 (Medium) stores index 1.
    rig.menu.runItem (23);
    EXPECT_DOUBLE_EQ ((double) global().getSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, 0.0), 2.0);
    rig.menu.runItem (25);
    EXPECT_EQ ((int) global().getSetting (ZELGlobalInfoDefines::FRAME_RATE_INDEX, 0), 1);
    rig.menu.runItem (27);
    EXPECT_TRUE ((bool) global().getSetting (ZELGlobalInfoDefines::ENABLE_OPEN_GL, false));
    // Running 28 twice toggles profiling; each run posts PROCESSOR_PROFILING_CHANGED, first with
    // 1, then with 0.
    rig.menu.runItem (28);
    rig.menu.runItem (28);
    rig.menu.runItem (29);
    rig.menu.runItem (8);
    EXPECT_EQ (rig.processor->getLogger()->getLogLevel(), ZELLogLevel::DEBUG);

    EXPECT_EQ (bus.received, juce::StringArray ({ "EDITOR_SCALE_FACTOR_CHANGED", "ENABLE_OPEN_GL_CHANGED", "PROCESSOR_PROFILING_CHANGED",
                                               "PROCESSOR_PROFILING_CHANGED", "TAKE_UI_SCREENSHOT" }));
    EXPECT_EQ (bus.firstValues[2].toString(), "1");
    EXPECT_EQ (bus.firstValues[3].toString(), "0");

    // The crash-log item flips whatever value is stored, so the test checks one flip and the flip
    // back rather than a fixed value.
    const auto crash = (bool) global().getSetting (ZELGlobalInfoDefines::CRASH_LOG, false);
    rig.menu.runItem (6);
    EXPECT_NE ((bool) global().getSetting (ZELGlobalInfoDefines::CRASH_LOG, false), crash);
    rig.menu.runItem (6);
    EXPECT_EQ ((bool) global().getSetting (ZELGlobalInfoDefines::CRASH_LOG, false), crash);

    juce::StringArray opened;
    // As with the preset browser, each launch records only its last argument, and the launcher is
    // cleared afterwards.
    ZELExternalOpener::setLauncherForTesting ([&] (const juce::StringArray& command) { opened.add (command[command.size() - 1]); return true; });
    rig.menu.runItem (3);
    rig.menu.runItem (4);
    rig.menu.runItem (2);
    ZELExternalOpener::setLauncherForTesting (nullptr);

    ASSERT_EQ (opened.size(), 3);
    EXPECT_EQ (opened[0], "https://varnock.audio/orvel-filter-manual");
    EXPECT_EQ (opened[1], "https://varnock.audio/support");
    // Item 2 opens the product's User presets folder.
    EXPECT_TRUE (opened[2].endsWith ("Orvel Filter/User"));
}

TEST_F (SettingsMenu, DevFeatureIdsMustBeUpperCaseWithoutBlanks)
{
    // Ids with lower-case letters or blanks are refused and register nothing. An upper-case id
    // registers one item and becomes a dev feature that hasDevFeature reports.
    const auto before = rig.menu.mRegisteredItems.size();
    rig.menu.addDevFeatureItem ("lower_case", {});
    rig.menu.addDevFeatureItem ("WITH BLANK", {});
    EXPECT_EQ (rig.menu.mRegisteredItems.size(), before);

    rig.menu.addDevFeatureItem ("NEW_SWITCH", {});
    EXPECT_EQ (rig.menu.mRegisteredItems.size(), before + 1);
    EXPECT_TRUE (global().hasDevFeature ("NEW_SWITCH"));
}

TEST (SettingsMenuTestSample, TheChosenFileIsStoredWhenTheDialogAnswersAndNeverAfterTheMenuWent)
{
    const auto key = ZELProcessorTestAudioStatics::STANDALONE_TEST_SAMPLE_PATH_ID;
    MenuRig rig (juce::AudioProcessor::wrapperType_Standalone, true);
    const auto stored = [&]
    { return rig.processor->getGlobalInfo()->getSetting (key, juce::String()).toString(); };
    const auto sample = rig.root.getFolder().getChildFile ("sample.wav");
    ASSERT_TRUE (sample.replaceWithText ("RIFF"));

    orveltest::ScopedFileAnswer dialog (sample);
    // answerLater keeps the dialog's answer function in dialog.pending, so the test answers after
    // runItem has returned, as an asynchronous dialog would.
    dialog.answerLater = true;
    // commonItems.size() + 2 skips the separator and "Play standalone test sample" to reach item
    // 29.
    ASSERT_EQ (untickedLines (rig.menu)[commonItems.size() + 2], "29 Dev | Choose standalone test sample");

    rig.menu.runItem (29); // returns with the dialog open
    EXPECT_EQ (dialog.title, "Test Sample choice");
    EXPECT_EQ (dialog.patterns, "*.wav");
    EXPECT_EQ (dialog.mode, ZELFileChooserPresenter::Mode::Open);
    EXPECT_EQ (stored(), "");

    // A cancelled dialog answers with an empty File, which leaves the setting unset.
    dialog.pending (juce::File()); // cancelled
    EXPECT_EQ (stored(), "");

    rig.menu.runItem (29);
    dialog.pending (sample);
    EXPECT_EQ (stored(), sample.getFullPathName());

    // The editor, and its menu with it, goes while the dialog is open: a late answer stores nothing.
    auto closing = std::make_unique<ZELGlobalSettingsPopupMenu> (rig.processor.get());
    // A second menu on the same processor opens the third dialog. Its answer function is kept and
    // called after that menu is deleted.
    closing->build ("Orvel Filter", 3, {});
    closing->runItem (29);
    ASSERT_EQ (dialog.count, 3);
    const auto lateAnswer = dialog.pending;
    closing.reset();
    lateAnswer (sample.getSiblingFile ("other.wav"));
    // The late answer stores nothing, and the earlier sample's path remains.
    EXPECT_EQ (stored(), sample.getFullPathName());
}

/** The menu on a panel's processor (with its sub-preset tree) behind a fade-recording interface. */
class SubPresetMenu : public ::testing::Test
{
protected:
    SubPresetMenu()
    {
        auto* global = rig.processor.getGlobalInfo();
        global->setSetting (ZELGlobalInfoDefines::DEV_FEATURES_MODE, true);
        global->saveToDisk();
        global->loadFromDisk();
        // The same dev-mode round trip as MenuRig, but the menu is built on the recorder, so any
        // fades it asks for are written to log.
        menu.build ("Orvel Filter", 3, {});
    }

    juce::StringArray issueTexts() { return orveltest::issueTexts (rig.processor); }

    // log must exist before recorder keeps a reference to it, and recorder before menu takes its
    // address; declaration order guarantees both.
    orveltest::PanelRig rig;
    juce::StringArray log;
    orveltest::FadeRecordingInterface recorder { rig.processor, log };
    ZELGlobalSettingsPopupMenu menu { &recorder };
};

TEST_F (SubPresetMenu, InitializePresetMissingUnreadableAndGood)
{
    orveltest::BusRecorder bus (&rig.processor, { "SUB_PRESET_LOAD_FINISHED" });
    const auto file = ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter").getChildFile ("DEFAULT.xml");

    // Without DEFAULT.xml the item only raises the "not found" issue.
    menu.runItem (1);
    EXPECT_EQ (issueTexts(), juce::StringArray ("Default Preset Not Found / Missing \"DEFAULT\" preset in the User folder."));

    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    // This DEFAULT file contains a DOCTYPE declaring an entity. The item reports it as not
    // readable, with no fade and no load message.
    ASSERT_TRUE (file.replaceWithText ("<?xml version=\"1.0\"?>\n<!DOCTYPE r [<!ENTITY e \"x\">]>\n<ZELOrvelFilterNode>&e;</ZELOrvelFilterNode>"));
    menu.runItem (1);
    EXPECT_TRUE (issueTexts().contains ("Default Preset Not Readable / The \"DEFAULT\" preset in the User folder could not be read."));
    EXPECT_TRUE (log.isEmpty());   // refused before any fade
    EXPECT_TRUE (bus.received.isEmpty());

    file.deleteFile();
    // A good DEFAULT loads between a fade-out and a fade-in, renames the node to "DEFAULT" and
    // posts SUB_PRESET_LOAD_FINISHED with the product name.
    rig.writeSubPreset ("User/DEFAULT.xml");
    rig.setNodeName ("Something Else");
    menu.runItem (1);

    EXPECT_EQ (log, juce::StringArray ({ "fade-out", "fade-in" }));
    EXPECT_EQ (rig.nodeName(), "DEFAULT");
    EXPECT_EQ (bus.received, juce::StringArray ({ "SUB_PRESET_LOAD_FINISHED" }));
    EXPECT_EQ (bus.firstValues[0].toString(), "Orvel Filter");
}

TEST_F (SubPresetMenu, ResaveAsksFirstThenRewritesEveryNonUserFileToTheDesktop)
{
    const auto home = rig.root.getFolder().getChildFile ("home");
    ASSERT_TRUE (home.getChildFile ("Desktop").createDirectory());
    // HOME and XDG_CONFIG_HOME point into the temporary root, so the output lands under
    // home/Desktop; both variables are restored when the test ends.
    const orveltest::ScopedEnvironmentVariable homeVariable ("HOME", home.getFullPathName());
    const orveltest::ScopedEnvironmentVariable xdgConfig ("XDG_CONFIG_HOME", home.getChildFile (".config").getFullPathName());

    rig.writeSubPreset ("Factory/Lead.xml");
    rig.writeSubPreset ("Factory/Deep/Pad.xml");
    // The lower-case "user" folder still counts as the User folder and is skipped.
    rig.writeSubPreset ("user/Mine.xml");

    juce::StringArray revealed;
    ZELExternalOpener::setLauncherForTesting ([&] (const juce::StringArray& command) { revealed.add (command[command.size() - 1]); return true; });

    // Item 30 only raises a confirmation issue, and nothing is written until its "Yes" action
    // runs.
    menu.runItem (30);
    const auto issues = rig.processor.getActionableIssueManager()->getAllIssues();
    ASSERT_EQ (issues.size(), 1u);
    EXPECT_EQ (issues[0]->getMessageToUser(), "Resave all subpresets");
    EXPECT_EQ (issues[0]->getSubMessageToUser(), "This will resave all non-User subpresets to the desktop.");
    EXPECT_EQ (issues[0]->getPromptToUser(), "Are you sure you wish to continue?");

    const auto out = home.getChildFile ("Desktop/Resaved SubPresets - Orvel Filter");
    EXPECT_FALSE (out.exists());   // nothing before "Yes"

    const auto buttons = issues[0]->getButtonDescriptions();
    ASSERT_EQ (buttons[0].label, "Yes");
    buttons[0].action();
    ZELExternalOpener::setLauncherForTesting (nullptr);

    EXPECT_TRUE (out.getChildFile ("Factory/Lead.xml").existsAsFile());
    // Factory/Deep/Pad.xml comes out as Factory/Pad.xml, keeping only the top-level folder.
    EXPECT_TRUE (out.getChildFile ("Factory/Pad.xml").existsAsFile());
    EXPECT_FALSE (out.getChildFile ("user").exists());
    EXPECT_EQ (revealed, juce::StringArray (out.getFullPathName()));

    const auto text = out.getChildFile ("Factory/Lead.xml").loadFileAsString();
    // The resaved file starts with a UTF-8 XML header, CRLF line ends and a Meta element carrying
    // the product id and version, and it holds the file's SubPresetName.
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<ZELOrvelFilterNode>\r\n  <Meta PRODUCT_ID=\"orvel-filter\" VERSION=\"1.4.0\"/>"));
    EXPECT_TRUE (text.contains ("SubPresetName=\"Lead\""));
}

TEST_F (SettingsMenu, TestSampleChooserStartsInTheAudioFolderAboveTheExecutable)
{
    const auto base = rig.root.getFolder().getChildFile ("src/varnock_core");
    ASSERT_TRUE (base.getChildFile ("audio").createDirectory());
    // Starting from base/build/bin/host, the start folder is the "audio" folder found under base.
    // From a path with no such folder above it, the start folder is the user's documents folder.
    EXPECT_EQ (ZELGlobalSettingsPopupMenu::getTestSampleStartFolder (base.getChildFile ("build/bin/host")), base.getChildFile ("audio"));
    EXPECT_EQ (ZELGlobalSettingsPopupMenu::getTestSampleStartFolder (rig.root.getFolder().getChildFile ("elsewhere/host")),
               juce::File::getSpecialLocation (juce::File::userDocumentsDirectory));
}
} // namespace
