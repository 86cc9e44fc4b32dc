// The dropdown under the mouse, through its window's peer: the right-click menus through the menu
// seam, and the filter-mode menu of the filter view on the real processor.
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELSubPresetActions.h"
#include "core/ZELSessionInfo.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/controls/DropdownTestSupport.h"
#include "ui/controls/ZELDropdown.h"
#include "ui/controls/ZELOrvelFilterHelpers.h"

namespace
{
using Info = ZELOrvelFilterNodeInfo;

//==============================================================================
/** A dropdown inside a window, driven by right clicks through the peer; menus through the seam. */
class DropdownRightClick : public orveltest::MenuSeamTest
{
protected:
    // Sets the size, fills the filter-mode items and answers every menu at once: its items are
    // added to menus, its placement to placements, and choice() picks the answer.
    DropdownRightClick()
    {
        dropdown->setBounds (0, 0, 174, 22);
        ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (dropdown->mDropdownBase.get());

        orveltest::answerMenusAtOnce ([this] (const juce::PopupMenu& menu, const ZELMenuPresenter::Placement& placement)
                                      {
                                          // Menus accumulate over a test's clicks, so two clicks
                                          // give two entries.
                                          for (juce::PopupMenu::MenuItemIterator items (menu); items.next();)
                                              menus.add (items.getItem().text);

                                          // Records the point only when the menu is placed on the
                                          // base at a given point; then the base-relative click
                                          // (60, 11) shows as "60, 11".
                                          placements.add (placement.target == &base() && placement.point ? placement.point->toString() : "elsewhere");
                                          // choice is read at each menu, so reassigning it between
                                          // clicks changes the answer; 1 picks the first item, and
                                          // 0 dismisses the menu.
                                          return choice(); });
    }

    ZELDropdownBase& base() { return *dropdown->mDropdownBase; }
    // Asks the real session whether node 3's filter mode is locked.
    bool locked() { return recorded.processor.getSessionInfo()->isPropertyLocked (3, Info::FilterModePropertyIdentifier); }

    void rightClick (juce::ModifierKeys keys = {})
    {
        // The last argument picks the right button unless Ctrl is down, so Ctrl sends a left click
        // with Ctrl.
        mouse.click (base(), { 60.0f, 11.0f }, keys, ! keys.isCtrlDown());
    }

    orveltest::RecordedProcessor recorded;
    // Declared after recorded, whose recorder it is built with; members are built in declaration
    // order. Held by pointer so a test can delete it mid-menu.
    std::unique_ptr<ZELDropdown> dropdown = std::make_unique<ZELDropdown> (&recorded.recorder);
    orveltest::PeerMouse mouse;
    juce::StringArray menus;
    juce::StringArray placements; // the click's point in the dropdown, for every menu
    std::function<int()> choice = [] { return 1; };
};

TEST_F (DropdownRightClick, APropertyOffersLockThenUnlock)
{
    ORVEL_REQUIRE_DISPLAY();
    const orveltest::TestWindow window (*dropdown, 174, 22);
    // Binds to node 3's filter mode, which offers the lock menu.
    base().setNodePropertyID (3, Info::FilterModePropertyIdentifier);

    // The menu offers only "Lock", and choice 1 takes it.
    rightClick();
    EXPECT_EQ (menus, juce::StringArray ("Lock"));
    EXPECT_TRUE (locked());
    EXPECT_EQ (placements, juce::StringArray ("60, 11")); // at the click
    // The right click brings up the lock menu but never the item list.
    EXPECT_FALSE (base().isPopupActive());

    rightClick (juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));   // Ctrl + left: the same menu
    // The second entry is the second menu's only item, now that the property is locked.
    EXPECT_EQ (menus, juce::StringArray ({ "Lock", "Unlock" }));
    EXPECT_FALSE (locked());

    choice = [] { return 0; };   // dismissed
    rightClick();
    EXPECT_FALSE (locked());
}

TEST_F (DropdownRightClick, NoLockMenuWithoutTheFlagsOrABinding)
{
    ORVEL_REQUIRE_DISPLAY();
    const orveltest::TestWindow window (*dropdown, 174, 22);

    // Three clicks (unbound, not property-lockable, not lockable) and not one brings up a menu.
    rightClick();   // unbound
    base().setNodePropertyID (3, Info::FilterModePropertyIdentifier);
    base().mPropertyLockable = false;
    rightClick();
    base().mPropertyLockable = true;
    base().mLockable = false;
    rightClick();

    EXPECT_TRUE (menus.isEmpty());
    EXPECT_FALSE (locked());
}

TEST_F (DropdownRightClick, AParameterGoesToTheOptionsMenuHook)
{
    ORVEL_REQUIRE_DISPLAY();
    const orveltest::TestWindow window (*dropdown, 174, 22);
    base().connectToParameter (2);

    rightClick();   // no hook yet: nothing happens

    juce::StringArray calls;
    // Records the control's parameter index and whether the event counts as a popup-menu click.
    ZELDropdownBase::parameterMenuHook = [&] (ZELDropdownBase& control, const juce::MouseEvent& e)
    {
        calls.add (juce::String (control.mParameterIndex) + (e.mods.isPopupMenu() ? " right" : ""));
    };

    rightClick();
    // One call, from the second click; the lock menu is not shown for a parameter.
    EXPECT_EQ (calls, juce::StringArray ("2 right"));
    EXPECT_TRUE (menus.isEmpty());
}

