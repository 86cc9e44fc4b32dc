#pragma once

#include "windowing/ZELFramePoll.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Keeps X input from waiting in Xlib's queue while nobody reads it.

    JUCE 7.0.5 reads X events when the display's socket becomes readable, and then drains Xlib's
    queue. Any other call that waits for the server's answer (a pointer query, a sync, a picture
    read) also reads whatever events have arrived into that queue, leaving the socket empty: the
    events then wait until the server sends something else. A click can sit there until the mouse
    moves. This looks a few times a second whether events wait in the queue with nothing
    reading them, and if so sends the given window an empty client message, whose arrival makes
    JUCE drain the queue.

    It looks at the window's frames (a vertical-blank listener), no more often than its interval:
    the frames wake the message thread anyway, where a timer of its own would wake it (and JUCE's
    timer thread) again. A look without events waiting asks nothing of the server.

    Message thread only: made, run and destroyed there. Does nothing without an X display. */
class ZELXEventQueueWatch
{
public:
    /** Watches while the component is on the desktop (its window receives the wake-up). */
    explicit ZELXEventQueueWatch (juce::Component& windowOwner, int intervalMs = 50);
    ~ZELXEventQueueWatch();

    /** Looks a few times a second while active (from construction); not at all otherwise. */
    void setActive (bool shouldBeActive);

    /** Looks once; returns whether events were waiting (and a wake-up was sent). */
    bool checkNow();

private:
    juce::Component& mWindowOwner;
    ZELFramePoll mLooks;

    JUCE_DECLARE_NON_COPYABLE (ZELXEventQueueWatch)
};
