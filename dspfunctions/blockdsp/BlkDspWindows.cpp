/*
 * Fills float arrays with symmetric analysis windows. Each method computes the first half and
 * mirrors it, so d[i] equals d[n - 1 - i]. The cosine-sum windows share one routine that rotates a
 * vector instead of calling cos per sample and evaluates a polynomial in its component. Triangle,
 * gauss and kaiser use their own additive or multiplicative steps. A null array or n <= 0 writes
 * nothing, n = 1 gives the centre value, and bessi0 supplies the Kaiser shape from table
 * polynomials.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspBesselTables.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/Horner.h"

#include <cmath>
#include <limits>

namespace zdsp
{
using blkdetail::horner;
using blkdetail::usable;

namespace
{
constexpr double twoPi = 6.283185307179586;

/** A generalised cosine window: the polynomial p in c(i) = -cos(2 pi i / (n - 1)), c from a
    vector rotated once per sample, for the first half and mirrored. n = 1 gives single. */
template <typename Polynomial>
void cosineWindow (float* d, int n, double single, Polynomial p)
{
    if (! usable (d, n))
        return;
    if (n == 1)
    {
        d[0] = (float) single;
        return;
    }
    // (c, s) is (-cos, -sin) of i delta; each pass multiplies it by e^(i delta), so the end
    // samples take p(-1) and the centre nears p(1).
    const double delta = twoPi / (double) (n - 1);
    const double cd = std::cos (delta), sd = std::sin (delta);
    double c = -1.0, s = 0.0;
    for (int i = 0; i <= n / 2; ++i)
    {
        // For even n the last pass rewrites the middle pair with c(n/2), which equals c(n/2 - 1)
        // because both angles lie pi/(n - 1) from pi. For example, hann with n = 4 gives 0, 0.75,
        // 0.75, 0.
        d[i] = d[n - 1 - i] = (float) p (c);
        const double nc = c * cd - s * sd;
        s = c * sd + s * cd;
        c = nc;
    }
}
} // namespace

void BlkDsp::trigwin2 (float* d, int n, double a0, double a1)
{
    cosineWindow (d, n, a0 + a1, [=] (double c) { return a0 + a1 * c; });
}

void BlkDsp::trigwin4 (float* d, int n, double a0, double a1, double a2, double a3)
{
    cosineWindow (d, n, a0 + a1 + a2 + a3, [=] (double c)
    {
        // This is a0 + a1 c + a2 (2c^2 - 1) + a3 (4c^3 - 3c) expanded. With c = -cos t it equals
        // a0 - a1 cos t + a2 cos 2t - a3 cos 3t, and at c = 1 it sums to the value passed for n =
        // 1.
        return (a0 - a2) + (a1 - 3.0 * a3 + (2.0 * a2 + 4.0 * a3 * c) * c) * c;
    });
}

void BlkDsp::hann (float* d, int n)
{
    // Each fixed polynomial in these windows evaluates to 1 at c = 1 (the centre), matching the
    // 1.0 used for n = 1.
    cosineWindow (d, n, 1.0, [] (double c) { return 0.5 + 0.5 * c; });
}

void BlkDsp::hamming (float* d, int n)
{
    cosineWindow (d, n, 1.0, [] (double c) { return 0.53836 + 0.46164 * c; });
}

void BlkDsp::blackman (float* d, int n)
{
    cosineWindow (d, n, 1.0, [] (double c) { return 0.34 + (0.5 + 0.16 * c) * c; });
}

void BlkDsp::bhw3 (float* d, int n)
{
    cosineWindow (d, n, 1.0, [] (double c) { return 0.34401 + (0.49755 + 0.15844 * c) * c; });
}

void BlkDsp::bhw4 (float* d, int n)
{
    cosineWindow (d, n, 1.0, [] (double c) { return 0.21747 + (0.45325 + (0.28256 + 0.04672 * c) * c) * c; });
}

void BlkDsp::flattop (float* d, int n)
{
    cosineWindow (d, n, 1.0, [] (double c)
    {
        return -0.0555 + (0.1651 + (0.5005 + (0.3344 + 0.0555 * c) * c) * c) * c;
    });
}

