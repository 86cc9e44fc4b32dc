#pragma once

#ifndef __AVX__
#error "ZELStereoSimdWide.h is for the translation units compiled with AVX only"
#endif

#include "dsp/core/ZELStereoSimd.h"

#include <immintrin.h>

/** Two stereo samples in one AVX register: four doubles, sample j's channels in the low half
    (left lowest) and sample j + 1's in the high half, the same layout as two consecutive D2.
    Every operation is the lane-wise IEEE operation of D2's SSE2 form (vaddpd, vmulpd, vdivpd,
    vsqrtpd and vmaxpd round and choose per lane as addpd, mulpd, divpd, sqrtpd and maxpd do), so
    each lane computes bit for bit what the channel's scalar code computes.

    Only for translation units compiled with -mavx, which the processor's features select at run
    time. Everything here has internal linkage (an unnamed namespace, static functions): an
    inline function or template instantiation of external linkage compiled with AVX could be
    the copy the linker keeps for the whole program, and so run on a machine without AVX. */
namespace ZELStereoSimd
{
namespace
{
struct D4
{
    __m256d v;

    D4() noexcept : v (_mm256_setzero_pd()) {}
    D4 (__m256d x) noexcept : v (x) {}
    D4 (double x) noexcept : v (_mm256_set1_pd (x)) {}

    friend D4 operator- (D4 a) noexcept { return _mm256_xor_pd (a.v, _mm256_set1_pd (-0.0)); }
    friend D4 operator+ (D4 a, D4 b) noexcept { return _mm256_add_pd (a.v, b.v); }
    friend D4 operator- (D4 a, D4 b) noexcept { return _mm256_sub_pd (a.v, b.v); }
    friend D4 operator* (D4 a, D4 b) noexcept { return _mm256_mul_pd (a.v, b.v); }
    friend D4 operator/ (D4 a, D4 b) noexcept { return _mm256_div_pd (a.v, b.v); }
    friend D4 operator+ (double a, D4 b) noexcept { return D4 (a) + b; }
    friend D4 operator+ (D4 a, double b) noexcept { return a + D4 (b); }
    friend D4 operator- (double a, D4 b) noexcept { return D4 (a) - b; }
    friend D4 operator- (D4 a, double b) noexcept { return a - D4 (b); }
    friend D4 operator* (double a, D4 b) noexcept { return D4 (a) * b; }
    friend D4 operator* (D4 a, double b) noexcept { return a * D4 (b); }
    friend D4 operator/ (double a, D4 b) noexcept { return D4 (a) / b; }
    friend D4 operator/ (D4 a, double b) noexcept { return a / D4 (b); }
};
} // namespace

// Beside the double and D2 forms, so that the designs' qualified calls find them.
static inline D4 squareRoot (D4 x) noexcept { return _mm256_sqrt_pd (x.v); }

/** As maxOf (D2): b where a < b, else a (also a where either is NaN, as vmaxpd returns its
    second source then). */
static inline D4 maxOf (D4 a, D4 b) noexcept { return _mm256_max_pd (b.v, a.v); }

/** x where x > 0, else +0 (also for NaN: the comparison is false), the predicate cmpgtpd computes. */
static inline D4 positiveOrZero (D4 x) noexcept
{
    return _mm256_and_pd (x.v, _mm256_cmp_pd (x.v, _mm256_setzero_pd(), _CMP_GT_OS));
}
} // namespace ZELStereoSimd
