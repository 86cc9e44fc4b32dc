/*
 * Turns SIGINT and SIGTERM into a process-wide flag. The constructor blocks both signals in the
 * calling thread, so threads started later inherit the block, and a watcher thread takes them with
 * sigtimedwait. The first signal stores its number and starts the grace deadline. A second signal,
 * or the deadline passing before the destructor sets mQuit, ends the process with _exit. Other
 * code polls the flag through getStopSignal and throwIfStopRequested.
 */
#include "host/StopSignals.h"

#include <chrono>
#include <cstring>
#include <optional>
#include <pthread.h>
#include <unistd.h>

namespace orvelhost
{
namespace
{
// At file scope so the static queries need no instance; 0 means no stop was asked for.
std::atomic<int> stopSignal { 0 };

/** "SIGINT" or "SIGTERM". */
std::string nameOf (int signal)
{
    return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "signal " + std::to_string (signal);
}

/** Ends the process without unwinding: the last resort when the host does not stop. */
[[noreturn]] void endNow (int signal, const char* why)
{
    // The exit status is 128 plus the signal, 130 for SIGINT. The text goes straight to the
    // descriptor because _exit flushes no stdio buffers.
    const auto text = std::string ("orvel-host: ") + why + " (" + nameOf (signal) + ")\n";
    [[maybe_unused]] const auto written = ::write (STDERR_FILENO, text.data(), text.size());
    ::_exit (128 + signal);
}
} // namespace

HostInterrupted::HostInterrupted (int signalNumber)
    : HostError ("stopped by " + nameOf (signalNumber)),
      signal (signalNumber)
{
}

StopSignals::StopSignals()
{
    sigemptyset (&mSignals);
    sigaddset (&mSignals, SIGINT);
    sigaddset (&mSignals, SIGTERM);
    // Must come before the watcher starts: sigtimedwait only takes signals that are blocked, and
    // the watcher inherits this mask.
    pthread_sigmask (SIG_BLOCK, &mSignals, &mPreviousMask);

    mWatcher = std::thread ([this]
    {
        pthread_setname_np (pthread_self(), "orvel-signals");   // as 'play' lists it
        watch();
    });
}

StopSignals::~StopSignals()
{
    mQuit = true;
    mWatcher.join();

    // A signal that came after the watcher ended takes its default action now.
    pthread_sigmask (SIG_SETMASK, &mPreviousMask, nullptr);
}

void StopSignals::watch()
{
    using Clock = std::chrono::steady_clock;
    std::optional<Clock::time_point> deadline;

    while (! mQuit.load())
    {
        // A 50 ms timeout lets the loop check mQuit and the deadline when no signal comes.
        const timespec tick { 0, 50 * 1000 * 1000 };
        const int signal = sigtimedwait (&mSignals, nullptr, &tick);

        if (signal > 0)
        {
            // exchange returns the earlier value, so a nonzero one means this is the second
            // signal.
            if (stopSignal.exchange (signal) != 0)
                endNow (signal, "stopped at once at a second signal");

            deadline = Clock::now() + std::chrono::milliseconds (gracePeriodMs);
        }

        // mQuit set means the destructor is already ending the run, so the deadline no longer
        // applies.
        if (deadline.has_value() && Clock::now() > *deadline && ! mQuit.load())
            endNow (stopSignal.load(), "did not stop in time");
    }
}

int StopSignals::getStopSignal() noexcept
{
    return stopSignal.load();
}

void StopSignals::throwIfStopRequested()
{
    if (const int signal = getStopSignal())
        throw HostInterrupted (signal);
}
} // namespace orvelhost
