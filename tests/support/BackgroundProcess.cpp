/*
 * Starts a program with posix_spawnp, its standard input from /dev/null and its standard output
 * and error in a truncated log file, under the test's environment with given variables replaced or
 * added. The pid is kept only when the spawn succeeds. waitForExit polls waitpid and caches the
 * decoded exit code, which the destructor checks. run does one start, wait and read inside a
 * temporary folder.
 */
#include "tests/support/BackgroundProcess.h"
#include "tests/support/CStringArray.h"
#include "tests/support/TestEnvironment.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace orveltest
{
BackgroundProcess::BackgroundProcess (const juce::StringArray& arguments, const juce::StringPairArray& environment,
                                      const juce::File& logFile)
    : mLogFile (logFile)
{
    CStringArray argv (arguments);

    // The test's environment with the given variables replaced.
    std::vector<std::string> variables;
    for (char** variable = environ; *variable != nullptr; ++variable)
    {
        const juce::String entry (*variable);
        // An inherited variable whose name is a key of environment is skipped here and added below
        // with its new value, so none appears twice: with PATH among the keys, the inherited PATH
        // entry is left out.
        if (! environment.containsKey (entry.upToFirstOccurrenceOf ("=", false, false)))
            variables.push_back (*variable);
    }
    for (const auto& key : environment.getAllKeys())
        variables.push_back ((key + "=" + environment[key]).toStdString());

    CStringArray envp (std::move (variables));

    mLogFile.getParentDirectory().createDirectory();
    const auto logPath = mLogFile.getFullPathName().toStdString();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&actions, STDOUT_FILENO, logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in order, so stderr is duplicated from stdout only after stdout has been
    // opened on the log file.
    posix_spawn_file_actions_adddup2 (&actions, STDOUT_FILENO, STDERR_FILENO);

    pid_t child = 0;
    // posix_spawnp looks argv[0] up in PATH when it has no slash; on failure mPid keeps -1 and
    // hasStarted is false.
    if (posix_spawnp (&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0)
        mPid = child;

    posix_spawn_file_actions_destroy (&actions);
}

BackgroundProcess::~BackgroundProcess()
{
    // There is nothing to end when the spawn failed or the exit was already reaped.
    if (! hasStarted() || mExitCode.has_value())
        return;

    kill (mPid, SIGTERM);

    if (! waitForExit (5000).has_value())
    {
        kill (mPid, SIGKILL);
        waitForExit (5000);
    }
}

std::optional<int> BackgroundProcess::waitForExit (int timeoutMs)
{
    if (mExitCode.has_value() || ! hasStarted())
        return mExitCode;

    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);

    for (;;)
    {
        int status = 0;
        const auto reaped = waitpid (mPid, &status, WNOHANG);

        if (reaped == mPid)
        {
            // A child killed by SIGTERM (15) gives 143, one killed by SIGKILL (9) gives 137.
            mExitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
            return mExitCode;
        }

        // A waitpid error also returns nothing, as a time-out does.
        if (reaped < 0 || std::chrono::steady_clock::now() > deadline)
            return std::nullopt;

        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

BackgroundProcess::Result BackgroundProcess::run (const juce::StringArray& arguments,
                                                  const juce::StringPairArray& environment, int timeoutMs)
{
    const auto folder = makeUniqueTemporaryFolder ("orvel-run");
    Result result;

    {
        // Scoped so the destructor ends and reaps a still-running child before the folder holding
        // its log is deleted.
        BackgroundProcess process (arguments, environment, folder.getChildFile ("output.txt"));

        if (! process.hasStarted())
        {
            result.output = "could not start " + arguments[0];
        }
        else
        {
            // A time-out leaves -1, and the output is whatever the log holds so far.
            result.exitCode = process.waitForExit (timeoutMs).value_or (-1);
            result.output = process.getOutput();
        }
    }

    folder.deleteRecursively();
    return result;
}
} // namespace orveltest
