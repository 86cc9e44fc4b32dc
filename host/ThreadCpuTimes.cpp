/*
 * Samples each thread listed under /proc/self/task for its name (from comm) and the CPU time it
 * has used, then turns two samples into load lines. now reads each thread's own CPU clock by tid.
 * describeThreadLoad subtracts the earlier sample, divides by the wall-clock seconds between them
 * and sorts the busiest first. It marks threads absent from a sample taken before the plug-in
 * loaded.
 */
#include "host/ThreadCpuTimes.h"

#include <ctime>
#include <vector>

namespace orvelhost
{
namespace
{
/** The CPU clock of another thread of this process, as the kernel numbers it
    (the thread-specific CPUCLOCK_SCHED clock, what pthread_getcpuclockid gives for a thread). */
clockid_t cpuClockOfThread (int tid)
{
    return (clockid_t) ((~(unsigned int) tid) << 3) | 6;
}
} // namespace

ThreadCpuTimes ThreadCpuTimes::now()
{
    ThreadCpuTimes result;

    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc/self/task"), false, "*", juce::File::findDirectories))
    {
        const int tid = entry.getFile().getFileName().getIntValue();
        timespec time {};

        // A thread that ends between the listing and the read fails clock_gettime and is skipped;
        // a non-numeric entry gives tid 0 and is skipped too.
        if (tid <= 0 || clock_gettime (cpuClockOfThread (tid), &time) != 0)
            continue;

        // CPU time is kept in nanoseconds: 2 s and 5 ns become 2000000005.
        result.threads[tid] = { entry.getFile().getChildFile ("comm").loadFileAsString().trim(),
                                (juce::int64) time.tv_sec * 1000000000 + time.tv_nsec };
    }

    return result;
}

juce::StringArray describeThreadLoad (const ThreadCpuTimes& before, const ThreadCpuTimes& after, double seconds,
                                      const ThreadCpuTimes& beforeLoading)
{
    std::vector<std::pair<double, juce::String>> lines;

    for (const auto& [tid, thread] : after.threads)
    {
        const auto earlier = before.threads.find (tid);
        // A thread missing from the earlier sample counts from zero: all the CPU time it has used
        // since it started.
        const auto used = thread.cpuNanoseconds - (earlier != before.threads.end() ? earlier->second.cpuNanoseconds : 0);
        // 0.5e9 ns used over 2 s gives 25 % of a core; zero or negative seconds give 0 rather than
        // dividing by them.
        const double percent = seconds > 0.0 ? 100.0 * (double) used * 1.0e-9 / seconds : 0.0;
        lines.push_back ({ percent, "thread \"" + thread.name + "\" (" + juce::String (tid) + "): "
                                    + juce::String (percent, 3) + " % of a core"
                                    + (beforeLoading.threads.count (tid) == 0 ? " (started with the plug-in)" : "") });
    }

    // Highest percentage first.
    std::sort (lines.begin(), lines.end(), [] (const auto& a, const auto& b) { return a.first > b.first; });

    juce::StringArray result;
    for (const auto& line : lines)
        result.add (line.second);

    return result;
}
} // namespace orvelhost
