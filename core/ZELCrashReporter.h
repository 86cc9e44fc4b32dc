#pragma once

#include <juce_core/juce_core.h>

/** Writes a report of a fatal signal (its name and a stack trace) into the log file. The
    handlers belong to the process: installing is shared by every instance, and uninstalling
    puts back the handlers that were in place before (a host's own crash reporter, say).

    The handler itself uses only async-signal-safe calls: it writes to a descriptor opened in
    advance, lists the stack with backtrace_symbols_fd, then hands the signal on to the handler
    that was there before by restoring it and raising the signal again. */
class ZELCrashReporter
{
public:
    ZELCrashReporter() = delete;

    /** Adds a user and, unless they are in place already, installs the handlers for SIGFPE,
        SIGILL, SIGSEGV, SIGBUS, SIGABRT and SIGSYS and opens logFile for appending. */
    static void install (const juce::File& logFile);

    /** Removes a user; when none is left, uninstalls. Every user releases before its code may
        be unloaded, so no handler outlives the library that holds it. */
    static void release();

    /** Restores the handlers that were installed before and closes the descriptor, whoever
        still uses them: crash reports are switched off for the whole process. */
    static void uninstall();

    static bool isInstalled();

    /** Opens the descriptor again when installed; for use after the log file was replaced. */
    static void reopenLogFile (const juce::File& logFile);

    /** The Linux name of a signal ("SIGSEGV"), or "Unknown". */
    static const char* getSignalName (int signalNumber) noexcept;

private:
    static void uninstallWhileLocked();
};
