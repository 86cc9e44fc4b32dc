#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/SpecMath.h"
#include "dspfunctions/blockdsp/SplitRadixFFT.h"

#include <cmath>
#include <memory>

namespace zdsp
{
using blkdetail::smallestNormal;
using fftdetail::isPowerOfTwoIn;

namespace
{
constexpr long long maxTransform = 1LL << 30;

/** The window's spectrum, inverted, shared by the frequency and time estimates: bins whose
    magnitude is at most t become (t, 0) first, so nothing divides by zero. */
void invertWindowSpectrum (float* tmp, float* x, int h)
{
    BlkDsp::cpxcopy (tmp, x, h);
    const float r = BlkDsp::cpxrms (tmp, h);
    const float t = std::fmax (r * 1e-6f, 2.1684043e-19f); // 2^-62
    BlkDsp::cpxprune (tmp, t, t, h);
    BlkDsp::cpxinv (tmp, h, false);
}

/** The spectrum of frame * window, divided by the analysis window's spectrum (inverse in
    tmp), with the Nyquist value cleared: h complex values. */
void windowedRatio (float* frame, float* window, float* inverse, int n)
{
    BlkDsp::mul (frame, window, n);
    BlkDsp::realfft (frame, n);
    frame[1] = 0.0f;
    BlkDsp::cpxmul (frame, inverse, n / 2);
}

/** Peak amplitudes: a bin is a peak when its power is at least the one below and above the
    one above (with fdev, also within one bin of its reassigned frequency); the amplitude is
    2 sqrt(P) corrected for the window's loss at the offset d from the bin centre. */
void peakAmplitudes (float* amp, const float* x, const float* fdev, const float* corr, int n)
{
    const int h = n / 2;
    auto power = [x] (int i) { return x[2 * i] * x[2 * i] + x[2 * i + 1] * x[2 * i + 1]; };
    amp[0] = x[0];
    amp[h - 1] = 0.0f;
    int i = 1;
    while (i < h - 1)
    {
        const float P = power (i), below = power (i - 1), above = power (i + 1);
        bool peak = P >= below && P > above;
        float d = 0.0f;
        if (fdev != nullptr)
        {
            d = (fdev[i] - fdev[h + i]) * (float) n;
            peak = peak && std::fabs (d) < 1.0f;
        }
        else if (peak)
        {
            const float Lm = std::log (below + smallestNormal), L0 = std::log (P + smallestNormal),
                        Lp = std::log (above + smallestNormal);
            d = (Lp - Lm) * 0.25f / ((Lm + Lp) * -0.5f + L0);
        }
        if (! peak)
        {
            amp[i] = 0.0f;
            ++i;
            continue;
        }
        const float e = d * d;
        amp[i] = ((((corr[3] * e + corr[2]) * e + corr[1]) * e + corr[0]) * e + 1.0f) * 2.0f * std::sqrt (P);
        amp[i + 1] = 0.0f;
        i += 2;
    }
}
} // namespace

void AudioAnalysis::prespec (float* w, float* dw, float* tw, float* corr, int n)
{
    if (w == nullptr || dw == nullptr || tw == nullptr || corr == nullptr || ! isPowerOfTwoIn (n, 16, maxTransform))
        return;

    // The window sums to 1 over its first n values.
    BlkDsp::mul (w, 1.0f / BlkDsp::sum (w, n), n + 1);

    // Its derivative, in cycles per sample of the n-point transform's bins.
    BlkDsp::copy (dw, w, n + 1);
    BlkDsp::diff (dw, n + 1);
    BlkDsp::mul (dw, -1.0f / ((float) n * 6.2831855f), n);

    // Time-weighted: (k/n - 0.5) w[k].
    BlkDsp::linear (tw, n + 1, -0.5f, 0.5f);
    BlkDsp::mul (tw, w, n);

    // The window's transform between -1 and +1 bin, sampled at 1/64 bin from the decimated
    // window centred in 1024 points; the ratio of its centre to it, as an even power series in
    // the offset, corrects a peak's amplitude for the window's loss off the bin centre.
    float B[1024];
    BlkDsp::set (B, 0.0f, 1024);
    BlkDsp::deinterleave (B + 504, w, 17, n / 16, 0);
    BlkDsp::realfft (B, 1024);
    B[1] = 0.0f;
    BlkDsp::cpxmag (B, B, 65);
    float V[129];
    for (int i = 0; i < 64; ++i)
        V[i] = B[64 - i];
    for (int i = 0; i <= 64; ++i)
        V[64 + i] = B[i];
    for (float& v : V)
        v = B[0] / v;
    double c[9];
    SpecMath::chebyapprox (c, 8, V, 129);
    SpecMath::chebytops (c, 8);
    for (int i = 0; i < 4; ++i)
        corr[i] = (float) (c[2 * i + 2] / c[0]);
}

void AudioAnalysis::spec (float* x, float* fdev, float* amp, float* tdev, int n, float* w, float* dw, float* tw, float* tmp, float* corr)
{
    if (! isPowerOfTwoIn (n, 4, maxTransform) || x == nullptr || w == nullptr
        || (fdev != nullptr && dw == nullptr) || (tdev != nullptr && tw == nullptr)
        || ((fdev != nullptr || tdev != nullptr) && tmp == nullptr) || (amp != nullptr && corr == nullptr))
        return;
    const int h = n / 2;

    if (fdev != nullptr)
        BlkDsp::copy (fdev, x, n);
    if (tdev != nullptr)
        BlkDsp::copy (tdev, x, n);

    BlkDsp::mul (x, w, n);
    BlkDsp::realfft (x, n);
    x[1] = 0.0f;

    if (fdev != nullptr || tdev != nullptr)
        invertWindowSpectrum (tmp, x, h);

    if (fdev != nullptr)
    {
        // fdev[k] = k/n + Im (X_dw / X_w); the upper half keeps the bin frequencies k/n.
        windowedRatio (fdev, dw, tmp, n);
        BlkDsp::cpxim (fdev, fdev, h);
        BlkDsp::linear (fdev + h, h, 0.0f, 0.5f - 1.0f / (float) n);
        BlkDsp::add (fdev, fdev + h, h);
    }
    if (tdev != nullptr)
    {
        windowedRatio (tdev, tw, tmp, n);
        BlkDsp::cpxre (tdev, tdev, h);
    }
    if (amp != nullptr)
        peakAmplitudes (amp, x, fdev, corr, n);
}

void AudioAnalysis::magspectorceps (float* x, int n)
{
    if (x == nullptr || ! isPowerOfTwoIn (n, 2, maxTransform))
        return;
    const float M = x[BlkDsp::maxi (x, n + 1)];
    BlkDsp::limit (x, n + 1, M, 1e-10f * M);
    BlkDsp::logabs (x, n + 1);
    BlkDsp::realsymifft (x, n);
}

void AudioAnalysis::rcepstomagspec (float* x, int n)
{
    if (x == nullptr || ! isPowerOfTwoIn (n, 2, maxTransform))
        return;
    BlkDsp::realsymfft (x, n);
    BlkDsp::fexp (x, n + 1);
}

void AudioAnalysis::spectomfcc (float* s, float* c, int n, int nfilt, int ncoef, float fs, float fhi, float flo)
{
    if (s == nullptr || c == nullptr || n < 1 || nfilt < 1 || ncoef < 1 || nfilt > (1 << 29))
        return;

    // Band edges spaced evenly on mel = ln (1 + f/700), as bins; a NaN or infinite edge (a NaN
    // frequency or rate, a zero rate) must not become an index.
    std::unique_ptr<int[]> edge (new int[(std::size_t) nfilt + 2]);
    const float m = std::log (flo / 700.0f + 1.0f), o = std::log (fhi / 700.0f + 1.0f);
    const float u = (o - m) / (float) (nfilt + 1);
    const float F = (float) n * 1400.0f / fs;
    float r = m;
    for (int i = 0; i < nfilt + 2; ++i)
    {
        const float bin = (std::exp (r) - 1.0f) * F + 0.5f;
        edge[i] = bin >= 0.0f ? (bin < (float) n ? (int) bin : n) : 0;
        r += u;
    }

    // Triangular filters: the weights rise to the centre and keep falling from there.
    std::unique_ptr<float[]> E (new float[(std::size_t) nfilt]);
    for (int j = 1; j <= nfilt; ++j)
    {
        const int lo = edge[j - 1], ce = edge[j], up = edge[j + 1];
        const float v = 1.0f / (float) (ce - lo + 1);
        float g = 0.0f, T = 0.0f;
        for (int k = lo; k <= ce; ++k)
        {
            g += v;
            T += s[k] * g;
        }
        const float A = 1.0f / (float) (up - ce + 1);
        for (int k = ce + 1; k <= up; ++k)
        {
            g -= A;
            T += s[k] * g;
        }
        E[j - 1] = T;
    }

    const float M = E[BlkDsp::maxi (E.get(), nfilt)];
    BlkDsp::limit (E.get(), nfilt, M, 1e-10f * M);
    BlkDsp::logabs (E.get(), nfilt);

    // The unnormalised DCT-II, the cosines of (2j + 1) theta by rotation.
    c[0] = BlkDsp::sum (E.get(), nfilt);
    const float step = 3.1415927f / (float) (nfilt * 2);
    float theta = 0.0f;
    for (int i = 1; i < ncoef; ++i)
    {
        theta += step;
        const float cs = std::cos (theta), sn = std::sin (theta);
        const float rc = 2.0f * cs * cs - 1.0f, rs = 2.0f * sn * cs;
        float re = cs, im = sn, total = 0.0f;
        for (int j = 0; j < nfilt; ++j)
        {
            total += E[j] * re;
            const float next = re * rc - im * rs;
            im = re * rs + im * rc;
            re = next;
        }
        c[i] = total;
    }
}
} // namespace zdsp
