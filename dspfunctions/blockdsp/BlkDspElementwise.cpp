/*
 * In-place unary maps, sums and index searches over real blocks. abs, sgn and logabs work on the
 * float's bit pattern through bitsOf and floatOf, which copy bits with memcpy. forEach checks only
 * for a null pointer, so a zero or negative n runs no iterations. diff and integrate rewrite the
 * block in place and carry the inputs they still need in locals. The reductions return 0 and the
 * searches index 0 when the block is rejected.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zdsp
{
using blkdetail::blockedSum;
using blkdetail::smallestNormal;
using blkdetail::sumOfSquares;
using blkdetail::usable;

namespace
{
inline uint32_t bitsOf (float x)
{
    uint32_t b;
    std::memcpy (&b, &x, sizeof b);
    return b;
}

inline float floatOf (uint32_t b)
{
    float x;
    std::memcpy (&x, &b, sizeof x);
    return x;
}

template <typename F>
inline void forEach (float* d, int n, F f)
{
    if (d == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = f (d[i]);
}
} // namespace

void BlkDsp::abs (float* d, int n)
{
    // Clearing the sign bit: -0 becomes +0 and a NaN stays NaN.
    forEach (d, n, [] (float x) { return floatOf (bitsOf (x) & 0x7FFFFFFFu); });
}

void BlkDsp::sgn (float* d, int n)
{
    // Keeps only the sign bit and sets the bits of 1.0f, so every input, zeros and NaN included,
    // gives +1 or -1: -0 gives -1.
    forEach (d, n, [] (float x) { return floatOf ((bitsOf (x) & 0x80000000u) | 0x3F800000u); });
}

void BlkDsp::finv (float* d, int n)
{
    forEach (d, n, [] (float x) { return 1.0f / x; });
}

void BlkDsp::fsqrt (float* d, int n)
{
    forEach (d, n, [] (float x) { return std::sqrt (x); });
}

void BlkDsp::fsin (float* d, int n)
{
    forEach (d, n, [] (float x) { return std::sin (x); });
}

void BlkDsp::fcos (float* d, int n)
{
    forEach (d, n, [] (float x) { return std::cos (x); });
}

void BlkDsp::fexp (float* d, int n)
{
    forEach (d, n, [] (float x) { return std::exp (x); });
}

void BlkDsp::logabs (float* d, int n)
{
    // ln 2 in single precision (0x3F317218), shared with the exponential noise generator.
    constexpr float ln2 = 0.693147182f;
    forEach (d, n, [] (float x)
    {
        // ln|x| from the bit fields: the sign bit is masked away, e is the unbiased exponent and f
        // the mantissa fraction in [0, 1), so x = 2^e (1 + f) for normal x, and the polynomial p
        // in f stands in for ln(1 + f). Example x = 8: e = 3, f = 0, result 3 ln 2. Zero and
        // denormals read e = -127 and give finite values near -88.
        const uint32_t b = bitsOf (x);
        const float e = float (int ((b >> 23) & 0xFFu) - 127);
        const float f = float (b & 0x7FFFFFu) * 1.1920928955078125e-7f; // 2^-23
        const float p = ((((((0.010253873f * f - 0.053340998f) * f + 0.13215718f) * f - 0.22414733f) * f
                            + 0.32761523f) * f - 0.49936563f) * f + 0.99997485f) * f;
        return e * ln2 + p;
    });
}

void BlkDsp::reverse (float* d, int n)
{
    if (! usable (d, n))
        return;
    // Swaps pairs from both ends; an odd n leaves the middle element in place.
    for (int i = 0; i < n / 2; ++i)
    {
        const float x = d[i];
        d[i] = d[n - 1 - i];
        d[n - 1 - i] = x;
    }
}

void BlkDsp::cumsum (float* d, int n)
{
    if (! usable (d, n))
        return;
    // Running total in double, rounded to float only on output, so rounding does not build up in
    // float.
    double total = 0.0;
    for (int i = 0; i < n; ++i)
    {
        total += (double) d[i];
        d[i] = (float) total;
    }
}

void BlkDsp::diff (float* d, int n)
{
    if (! usable (d, n))
        return;
    // One sample has no slope and gives 0; two samples give d[1] - d[0] in both places, which
    // matches the scaling below since n - 1 = 1.
    if (n == 1)
    {
        d[0] = 0.0f;
        return;
    }
    if (n == 2)
    {
        d[0] = d[1] = d[1] - d[0];
        return;
    }

    // Every output from the inputs: keep the inputs an output overwrites until no later
    // output needs them (two behind for the five-point difference).
    const float s = float (n - 1) * 0.5f;
    // s is (n - 1) / 2, so every formula gives the slope per index times n - 1, as if the block
    // spanned a unit interval. Interior points use (8 (x[i+1] - x[i-1]) - (x[i+2] - x[i-2])) / 12
    // times n - 1. Example ramp x = i with n = 5: d[1] = (2 - 0) 2 = 4.
    const float m = s / 6.0f, a = 8.0f * m, b = -m;
    const float x0 = d[0], x1 = d[1], x2 = d[2];
    const float xl = d[n - 1], xl1 = d[n - 2], xl2 = d[n - 3];

    float back2 = x0, back1 = x1; // x[i-2], x[i-1] of the interior loop
    for (int i = 2; i <= n - 3; ++i)
    {
        const float xi = d[i];
        d[i] = (d[i + 1] - back1) * a + (d[i + 2] - back2) * b;
        back2 = back1;
        back1 = xi;
    }
    // End points use one-sided three-point differences and d[1] and d[n - 2] central ones, all
    // from the saved originals; n = 3 skips d[n - 2] because it is d[1].
    d[0] = (-3.0f * x0 + (4.0f * x1 - x2)) * s;
    d[1] = (x2 - x0) * s;
    if (n >= 4)
        d[n - 2] = (xl - xl2) * s;
    d[n - 1] = ((3.0f * xl + (-4.0f) * xl1) + xl2) * s;
}

void BlkDsp::integrate (float* d, int n, bool hq, float pre, float post)
{
    if (! usable (d, n))
        return;
    if (n == 1)
    {
        d[0] = 0.0f;
        return;
    }

    double total = 0.0;
    if (! hq)
    {
        // Trapezoid rule with step 1 / (n - 1), output starting at 0: a block of all ones with n =
        // 3 gives 0, 0.5, 1.
        const float c = 0.5f / float (n - 1);
        float previous = d[0];
        d[0] = 0.0f;
        for (int i = 1; i < n; ++i)
        {
            const float xi = d[i];
            total += (double) ((previous + xi) * c);
            d[i] = (float) total;
            previous = xi;
        }
        return;
    }

    // Each step adds (13 (x[i-1] + x[i]) - (x[i-2] + x[i+1])) / 24 times the step 1 / (n - 1); pre
    // and post stand for the samples just before d[0] and just after d[n - 1].
    const float u = 1.0f / (float (n - 1) * 24.0f), v = 13.0f * u;
    float back2 = pre, back1 = d[0]; // x[i-2], x[i-1]
    d[0] = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        const float xi = d[i];
        const float next = i + 1 < n ? d[i + 1] : post;
        total += (double) ((back1 + xi) * v + (back2 + next) * (-u));
        d[i] = (float) total;
        back2 = back1;
        back1 = xi;
    }
}

void BlkDsp::set (float* d, float c, int n)
{
    forEach (d, n, [c] (float) { return c; });
}

void BlkDsp::prune (float* d, float lim, float val, int n)
{
    forEach (d, n, [lim, val] (float x)
    {
        // Values with |x| <= lim become val carrying x's sign; 0 and -0 both give +val, and a NaN
        // never passes the test and stays.
        if (lim >= std::fabs (x))
            return x >= 0.0f ? val : -val;
        return x;
    });
}

void BlkDsp::limit (float* d, int n, float hi, float lo)
{
    // minss/maxss semantics: the second operand wins unless the comparison holds.
    forEach (d, n, [hi, lo] (float x)
    {
        // A NaN input fails x < hi and becomes hi, or lo if hi is not above lo.
        const float m = x < hi ? x : hi;
        return m > lo ? m : lo;
    });
}

void BlkDsp::normalize (float* d, int n)
{
    if (! usable (d, n))
        return;
    const float norm = std::sqrt (sumOfSquares (d, n));
    // The negated test also catches NaN, so a zero, tiny or NaN-carrying block is left as is;
    // otherwise d ends with unit Euclidean norm.
    if (! (norm >= smallestNormal))
        return;
    const float factor = 1.0f / norm;
    for (int i = 0; i < n; ++i)
        d[i] *= factor;
}

float BlkDsp::norm (float* d, int n)
{
    return usable (d, n) ? std::sqrt (sumOfSquares (d, n)) : 0.0f;
}

float BlkDsp::sum (float* d, int n)
{
    return usable (d, n) ? blockedSum<16> (n, [d] (int i) { return d[i]; }) : 0.0f;
}

float BlkDsp::energy (float* d, int n)
{
    return usable (d, n) ? sumOfSquares (d, n) : 0.0f;
}

float BlkDsp::power (float* d, int n)
{
    // Mean square; rms is its square root.
    return usable (d, n) ? sumOfSquares (d, n) / float (n) : 0.0f;
}

float BlkDsp::rms (float* d, int n)
{
    return usable (d, n) ? std::sqrt (sumOfSquares (d, n) / float (n)) : 0.0f;
}

namespace
{
template <typename Better>
int bestIndex (const float* d, int n, Better better)
{
    // The strict comparison keeps the first of equal extremes; a NaN at d[0] compares false
    // against everything, so index 0 is kept.
    float best = d[0];
    int index = 0;
    for (int i = 1; i < n; ++i)
    {
        if (better (d[i], best))
        {
            best = d[i];
            index = i;
        }
    }
    return index;
}

template <typename Better>
int bestDistanceIndex (const float* d, float x, int n, Better better)
{
    // The same search over |d[i] - x|, the first of equal distances winning.
    float best = std::fabs (d[0] - x);
    int index = 0;
    for (int i = 1; i < n; ++i)
    {
        const float distance = std::fabs (d[i] - x);
        if (better (distance, best))
        {
            best = distance;
            index = i;
        }
    }
    return index;
}
} // namespace

int BlkDsp::maxi (float* d, int n)
{
    return usable (d, n) ? bestIndex (d, n, [] (float a, float b) { return a > b; }) : 0;
}

int BlkDsp::mini (float* d, int n)
{
    return usable (d, n) ? bestIndex (d, n, [] (float a, float b) { return a < b; }) : 0;
}

int BlkDsp::farthesti (float* d, float x, int n)
{
    // Fewer than two values give index 0, the only possible answer for one value.
    if (d == nullptr || n < 2)
        return 0;
    return bestDistanceIndex (d, x, n, [] (float a, float b) { return a > b; });
}

int BlkDsp::nearesti (float* d, float x, int n)
{
    if (d == nullptr || n < 2)
        return 0;
    return bestDistanceIndex (d, x, n, [] (float a, float b) { return a < b; });
}
} // namespace zdsp
