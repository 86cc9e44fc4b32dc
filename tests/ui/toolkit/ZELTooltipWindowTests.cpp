// Which component under the mouse gets its tip: the switch, the foreground, the mouse buttons,
// tooltip clients and modal components. Needs a display: the components are on screen.
#include "tests/support/XDisplaySupport.h"
#include "ui/toolkit/ZELTooltipWindow.h"

#include <gtest/gtest.h>

namespace
{
// Its tip text "Cutoff" is the exact string the test expects back from getTipFor whenever a case
// shows a tip.
struct TipComponent : juce::Component, juce::SettableTooltipClient
{
    TipComponent() { setTooltip ("Cutoff"); }
};

// The defaults are the case where the tip shows. Each named case below moves one field away from
// them, and only ShiftDoesNotMatter still expects the tip.
struct TipCase
{
    const char* name;
    bool enabled = true;
    bool showing = true;
    juce::ModifierKeys::Flags button = juce::ModifierKeys::noModifiers;
    bool client = true;
    bool blockedByModal = false;
    // Whether getTipFor should return "Cutoff" (true) or the empty string (false).
    bool shows = true;
};

/** Gives the mouse buttons back when the test ends. */
struct ScopedModifiers
{
    // Keeps the modifiers that were current before overwriting them, so the destructor can put
    // them back even when an expectation fails.
    explicit ScopedModifiers (juce::ModifierKeys keys) : previous (juce::ModifierKeys::currentModifiers)
    {
        juce::ModifierKeys::currentModifiers = keys;
    }

    ~ScopedModifiers() { juce::ModifierKeys::currentModifiers = previous; }

    juce::ModifierKeys previous;
};

class TooltipWindowTip : public ::testing::TestWithParam<TipCase> {};

TEST_P (TooltipWindowTip, ShowsOnlyForAnUnblockedClientInTheForegroundWithTheSwitchOn)
{
    ORVEL_REQUIRE_DISPLAY();
    const auto& tip = GetParam();

    juce::Component window;
    window.setBounds (0, 0, 120, 60);
    TipComponent client;
    juce::Component plain;

    // Both children get the same bounds in the same window, so the plain one differs from the
    // client only in having no tooltip.
    for (auto* child : { static_cast<juce::Component*> (&client), &plain })
    {
        window.addAndMakeVisible (child);
        child->setBounds (0, 0, 60, 30);
    }

    // Only a showing case puts the window on the desktop. Otherwise the case relies on the test
    // process itself not being in the foreground, which the else branch asserts.
    if (tip.showing)
    {
        window.addToDesktop (0);
        window.setVisible (true);
    }
    else
    {
        // A component off screen is in the foreground only while the process is.
        ASSERT_FALSE (juce::Process::isForegroundProcess());
    }

    juce::Component modal;
    modal.setBounds (200, 0, 40, 40);

    // The modal component sits at x 200, clear of the 120 by 60 window, so it blocks the client by
    // being modal and not by covering it.
    if (tip.blockedByModal)
    {
        modal.addToDesktop (0);
        modal.setVisible (true);
        modal.enterModalState (false);
    }

    // Tips start switched off (see StartsWithTipsOff), so each case sets the switch itself.
    ZELTooltipWindow tips (nullptr, 750);
    tips.mTooltipsEnabled = tip.enabled;
    // Declared last, so it is destroyed first and the buttons are given back before the components
    // go.
    const ScopedModifiers buttons { juce::ModifierKeys (tip.button) };

    const auto shown = tips.getTipFor (tip.client ? static_cast<juce::Component&> (client) : plain);
    EXPECT_EQ (shown, tip.shows ? "Cutoff" : "");

    // Leaving the modal state keeps it from blocking components in the cases that run after this
    // one.
    if (tip.blockedByModal)
        modal.exitModalState (0);
}

// The lambda names each instantiation after its case, e.g. LeftButtonDown, so a failure shows
// which condition broke.
INSTANTIATE_TEST_SUITE_P (Conditions, TooltipWindowTip, ::testing::Values (
    TipCase { "Shown" },
    TipCase { "SwitchOff", false, true, juce::ModifierKeys::noModifiers, true, false, false },
    TipCase { "NotInTheForeground", true, false, juce::ModifierKeys::noModifiers, true, false, false },
    TipCase { "LeftButtonDown", true, true, juce::ModifierKeys::leftButtonModifier, true, false, false },
    TipCase { "RightButtonDown", true, true, juce::ModifierKeys::rightButtonModifier, true, false, false },
    TipCase { "MiddleButtonDown", true, true, juce::ModifierKeys::middleButtonModifier, true, false, false },
    TipCase { "ShiftDoesNotMatter", true, true, juce::ModifierKeys::shiftModifier, true, false, true },
    TipCase { "NotATooltipClient", true, true, juce::ModifierKeys::noModifiers, false, false, false },
    TipCase { "BehindAModalComponent", true, true, juce::ModifierKeys::noModifiers, true, true, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (TooltipWindow, StartsWithTipsOff)
{
    const ZELTooltipWindow tips (nullptr, 750);
    EXPECT_FALSE (tips.mTooltipsEnabled);
}
} // namespace
