#pragma once

#include <cstddef>

/** Memory pages asked of the system ahead of the first write. Fresh pages of an anonymous
    mapping are zero and cost nothing until they are first written: a buffer that may never be
    used holds no memory until it is, and its first writes pay for the pages. Where those writes
    would come on the audio thread, the pages are made beforehand on another thread. */
namespace ZELMemoryPages
{
/** Makes the pages of [start, start + bytes) present and writable without changing what they
    hold (Linux's MADV_POPULATE_WRITE, 5.14 and later). Harmless on memory that is in use on
    another thread, and on a range that is no longer mapped (nothing is done then). Returns
    whether the system did it; an older kernel leaves the pages to the first writes. Any thread
    but the audio thread: it may wait for the system. */
bool prefaultForWriting (const void* start, size_t bytes) noexcept;
} // namespace ZELMemoryPages

/** A buffer of fresh pages of the system's (an anonymous mapping), zero until written, none of
    them made before it is written or prefaulted. malloc and calloc cannot promise that: calloc
    clears memory the heap already has, and so makes its pages.

    Threads: made, moved and destroyed where allocation is allowed (never on the audio thread);
    its memory is the owner's to use on any thread. */
class ZELZeroPages
{
public:
    ZELZeroPages() = default;

    /** At least bytes of zero memory; throws std::bad_alloc when the system refuses. */
    explicit ZELZeroPages (size_t bytes);

    ~ZELZeroPages();

    ZELZeroPages (ZELZeroPages&& other) noexcept;
    ZELZeroPages& operator= (ZELZeroPages&& other) noexcept;
    ZELZeroPages (const ZELZeroPages&) = delete;
    ZELZeroPages& operator= (const ZELZeroPages&) = delete;

    void* get() const noexcept { return mData; }
    size_t getSize() const noexcept { return mBytes; }

private:
    void release() noexcept;

    void* mData = nullptr;
    size_t mBytes = 0, mMapped = 0;
};
