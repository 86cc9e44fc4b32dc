#pragma once

#include <emmintrin.h>

#include <cstdint>

/** Both channels of a stereo signal in one SSE2 register: two doubles (left in the low lane) or
    two floats (the low two lanes of four). Every operation is the IEEE operation of the scalar
    code on each lane, so a lane computes bit for bit what the channel's scalar code computes;
    nothing is fused or reordered (these files are compiled with -ffp-contract=off). SSE2 is
    part of every x86-64 processor. */
namespace ZELStereoSimd
{
/** Two doubles, one per channel, with the arithmetic the designs use. */
struct D2
{
    __m128d v;

    D2() noexcept : v (_mm_setzero_pd()) {}
    D2 (__m128d x) noexcept : v (x) {}
    D2 (double x) noexcept : v (_mm_set1_pd (x)) {}
    D2 (double left, double right) noexcept : v (_mm_set_pd (right, left)) {}

    double left() const noexcept { return _mm_cvtsd_f64 (v); }
    double right() const noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    /** Negation flips the sign bits, as the scalar unary minus does (also of zeros). */
    friend D2 operator- (D2 a) noexcept { return _mm_xor_pd (a.v, _mm_set1_pd (-0.0)); }
    friend D2 operator+ (D2 a, D2 b) noexcept { return _mm_add_pd (a.v, b.v); }
    friend D2 operator- (D2 a, D2 b) noexcept { return _mm_sub_pd (a.v, b.v); }
    friend D2 operator* (D2 a, D2 b) noexcept { return _mm_mul_pd (a.v, b.v); }
    friend D2 operator/ (D2 a, D2 b) noexcept { return _mm_div_pd (a.v, b.v); }
    friend D2 operator+ (double a, D2 b) noexcept { return D2 (a) + b; }
    friend D2 operator+ (D2 a, double b) noexcept { return a + D2 (b); }
    friend D2 operator- (double a, D2 b) noexcept { return D2 (a) - b; }
    friend D2 operator- (D2 a, double b) noexcept { return a - D2 (b); }
    friend D2 operator* (double a, D2 b) noexcept { return D2 (a) * b; }
    friend D2 operator* (D2 a, double b) noexcept { return a * D2 (b); }
    friend D2 operator/ (double a, D2 b) noexcept { return D2 (a) / b; }
    friend D2 operator/ (D2 a, double b) noexcept { return a / D2 (b); }
};

/** The lane-wise functions the designs need, for doubles and for D2 alike. */
inline double squareRoot (double x) noexcept { return __builtin_sqrt (x); }
inline D2 squareRoot (D2 x) noexcept { return _mm_sqrt_pd (x.v); }

/** std::max (a, b): b where a < b, else a. */
inline double maxOf (double a, double b) noexcept { return a < b ? b : a; }
inline D2 maxOf (D2 a, D2 b) noexcept { return _mm_max_pd (b.v, a.v); }

/** x where x > 0, else +0 (also for NaN). */
inline double positiveOrZero (double x) noexcept { return x > 0.0 ? x : 0.0; }
inline D2 positiveOrZero (D2 x) noexcept { return _mm_and_pd (x.v, _mm_cmpgt_pd (x.v, _mm_setzero_pd())); }

/** Each lane rounded to float and widened again: what a float between two stages holds. */
inline __m128d roundToFloat (__m128d x) noexcept { return _mm_cvtps_pd (_mm_cvtpd_ps (x)); }

/** Two floats (a stereo sample) widened to doubles, and back. */
inline __m128d load (const float* left, const float* right) noexcept
{
    return _mm_cvtps_pd (_mm_unpacklo_ps (_mm_load_ss (left), _mm_load_ss (right)));
}

inline void store (__m128d x, float* left, float* right) noexcept
{
    const __m128 f = _mm_cvtpd_ps (x);
    _mm_store_ss (left, f);
    _mm_store_ss (right, _mm_shuffle_ps (f, f, 0x55));
}

/** True when either lane is NaN or infinite. */
inline bool anyNonFinite (__m128d x) noexcept
{
    const __m128d zero = _mm_sub_pd (x, x); // 0 for finite values, NaN otherwise
    return _mm_movemask_pd (_mm_cmpunord_pd (zero, zero)) != 0;
}
} // namespace ZELStereoSimd
