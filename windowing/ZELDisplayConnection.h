#pragma once

/** The plug-in's connection to the X server, opened by the first editor and by nothing else.

    A plug-in without an open editor needs no display: renders on servers and render farms have
    none, and Xlib ends the whole host process when a display it opened goes away. JUCE 7.0.5's
    plug-in message thread would open one as soon as a wrapper starts it (":0.0" when DISPLAY is
    unset); the wrappers are built without that (juce-patches/04-message-thread-without-x.patch),
    so the editor's creation opens the display here, before it makes any window.

    On the message thread, or on a thread that holds the message manager's lock: a VST3 host
    on Linux creates the view on its own thread before it hands the plug-in its run loop, and
    JUCE's wrapper makes the editor there under that lock. */
namespace ZELDisplayConnection
{
/** Opens the display named by DISPLAY (":0.0" when unset) unless it is open already. Returns
    whether a display is open: false when no X server answers, and then no window can be shown. */
bool openForEditor();

/** Whether the display is open; never opens it. */
bool isOpen();
} // namespace ZELDisplayConnection
