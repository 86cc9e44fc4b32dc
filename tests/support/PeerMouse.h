#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orveltest
{
/** A window on the X display for tests that drive components with real peer events: the content
    sits at the window's top-left corner. JUCE drops a peer event at a point that another window
    covers, so the windows of one test must not overlap, and tests using them run one at a time
    (tests/ui/controls/window/). The default place, low on the left of the screen, is away from the
    middle where a bare Xvfb keeps its pointer and from the top-left corner where other tests'
    windows open. Needs a display (ORVEL_REQUIRE_DISPLAY). */
class TestWindow
{
public:
    TestWindow (juce::Component& content, int width, int height, juce::Point<int> position = { 40, 700 });
    ~TestWindow();

    juce::Component& getWindow() noexcept { return mWindow; }
    juce::ComponentPeer* getPeer() const { return mWindow.getPeer(); }

private:
    juce::Component mWindow;

    JUCE_DECLARE_NON_COPYABLE (TestWindow)
};

/** Sends mouse events through a component's peer as JUCE's X11 event handler does: it first sets
    ModifierKeys::currentModifiers (JUCE takes a mouse event's keyboard modifiers from there, not
    from the event), then calls ComponentPeer::handleMouseEvent at a time of its own. Separate
    clicks are a second apart; the clicks of doubleClick 50 ms apart, so JUCE counts them as one
    double click. Message thread only. */
class PeerMouse
{
public:
    /** A left or right button press at a point of the target, in the target's coordinates. */
    void down (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {}, bool rightButton = false);
    void up (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {});

    /** A press and a release at the point (the centre when none is given). */
    void click (juce::Component& target, juce::ModifierKeys keys = {}, bool rightButton = false);
    void click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys = {}, bool rightButton = false);

    /** Two left clicks in quick succession at the target's centre. */
    void doubleClick (juce::Component& target, juce::ModifierKeys keys = {});

    /** The keys with the right or left button flag, as currentModifiers holds them while down. */
    static juce::ModifierKeys withButton (juce::ModifierKeys keys, bool rightButton);

private:
    void send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers);

    juce::int64 mTime = juce::Time::currentTimeMillis();
};
} // namespace orveltest
