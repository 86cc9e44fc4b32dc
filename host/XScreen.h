#pragma once

#include <juce_graphics/juce_graphics.h>

#include <memory>

namespace orvelhost
{
/** The tool's own connection to the X server: it readies the server for JUCE's windows, moves
    the pointer and presses keys as a user would (XTest), and reads what the screen shows.

    A hosted editor is an X window of the plug-in's own copy of JUCE, invisible to anything the
    host's JUCE can snapshot, so the screen's pixels are read from the server (XGetImage).

    Made before anything opens JUCE's display (it interns the atoms JUCE only looks up) and kept
    for as long as windows may be open. One thread at a time: the message thread, or a tool
    thread while the message thread runs a modal loop and does not touch it. */
class XScreen
{
public:
    /** Opens the named display (empty: the one DISPLAY names); throws HostError when no X
        server answers. */
    explicit XScreen (const juce::String& displayName = {});
    ~XScreen();

    juce::Rectangle<int> getBounds() const;

    void movePointer (juce::Point<int> position);

    /** Moves the pointer there and clicks the left button. */
    void click (juce::Point<int> position);

    /** Presses and releases the key of an X keysym (XK_Escape …). */
    void pressKey (unsigned long keysym);

    /** Asks the window to close as a window manager does: a WM_DELETE_WINDOW client message. */
    void requestClose (unsigned long window);

    /** Waits until the server has carried out everything asked so far. */
    void sync();

    /** What the screen shows in the area (clipped to the screen), as opaque RGB. */
    juce::Image capture (juce::Rectangle<int> area);

    /** The screen areas of the top-level windows that are shown, bottom to top. */
    juce::Array<juce::Rectangle<int>> getShownWindowBounds();

private:
    struct Connection;
    std::unique_ptr<Connection> mConnection;
};
} // namespace orvelhost
