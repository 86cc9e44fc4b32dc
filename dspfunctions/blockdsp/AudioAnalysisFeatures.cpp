/*
 * Computes per-block audio features: envelope followers, zero-crossing rate, spectral flatness,
 * cumulative-energy band edges, spectral flux and two transient detectors. The time-domain
 * functions carry running state through the caller's reference or st array, so each block of one
 * signal must pass the same state. The spectral functions read n magnitude bins, skip bin 0, and
 * treat bin i as frequency i / (2n) of the sample rate. Flux and transspec keep the previous frame
 * in st[1 .. n-1] and a scalar in st[0], so st needs n floats.
 */
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cmath>
#include <cstring>

namespace zdsp
{
using blkdetail::smallestNormal;
using blkdetail::usable;

namespace
{
/** A time in samples as a one-pole coefficient: at least one sample. */
inline float coefficientOf (float time)
{
    return 1.0f / (time > 1.0f ? time : 1.0f);
}
} // namespace

void AudioAnalysis::envelope (float* x, float* y, float& s, int n, float att, float rel, int mode)
{
    if (! usable (x, n) || y == nullptr)
        return;
    const float a = coefficientOf (att), r = coefficientOf (rel);
    float state = s;
    for (int i = 0; i < n; ++i)
    {
        // Mode 0 rectifies and modes 1 and 2 square; the tiny offset keeps the state above zero.
        // Mode 2's 1e-30 offset becomes 1e-15 after its square root, matching mode 0.
        const float v = mode == 0 ? std::fabs (x[i]) + 1e-15f : x[i] * x[i] + (mode == 1 ? 1e-15f : 1e-30f);
        // Uses the attack coefficient while the input rises and the release coefficient while it
        // falls: with att = 4, a = 0.25, so a state of 0 moves to 0.25 on an input of 1.
        state = state + (state < v ? a : r) * (v - state);
        y[i] = mode == 0 || mode == 1 ? state : std::sqrt (state);
    }
    s = state;
}

float AudioAnalysis::zerocross (float* x, float& last, int n)
{
    if (! usable (x, n))
        return 0.0f;

    // The first crossing, interpolated: between the previous block's last sample and x[0], or
    // the first inside the block.
    float first;
    int start;
    // The crossing lies before x[0]: the line from last at t = -1 to x[0] at t = 0 crosses zero at
    // x[0] / (last - x[0]). For last = -1 and x[0] = 1, that is -0.5.
    if (last * x[0] < 0.0f)
    {
        first = x[0] / (last - x[0]);
        start = 1;
    }
    else
    {
        start = 1;
        while (start < n && ! (x[start - 1] * x[start] < 0.0f))
            ++start;
        if (start == n)
        {
            last = x[n - 1];
            return 0.0f;
        }
        // For x = [1, -1] and start = 1, this gives -1 / 2 + 1 = 0.5.
        first = x[start] / (x[start - 1] - x[start]) + (float) start;
        ++start;
    }

    int crossings = 0, lastIndex = 0;
    for (int i = start; i < n; ++i)
    {
        if (x[i - 1] * x[i] < 0.0f)
        {
            ++crossings;
            lastIndex = i;
        }
    }
    last = x[n - 1];
    if (crossings == 0)
        return 0.0f;
    const float o = (float) lastIndex;
    // Divides the crossings after the first by the interpolated span from the first crossing to
    // the last one. A block with only one crossing returns 0.
    return (float) crossings / ((x[lastIndex] / (x[lastIndex - 1] - x[lastIndex]) + o) - first);
}

float AudioAnalysis::spectralflatness (float* s, int n, float f1, float f2)
{
    if (s == nullptr || n < 2)
        return 1.0f;
    // Band edges as bins 1 .. n - 1 (fmin and fmax pass over one NaN frequency; two give bin 1).
    auto edge = [n] (float f)
    {
        // Rounds f * 2n to a bin: f = 0.25 with n = 512 gives bin 256. Bins below 2 become 1, so
        // DC is never included.
        const float bin = f * (float) (2 * n) + 0.5f;
        if (! (bin >= 2.0f))
            return 1;
        return bin < (float) (n - 1) ? (int) bin : n - 1;
    };
    const int lo = edge (std::fmin (f1, f2)), hi = edge (std::fmax (f1, f2));
    const float mean = BlkDsp::mean (s + lo, hi - lo + 1);
    if (mean < smallestNormal)
        return 1.0f;
    return BlkDsp::gmean (s + lo, hi - lo + 1) / mean;
}

float AudioAnalysis::ufc (float* s, int n, float frac)
{
    if (! usable (s, n))
        return 0.0f;
    // For s = {x, 1, 1, 1} (n = 4) with frac = 0.5, the target is 1.5. The total first exceeds it
    // at i = 2 (total 2), giving ((1.5 - 2) + 2.5) * 0.5 / 4 = 0.25.
    const float target = BlkDsp::sum (s + 1, n - 1) * frac;
    if (target < smallestNormal)
        return 0.0f;
    float total = 0.0f;
    for (int i = 1; i < n; ++i)
    {
        total += s[i];
        if (total > target)
            return ((target - total) / s[i] + (float) i + 0.5f) * 0.5f / (float) n;
    }
    return 0.5f;
}

float AudioAnalysis::lfc (float* s, int n, float frac)
{
    if (! usable (s, n))
        return 0.5f;
    const float target = BlkDsp::sum (s + 1, n - 1) * frac;
    if (target < smallestNormal)
        return 0.5f;
    float total = 0.0f;
    for (int i = n - 1; i >= 1; --i)
    {
        total += s[i];
        if (total > target)
            return ((total - target) / s[i] + (float) i - 0.5f) * 0.5f / (float) n;
    }
    return 0.0f;
}

float AudioAnalysis::spectralflux (float* s, float* st, int n)
{
    if (! usable (s, n) || st == nullptr)
        return 0.0f;
    const float norm = BlkDsp::norm (s + 1, n - 1);
    const float previous = st[0];
    st[0] = norm;
    float flux = 0.0f;
    // When either frame is silent, the flux stays 0. Otherwise it is sqrt |1 - cosine similarity|
    // of the two frames.
    if (previous * norm >= smallestNormal)
        flux = std::sqrt (std::fabs (1.0f - BlkDsp::dotp (st + 1, s + 1, n - 1) / (previous * norm)));
    if (n > 1)
        std::memmove (st + 1, s + 1, (std::size_t) (n - 1) * sizeof (float));
    return flux;
}

void AudioAnalysis::transamp (float* x, float* y, float* st, int n, float att, float rel, float hold, float off)
{
    if (! usable (x, n) || y == nullptr || st == nullptr)
        return;
    const float a = coefficientOf (att), r = coefficientOf (rel);
    float fast = st[0], slow = st[1], held = st[2];
    for (int i = 0; i < n; ++i)
    {
        const float v = std::fabs (x[i]) + 1e-15f;
        fast = fast + (v > fast ? a : r) * (v - fast);
        // While held is positive, slow follows fast, so the detector outputs about 0 for hold
        // samples after each detection.
        if (held > 0.0f)
        {
            slow = fast;
            held = held - 1.0f;
        }
        else
        {
            slow = slow + r * (fast - slow);
        }
        // off keeps the ratio finite when slow is near zero.
        const float detected = (fast / (slow + off) - 1.0f) * 1.4f;
        y[i] = detected > 0.0f ? detected : 0.0f;
        if (y[i] > 1.0f)
            held = hold;
    }
    st[0] = fast;
    st[1] = slow;
    st[2] = held;
}

float AudioAnalysis::transspec (float* s, float* st, int n)
{
    if (! usable (s, n) || st == nullptr)
        return 0.0f;
    float difference = 1e-15f;
    for (int i = 1; i < n; ++i)
        difference += std::fabs (s[i] - st[i]);
    // st[0] is a running average of the frame-to-frame difference, moving a quarter of the way per
    // call.
    st[0] = st[0] + (difference - st[0]) * 0.25f;
    if (n > 1)
        std::memmove (st + 1, s + 1, (std::size_t) (n - 1) * sizeof (float));
    // 1.44 is about 1 / ln 2, so the result is roughly log2 of the difference over its average,
    // clipped at 0.
    const float ratio = std::log (difference / st[0]) * 1.44f;
    return ratio > 0.0f ? ratio : 0.0f;
}
} // namespace zdsp
