#pragma once

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace juce
{
class Component;
class ComponentPeer;
} // namespace juce

/** Brings a host's plug-in window to the size its content asks for, after the editor asked the
    host for a new size, for a host whose window keeps its own size when its content asks for
    another (fitsWindowsOf).

    Ardour 7 shows an editor's X window inside a GTK socket in its plug-in window (LV2 through
    suil, VST3 through a socket of its own). A request for a larger size makes the window grow;
    a smaller one leaves the window at its size, and the socket then gives the editor's window its
    old size again (a smaller size chosen in the settings menu snapped back, or showed in a
    corner of a window too large for it). jalv's GTK window (suil's GTK 3 socket) follows neither:
    the socket asks GTK for the smallest size in the editor's window's size hints and the size
    the window had when it was embedded, and a GTK window keeps the size it has unless its
    content needs more than that smallest size. So after each request this resizes the host's
    window by what the socket holds beyond the size asked for, as a user dragging the window's
    corner would, never below the window's minimum size (WM_NORMAL_HINTS, which GTK keeps at what
    its controls need); the socket then gives the editor the size it asked for, or the host's
    smallest width where the host's controls need more.

    What the socket holds is only known once the host has laid its window out: a window just
    opened (a session's plug-in windows, opened at the size the session saved) or just resized
    still has the old sizes inside it for a while, and a fit on those sizes took the window to
    several times the size asked for, or to its smallest. So the fit waits: while the window the
    editor's window sits in does not fill the socket it sits in (GTK's plug before its first
    layout is 200 x 200), and after each size it asked for until the host has laid that size out
    (the socket's size changed), or the host's window took another size. It ends once the window
    was found fitted on a few calls in a row, or after a couple of seconds of calls, and then
    gives the editor's window the size of the window it sits in: where the host's window had that
    size already, the socket lays nothing out again and may leave the editor's window at the size
    it asked for, narrower than the socket.

    Message thread only: the host's UI thread, which makes the idle calls. Does nothing without
    an X display. */
class ZELHostWindowFit
{
public:
    /** Whether the plug-in window of a host program, by the program's file name, is one to fit:
        Ardour's (LV2 and VST3) and jalv's GTK front-ends (LV2). */
    static bool fitsWindowsOf (const juce::String& hostFileName);

    /** The editor asked the host for a size. */
    void sizeRequested (juce::Point<int> size) noexcept
    {
        mRequested = size;
        mIdleCallsLeft = maxFitIdleCalls + 1;
        mAsked.reset();
        mFittedCalls = 0;
    }

    /** The host's idle call: from the one after the call in which a request came (the host lays
        its window out only after that call returns) on, fits the host window that holds the
        peer's window (fitToRequest) until the fit ends, and then fills the window the peer's
        window sits in (fillContainer). */
    void idle (juce::ComponentPeer* peer);

    /** Whether idle calls are still to fit the host's window. */
    bool isFitting() const noexcept { return mIdleCallsLeft > 0; }

    /** A size the fit asked for the host window, with the size of the window the peer's window
        sat in then. */
    struct Asked
    {
        juce::Point<int> host, container;
    };

    /** What one look at the host's windows found. */
    enum class Step
    {
        waiting, // the host has not laid out its window yet, or the peer's window is in none
        asked, // the host window was asked for a size
        fitted // the host window has the size to ask for
    };

    /** Resizes the outermost host window holding the peer's window by the difference between
        the window the peer's window sits in (the container) and the requested size, not below
        the host window's minimum size: the outermost one a window manager manages (it carries
        WM_STATE), or without one the one below the root window. Waits (asks nothing) when there
        is no X display, when the peer's window sits in no host window inside another (a window
        not yet embedded, or a host's own top-level window given as the parent), while a
        container inside a window below the host window does not fill that window, and while
        the host window and the container have the sizes of the last size asked (kept in asked,
        which this sets when it asks). */
    static Step fitToRequest (juce::ComponentPeer& peer, juce::Point<int> requested, std::optional<Asked>& asked);

    /** Resizes the peer's window to the size of the window it sits in, when that sits in a host
        window and has another size. Returns whether it asked for a size. */
    static bool fillContainer (juce::ComponentPeer& peer);

    /** The calls in a row that find the host window fitted before the fit ends: about 130 ms of
        Ardour's idle calls, which come 30 times a second, for a host that puts back a size of its
        own after a fit. */
    static constexpr int fittedCallsToEnd = 4;

    /** The most calls a fit takes, about 2 s of Ardour's idle calls: a host busy opening a
        session lays out its windows late. */
    static constexpr int maxFitIdleCalls = 60;

private:
    juce::Point<int> mRequested;
    int mIdleCallsLeft = 0;
    int mFittedCalls = 0;
    std::optional<Asked> mAsked;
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
