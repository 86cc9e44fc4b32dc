#pragma once

#include <juce_core/juce_core.h>

#include <map>

namespace orvelhost
{
/** The CPU time each thread of this process has used so far, read from the threads' own CPU
    clocks (the threads are listed in /proc/self/task, with the names they gave themselves). */
struct ThreadCpuTimes
{
    struct Thread
    {
        juce::String name;
        juce::int64 cpuNanoseconds = 0;
    };

    std::map<int, Thread> threads;   // by thread id

    static ThreadCpuTimes now();
};

/** One line per thread: its name, id and the share of one core it used between the two
    readings (threads that ended meanwhile are left out), busiest first; threads that did not
    exist yet at the reading beforeLoading are marked as started by the plug-in or its loading. */
juce::StringArray describeThreadLoad (const ThreadCpuTimes& before, const ThreadCpuTimes& after, double seconds,
                                      const ThreadCpuTimes& beforeLoading);
} // namespace orvelhost
