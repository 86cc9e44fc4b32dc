#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <mutex>

namespace zdsp
{
using blkdetail::usable;

namespace
{
// Multiplicative congruential generator modulo 2^32.
constexpr uint32_t multiplier = 663608941u;

// Each generator's state starts at 1 when the library is loaded and is never reseeded, so every
// process produces the same sequences. The mutexes are made on first use.
uint32_t uniformState = 1u;
uint32_t gaussianState = 1u;

std::mutex& uniformMutex()
{
    static std::mutex m;
    return m;
}

std::mutex& gaussianMutex()
{
    static std::mutex m;
    return m;
}

/** The float in [2, 4) whose mantissa bits are the state's top 23 bits. */
inline float twoToFour (uint32_t x)
{
    const uint32_t bits = 0x40000000u | (x >> 9);
    float f;
    std::memcpy (&f, &bits, sizeof f);
    return f;
}
} // namespace

void BlkDsp::unoise (float* d, int n)
{
    if (! usable (d, n))
        return;
    const std::lock_guard<std::mutex> lock (uniformMutex());
    uint32_t x = uniformState;
    for (int i = 0; i < n; ++i)
    {
        x *= multiplier;
        d[i] = twoToFour (x) - 3.0f;
    }
    uniformState = x;
}

void BlkDsp::gnoise (float* d, int n, int q)
{
    if (! usable (d, n))
        return;
    // Fewer than one draw has no distribution: the Irwin-Hall sum needs at least one.
    q = q < 1 ? 1 : (q > 255 ? 255 : q);
    const float scale = std::sqrt (3.0f / (float) q) * 0x1p-22f;
    const int32_t offset = q * (1 << 22);

    const std::lock_guard<std::mutex> lock (gaussianMutex());
    uint32_t x = gaussianState;
    for (int i = 0; i < n; ++i)
    {
        int32_t sum = 0;
        for (int j = 0; j < q; ++j)
        {
            x *= multiplier;
            sum += (int32_t) (x >> 9);
        }
        d[i] = (float) (sum - offset) * scale;
    }
    gaussianState = x;
}

void BlkDsp::enoise (float* d, int n)
{
    if (! usable (d, n))
        return;
    unoise (d, n);
    for (int i = 0; i < n; ++i)
        d[i] = 0.5f * d[i] + 0.5f;
    logabs (d, n);
    for (int i = 0; i < n; ++i)
        d[i] = -d[i];
}

void BlkDsp::cnoise (float* d, int n)
{
    if (! usable (d, n))
        return;
    unoise (d, n);
    constexpr float a = 0.26903224f, b = 1.5839151f, c = 1.0083305f;
    constexpr float justAboveOne = 1.0f + 0x1p-23f;
    for (int i = 0; i < n; ++i)
    {
        const float u = d[i];
        if (std::fabs (u) <= 0.5f)
        {
            d[i] = u * (a * u * u - b) / (u * u - c);
        }
        else
        {
            // tan(pi u / 2) = 1 / tan(pi e / 2) with e the distance to the nearer pole.
            const float e = (u > 0.0f ? justAboveOne : -justAboveOne) - u;
            d[i] = (e * e - c) / (e * (a * e * e - b));
        }
    }
}
} // namespace zdsp
