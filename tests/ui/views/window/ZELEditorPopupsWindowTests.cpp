// The editor's menus and its Save dialog as a host runs them: the editor's window inside a host's
// window, clicked through its peer. Each opens without a loop of its own (the click returns with
// it open, and the message loop that runs the editor runs it), answers from that loop, and closes
// unanswered at once when the host deletes the editor or hides its window.
#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "presets/ZELSubPresetActions.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/views/EditorTestSupport.h"
#include "ui/views/ZELEffectPanelPresetBar.h"
#include "ui/views/ZELOrvelFilterView.h"
#include "ui/views/ZELSubPresetFileWriter.h"

#include <gtest/gtest.h>

namespace test_zel_editor_popups_window_tests
{
using namespace orveltest;

/** The front modal component, when one shows. */
juce::Component* frontModal()
{
    auto* modal = juce::ModalComponentManager::getInstance()->getModalComponent (0);
    return modal != nullptr && modal->isShowing() ? modal : nullptr;
}

/** Notes a modal component that shows while a call that opens it has not returned yet, which only
    a loop of the call's own can run, and closes it so that the call returns. */
class NestedLoopWatch : private juce::Timer
{
public:
    NestedLoopWatch() { startTimer (20); }
    ~NestedLoopWatch() override { stopTimer(); }

    /** Runs the call; false when something modal ran inside it. */
    bool runsNoLoop (const std::function<void()>& call)
    {
        mInside = true;
        call();
        mInside = false;
        return ! mRanInside;
    }

private:
    void timerCallback() override
    {
        if (auto* modal = frontModal(); mInside && modal != nullptr)
        {
            mRanInside = true;
            juce::PopupMenu::dismissAllActiveMenus();
            modal->exitModalState (0);
        }
    }

    bool mInside = false, mRanInside = false;
};

template <typename Type>
Type* findChildOfType (juce::Component& parent, const std::function<bool (Type&)>& accept = {})
{
    for (auto* child : parent.getChildren())
    {
        if (auto* found = dynamic_cast<Type*> (child); found != nullptr && (! accept || accept (*found)))
            return found;

        if (auto* found = findChildOfType<Type> (*child, accept))
            return found;
    }

    return nullptr;
}

enum class Shown
{
    presetBrowser,
    settingsMenu,
    filterModeList,
    saveDialog
};

enum class OwnerGoes
{
    editorDeleted,
    windowHidden
};

/** The editor's window inside a host's window (as hosts embed it: a window of another client), the
    host's window shown. */
class EditorPopups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (! isDisplayAvailable())
            return;

        hostWindow = std::make_unique<WindowOfAnotherClient> (20, 20, 800, 480);
        hostHandle = hostWindow->getHandle();

        auto& editor = rig.open();
        editor.setTopLeftPosition (0, 0);
        editor.setVisible (true);
        editor.addToDesktop (0, (void*) (juce::pointer_sized_uint) hostHandle);
        pumpMessagesUntil ([&]
                           { return editor.isContentShown() && editor.isShowing(); },
                           3000);

        // JUCE keeps a menu open only while its process has the keyboard focus, as a host's
        // window the user clicked gives it (a bare X server gives it to nobody). A window of its
        // own holds it here, so that hiding the host's window does not take it: what closes a
        // menu then is the editor's doing, not JUCE's.
        focusHolder.setBounds (900, 700, 40, 40);
        focusHolder.addToDesktop (0);
        focusHolder.setVisible (true);
        focusHolder.getPeer()->grabFocus();
        pumpMessagesUntil ([]
                           { return juce::Process::isForegroundProcess(); },
                           3000);
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        pumpMessages (50);
    }

    OrvelFilterAudioProcessorEditor& editor() { return *dynamic_cast<OrvelFilterAudioProcessorEditor*> (rig.editor.get()); }
    ZELEffectPanelPresetBar& bar() { return *editor().getMainView()->getEffectPanel()->mPresetBar; }
    ZELOrvelFilterView& view() { return *dynamic_cast<ZELOrvelFilterView*> (editor().getMainView()->getEffectPanel()); }
    juce::File userFolder() { return ZELFolderManager::getUserSubPresetsFolder ("Orvel Filter"); }

    /** Clicks what opens it; true when the click returned without a loop of its own. */
    bool open (Shown shown)
    {
        NestedLoopWatch watch;
        return watch.runsNoLoop ([&]
                                 {
                                     switch (shown)
                                     {
                                         case Shown::presetBrowser: mouse.click (*bar().mPresetNameButton); break;
                                         case Shown::settingsMenu: mouse.click (*bar().mSettingsButton); break;
                                         case Shown::filterModeList: mouse.click (*view().mFilterModeDropdown->mDropdownBase); break;
                                         case Shown::saveDialog: mouse.click (*bar().mSaveButton); break;
                                     } });
    }

    juce::Component focusHolder;
    std::unique_ptr<WindowOfAnotherClient> hostWindow; // goes after the editor, whose window lies inside it
    EditorRig rig;
    unsigned long hostHandle = 0;
    PeerMouse mouse;
};

