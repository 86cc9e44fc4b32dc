#pragma once

#include <juce_core/juce_core.h>

#include <optional>
#include <sys/types.h>

namespace orveltest
{
/** A program started by a test that runs beside it: its standard output and error go to a log
    file, and its environment is the test's with some variables replaced. One that still runs
    when this is destroyed is ended (SIGTERM, then SIGKILL) and reaped. Test thread only. */
class BackgroundProcess
{
public:
    /** Starts arguments[0] (a path, or a name looked up in PATH) with the rest as its
        arguments; environment's keys replace or add variables. Check hasStarted(). */
    BackgroundProcess (const juce::StringArray& arguments, const juce::StringPairArray& environment,
                       const juce::File& logFile);
    ~BackgroundProcess();

    bool hasStarted() const { return mPid > 0; }
    pid_t getPid() const { return mPid; }

    /** Waits for the exit, at most timeoutMs; the exit code (128 + signal for a signal), or
        nothing while it still runs. */
    std::optional<int> waitForExit (int timeoutMs);

    /** What it printed so far. */
    juce::String getOutput() const { return mLogFile.loadFileAsString(); }

    /** Starts a program, waits for its end and returns its exit code (-1 for a time-out) and
        output. */
    struct Result
    {
        int exitCode = -1;
        juce::String output;
    };

    static Result run (const juce::StringArray& arguments, const juce::StringPairArray& environment,
                       int timeoutMs = 60000);

private:
    juce::File mLogFile;
    pid_t mPid = -1;
    std::optional<int> mExitCode;

    JUCE_DECLARE_NON_COPYABLE (BackgroundProcess)
};
} // namespace orveltest
