/*
 * Provides a single-bin DFT by the Goertzel recurrence, and an orthonormal Haar wavelet transform
 * with its inverse. Both Haar routines accept only power-of-two lengths from 2 and leave d
 * untouched otherwise. Each reads from a heap copy of the input so it can write results straight
 * into d. The forward transform leaves the coarsest approximation in d[0], its detail in d[1], and
 * the details of each finer level in d[m/2 .. m-1]. The inverse reads that same layout.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cmath>
#include <cstring>
#include <memory>

namespace zdsp
{
using blkdetail::usable;

namespace
{
constexpr double twoPi = 6.283185307179586;

/** The lengths the transforms accept: powers of two from 2. */
inline bool haarLength (const float* d, int n)
{
    return usable (d, n) && n >= 2 && (n & (n - 1)) == 0;
}

std::unique_ptr<float[]> copyOf (const float* d, int n)
{
    std::unique_ptr<float[]> t (new float[(std::size_t) n]);
    std::memcpy (t.get(), d, (std::size_t) n * sizeof (float));
    return t;
}
} // namespace

cpx BlkDsp::goertzel (float* d, int n, int k)
{
    if (! usable (d, n))
        return { 0.0f, 0.0f };
    // k is a bin index, giving a frequency of k / n cycles per sample.
    const double omega = twoPi * (double) k / (double) n;
    const double c = 2.0 * std::cos (omega);
    double s1 = 0.0, s2 = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double s = (double) d[i] + c * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    // The last two states yield the DFT term, with the real part using c / 2 = cos omega. For
    // example, constant input 1 with n = 4 and k = 0 ends with s1 = 10 and s2 = 6, giving {4, 0},
    // which is the sum of the samples.
    return { (float) (0.5 * c * s1 - s2), (float) (std::sin (omega) * s1) };
}
void BlkDsp::hwt (float* d, int n)
{
    if (! haarLength (d, n))
        return;
    // The factor 1 / sqrt 2 on every sum and difference keeps the transform energy-preserving, so
    // ihwt uses the same factor.
    static const float s = 0.70710677f;
    const auto t = copyOf (d, n);

    int m = n;
    // Each level halves the approximation held in t. The last levels, of size 4 and 2, are
    // unrolled below.
    for (; m >= 8; m /= 2)
    {
        const int half = m / 2;
        for (int j = 0; j < half; ++j)
        {
            const float a = t[2 * j], b = t[2 * j + 1];
            d[half + j] = (a - b) * s;
            t[j] = (a + b) * s;
        }
    }
    float a0 = t[0], a1 = t[1];
    if (m == 4)
    {
        d[2] = (t[0] - t[1]) * s;
        d[3] = (t[2] - t[3]) * s;
        a0 = (t[0] + t[1]) * s;
        a1 = (t[2] + t[3]) * s;
    }
    d[0] = (a0 + a1) * s;
    d[1] = (a0 - a1) * s;
}

void BlkDsp::ihwt (float* d, int n)
{
    if (! haarLength (d, n))
        return;
    static const float s = 0.70710677f;
    const auto t = copyOf (d, n);

    d[0] = (t[0] + t[1]) * s;
    d[1] = (t[0] - t[1]) * s;
    // This undoes the size-4 level; each later pass doubles the rebuilt approximation using the
    // details stored at t[m .. 2m-1].
    if (n >= 4)
    {
        const float a = d[0], b = d[1];
        d[0] = (a + t[2]) * s;
        d[1] = (a - t[2]) * s;
        d[2] = (b + t[3]) * s;
        d[3] = (b - t[3]) * s;
    }
    // From the top down, so each approximation is read before its slot is overwritten.
    for (int m = 4; m < n; m *= 2)
    {
        for (int k = m - 1; k >= 0; --k)
        {
            const float a = d[k], detail = t[m + k];
            d[2 * k + 1] = (a - detail) * s;
            d[2 * k] = (a + detail) * s;
        }
    }
}
} // namespace zdsp
