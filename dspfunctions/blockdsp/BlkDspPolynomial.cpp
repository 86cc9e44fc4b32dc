/*
 * Evaluates real and complex polynomials and Chebyshev series in place over float blocks, with
 * float or double coefficients picked by overload. The templates in the anonymous namespace do the
 * work and the public methods only forward to them. The file also unwraps phase sequences, finds
 * local peaks and dips, splits a block by a mask, and searches a monotone table by bisection. It
 * reads a table by fixed-point linear interpolation, and sorts values into descending order while
 * carrying their original indices along.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace zdsp
{
using blkdetail::usable;

namespace
{
// Horner's scheme with c[0] as the constant term and c[order] as the leading one, so c needs order
// + 1 entries. Arithmetic runs in C, so double coefficients are rounded to float only once, at the
// store. Example: c = {1, 2, 3} and x = 2 give p = 3, then 8, then 17.
template <typename C>
void polynomial (float* d, int n, const C* c, int order)
{
    if (! usable (d, n) || c == nullptr || order < 0)
        return;
    for (int i = 0; i < n; ++i)
    {
        const C x = (C) d[i];
        C p = c[order];
        for (int j = order - 1; j >= 0; --j)
            p = p * x + c[j];
        d[i] = (float) p;
    }
}

// z holds n interleaved (re, im) pairs and is overwritten with p(z). k is long long so that 2 * k
// cannot overflow int for large n.
template <typename C>
void complexPolynomial (float* z, int n, const C* c, int order)
{
    if (! usable (z, n) || c == nullptr || order < 0)
        return;
    for (long long k = 0; k < n; ++k)
    {
        const C x = (C) z[2 * k], y = (C) z[2 * k + 1];
        C re, im;
        if (order == 0)
        {
            re = c[0];
            im = 0;
        }
        else if (order == 1)
        {
            re = x * c[1] + c[0];
            im = y * c[1];
        }
        else
        {
            // Horner's scheme through the quadratic factor z^2 - r z - s of z and its conjugate.
            const C r = x + x;
            const C s = -(x * x + y * y);
            // a and b are the remainder a z + b of p divided by z^2 - r z - s, whose roots are z
            // and its conjugate, so p(z) = a z + b. For order 2, one step gives a = r c2 + c1 and
            // b = s c2 + c0, which matches c2 z^2 + c1 z + c0.
            C a = c[order], b = c[order - 1];
            for (int j = order - 2; j >= 0; --j)
            {
                const C na = r * a + b;
                b = a * s + c[j];
                a = na;
            }
            re = x * a + b;
            im = y * a;
        }
        z[2 * k] = (float) re;
        z[2 * k + 1] = (float) im;
    }
}

// Clenshaw's recurrence with e = 2x. The final step uses x * b1 + c[0] - b2, so c[0] counts in
// full, not halved. Example: order 2 gives c2 (2x^2 - 1) + c1 x + c0.
template <typename C>
void chebyshev (float* d, int n, const C* c, int order)
{
    if (! usable (d, n) || c == nullptr || order < 0)
        return;
    for (int i = 0; i < n; ++i)
    {
        const C e = C (2) * (C) d[i];
        C b1 = 0, b2 = 0;
        for (int j = order; j >= 1; --j)
        {
            const C b = (e * b1 + c[j]) - b2;
            b2 = b1;
            b1 = b;
        }
        d[i] = (float) (((e * C (0.5)) * b1 + c[0]) - b2);
    }
}
} // namespace

// Overwrites d; c runs from the constant term up to c[order].
void BlkDsp::polyval (float* d, int n, float* c, int order)
{
    polynomial (d, n, c, order);
}

void BlkDsp::polyval (float* d, int n, double* c, int order)
{
    polynomial (d, n, c, order);
}

void BlkDsp::cpxpolyval (float* z, int n, float* c, int order)
{
    complexPolynomial (z, n, c, order);
}

void BlkDsp::cpxpolyval (float* z, int n, double* c, int order)
{
    complexPolynomial (z, n, c, order);
}

void BlkDsp::chebyval (float* d, int n, float* c, int order)
{
    chebyshev (d, n, c, order);
}

void BlkDsp::chebyval (float* d, int n, double* c, int order)
{
    chebyshev (d, n, c, order);
}

// Adds a multiple of 2 pi to each sample from the second on, so that its step from the previous
// unwrapped value lies within [-pi, pi]. correction carries the turns across samples. d[0] is left
// unchanged. Example: 3.0, -3.0 gives o = -6.0, which becomes 0.283 after one +2 pi, so d[1] =
// 3.283.
void BlkDsp::unwrap (float* d, int n)
{
    if (d == nullptr || n < 2)
        return;
    constexpr float pi = 3.1415927f, twoPi = 6.2831855f, twentyPi = 62.831856f;
    constexpr float belowOne = 0.99999988f; // 1 - 2^-23
    float correction = 0.0f;
    float previous = d[0];
    for (int i = 1; i < n; ++i)
    {
        float o = (d[i] + correction) - previous;
        // Under ten turns the loops remove one turn at a time, so they run at most about ten
        // times.
        if (std::fabs (o) < twentyPi)
        {
            if (o > pi)
            {
                while (o > pi)
                {
                    o -= twoPi;
                    correction -= twoPi;
                }
            }
            else if (o < -pi)
            {
                while (o < -pi)
                {
                    o += twoPi;
                    correction += twoPi;
                }
            }
        }
        else
        {
            // Large jumps (and NaN) take whole turns at once.
            const float t = std::floor (((std::fabs (o) + pi) / twoPi) * belowOne) * twoPi;
            // t is the whole turns to remove. belowOne keeps a value just on a boundary from
            // rounding up one turn too many, and the single extra step below settles any remaining
            // turn. Example: o = 70 gives floor(11.64) = 11 turns, leaving o = 0.885.
            if (o > pi)
            {
                o -= t;
                correction -= t;
                if (o > pi)
                {
                    o -= twoPi;
                    correction -= twoPi;
                }
                else if (o < -pi)
                {
                    o += twoPi;
                    correction += twoPi;
                }
            }
            else if (o < -pi)
            {
                o += t;
                correction += t;
                if (o < -pi)
                {
                    o += twoPi;
                    correction += twoPi;
                }
                else if (o > pi)
                {
                    o -= twoPi;
                    correction -= twoPi;
                }
            }
        }
        // previous follows the unwrapped output, not the raw input, so each step is measured from
        // the corrected sample.
        previous = previous + o;
        d[i] = previous;
    }
}

namespace
{
// Tests interior samples j = 1 to n - 2 and writes indices in ascending order. After a hit the
// next sample is skipped, so idx needs room for at most (n - 1) / 2 entries.
template <typename Extreme>
int findExtremes (const float* d, int* idx, int n, Extreme isExtreme)
{
    if (d == nullptr || idx == nullptr || n < 3)
        return 0;
    int count = 0;
    for (int j = 1; j <= n - 2; ++j)
    {
        if (isExtreme (d[j - 1], d[j], d[j + 1]))
        {
            idx[count++] = j;
            ++j; // a neighbour of an extreme is never one
        }
    }
    return count;
}
} // namespace

int BlkDsp::findpeaks (float* d, int* idx, int n)
{
    // On a flat top the peak is its right end. Example: 1, 2, 2, 1 reports index 2.
    return findExtremes (d, idx, n, [] (float before, float x, float after) { return x >= before && x > after; });
}

int BlkDsp::finddips (float* d, int* idx, int n)
{
    // On a flat bottom the dip is its left end. Example: 2, 1, 1, 2 reports index 1.
    return findExtremes (d, idx, n, [] (float before, float x, float after) { return before > x && x <= after; });
}

// Returns how many mask entries are above zero. NaN and non-positive masks go to the rejected
// side. irej is filled only when rej is also given, and rej receives values only when sel is
// given. Each output needs room for its own count.
int BlkDsp::select (float* d, float* mask, float* sel, float* rej, int* isel, int* irej, int n)
{
    if (! usable (d, n) || mask == nullptr)
        return 0;
    // Values go out where sel is given, indices where isel is given or sel is not; rejected
    // ones only when rej is given. Null outputs are skipped.
    const bool values = sel != nullptr;
    const bool indices = isel != nullptr || sel == nullptr;
    const bool rejected = rej != nullptr;
    int selected = 0, others = 0;
    for (int i = 0; i < n; ++i)
    {
        if (mask[i] > 0.0f)
        {
            if (values)
                sel[selected] = d[i];
            if (indices && isel != nullptr)
                isel[selected] = i;
            ++selected;
        }
        else if (rejected)
        {
            if (values)
                rej[others] = d[i];
            if (indices && irej != nullptr)
                irej[others] = i;
            ++others;
        }
    }
    return selected;
}

// t must be ascending with n entries. Returns the largest i with t[i] <= x, or 0 when x is below
// t[0] or NaN. Each step halves the candidate range [i, i + n). Example: t = {0, 1, 2, 3} and x =
// 2.5 tries m = 2, then m = 3, and returns 2.
int BlkDsp::mtabinv (float* t, float x, int n)
{
    if (t == nullptr || n <= 1)
        return 0;
    int i = 0;
    while (n > 1)
    {
        const int half = n / 2;
        const int m = i + half;
        if (x >= t[m])
            i = m;
        n -= half;
    }
    return i;
}

namespace
{
/** The low 32 bits of the value truncated to 64 bits; 0 for NaN or beyond +-2^63. */
uint32_t fixedPoint (float x)
{
    // The bound is 2^63. The negated test also sends NaN to 0, since every comparison with NaN
    // fails.
    if (! (std::fabs (x) < 9.2233720368547758e18f))
        return 0;
    // The cast to uint32_t wraps modulo 2^32, so negative values count back from 2^32 as phases.
    return (uint32_t) (int64_t) x;
}
} // namespace

