/*
 * Two resonant filters work in place on a block d of n samples: ChambFilter is a state-variable
 * filter stepped in two halves per sample, and MoogFilter is a four-stage ladder run twice per
 * sample and then decimated. Each maps a control freq in [0, 1] to a coefficient F0 E32(freq Rf),
 * which runs from F0 at 0 to about 1 at 1 because Rf = -ln F0. Each glides F and its damping or
 * resonance toward their targets in per-sample steps scaled by smoothing (c, n). Each class keeps
 * one pink noise table, built by the first instance and freed by the last under the class mutex,
 * and every instance adds it to its input from its own offset.
 */
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/AudioSynthShared.h"

#include <algorithm>
#include <cmath>

namespace zdsp
{
using namespace synthdetail;

namespace
{
float* buildPinkNoiseTable()
{
    auto* table = new float[4096];
    makePinkNoiseTable (table);
    return table;
}

/** Each instance reads the shared noise table from its own offset. */
inline int noiseOffset (int instancesBefore)
{
    // The offset is instancesBefore 2531 modulo 4096. Since 2531 is odd, 4096 instances in a row
    // all start at different places; the first three start at 0, 2531 and 966.
    return (int) (((int64_t) instancesBefore * 2531) & 4095);
}
} // namespace

//==============================================================================================
// ChambFilter

float* ChambFilter::tab = nullptr;
int ChambFilter::instances = 0;

ChambFilter::ChambFilter (float fs, float fmin)
    : idx (0), band (0.0f), low (0.0f), e (0.0f), q (1.0f), F (1.0f), type (0), lowAhead (false)
{
    // For fs = 48000 and fmin = 20, r = 62.83 / 58560 = 0.00107, so F0 = 0.0328 and Rf = 3.42. The
    // clamp keeps the square root and the log finite.
    const float r = clampTo (3.14159265f * fmin / (1.22f * fs), 1e-4f, 1.0f);
    F0 = std::sqrt (r);
    Rf = -std::log (F0);
    idx = noiseOffset (acquireClassTable (chambFilterMutex(), tab, instances, buildPinkNoiseTable));
}

ChambFilter::~ChambFilter()
{
    releaseClassTable (chambFilterMutex(), tab, instances);
}

void ChambFilter::SetType (int t)
{
    type = t;
}

template <bool compressed>
void ChambFilter::run (float* d, int n, float c, float freq, float res)
{
    if (type < 0 || type > 4 || n <= 0 || d == nullptr)
        return;
    const float cs = (float) smoothing (c, n);
    const float r = clamp01 (res);
    // The damping target D falls as res rises. In the plain form it is 2.0 at res 0 and 0.08 at
    // res 1; in the compressed form it is 1.944 at res 0 and -0.016 at res 1.
    const float D = compressed ? ((1.0f - r) * 1.4f) * ((1.0f - r) * 1.4f) - 0.016f
                               : ((1.25f - r) * 1.1313708f) * ((1.25f - r) * 1.1313708f);
    const float Ft = F0 * E32 (clamp01 (freq) * Rf);
    // The coefficient is raised by up to 10.45 % as D falls from 1 to 0: the factor is 1 at D >= 1
    // and 1.1045 at D = 0.
    const float compensated = Ft * (1.1045361f - 0.1045361f * std::min (1.0f, D));
    const float Dt = std::min (D, 2.0f - Ft * Ft); // stability bound
    // Because cs is at most 1/n, F and q end the block at or short of their targets, never beyond
    // them.
    const float stepF = (compensated - F) * cs;
    const float stepQ = (Dt - q) * cs;

    // Type 0 keeps low one half-step ahead (low_a) between samples. It is brought there once
    // when coming from another type, never again while type 0 calls follow one another, so
    // the output does not depend on how the caller cuts the blocks.
    if (type == 0 && ! lowAhead)
        low += F * F * band;

    for (int k = 0; k < n; ++k)
    {
        const float f = F * F;
        float x = d[k] + tab[idx];
        idx = (idx + 1) & 4095;
        float damping = q;
        if constexpr (compressed)
        {
            x *= 0.5f;
            // e follows the band signal's power, capped at 1, and pulls the damping from q toward
            // 1 as it grows.
            e = std::min (1.0f, 0.06f * band * band + 0.98f * e);
            damping = (1.0f - e) * q + e;
        }

        if (type == 0)
        {
            const float h1 = x - low - damping * band;
            const float band1 = band + f * h1;
            const float low1 = low + f * band1;
            const float h2 = x - low1 - damping * band1;
            const float band2 = band1 + f * h2;
            low = low1 + f * band2;
            band = band2;
            d[k] = low;
        }
        else
        {
            // Types 1 to 4 keep low at the whole step between samples and bring it half a step
            // ahead here. Only the first sample after a type 0 call finds it there already.
            const float lowA = k == 0 && lowAhead ? low : low + f * band;
            const float h1 = x - lowA - damping * band;
            const float band1 = band + f * h1;
            const float lowB = lowA + f * band1;
            const float h2 = x - lowB - damping * band1;
            const float band2 = band1 + f * h2;
            band = band2;
            low = lowB;
            constexpr float gain = compressed ? 0.7f : 1.0f;
            switch (type)
            {
                case 1: d[k] = compressed ? (band1 + band2) * gain : band1 + band2; break;
                case 2: d[k] = (h1 + h2) * 0.5f; break;
                case 3: d[k] = compressed ? (lowB - h1) * gain : lowB - h1; break;
                default: d[k] = h2 + lowB; break;
            }
        }
        F += stepF;
        q += stepQ;
    }
    lowAhead = type == 0;
}

void ChambFilter::Update (float* d, int n, float c, float freq, float res)
{
    run<false> (d, n, c, freq, res);
}

void ChambFilter::UpdateCmp (float* d, int n, float c, float freq, float res)
{
    run<true> (d, n, c, freq, res);
}

//==============================================================================================
// MoogFilter

float* MoogFilter::tab = nullptr;
int MoogFilter::instances = 0;

MoogFilter::MoogFilter (float fs, float fmin)
    : idx (0), s1 (0.0f), s2 (0.0f), s3 (0.0f), s4 (0.0f), lp (0.0f), w (0.0f), y (0.0f), pA (0.0f), pB (0.0f),
      xp (0.0f), F (1.0f), stepF (0.0f), R (0.0f), stepR (0.0f)
{
    const float r = clampTo (2.5f * fmin / fs, 1e-4f, 1.0f);
    F0 = std::sqrt (r);
    Rf = -std::log (F0);
    idx = noiseOffset (acquireClassTable (moogFilterMutex(), tab, instances, buildPinkNoiseTable));
}

MoogFilter::~MoogFilter()
{
    releaseClassTable (moogFilterMutex(), tab, instances);
}

// One ladder pass takes the input scaled by u minus K times the previous output p, compresses it
// slowly and sends it through four one-pole stages. Each stage adds 0.3 of its old state, and the
// third stage's input is clipped to [-1, 1] and shaped. The states s1..s4 are replaced only after
// all four stages are computed.
float MoogFilter::ladder (float x, float p, float g, float K, float u)
{
    const float v = u * x - K * p;
    w = clampTo (0.062f * v * v + 0.993f * w, -1.0f, 1.0f);
    // A slow compression by the input's power: 1 - w + w^2/2, with w^2 kept out of the
    // subnormal range on near-silence.
    const float a = v * (1.0f - w * (1.0f - 0.5f * w));
    const float h = 1.0f - g;
    const float n1 = g * a + h * s1;
    const float n2 = g * (n1 + 0.3f * s1) + h * s2;
    const float z = clampTo (n2 + 0.3f * s2, -1.0f, 1.0f);
    // z - z^3/3 as z (1 - z^2/3): on near-silence z^3 would be subnormal, and slow, where z^2
    // is not.
    const float n3 = g * (z * (1.0f - z * z / 3.0f)) + h * s3;
    const float n4 = g * (n3 + 0.3f * s3) + h * s4;
    const float result = n4 + 0.3f * s4;
    s1 = n1;
    s2 = n2;
    s3 = n3;
    s4 = n4;
    return result;
}

void MoogFilter::Update (float* d, int n, float c, float freq, float res)
{
    const float cs = (float) smoothing (c, n);
    const float Rt = clampTo (res, 1e-5f, 1.0f) * 1.05f;
    const float Ft = F0 * E32 (clamp01 (freq) * Rf);
    stepR = (Rt - R) * cs;
    stepF = (Ft - F) * cs;
    if (n <= 0 || d == nullptr)
        return;

    for (int k = 0; k < n; ++k)
    {
        const float g0 = F * F;
        const float t = g0 + 0.5f * ((1.0f - R) * g0) * ((1.0f - R) * g0);
        // u raises the input gain along with the feedback K, starting from 0.18 at K = 0.
        const float g = ((0.3f * t - 0.74375f) * t + 1.25f) * t;
        const float K = (((-0.069f * g - 0.164f) * g + 0.108f) * g + 1.4f) * R;
        const float u = 0.25f * K + 0.18f;
        // F and R advance before the two passes, which still use the g, K and u computed from
        // their old values.
        F += stepF;
        R += stepR;

        // Two ladder passes per sample; the output filter decimates the doubled stream.
        const float a = ladder (xp, lp, g, K, u);
        xp = d[k] + tab[idx];
        const float b = ladder (xp, a, g, K, u);
        lp = b;
        // This recursive decimator has gain 1 at DC: (0.19 2 + 0.57 2) / (1 + 0.52) = 1.52 / 1.52.
        y = 0.19f * (b + pA) + 0.57f * (a + pB) - 0.52f * y;
        pA = a;
        pB = b;
        d[k] = y;
        idx = (idx + 1) & 4095;
    }
}
} // namespace zdsp
