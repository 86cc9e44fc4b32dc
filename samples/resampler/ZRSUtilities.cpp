/*
 * Gives bit counts of integers through a compile-time table of each byte value's bit count, and a
 * common divisor of two doubles by alternating subtraction.
 */
#include "samples/resampler/ZRSUtilities.h"

namespace zrs
{
namespace
{
struct OccupancyTable
{
    unsigned char entries[256];

    constexpr OccupancyTable() : entries()
    {
        entries[0] = 1;
        for (int i = 1; i < 256; ++i)
        {
            int bits = 0;
            for (int v = i; v != 0; v >>= 1)
                ++bits;
            entries[i] = (unsigned char) bits;
        }
    }
};

constexpr OccupancyTable occupancy;
} // namespace

int getBitOccupancy (int v)
{
    const auto u = (unsigned int) v;

    // Example: 300 is at least 256, so entries[300 >> 8] = entries[1] = 1, plus 8, gives 9.
    if (u < (1u << 8))
        return occupancy.entries[u];
    if (u < (1u << 16))
        return occupancy.entries[u >> 8] + 8;
    if (u < (1u << 24))
        return occupancy.entries[u >> 16] + 16;

    return occupancy.entries[u >> 24] + 24;
}

double findGCD (double a, double b)
{
    // Example: 6 and 4 become 2 and 4, then 2 and 2, and the next difference 0 returns 2.
    for (int step = 0; step < 149; ++step)
    {
        if ((step & 1) == 0)
        {
            const double d = a - b;
            if (d == 0.0)
                return b;
            a = std::fabs (d);
        }
        else
        {
            const double d = b - a;
            if (d == 0.0)
                return a;
            b = std::fabs (d);
        }
    }

    return 0.0;
}
} // namespace zrs
