#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/SpecMath.h"

#include <cmath>
#include <memory>

namespace zdsp
{
using blkdetail::smallestNormal;
using blkdetail::usable;

namespace
{
constexpr double twoPi = 6.283185307179586;

/** Synthesis outputs this small (the single-precision 1e-15) become 0 before they are stored
    and fed back, so decaying filters never reach denormal numbers. */
inline double flushTiny (double y)
{
    constexpr double limit = (double) 1e-15f;
    return std::fabs (y) < limit ? 0.0 : y;
}

/** Array of n doubles from new[]. */
std::unique_ptr<double[]> doubles (int n)
{
    return std::unique_ptr<double[]> (new double[(std::size_t) n]);
}

/** One sample through the all-pole lattice with coefficients k; with a step table, each
    coefficient moves on by its step right after its use. */
inline float latticeSample (float x, double* s, double* k, const double* step, int p)
{
    double f = (double) x - k[p - 1] * s[p - 1];
    if (step != nullptr)
        k[p - 1] += step[p - 1];
    for (int m = p - 2; m >= 0; --m)
    {
        f = f - k[m] * s[m];
        s[m + 1] = k[m] * f + s[m];
        if (step != nullptr)
            k[m] += step[m];
    }
    const double y = flushTiny (f);
    s[0] = y;
    return (float) y;
}

/** One sample of the line-spectral synthesis with coefficients c[i] = -2 cos (2 pi lsf[i]):
    s[1 + 4m], s[2 + 4m] are section m's first delays of the two chains, s[3 + 4m], s[4 + 4m]
    its second delays; v is the feedback value kept in s[0] between blocks. */
inline float lineSpectralSample (float x, double* s, const double* c, int p, double& v)
{
    double h0 = v, h1 = v, T = 0.0;
    for (int m = 0; m < p / 2; ++m)
    {
        double* q = s + 4 * m;
        const double f0 = q[3] + h0, f1 = q[4] + h1;
        const double u0 = c[2 * m] * h0 + q[1], u1 = c[2 * m + 1] * h1 + q[2];
        q[1] = h0;
        q[2] = h1;
        q[3] = u0;
        q[4] = u1;
        T = u1 + (T + u0);
        h0 = f0;
        h1 = f1;
    }
    const double y = flushTiny (((T + (double) x) + h0) - h1);
    v = -0.5 * y;
    return (float) y;
}

void lineSpectralBlock (float* x, double* s, const double* c, int n, int p)
{
    double v = s[0];
    for (int i = 0; i < n; ++i)
        x[i] = lineSpectralSample (x[i], s, c, p, v);
    s[0] = v;
}
} // namespace

cpx AudioAnalysis::lpdurbin (double* a, double* k, float* r, int p)
{
    if (a == nullptr || r == nullptr || (p > 0 && k == nullptr))
        return { 0.0f, 1.0f };
    a[0] = 1.0;
    if (p < 1)
        return { 0.0f, 1.0f };

    auto reject = [a, k, p] (float largest)
    {
        for (int i = 0; i < p; ++i)
            k[i] = a[i + 1] = 0.0;
        return cpx { largest, 1.0f };
    };
    if (r[0] < smallestNormal)
        return reject (0.0f);

    double E = r[0], largest = 0.0;
    for (int i = 1; i <= p; ++i)
    {
        double acc = r[i];
        for (int j = 1; j < i; ++j)
            acc += a[j] * (double) r[i - j];
        const double ki = -acc / (E + 2.2250738585072014e-308);
        k[i - 1] = a[i] = ki;
        if (ki * ki >= 1.0)
            return reject (1.0f);

        for (int j = 1; j <= (i - 1) / 2; ++j)
        {
            const double low = a[j], high = a[i - j];
            a[j] = low + ki * high;
            a[i - j] = high + ki * low;
        }
        if (i % 2 == 0)
            a[i / 2] = a[i / 2] + ki * a[i / 2];

        largest = std::fmax (largest, ki * ki);
        E = E - ki * ki * E;
    }
    return { (float) std::sqrt (largest), (float) E / r[0] };
}

void AudioAnalysis::lpanalyze (float* x, float* state, double* a, int n, int p)
{
    if (! usable (x, n) || a == nullptr || p < 0 || (p > 0 && state == nullptr))
        return;
    std::unique_ptr<float[]> coefficients (new float[(std::size_t) p + 1]);
    BlkDsp::dtof (coefficients.get(), a, p + 1);
    BlkDsp::fir (x, n, coefficients.get(), p, state);
}

void AudioAnalysis::lpdsynth (float* x, double* state, double* a, int n, int p)
{
    if (p < 1 || a == nullptr || state == nullptr)
        return;
    BlkDsp::iir (x, n, a, p, state);
}

void AudioAnalysis::lplsynth (float* x, double* state, double* k, int n, int p)
{
    if (! usable (x, n) || p < 1 || state == nullptr || k == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        x[i] = latticeSample (x[i], state, k, nullptr, p);
}

void AudioAnalysis::lplsynth (float* x, double* state, double* k1, double* k2, int n, int p)
{
    if (! usable (x, n) || p < 1 || state == nullptr || k1 == nullptr || k2 == nullptr)
        return;
    auto kc = doubles (p);
    if (n == 1)
    {
        for (int m = 0; m < p; ++m)
            kc[m] = (k1[m] + k2[m]) * 0.5;
        x[0] = latticeSample (x[0], state, kc.get(), nullptr, p);
        return;
    }

    // The first sample uses k1, the last k2.
    auto step = doubles (p);
    for (int m = 0; m < p; ++m)
    {
        kc[m] = k1[m];
        step[m] = (k2[m] - k1[m]) / (double) (n - 1);
    }
    for (int i = 0; i < n; ++i)
        x[i] = latticeSample (x[i], state, kc.get(), step.get(), p);
}

namespace
{
/** A root between grid points: the offset of the parabola's extremum through three squares. */
inline float rootAt (int grid, float below, float at, float above, int F)
{
    const float d = SpecMath::paraext (below, at, above).re;
    return ((float) grid + d) * 0.5f / (float) F;
}
} // namespace

bool AudioAnalysis::lpctolsf (float* lsf, double* a, int p, int res)
{
    if (p <= 0)
        return true;
    if (lsf == nullptr || a == nullptr)
        return false;
    const int h = p / 2;
    const int F = BlkDsp::nexthipow2 (res > h + 1 ? res : h + 1);
    if (F < 3)
        return false;

    // The symmetric and antisymmetric polynomials as cosine and sine series over a grid of F
    // frequencies from 0 to half the rate.
    std::unique_ptr<float[]> P (new float[(std::size_t) F]), Q (new float[(std::size_t) F]);
    for (int m = 0; m < h; ++m)
    {
        P[m] = (float) (a[h + m + 1] + a[h - m]);
        Q[m] = (float) (a[h + m + 1] - a[h - m]);
    }
    P[h] = 1.0f;
    Q[h] = -1.0f;
    for (int m = h + 1; m < F; ++m)
        P[m] = Q[m] = 0.0f;
    BlkDsp::dct (P.get(), F);
    BlkDsp::dst (Q.get(), F);
    auto square = [] (float v) { return v * v; };

    // Their sign changes alternate: a symmetric root, then an antisymmetric one above it.
    int found = 0, q = 1;
    while (found < p && q < F - 1)
    {
        int j = q;
        while (j < F - 1 && ! (P[j] * P[j + 1] <= 0.0f))
            ++j;
        if (j >= F - 1)
            break;
        int b;
        if (square (P[j + 1]) >= square (P[j]))
        {
            b = j;
            lsf[found] = rootAt (b, square (P[j - 1]), square (P[j]), square (P[j + 1]), F);
        }
        else
        {
            b = j + 1;
            lsf[found] = rootAt (b, square (P[j]), square (P[j + 1]), b >= F - 1 ? 0.0f : square (P[j + 2]), F);
        }
        ++found;
        if (found == p || b >= F - 1)
            break;

        int c = b;
        while (c < F - 1 && ! (Q[c - 1] * Q[c] <= 0.0f))
            ++c;
        if (c >= F - 1)
            break;
        int g;
        if (square (Q[c]) >= square (Q[c - 1]))
        {
            g = c;
            lsf[found] = rootAt (g, c < 2 ? 0.0f : square (Q[c - 2]), square (Q[c - 1]), square (Q[c]), F);
        }
        else
        {
            g = c + 1;
            lsf[found] = rootAt (g, square (Q[c - 1]), square (Q[c]), square (Q[c + 1]), F);
        }
        ++found;
        q = g + 1;
    }

    if (found < p)
        return false;
    for (int i = 1; i < p; ++i)
        if (! (lsf[i - 1] < lsf[i]))
            return false;
    return true;
}

void AudioAnalysis::lpssynth (float* x, float* lsf, double* state, int n, int p)
{
    if (! usable (x, n) || p < 0 || p % 2 != 0 || state == nullptr || (p > 0 && lsf == nullptr))
        return;
    auto c = doubles (p > 0 ? p : 1);
    for (int i = 0; i < p; ++i)
        c[i] = -2.0 * std::cos (twoPi * (double) lsf[i]);
    lineSpectralBlock (x, state, c.get(), n, p);
}

void AudioAnalysis::lpssynth (float* x, float* lsf1, float* lsf2, double* state, int n, int p)
{
    if (! usable (x, n) || p < 0 || p % 2 != 0 || state == nullptr || (p > 0 && (lsf1 == nullptr || lsf2 == nullptr)))
        return;
    if (n == 1)
    {
        std::unique_ptr<float[]> mean (new float[(std::size_t) (p > 0 ? p : 1)]);
        for (int i = 0; i < p; ++i)
            mean[i] = (lsf1[i] + lsf2[i]) * 0.5f;
        lpssynth (x, mean.get(), state, n, p);
        return;
    }

    // Each frequency's angle glides from 2 pi lsf1 to 2 pi lsf2 over the block; its cosine and
    // sine follow a rotation seeded from the exact values of the start and of the step.
    const int size = p > 0 ? p : 1;
    auto cosine = doubles (size), sine = doubles (size), stepCosine = doubles (size), stepSine = doubles (size);
    auto c = doubles (size);
    for (int i = 0; i < p; ++i)
    {
        const double start = twoPi * (double) lsf1[i];
        const double step = twoPi * (double) (lsf2[i] - lsf1[i]) / (double) (n - 1);
        cosine[i] = std::cos (start);
        sine[i] = std::sin (start);
        stepCosine[i] = std::cos (step);
        stepSine[i] = std::sin (step);
    }
    double v = state[0];
    for (int t = 0; t < n; ++t)
    {
        for (int i = 0; i < p; ++i)
            c[i] = -2.0 * cosine[i];
        x[t] = lineSpectralSample (x[t], state, c.get(), p, v);
        for (int i = 0; i < p; ++i)
        {
            const double next = cosine[i] * stepCosine[i] - sine[i] * stepSine[i];
            sine[i] = sine[i] * stepCosine[i] + cosine[i] * stepSine[i];
            cosine[i] = next;
        }
    }
    state[0] = v;
}
} // namespace zdsp