TEST_F (DropdownRightClick, ADropdownDeletedWhileItsMenuIsOpenIsNotTouched)
{
    ORVEL_REQUIRE_DISPLAY();
    auto window = std::make_unique<orveltest::TestWindow> (*dropdown, 174, 22);
    base().setNodePropertyID (3, Info::FilterModePropertyIdentifier);

    ZELMenuPresenter::Chosen answer;
    // Keeps the callback without calling it, so the menu stays open until the test answers.
    ZELMenuPresenter::presentForTests = [&] (const juce::PopupMenu&, const ZELMenuPresenter::Placement&, ZELMenuPresenter::Chosen onChosen)
    { answer = std::move (onChosen); };

    mouse.down (base(), { 60.0f, 11.0f }, {}, true); // returns with the menu open
    ASSERT_TRUE (answer);

    // The host's loop deletes the dropdown and its window while the menu is open; the choice
    // arrives afterwards.
    window.reset();
    dropdown.reset();
    // Answers "Lock" after the dropdown is gone; the lock stays off.
    answer (1);
    EXPECT_FALSE (locked());
    // The press was never released, so the process-wide modifier state is cleared here for the
    // tests that follow.
    juce::ModifierKeys::currentModifiers = {};
}

//==============================================================================
/** The filter view's mode menu on the real processor's filter node. */
class FilterModeDropdown : public orveltest::MenuSeamTest, public juce::ValueTree::Listener
{
protected:
    FilterModeDropdown()
    {
        // Dims on hover and fades around changes, as the filter view's dropdown does, and is bound
        // to node 3's filter mode.
        dropdown.setBounds (0, 0, 174, 22);
        auto& base = *dropdown.mDropdownBase;
        base.mDimTextOnHover = true;
        base.mFadeOnChange = true;
        ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (&base);
        base.setNodePropertyID (3, Info::FilterModePropertyIdentifier);
        // Listens to node 3's tree so that writes appear in the log in order with the fades.
        nodeTree().addListener (this);
    }

    // Runs before the members are destroyed, so the tree is still there to remove the listener
    // from.
    ~FilterModeDropdown() override { nodeTree().removeListener (this); }

    juce::ValueTree& nodeTree() { return recorded.processor.getParameterManagerInterface()->getNodeValueTree (3); }
    int mode() { return (int) nodeTree()[Info::FilterModePropertyIdentifier]; }

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
    {
        // Only filter-mode writes are logged, as "write" with the new mode.
        if (property == Info::FilterModePropertyIdentifier)
            recorded.log.add ("write " + tree[property].toString());
    }

    orveltest::RecordedProcessor recorded;
    ZELDropdown dropdown { &recorded.recorder };
    orveltest::PeerMouse mouse;
};

TEST_F (FilterModeDropdown, ASelectionIsAFadeOutOneWriteAndAFadeIn)
{
    ORVEL_REQUIRE_DISPLAY();
    const orveltest::TestWindow window (dropdown, 174, 22);
    ASSERT_EQ (dropdown.mDropdownBase->getText(), "Morph 24");   // mode 18, the default
    // Drops entries from construction, so only the click's sequence is compared.
    recorded.log.clear();

    // The right arrow steps to the next mode; the sequence completes through the message loop, so
    // the test pumps until the fade-in.
    mouse.click (*dropdown.mRightArrow);
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return recorded.log.contains ("fade-in"); }));

    // One step from the default mode 18 writes 19, once, between the fades.
    EXPECT_EQ (recorded.log, juce::StringArray ({ "fade-out", "write 19", "fade-in" }));
    EXPECT_EQ (dropdown.mDropdownBase->getText(), "Crest");
}

TEST_F (FilterModeDropdown, AfterLockASubPresetLoadKeepsTheMode)
{
    ORVEL_REQUIRE_DISPLAY();
    const orveltest::TestWindow window (dropdown, 174, 22);
    // Answers the lock menu with its first item, "Lock", before the right click below.
    orveltest::answerMenusAtOnce ([] (const juce::PopupMenu&, const ZELMenuPresenter::Placement&)
                                  { return 1; });
    mouse.click (*dropdown.mDropdownBase, { 60.0f, 11.0f }, {}, true);
    ASSERT_TRUE (recorded.processor.getSessionInfo()->isPropertyLocked (3, Info::FilterModePropertyIdentifier));

    auto& subPresets = *recorded.processor.getPresetManagerInterface()->getSubPresetActions();
    auto subPreset = subPresets.getStandardSubPreset (3, "Locked mode");
    // The sub-preset sets both the locked filter mode and the unlocked limiter mode to 2.
    subPreset.getChildWithName ("Node_Properties").setProperty (Info::FilterModePropertyIdentifier, 2, nullptr);
    subPreset.getChildWithName ("Node_Properties").setProperty (Info::OutputLimiterModePropertyIdentifier, 2, nullptr);

    subPresets.getStandardSubPresetLoadFunction (3) (subPreset);

    // The lock keeps the default mode 18 through the load.
    EXPECT_EQ (mode(), 18);
    EXPECT_EQ ((int) nodeTree()[Info::OutputLimiterModePropertyIdentifier], 2);   // the unlocked one loads
    // The dropdown still shows the mode it had.
    EXPECT_EQ (dropdown.mDropdownBase->getText(), "Morph 24");
}
} // namespace