void BlkDsp::triangle (float* d, int n)
{
    if (! usable (d, n))
        return;
    if (n == 1)
    {
        d[0] = 1.0f;
        return;
    }
    // Rises by 2/(n - 1) from 0 at both ends: n = 5 gives 0, 0.5, 1, 0.5, 0. For even n the two
    // middle samples share the last value, so n = 4 gives 0, 2/3, 2/3, 0.
    const double step = 2.0 / (double) (n - 1);
    double v = 0.0;
    for (int i = 0; i < (n + 1) / 2; ++i)
    {
        d[i] = d[n - 1 - i] = (float) v;
        v += step;
    }
}

void BlkDsp::gauss (float* d, int n, double sigma)
{
    if (! usable (d, n))
        return;
    if (n == 1)
    {
        d[0] = 1.0f;
        return;
    }
    // Every sample is exp(-2 x^2 / s), with x its distance in samples from the centre: a Gaussian
    // of standard deviation n sigma / 2 samples.
    const double s = ((double) n * sigma) * ((double) n * sigma);
    if (n % 2 == 1)
    {
        // p^(k^2) by recurrence: h takes p^(k^2), f the next odd power of p.
        const double p = std::exp (-2.0 / s);
        // n = 3 gives 1 at the centre and p = exp(-2 / (9 sigma^2)) at both ends.
        const double p2 = p * p;
        const int centre = (n - 1) / 2;
        double h = 1.0, f = p;
        for (int k = 0; k <= centre; ++k)
        {
            d[centre + k] = d[centre - k] = (float) h;
            h *= f;
            f *= p2;
        }
        return;
    }
    // q^((2k + 1)^2) for the sample k + 1/2 from the centre.
    const double q = std::exp (-0.5 / s);
    // q8 = q^8 by three squarings. Consecutive odd squares differ by 8(k + 1), so f runs through
    // q^8, q^16, ... and h through q, q^9, q^25.
    double q8 = q * q;
    q8 *= q8;
    q8 *= q8;
    double h = q, f = q8;
    for (int k = 0; k < n / 2; ++k)
    {
        d[n / 2 + k] = d[n / 2 - 1 - k] = (float) h;
        h *= f;
        f *= q8;
    }
}

void BlkDsp::kaiser (float* d, int n, double alpha)
{
    if (! usable (d, n))
        return;
    if (n == 1)
    {
        d[0] = 1.0f;
        return;
    }
    const double scale = 1.0 / bessi0 (alpha);
    // x runs from 0 at the edges to 1 at the centre. There (2 - x) x = 1 - (1 - x)^2 reaches 1 and
    // the sample becomes bessi0(alpha) * scale = 1; the edges get 1 / bessi0(alpha).
    const double step = 2.0 / (double) (n - 1);
    double x = 0.0;
    for (int i = 0; i <= n / 2; ++i)
    {
        d[i] = d[n - 1 - i] = (float) (bessi0 (alpha * std::sqrt ((2.0 - x) * x)) * scale);
        x += step;
    }
}

double BlkDsp::bessi0 (double x)
{
    namespace t = besseltables;
    const double ax = std::fabs (x);
    if (std::isnan (ax))
        return ax; // no table row for it
    // Below 8.5, y = x^2 / 16 stays under 4.52, so the row (int) y is 0 to 4.
    if (ax < 8.5)
    {
        const double y = x * x / 16.0;
        return horner (t::a[(int) y], y);
    }
    // From 8.5 to 12.5 the row is the integer part minus 8 (0 to 4), and the polynomial runs in
    // the fractional part.
    if (ax < 12.5)
    {
        const int k = (int) ax;
        return horner (t::b[k - 8], ax - (double) k);
    }
    if (std::isinf (ax))
        return ax; // e^|x| sqrt(y) would be infinity times 0
    // Above 12.5, y = 60 / |x| lies in (0, 4.8], so the row is again 0 to 4.
    const double y = 60.0 / ax;
    return std::exp (ax) * std::sqrt (y) * horner (t::c[(int) y], y);
}
} // namespace zdsp
