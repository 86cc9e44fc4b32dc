/*
 * Three adaptive routines over caller-owned blocks. nlms carries the window power from sample to
 * sample: each step adds the newest input's square and drops the oldest value's square, and h
 * carries the last p inputs into the next block. costas turns its oscillator into two unit
 * phasors, runs a second-order loop on a phase error and reads frequency and phase back out at the
 * end. It also advances one dither seed shared by every call. matchingpursuit allocates one
 * correlation per atom and, on each step, removes the chosen atom's share from the residual.
 */
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDspDither.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <memory>

namespace zdsp
{
using blkdetail::smallestNormal;

namespace
{
/** One NLMS sample: the window u(0 .. p), oldest first, ends with the new input. */
template <typename Window>
inline float nlmsStep (float desired, float input, float* w, int p, float mu, double& power, Window u)
{
    // The single-precision 1e-30 in double: it regularises the power of an empty window but
    // vanishes once a sample has entered it (1 + 1e-30 - 1 = 0), so the division is floored
    // by it as well and the power kept from going negative.
    constexpr double powerFloor = (double) 1e-30f;

    float err = desired;
    for (int i = 0; i <= p; ++i)
        err -= w[i] * u (i);

    // The new input enters the power before the step, so the division uses the power of the whole
    // p + 1 window that the update reads.
    power += (double) input * (double) input;
    const float g = (err * mu) / (float) (power > powerFloor ? power : powerFloor);
    for (int i = 0; i <= p; ++i)
        w[i] += g * u (i);

    // Dropping the oldest square leaves the power of the next window's first p values. With p = 0
    // and input x, the power is x² after the add and 0 after this line; the clamp guards against
    // rounding below 0.
    const double oldest = u (0);
    power -= oldest * oldest;
    if (power < 0.0)
        power = 0.0;
    return err;
}
} // namespace

void AudioAnalysis::nlms (float* e, float* x, float* d, float* w, float* h, int n, int p, float mu)
{
    if (n < 1 || p < 0 || e == nullptr || x == nullptr || d == nullptr || w == nullptr || (p > 0 && h == nullptr))
        return;

    double power = (double) 1e-30f;
    for (int i = 0; i < p; ++i)
        power += (double) h[i] * (double) h[i];

    // While the window reaches back before the block, its oldest values come from the history.
    int t = 0;
    for (; t < n && t < p; ++t)
        e[t] = nlmsStep (d[t], x[t], w, p, mu, power, [x, h, t, p] (int i) { return i >= p - t ? x[t - p + i] : h[t + i]; });
    for (; t < n; ++t)
    {
        const float* u = x + (t - p);
        e[t] = nlmsStep (d[t], x[t], w, p, mu, power, [u] (int i) { return u[i]; });
    }

    if (p == 0)
        return;
    if (n >= p)
    {
        std::memcpy (h, x + (n - p), (std::size_t) p * sizeof (float));
        return;
    }
    // With n < p the history keeps its newest p - n values and appends the whole block. With p = 4
    // and n = 1, h[0..2] becomes the old h[1..3] and h[3] becomes x[0].
    std::memmove (h, h + n, (std::size_t) (p - n) * sizeof (float));
    std::memcpy (h + (p - n), x, (std::size_t) n * sizeof (float));
}

float AudioAnalysis::costas (float* x, float* out, int n, float bw, float lpf, float& freq, float& phase, float* s)
{
    static std::atomic<uint32_t> z { 1 };
    const blkdetail::Dither dither (z);
    // The seed has already advanced, so null blocks still consume one dither step and still
    // rewrite phase and freq.
    if (x == nullptr || out == nullptr || s == nullptr)
        n = 0;

    const float inputDither[2] = { dither.P, dither.Q };
    const float offsetI = (dither.t - 2.761f) * 8e-17f;
    const float offsetQ = (dither.t - 1.629f) * -1.3e-16f;

    constexpr float twoPi = 6.2831855f;
    constexpr float halfPi = 1.5707964f;
    float Ar = std::cos (twoPi * freq), Ai = std::sin (twoPi * freq);
    float Br = std::cos (phase), Bi = std::sin (phase);

    const float g1 = std::fmin (1.0f, 19.5f * bw);
    const float g2 = 0.25f * g1 * g1;
    // The low-pass coefficient follows the larger of 2 bw and lpf and is capped at 1, where it
    // passes the mixed input straight through.
    const float a = std::fmin (1.0f, 6.28f * std::fmax (2.0f * bw, lpf));

    float sI = 0.0f, sQ = 0.0f;
    if (n > 0)
    {
        sI = s[0];
        sQ = s[1];
    }
    for (int i = 0; i < n; ++i)
    {
        const float v = 2.0f * x[i] + inputDither[i & 1];
        const float I = sI + a * (v * Br - sI);
        const float Q = sQ + a * (-v * Bi - sQ);
        sI = I;
        sQ = Q;
        out[2 * i] = I + offsetI;
        out[2 * i + 1] = Q + offsetQ;

        // A piecewise-linear atan2 (Q, I).
        const float sign = Q < 0.0f ? -1.0f : 1.0f;
        // With Q = 0 and I > 0 the error is about 0; with I = 0 it is ±π/2; with I < 0 and Q = 0
        // it is π.
        const float err = sign * halfPi * (1.0f - I / (std::fabs (I) + std::fabs (Q) + smallestNormal)) + 1e-8f;
        const float c1 = g1 * err, c2 = g2 * err;

        // The phase advances by the frequency plus g1 err, the frequency integrates g2 err.
        const float r1 = 1.0f - c1 * c1 / 2.0f, r2 = 1.0f - c2 * c2 / 2.0f;
        const float Pr = Ar * r1 - Ai * c1, Pi = Ar * c1 + Ai * r1;
        const float nBr = Pr * Br - Pi * Bi, nBi = Pr * Bi + Pi * Br;
        const float nAr = Ar * r2 - Ai * c2, nAi = Ar * c2 + Ai * r2;

        // (3 - |z|²) / 2 is close to 1/|z| when |z| is near 1, so both phasors are pulled back
        // toward unit length on every sample.
        const float kA = (3.0f - (nAr * nAr + nAi * nAi)) / 2.0f;
        const float kB = (3.0f - (nBr * nBr + nBi * nBi)) / 2.0f;
        Ar = nAr * kA;
        Ai = nAi * kA;
        Br = nBr * kB;
        Bi = nBi * kB;
    }
    if (n > 0)
    {
        s[0] = sI;
        s[1] = sQ;
    }

    phase = std::atan2 (Bi, Br);
    freq = std::atan2 (Ai, Ar) / twoPi;
    return freq;
}

void AudioAnalysis::matchingpursuit (float* c, int* idx, int k, float* dict, int m, float* r, int L)
{
    if (k < 1 || m < 1 || L < 1 || c == nullptr || idx == nullptr || dict == nullptr || r == nullptr)
        return;
    std::unique_ptr<float[]> correlation (new float[(std::size_t) m]);
    auto atom = [dict, L] (int i) { return dict + (std::size_t) i * (std::size_t) L; };

    for (int step = 0; step < k; ++step)
    {
        for (int i = 0; i < m; ++i)
            correlation[i] = BlkDsp::dotp (atom (i), r, L);
        const int best = BlkDsp::farthesti (correlation.get(), 0.0f, m);
        idx[step] = best;
        // Subtracting the weight times the atom removes its projection only for unit-norm atoms.
        c[step] = correlation[best];
        BlkDsp::mac (r, atom (best), -c[step], L);
    }
}
} // namespace zdsp
