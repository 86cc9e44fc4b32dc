/*
 * Stateful filters over real blocks: a circular-buffer delay, FIR with float or double taps, an
 * all-pole IIR, a first-order section with fixed or ramped coefficients, a biquad, and three- and
 * five-point running medians. The caller owns each filter's state (buf and pos, or state) and
 * passes the same one on every call for a stream, so consecutive blocks join without a seam.
 * Except for delay, results overwrite the input block d. iir1, viir1 and biquad each build a
 * Dither from their own function-local atomic seed, which every caller of that function advances.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

namespace zdsp
{
using blkdetail::usable;

namespace
{
/** The per-call dither of the recursive sections: the function's seed advanced once (an atomic
    compare-exchange, so concurrent calls never lose a step), t in [2, 4) from its top bits,
    P = (2 + t) 2.5e-16 and Q = -1.5e-16 t. */
struct Dither
{
    // t is kept beside P and Q because viir1 derives its output offset from it.
    float t, P, Q;

    explicit Dither (std::atomic<uint32_t>& seed)
    {
        uint32_t old = seed.load (std::memory_order_relaxed);
        uint32_t next;
        do
            next = old * 663608941u;
        while (! seed.compare_exchange_weak (old, next, std::memory_order_relaxed));

        const uint32_t bits = (next >> 9) | 0x40000000u;
        std::memcpy (&t, &bits, sizeof t);
        P = (2.0f + t) * 2.5e-16f;
        Q = t * -1.5e-16f;
    }
};

void copyForward (float* out, const float* in, int n)
{
    // Byte count in size_t; n = 0 copies nothing.
    std::memmove (out, in, (std::size_t) n * sizeof (float));
}
} // namespace

void BlkDsp::delay (float* out, float* in, int n, float* buf, int& pos, int len)
{
    // buf holds the last len inputs and pos the slot read next, so out lags in by len samples;
    // without a buffer, or with len <= 0, out is just in.
    if (! usable (out, n) || in == nullptr)
        return;
    if (len <= 0 || buf == nullptr)
    {
        copyForward (out, in, n);
        return;
    }
    // pos is clamped into 0 .. len - 1.
    const int h = pos < 0 ? 0 : (pos >= len ? len - 1 : pos);

    if (len < n)
    {
        // A block longer than the buffer: out gets the len buffered samples from h onward,
        // wrapping, then the first n - len inputs. The last len inputs are stored so that reading
        // from h again gives them in order, and pos stays h. Example len 4, n 6, h 1: buf[1..3] =
        // in[2..4], buf[0] = in[5].
        copyForward (out, buf + h, len - h);
        copyForward (out + len - h, buf, h);
        copyForward (out + len, in, n - len);
        copyForward (buf + h, in + n - len, len - h);
        copyForward (buf, in + n - h, h);
        return;
    }
    if (h + n > len)
    {
        // The block crosses the buffer's end: f samples up to the end, r from the start, and pos
        // moves to r.
        const int f = len - h, r = n - f;
        copyForward (out, buf + h, f);
        copyForward (buf + h, in, f);
        copyForward (out + f, buf, r);
        copyForward (buf, in + f, r);
        pos = r;
        return;
    }
    copyForward (out, buf + h, n);
    copyForward (buf + h, in, n);
    // pos wraps to 0 when the block ends exactly at the buffer's end.
    pos = h + n == len ? 0 : h + n;
}

namespace
{
template <typename C, typename Acc>
void firFilter (float* d, int n, const C* c, int m, float* buf)
{
    // c holds m + 1 taps and buf the m previous inputs, most recent first; a negative m, or m > 0
    // with no buf, leaves d unchanged.
    if (! usable (d, n) || c == nullptr || m < 0 || (m > 0 && buf == nullptr))
        return;
    // With no history the filter is just the gain c[0].
    if (m == 0)
    {
        for (int i = 0; i < n; ++i)
            d[i] = (float) (Acc (c[0]) * Acc (d[i]));
        return;
    }

    // The new state: the last inputs, most recent first, then what remains of the old state.
    std::unique_ptr<float[]> state (new float[(std::size_t) m]);
    // The new history is built before any input is overwritten. Example m = 3, n = 2: state =
    // d[1], d[0], buf[0].
    const int fresh = m < n ? m : n;
    for (int l = 0; l < fresh; ++l)
        state[l] = d[n - 1 - l];
    for (int l = fresh; l < m; ++l)
        state[l] = buf[l - fresh];

    // From the last sample down, every output overwrites an input no later output needs.
    // Outputs whose taps all lie in the block need no look into the old state.
    int i = n - 1;
    for (; i >= m; --i)
    {
        Acc s = Acc (c[0]) * Acc (d[i]);
        for (int j = 1; j <= m; ++j)
            s += Acc (c[j]) * Acc (d[i - j]);
        d[i] = (float) s;
    }
    for (; i >= 0; --i)
    {
        Acc s = Acc (c[0]) * Acc (d[i]);
        for (int j = 1; j <= m; ++j)
        {
            // A tap before the block start, i - j < 0, maps to buf[j - i - 1]: i = 0, j = 1 reads
            // buf[0], the last input of the previous block.
            const float x = i - j >= 0 ? d[i - j] : buf[j - i - 1];
            s += Acc (c[j]) * Acc (x);
        }
        d[i] = (float) s;
    }
    // Copied only after the last output, because the loop above still reads the old buf.
    std::memcpy (buf, state.get(), (std::size_t) m * sizeof (float));
}
} // namespace

void BlkDsp::fir (float* d, int n, float* c, int m, float* buf)
{
    firFilter<float, float> (d, n, c, m, buf);
}

void BlkDsp::fir (float* d, int n, double* c, int m, float* buf)
{
    // Double taps also accumulate in double.
    firFilter<double, double> (d, n, c, m, buf);
}

void BlkDsp::iir (float* d, int n, double* a, int m, double* state)
{
    if (! usable (d, n) || a == nullptr || state == nullptr)
        return;
    if (m < 1)
        m = 1;
    // Outputs below this magnitude are stored as exact zero.
    constexpr double flushBelow = (double) 1e-15f;
    for (int i = 0; i < n; ++i)
    {
        double y = (double) d[i];
        // y = x - sum of a[k] y[i - k] for k = 1..m, and a[0] is never read. state holds the last
        // m outputs, most recent first, and going from k = m down shifts each entry one place
        // after its last use. m below 1 is treated as 1.
        for (int k = m; k >= 1; --k)
        {
            y -= a[k] * state[k - 1];
            if (k < m)
                state[k] = state[k - 1];
        }
        if (std::fabs (y) < flushBelow)
            y = 0.0;
        state[0] = y;
        d[i] = (float) y;
    }
}

void BlkDsp::iir1 (float* d, int n, float* a, float* b, float* state)
{
    static std::atomic<uint32_t> x { 1 };
    if (n < 0 || d == nullptr || a == nullptr || b == nullptr || state == nullptr)
        return;
    const Dither dither (x);
    constexpr float K = 8e-17f;

    // Transposed first-order section: y = b0 x + c s and s' = -a1 s + x with c = b1 - a1 b0, which
    // gives (b0 + b1 z^-1) / (1 + a1 z^-1).
    const float a1 = a[1], b0 = b[0];
    const float c = b[1] - a1 * b0;
    float s = state[0];

    // n % 4 samples go one at a time, leaving a multiple of four for the two-sample loop; each
    // head sample adds its own small constant to s.
    const int head = n % 4;
    const float headDither[3] = { dither.P, dither.Q, K };
    for (int i = 0; i < head; ++i)
    {
        const float xi = d[i];
        d[i] = c * s + b0 * xi;
        s = (s * (-a1) + xi) + headDither[i];
    }

    // Two steps at once: s after two samples is a1^2 s - a1 xa + xb, and the second output expands
    // c s' into g s + c xa. The dither constants are added to both outputs and to the state.
    const float a1sq = a1 * a1, g = (-a1) * c;
    for (int i = head; i < n; i += 2)
    {
        const float xa = d[i], xb = d[i + 1];
        d[i] = (c * s + b0 * xa) + K;
        d[i + 1] = (b0 * xb + (g * s + c * xa)) + dither.Q;
        s = (a1sq * s + (-a1) * xa) + (dither.P + xb);
    }
    state[0] = s;
}

void BlkDsp::viir1 (float* d, int n, float* as, float* ae, float* bs, float* be, float* state)
{
    static std::atomic<uint32_t> x { 1 };
    if (n < 0 || d == nullptr || as == nullptr || ae == nullptr || bs == nullptr || be == nullptr
        || state == nullptr)
        return;
    const Dither dither (x);
    // A per-call constant offset added to every output.
    const float e = (dither.t - 2.761f) * 8e-17f;

    // Coefficients ramp linearly across the block: at sample i the feedback is as[1] + i da and
    // the gains bs[0] + i d0 and bs[1] + i d1, so sample n - 1 uses ae and be. For n <= 2, q is 1.
    const float q = 1.0f / (n - 1 > 1 ? float (n - 1) : 1.0f);
    const float da = (ae[1] - as[1]) * q;
    const float d0 = (be[0] - bs[0]) * q;
    const float d1 = (be[1] - bs[1]) * q;

    // Start values are offset by one step because w and g0 are updated before use in each sample,
    // and g1 after.
    float g0 = bs[0] - d0, w = da - as[1], g1 = bs[1], s = state[0];
    for (int i = 0; i < n; ++i)
    {
        const float u = d[i] + ((i & 1) == 0 ? dither.P : dither.Q);
        w = w - da;
        g0 = g0 + d0;
        // sNew carries the pole (w is the negated feedback coefficient) and the output is g0 sNew
        // + g1 s; the input gets dither P on even samples and Q on odd.
        const float sNew = s * w + u;
        d[i] = (g0 * sNew + g1 * s) + e;
        g1 = d1 + g1;
        s = sNew;
    }
    state[0] = s;
}

