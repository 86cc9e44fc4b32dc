#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <xmmintrin.h>

/** Audio from outside (a host, an overflowing sum) may hold NaN or infinities, which the
    double-precision filter states would keep for ever. These find and silence them, and give a
    channel's peak in the same pass. */
namespace ZELNonFiniteSamples
{
/** The bits of +infinity: a magnitude's bits at or above it are not finite. */
constexpr std::uint32_t infinityBits = 0x7f800000u;

/** The largest magnitude of the samples as the bits of a float: an integer maximum over the bits
    with the sign cleared, which orders finite floats as their magnitudes and puts the infinities
    and NaN (exponent all ones) above them all. One read of the samples tells both the peak and
    whether every sample is finite. Four vector maxima run side by side: a single one would
    wait for itself at every step. */
inline std::uint32_t largestMagnitudeBits (const float* samples, int numSamples) noexcept
{
    const __m128i signless = _mm_set1_epi32 (0x7fffffff);

    // SSE2 has no 32-bit maximum; the values compared are never negative as signed integers.
    auto maximum = [] (__m128i a, __m128i b)
    {
        const __m128i greater = _mm_cmpgt_epi32 (a, b);
        return _mm_or_si128 (_mm_and_si128 (greater, a), _mm_andnot_si128 (greater, b));
    };

    auto magnitudes = [&] (int i)
    { return _mm_and_si128 (_mm_loadu_si128 ((const __m128i*) (samples + i)), signless); };

    __m128i m0 = _mm_setzero_si128(), m1 = m0, m2 = m0, m3 = m0;
    int i = 0;

    for (; i + 16 <= numSamples; i += 16)
    {
        m0 = maximum (m0, magnitudes (i));
        m1 = maximum (m1, magnitudes (i + 4));
        m2 = maximum (m2, magnitudes (i + 8));
        m3 = maximum (m3, magnitudes (i + 12));
    }

    alignas (16) std::int32_t lanes[4];
    _mm_store_si128 ((__m128i*) lanes, maximum (maximum (m0, m1), maximum (m2, m3)));
    std::int32_t largest = std::max (std::max (lanes[0], lanes[1]), std::max (lanes[2], lanes[3]));

    for (; i < numSamples; ++i)
    {
        std::int32_t bits;
        std::memcpy (&bits, samples + i, sizeof (bits));
        largest = std::max (largest, bits & 0x7fffffff);
    }

    return (std::uint32_t) largest;
}

/** Whether every sample is finite, where no peak is wanted: x - x is 0 for every finite x and
    NaN for NaN and both infinities, and a sum of them stays 0 until one is NaN. Four sums side
    by side, as above. */
inline bool allFinite (const float* samples, int numSamples) noexcept
{
    __m128 s0 = _mm_setzero_ps(), s1 = s0, s2 = s0, s3 = s0;
    int i = 0;

    for (; i + 16 <= numSamples; i += 16)
    {
        const __m128 a = _mm_loadu_ps (samples + i), b = _mm_loadu_ps (samples + i + 4);
        const __m128 c = _mm_loadu_ps (samples + i + 8), d = _mm_loadu_ps (samples + i + 12);
        s0 = _mm_add_ps (s0, _mm_sub_ps (a, a));
        s1 = _mm_add_ps (s1, _mm_sub_ps (b, b));
        s2 = _mm_add_ps (s2, _mm_sub_ps (c, c));
        s3 = _mm_add_ps (s3, _mm_sub_ps (d, d));
    }

    alignas (16) float lanes[4];
    _mm_store_ps (lanes, _mm_add_ps (_mm_add_ps (s0, s1), _mm_add_ps (s2, s3)));
    float sum = (lanes[0] + lanes[1]) + (lanes[2] + lanes[3]);

    for (; i < numSamples; ++i)
        sum += samples[i] - samples[i];

    return sum == 0.0f;
}

inline float magnitudeFromBits (std::uint32_t bits) noexcept
{
    float magnitude;
    std::memcpy (&magnitude, &bits, sizeof (magnitude));
    return magnitude;
}

inline void replaceNonFiniteByZero (float* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float v = samples[i];
        samples[i] = (v - v == 0.0f) ? v : 0.0f; // false for NaN and both infinities
    }
}
} // namespace ZELNonFiniteSamples
