/*
 * Drives components through their native window peer, as a desktop's own mouse events would.
 * TestWindow gives the content a temporary desktop window and so a peer. PeerMouse builds presses,
 * releases and clicks from calls to send, which sets the global modifiers and then hands the event
 * to the peer, stamped with the object's own clock mTime. click and doubleClick move that clock
 * forward, and so decide whether JUCE pairs two presses into a double click.
 */
#include "tests/support/PeerMouse.h"

namespace orveltest
{
TestWindow::TestWindow (juce::Component& content, int width, int height, juce::Point<int> position)
{
    // The window is sized and placed before it gets a peer, so the native window opens there.
    mWindow.setBounds (position.x, position.y, width, height);
    mWindow.addAndMakeVisible (content);
    // With the content at the window's origin, the content's coordinates and the window's are the
    // same.
    content.setTopLeftPosition (0, 0);
    // Only from here on does the window have a peer; send asserts on a target without one.
    mWindow.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    mWindow.setVisible (true);
}

TestWindow::~TestWindow()
{
    // The peer goes before the children are detached; removeAllChildren does not delete the
    // caller's content, which outlives the window.
    mWindow.removeFromDesktop();
    mWindow.removeAllChildren();
}

juce::ModifierKeys PeerMouse::withButton (juce::ModifierKeys keys, bool rightButton)
{
    // withFlags adds the button bit to the keyboard flags already in keys.
    return keys.withFlags (rightButton ? juce::ModifierKeys::rightButtonModifier : juce::ModifierKeys::leftButtonModifier);
}

void PeerMouse::send (juce::Component& target, juce::Point<float> position, juce::ModifierKeys modifiers)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);

    // Where jassert does nothing, an event for a component with no window is dropped.
    if (peer == nullptr)
        return;

    juce::ModifierKeys::currentModifiers = modifiers;
    // The peer takes points relative to its own component: a target at (20, 30) in the window with
    // position (5, 5) gives (25, 35).
    const auto inPeer = peer->getComponent().getLocalPoint (&target, position);
    peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, inPeer, modifiers,
                            juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, mTime);
}

void PeerMouse::down (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys, bool rightButton)
{
    // Both events carry the same time stamp; only the second has a button flag.
    send (target, position, keys.withoutMouseButtons());   // the pointer arrives first
    send (target, position, withButton (keys.withoutMouseButtons(), rightButton));
}

void PeerMouse::up (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys)
{
    // The release comes 10 ms after its press, never at the same time stamp.
    mTime += 10;
    send (target, position, keys.withoutMouseButtons());
    // Cleared so no button flag stays in the global modifiers for later events or key handling.
    juce::ModifierKeys::currentModifiers = {};
}

void PeerMouse::click (juce::Component& target, juce::ModifierKeys keys, bool rightButton)
{
    click (target, target.getLocalBounds().toFloat().getCentre(), keys, rightButton);
}

void PeerMouse::click (juce::Component& target, juce::Point<float> position, juce::ModifierKeys keys, bool rightButton)
{
    mTime += 1000;   // never part of a double click with the previous one
    down (target, position, keys, rightButton);
    up (target, position, keys);
}

void PeerMouse::doubleClick (juce::Component& target, juce::ModifierKeys keys)
{
    const auto centre = target.getLocalBounds().toFloat().getCentre();
    mTime += 1000;
    down (target, centre, keys);
    up (target, centre, keys);
    // Traced from the first press at T: release at T+10, second press at T+60, release at T+70.
    mTime += 50;
    down (target, centre, keys);
    up (target, centre, keys);
}
} // namespace orveltest
