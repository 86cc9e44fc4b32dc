// The preset bar on the real processor with a temporary sub-preset tree: layout and separators,
// the shown name, previous/next and the browser menu.
#include "constants/ZELInterfaceColors.h"
#include "platform/ZELExternalOpener.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/views/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
class PresetBar : public ::testing::Test
{
protected:
    ZELEffectPanelPresetBar& bar() { return *rig.panel.mPresetBar; }

    /** The name shown after the bar heard the last load. */
    juce::String shownName() { return bar().mPresetNameButton->getButtonText(); }

    orveltest::PanelRig rig;
};

TEST_F (PresetBar, FullPanelLayoutAndSeparators)
{
    auto& b = bar();
    // The bar sits one pixel below the panel's top and is 746 wide by 26 high. Every button is 24
    // square at y 1, and the right-hand group mirrors the left about the middle. For example, next
    // starts at 746 - 282 = 464, so the name button spans 282 to 464 and is 182 wide.
    ASSERT_EQ (b.getBounds(), juce::Rectangle<int> (0, 1, 746, 26));

    EXPECT_EQ (b.mTooltipButton->getBounds(), juce::Rectangle<int> (174, 1, 24, 24));
    EXPECT_EQ (b.mNotificationButton->getBounds(), juce::Rectangle<int> (230, 1, 24, 24));
    EXPECT_EQ (b.mPreviousButton->getBounds(), juce::Rectangle<int> (258, 1, 24, 24));
    EXPECT_EQ (b.mPresetNameButton->getBounds(), juce::Rectangle<int> (282, 1, 746 - 2 * 282, 24));
    EXPECT_EQ (b.mNextButton->getBounds(), juce::Rectangle<int> (746 - 282, 1, 24, 24));
    EXPECT_EQ (b.mSaveButton->getBounds(), juce::Rectangle<int> (746 - 254, 1, 24, 24));
    EXPECT_EQ (b.mRandomButton->getBounds(), juce::Rectangle<int> (746 - 226, 1, 24, 24));
    EXPECT_EQ (b.mSettingsButton->getBounds(), juce::Rectangle<int> (746 - 198, 1, 24, 24));
    // The CPU meter follows the settings button after a 16 pixel gap: 746 - 198 = 548, plus 24 +
    // 16, gives x 588. It is 64 by 16 at y 6.
    EXPECT_EQ (b.mCPUMeter->getBounds(), juce::Rectangle<int> (746 - 198 + 24 + 16, 6, 64, 16));
    EXPECT_EQ (b.mPresetNameButton->getTooltip(), "Current Preset");

    // Painted at scale 2, so a logical x covers image columns 2x - 1 and 2x, and image row 26 is
    // logical y 13, the bar's middle.
    const auto image = orveltest::paintImage (746, 26, [&] (juce::Graphics& g) { b.paint (g); }, 2.0f);

    // Each separator x falls in a gap between buttons and is mirrored about 746 / 2. For example,
    // 256 lies between the notification button's end at 254 and the previous button at 258.
    for (const auto x : { 200, 228, 256, 746 - 256, 746 - 228, 746 - 200 })
    {
        EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 2 * x - 1, 26), Colors::MONO_500)) << x;
        EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 2 * x, 26), Colors::MONO_500)) << x;
    }

    // Painted rows run from 10 up to, but not including, 42 in the scale-2 image.
    EXPECT_EQ (orveltest::paintedBounds (image).getY(), 10);        // y 5 ...
    EXPECT_EQ (orveltest::paintedBounds (image).getBottom(), 42);   // ... to 21
}

// findNavigationTarget is tested as a pure function over a file list. A name matches a file's name
// without its extension, ignoring case, and steps wrap at both ends. An unmatched or empty name
// gives index 0 whichever way it steps.
TEST (PresetBarNavigation, TargetsWrapIgnoreCaseAndFallBackToTheFirst)
{
    const juce::Array<juce::File> files { juce::File ("/a/Bright Lead.xml"), juce::File ("/a/warm pad.xml"), juce::File ("/b/Zap.xml") };

    struct Case { const char* current; int direction; int target; };
    // For example, "Zap" at index 2 with +1 wraps to 0, "Bright Lead" at 0 with -1 wraps to 2, and
    // "ZAP" still finds index 2, stepping back to 1.
    const Case cases[] { { "Bright Lead", +1, 1 }, { "Warm Pad", +1, 2 }, { "Zap", +1, 0 }, { "Bright Lead", -1, 2 },
                         { "ZAP", -1, 1 }, { "Missing", +1, 0 }, { "Missing", -1, 0 }, { "", -1, 0 } };

    for (const auto& c : cases)
        EXPECT_EQ (ZELEffectPanelPresetBar::findNavigationTarget (files, c.current, c.direction), c.target) << c.current << " " << c.direction;

    // An empty list has nothing to fall back to, so the result is -1 rather than 0.
    EXPECT_EQ (ZELEffectPanelPresetBar::findNavigationTarget ({}, "Zap", +1), -1);
}

