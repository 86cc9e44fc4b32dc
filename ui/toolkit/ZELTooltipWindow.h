#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip window: JUCE's, with one switch that turns every tip off. Its size,
    place and painting come from the default look-and-feel.

    JUCE's window polls the pointer eight times a second for as long as it lives (each poll a
    round trip to the X server, and a wake-up of JUCE's timer thread and the message thread),
    and listens to every component's mouse events, which makes JUCE's desktop poll the pointer
    ten times a second more. A window with a parent listens to the parent's and its children's
    events only, and polls only while the pointer is over one of them: entering one starts the
    poll, leaving them all stops it and hides the tip. One without a parent works as JUCE's does.

    Message thread only; the parent outlives the window or the window is told nothing of it
    going (it then listens to nothing). */
class ZELTooltipWindow : public juce::TooltipWindow
{
public:
    ZELTooltipWindow (juce::Component* parent, int millisecondsBeforeTipAppears);
    ~ZELTooltipWindow() override;

    /** The tip for the component under the mouse, or nothing: while the switch is off, while
        the program is in the background, while a mouse button is down, for a component that is
        no tooltip client, and for one behind a modal component. */
    juce::String getTipFor (juce::Component& component) override;

    /** Whether the pointer is being polled for tips. */
    bool isPolling() const;

    /** Off at construction; the owner sets it from the stored setting. */
    bool mTooltipsEnabled = false;

    /** JUCE's own poll interval. */
    static constexpr int pollIntervalMs = 123;

private:
    // The parent's and its children's entries and exits reach this window (a nested mouse
    // listener of the parent).
    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;

    bool isOverParent (const juce::Component* component) const;
    void setPolling (bool shouldPoll);
    juce::Timer& getPoll();

    juce::Component::SafePointer<juce::Component> mListenedParent;
};
