#pragma once

#include "tests/support/BackgroundProcess.h"

#include <memory>

namespace orveltest
{
/** A JACK server of a test's own: jackd with its dummy driver (no sound card; it runs on the
    machine's clock) at 48 kHz and 512 frames, under the server name every program of the test
    process uses (getJackServerName), so the programs the test starts reach this server and no
    other. JACK's own tools talk to it: jack_lsp lists its ports, jack_rec records from them.
    Stopped (SIGTERM, so that it leaves JACK's registry in /dev/shm) when destroyed. Test thread
    only.

    One at a time on the machine: jackd names a client's socket in /dev/shm after the client and
    the user alone, not the server (jack_<client>_<uid>_0), so two tests' stand-alones, each on a
    server of its own, would bind the same socket, and the first to close would remove the
    other's: its server then loses its client. Each server holds a lock on that folder from
    before it starts until it has stopped, which covers the stand-alones a test runs on it. */
class OwnJackServer
{
public:
    static constexpr int sampleRate = 48000;
    static constexpr int blockSize = 512;

    /** Starts the server and waits until it answers, its log in folder; check getFailure(). */
    explicit OwnJackServer (const juce::File& folder);
    ~OwnJackServer();

    /** Empty when the server runs; else what went wrong. */
    const juce::String& getFailure() const { return mFailure; }

    /** What jack_lsp prints with the arguments (without any: every port, one a line). */
    juce::String listPorts (const juce::StringArray& arguments = {}) const;

    /** Connects a recorder (jack_rec) to the ports, one channel each, and records them for the
        seconds given into a 24-bit WAV file; whether it did. output receives what it printed. */
    bool record (const juce::StringArray& ports, int seconds, const juce::File& file, juce::String& output) const;

    /** How long a server waits for another test's to stop. */
    static constexpr int machineLockTimeoutMs = 540000; // within ctest's 600 s for the case

private:
    /** Takes the machine's lock (see above); false after machineLockTimeoutMs. */
    bool lockTheMachinesClients();

    int mMachineLock = -1;
    std::unique_ptr<BackgroundProcess> mServer;
    juce::String mFailure;
};
} // namespace orveltest