//==============================================================================
struct PopupCase
{
    const char* name;
    Shown shown;
    OwnerGoes goes;
};

class EditorPopupsClose : public EditorPopups
    , public ::testing::WithParamInterface<PopupCase>
{
};

TEST_P (EditorPopupsClose, OpenWithoutALoopAndCloseUnansweredWithTheEditor)
{
    ORVEL_REQUIRE_DISPLAY();
    const auto& c = GetParam();

    if (c.shown == Shown::saveDialog && juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "zenity or kdialog is installed: the dialog would be theirs, in a process of its own";

    userFolder().createDirectory();
    const auto mode = view().mFilterModeDropdown->mDropdownBase->getText();
    const auto filesBefore = userFolder().findChildFiles (juce::File::findFiles, true).size();

    ASSERT_TRUE (juce::Process::isForegroundProcess());
    ASSERT_TRUE (open (c.shown)) << "it ran a loop of its own inside the click";
    ASSERT_TRUE (pumpMessagesUntil ([]
                                    { return frontModal() != nullptr; },
                                    3000))
        << "nothing opened";
    const juce::Component::SafePointer<juce::Component> shown (frontModal());
    EXPECT_EQ (dynamic_cast<juce::FileChooserDialogBox*> (shown.getComponent()) != nullptr, c.shown == Shown::saveDialog);

    if (c.goes == OwnerGoes::editorDeleted)
    {
        rig.close();
    }
    else
    {
        mapWindowAsAnotherClient (hostHandle, false);
        ASSERT_TRUE (pumpMessagesUntil ([&]
                                        { return ! editor().isContentShown(); },
                                        3000));
    }

    // Gone from the screen at once, not at the next tick of a timer.
    EXPECT_TRUE (shown == nullptr || ! shown->isVisible());

    pumpMessages (200);
    EXPECT_EQ (shown, nullptr);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_FALSE (juce::PopupMenu::dismissAllActiveMenus()) << "a menu window is still there";
    EXPECT_EQ (userFolder().findChildFiles (juce::File::findFiles, true).size(), filesBefore);

    if (c.goes == OwnerGoes::windowHidden)
    {
        // Shown again, the editor answers as before: nothing was chosen meanwhile.
        mapWindowAsAnotherClient (hostHandle, true);
        ASSERT_TRUE (pumpMessagesUntil ([&]
                                        { return editor().isContentShown(); },
                                        3000));
        EXPECT_EQ (view().mFilterModeDropdown->mDropdownBase->getText(), mode);
        EXPECT_EQ (frontModal(), nullptr);
        ASSERT_TRUE (open (c.shown));
        EXPECT_TRUE (pumpMessagesUntil ([]
                                        { return frontModal() != nullptr; },
                                        3000))
            << "it did not open again";
    }
}

const PopupCase popupCases[] = {
    { "PresetBrowserEditorDeleted", Shown::presetBrowser, OwnerGoes::editorDeleted },
    { "PresetBrowserWindowHidden", Shown::presetBrowser, OwnerGoes::windowHidden },
    { "SettingsMenuEditorDeleted", Shown::settingsMenu, OwnerGoes::editorDeleted },
    { "SettingsMenuWindowHidden", Shown::settingsMenu, OwnerGoes::windowHidden },
    { "FilterModeListEditorDeleted", Shown::filterModeList, OwnerGoes::editorDeleted },
    { "FilterModeListWindowHidden", Shown::filterModeList, OwnerGoes::windowHidden },
    { "SaveDialogEditorDeleted", Shown::saveDialog, OwnerGoes::editorDeleted },
    { "SaveDialogWindowHidden", Shown::saveDialog, OwnerGoes::windowHidden },
};

INSTANTIATE_TEST_SUITE_P (Popups, EditorPopupsClose, ::testing::ValuesIn (popupCases),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

//==============================================================================
TEST_F (EditorPopups, TheSaveDialogSavesTheNameTypedIntoIt)
{
    ORVEL_REQUIRE_DISPLAY();

    if (juce::FileChooser::isPlatformDialogAvailable())
        GTEST_SKIP() << "zenity or kdialog is installed: the dialog would be theirs, in a process of its own";

    ASSERT_TRUE (open (Shown::saveDialog)) << "the dialog ran a loop of its own inside the click";
    ASSERT_TRUE (pumpMessagesUntil ([]
                                    { return frontModal() != nullptr; },
                                    3000));
    auto* dialog = dynamic_cast<juce::FileChooserDialogBox*> (frontModal());
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getName(), "Save preset");

    auto* browser = findChildOfType<juce::FileBrowserComponent> (*dialog);
    ASSERT_NE (browser, nullptr);
    EXPECT_EQ (browser->getRoot(), userFolder());
    browser->setFileName ("Typed");

    auto* save = findChildOfType<juce::TextButton> (*dialog, [] (juce::TextButton& b)
                                                    { return b.getButtonText() == "Save"; });
    ASSERT_NE (save, nullptr);
    save->triggerClick();

    const auto file = userFolder().getChildFile ("Typed.xml");
    ASSERT_TRUE (pumpMessagesUntil ([&]
                                    { return file.existsAsFile(); },
                                    3000))
        << "the answer saved nothing";
    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return bar().mPresetNameButton->getButtonText() == "Typed"; },
                                    2000));
    EXPECT_TRUE (pumpMessagesUntil ([]
                                    { return frontModal() == nullptr; },
                                    2000));
    EXPECT_FALSE (bar().mSaveButton->mSaveDialog.isOpen());
}

