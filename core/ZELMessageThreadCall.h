#pragma once

#include <functional>

/** Runs work that belongs on JUCE's message thread for a caller on any thread, and waits for it.
    Hosts call the state save and restore on threads of their own, while the plug-in's message
    thread is another one; the preset layer's bus delivers at once and its fade wait happens
    only on the message thread. */
namespace ZELMessageThreadCall
{
/** Where the work ran. */
enum class Ran
{
    onMessageThread,          // called there, or handed over and waited for
    hereWithoutMessageThread, // there is no message manager
    hereHoldingItsLock,       // this thread holds the message thread's lock
    hereAfterTimeout          // the message thread did not take it up in time
};

/** Runs work on the message thread and returns once it has run; an exception it throws is
    thrown again here.

    Runs it right here when this is the message thread, when this thread holds the message
    thread's lock (handing it over would deadlock), or when there is no message manager. When
    the message thread has not taken the work up within takeUpTimeoutMs (it is blocked, maybe by
    someone waiting for this very thread), the work runs here instead and the message thread
    skips it; once taken up, it is waited for however long it takes. */
Ran runAndWait (std::function<void()> work, int takeUpTimeoutMs);
} // namespace ZELMessageThreadCall
