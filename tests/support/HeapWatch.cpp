/*
 * Measures how far the heap grows while a piece of work runs. A watcher thread reads the
 * allocator's in-use count every 2 ms, keeps the largest growth over the starting figure, and
 * aborts the process once growth passes the bound.
 */
#include "tests/support/HeapWatch.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#ifdef ORVEL_SANITIZED_BUILD
 #include <sanitizer/allocator_interface.h>
#else
 #include <malloc.h>
#endif

namespace orveltest
{
juce::int64 heapBytesInUse()
{
#ifdef ORVEL_SANITIZED_BUILD
    return (juce::int64) __sanitizer_get_current_allocated_bytes();
#else
    // Small blocks in use, and the large ones glibc maps on their own.
    const auto info = ::mallinfo2();
    return (juce::int64) info.uordblks + (juce::int64) info.hblkhd;
#endif
}

juce::int64 peakHeapGrowthDuring (const std::function<void()>& work, juce::int64 abortAbove)
{
    const auto before = heapBytesInUse();
    // Starts at 0, so work that only frees memory reports no growth rather than a negative figure.
    std::atomic<juce::int64> peak { 0 };
    std::atomic<bool> done { false };

    std::thread watcher ([&]
    {
        while (! done.load())
        {
            const auto growth = heapBytesInUse() - before;

            if (growth > peak.load())
                peak.store (growth);

            if (growth > abortAbove)
            {
                std::fprintf (stderr, "runaway memory: the heap grew by %lld bytes (the test allows %lld); stopping the process\n",
                              (long long) growth, (long long) abortAbove);
                std::fflush (stderr);
                std::abort();
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    work();
    done.store (true);
    watcher.join();
    // The last reading catches growth after the watcher's final look, which a short piece of work
    // may finish before the watcher samples even once.
    return juce::jmax (peak.load(), heapBytesInUse() - before);
}
} // namespace orveltest
