#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orveltest
{
/** Runs body in a child process of its own, as GoogleTest's death tests do in their "threadsafe"
    style: this test executable started again, running only the current test up to this call.
    The given environment variables are set for the child from its start, so LD_PRELOAD takes
    effect there. The current test fails when body fails in the child or the child ends any other
    way than by returning from it: an abort or a crash ends the child only, and a process that
    must be the only one of its kind (the last instance of the plug-in) is alone there. Call it at
    most once per test, on the test's thread. */
void runInChildProcess (const juce::StringPairArray& environment, const std::function<void()>& body);

/** The slow name lookup of tests/support/lookup/SlowLookupShim.cpp: the name it makes slow, and
    what a process needs to have it preloaded. */
namespace SlowLookup
{
inline constexpr const char* host = "slow-lookup.test";

/** The variables that preload the shim (its path) into a process and have each lookup of the
    slow name take lookupMs, the shim writing its lines into logFile. */
juce::StringPairArray environment (const juce::String& shimPath, const juce::File& logFile, int lookupMs);

/** In a child process started with environment(), the log file its parent chose; elsewhere a new
    temporary file's name. */
juce::File logFileForThisProcess();

/** How many of the shim's lines in logFile are the given one ("lookup-started", "lookup-ended",
    "shim-loaded"). */
int countLines (const juce::File& logFile, const juce::String& line);
} // namespace SlowLookup
} // namespace orveltest
