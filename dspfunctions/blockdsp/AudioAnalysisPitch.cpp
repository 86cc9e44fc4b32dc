#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cfloat>
#include <cmath>
#include <memory>

namespace zdsp
{
using blkdetail::smallestNormal;

namespace
{
/** A position in bins truncated to an int, held within [0, limit] first, so that a NaN,
    negative or huge estimate never becomes an index (what lies outside only ever compares as
    "at most 0" or "at least limit"). */
inline int binAt (float position, int limit)
{
    if (! (position >= 1.0f))
        return 0;
    return position < (float) limit ? (int) position : limit;
}

/** The search window of a harmonic expected at bin h: bins 0.95 h to 1.05 h, rounded. */
struct HarmonicWindow
{
    int lo, hi;

    HarmonicWindow (float h, int half)
        : lo (binAt (h * 0.95f + 0.5f, half)), hi (binAt (h * 1.05f + 0.5f, half))
    {
    }

    bool belowSpectrum() const { return lo <= 0; }

    /** Above the spectrum: this harmonic and every later one. */
    bool aboveSpectrum (int half) const { return lo >= half; }

    int strongestBin (float* s, int half) const
    {
        const int top = hi < half ? hi : half - 1;
        return lo + BlkDsp::maxi (s + lo, top - lo + 1);
    }
};

/** Unit phasors in double advanced by complex multiplication. */
struct Phasor
{
    double re, im;

    static Phasor at (double angle) { return { std::cos (angle), std::sin (angle) }; }

