/*
 * Operations on interleaved complex blocks, where value k has its real part at 2k and its
 * imaginary part at 2k + 1 and n counts complex values. Alongside them sit conversions between
 * complex and real blocks, strided gather and scatter, float, double and int conversions, linear
 * mapping and crossfades. eachValue, eachValuePair and toReal hold the pointer checks and the
 * loop, and each public function passes a lambda that handles one value. Indices use Index so that
 * 2k stays exact for large n. Scaling functions compare against smallestNormal before dividing by
 * a magnitude.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <climits>
#include <cmath>
#include <cstring>

namespace zdsp
{
using blkdetail::blockedPairSum;
using blkdetail::smallestNormal;
using blkdetail::sumOfSquares;
using blkdetail::usable;

namespace
{
using Index = long long; // 2n overflows an int for the largest counts

/** Each value is read whole before it is written, so overlapping blocks behave value by value. */
template <typename F>
inline void eachValue (float* d, int n, F f)
{
    if (! usable (d, n))
        return;
    for (Index k = 0; k < n; ++k)
        f (d[2 * k], d[2 * k + 1]);
}

template <typename F>
inline void eachValuePair (float* d, const float* r, int n, F f)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (Index k = 0; k < n; ++k)
    {
        // r's pair is read into locals before f writes d, so d may be r itself: cpxmul (d, d, n)
        // squares each value from its original parts.
        const float rr = r[2 * k], ri = r[2 * k + 1];
        f (d[2 * k], d[2 * k + 1], rr, ri);
    }
}

/** Complex value k of z to element k of d. */
template <typename F>
inline void toReal (float* d, const float* z, int n, F f)
{
    if (! usable (d, n) || z == nullptr)
        return;
    for (Index k = 0; k < n; ++k)
        d[k] = f (z[2 * k], z[2 * k + 1]);
}
} // namespace

void BlkDsp::cpxset (float* d, cpx c, int n)
{
    eachValue (d, n, [c] (float& re, float& im)
    {
        re = c.re;
        im = c.im;
    });
}

void BlkDsp::cpxcopy (float* d, float* r, int n)
{
    if (usable (d, n) && r != nullptr)
        std::memmove (d, r, (std::size_t) n * 2 * sizeof (float));
}

void BlkDsp::cpxswap (float* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (Index i = 0; i < Index (n) * 2; ++i)
    {
        const float x = d[i];
        d[i] = r[i];
        r[i] = x;
    }
}

void BlkDsp::cpxadd (float* d, cpx c, int n)
{
    eachValue (d, n, [c] (float& re, float& im)
    {
        re += c.re;
        im += c.im;
    });
}

void BlkDsp::cpxsub (float* d, cpx c, int n)
{
    eachValue (d, n, [c] (float& re, float& im)
    {
        re -= c.re;
        im -= c.im;
    });
}

void BlkDsp::cpxadd (float* d, float* r, int n)
{
    eachValuePair (d, r, n, [] (float& re, float& im, float rr, float ri)
    {
        re += rr;
        im += ri;
    });
}

void BlkDsp::cpxsub (float* d, float* r, int n)
{
    eachValuePair (d, r, n, [] (float& re, float& im, float rr, float ri)
    {
        re -= rr;
        im -= ri;
    });
}

void BlkDsp::cpxmul (float* d, cpx c, int n)
{
    eachValue (d, n, [c] (float& re, float& im)
    {
        const float dr = re, di = im;
        // (dr + i di)(c.re + i c.im): real part dr c.re - di c.im, imaginary part di c.re + dr
        // c.im.
        re = dr * c.re - c.im * di;
        im = di * c.re + c.im * dr;
    });
}

void BlkDsp::cpxmul (float* d, float* r, int n)
{
    eachValuePair (d, r, n, [] (float& re, float& im, float rr, float ri)
    {
        const float dr = re, di = im;
        re = rr * dr - ri * di;
        im = di * rr + dr * ri;
    });
}

