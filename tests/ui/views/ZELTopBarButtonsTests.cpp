// The top-bar buttons on the real processor: the bell's badge and bus messages, the busy poll
// and spinner, and the tooltip switch over the global setting.
#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELInterfaceColors.h"
#include "core/ZELGlobalInfo.h"
#include "services/ZELActionableIssueManager.h"
#include "tests/support/PixelProbes.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "tests/support/ServiceTestProcessor.h"
#include "ui/views/ZELActionableIssueView.h"
#include "ui/views/ZELTopBarButtons.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
using orveltest::BusRecorder;

/** An animated button whose busy predicate a test sets. */
struct ScriptedBusyButton : ZELTopBarAnimatedButton
{
    using ZELTopBarAnimatedButton::ZELTopBarAnimatedButton;
    // Each poll reads this flag as the busy predicate, so a test can flip it between polls and see
    // only the value present at the moment of polling.
    bool hasActiveJobs() override { return busy; }
    // Counts timer ticks; the busy test makes three poll calls and expects exactly three ticks, so
    // each poll makes one tick whether or not the spinner changes.
    void onTimerTick() override { ++ticks; }
    bool busy = false;
    int ticks = 0;
};

// Builds a single-click press at (5, 5) with the component as both event and originator, which is
// all the buttons' mouseDown handlers need.
juce::MouseEvent pressOn (juce::Component& c)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), { 5.0f, 5.0f }, {}, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                             &c, &c, juce::Time::getCurrentTime(), { 5.0f, 5.0f }, juce::Time::getCurrentTime(), 1, false);
}

// Members are constructed in declaration order, so the scoped root exists before the processor is
// built and outlives it on teardown.
class TopBar : public ::testing::Test
{
protected:
    orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
};

TEST_F (TopBar, BellBadgeFollowsTheQueueAndPressAsksForThePopup)
{
    ZELTopBarNotificationButton bell (&processor);
    bell.setBounds (0, 0, 24, 24);
    // The badge is a 6 by 6 square near the top-right corner of a 24 by 24 button.
    EXPECT_EQ (ZELTopBarNotificationButton::getBadgeBounds (24, 24), juce::Rectangle<float> (16.0f, 2.0f, 6.0f, 6.0f));

    const auto badgePixel = [&]
    {
        // The image is painted at scale 2, so pixel (38, 10) is the logical point (19, 5), which
        // lies inside the badge square 16..22 by 2..8.
        const auto image = orveltest::paintImage (24, 24, [&] (juce::Graphics& g) { bell.paintOverChildren (g); }, 2.0f);
        return orveltest::pixel (image, 38, 10);
    };

    // With an empty issue queue the badge is not drawn, so the pixel is fully transparent.
    EXPECT_EQ (badgePixel().getAlpha(), 0);

    processor.getActionableIssueManager()->addActionableIssue (
        std::make_shared<ZELIssues::DismissibleNotice> (&processor, "Note", "Text"), false, true);
    EXPECT_TRUE (orveltest::colourNear (badgePixel(), Colors::RED_100));

    // The recorder keeps messages in arrival order, so this checks that the mod matrix is told to
    // close before the popup is requested.
    BusRecorder bus (&processor, { ZELTopBarNotificationButton::CLOSE_MOD_MATRIX, ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP });
    bell.mouseDown (pressOn (bell));
    EXPECT_EQ (bus.received, juce::StringArray ({ "CLOSE_MOD_MATRIX", "SHOW_ACTIONABLE_ISSUE_POPUP" }));

    // The badge stays hidden while busy even though the queue still holds the notice.
    bell.mIsBusy = true;   // the spinner hides the badge
    EXPECT_EQ (badgePixel().getAlpha(), 0);
}

TEST_F (TopBar, BusyPollShowsTheSpinnerOnlyWhileBusy)
{
    ScriptedBusyButton button (&processor);
    button.setBounds (0, 0, 24, 24);
    // Polling needs a window's frames; an unparented button has none, so the test drives poll by
    // hand.
    EXPECT_FALSE (button.isPolling()) << "it polls at the frames of a window, and has none";
    EXPECT_EQ (ZELTopBarAnimatedButton::pollPeriodMs, 100);
    // The 14-pixel spinner is centred in the 24-pixel button: (24 - 14) / 2 = 5 on each side.
    EXPECT_EQ (button.mLoadingAnimation->getBounds(), juce::Rectangle<int> (5, 5, 14, 14));
    EXPECT_FALSE (button.mLoadingAnimation->isVisible());
    EXPECT_FLOAT_EQ (button.mLoadingAnimation->mDotSize, 2.5f);

    button.busy = true;
    // Poll only sees the flag's value when it runs, so a job that starts and ends between two
    // polls never shows the spinner.
    button.busy = false;   // started and ended between two ticks: never shown
    button.poll();
    EXPECT_FALSE (button.mLoadingAnimation->isVisible());

    button.busy = true;
    // A stale animation time is set so the check below can show that starting the spinner resets
    // it to 0.
    button.mLoadingAnimation->mAnimationTime = 500.0f;
    button.poll();
    EXPECT_TRUE (button.mIsBusy);
    EXPECT_TRUE (button.mLoadingAnimation->isVisible());
    EXPECT_TRUE (button.mLoadingAnimation->mCallVBlankCallback);
    EXPECT_EQ (button.mLoadingAnimation->mAnimationTime, 0.0f);
    // While the spinner shows, the button's own paint draws nothing; the total alpha of the
    // painted image is zero.
    EXPECT_EQ (orveltest::totalAlpha (orveltest::paintImage (24, 24, [&] (juce::Graphics& g) { button.paint (g); })), 0.0);

    button.busy = false;
    button.poll();
    EXPECT_FALSE (button.mLoadingAnimation->isVisible());
    // Hiding the spinner also stops its vertical-blank callback, so an idle button does no
    // animation work.
    EXPECT_FALSE (button.mLoadingAnimation->mCallVBlankCallback);
    EXPECT_EQ (button.ticks, 3);
}

TEST_F (TopBar, TooltipButtonTogglesTheSettingAndAnnouncesIt)
{
    auto* global = processor.getGlobalInfo();
    // Removing the property makes the setting absent, so the button must start from the default
    // and show as off.
    global->getGlobalValueTree().removeProperty (ZELGlobalInfoDefines::TOOLTIP_STATE, nullptr);

    ZELTopBarTooltipButton button (&processor);
    button.setBounds (0, 0, 24, 24);
    EXPECT_FALSE (button.getToggleState());

    BusRecorder bus (&processor, { ZELTopBarTooltipButton::TOOLTIP_STATE_CHANGED });
    button.mouseDown (pressOn (button));
    // The default passed here is false, so a true result proves the press wrote the value rather
    // than the default being read back.
    EXPECT_TRUE ((bool) global->getSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, false));   // absent: the first press stores true
    EXPECT_TRUE (button.getToggleState());
    // One press posts exactly one change message.
    EXPECT_EQ (bus.received.size(), 1);

    button.mouseDown (pressOn (button));
    // The default here is true, so a false result proves the second press stored false.
    EXPECT_FALSE ((bool) global->getSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, true));
    EXPECT_FALSE (button.getToggleState());

    // The setting is changed without going through the button; only the posted message makes the
    // button re-read it and update its toggle.
    global->setSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, true);   // changed elsewhere, then announced
    processor.getMessageManagerInterface()->postMessage (ZELTopBarTooltipButton::TOOLTIP_STATE_CHANGED);
    EXPECT_TRUE (button.getToggleState());
}
} // namespace
