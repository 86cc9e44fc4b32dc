#pragma once

namespace juce
{
class ComponentPeer;
}

/** Brings a host's plug-in window to the size its content asks for, after the editor asked the
    host for a new size, for a host whose window grows when its content asks for more room but
    never shrinks.

    Ardour 7 shows an LV2 editor's X window inside a GTK socket in its plug-in window. The
    editor's ui:resize call sets the socket's size request: a larger one makes the window grow,
    but a smaller one leaves the window at its size, and the socket then gives the editor's window
    its old size again (a smaller size chosen in the settings menu snapped back, or the editor sat
    in a corner of a window too large for it). A GTK window does keep its minimum size (the
    WM_NORMAL_HINTS it sets) at what its content asks for: the editor's request beside the host's
    own controls. So for a few of the host's idle calls after each request (GTK lays the window
    out in between) this asks for the host's window at its minimum size, as a user dragging the
    window's corner would; the socket then gives the editor the size it asked for, or the host's
    smallest width where the host's controls need more. Where the window is at its minimum size
    already, the socket lays nothing out again and leaves the editor's window at the size it asked
    for, narrower than the socket: the last of those calls gives it the socket's size, as the
    socket does whenever it lays the window out.

    Message thread only: the host's UI thread, which makes the idle calls. Does nothing without
    an X display. */
class ZELHostWindowFit
{
public:
    /** The editor asked the host for a new size. */
    void sizeRequested() noexcept { mIdleCallsLeft = fitIdleCalls + 1; }

    /** The host's idle call: from the one after the call in which a request came (the host lays
        its window out only after that call returns) on, fitIdleCalls calls fit the host window
        that holds the peer's window (fitToMinimum), and the last of them fills the window the
        peer's window sits in (fillContainer). */
    void idle (juce::ComponentPeer* peer);

    /** Resizes the outermost host window holding the peer's window to its minimum size: the
        outermost one a window manager manages (it carries WM_STATE), or without one the one
        below the root window. Returns whether it asked for a size; not when there is no X
        display, the peer's window sits in no host window inside another (a window not yet
        embedded, or a host's own top-level window given as the parent), the host window has no
        minimum size, or it has that size already. */
    static bool fitToMinimum (juce::ComponentPeer& peer);

    /** Resizes the peer's window to the size of the window it sits in, when that sits in a host
        window and has another size. Returns whether it asked for a size. */
    static bool fillContainer (juce::ComponentPeer& peer);

    /** About 130 ms of Ardour's idle calls, which come 30 times a second. */
    static constexpr int fitIdleCalls = 4;

private:
    int mIdleCallsLeft = 0;
};
