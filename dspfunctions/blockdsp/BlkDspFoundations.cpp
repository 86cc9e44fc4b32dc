/*
 * Provides the foundation helpers for the block DSP class: power-of-two arithmetic, heap buffers
 * for float, double and int arrays, and binary float file I/O. The three allocators share one size
 * check and get their memory from malloc, and ssefree releases it with free. save, load and
 * getsize treat a file as a flat run of 4-byte floats with no header. As a result, load's offset
 * and getsize's result count floats, not bytes. Each file routine returns -1 when the name is null
 * or empty or the file cannot be opened.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace zdsp
{
// Returns the smallest power of two at or above n, and 1 for any n of 1 or less. For example, 5
// doubles through 1, 2, 4 and 8 and returns 8, while 8 stops at 8.
int BlkDsp::nexthipow2 (int n)
{
    // Doubling past 2^30 would overflow: there is no int answer.
    if (n > (1 << 30))
        return 0;
    int p = 1;
    while (p < n)
        p <<= 1;
    return p;
}

int BlkDsp::twopownton (int n)
{
    // Position table of the de Bruijn sequence 0x077CB531.
    static constexpr int positions[32] = { 0,  1,  28, 2,  29, 14, 24, 3,  30, 22, 20,
                                           15, 25, 17, 4,  8,  31, 27, 13, 23, 21, 19,
                                           16, 7,  26, 12, 18, 6,  11, 5,  10, 9 };
    // For an exact power of two, the product puts a distinct 5-bit pattern in the top bits, which
    // indexes its exponent. For example, n = 8 gives 0x3BE5A988, whose top bits are 7, and
    // positions[7] is 3.
    return positions[(uint32_t (n) * 0x077CB531u) >> 27];
}

namespace
{
void* allocateBlock (int n, std::size_t elementSize)
{
    if (n < 0)
        return nullptr;
    // The byte count is formed in 64 bits so that a large n times the element size does not wrap
    // an int.
    return std::malloc ((std::size_t) (int64_t (n) * int64_t (elementSize)));
}

bool nameUsable (const char* name)
{
    return name != nullptr && name[0] != '\0';
}
} // namespace

float* BlkDsp::sseallocf (int n)
{
    return static_cast<float*> (allocateBlock (n, sizeof (float)));
}

double* BlkDsp::sseallocd (int n)
{
    return static_cast<double*> (allocateBlock (n, sizeof (double)));
}

int* BlkDsp::ssealloci (int n)
{
    return static_cast<int*> (allocateBlock (n, sizeof (int)));
}

void BlkDsp::ssefree (void* p)
{
    std::free (p);
}

int BlkDsp::save (float* d, int n, char* name, bool append)
{
    if (! nameUsable (name))
        return -1;
    // Append mode adds the floats after the existing content; otherwise the file is truncated
    // first.
    FILE* file = std::fopen (name, append ? "a+b" : "wb");
    if (file == nullptr)
        return -1;
    std::size_t written = 0;
    if (n > 0 && d != nullptr)
        written = std::fwrite (d, sizeof (float), (std::size_t) n, file);
    std::fclose (file);
    return (int) written;
}

int BlkDsp::load (float* d, int n, char* name, int offset)
{
    if (! nameUsable (name))
        return -1;
    FILE* file = std::fopen (name, "rb");
    if (file == nullptr)
        return -1;
    // The offset counts floats, hence the factor 4. A negative offset or a failed seek returns -1,
    // which tells it apart from a short read that returns fewer than n.
    if (offset < 0 || fseeko (file, (off_t) (int64_t (offset) * 4), SEEK_SET) != 0)
    {
        std::fclose (file);
        return -1;
    }
    std::size_t read = 0;
    if (n > 0 && d != nullptr)
        read = std::fread (d, sizeof (float), (std::size_t) n, file);
    std::fclose (file);
    return (int) read;
}

int BlkDsp::getsize (char* name)
{
    if (! nameUsable (name))
        return -1;
    FILE* file = std::fopen (name, "rb");
    if (file == nullptr)
        return -1;
    if (fseeko (file, 0, SEEK_END) != 0)
    {
        std::fclose (file);
        return -1;
    }
    const int64_t bytes = (int64_t) ftello (file);
    std::fclose (file);
    // Files of 2 GiB or more are outside the supported range.
    if (bytes < 0 || bytes > INT32_MAX)
        return -1;
    // Only whole floats are counted, so a 10-byte file reports 2.
    return (int) (bytes / 4);
}
} // namespace zdsp