TEST_F (PresetBar, NextAndPreviousLoadTheNeighbourAndTheBarShowsIt)
{
    rig.writeSubPreset ("Factory/Bright Lead.xml");
    rig.writeSubPreset ("Factory/warm pad.xml");
    rig.writeSubPreset ("User/Zap.xml");
    rig.writeSubPreset ("Loose.xml");   // directly in the group folder: not in the master list

    // Posting PRESET_LOAD_FINISHED makes the bar reread the node's name. "warm pad" is shown
    // capitalised as "Warm Pad", and the lower-case file is still found for navigation.
    rig.setNodeName ("warm pad");
    rig.processor.getMessageManagerInterface()->postMessage ("PRESET_LOAD_FINISHED");
    ASSERT_EQ (shownName(), "Warm Pad");

    bar().mNextButton->triggerClick();
    // A click's load finishes through posted messages, so the queue is pumped before the names are
    // checked.
    orveltest::pumpMessages (20);
    EXPECT_EQ (rig.nodeName(), "Zap");
    EXPECT_EQ (shownName(), "Zap");

    bar().mNextButton->triggerClick();   // wraps to the first
    orveltest::pumpMessages (20);
    EXPECT_EQ (shownName(), "Bright Lead");

    bar().mPreviousButton->triggerClick();   // and back round to the last
    orveltest::pumpMessages (20);
    EXPECT_EQ (shownName(), "Zap");

    // "Loose" is on disk but not in the list, so previous finds no match and falls back to index 0
    // instead of stepping back from it.
    rig.setNodeName ("Loose");
    rig.processor.getMessageManagerInterface()->postMessage ("PRESET_LOAD_FINISHED");
    bar().mPreviousButton->triggerClick();   // no match: the first file
    orveltest::pumpMessages (20);
    EXPECT_EQ (shownName(), "Bright Lead");
}

TEST_F (PresetBar, BrowserListsLooseFilesThenFoldersAndRevealsUserFolders)
{
    rig.writeSubPreset ("Loose.xml");
    rig.writeSubPreset ("Factory/Bright Lead.xml");
    rig.writeSubPreset ("Factory/Deep/Zap.xml");
    rig.writeSubPreset ("User/Mine.xml");
    rig.groupFolder().getChildFile ("Sue").createDirectory();
    rig.setNodeName ("Mine");
    // SUB_PRESET_LOAD_FINISHED with the product name also refreshes the current name. The browser
    // then ticks "Mine" and its folder "User".
    rig.processor.getMessageManagerInterface()->postMessage ("SUB_PRESET_LOAD_FINISHED", "Orvel Filter");

    juce::StringArray revealed;
    // The launcher records the command's last argument, the path, instead of opening anything. It
    // is reset to nullptr before the test ends.
    ZELExternalOpener::setLauncherForTesting ([&] (const juce::StringArray& command) { revealed.add (command[command.size() - 1]); return true; });

    int answer = 0;
    // Each showing of a menu is counted and recorded, and its result is answer. An answer of 0
    // chooses nothing, as a dismissed menu does.
    orveltest::ScopedMenuAnswer menus ([&] (const juce::PopupMenu&) { return answer; });
    bar().mPresetNameButton->triggerClick();
    orveltest::pumpMessages (10);

    ASSERT_EQ (menus.count, 1);
    EXPECT_EQ (menus.shownOn, bar().mPresetNameButton.get());
    // Loose files come first, then one header per folder; an empty folder such as "Sue" still gets
    // one. Item ids run on in one sequence across folders, and "Show user folder" comes last,
    // after a separator.
    EXPECT_EQ (orveltest::describeMenu (menus.shown),
               juce::StringArray ({ "1 Loose", "> Factory", "2 Bright Lead", "3 Zap", "> Sue", "> User [x]", "4 Mine [x]", "-", "5 Show user folder" }));

    answer = orveltest::findMenuItem (menus.shown, "Zap");
    bar().mPresetNameButton->triggerClick();
    orveltest::pumpMessages (20);
    EXPECT_EQ (shownName(), "Zap");
    // After a choice, the name button returns to its normal state rather than staying pressed.
    EXPECT_EQ (bar().mPresetNameButton->getState(), juce::Button::buttonNormal);

    // Item 5 reveals every folder that isUserFolderName accepts, so "Sue" and "User" are each
    // revealed, in that order.
    answer = 5;
    bar().mPresetNameButton->triggerClick();
    orveltest::pumpMessages (10);
    ZELExternalOpener::setLauncherForTesting (nullptr);

    ASSERT_EQ (revealed.size(), 2);   // "Sue" and "User" both consist of U, S, E, R
    EXPECT_TRUE (revealed[0].endsWith ("Sue"));
    EXPECT_TRUE (revealed[1].endsWith ("User"));

    // "Users" is accepted too, while "Factory" and the empty string are not.
    EXPECT_TRUE (ZELEffectPanelPresetBar::isUserFolderName ("Users"));
    EXPECT_FALSE (ZELEffectPanelPresetBar::isUserFolderName ("Factory"));
    EXPECT_FALSE (ZELEffectPanelPresetBar::isUserFolderName (""));
}

TEST_F (PresetBar, SubPresetPanelTypeHasNoEditorWideControls)
{
    orveltest::TestEffectPanel panel (&rig.processor);
    panel.mNodeId = 3;
    panel.mPanelType = ZELEffectPanelType::SubPreset;
    // On a SubPreset panel the settings, tooltip, CPU meter and settings menu are left null. The
    // random button moves left to x 230, where the full bar puts notification, while save keeps
    // its mirrored place at 746 - 254.
    ZELEffectPanelPresetBar subBar (&rig.processor, &panel, {});
    subBar.setBounds (0, 1, 746, 26);

    EXPECT_EQ (subBar.mSettingsButton, nullptr);
    EXPECT_EQ (subBar.mTooltipButton, nullptr);
    EXPECT_EQ (subBar.mCPUMeter, nullptr);
    EXPECT_EQ (subBar.mSettingsMenu, nullptr);
    EXPECT_EQ (subBar.mRandomButton->getBounds().getX(), 230);
    EXPECT_EQ (subBar.mSaveButton->getBounds().getX(), 746 - 254);
}
} // namespace
