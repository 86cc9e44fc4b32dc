/*
 * Computes descriptive statistics over float blocks: plain, weighted, geometric and harmonic
 * means, variances, median, MAD, quantiles, covariance and three correlation coefficients,
 * histograms and Q-Q pairs. Sums are taken over short float blocks whose totals accumulate in
 * double. Order statistics work on a copy that copyNumbersFirst packs with the numbers first, then
 * select with nth_element. The blkdetail helpers defined here are shared through
 * BlkDspStatistics.h.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/BlkDspStatistics.h"
#include "dspfunctions/blockdsp/SpecMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace zdsp
{
using blkdetail::blockedSum;
using blkdetail::smallestNormal;

namespace blkdetail
{
// Callers ensure n > 0, since the sum is divided by n.
float s16Mean (const float* d, int n)
{
    return blockedSum<16> (n, [d] (int i) { return d[i]; }) / (float) n;
}

// out needs n entries. It receives the non-NaN values in their original order, then NaN fill.
// Returns how many numbers there are.
int copyNumbersFirst (const float* d, int n, float* out)
{
    // A straight copy and a branch-free count first: NaN values are rare.
    std::memcpy (out, d, (std::size_t) n * sizeof (float));
    int nans = 0;
    for (int i = 0; i < n; ++i)
        nans += out[i] != out[i] ? 1 : 0;
    if (nans == 0)
        return n;
    int numbers = 0;
    for (int i = 0; i < n; ++i)
        if (d[i] == d[i])
            out[numbers++] = d[i];
    for (int i = numbers; i < n; ++i)
        out[i] = std::numeric_limits<float>::quiet_NaN();
    return numbers;
}

// Returns the k-th smallest of the first numbers values and partially reorders them. Returns NaN
// when k is out of range.
float selectAt (float* d, int numbers, int k)
{
    if (k >= numbers)
        return std::numeric_limits<float>::quiet_NaN();
    std::nth_element (d, d + k, d + numbers);
    return d[k];
}

namespace
{
/** The best of n >= 1 values by better (a, b) ? a : b, in eight independent lanes so that the
    comparisons need not wait for one another (the values hold no NaN: any order gives the same
    value). */
template <typename Better>
float bestOf (const float* d, int n, Better better)
{
    // Every lane starts at d[0], which is why n must be at least 1.
    float lane[8];
    for (int j = 0; j < 8; ++j)
        lane[j] = d[0];
    int i = 0;
    for (; i + 8 <= n; i += 8)
        for (int j = 0; j < 8; ++j)
            lane[j] = better (d[i + j], lane[j]) ? d[i + j] : lane[j];
    for (; i < n; ++i)
        lane[0] = better (d[i], lane[0]) ? d[i] : lane[0];
    float best = lane[0];
    for (int j = 1; j < 8; ++j)
        best = better (lane[j], best) ? lane[j] : best;
    return best;
}
} // namespace

float largestOf (const float* d, int n)
{
    return bestOf (d, n, [] (float a, float b) { return a > b; });
}

float smallestOf (const float* d, int n)
{
    return bestOf (d, n, [] (float a, float b) { return a < b; });
}

// For even n, averages the values at positions h and h - 1. Example: {4, 1, 3, 2} gives h = 2,
// middle = 3 and the largest below it 2, so the result is 2.5.
float medianOfCopy (const float* d, int n)
{
    std::unique_ptr<float[]> copy (new float[(std::size_t) n]);
    float* c = copy.get();
    const int numbers = copyNumbersFirst (d, n, c);
    const int h = n / 2;
    const float middle = selectAt (c, numbers, h);
    if (n % 2 == 1 || h > numbers)
        return middle;
    // Everything before h is no greater than the middle: its largest is the other middle value.
    return (middle + largestOf (c, h)) * 0.5f;
}
} // namespace blkdetail

using blkdetail::ascendingNaNLast;
using blkdetail::largestOf;
using blkdetail::copyNumbersFirst;
using blkdetail::selectAt;
using blkdetail::smallestOf;
using blkdetail::medianOfCopy;
using blkdetail::s16Mean;

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();

/** The B4 scheme over two sums side by side. */
template <typename Terms>
void blocksOfFour (int n, Terms terms, double* totals, int count)
{
    // The n % 4 leading terms are summed first. Each later group of four is summed in float and
    // then added to the double totals; count is at most 3.
    const int head = n % 4;
    float first[3] = { 0.0f, 0.0f, 0.0f };
    float values[3];
    for (int i = 0; i < head; ++i)
    {
        terms (i, values);
        for (int j = 0; j < count; ++j)
            first[j] += values[j];
    }
    for (int j = 0; j < count; ++j)
        totals[j] = first[j];
    for (int i = head; i < n; i += 4)
    {
        float block[3] = { 0.0f, 0.0f, 0.0f };
        for (int b = 0; b < 4; ++b)
        {
            terms (i + b, values);
            for (int j = 0; j < count; ++j)
                block[j] += values[j];
        }
        for (int j = 0; j < count; ++j)
            totals[j] += block[j];
    }
}
} // namespace

