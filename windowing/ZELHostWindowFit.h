#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

namespace juce
{
class Component;
class ComponentPeer;
} // namespace juce

/** Brings a host's plug-in window to the size its content asks for, after the editor asked the
    host for a new size, for a host whose window grows when its content asks for more room but
    never shrinks.

    Ardour 7 shows an editor's X window inside a GTK socket in its plug-in window (LV2 through
    suil, VST3 through a socket of its own). A request for a larger size makes the window grow;
    a smaller one leaves the window at its size, and the socket then gives the editor's window its
    old size again (a smaller size chosen in the settings menu snapped back, or showed in a
    corner of a window too large for it). So for a few of the host's idle calls after each
    request (GTK lays the window out in between) this resizes the host's window by what the
    socket holds beyond the size asked for, as a user dragging the window's corner would, never
    below the window's minimum size (WM_NORMAL_HINTS, which GTK keeps at what its controls
    need); the socket then gives the editor the size it asked for, or the host's smallest width
    where the host's controls need more. Where the window has that size already, the socket lays
    nothing out again and may leave the editor's window at the size it asked for, narrower than
    the socket: the last of those calls gives it the socket's size, as the socket does whenever
    it lays the window out.

    Message thread only: the host's UI thread, which makes the idle calls. Does nothing without
    an X display. */
class ZELHostWindowFit
{
public:
    /** The editor asked the host for a size. */
    void sizeRequested (juce::Point<int> size) noexcept
    {
        mRequested = size;
        mIdleCallsLeft = fitIdleCalls + 1;
    }

    /** The host's idle call: from the one after the call in which a request came (the host lays
        its window out only after that call returns) on, fitIdleCalls calls fit the host window
        that holds the peer's window (fitToRequest), and the last of them fills the window the
        peer's window sits in (fillContainer). */
    void idle (juce::ComponentPeer* peer);

    /** Whether idle calls are still to fit the host's window. */
    bool isFitting() const noexcept { return mIdleCallsLeft > 0; }

    /** Resizes the outermost host window holding the peer's window by the difference between
        the window the peer's window sits in and the requested size, not below the host window's
        minimum size: the outermost one a window manager manages (it carries WM_STATE), or
        without one the one below the root window. Returns whether it asked for a size; not when
        there is no X display, the peer's window sits in no host window inside another (a window
        not yet embedded, or a host's own top-level window given as the parent), or the host
        window has that size already. */
    static bool fitToRequest (juce::ComponentPeer& peer, juce::Point<int> requested);

    /** Resizes the peer's window to the size of the window it sits in, when that sits in a host
        window and has another size. Returns whether it asked for a size. */
    static bool fillContainer (juce::ComponentPeer& peer);

    /** About 130 ms of Ardour's idle calls, which come 30 times a second. */
    static constexpr int fitIdleCalls = 4;

private:
    juce::Point<int> mRequested;
    int mIdleCallsLeft = 0;
};

/** The same for a host that makes no idle calls (a VST3 view): a timer at the rate of Ardour's
    idle calls calls idle for the component's peer while the fit lasts.

    Message thread only. */
class ZELTimedHostWindowFit : private juce::Timer
{
public:
    /** The component whose peer's window the host holds. */
    explicit ZELTimedHostWindowFit (juce::Component& component) : mComponent (component) {}
    ~ZELTimedHostWindowFit() override { stopTimer(); }

    void sizeRequested (juce::Point<int> size);

    static constexpr int idleIntervalMs = 33;

private:
    void timerCallback() override;

    juce::Component& mComponent;
    ZELHostWindowFit mFit;
};