// phase is 32-bit fixed point: the top bits index t and the low 32 - bits bits are the fraction.
// The phase wraps modulo 2^32, so the index wraps modulo 2^bits. Example: bits = 8 gives scale =
// 2^24, and start = 1.5 gives k = 1 and f = 0.5. Returns start unchanged when bits is out of
// range.
float BlkDsp::linlookup (float* d, int n, float* t, int bits, float start, float step)
{
    if (bits < 1 || bits > 31)
        return start;
    if (d == nullptr || t == nullptr)
        n = 0;

    const float scale = float ((0xFFFFFFFFu >> bits) + 1u);
    uint32_t phase = fixedPoint (start * scale + 0.5f);
    const uint32_t inc = fixedPoint (step * scale + 0.5f);
    const int shift = 32 - bits;
    for (int i = 0; i < n; ++i)
    {
        const uint32_t k = phase >> shift;
        const uint32_t fraction = phase & (0xFFFFFFFFu >> bits);
        // Moves the top 23 bits of the (32 - bits)-bit fraction into the float mantissa field:
        // left when bits >= 9, right otherwise.
        const uint32_t mantissa = bits >= 9 ? (fraction << (bits - 9)) & 0x7FFFFFu : fraction >> (9 - bits);
        // These are the bits of 1.0f with the fraction as mantissa, giving 1 + fraction in [1, 2);
        // subtracting 1 yields the fraction without a division.
        uint32_t pattern = 0x3F800000u | mantissa;
        float f;
        std::memcpy (&f, &pattern, sizeof f);
        f -= 1.0f;
        // k + 1 reaches 2^bits, so t needs 2^bits + 1 entries.
        d[i] = (t[k + 1] - t[k]) * f + t[k];
        phase += inc;
    }
    // Equals phase / scale, the phase after the last sample in table units, ready to pass back as
    // the next start.
    return float (phase) * (float (1u << (bits - 1)) * 2.0f * 2.3283064365386963e-10f);
}

