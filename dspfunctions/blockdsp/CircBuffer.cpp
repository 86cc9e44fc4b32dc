/*
 * Implements CircBuffer over one heap array with one slot more than the capacity. writeIndex ==
 * readIndex then means empty, and the writer always stops one slot short of the reader. Write and
 * Read check the count against the free or unread room, copy through copyIn or copyOut, and each
 * moves only its own index. ReadPassive copies through copyOut and moves neither index.
 */
#include "dspfunctions/blockdsp/CircBuffer.h"

#include <cstring>
#include <new>

namespace zdsp
{
CircBuffer::CircBuffer (int capacity) : storage (nullptr), writeIndex (0), readIndex (0), size (0)
{
    // capacity + 1 would overflow int for INT32_MAX. Both refusals leave storage null and size 0.
    if (capacity <= 0 || capacity == INT32_MAX)
        return;
    // A failed allocation is caught and leaves the buffer without storage instead of propagating
    // out of the constructor.
    try
    {
        storage = new float[(std::size_t) capacity + 1];
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    size = capacity + 1;
    std::memset (storage, 0, (std::size_t) size * sizeof (float));
}

CircBuffer::~CircBuffer()
{
    delete[] storage;
}

void CircBuffer::Reset()
{
    writeIndex = readIndex = 0;
    if (storage != nullptr)
        std::memset (storage, 0, (std::size_t) size * sizeof (float));
}

int CircBuffer::GetReadSize() const
{
    const int n = writeIndex - readIndex;
    // The unread count modulo the slot count: with 5 slots, read index 3 and write index 1 give 1
    // - 3 + 5 = 3.
    return n < 0 ? n + size : n;
}

int CircBuffer::GetWriteSize() const
{
    // The extra -1 keeps one slot empty: with 5 slots and both indices at 0 the room is 4; without
    // storage the same sum gives -1.
    const int n = readIndex - writeIndex - 1;
    return n < 0 ? n + size : n;
}

int CircBuffer::copyOut (float* dst, int start, int n) const
{
    // The test is strict: a block ending exactly at the last slot takes the split path, copies
    // nothing in the second piece and returns 0, so an index never equals size. copyIn follows the
    // same rule.
    if (start + n < size)
    {
        std::memcpy (dst, storage + start, (std::size_t) n * sizeof (float));
        return start + n;
    }
    const int first = size - start;
    std::memcpy (dst, storage + start, (std::size_t) first * sizeof (float));
    std::memcpy (dst + first, storage, (std::size_t) (n - first) * sizeof (float));
    return n - first;
}

int CircBuffer::copyIn (const float* src, int start, int n)
{
    if (start + n < size)
    {
        std::memcpy (storage + start, src, (std::size_t) n * sizeof (float));
        return start + n;
    }
    const int first = size - start;
    std::memcpy (storage + start, src, (std::size_t) first * sizeof (float));
    std::memcpy (storage, src + first, (std::size_t) (n - first) * sizeof (float));
    return n - first;
}

bool CircBuffer::Write (float* src, int n)
{
    if (storage == nullptr || n < 0 || n > GetWriteSize() || (src == nullptr && n > 0))
        return false;
    if (n > 0)
        writeIndex = copyIn (src, writeIndex, n);
    return true;
}

bool CircBuffer::Read (float* dst, int n)
{
    if (storage == nullptr || n < 0 || n > GetReadSize() || (dst == nullptr && n > 0))
        return false;
    if (n > 0)
        readIndex = copyOut (dst, readIndex, n);
    return true;
}

bool CircBuffer::ReadPassive (float* dst, int n, int offset)
{
    if (storage == nullptr || n < 0 || (dst == nullptr && n > 0))
        return false;

    // Any start is reduced into the ring before the admission test: a start left outside the
    // storage would pass it and copy a negative count.
    int start = (int) (((long long) readIndex + offset) % size);
    // C++ % keeps the sign of a negative dividend, so a negative remainder needs size added once.
    // The long long sum keeps readIndex + offset from overflowing int.
    if (start < 0)
        start += size;

    // Counts the values from the start forward around the ring to the write position.
    int available = writeIndex - start;
    if (available < 0)
        available += size;
    if (n > available)
        return false;
    if (n > 0)
        copyOut (dst, start, n);
    return true;
}
} // namespace zdsp
