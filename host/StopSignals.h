#pragma once

#include "host/HostError.h"

#include <atomic>
#include <csignal>
#include <thread>

namespace orvelhost
{
/** Thrown on the main thread once SIGINT or SIGTERM asked the host to stop. */
struct HostInterrupted : HostError
{
    explicit HostInterrupted (int signalNumber);
    const int signal;
};

/** Ends orvel-host in order when it receives SIGINT or SIGTERM, so that what it made on the way
    goes again, as after an error. (The folder JUCE's LV2 hosting unpacks into is there only
    while lilv reads it; one a run that did not unwind left goes with the next run:
    host/LV2UnpackFolders.)

    While an instance exists, the two signals are blocked in the thread that made it and in
    every thread started after it (JUCE's, the plug-in's); a watcher thread of its own takes
    them and raises a flag. The host's loops look at the flag between blocks and stop, the main
    thread throws HostInterrupted, and everything unwinds as after an error. A second signal,
    or a stop not reached within a few seconds (a plug-in that hangs), ends the process at once.

    Threads: make and destroy it on the main thread, before any other thread starts; the
    queries may come from any thread. */
class StopSignals
{
public:
    StopSignals();
    ~StopSignals();

    /** The signal that asked to stop, or 0. */
    static int getStopSignal() noexcept;
    static bool isStopRequested() noexcept { return getStopSignal() != 0; }

    /** Throws HostInterrupted when a stop was asked for. Main thread only. */
    static void throwIfStopRequested();

    /** The time the host has to stop after the first signal. */
    static constexpr int gracePeriodMs = 5000;

private:
    void watch();

    sigset_t mSignals {};
    sigset_t mPreviousMask {};
    std::atomic<bool> mQuit { false };
    std::thread mWatcher;
};
} // namespace orvelhost
