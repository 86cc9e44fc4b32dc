#pragma once

// Counting of heap allocations by thread. Only executables that link orvel_counting_allocator may
// include this: the library replaces malloc and its relatives for the whole process (operator
// new, JUCE's heap blocks and FFTW all end there), and mmap for memory taken straight from the
// system, so it must never reach orvel_test_support.
#include <cstddef>
#include <functional>

namespace orveltest
{
/** False in a sanitizer build: its runtime owns malloc, so nothing replaces it and every count
    stays 0. Tests that assert a count skip that assertion there. */
#ifdef ORVEL_SANITIZED_BUILD
inline constexpr bool allocationsAreCounted = false;
#else
inline constexpr bool allocationsAreCounted = true;
#endif

/** Allocations made so far by threads while they were counting. */
long countedAllocations() noexcept;

/** Sets the running count, e.g. back to a value read before a test of the counter itself. */
void setCountedAllocations (long count) noexcept;

/** Counts the allocations of the constructing thread until it is destroyed. */
struct ScopedAllocationCounting
{
    ScopedAllocationCounting() noexcept;
    ~ScopedAllocationCounting();
    ScopedAllocationCounting (const ScopedAllocationCounting&) = delete;
    ScopedAllocationCounting& operator= (const ScopedAllocationCounting&) = delete;
};

/** From now on the calling thread's allocations of more than bytes fail as they do when memory
    runs out (0: none fail). Only that thread's: a process-wide limit also fails the small
    allocations of threads that happen to run meanwhile, anywhere in the libraries, by chance.
    Does nothing in a sanitizer build. */
void refuseAllocationsLargerThan (size_t bytes) noexcept;

/** The allocations the calling thread makes while it runs work (the count starts from 0). */
long allocationsDuring (const std::function<void()>& work);
} // namespace orveltest
