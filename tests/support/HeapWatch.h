#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace orveltest
{
/** The bytes the process's heap holds in use now, as its allocator counts them: glibc's, or the
    sanitizer runtime's in a sanitizer build (it owns the heap there). */
juce::int64 heapBytesInUse();

/** Runs work while a thread looks at the heap every few milliseconds, and gives the most bytes
    it saw in use beyond those in use before work started. A run whose heap grows past abortAbove
    ends the process at once with a message naming that figure: an input that makes a reader
    allocate gigabytes would otherwise take the machine's memory, and minutes, before the test
    could fail. Allocations shorter than the look's interval can pass unseen: pair the figure
    with a check of what was read. */
juce::int64 peakHeapGrowthDuring (const std::function<void()>& work, juce::int64 abortAbove);
} // namespace orveltest
