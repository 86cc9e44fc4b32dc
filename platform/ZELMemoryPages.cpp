/*
 * Rounds a range out to whole pages and asks the kernel to make them writable now, and owns
 * anonymous mappings sized in whole pages.
 */
#include "platform/ZELMemoryPages.h"

#include <cstdint>
#include <new>
#include <utility>

#include <sys/mman.h>
#include <unistd.h>

#ifndef MADV_POPULATE_WRITE
// Defined where the system headers lack the name; a kernel without the advice refuses the call,
// and prefaultForWriting then returns false.
#define MADV_POPULATE_WRITE 23
#endif

namespace
{
size_t pageSize() noexcept
{
    // Asked of the system once and kept.
    static const auto size = (size_t) ::sysconf (_SC_PAGESIZE);
    return size;
}
} // namespace

bool ZELMemoryPages::prefaultForWriting (const void* start, size_t bytes) noexcept
{
    if (start == nullptr || bytes == 0)
        return false;

    // The whole pages the range touches; whatever else shares the edges' pages stays as it is.
    const auto page = (uintptr_t) pageSize();
    // The mask needs a power-of-two page size. With 4096-byte pages, start 0x1010 and 0x2000 bytes
    // give first 0x1000 and end 0x4000: three pages.
    const auto first = (uintptr_t) start & ~(page - 1);
    const auto end = ((uintptr_t) start + bytes + page - 1) & ~(page - 1);

    return ::madvise (reinterpret_cast<void*> (first), end - first, MADV_POPULATE_WRITE) == 0;
}

ZELZeroPages::ZELZeroPages (size_t bytes)
{
    if (bytes == 0)
        return;

    const auto page = pageSize();
    // For example, 5000 bytes with 4096-byte pages maps 8192; mBytes keeps 5000, and munmap needs
    // mMapped.
    const auto mapped = (bytes + page - 1) / page * page;
    void* data = ::mmap (nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

    if (data == MAP_FAILED)
        throw std::bad_alloc();

    mData = data;
    mBytes = bytes;
    mMapped = mapped;
}

ZELZeroPages::~ZELZeroPages()
{
    release();
}

ZELZeroPages::ZELZeroPages (ZELZeroPages&& other) noexcept
    : mData (std::exchange (other.mData, nullptr)),
      mBytes (std::exchange (other.mBytes, 0)),
      mMapped (std::exchange (other.mMapped, 0))
{
}

ZELZeroPages& ZELZeroPages::operator= (ZELZeroPages&& other) noexcept
{
    if (this != &other)
    {
        // The old mapping is unmapped before the other's is taken, so it is not leaked.
        release();
        mData = std::exchange (other.mData, nullptr);
        mBytes = std::exchange (other.mBytes, 0);
        mMapped = std::exchange (other.mMapped, 0);
    }

    return *this;
}

void ZELZeroPages::release() noexcept
{
    if (mData != nullptr)
        ::munmap (mData, mMapped);

    mData = nullptr;
    // Zeroed so that a second release, or destroying a moved-from object, unmaps nothing.
    mBytes = mMapped = 0;
}
