// The preset bar's browser as a user opens it: a click on the name button of the editor that
// createEditor builds opens JUCE's own menu, which is never narrower than the button (short
// names leave it exactly the button's width) and widens for a long name.
// ORVEL_EDITOR_PICTURE_DIR=folder writes what each case shows there, the menu over the editor.
#include "core/ZELFolderManager.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/views/EditorTestSupport.h"
#include "ui/views/ZELEffectPanelPresetBar.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
/** Waits for the menu window JUCE made modal, notes its bounds and a picture of it, then closes
    every menu. Gives up (closing them all the same) after 5 s. */
class MenuWatcher : private juce::Timer
{
public:
    explicit MenuWatcher (juce::Component& owner) : mOwner (owner) { startTimer (20); }
    ~MenuWatcher() override { stopTimer(); }

    juce::Rectangle<int> mLocalBounds, mScreenBounds;
    juce::Image mPicture;
    bool mFound = false;

private:
    void timerCallback() override
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();

        if (modal != nullptr && modal != &mOwner && ! mOwner.isParentOf (modal) && modal->isShowing())
        {
            mFound = true;
            mLocalBounds = modal->getLocalBounds();
            mScreenBounds = modal->getScreenBounds();
            const auto scale = (float) mScreenBounds.getWidth() / (float) juce::jmax (1, mLocalBounds.getWidth());
            mPicture = modal->createComponentSnapshot (mLocalBounds, true, scale);
        }

        if (mFound || ++mTicks > 250)
        {
            stopTimer();
            juce::PopupMenu::dismissAllActiveMenus();
            mDone = true;
        }
    }

public:
    bool mDone = false;

private:
    juce::Component& mOwner;
    int mTicks = 0;
};

struct BrowserWidthCase
{
    const char* name;
    double scale;
    juce::StringArray files; // sub-preset files below the group folder
    bool widerThanTheButton;
};

class PresetBrowserMenu : public ::testing::TestWithParam<BrowserWidthCase>
{
};

TEST_P (PresetBrowserMenu, IsAtLeastAsWideAsTheNameButton)
{
    ORVEL_REQUIRE_DISPLAY();
    const auto& c = GetParam();

    orveltest::EditorRig rig;
    rig.storeSetting (ZELGlobalInfoDefines::EDITOR_SCALE_FACTOR, c.scale);

    for (const auto& path : c.files)
    {
        // The browser lists file names; what the files hold matters only when one is chosen.
        const auto file = ZELFolderManager::getSubPresetsFolder ("Orvel Filter").getChildFile (path);
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText ("<x/>"));
    }

    auto& editor = rig.openInWindow();
    orveltest::pumpMessages (100);
    auto* bar = editor.getMainView()->getEffectPanel()->mPresetBar.get();
    ASSERT_NE (bar, nullptr);
    auto& nameButton = *bar->mPresetNameButton;
    ASSERT_EQ (nameButton.getWidth(), 746 - 282 - (258 + 24)); // between previous and next

    // JUCE closes a menu of a process that has no window with the keyboard focus as soon as it
    // looks (a host's window the user clicked has it; a bare X server gives it to nobody).
    editor.getPeer()->grabFocus();
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([]
                                               { return juce::Process::isForegroundProcess(); },
                                               3000));

    MenuWatcher watcher (editor);
    orveltest::PeerMouse().click (nameButton); // returns at once, the menu open
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
                                               { return watcher.mDone; },
                                               10000));

    ASSERT_TRUE (watcher.mFound) << "no menu opened";
    const auto buttonOnScreen = nameButton.getScreenBounds();

    if (c.widerThanTheButton)
    {
        EXPECT_GT (watcher.mLocalBounds.getWidth(), nameButton.getWidth());
    }
    else
    {
        EXPECT_EQ (watcher.mLocalBounds.getWidth(), nameButton.getWidth());
        EXPECT_NEAR (watcher.mScreenBounds.getWidth(), buttonOnScreen.getWidth(), 1);
    }

    EXPECT_NEAR (watcher.mScreenBounds.getX(), buttonOnScreen.getX(), 1); // attached below the button
    EXPECT_GE (watcher.mScreenBounds.getY(), buttonOnScreen.getBottom() - 1);

    if (const auto* folder = std::getenv ("ORVEL_EDITOR_PICTURE_DIR"))
    {
        // The editor and, where it lies on the screen, the menu over it.
        const auto editorOnScreen = editor.getScreenBounds();
        const auto area = editorOnScreen.getUnion (watcher.mScreenBounds);
        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), true);
        {
            juce::Graphics g (picture);
            g.drawImageAt (editor.createComponentSnapshot (editor.getLocalBounds(), true, 1.0f),
                           editorOnScreen.getX() - area.getX(), editorOnScreen.getY() - area.getY());
            g.drawImageAt (watcher.mPicture, watcher.mScreenBounds.getX() - area.getX(), watcher.mScreenBounds.getY() - area.getY());
        }

        const auto file = juce::File (folder).getChildFile ("preset-browser-" + juce::String (c.name) + ".png");
        file.deleteFile();
        juce::FileOutputStream stream (file);
        juce::PNGImageFormat().writeImageToStream (picture, stream);
    }
}

const BrowserWidthCase browserWidthCases[] = {
    { "ShortNames", 1.0, { "A.xml", "Bb.xml", "User/Mine.xml" }, false },
    { "ShortNamesScaled", 1.5, { "A.xml", "Bb.xml" }, false },
    { "LongName", 1.0, { "A.xml", "An evening of very long sub-preset names that need the room.xml" }, true },
};

INSTANTIATE_TEST_SUITE_P (Names, PresetBrowserMenu, ::testing::ValuesIn (browserWidthCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace
