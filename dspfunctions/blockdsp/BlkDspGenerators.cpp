/*
 * Fills float buffers with ramps, sines, complex phasors, linear and exponential chirps, sawtooth
 * waves and a symmetric sinc. Most generators spread their span over n - 1 intervals, so the first
 * and last samples land on the requested end points. The oscillating generators return the
 * fractional phase reached at the last sample, reduced to [0, 1). Sines and phasors advance by
 * repeated complex rotation in double precision instead of one sin call per sample. With center
 * set, the start phase moves back by half the periods, so the given phase falls on the middle
 * sample.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cmath>

namespace zdsp
{
using blkdetail::smallestNormal;
using blkdetail::usable;

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;

/** x - floor(x) in single precision, kept below 1 where the subtraction rounds up to it. */
inline float phaseAfter (float x)
{
    const float f = x - std::floor (x);
    return f < 1.0f ? f : 0.0f;
}

inline float centred (float phase, float periods, bool center)
{
    return center ? phase - periods * 0.5f : phase;
}

/** The unit vector at the start phase, rotated by 2 pi periods / (n - 1) per sample; each
    sample receives the rotated vector (cos, sin) before the next rotation. The first lanes
    samples come from one rotation sample by sample; then each of the lanes vectors rotates by
    lanes steps at once, so the lanes advance side by side instead of in one long chain. */
template <typename Store>
void rotate (int n, float periods, float phase, Store store)
{
    constexpr int lanes = 8;
    // Callers reach rotate only for n of 2 or more, so n - 1 is never zero.
    const double delta = twoPi * (double) periods / (double) (n - 1);
    const double cd = std::cos (delta), sd = std::sin (delta);
    double c[lanes], s[lanes];
    c[0] = std::cos (twoPi * (double) phase);
    s[0] = std::sin (twoPi * (double) phase);
    for (int j = 1; j < lanes; ++j)
    {
        c[j] = c[j - 1] * cd - s[j - 1] * sd;
        s[j] = c[j - 1] * sd + s[j - 1] * cd;
    }
    // The lanes start lanes samples apart, so one rotation by lanes * delta moves each lane to its
    // next sample. For example, lane 3 holds samples 3, 11, 19 and so on.
    const double cl = std::cos (lanes * delta), sl = std::sin (lanes * delta);
    int i = 0;
    for (; i + lanes <= n; i += lanes)
    {
        for (int j = 0; j < lanes; ++j)
            store (i + j, c[j], s[j]);
        for (int j = 0; j < lanes; ++j)
        {
            const double nc = c[j] * cl - s[j] * sl;
            s[j] = c[j] * sl + s[j] * cl;
            c[j] = nc;
        }
    }
    // The last n mod lanes samples come from the first lanes, which already sit at positions i, i
    // + 1 and onward. This loop also covers n below lanes, where the main loop never runs.
    for (int j = 0; i < n; ++i, ++j)
        store (i, c[j], s[j]);
}
} // namespace

void BlkDsp::linear (float* d, int n, float start, float end)
{
    if (! usable (d, n))
        return;
    // A single sample cannot hold both ends, so it takes their midpoint.
    if (n == 1)
    {
        d[0] = (start + end) * 0.5f;
        return;
    }
    const double step = (double) (end - start) / (double) (n - 1);
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        d[i] = (float) v;
        v += step;
    }
}

void BlkDsp::exponential (float* d, int n, float start, float end, float tau)
{
    if (! usable (d, n))
        return;
    if (n == 1)
    {
        // Below this tau, e^(-0.5/tau) is under 2^-23: the midpoint is the end value.
        d[0] = tau < 0.031362936f ? end : start + (end - start) / (1.0f + std::exp (-0.5f / tau));
        return;
    }
    // A tau of zero or less is an instant step: only the first sample keeps start.
    if (tau <= 0.0f)
    {
        d[0] = start;
        for (int i = 1; i < n; ++i)
            d[i] = end;
        return;
    }
    const double intervals = 1.0 / (double) (n - 1);
    // When tau is huge relative to one interval, the curve cannot be told from a straight line,
    // and 1 - v below would lose its precision. The linear ramp is used instead.
    if ((double) tau * 0x1p-26 > intervals)
    {
        linear (d, n, start, end);
        return;
    }
    const double v = std::exp (-1.0 / (double) tau);
    const double r = std::exp (-intervals / (double) tau);
    // Each sample is o + (start - o) r^i, with r^(n-1) = v, and this choice of o makes the last
    // sample exactly end. For example, start 0, end 1 and v = e^-1 give o ≈ 1.582, and the last
    // sample is 1.582 - 1.582 * 0.368 ≈ 1.
    const double o = (double) (end - start) / (1.0 - v) + (double) start;
    double m = (double) start - o;
    for (int i = 0; i < n; ++i)
    {
        d[i] = (float) (o + m);
        m *= r;
    }
}

void BlkDsp::logspace (float* d, int n, float start, float end)
{
    if (! usable (d, n))
        return;
    // In double, so that end points of the same sign never underflow to a product of 0.
    const double product = (double) start * (double) end;
    // A zero end point, or end points of opposite sign, admit no geometric sequence, so the output
    // is all zeros.
    if (product <= 0.0)
    {
        for (int i = 0; i < n; ++i)
            d[i] = 0.0f;
        return;
    }
    if (n == 1)
    {
        // A single sample takes the geometric mean, with the sign of the end points.
        const double mean = std::sqrt (product);
        d[0] = (float) (start < 0.0f ? -mean : mean);
        return;
    }
    // The ratio satisfies start * ratio^(n-1) = end. For example, 1 to 100 over n = 3 gives ratio
    // 10 and the samples 1, 10, 100.
    const double ratio = std::pow ((double) (end / start), 1.0 / (double) (n - 1));
    double v = start;
    for (int i = 0; i < n; ++i)
    {
        d[i] = (float) v;
        v *= ratio;
    }
}

float BlkDsp::sine (float* d, int n, float periods, float phase, bool center)
{
    phase = centred (phase, periods, center);
    if (usable (d, n))
    {
        if (n == 1)
            d[0] = std::sin (6.2831855f * phase);
        else
            rotate (n, periods, phase, [d] (int i, double, double s) { d[i] = (float) s; });
    }
    return phaseAfter (phase + periods);
}

float BlkDsp::cpxphasor (float* d, int n, float periods, float phase, bool center)
{
    phase = centred (phase, periods, center);
    if (usable (d, n))
    {
        // The output is interleaved, cosine first, so d must hold 2n floats.
        if (n == 1)
        {
            d[0] = (float) std::cos (twoPi * (double) phase);
            d[1] = (float) std::sin (twoPi * (double) phase);
        }
        else
        {
            rotate (n, periods, phase, [d] (int i, double c, double s)
            {
                d[2 * i] = (float) c;
                d[2 * i + 1] = (float) s;
            });
        }
    }
    return phaseAfter (phase + periods);
}

float BlkDsp::chirp (float* d, int n, float start, float end, float phase)
{
    if (usable (d, n))
    {
        if (n == 1)
        {
            d[0] = std::sin (6.2831855f * phase);
        }
        else
        {
            // theta(i) = 2 pi phase + 2 pi start L i + mu i^2 by two chained rotations.
            const double l = 1.0 / (double) (n - 1);
            // The frequency rises linearly from start cycles per span at the first sample to end
            // at the last, with the span being the n - 1 intervals.
            const double mu = pi * (double) (end - start) * l * l;
            double zr = std::cos (twoPi * (double) phase), zi = std::sin (twoPi * (double) phase);
            const double w0 = twoPi * (double) start * l + mu;
            // w is the rotation from one sample to the next. Its angle grows by 2 mu each step
            // because (i + 1)^2 - i^2 = 2i + 1, and q applies that growth.
            double wr = std::cos (w0), wi = std::sin (w0);
            const double qr = std::cos (2.0 * mu), qi = std::sin (2.0 * mu);
            for (int i = 0; i < n; ++i)
            {
                d[i] = (float) zi;
                const double nzr = zr * wr - zi * wi;
                zi = zr * wi + zi * wr;
                zr = nzr;
                const double nwr = wr * qr - wi * qi;
                wi = wr * qi + wi * qr;
                wr = nwr;
            }
        }
    }
    // The phase gained over the span is the mean of the two frequencies. For example, start 2 and
    // end 4 give 3 whole cycles, so the initial phase is returned unchanged.
    return phaseAfter ((start + end) * 0.5f + phase);
}

float BlkDsp::expchirp (float* d, int n, float start, float end, float phase)
{
    // Frequencies are floored at the smallest normal float so that the logarithm stays finite for
    // zero or negative input.
    const double s = start >= smallestNormal ? (double) start : (double) smallestNormal;
    const double e = end >= smallestNormal ? (double) end : (double) smallestNormal;
    const double intervals = n < 3 ? 1.0 : (double) (n - 1);
    // The frequency grows by a factor t = e^g per sample and reaches end / start at the last one.
    // With this a, the total phase over the span is (e - s) / ln(e / s) cycles, which is the
    // integral of that exponential frequency.
    const double g = std::log (e / s) / intervals;
    const double t = std::exp (g);
    // Near g = 0, when start equals end, (t - 1) / g tends to 1, so its limit is used in place of
    // a 0/0 quotient.
    const double a = std::fabs (g) > 1e-7 ? (t - 1.0) * s / (g * intervals) : s / intervals;
    const double phi0 = (double) phase - std::floor ((double) phase);

    if (! usable (d, n))
        return (float) phi0;

    // Pass one: the phase of every sample as an angle; pass two: its single-precision sine.
    double sum = 0.0, power = 1.0, p = phi0;
    for (int i = 0; i < n; ++i)
    {
        const double psi = a * sum + phi0;
        // Only the fraction of the phase is kept, so the float angle stays within [0, 2 pi) and
        // its sine keeps precision over many cycles.
        p = psi - std::trunc (psi);
        d[i] = (float) (twoPi * p);
        sum += power;
        power *= t;
    }
    for (int i = 0; i < n; ++i)
        d[i] = std::sin (d[i]);

    // For one sample, p from the loop is still the start phase, so the phase one interval later is
    // returned instead.
    if (n == 1)
    {
        const double psi = a + phi0;
        return (float) (psi - std::trunc (psi));
    }
    return (float) p;
}

float BlkDsp::saw (float* d, int n, float periods, float width, float phase, bool center)
{
    phase = centred (phase, periods, center);
    phase = phase - std::floor (phase);
    if (usable (d, n))
    {
        // The width is clamped to just inside (0, 1) so that neither slope below divides by zero.
        const float w = width >= 1.1920929e-7f ? (width <= 0.99999988f ? width : 0.99999988f) : 1.1920929e-7f;
        const float rising = 1.0f / w, falling = 1.0f / (w - 1.0f);
        const double inc = n < 2 ? 0.0 : 2.0 * (double) periods / (double) (n - 1);
        double o = 2.0 * (double) phase; // in half periods
        for (int i = 0; i < n; ++i)
        {
            // o stays in (-1, 1], measured in half periods. For |o| <= w the output rises linearly
            // through 0; beyond that it falls back. For example, with w = 0.5, o = 0.5 gives 1,
            // and o = 0.75 gives (0.75 - 1) / (0.5 - 1) = 0.5.
            if (o > 1.0)
                o -= 2.0;
            const float r = (float) o;
            if (std::fabs (r) <= w)
                d[i] = r * rising;
            else
                d[i] = (r >= 0.0f ? r - 1.0f : r + 1.0f) * falling;
            o += inc;
        }
    }
    return phaseAfter (phase + periods);
}

void BlkDsp::sinc (float* d, int n, double f)
{
    if (! usable (d, n))
        return;
    if (n == 1 || f == 0.0)
    {
        // sin(x)/x tends to 1 everywhere as f goes to 0.
        for (int i = 0; i < n; ++i)
            d[i] = 1.0f;
        return;
    }
    // x runs from -pi f to pi f in n - 1 steps, and sin x follows it by rotation, so no sin call
    // is made per sample.
    const double h = twoPi * f / (double) (n - 1);
    const double ch = std::cos (h), sh = std::sin (h);
    double x = -pi * f;
    double c = std::cos (x), s = std::sin (x);
    for (int i = 0; i < n / 2; ++i)
    {
        // Symmetry fills both halves at once. x never reaches zero here, because for odd n the
        // centre is set to the limit 1 afterwards.
        d[i] = d[n - 1 - i] = (float) (s / x);
        const double nc = c * ch - s * sh;
        s = c * sh + s * ch;
        c = nc;
        x += h;
    }
    if (n % 2 == 1)
        d[(n - 1) / 2] = 1.0f;
}
} // namespace zdsp