namespace
{
// Swaps a value and its index together, so that idx keeps following each value.
void exchange (float* d, int* idx, int a, int b)
{
    const float x = d[a];
    d[a] = d[b];
    d[b] = x;
    const int i = idx[a];
    idx[a] = idx[b];
    idx[b] = i;
}

/** Hoare quicksort into descending order. Recursion goes into the smaller part and the loop
    continues with the larger, so the depth stays below log2 of the length; the parts are
    independent, so the arrangement is the same as recursing always on the left. */
void quicksort (float* d, int* idx, int hi, int lo)
{
    // Only segments of three or more values are partitioned; a pair is settled after the loop.
    while (hi - lo >= 2)
    {
        // The first value is the pivot. Each scan stops at a value on the wrong side of it, and
        // the pivot itself stops the first scans inside the segment.
        const float p = d[lo];
        int i = lo - 1, j = hi + 1;
        int h;
        for (;;)
        {
            do
                --j;
            while (d[j] < p);
            do
                ++i;
            while (d[i] > p);
            if (i < j)
                exchange (d, idx, i, j);
            else
            {
                h = j;
                break;
            }
        }
        // Compares the sizes h - lo + 1 and hi - h; the smaller part is the one recursed into.
        if (h - lo < hi - h - 1)
        {
            quicksort (d, idx, h, lo);
            lo = h + 1;
        }
        else
        {
            quicksort (d, idx, hi, h + 1);
            hi = h;
        }
    }
    // The loop leaves zero, one or two values; a pair is put into descending order directly.
    if (hi - lo == 1 && d[lo] < d[hi])
        exchange (d, idx, lo, hi);
}
} // namespace

// Sorts d into descending order in place. idx[k] becomes the original position of the value now at
// k. Example: {1, 3, 2} becomes {3, 2, 1} with idx {1, 2, 0}.
void BlkDsp::isort (float* d, int* idx, int n)
{
    if (! usable (d, n) || idx == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        idx[i] = i;
    quicksort (d, idx, n - 1, 0);
}

// Sorts d[lo..hi] inclusive; note that hi comes first. idx is not reset, so its existing entries
// are permuted along with the values.
void BlkDsp::qs (float* d, int* idx, int hi, int lo)
{
    if (d == nullptr || idx == nullptr || lo < 0 || hi <= lo)
        return;
    quicksort (d, idx, hi, lo);
}
} // namespace zdsp
