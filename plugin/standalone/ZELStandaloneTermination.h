#pragma once

#include <functional>

/** SIGTERM, which a desktop session sends at logout (and systemd, and kill without a signal
    named), closes the stand-alone as its window's close does, saving its sound and its audio
    device, instead of ending it at once with nothing saved. A second SIGTERM, or a close that
    has not ended the process within closeTimeoutMs of the first (a message thread that hangs,
    or a close that does), ends it at once, killed by SIGTERM as without this, so that a logout
    is never held.

    The handler does only async-signal-safe work: it counts the signal, writes a byte into a pipe
    whose other end JUCE's Linux event loop watches, and arms a timer that sends SIGTERM again
    when the time is up; at the count of two it puts back the default action and raises the
    signal again. The close runs on the message thread, from the event loop.

    Threads: install() and stopWatching() on the message thread; the handler on whichever thread
    the signal reaches. */
namespace ZELStandaloneTermination
{
/** How long a close started by SIGTERM may take before the process is ended. */
constexpr int closeTimeoutMs = 5000;

/** Installs the handler (once in a process; a later call changes nothing) and watches the pipe
    from the message loop: close runs there at the first SIGTERM. */
void install (std::function<void()> close, int timeoutMs = closeTimeoutMs);

/** Stops watching the pipe, before the message loop goes: the handler stays, so a SIGTERM after
    this still ends a process that does not end by itself within the time. */
void stopWatching();
} // namespace ZELStandaloneTermination