    void rotate (const Phasor& by)
    {
        const double r = re * by.re - im * by.im;
        im = re * by.im + im * by.re;
        re = r;
    }
};

/** Adds amplitude cos (theta) to y, theta produced by its first three finite differences. */
void addByDifferences (float* y, int n, double phase, double first, double second, double third, float a0, float a1)
{
    Phasor p = Phasor::at (phase), d1 = Phasor::at (first), d2 = Phasor::at (second);
    const Phasor d3 = Phasor::at (third);
    const float step = (a1 - a0) / (float) n;
    float amplitude = a0;
    for (int k = 0; k < n; ++k)
    {
        y[k] += (float) ((double) amplitude * p.re);
        amplitude += step;
        p.rotate (d1);
        d1.rotate (d2);
        d2.rotate (d3);
    }
}

constexpr float piF = 3.1415927f;
constexpr float twoPiF = 6.2831855f;
} // namespace

int AudioAnalysis::fundverify (float* s, int n, float f)
{
    if (s == nullptr || n < 2)
        return 0;
    const int half = n / 2;
    const float h0 = (float) n * (f * 0.5f);
    int bin[12];
    float mag[12];
    float h = 0.0f;
    for (int i = 0; i < 12; ++i)
    {
        h += h0;
        const HarmonicWindow window (h, half);
        if (window.belowSpectrum())
        {
            bin[i] = 0;
            mag[i] = 0.0f;
            continue;
        }
        if (window.aboveSpectrum (half))
        {
            for (int j = i; j < 12; ++j)
            {
                bin[j] = half - 1;
                mag[j] = 0.0f;
            }
            break;
        }
        bin[i] = window.strongestBin (s, half);
        mag[i] = s[bin[i]];
    }

    const float even = mag[1] + mag[3] + mag[5] + mag[7] + mag[9] + mag[11];
    if (mag[0] + even + mag[2] + mag[4] > 1.1f * even)
        return bin[0];
    if (mag[3] + mag[7] + mag[11] > 0.9f * even)
        return bin[3];
    if (mag[5] + mag[11] > 0.9f * even)
        return bin[5];
    return bin[1];
}

float AudioAnalysis::harmonics (int* idx, int nh, float* s, float* fr, int n, float f0)
{
    if (idx == nullptr || s == nullptr || fr == nullptr || n < 2 || nh < 1)
        return 0.0f;
    const int half = n / 2;
    const float base = (float) n * f0;
    float S = 0.0f, W = 0.0f, B = 0.0f, k = 0.0f;
    for (int l = 0; l < nh; ++l)
    {
        k += 1.0f;
        const float q = k * k - 1.0f;
        const HarmonicWindow window ((B * q + 1.0f) * (base * k), half);
        if (window.belowSpectrum())
        {
            idx[l] = 0;
        }
        else if (window.aboveSpectrum (half))
        {
            for (int j = l; j < nh; ++j)
                idx[j] = half - 1;
            break;
        }
        else
        {
            idx[l] = window.strongestBin (s, half);
            const float w = s[idx[l]] * q;
            S += (fr[idx[l]] / k - f0) * w;
            W += w * f0 * q;
        }
        // From the sixth harmonic on, the running estimate widens the later windows.
        if (l >= 5 && W >= smallestNormal)
            B = S / W;
    }
    return W >= smallestNormal ? S / W : 0.0f;
}

void AudioAnalysis::mqtracks (int* idx, int* trk, int& count, float* fr, float* amp, float* state, int n)
{
    const int e = n / 2;
    if (idx == nullptr || trk == nullptr || fr == nullptr || amp == nullptr || state == nullptr || e < 1)
    {
        count = 0;
        return;
    }
    float* avail = state + e + 1;
    BlkDsp::copy (avail, amp, e);
    const int previous = count < 0 ? 0 : (count < e ? count : e);
    state[e] = -1.0f;

    // Each previous track takes the nearest available peak within 5 % of its bin, unless that
    // peak lies nearer to the next track, which then gets it; the one before it is taken instead.
    std::unique_ptr<int[]> pair (new int[(std::size_t) e]);
    for (int t = 0; t < previous; ++t)
    {
        const float m = state[t];
        const float c = (float) (2 * e) * m;
        const int lo = binAt (c * 0.95f + 0.5f, e - 1), hi = binAt (c * 1.05f + 0.5f, e - 1);
        int best = -1, before = -1;
        float distance = FLT_MAX;
        for (int b = lo; b <= hi; ++b)
        {
            if (! (avail[b] > 0.0f))
                continue;
            const float d = std::fabs (fr[b] - m);
            if (d < distance)
            {
                before = best;
                best = b;
                distance = d;
            }
        }
        if (best < 0)
            pair[t] = -1;
        else if (t == previous - 1 || distance <= std::fabs (fr[best] - state[t + 1]))
            pair[t] = best; // the last previous track has no successor to compare with
        else
            pair[t] = before;
        if (pair[t] >= 0)
            avail[pair[t]] = 0.0f;
    }

    // In bin order: new tracks (-1) before each continued one; an emitted bin is taken out, so
    // none is emitted twice and idx never receives more than e entries.
    int i = 0, continued = 0, next = 0;
    auto emitNew = [&] (int end)
    {
        for (int b = next; b < end; ++b)
        {
            if (avail[b] > 0.0f)
            {
                idx[i] = b;
                trk[i] = -1;
                avail[b] = 0.0f;
                ++i;
            }
        }
    };
    for (int t = 0; t < previous; ++t)
    {
        if (pair[t] < 0)
            continue;
        emitNew (pair[t]);
        idx[i] = pair[t];
        trk[i] = continued++;
        ++i;
        next = pair[t] + 1;
    }
    emitNew (e);

    for (int j = 0; j < i; ++j)
        state[j] = fr[idx[j]];
    count = i;
}

void AudioAnalysis::mqsyn (float* y, int n, float f0, float f1, float a0, float a1, float p0, float p1)
{
    if (y == nullptr || n < 1)
        return;
    // Cubic phase through both ends with the smoothest unwrapping M.
    const float T = (float) n;
    const float X = (f0 + f1) * piF * T + (p0 - p1);
    const float M = std::floor (X / twoPiF + 0.5f);
    const float r = (twoPiF * M - X) / (T * T);
    const float beta = -2.0f * r / T;
    const double alpha = (double) ((f1 - f0) * piF / T + 3.0f * r);
    addByDifferences (y, n, p0, 6.283185307179586 * (double) f0 + alpha + (double) beta,
                      2.0 * alpha + 6.0 * (double) beta, 6.0 * (double) beta, a0, a1);
}

float AudioAnalysis::mqsyn (float* y, int n, float f0, float f1, float a0, float a1, float p0)
{
    const float T = (float) (n > 0 ? n : 0);
    if (y != nullptr && n >= 1)
    {
        const float r = (f1 - f0) * twoPiF / T;
        addByDifferences (y, n, p0, (double) (r / 2.0f + twoPiF * f0), (double) r, 0.0, a0, a1);
    }
    const float P = (f0 + f1) * 0.5f * T + (p0 / twoPiF + 0.5f);
    return (P - (std::floor (P) + 0.5f)) * twoPiF;
}
} // namespace zdsp
