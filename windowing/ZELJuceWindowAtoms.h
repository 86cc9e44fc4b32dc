#pragma once

/** The window-manager atoms JUCE 7.0.5's X11 layer only looks up, never creates
    (juce_linux_XWindowSystem.cpp, near its top). On a bare X server (Xvfb, no window manager)
    nothing has made them, and a JUCE program without a JUCEApplication then loses its first
    window to BadAtom; JUCE also honours a close request only if WM_DELETE_WINDOW existed when it
    opened its display. A program that makes windows on such a server interns these first, on a
    connection it keeps open (a server started without -noreset forgets atoms when its last
    client leaves). */
namespace ZELJuceWindowAtoms
{
inline constexpr const char* names[] = {
    "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
    "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"
};
} // namespace ZELJuceWindowAtoms
