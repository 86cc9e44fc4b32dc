/*
 * Implements statistical tests over float samples or their summary statistics: robust outlier
 * scores, Grubbs, Student's t, F, Levene, chi-squared and binomial tests, plus normal distribution
 * functions and a normal confidence interval. Probabilities come from SpecMath's regularized
 * incomplete beta and gamma functions. ttest, levtest and chi2test return a cpx whose first part
 * is the p-value and whose second is the effect size or statistic. In ttest and ftest, sample
 * counts below 3 are treated as 2.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspStatistics.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/SpecMath.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace zdsp
{
using blkdetail::medianOfCopy;
using blkdetail::s16Mean;
using blkdetail::smallestNormal;

int BlkDsp::outliers (float* out, float* d, int n, float k)
{
    if (out == nullptr || d == nullptr || n <= 0)
        return 0;
    // memmove allows out and d to overlap; the median of d is taken before out is overwritten.
    std::memmove (out, d, (std::size_t) n * sizeof (float));
    const float m = medianOfCopy (d, n);
    for (int i = 0; i < n; ++i)
        out[i] = std::fabs (out[i] - m);
    // The threshold is k * 5.18 times the median absolute deviation, and each score becomes
    // distance / threshold - 1, which is positive exactly for outliers. For example, with a
    // deviation of 1 and k = 1 the threshold is 5.18, and a distance of 10.36 scores 1.
    const float s = medianOfCopy (out, n) * (k * 5.18f);
    if (s > smallestNormal)
    {
        const float r = 1.0f / s;
        int count = 0;
        for (int i = 0; i < n; ++i)
        {
            out[i] = out[i] * r - 1.0f;
            count += out[i] > 0 ? 1 : 0;
        }
        return count;
    }
    // With zero spread no threshold exists, so every score is -1 and the count is 0.
    for (int i = 0; i < n; ++i)
        out[i] = -1.0f;
    return 0;
}

float BlkDsp::grubbs (float* d, int n, int* idx, float* mv)
{
    if (d == nullptr || n <= 0)
    {
        if (idx != nullptr)
            *idx = 0;
        return 0.0f;
    }
    // mv may supply a precomputed mean and variance, in that order.
    const float mean = mv != nullptr ? mv[0] : s16Mean (d, n);
    const float v = mv != nullptr ? mv[1] : var (d, n);

    int l = 0;
    if (n >= 2)
    {
        float farthest = -1.0f;
        for (int i = 0; i < n; ++i)
        {
            const float distance = std::fabs (d[i] - mean);
            // The strict comparison keeps the first of several equally distant samples.
            if (distance > farthest)
            {
                farthest = distance;
                l = i;
            }
        }
    }
    if (idx != nullptr)
        *idx = l;
    if (n < 3)
        return 0.0f;

    const float g = (float) n;
    const float o = d[l] - mean;
    // No spread, or a value infinitely far out (v (g - 1)^2 = o^2 g, as for 0, 0, 0, 0, 10):
    // the formula below would give 0 / 0 or a NaN probability.
    if (v <= 0 || o == 0)
        return 1.0f;
    const float denominator = v * (g - 1.0f) * (g - 1.0f) - o * o * g;
    if (denominator <= 0)
        return 0.0f;
    // This uses t^2 = (n - 2) n G^2 / ((n - 1)^2 - n G^2), with G^2 = o^2 / v. The result is 2n
    // times the upper tail of Student's t with n - 2 degrees of freedom.
    const float t = std::sqrt (((g - 2.0f) * (o * o * g)) / denominator);
    const float nu = std::min (g - 2.0f, 1000000.0f);
    return (2.0f * g) * SpecMath::rbeta (0.5f - (0.5f * t) / std::sqrt (t * t + nu), 0.5f * nu, 0.5f * nu);
}

cpx BlkDsp::ttest (float delta, int nx, float mx, float vx, bool onesided, int ny, float my, float vy, float* t)
{
    static const float ieps = 10.0f / std::sqrt (std::numeric_limits<float>::epsilon());
    const float NX = nx < 3 ? 2.0f : (float) nx;
    const float VX = std::max (vx, smallestNormal);
    float e, T, df;
    if (ny <= 0)
    {
        // In the one-sample case, e is the mean minus delta over the standard deviation, and T =
        // sqrt(n) e.
        e = (mx - delta) / std::sqrt (VX);
        T = std::sqrt (NX) * e;
        df = NX - 1.0f;
    }
    else
    {
        const float NY = ny < 3 ? 2.0f : (float) ny;
        const float VY = std::max (vy, smallestNormal);
        df = (NX + NY) - 2.0f;
        // In the two-sample case, the variance is pooled over nx + ny - 2 degrees of freedom.
        e = ((mx - my) - delta) * std::sqrt (df / ((NX - 1.0f) * VX + (NY - 1.0f) * VY));
        T = std::sqrt ((NX * NY) / (NX + NY)) * e;
    }
    if (t != nullptr)
        *t = T;
    df = std::min (df, 1000000.0f);

    float p;
    // Far beyond ieps * df, the tail is taken as exactly 0, or as 1 for a one-sided test with
    // negative T.
    if (std::fabs (T) < ieps * df)
    {
        // The upper tail P(T_df > T), of |T| for the two-sided test.
        const float statistic = onesided ? T : std::fabs (T);
        const float tail = SpecMath::rbeta ((statistic / std::sqrt (T * T + df)) * -0.5f + 0.5f, 0.5f * df, 0.5f * df);
        p = onesided ? tail : 2.0f * tail;
    }
    else
    {
        p = onesided ? (T > 0 ? 0.0f : 1.0f) : 0.0f;
    }
    return { p, e };
}

float BlkDsp::ftest (float vx, int nx, float vy, int ny, bool onesided)
{
    const float df1 = (nx < 3 ? 2.0f : (float) nx) - 1.0f;
    // folded turns a one-sided probability into a two-sided one: 2q, reflected to 2 - 2q above one
    // half. For example, q = 0.8 gives 0.4.
    auto folded = [] (float q) {
        const float A = 2.0f * q;
        return A > 1.0f ? 2.0f - A : A;
    };
    // With ny <= 0, vy is a known variance and vx df1 / vy follows chi-squared, so P is its
    // distribution function.
    if (ny <= 0)
    {
        if (vy < smallestNormal)
        {
            if (onesided)
                return vx < smallestNormal ? 0.5f : 0.0f;
            return vx < smallestNormal ? 1.0f : 0.0f;
        }
        const float P = SpecMath::rgamma (0.5f * df1, (vx * (0.5f * df1)) / vy);
        return onesided ? 1.0f - P : folded (P);
    }
    const float df2 = (ny < 3 ? 2.0f : (float) ny) - 1.0f;
    if (vx < smallestNormal && vy < smallestNormal)
        return onesided ? 0.5f : 1.0f;
    if (onesided)
        return SpecMath::rbeta ((vy * df2) / ((vx * df1) + (vy * df2)), 0.5f * df2, 0.5f * df1);
    const float q = vx > vy ? SpecMath::rbeta ((vy * df2) / ((vx * df1) + (vy * df2)), 0.5f * df2, 0.5f * df1)
                            : SpecMath::rbeta ((vx * df1) / ((vy * df2) + (vx * df1)), 0.5f * df1, 0.5f * df2);
    return folded (q);
}

cpx BlkDsp::levtest (float* x, int nx, float* y, int ny, bool onesided, bool usemedian)
{
    if (x == nullptr || y == nullptr || nx < 1 || ny < 1)
        return { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
    // spread takes absolute deviations from the mean, or from the median when usemedian is set;
    // their mean and variance then feed a pooled t-test.
    auto spread = [usemedian] (const float* d, int n, float& m, float& v) {
        std::vector<float> copy (d, d + n);
        const float centre = usemedian ? medianOfCopy (d, n) : s16Mean (d, n);
        for (auto& value : copy)
            value = std::fabs (value - centre);
        m = s16Mean (copy.data(), n);
        v = var (copy.data(), n);
    };
    float mx, vx, my, vy;
    spread (x, nx, mx, vx);
    spread (y, ny, my, vy);
    return ttest (0.0f, nx, mx, vx, onesided, ny, my, vy, nullptr);
}

cpx BlkDsp::chi2test (float* obs, float* ex, int n, int k, bool yates)
{
    if (obs == nullptr || ex == nullptr || n < 1)
        return { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN() };
    // The expected counts are rescaled in place to the observed total, so the caller's ex array
    // changes.
    const float so = sum (obs, n), se = sum (ex, n);
    const float ratio = so / se;
    for (int i = 0; i < n; ++i)
        ex[i] = ratio * ex[i];
    float X = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float difference = yates ? std::fabs (ex[i] - obs[i]) - 0.5f : ex[i] - obs[i];
        X += difference * difference / ex[i];
    }
    // k counts the estimated parameters, and df is at least 1. For example, n = 5 and k = 1 give
    // df 4.
    const int df = n - k >= 2 ? n - k : 1;
    const float p = 1.0f - SpecMath::rgamma (0.5f * (float) df, 0.5f * X);
    return { p, X };
}

float BlkDsp::binomtest (float p, int k, int n, bool onesided)
{
    if (k > n)
        return 0.0f;
    const float kf = (float) k, nf = (float) n;
    // The one-sided result is P(X >= k) = I_p(k, n - k + 1), and k <= 0 gives 1.
    if (onesided)
        return k <= 0 ? 1.0f : SpecMath::rbeta (p, kf, (nf - kf) + 1.0f);
    float tail;
    // The two-sided result doubles the tail that k lies in, capped at 1.
    if (kf > nf * p)
        tail = SpecMath::rbeta (p, kf, (nf - kf) + 1.0f);
    else if (k == n)
        return 1.0f;
    else
        tail = SpecMath::rbeta (1.0f - p, nf - kf, kf + 1.0f);
    return 2.0f * tail > 1.0f ? 1.0f : 2.0f * tail;
}

float BlkDsp::cdfn (float x, float mu, float sigma)
{
    static const float scl = 1.0f / std::sqrt (2.0f);
    // Phi(x) = erfc((mu - x) / (sigma sqrt 2)) / 2. A sigma that is not positive makes a step,
    // with 0.5 at mu.
    if (sigma > 0)
        return 0.5f * SpecMath::erfcf (((mu - x) * scl) / sigma);
    return x > mu ? 1.0f : (x < mu ? 0.0f : 0.5f);
}

float BlkDsp::cdfcn (float x, float mu, float sigma)
{
    static const float scl = 1.0f / std::sqrt (2.0f);
    if (sigma > 0)
        return 0.5f * SpecMath::erfcf (((x - mu) * scl) / sigma);
    return x > mu ? 0.0f : (x < mu ? 1.0f : 0.5f);
}

cpx BlkDsp::civn (float mu, float sigma, float conf)
{
    // z is the two-sided quantile; for example, conf 0.95 gives probit(0.975) ≈ 1.96.
    const float z = SpecMath::probit ((conf + 1.0f) * 0.5f);
    return { mu - z * sigma, z * sigma + mu };
}
} // namespace zdsp