void BlkDsp::cpxmac (float* d, float* r, cpx c, int n)
{
    eachValuePair (d, r, n, [c] (float& re, float& im, float rr, float ri)
    {
        // d += r c, with the complex product formed first and the old value added last.
        re = (rr * c.re - ri * c.im) + re;
        im = (rr * c.im + ri * c.re) + im;
    });
}

void BlkDsp::cpxinv (float* d, int n, bool)
{
    eachValue (d, n, [] (float& re, float& im)
    {
        const float x = re, y = im;
        // The bool argument is ignored; each value becomes its reciprocal conj(z) / |z|^2. Example
        // (0, 2): h = 4, giving (0, -0.5).
        const float h = x * x + y * y;
        if (h >= smallestNormal)
        {
            const float f = 1.0f / h;
            re = x * f;
            im = y * (-f);
            return;
        }
        // Too small for single precision: square in double; below the threshold the factor is
        // infinite (0 then gives a NaN pair).
        const double H = double (x) * x + double (y) * y;
        const double f = H > 0x1.0000020000030p-256 ? 1.0 / H : HUGE_VAL;
        re = (float) (x * f);
        im = (float) (-y * f);
    });
}

void BlkDsp::cpxprune (float* d, float lim, float val, int n)
{
    // Comparing squared magnitudes avoids a square root per value; because lim is squared, a
    // negative lim acts like its absolute value. Values with |z| <= |lim| become (val, 0).
    const float lim2 = lim * lim;
    eachValue (d, n, [lim2, val] (float& re, float& im)
    {
        if (lim2 >= re * re + im * im)
        {
            re = val;
            im = 0.0f;
        }
    });
}

void BlkDsp::cpxnormalize (float* d, int n)
{
    // sumOfSquares takes 2 n as an int, so n above INT_MAX / 2 is refused and d is left as is.
    if (! usable (d, n) || n > INT_MAX / 2)
        return;
    const float norm = std::sqrt (sumOfSquares (d, 2 * n));
    // The negated test also rejects NaN, so an all-zero, tiny or NaN-carrying block is left
    // unchanged.
    if (! (norm >= smallestNormal))
        return;
    const float factor = 1.0f / norm;
    for (Index i = 0; i < Index (n) * 2; ++i)
        d[i] *= factor;
}

void BlkDsp::cpxcombine (float* d, float* m, int n)
{
    if (! usable (d, n) || m == nullptr)
        return;
    // Each value keeps its direction and takes magnitude m[k]: f = m[k] / |z|, with |z|^2 floored
    // at smallestNormal. Example (3, 4) with m[k] = 10: f = 2, giving (6, 8); a zero value stays
    // (0, 0).
    for (Index k = 0; k < n; ++k)
    {
        const float x = d[2 * k], y = d[2 * k + 1];
        const float s = x * x + y * y;
        const float f = m[k] / std::sqrt (s >= smallestNormal ? s : smallestNormal);
        d[2 * k] = x * f;
        d[2 * k + 1] = y * f;
    }
}

cpx BlkDsp::cpxsum (float* d, int n)
{
    cpx result { 0.0f, 0.0f };
    // Parts are summed by blockedPairSum with parameter 8 straight into result; an unusable block
    // gives (0, 0).
    if (usable (d, n))
        blockedPairSum<8> (n, [d] (int k, float& re, float& im)
        {
            re = d[2 * Index (k)];
            im = d[2 * Index (k) + 1];
        }, result.re, result.im);
    return result;
}