TEST_F (EditorPopups, ThePresetBrowserLoadsThePresetChosenInIt)
{
    ORVEL_REQUIRE_DISPLAY();
    // A sub-preset of the node in the group's folder; the node keeps its name meanwhile.
    auto& actions = *rig.rig.processor.getPresetManagerInterface()->getSubPresetActions();
    auto node = rig.rig.processor.getAudioGraphManagerInterface()->getNodeProcessor (3)->getPropertyTree();
    const auto nameBefore = node.getProperty ("SubPresetName");
    auto subPreset = actions.getStandardSubPreset (3, "Chosen");
    ASSERT_TRUE (ZELSubPresetFileWriter::write (subPreset, ZELFolderManager::getSubPresetsFolder ("Orvel Filter").getChildFile ("Chosen.xml")));
    node.setProperty ("SubPresetName", nameBefore, nullptr);
    ASSERT_NE (bar().mPresetNameButton->getButtonText(), "Chosen");

    ASSERT_TRUE (open (Shown::presetBrowser)) << "the menu ran a loop of its own inside the click";
    ASSERT_TRUE (pumpMessagesUntil ([]
                                    { return frontModal() != nullptr; },
                                    3000));

    // The keys a user presses: down to the first item (the group folder's one file), Return.
    for (const auto key : { juce::KeyPress::downKey, juce::KeyPress::returnKey })
    {
        auto* menuWindow = frontModal();
        ASSERT_NE (menuWindow, nullptr);
        menuWindow->keyPressed (juce::KeyPress (key));
        pumpMessages (50);
    }

    EXPECT_TRUE (pumpMessagesUntil ([&]
                                    { return bar().mPresetNameButton->getButtonText() == "Chosen"; },
                                    3000));
    EXPECT_EQ (frontModal(), nullptr);
}
} // namespace test_zel_editor_popups_window_tests
