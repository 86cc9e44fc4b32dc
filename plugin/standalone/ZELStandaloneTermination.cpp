#include "plugin/standalone/ZELStandaloneTermination.h"

#include "core/ZELLogger.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace
{
static_assert (std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
               "the handler may touch only lock-free atomics");

// Set once by install() before the handler is, and read by the handler after `ready`.
int wakePipe[2] = { -1, -1 }; // [0] watched by the message loop, [1] written by the handler; never closed
timer_t watchdog {};
itimerspec watchdogDue {};
std::atomic<bool> ready { false };

std::atomic<int> signalsReceived { 0 };

// The message thread's.
bool installed = false, watching = false;
std::function<void()> closeOnce;

/** Async-signal-safe: the default action again, and the signal raised again. It stays blocked
    until the handler returns, and then ends the process. */
void endAtOnce()
{
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset (&defaultAction.sa_mask);
    ::sigaction (SIGTERM, &defaultAction, nullptr);
    ::raise (SIGTERM);
}

void onTerminate (int)
{
    const int savedErrno = errno;

    if (signalsReceived.fetch_add (1) > 0 || ! ready.load (std::memory_order_acquire))
    {
        endAtOnce();
    }
    else
    {
        ::timer_settime (watchdog, 0, &watchdogDue, nullptr);
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write (wakePipe[1], &byte, 1);
    }

    errno = savedErrno;
}

void onWake (int descriptor)
{
    char bytes[16];

    while (::read (descriptor, bytes, sizeof (bytes)) > 0)
    {
    }

    if (closeOnce == nullptr)
        return;

    const auto close = std::move (closeOnce);
    closeOnce = nullptr;
    close();
}

void logNotInstalled (const juce::String& reason)
{
    ZELLogger::writeToLogStatic ("SIGTERM ends the stand-alone without saving: " + reason + ".", ZELLogLevel::WARN);
}
} // namespace

void ZELStandaloneTermination::install (std::function<void()> close, int timeoutMs)
{
    if (installed)
        return;

    installed = true;

    // Without the pipe or the watchdog SIGTERM keeps its default action: a close it started
    // could otherwise hold a logout for good.
    if (::pipe2 (wakePipe, O_CLOEXEC | O_NONBLOCK) != 0)
    {
        logNotInstalled ("no pipe: " + juce::String (std::strerror (errno)));
        return;
    }

    sigevent again {};
    again.sigev_notify = SIGEV_SIGNAL;
    again.sigev_signo = SIGTERM;

    if (::timer_create (CLOCK_MONOTONIC, &again, &watchdog) != 0)
    {
        logNotInstalled ("no timer: " + juce::String (std::strerror (errno)));
        return;
    }

    // A zero time would disarm the timer.
    const auto dueMs = juce::jmax (1, timeoutMs);
    watchdogDue.it_value.tv_sec = dueMs / 1000;
    watchdogDue.it_value.tv_nsec = (long) (dueMs % 1000) * 1000000L;
    ready.store (true, std::memory_order_release);

    closeOnce = std::move (close);
    juce::LinuxEventLoop::registerFdCallback (wakePipe[0], onWake);
    watching = true;

    struct sigaction action {};
    action.sa_handler = onTerminate;
    sigemptyset (&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction (SIGTERM, &action, nullptr);
}

void ZELStandaloneTermination::stopWatching()
{
    if (! watching)
        return;

    juce::LinuxEventLoop::unregisterFdCallback (wakePipe[0]);
    closeOnce = nullptr;
    watching = false;
}
