/*
 * Installs one process-wide handler for six fatal signals and, when one arrives, writes a
 * time-stamped report to a descriptor opened in advance: the signal's name and number, then one
 * stack frame per line. It then puts back the handler that was there before and raises the signal
 * again. install counts users and does the work only for the first; release uninstalls when the
 * count reaches zero, and uninstall does it at once. Every change to this state happens under
 * stateMutex, while the handler reads only the atomic descriptor.
 */
#include "core/ZELCrashReporter.h"

#include "core/ZELLinkSafeFile.h"
#include "core/ZELLogTimeStamp.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <execinfo.h>
#include <mutex>
#include <unistd.h>

namespace
{
constexpr std::array<int, 6> crashSignals { SIGFPE, SIGILL, SIGSEGV, SIGBUS, SIGABRT, SIGSYS };

std::mutex stateMutex;                      // install, uninstall and reopen; never in the handler
bool installed = false;
int users = 0;
// Indexed like crashSignals: install fills each slot, and both uninstall and the handler restore
// from the matching slot.
std::array<struct sigaction, crashSignals.size()> previousActions {};
// -1 means there is no log; the handler then writes nothing but still hands the signal on.
std::atomic<int> logDescriptor { -1 };

//==============================================================================
// Inside the handler: no allocation, no lock, no stdio.
void writeAll (int fd, const char* text, size_t length) noexcept
{
    // Retries short writes until all is out, and stops silently on an error or a zero-byte write,
    // since a handler has nowhere to report it.
    while (length > 0)
    {
        const auto written = ::write (fd, text, length);

        if (written <= 0)
            return;

        text += written;
        length -= (size_t) written;
    }
}

void writeText (int fd, const char* text) noexcept
{
    writeAll (fd, text, std::strlen (text));
}

void writeNumber (int fd, int value) noexcept
{
    char digits[16];
    int count = 0;
    // Negating in unsigned arithmetic keeps INT_MIN from overflowing. The digits are stored least
    // significant first and written back to front, so -11 becomes "1","1" and prints as "-11".
    unsigned int magnitude = value < 0 ? 0u - (unsigned int) value : (unsigned int) value;

    do
    {
        digits[count++] = (char) ('0' + (int) (magnitude % 10));
        magnitude /= 10;
    }
    while (magnitude > 0 && count < 15);

    if (value < 0)
        writeText (fd, "-");

    while (count > 0)
        writeAll (fd, &digits[--count], 1);
}

void writePrefix (int fd, const char* stamp) noexcept
{
    writeText (fd, "[");
    writeText (fd, stamp);
    writeText (fd, "][ERROR] ");
}

void handleCrashSignal (int signalNumber)
{
    const int fd = logDescriptor.load (std::memory_order_relaxed);

    if (fd >= 0)
    {
        char stamp[ZELLogTimeStamp::length + 1];
        ZELLogTimeStamp::format (ZELLogTimeStamp::now(), stamp);

        // One stamp, taken once, prefixes every line and is also the crash time, so all lines of a
        // report carry the same time.
        writePrefix (fd, stamp);
        writeText (fd, "Crash: ");
        writeText (fd, stamp);
        writeText (fd, "\n");

        writePrefix (fd, stamp);
        writeText (fd, "Exception Type: ");
        writeText (fd, ZELCrashReporter::getSignalName (signalNumber));
        writeText (fd, " (");
        writeNumber (fd, signalNumber);
        writeText (fd, ")\n");

        void* frames[128];
        // Each frame goes out in its own call so that every frame line gets the prefix;
        // backtrace_symbols_fd writes straight to the descriptor.
        const int count = ::backtrace (frames, 128);

        for (int i = 0; i < count; ++i)
        {
            writePrefix (fd, stamp);
            ::backtrace_symbols_fd (&frames[i], 1, fd);
        }
    }

    // Hand the signal on: put back the handler that was there before and raise it again. It
    // stays blocked until this handler returns, and is then delivered to that handler.
    for (size_t i = 0; i < crashSignals.size(); ++i)
        if (crashSignals[i] == signalNumber)
            ::sigaction (signalNumber, &previousActions[i], nullptr);

    ::raise (signalNumber);
}
} // namespace

//==============================================================================
void ZELCrashReporter::install (const juce::File& logFile)
{
    const std::lock_guard<std::mutex> lock (stateMutex);

    ++users;

    // A later install only counts as a user: its logFile is ignored and the descriptor opened
    // first stays in use.
    if (installed)
        return;

    // backtrace() loads its unwinder on first use, which allocates: do that now, not in the handler.
    void* warmUp[2];
    ::backtrace (warmUp, 2);

    logDescriptor.store (ZELLinkSafeFile::openForAppending (logFile));

    struct sigaction action {};
    action.sa_handler = handleCrashSignal;
    sigemptyset (&action.sa_mask);
    action.sa_flags = 0;

    for (size_t i = 0; i < crashSignals.size(); ++i)
        ::sigaction (crashSignals[i], &action, &previousActions[i]);

    installed = true;
}

void ZELCrashReporter::release()
{
    const std::lock_guard<std::mutex> lock (stateMutex);

    // A release without a matching install leaves the count at zero instead of going negative, and
    // uninstalling is then a no-op when nothing is installed.
    if (users > 0)
        --users;

    if (users == 0)
        uninstallWhileLocked();
}

void ZELCrashReporter::uninstall()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    // The user count is left as it is, so a later install counts one more user and installs again.
    uninstallWhileLocked();
}

void ZELCrashReporter::uninstallWhileLocked()
{
    if (! installed)
        return;

    for (size_t i = 0; i < crashSignals.size(); ++i)
        ::sigaction (crashSignals[i], &previousActions[i], nullptr);

    // The descriptor is cleared before it is closed, so a handler that runs afterwards sees -1
    // rather than a closed number.
    const int fd = logDescriptor.exchange (-1);

    if (fd >= 0)
        ::close (fd);

    installed = false;
}

bool ZELCrashReporter::isInstalled()
{
    const std::lock_guard<std::mutex> lock (stateMutex);
    return installed;
}

void ZELCrashReporter::reopenLogFile (const juce::File& logFile)
{
    const std::lock_guard<std::mutex> lock (stateMutex);

    if (! installed)
        return;

    // The new descriptor is published in one step and the old one is closed only after that.
    const int old = logDescriptor.exchange (ZELLinkSafeFile::openForAppending (logFile));

    if (old >= 0)
        ::close (old);
}

// Returns only string literals and makes no call, so the signal handler can use it.
const char* ZELCrashReporter::getSignalName (int signalNumber) noexcept
{
    switch (signalNumber)
    {
        case SIGILL:  return "SIGILL";
        case SIGABRT: return "SIGABRT";
        case SIGFPE:  return "SIGFPE";
        case SIGBUS:  return "SIGBUS";
        case SIGSEGV: return "SIGSEGV";
        case SIGSYS:  return "SIGSYS";
        default:      return "Unknown";
    }
}
