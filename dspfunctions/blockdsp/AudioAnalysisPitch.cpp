#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/SpecMath.h"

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

namespace
{
/** The refined value of a parabola's extremum through three neighbours of index L. */
inline float refinedPeak (const float* v, int L)
{
    const float m = (v[L + 1] - v[L - 1]) * 0.25f;
    return v[L] - m * m / ((v[L - 1] + v[L + 1]) * 0.5f - v[L]);
}

inline bool isPeak (const float* R, int L)
{
    return R[L] > 0.0f && R[L] > R[L - 1] && R[L] >= R[L + 1];
}

/** The best lag so far, compared as value / denominator without dividing. */
struct BestLag
{
    float value = 0.0f, denominator = 1.0f;
    int lag;

    bool beatenBy (float v, float d) const { return denominator * v > value * d; }

    void take (int L, float v, float d)
    {
        lag = L;
        value = v;
        denominator = d;
    }
};

/** Types 0 to 2: the normalised autocorrelation peaks from lag D on. */
int autocorrelationLag (const float* R, const float* A, const float* B, int j, int D, int type)
{
    BestLag best;
    best.lag = D;
    int L = D;
    bool settled = false;
    while (L < j)
    {
        if (! isPeak (R, L))
        {
            ++L;
            continue;
        }
        const float a = refinedPeak (R, L);
        const float value = type == 0 ? a : a * a;
        const float denominator = type == 0 ? A[L] + B[L] : A[L] * B[L];
        if (best.beatenBy (value, denominator))
        {
            best.take (L, value, denominator);
            if (type == 2 && a * a > 0.25f * A[L] * B[L])
            {
                settled = true;
                break;
            }
        }
        L += 2;
    }
    if (! settled)
        return best.lag;

    // Type 2: later peaks may still win, each weighted down by 0.1 / f more than the last.
    const int f = best.lag;
    const float loss = 0.1f / (float) f;
    int end = f + 2 + (int) (0.5f / loss);
    if (end > j)
        end = j;
    float g = 1.0f;
    for (L = f + 2; L < end;)
    {
        if (! isPeak (R, L))
        {
            ++L;
            continue;
        }
        g -= loss;
        const float a = g * refinedPeak (R, L);
        if (best.beatenBy (a * a, A[L] * B[L]))
            best.take (L, a * a, A[L] * B[L]);
        L += 2;
    }
    return best.lag;
}
} // namespace

cpx AudioAnalysis::fundamental (float* x, int n, int type)
{
    if (x == nullptr || n < 4 || n > (1 << 29))
        return { 0.0f, 0.0f };
    const int j = n / 2;
    const int v = BlkDsp::nexthipow2 (2 * n);
    std::unique_ptr<float[]> R (new float[(std::size_t) v]), A (new float[(std::size_t) j]), B (new float[(std::size_t) j]);
    BlkDsp::copy (R.get(), x, n);
    BlkDsp::facorr (R.get(), n);

    // The energies of the two overlapping parts at each lag, x[0 .. n-L-1] and x[L .. n-1].
    float E = 0.0f;
    for (int i = 0; i < n; ++i)
        E += x[i] * x[i];
    float EA = E, EB = E;
    for (int L = 0; L < j; ++L)
    {
        A[L] = EA;
        B[L] = EB;
        EA -= x[n - 1 - L] * x[n - 1 - L];
        EB -= x[L] * x[L];
    }

    int D = 1;
    if (type != 3)
    {
        D = 1;
        while (D < j && ! (R[D] < 0.0f))
            ++D;
    }

    int f;
    float offset = 0.0f, reliability = 0.0f;
    if (type == 0 || type == 1 || type == 2)
    {
        f = autocorrelationLag (R.get(), A.get(), B.get(), j, D, type);
        // Without a negative autocorrelation (silence, DC) or at the last lags there are no
        // neighbours to refine with.
        if (f < j - 1)
        {
            auto d = [&] (int L) { return A[L] + B[L] - 2.0f * R[L]; };
            const cpx extremum = SpecMath::paraext (d (f - 1), d (f), d (f + 1));
            offset = extremum.re;
            const float energy = A[f] + B[f];
            reliability = energy >= smallestNormal ? 1.0f - extremum.im / energy : 0.0f;
        }
    }
    else
    {
        // The cumulative mean normalised difference, its terms weighted by a cubic in the lag.
        float s = 0.0f, T = 0.0f;
        const float step = 1.0f / (float) j;
        for (int l = 1; l < j; ++l)
        {
            s += step;
            const float q = ((s * 0.4624f - 0.0152f) * s + 0.5528f) * s + 1.0f;
            const float F = (A[l] + B[l] - 2.0f * R[l]) * q;
            R[l] = F;
            T += F;
            A[l] = T > 0.0f ? F * (float) l / T : 1.0f; // silence: no difference at any lag
        }
        A[0] = 1.0f;
        float best = 1.0f;
        f = D;
        int limit = j - 1;
        for (int L = D; L < limit;)
        {
            if (! (A[L - 1] > A[L] && A[L + 1] >= A[L]))
            {
                ++L;
                continue;
            }
            const float c = refinedPeak (A.get(), L);
            if (c < best)
            {
                f = L;
                best = c;
                if (c < 0.1f && L + 1 + L / 5 < limit)
                    limit = L + 1 + L / 5;
            }
            L += 2;
        }
        if (f < j - 1)
        {
            offset = SpecMath::paraext (R[f - 1], R[f], R[f + 1]).re;
            reliability = 1.0f - best;
        }
    }

    if (reliability > 1.0f)
        reliability = 1.0f;
    if (reliability < 0.0f)
        reliability = 0.0f;
    return { 1.0f / ((float) f + offset), reliability };
}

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
