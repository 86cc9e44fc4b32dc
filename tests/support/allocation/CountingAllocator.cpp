#include "tests/support/allocation/CountingAllocator.h"

#include <atomic>
#include <cerrno>
#include <cstddef>

#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace
{
std::atomic<long> allocations { 0 };
thread_local bool countingThisThread = false;
thread_local size_t largestAllowedHere = 0; // 0: no limit

inline void noteAllocation() noexcept
{
    if (countingThisThread)
        allocations.fetch_add (1, std::memory_order_relaxed);
}

/** Whether this thread's allocation of size bytes is to fail, as it would with no memory left. */
inline bool refused (size_t size) noexcept
{
    if (largestAllowedHere == 0 || size <= largestAllowedHere)
        return false;

    errno = ENOMEM;
    return true;
}
} // namespace

// Every allocation of the process goes through these; they defer to the C library's own. Not in
// a sanitizer build: its runtime replaces the same functions.
#ifndef ORVEL_SANITIZED_BUILD
extern "C"
{
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);

void* malloc (size_t size)
{
    noteAllocation();
    return refused (size) ? nullptr : __libc_malloc (size);
}

void* calloc (size_t count, size_t size)
{
    noteAllocation();
    return (size != 0 && count > (size_t) -1 / size) || refused (count * size) ? nullptr : __libc_calloc (count, size);
}

void* realloc (void* pointer, size_t size)
{
    noteAllocation();
    return refused (size) ? nullptr : __libc_realloc (pointer, size);
}

void* memalign (size_t alignment, size_t size)
{
    noteAllocation();
    return refused (size) ? nullptr : __libc_memalign (alignment, size);
}

void* aligned_alloc (size_t alignment, size_t size)
{
    noteAllocation();
    return refused (size) ? nullptr : __libc_memalign (alignment, size);
}

int posix_memalign (void** result, size_t alignment, size_t size)
{
    noteAllocation();
    *result = refused (size) ? nullptr : __libc_memalign (alignment, size);
    return *result != nullptr ? 0 : ENOMEM;
}

// Memory straight from the system (the product maps fresh pages for buffers it may never use)
// is an allocation too; files mapped are not. The C library's own mappings (its heap, thread
// stacks) do not come through here.
void* mmap (void* address, size_t length, int protection, int flags, int descriptor, off_t offset)
{
    if ((flags & MAP_ANONYMOUS) != 0)
    {
        noteAllocation();

        if (refused (length))
            return MAP_FAILED;
    }

    const long result = ::syscall (SYS_mmap, address, length, protection, flags, descriptor, offset);
    return result < 0 && result > -4096 ? MAP_FAILED : reinterpret_cast<void*> (result);
}
}
#endif

namespace orveltest
{
long countedAllocations() noexcept
{
    return allocations.load();
}

void setCountedAllocations (long count) noexcept
{
    allocations.store (count);
}

ScopedAllocationCounting::ScopedAllocationCounting() noexcept
{
    countingThisThread = true;
}

ScopedAllocationCounting::~ScopedAllocationCounting()
{
    countingThisThread = false;
}

void refuseAllocationsLargerThan (size_t bytes) noexcept
{
    largestAllowedHere = bytes;
}

long allocationsDuring (const std::function<void()>& work)
{
    allocations = 0;
    {
        const ScopedAllocationCounting counting;
        work();
    }
    return allocations.load();
}
} // namespace orveltest
