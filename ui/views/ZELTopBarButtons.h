#pragma once

#include "windowing/ZELFramePoll.h"
#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELLoadingAnimation.h"

/** The look the preset bar's buttons share: clicks do not toggle, the style, the colours MONO_300,
    MONO_100, YELLOW_100, YELLOW_200 (off, off under the mouse, on, on under the mouse), the icon
    (none when null) and the tooltip. */
void setUpTopBarButton (ZELButton& button, ZELButtonStyle style, const char* icon, int iconSize, const juce::String& tooltip);

/** A top-bar button that polls a busy predicate every 100 ms and, while busy, hides its own
    drawing behind a 14 x 14 spinner. The state is polled, never pushed: a job that starts and
    ends between two ticks never shows. The poll runs at the frames of the window the button is
    in (a vertical-blank listener), which wake the message thread anyway: a timer of its own
    woke JUCE's timer thread and the message thread ten times a second more. Out of every window
    (an editor closing, or its content taken out while the host hides it) nobody sees the
    spinner or the badge, and nothing polls. Message thread only. */
class ZELTopBarAnimatedButton : public ZELButton
{
public:
    explicit ZELTopBarAnimatedButton (ZELProcessorInterface* processorInterface);
    ~ZELTopBarAnimatedButton() override;

    /** One tick of the poll. */
    void poll();

    /** Whether the poll runs (the button is in a window). */
    bool isPolling() const noexcept { return mPolls.isRunning(); }

    /** The busy predicate. */
    virtual bool hasActiveJobs() = 0;

    /** Called at the end of every tick. */
    virtual void onTimerTick() {}

    void paint (juce::Graphics& g) override;
    void resized() override;

    /** Starts the poll when the button comes into a window, stops it when it leaves. */
    void parentHierarchyChanged() override;

    static constexpr int pollPeriodMs = 100;

    bool mIsBusy = false;
    std::unique_ptr<ZELLoadingAnimation> mLoadingAnimation;

private:
    ZELFramePoll mPolls { pollPeriodMs, [this] { poll(); } };
};

/** The bell of the actionable issues: opens the pop-up, carries a 6 x 6 RED_100 badge while
    issues are queued, and turns into the spinner while an update installer downloads. */
class ZELTopBarNotificationButton : public ZELTopBarAnimatedButton,
                                    public ZELMessageListener
{
public:
    explicit ZELTopBarNotificationButton (ZELProcessorInterface* processorInterface);
    ~ZELTopBarNotificationButton() override;

    bool hasActiveJobs() override;
    void mouseDown (const juce::MouseEvent& event) override;
    void paintOverChildren (juce::Graphics& g) override;
    void messageReceived (const ZELMessage* message) override;

    /** Where the badge goes on a button of this size. */
    static juce::Rectangle<float> getBadgeBounds (int width, int height);

    static inline const juce::String CLOSE_MOD_MATRIX { "CLOSE_MOD_MATRIX" };
};

/** The switch of the editor's tooltips: its toggle state mirrors the global TOOLTIP_STATE, a
    press negates the setting and announces it with "TOOLTIP_STATE_CHANGED". */
class ZELTopBarTooltipButton : public ZELButton,
                               public ZELMessageListener
{
public:
    explicit ZELTopBarTooltipButton (ZELProcessorInterface* processorInterface);
    ~ZELTopBarTooltipButton() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void messageReceived (const ZELMessage* message) override;

    static inline const juce::String TOOLTIP_STATE_CHANGED { "TOOLTIP_STATE_CHANGED" };

private:
    bool readSetting() const;
};

/** The settings cog of the preset bar; the bar gives it its look and click handler. */
class ZELTopBarSettingsButton : public ZELButton
{
public:
    using ZELButton::ZELButton;
};
