/*
 * Builds the preset bar's buttons. setUpTopBarButton gives them a shared look. The animated base
 * polls a busy predicate on the window's frames while the button is in a window, and swaps its
 * drawing for a spinner when the answer changes. The bell queries the download state and the issue
 * manager, and repaints on the issue pop-up's messages. The tooltip switch keeps its toggle state
 * in step with the stored global setting through a message.
 */
#include "ui/views/ZELTopBarButtons.h"

#include "constants/ZELGlobalInfoDefines.h"
#include "constants/ZELGlobalTooltips.h"
#include "constants/ZELInterfaceColors.h"
#include "core/ZELGlobalInfo.h"
#include "services/ZELActionableIssueManager.h"
#include "ui/views/ZELActionableIssueView.h"
#include "ui/views/ZELUpdateDownloadState.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;

void setUpTopBarButton (ZELButton& button, ZELButtonStyle style, const char* icon, int iconSize, const juce::String& tooltip)
{
    // The owners decide the state themselves, so a click never flips it.
    button.setClickingTogglesState (false);
    button.setButtonStyle (style);
    button.getButtonStyle().mColours = { Colors::MONO_300, Colors::MONO_100, Colors::YELLOW_100, Colors::YELLOW_200 };

    if (icon != nullptr)
        button.getButtonStyle().mIcon1.setData (icon, (size_t) iconSize);

    button.setTooltip (tooltip);
}

//==============================================================================
ZELTopBarAnimatedButton::ZELTopBarAnimatedButton (ZELProcessorInterface* processorInterface)
    : ZELButton (processorInterface)
{
    setClickingTogglesState (false);

    // The spinner starts hidden and lets clicks pass to the button. poll shows it.
    mLoadingAnimation = std::make_unique<ZELLoadingAnimation> (processorInterface);
    mLoadingAnimation->mDotSize = 2.5f;
    mLoadingAnimation->setInterceptsMouseClicks (false, false);
    addChildComponent (*mLoadingAnimation);
}

ZELTopBarAnimatedButton::~ZELTopBarAnimatedButton()
{
    // The poll is stopped in the destructor body, before any member is destroyed.
    mPolls.stop();
}

void ZELTopBarAnimatedButton::poll()
{
    const auto busy = hasActiveJobs();

    // Work happens only when the state changes. Over ticks of false, true, true, false, the
    // spinner appears on the second tick, nothing changes on the third, and it hides on the
    // fourth.
    if (busy != mIsBusy)
    {
        mIsBusy = busy;
        mLoadingAnimation->setVisible (busy);

        if (busy)
        {
            // Each new busy spell starts the spinner from time zero, driven by vertical-blank
            // callbacks that stop again when it hides.
            mLoadingAnimation->mAnimationTime = 0.0f;
            mLoadingAnimation->setCallVBlankCallback (true);
            mLoadingAnimation->repaint();
        }
        else
        {
            mLoadingAnimation->setCallVBlankCallback (false);
        }

        // The button repaints too, so paint switches between the icon and nothing.
        repaint();
    }

    // Runs on every tick, whether or not the busy state changed.
    onTimerTick();
}

void ZELTopBarAnimatedButton::parentHierarchyChanged()
{
    ZELButton::parentHierarchyChanged();

    // JUCE 7.0.5's attachment stays with the window it last had when the button leaves every
    // window: it goes, and a new one comes with the next window.
    if (getPeer() == nullptr)
        mPolls.stop();
    else
        mPolls.start (*this, ZELFramePoll::First::atNextFrame);
}

void ZELTopBarAnimatedButton::paint (juce::Graphics& g)
{
    // When idle it draws through juce::Button::paint. While busy only the spinner child shows.
    if (! mIsBusy)
        juce::Button::paint (g);
}

void ZELTopBarAnimatedButton::resized()
{
    ZELButton::resized();
    // The spinner is a 14 × 14 square centred on the button. On a 34 × 34 button it lands at (10,
    // 10).
    mLoadingAnimation->setBounds (juce::Rectangle<int> (14, 14).withCentre (getLocalBounds().getCentre()));
}