float BlkDsp::mean (float* d, int n)
{
    if (n <= 0 || d == nullptr)
        return notANumber;
    return s16Mean (d, n);
}

// Computes sum(p x) / sum(p). It falls back to the plain mean when p is missing or the weights sum
// below smallestNormal.
float BlkDsp::pdmean (float* p, float* x, int n)
{
    if (p == nullptr || x == nullptr || n <= 0)
        return mean (x, n);
    double totals[2];
    blocksOfFour (n, [p, x] (int i, float* v) { v[0] = p[i] * x[i]; v[1] = p[i]; }, totals, 2);
    if (totals[1] >= (double) smallestNormal)
        return (float) (totals[0] / totals[1]);
    return mean (x, n);
}

// Sample variance with divisor n - 1.
float BlkDsp::var (float* d, int n)
{
    if (d == nullptr || n < 2)
        return 0.0f;
    const float m = s16Mean (d, n);
    auto t = [d, m] (int i) {
        const float e = d[i] - m;
        return e * e;
    };
    const int head = n % 4;
    float first = 0.0f;
    for (int i = 0; i < head; ++i)
        first += t (i);
    double total = first;
    for (int i = head; i < n; i += 4)
        total += (t (i + 1) + t (i + 3)) + (t (i) + t (i + 2));
    return (float) total / (float) (n - 1);
}

float BlkDsp::pdvar (float* p, float* x, int n)
{
    if (p == nullptr || x == nullptr || n <= 0)
        return var (x, n);
    const float m = pdmean (p, x, n);
    double totals[3];
    blocksOfFour (n, [p, x, m] (int i, float* v) {
        const float e = x[i] - m;
        v[0] = p[i] * (e * e);
        v[1] = p[i] * p[i];
        v[2] = p[i];
    }, totals, 3);
    // Unbiased weighted variance s V1 / (V1^2 - V2). With all weights 1, V1 = V2 = n and it
    // reduces to s / (n - 1).
    const double s = totals[0], v2 = totals[1], v1 = totals[2];
    if (v1 * v1 > v2)
        return (float) (s * v1 / (v1 * v1 - v2));
    return var (x, n);
}

// Mean absolute deviation about the given c, not about the mean.
float BlkDsp::aad (float* d, int n, float c)
{
    if (d == nullptr || n <= 0)
        return notANumber;
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += std::fabs (d[i] - c);
    return (float) total / (float) n;
}

float BlkDsp::median (float* d, int n)
{
    if (d == nullptr || n <= 0)
        return notANumber;
    return medianOfCopy (d, n);
}

// The median of |d - median|, with no scale factor.
float BlkDsp::mad (float* d, int n)
{
    if (d == nullptr || n <= 0)
        return notANumber;
    const float m = medianOfCopy (d, n);
    std::vector<float> deviations (d, d + n);
    for (auto& v : deviations)
        v = std::fabs (v - m);
    return medianOfCopy (deviations.data(), n);
}

float BlkDsp::quantile (float* d, float q, int n)
{
    if (d == nullptr || n <= 0)
        return notANumber;
    // Order statistics are interpolated at position h = n q - 0.5. Example: n = 4 and q = 0.5 give
    // h = 1.5, the midpoint of the 2nd and 3rd smallest values.
    const double h = (double) n * (double) q - 0.5;
    if (h <= 0)
        return *std::min_element (d, d + n, ascendingNaNLast);
    if (h >= n - 1)
        return *std::max_element (d, d + n, ascendingNaNLast);
    // Checked after the range tests, since a NaN h fails both of them.
    if (std::isnan (h))
        return notANumber;
    std::unique_ptr<float[]> copy (new float[(std::size_t) n]);
    float* c = copy.get();
    const int numbers = copyNumbersFirst (d, n, c);
    const int k = (int) h;
    const float r = selectAt (c, numbers, k);
    // The next order statistic: the smallest number above position k, or NaN.
    const float t = k + 1 < numbers ? smallestOf (c + k + 1, numbers - k - 1) : notANumber;
    const float f = (float) (h - k);
    return (t - r) * f + r;
}

// Two interleaved running products in double are folded into logs whenever they leave a safe
// range. The result is 0 as soon as a product falls below the smallest normal double, which covers
// zero and negative inputs.
float BlkDsp::gmean (float* d, int n)
{
    if (d == nullptr || n <= 0)
        return notANumber;
    constexpr double smallest = 2.2250738585072014e-308;
    double e = 1.0, o = 1.0, logs = 0.0;
    auto rescale = [&logs] (double& product) {
        if (product < 1.8928853907503372e-270 || product > 5.282940343299123e269)
        {
            logs += std::log (product);
            product = 1.0;
        }
    };
    int i = 0;
    for (; i + 1 < n; i += 2)
    {
        e = e * d[i];
        if (e < smallest)
            return 0.0f;
        o = o * d[i + 1];
        if (o < smallest)
            return 0.0f;
        rescale (e);
        rescale (o);
    }
    if (n % 2 == 1)
    {
        e = e * d[n - 1];
        if (e < smallest)
            return 0.0f;
    }
    auto outside = [] (double v) { return v < 1.4916696379081875e-154 || v > 1.3407794522134665e154; };
    // When either product is outside about 2^(+-511), their product could leave the double range,
    // so the logs are added instead.
    const double l = (outside (e) || outside (o)) ? std::log (o) + std::log (e) : std::log (o * e);
    return std::exp ((float) (logs + l) / (float) n);
}