void BlkDsp::biquad (float* d, int n, double* a, double* b, double* state)
{
    static std::atomic<uint32_t> z { 1 };
    if (n < 0 || d == nullptr || a == nullptr || b == nullptr || state == nullptr)
        return;
    const Dither dither (z);
    if (n == 0)
        return;

    // g is the smaller of |1 + a1 + a2| and |1 - a1 + a2|, the denominator's magnitude at z = 1
    // and z = -1, and scales the dither added to s1, P on even samples and Q on odd.
    const double g = std::fmin (std::fabs ((a[1] + 1.0) + a[2]), std::fabs ((1.0 - a[1]) + a[2]));
    const double ditherPair[2] = { g * (double) dither.P, g * (double) dither.Q };
    const double c1 = b[1] - a[1] * b[0];
    const double c2 = b[2] - a[2] * b[0];

    double s0 = state[0], s1 = state[1];
    for (int i = 0; i < n; ++i)
    {
        const double x = (double) d[i];
        // Transposed direct form II with c1 = b1 - a1 b0 and c2 = b2 - a2 b0: y = b0 x + s0, then
        // s0 = c1 x + s1 - a1 s0 and s1 = c2 x - a2 s0 from the old s0, all in double.
        const double y = b[0] * x + s0;
        const double s0Old = s0;
        s0 = (c1 * x + s1) - a[1] * s0Old;
        s1 = (c2 * x - a[2] * s0Old) + ditherPair[i & 1];
        d[i] = (float) y;
    }
    state[0] = s0;
    state[1] = s1;
}

namespace
{
float median3 (float p, float q, float r)
{
    // p is returned when it lies between q and r (product non-negative), q when r does not lie
    // between p and q, otherwise r. Example (1, 3, 2): neither test passes, so 2.
    if ((p - q) * (r - p) >= 0.0f)
        return p;
    if ((r - p) * (q - r) < 0.0f)
        return q;
    return r;
}

float median5 (float a, float b, float c, float d, float e)
{
    // Order two pairs; the smaller of their minima is below three others and cannot be the
    // median: put e in its place. The median of five is then the second smallest of the four
    // left, the smaller of the larger minimum and the smaller maximum.
    auto order = [] (float& x, float& y)
    {
        const float lo = std::fmin (x, y), hi = std::fmax (x, y);
        x = lo;
        y = hi;
    };
    order (a, b);
    order (c, d);
    if (a < c)
    {
        a = e;
        order (a, b);
    }
    else
    {
        c = e;
        order (c, d);
    }
    return std::fmin (std::fmax (a, c), std::fmin (b, d));
}
} // namespace

void BlkDsp::med3 (float* d, int n, float* state)
{
    if (! usable (d, n) || state == nullptr)
        return;
    // Each output is the median of its input and the two before it; state holds the last two
    // inputs of the previous block, older first. Going from the end down reads only inputs still
    // unchanged.
    const float last = d[n - 1];
    const float beforeLast = n >= 2 ? d[n - 2] : state[1];
    for (int i = n - 1; i >= 2; --i)
        d[i] = median3 (d[i - 2], d[i - 1], d[i]);
    if (n >= 2)
        d[1] = median3 (state[1], d[0], d[1]);
    d[0] = median3 (state[0], state[1], d[0]);
    // For n = 1 the new older entry is the old state[1].
    state[0] = beforeLast;
    state[1] = last;
}

void BlkDsp::med5 (float* d, int n, float* state)
{
    if (! usable (d, n) || state == nullptr)
        return;
    // state holds the four previous inputs, oldest first, so each output is the median of the last
    // five inputs; the shift keeps that order.
    for (int i = 0; i < n; ++i)
    {
        const float x = d[i];
        d[i] = median5 (state[0], state[1], state[2], state[3], x);
        state[0] = state[1];
        state[1] = state[2];
        state[2] = state[3];
        state[3] = x;
    }
}
} // namespace zdsp
