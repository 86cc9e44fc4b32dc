#pragma once

/** The plug-in's connection to the X server, opened by the first editor and by nothing else.

    A plug-in without an open editor needs no display: renders on servers and render farms have
    none, and Xlib ends the whole host process when a display it opened goes away. JUCE 7.0.5's
    plug-in message thread would open one as soon as a wrapper starts it (":0.0" when DISPLAY is
    unset); the wrappers are built without that (juce-patches/04-message-thread-without-x.patch),
    so the editor's creation opens the display here, before it makes any window.

    Message thread only. */
namespace ZELDisplayConnection
{
/** Opens the display named by DISPLAY (":0.0" when unset) unless it is open already. Returns
    whether a display is open: false when no X server answers, and then no window can be shown. */
bool openForEditor();

/** Whether the display is open; never opens it. */
bool isOpen();
} // namespace ZELDisplayConnection