float BlkDsp::hmean (float* d, int n)
{
    if (d == nullptr || n <= 0)
        return notANumber;
    double total = 0.0;
    for (int i = 0; i < n; ++i)
    {
        // The negated test returns 0 for NaN as well as for values below smallestNormal.
        if (! (d[i] >= smallestNormal))
            return 0.0f;
        total += 1.0f / d[i];
    }
    return (float) ((double) n / total);
}

// Population covariance with divisor n.
float BlkDsp::cov (float* x, float* y, int n)
{
    if (x == nullptr || y == nullptr || n <= 0)
        return notANumber;
    const float mx = s16Mean (x, n), my = s16Mean (y, n);
    double total = 0.0;
    for (int i = 0; i < n; ++i)
        total += (y[i] - my) * (x[i] - mx);
    return (float) total / (float) n;
}

float BlkDsp::cpears (float* x, float* y, int n)
{
    if (x == nullptr || y == nullptr || n <= 0)
        return 0.0f;
    const float mx = s16Mean (x, n), my = s16Mean (y, n);
    double sxx = 0.0, sxy = 0.0, syy = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const float dx = x[i] - mx, dy = y[i] - my;
        sxx += dx * dx;
        sxy += dx * dy;
        syy += dy * dy;
    }
    const double q = std::sqrt (sxx * syy);
    // Returns 0 when either block has no spread.
    return q >= (double) smallestNormal ? (float) (sxy / q) : 0.0f;
}

float BlkDsp::cspear (float* x, float* y, int n)
{
    if (x == nullptr || y == nullptr || n < 2)
        return 0.0f;
    std::vector<float> copy (x, x + n), u ((std::size_t) n);
    std::vector<int> order ((std::size_t) n), ranks ((std::size_t) n);
    // order lists x's positions from largest to smallest, and u is y rearranged in that order. The
    // second sort gives ranks[k] = the x rank of the k-th largest y. The result is 1 - 6 sum(e^2)
    // / (n (n^2 - 1)); ties are not averaged.
    isort (copy.data(), order.data(), n);
    for (int k = 0; k < n; ++k)
        u[(std::size_t) k] = y[order[(std::size_t) k]];
    isort (u.data(), ranks.data(), n);
    double s = 0.0;
    for (int k = 0; k < n; ++k)
    {
        const float e = (float) ranks[(std::size_t) k] - (float) k;
        s += e * e;
    }
    const float nf = (float) n;
    return ((float) s * -6.0f) / ((nf * nf - 1.0f) * nf) + 1.0f;
}

float BlkDsp::ckend (float* x, float* y, int n)
{
    if (x == nullptr || y == nullptr || n < 2)
        return 0.0f;
    double t = 0.0;
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            t += std::signbit ((y[j] - y[i]) * (x[j] - x[i])) ? -1.0 : 1.0;
    const float nf = (float) n;
    // Computes 2 t / (n (n - 1)), where t counts concordant minus discordant pairs over all n (n -
    // 1) / 2 pairs.
    return ((float) t + (float) t) / (nf * nf - nf);
}

int BlkDsp::histogram (float* d, int* bins, int n, int nb, float lo, float hi)
{
    if (d == nullptr || n <= 0)
        return 0;
    if (bins == nullptr || nb <= 0)
        return n; // no bin to put anything in
    const float k = (float) nb / (hi - lo);
    int outside = 0;
    for (int i = 0; i < n; ++i)
    {
        const float l = (d[i] - lo) * k;
        if (l >= 0 && l < (float) nb)
            ++bins[std::min ((int) l, nb - 1)];
        else if (l == (float) nb)
            ++bins[nb - 1];
        else
            ++outside;
    }
    return outside;
}

void BlkDsp::qqpairs (float* a, float* b, int n, bool normal)
{
    if (a == nullptr || b == nullptr || n <= 0)
        return;
    std::sort (b, b + n, ascendingNaNLast);
    if (! normal)
    {
        std::sort (a, a + n, ascendingNaNLast);
        return;
    }
    // b is sorted, and a becomes normal quantiles at probabilities (i + 0.625) / (n + 0.25).
    // Example: n = 3 gives 0.192, 0.5 and 0.808.
    const double e = 1.0 / (n + 0.25);
    double p = 0.625 * e;
    for (int i = 0; i < n; ++i)
    {
        a[i] = SpecMath::probit ((float) p);
        p = p + e;
    }
}
} // namespace zdsp
