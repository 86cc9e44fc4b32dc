#pragma once

#include "dspfunctions/ZDSPExport.h"

#include <cstdint>

namespace zdsp
{
/** A ring buffer of floats: a writer appends blocks, a reader takes them in the same order, and
    a passive reader copies a block at an offset from the read position without consuming it.
    Blocks may cross the end of the storage (copied in two pieces).

    A buffer of capacity n has n + 1 slots and holds at most n unread values. Without storage
    (capacity 0 or less, INT32_MAX, whose slot count is no int, or a failed allocation) it
    reports GetReadSize() = 0 and GetWriteSize() = -1 and refuses every Read, Write and
    ReadPassive.

    Bad input: a negative count, or a null block with a positive count, is refused (false,
    nothing changes); a count of 0 succeeds on a buffer with storage and changes nothing.

    No locking: one thread uses an object at a time, or the caller synchronises a producer and a
    consumer. */
class CircBuffer
{
public:
    ZDSP_EXPORT explicit CircBuffer (int capacity);
    ZDSP_EXPORT ~CircBuffer();

    CircBuffer (const CircBuffer&) = delete;
    CircBuffer& operator= (const CircBuffer&) = delete;

    /** Empty again, every slot zero; the capacity stays. */
    ZDSP_EXPORT void Reset();

    /** Appends n values; false (nothing written) when n > GetWriteSize(). */
    ZDSP_EXPORT bool Write (float* src, int n);
    /** Takes the n oldest unread values; false (nothing read) when n > GetReadSize(). */
    ZDSP_EXPORT bool Read (float* dst, int n);
    /** Copies n values starting offset slots from the read position, moving neither index.
        The start is reduced modulo the slot count for every offset, so offsets down to -size
        reach back into values already read (they stay in their slots until overwritten) and any
        other offset wraps around the ring. The block must then end at or before the write
        position, going around the ring from the start; a start beyond the write position reads
        slots the writer has not filled since they were last read. */
    ZDSP_EXPORT bool ReadPassive (float* dst, int n, int offset);

    /** Number of unread values. */
    ZDSP_EXPORT int GetReadSize() const;
    /** Free room: capacity minus unread values (-1 without storage). */
    ZDSP_EXPORT int GetWriteSize() const;

private:
    /** Copies n values from slot start into dst, in two pieces when they cross the end;
        returns the slot after the block. */
    int copyOut (float* dst, int start, int n) const;
    int copyIn (const float* src, int start, int n);

    float* storage;
    int32_t writeIndex;
    int32_t readIndex;
    int32_t size;
};
} // namespace zdsp