cpx BlkDsp::cpxdotp (float* a, float* b, int n)
{
    cpx result { 0.0f, 0.0f };
    if (usable (a, n) && b != nullptr)
        blockedPairSum<4> (n, [a, b] (int k, float& re, float& im)
        {
            const float ar = a[2 * Index (k)], ai = a[2 * Index (k) + 1];
            const float br = b[2 * Index (k)], bi = b[2 * Index (k) + 1];
            // Each term is a times the conjugate of b: (ar + i ai)(br - i bi) = (ar br + ai bi) +
            // i (ai br - ar bi).
            re = ar * br + ai * bi;
            im = ai * br - ar * bi;
        }, result.re, result.im);
    return result;
}

float BlkDsp::cpxenergy (float* d, int n)
{
    // Energy is the sum of squares of all 2 n floats; an unusable block or n above INT_MAX / 2
    // yields 0.
    return usable (d, n) && n <= INT_MAX / 2 ? sumOfSquares (d, 2 * n) : 0.0f;
}

float BlkDsp::cpxnorm (float* d, int n)
{
    return std::sqrt (cpxenergy (d, n));
}

float BlkDsp::cpxpower (float* d, int n)
{
    // Mean energy per complex value, 0 for an unusable block.
    return usable (d, n) ? cpxenergy (d, n) / float (n) : 0.0f;
}

float BlkDsp::cpxrms (float* d, int n)
{
    return std::sqrt (cpxpower (d, n));
}

void BlkDsp::cpxmag (float* d, float* z, int n)
{
    toReal (d, z, n, [] (float re, float im) { return std::sqrt (re * re + im * im); });
}

void BlkDsp::cpxpow (float* d, float* z, int n)
{
    toReal (d, z, n, [] (float re, float im) { return re * re + im * im; });
}

void BlkDsp::cpxarg (float* d, float* z, int n)
{
    // std::atan2 gives the phase in radians in [-pi, pi].
    toReal (d, z, n, [] (float re, float im) { return std::atan2 (im, re); });
}

void BlkDsp::cpxre (float* d, float* z, int n)
{
    toReal (d, z, n, [] (float re, float) { return re; });
}

void BlkDsp::cpxim (float* d, float* z, int n)
{
    toReal (d, z, n, [] (float, float im) { return im; });
}

void BlkDsp::realtocpx (float* d, float* re, float* im, int n)
{
    // Either part pointer may be null and then reads as zeros; both null leaves d unchanged.
    if (! usable (d, n) || (re == nullptr && im == nullptr))
        return;
    // From the last value down, real part first: d may be the block that holds re.
    for (Index k = Index (n) - 1; k >= 0; --k)
    {
        const float r = re != nullptr ? re[k] : 0.0f;
        const float i = im != nullptr ? im[k] : 0.0f;
        d[2 * k] = r;
        d[2 * k + 1] = i;
    }
}

void BlkDsp::cpxptc (float* d, float* mag, float* ph, int n)
{
    if (! usable (d, n) || mag == nullptr || ph == nullptr)
        return;
    for (Index k = 0; k < n; ++k)
    {
        // Polar to rectangular, (mag cos ph, mag sin ph); mag and ph are read at index k while d
        // is written at 2k and 2k + 1.
        d[2 * k] = mag[k] * std::cos (ph[k]);
        d[2 * k + 1] = mag[k] * std::sin (ph[k]);
    }
}

namespace
{
/** Whether offset + i stride stays within 0 .. INT_MAX for every i below n. */
bool stridesValid (int n, int stride, int offset)
{
    // Only the first and last positions are checked; the positions are evenly spaced, so all
    // others lie between them. A negative stride is allowed, e.g. n 4, stride -2, offset 6 reaches
    // 6, 4, 2, 0.
    if (offset < 0)
        return false;
    const long long last = (long long) offset + (long long) (n - 1) * stride;
    return last >= 0 && last <= INT_MAX;
}
} // namespace

void BlkDsp::deinterleave (float* d, float* r, int n, int stride, int offset)
{
    if (! usable (d, n) || r == nullptr || ! stridesValid (n, stride, offset))
        return;
    // d[i] = r[offset + i stride]: stride 2, offset 1 takes the odd-indexed values of a
    // two-channel block.
    for (Index i = 0; i < n; ++i)
        d[i] = r[offset + i * stride];
}

