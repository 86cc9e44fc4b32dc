// The editor's tooltip window in a window of the X display, asked by JUCE's own poll for the
// component under the real pointer: the tip shows while JUCE counts the process as inactive (a
// hosted editor's case), never with the switch off or over a component without a tip, and a tip
// that is up goes once the switch is turned off.
#include "tests/support/PeerMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "ui/toolkit/ZELTooltipWindow.h"

#include <gtest/gtest.h>

namespace
{
struct TipComponent : juce::Component, juce::SettableTooltipClient
{
    TipComponent() { setTooltip ("Cutoff"); }
};

/** The editor's arrangement: the tooltip window a child of the content, 750 ms before a tip. */
class TooltipInAWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVEL_REQUIRE_DISPLAY();
        content.setSize (240, 80);

        for (auto* child : { static_cast<juce::Component*> (&client), &plain })
            content.addAndMakeVisible (child);

        client.setBounds (0, 0, 120, 80);
        plain.setBounds (120, 0, 120, 80);
        window = std::make_unique<orveltest::TestWindow> (content, 240, 80);
    }

    /** Moves the X pointer there until JUCE's mouse source reports the component under it. The
        pointer steps between two points a pixel apart inside the target: a pointer already
        resting there (left by an earlier test) makes no motion, and JUCE learns what lies under
        the pointer only from an event. */
    void pointAt (juce::Component& target)
    {
        const auto global = target.localPointToGlobal (target.getLocalBounds().getCentre());
        int steps = 0;
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&]
        {
            orveltest::warpPointer (global.x + steps++ % 2, global.y);
            return juce::Desktop::getInstance().getMainMouseSource().getComponentUnderMouse() == &target;
        }, 20000));
    }

    /** The tip window's size for the client's text, as the look-and-feel lays it out. */
    juce::Rectangle<int> cutoffTipSize() const
    {
        return tips.getLookAndFeel().getTooltipBounds ("Cutoff", {}, { 0, 0, 240, 80 }).withZeroOrigin();
    }

    juce::Component content;
    TipComponent client;
    juce::Component plain;
    ZELTooltipWindow tips { &content, 750 };
    std::unique_ptr<orveltest::TestWindow> window;
};

struct TipCase
{
    const char* name;
    bool enabled;
    bool overClient;
    bool shows;
};

class TooltipInAWindowCases : public TooltipInAWindow, public ::testing::WithParamInterface<TipCase> {};

TEST_P (TooltipInAWindowCases, JucesOwnPollShowsTheTipOnlyWhenTheRuleAllows)
{
    // JUCE counts a process active only once one of its windows had the keyboard focus; an
    // editor in a host's window never has it. No window here takes it.
    if (juce::Process::isForegroundProcess())
        GTEST_SKIP() << "a window of an earlier test in this process took the keyboard focus";

    // Pointed first: a tip up elsewhere would cover the component under the pointer.
    const auto& tip = GetParam();
    pointAt (tip.overClient ? static_cast<juce::Component&> (client) : plain);
    tips.mTooltipsEnabled = tip.enabled;

    if (tip.shows)
    {
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([this] { return tips.isVisible(); }, 5000));
        EXPECT_EQ (tips.getLocalBounds(), cutoffTipSize());
        EXPECT_FALSE (juce::Process::isForegroundProcess());
    }
    else
    {
        orveltest::pumpMessages (1500);   // twice the delay
        EXPECT_FALSE (tips.isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P (Conditions, TooltipInAWindowCases, ::testing::Values (
    TipCase { "ShownWhileTheProcessIsInactive", true, true, true },
    TipCase { "SwitchOff", false, true, false },
    TipCase { "NotATooltipClient", true, false, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (TooltipInAWindow, PollsThePointerOnlyWhileItIsOverTheParent)
{
    pointAt (client);
    EXPECT_TRUE (tips.isPolling());

    // Far from the window (it sits low on the left of the screen).
    orveltest::warpPointer (1000, 100);
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([this] { return ! tips.isPolling(); }, 5000));

    pointAt (plain);
    EXPECT_TRUE (tips.isPolling()) << "any component inside the parent";
}

TEST_F (TooltipInAWindow, ATipThatIsUpGoesAtTheNextPollOnceTheSwitchIsOff)
{
    pointAt (client);
    tips.mTooltipsEnabled = true;
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([this] { return tips.isVisible(); }, 5000));

    tips.mTooltipsEnabled = false;
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([this] { return ! tips.isVisible(); }, 1000));
}
} // namespace
