#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

/** Tells a resize the user makes with the mouse from the ones a host makes, for a component in a
    window a host holds: a window manager resizes the host's window while the user holds a mouse
    button on its frame (outside the component's window, where the component hears nothing of
    it); a host answering a request, or opening its window at a size it saved, does not.

    The press that opened the window is not a resize of the user's (a double click on Ardour's
    mixer strip opens the plug-in window while the second click is still held, and the host then
    sizes the window): a button held when the window shows counts only after it was let go. A
    button is only looked at while the component is in a window. The last steps of a drag can
    reach the component just after the button was let go (the window manager, the host and the
    socket each pass the size on): a resize within releaseGraceMs of a press of the user's still
    counts as the user's.

    Message thread only. Asks the X server (XQueryPointer), never opens a display. */
class ZELHeldButtonWatch : private juce::Timer
{
public:
    using Clock = std::function<std::uint32_t()>;

    /** clock gives milliseconds (JUCE's millisecond counter unless told). */
    explicit ZELHeldButtonWatch (juce::Component& component, Clock clock = {});
    ~ZELHeldButtonWatch() override { stopTimer(); }

    /** The component's window appeared, or showed again: a button held now opened it. */
    void windowShown();

    /** Whether the user holds a mouse button that went down after the window showed, or let one
        go less than releaseGraceMs ago (as last seen here). */
    bool isUserPressing();

    /** Whether a press held when the window showed is still taken for the one that opened it. */
    bool isOpeningPressHeld() const noexcept { return mOpeningPressHeld; }

    /** How often a press held at the window's showing is looked at until it is let go. */
    static constexpr int releasePollMs = 40;
    static constexpr std::uint32_t releaseGraceMs = 250;

private:
    bool isAnyButtonHeld() const;
    void timerCallback() override;

    juce::Component& mComponent;
    const Clock mClock;
    bool mOpeningPressHeld = false;
    std::uint32_t mLastUserPressMs = 0;
    bool mSawUserPress = false;

    JUCE_DECLARE_NON_COPYABLE (ZELHeldButtonWatch)
};