void BlkDsp::interleave (float* d, float* r, int n, int stride, int offset)
{
    if (! usable (d, n) || r == nullptr || ! stridesValid (n, stride, offset))
        return;
    // The scatter: r[i] goes to d[offset + i stride], and the other positions of d are left
    // untouched.
    for (Index i = 0; i < n; ++i)
        d[offset + i * stride] = r[i];
}

void BlkDsp::ftod (double* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = r[i];
}

void BlkDsp::dtof (float* d, double* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = (float) r[i];
}

void BlkDsp::ftoi (int* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float x = r[i];
        // Values above the upper bound saturate to INT_MAX; values below -2^31 and NaN (the only
        // value with x != x) give INT_MIN. The rest round half away from zero by adding or
        // subtracting 0.5 before truncation: 2.5 gives 3, -2.5 gives -3.
        if (x > 2147483520.0f)
            d[i] = INT_MAX;
        else if (x < -2147483648.0f || x != x)
            d[i] = INT_MIN;
        else
            d[i] = (int) (x >= 0.0f ? x + 0.5f : x - 0.5f);
    }
}

void BlkDsp::itof (float* d, int* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = (float) r[i];
}

void BlkDsp::maplin (float* d, int n, float out1, float out2, float in1, float in2)
{
    if (! usable (d, n))
        return;
    // The map sends in1 to out1 and in2 to out2: k = (out1 - out2) / (in1 - in2), b = mid - k (in1
    // + in2) / 2. Example in 0 and 1 to out -1 and 1: k = 2, b = -1. If in1 and in2 nearly
    // coincide, k stays the tiny difference and every value maps to about mid.
    const float mid = (out1 + out2) * 0.5f;
    const float dx = in1 - in2;
    float k = dx, b = mid;
    if (std::fabs (dx) >= smallestNormal)
    {
        k = (out1 - out2) / dx;
        b = mid + (-0.5f * k) * (in1 + in2);
    }
    for (int i = 0; i < n; ++i)
        d[i] = d[i] * k + b;
}

void BlkDsp::xfade (float* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    // One sample gets the plain average of d and r.
    if (n == 1)
    {
        d[0] = (r[0] + d[0]) * 0.5f;
        return;
    }
    // The weight rises linearly from 0 at i = 0 to 1 at i = n - 1 and is kept in double, so d
    // fades into r; n = 3 uses weights 0, 0.5, 1.
    const double step = 1.0 / double (n - 1);
    double w = 0.0;
    for (int i = 0; i < n; ++i)
    {
        d[i] = (r[i] - d[i]) * (float) w + d[i];
        w += step;
    }
}

void BlkDsp::xfade (float* d, float* r, float* w, int n)
{
    if (! usable (d, n) || r == nullptr || w == nullptr)
        return;
    // Per-sample weights: w[i] = 0 keeps d[i], and 1 takes r[i].
    for (int i = 0; i < n; ++i)
        d[i] = (r[i] - d[i]) * w[i] + d[i];
}

void BlkDsp::pxfade (float* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    if (n == 1)
    {
        // A single sample sums d and r with one shared weight.
        d[0] = (r[0] + d[0]) * 0.70710677f;
        return;
    }
    // p and q are the cosine and sine of i times step, advanced by an angle-addition rotation with
    // the fixed sin and cos of step instead of two calls per sample; the first output is d[0]
    // alone.
    const double step = 1.5707963267948966 / double (n - 1);
    const double s = std::sin (step), c = std::cos (step);
    double p = 1.0, q = 0.0;
    for (int i = 0; i < n; ++i)
    {
        d[i] = (float) p * d[i] + (float) q * r[i];
        const double np = p * c - s * q;
        q = q * c + s * p;
        p = np;
    }
}
} // namespace zdsp
