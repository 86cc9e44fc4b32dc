// Keyboard focus and popup windows on the X display: the text field takes the focus only while
// the user works in it, and the dropdown's menu ticks the sub-menu that holds the selection.
#include "tests/support/PeerMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/controls/DropdownTestSupport.h"
#include "ui/controls/ZELDropdown.h"
#include "ui/controls/ZELOrvelFilterHelpers.h"
#include "ui/controls/ZELTextEditor.h"

#include <gtest/gtest.h>

namespace
{
/** Takes the X focus for the window (once it is mapped) so that its components can take it. */
bool focusWindow (juce::Component& window)
{
    return orveltest::pumpMessagesUntil ([&]
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return false;

        peer->grabFocus();
        return peer->isFocused();
    }, 5000);
}

/** A text field in one window and a plain area (which wants no focus) in another. */
struct FocusRig
{
    FocusRig()
    {
        field.setSize (160, 24);
        elsewhere.setSize (100, 40);
        taker.setWantsKeyboardFocus (true);
        fieldContent.setSize (160, 60);
        fieldContent.addAndMakeVisible (field);
        fieldContent.addAndMakeVisible (taker);
        taker.setBounds (0, 30, 20, 20);
    }

    bool fieldHasFocus() { return field.getEditor().hasKeyboardFocus (true); }

    /** A click in the field, after which it must hold the focus. */
    ::testing::AssertionResult clickIntoTheField()
    {
        mouse.click (field.getEditor());

        if (! orveltest::pumpMessagesUntil ([this] { return fieldHasFocus(); }))
            return ::testing::AssertionFailure() << "the field did not take the focus";

        return ::testing::AssertionSuccess();
    }

    /** Shows the field's window (and the other one when asked), gives it the X focus and clicks
        into the field. */
    ::testing::AssertionResult openAndClickIntoTheField (bool withOtherWindow)
    {
        fieldWindow = std::make_unique<orveltest::TestWindow> (fieldContent, 160, 60);

        if (withOtherWindow)
            otherWindow = std::make_unique<orveltest::TestWindow> (elsewhere, 100, 40, juce::Point<int> (340, 700));

        if (! focusWindow (fieldWindow->getWindow()))
            return ::testing::AssertionFailure() << "the window did not take the X focus";

        return clickIntoTheField();
    }

    /** Whether the field gave the focus up and stopped wanting it. */
    ::testing::AssertionResult released()
    {
        if (! orveltest::pumpMessagesUntil ([this] { return ! fieldHasFocus() && ! field.getEditor().getWantsKeyboardFocus(); }))
            return ::testing::AssertionFailure() << "the field still holds or wants the focus";

        return ::testing::AssertionSuccess();
    }

    orveltest::UiTestProcessor pi;
    juce::Component fieldContent, elsewhere, taker;
    std::unique_ptr<ZELTextEditor> fieldOwner = std::make_unique<ZELTextEditor> (&pi);
    ZELTextEditor& field = *fieldOwner;
    orveltest::PeerMouse mouse;
    std::unique_ptr<orveltest::TestWindow> fieldWindow, otherWindow;
};

TEST (TextFieldFocus, AClickInsideTakesItAndAClickInAnotherWindowGivesItUp)
{
    ORVEL_REQUIRE_DISPLAY();
    FocusRig rig;
    EXPECT_FALSE (rig.field.getEditor().getWantsKeyboardFocus());

    ASSERT_TRUE (rig.openAndClickIntoTheField (true));
    EXPECT_TRUE (rig.field.getEditor().getWantsKeyboardFocus());

    rig.mouse.click (rig.elsewhere);
    EXPECT_TRUE (rig.released());

    ASSERT_TRUE (focusWindow (rig.fieldWindow->getWindow()));
    ASSERT_TRUE (rig.clickIntoTheField());   // and again
}

struct ReleaseCase
{
    const char* name;
    std::function<void (FocusRig&)> release;
};

class TextFieldRelease : public ::testing::TestWithParam<ReleaseCase> {};

TEST_P (TextFieldRelease, GivesUpTheFocusAndKeepsTheText)
{
    ORVEL_REQUIRE_DISPLAY();
    FocusRig rig;
    ASSERT_TRUE (rig.openAndClickIntoTheField (false));
    rig.field.getEditor().insertTextAtCaret ("Typed");

    GetParam().release (rig);

    EXPECT_TRUE (rig.released());
    EXPECT_TRUE (rig.field.getEditor().getText().contains ("Typed"));
}

INSTANTIATE_TEST_SUITE_P (Ways, TextFieldRelease, ::testing::Values (
    ReleaseCase { "Return", [] (FocusRig& r) { r.field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::returnKey)); } },
    ReleaseCase { "Escape", [] (FocusRig& r) { r.field.getEditor().keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); } },
    ReleaseCase { "FocusLoss", [] (FocusRig& r) { r.taker.grabKeyboardFocus(); } },
    ReleaseCase { "AClickBesideTheFieldInItsWindow", [] (FocusRig& r) { r.mouse.click (r.fieldContent, { 100.0f, 40.0f }); } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (TextFieldFocus, TheProcessWideListenerGoesWithTheField)
{
    ORVEL_REQUIRE_DISPLAY();
    FocusRig rig;
    ASSERT_TRUE (rig.openAndClickIntoTheField (true));

    rig.fieldOwner.reset();

    // A listener left behind would be called here through a dangling pointer.
    rig.mouse.click (rig.elsewhere);
    rig.mouse.click (rig.fieldContent, { 10.0f, 10.0f });
    orveltest::pumpMessages (20);
    SUCCEED();
}

//==============================================================================
TEST (DropdownMenu, OpeningTicksTheSubMenuThatHoldsTheSelection)
{
    ORVEL_REQUIRE_DISPLAY();
    orveltest::UiTestProcessor pi;
    ZELDropdown dropdown (&pi);
    dropdown.setSize (174, 22);
    auto& base = *dropdown.mDropdownBase;
    ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (&base);
    base.setSelectedId (19, juce::dontSendNotification);   // "Morph 24", in "Morphing"
    const orveltest::TestWindow window (dropdown, 174, 22);

    const auto ticks = [&]
    {
        juce::StringArray ticked;

        for (juce::PopupMenu::MenuItemIterator items (*base.getRootMenu()); items.next();)
            if (items.getItem().isTicked)
                ticked.add (items.getItem().text);

        return ticked;
    };

    base.showPopup();
    EXPECT_TRUE (base.isPopupActive());
    EXPECT_EQ (ticks(), juce::StringArray ("Morphing"));
    base.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    orveltest::pumpMessagesUntil ([&] { return ! base.isPopupActive(); });

    base.setSelectedId (55, juce::dontSendNotification);   // a phaser
    base.showPopup();
    EXPECT_EQ (ticks(), juce::StringArray ("Phaser"));
    base.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    orveltest::pumpMessagesUntil ([&] { return ! base.isPopupActive(); });

    base.mTickSubMenuOfSelection = false;
    base.setSelectedId (2, juce::dontSendNotification);
    base.showPopup();
    EXPECT_EQ (ticks(), juce::StringArray ("Phaser"));   // left as it was
    base.hidePopup();
    juce::PopupMenu::dismissAllActiveMenus();
    orveltest::pumpMessagesUntil ([&] { return ! base.isPopupActive(); });
}
} // namespace