//==============================================================================
ZELTopBarNotificationButton::ZELTopBarNotificationButton (ZELProcessorInterface* processorInterface)
    : ZELTopBarAnimatedButton (processorInterface),
      ZELMessageListener (processorInterface)
{
    setUpTopBarButton (*this, ZELButtonStyle::FlatSVG, BinaryData::Lumerin_TopBar_Notification_Bell_svg,
                       BinaryData::Lumerin_TopBar_Notification_Bell_svgSize, "Notifications");

    // These three messages change the badge or the pop-up, and each one leads to a repaint.
    listenToMessage (ZELActionableIssueView::ACTIONABLE_ISSUE_QUEUE_CHANGED);
    listenToMessage (ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP);
    listenToMessage (ZELActionableIssueView::HIDE_ACTIONABLE_ISSUE_POPUP);
}

ZELTopBarNotificationButton::~ZELTopBarNotificationButton() = default;

bool ZELTopBarNotificationButton::hasActiveJobs()
{
    // Busy only while an update download runs.
    return isUpdateDownloadRunning (getProcessorInterface());
}

void ZELTopBarNotificationButton::mouseDown (const juce::MouseEvent& event)
{
    ZELButton::mouseDown (event);

    // Acts on the press rather than the release. It posts the message that closes the mod matrix
    // before the one that shows the issue pop-up.
    auto* bus = getProcessorInterface()->getMessageManagerInterface();
    bus->postMessage (CLOSE_MOD_MATRIX);
    bus->postMessage (ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP);
}

juce::Rectangle<float> ZELTopBarNotificationButton::getBadgeBounds (int width, int height)
{
    // For a 30 × 30 button the badge sits at (19, 5) with a size of 6 × 6.
    return { width / 2.0f + 4.0f, height / 2.0f - 10.0f, 6.0f, 6.0f };
}

void ZELTopBarNotificationButton::paintOverChildren (juce::Graphics& g)
{
    // While busy the spinner replaces the bell, so no badge is drawn.
    if (mIsBusy)
        return;

    auto* issues = getProcessorInterface()->getActionableIssueManager();

    // With no issue manager, or an empty queue, the badge is left out.
    if (issues != nullptr && issues->hasIssuesInQueue())
    {
        g.setColour (Colors::RED_100);
        g.fillEllipse (getBadgeBounds (getWidth(), getHeight()));
    }
}

void ZELTopBarNotificationButton::messageReceived (const ZELMessage* message)
{
    if (message->id == ZELActionableIssueView::ACTIONABLE_ISSUE_QUEUE_CHANGED
        || message->id == ZELActionableIssueView::SHOW_ACTIONABLE_ISSUE_POPUP
        || message->id == ZELActionableIssueView::HIDE_ACTIONABLE_ISSUE_POPUP)
        repaint();
}

//==============================================================================
ZELTopBarTooltipButton::ZELTopBarTooltipButton (ZELProcessorInterface* processorInterface)
    : ZELButton (processorInterface),
      ZELMessageListener (processorInterface)
{
    setUpTopBarButton (*this, ZELButtonStyle::FlatSVGAlt, BinaryData::Question_Effect_Topbar_svg, BinaryData::Question_Effect_Topbar_svgSize,
                       ZELGlobalTooltips::TooltipMode);
    // The switch starts from the stored setting without notifying listeners.
    setToggleState (readSetting(), juce::dontSendNotification);
    listenToMessage (TOOLTIP_STATE_CHANGED);
}

ZELTopBarTooltipButton::~ZELTopBarTooltipButton() = default;

bool ZELTopBarTooltipButton::readSetting() const
{
    // An absent setting reads as false, meaning tooltips are off.
    return (bool) getProcessorInterface()->getGlobalInfo()->getSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, false);
}

void ZELTopBarTooltipButton::mouseDown (const juce::MouseEvent& event)
{
    ZELButton::mouseDown (event);

    // The stored setting is negated, not the toggle state, so the two cannot drift apart.
    const auto newState = ! readSetting();
    getProcessorInterface()->getGlobalInfo()->setSetting (ZELGlobalInfoDefines::TOOLTIP_STATE, newState);
    setToggleState (newState, juce::dontSendNotification);
    // Every tooltip switch that listens, including this one, rereads the setting when the message
    // arrives.
    getProcessorInterface()->getMessageManagerInterface()->postMessage (TOOLTIP_STATE_CHANGED);
}

void ZELTopBarTooltipButton::messageReceived (const ZELMessage* message)
{
    if (message->id == TOOLTIP_STATE_CHANGED)
        setToggleState (readSetting(), juce::dontSendNotification);
}
