/*
 * Small unit generators: a ring modulator, white or pink noise, a pair of all-pass chains, and
 * trapezoidal one-pole lowpass and highpass filters, each processing one block per Update. The
 * ring modulator, the chains and the filters each own a 16-value guard table and take one pair per
 * call, adding its two values to alternate samples. The pair is taken before the argument checks,
 * so even an empty call moves on to the next pair.
 */
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/AudioSynthShared.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <cmath>

namespace zdsp
{
using namespace synthdetail;

//==============================================================================================
// RingMod

RingMod::RingMod (float fs) : a1 (0.0f), b1 (0.0f), p (0.0f), m (0.0f), guardIndex (0)
{
    // k = 2 pi 5 / fs; the floor on fs keeps k at most 0.5.
    k = 31.4f / (fs >= 62.8f ? fs : 62.8f); // a 5 Hz one-pole
    makeGuardTable (guard);
}

void RingMod::Update (float* a, float* b, float* out, int n)
{
    const float* pair = takeGuardPair (guard, guardIndex);
    if (n <= 0 || a == nullptr || b == nullptr || out == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        // Gain 1 at DC: (5/12) 4 / (5/3).
        p = 0.41666666f * (a[i] + a1) * (b[i] + b1) - 0.6666667f * p + pair[i & 1];
        a1 = a[i];
        b1 = b[i];
        // m follows p through the 5 Hz one-pole and is subtracted, so the output loses its slow
        // offset.
        out[i] = p - m;
        m = m + (p - m) * k;
    }
}

//==============================================================================================
// Noise

Noise::Noise() : type (0), w1 (0.0f), w2 (0.0f), w3 (0.0f) {}

void Noise::SetType (int t)
{
    type = t > 0 ? 1 : 0;
}

void Noise::Update (float* out, int n)
{
    if (n <= 0 || out == nullptr)
        return;
    BlkDsp::unoise (out, n);
    // The pinking state lasts across blocks; a white block leaves it as it was.
    if (type == 1)
        for (int i = 0; i < n; ++i)
            out[i] = pink (out[i], w1, w2, w3);
}

//==============================================================================================
// Hilbert

namespace
{
constexpr float chain1[8] = { 0.9995336f, 0.9970231f, 0.99118406f, 0.9755971f, 0.93388945f, 0.82755935f, 0.59095794f, 0.21985206f };
constexpr float chain2[8] = { 0.9984784f, 0.9947861f, 0.9852872f, 0.9597163f, 0.8924666f, 0.72967243f, 0.41320083f, 0.06199008f };

/** Eight sections H(z) = (z^-2 - a) / (1 - a z^-2) in series; u holds two states each. */
inline float allpassChain (float x, const float (&coefficients)[8], float* u)
{
    for (int s = 0; s < 8; ++s)
    {
        const float a = coefficients[s];
        const float y = u[2 * s + 1] - a * x;
        u[2 * s + 1] = u[2 * s];
        u[2 * s] = x + a * y;
        x = y;
    }
    return x;
}
} // namespace

Hilbert::Hilbert() : state {}, guardIndex (0)
{
    makeGuardTable (guard);
}

void Hilbert::Update (float* in, float* out1, float* out2, int n)
{
    const float* pair = takeGuardPair (guard, guardIndex);
    if (n <= 0 || in == nullptr || out1 == nullptr || out2 == nullptr)
        return;
    // state holds 16 values per chain, chain 1 at 0..15 and chain 2 at 16..31, followed by the
    // one-sample delay at 32.
    float& delayed = state[32]; // chain 1 runs one sample later
    for (int k = 0; k < n; ++k)
    {
        const float x = in[k] + pair[k & 1];
        const float first = allpassChain (x, chain1, state);
        out2[k] = allpassChain (x, chain2, state + 16);
        out1[k] = delayed;
        delayed = first;
    }
}

//==============================================================================================
// Lowpass1 and Highpass1

namespace
{
/** F0 and Rf of a one-pole: F0 E32(freq Rf) runs from the cutoff fmin to sqrt(0.99). */
inline void onePoleRange (float fs, float fmin, float& F0, float& Rf)
{
    const float ratio = fmin / fs;
    const float f = ratio >= 5e-5f ? ratio : 5e-5f;
    F0 = f > 0.495f ? std::sqrt (0.99f) : std::sqrt (2.0f * f);
    // -0.0050251633 is ln sqrt(0.99), so freq 1 gives F0 e^Rf = sqrt(0.99). For fs = 48000 and
    // fmin = 20, F0 = sqrt(2 20 / 48000) = 0.0289.
    Rf = -0.0050251633f - std::log (F0);
}

/** The coefficient target: about sqrt(tan(w) / (1 + tan(w))) with w = pi F^2 / 2. */
inline float onePoleCoefficient (float F0, float Rf, float freq)
{
    const float F = F0 * E32 (clamp01 (freq) * Rf);
    float F8 = F * F;
    F8 *= F8;
    F8 *= F8;
    return ((0.10023925f * F8 - 0.35355338f) * F + 1.2533141f) * F;
}

/** The trapezoidal one-pole over d; highpass gives the input minus the lowpass. */
template <bool highpass>
void onePole (float* d, int n, float c, float freq, float F0, float Rf, float& s, float& k, const float* pair)
{
    const float target = onePoleCoefficient (F0, Rf, freq);
    if (n <= 0 || d == nullptr)
        return;
    const float step = (float) ((target - k) * smoothing (c, n));
    for (int i = 0; i < n; ++i)
    {
        // k moves before it is used, so the block's last sample runs at the smoothed value reached
        // by the block's end.
        k += step;
        const float x = d[i];
        // v is half the change of s: the lowpass output s + v is the midpoint, and s then gains
        // 2v.
        const float v = (x - s + pair[i & 1]) * (k * k);
        d[i] = highpass ? x - (s + v) : s + v;
        s = s + 2.0f * v;
    }
}
} // namespace

Lowpass1::Lowpass1 (float fs, float fmin) : s (0.0f), k (0.0f), guardIndex (0)
{
    onePoleRange (fs, fmin, F0, Rf);
    makeGuardTable (guard);
}

void Lowpass1::Update (float* d, int n, float c, float freq)
{
    onePole<false> (d, n, c, freq, F0, Rf, s, k, takeGuardPair (guard, guardIndex));
}

Highpass1::Highpass1 (float fs, float fmin) : s (0.0f), k (0.0f), guardIndex (0)
{
    onePoleRange (fs, fmin, F0, Rf);
    makeGuardTable (guard);
}

void Highpass1::Update (float* d, int n, float c, float freq)
{
    onePole<true> (d, n, c, freq, F0, Rf, s, k, takeGuardPair (guard, guardIndex));
}
} // namespace zdsp
