/*
 * Fits least-squares models through the normal equations, solved by minvmulm from the shared block
 * routines. linreg regresses y on an intercept and m regressor rows stored one after another in x.
 * It can reuse a cached normal matrix and report standard errors and an F statistic. polyfit
 * builds the normal matrix from weighted moments of x scaled into [-1, 1] and maps the
 * coefficients back afterwards. Both overwrite y with the residuals.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"
#include "dspfunctions/blockdsp/SpecMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zdsp
{
using blkdetail::smallestNormal;

namespace
{
constexpr float largestFloat = 3.4028234663852886e+38f;
}

// coef receives m + 1 values with the intercept first; x holds m rows of n samples. The real part
// of the result is 1 - A, where A is the residual variance over the variance of y. The imaginary
// part is -log(A) - 2(m + 1)/n. err, stat and cache are optional.
cpx BlkDsp::linreg (float* coef, float* x, float* y, int n, int m, float* stat, float* err, float* cache)
{
    if (coef == nullptr || y == nullptr || n < 1 || m < 0 || (m > 0 && x == nullptr))
        return { 0.0f, 0.0f };
    const int size = m + 1;
    auto regressor = [x, n] (int j) { return x + (std::size_t) (j - 1) * (std::size_t) n; };

    // Normal equations.
    std::vector<float> M ((std::size_t) size * (std::size_t) size), r ((std::size_t) size);
    r[0] = sum (y, n);
    for (int j = 1; j <= m; ++j)
        r[(std::size_t) j] = dotp (regressor (j), y, n);
    auto at = [&M, size] (int row, int column) -> float& { return M[(std::size_t) row * (std::size_t) size + (std::size_t) column]; };
    // cache holds (m + 1)^2 floats. Its first entry is n once filled, so a positive value means
    // the stored matrix is reused, and it must come from the same x and n.
    if (cache != nullptr && cache[0] > 0)
    {
        std::copy (cache, cache + M.size(), M.begin());
    }
    else
    {
        at (0, 0) = (float) n;
        for (int j = 1; j <= m; ++j)
        {
            at (0, j) = at (j, 0) = sum (regressor (j), n);
            at (j, j) = energy (regressor (j), n);
            for (int l = j + 1; l <= m; ++l)
                at (j, l) = at (l, j) = dotp (regressor (j), regressor (l), n);
        }
        if (cache != nullptr)
            std::copy (M.begin(), M.end(), cache);
    }

    // Solution.
    if (err != nullptr)
    {
        std::vector<float> inverse ((std::size_t) size * (std::size_t) size);
        mident (inverse.data(), size);
        // A zero return is treated as a singular system, and the coefficients and errors are then
        // zeroed.
        if (minvmulm (inverse.data(), M.data(), size, size) == 0.0f)
        {
            std::fill (coef, coef + size, 0.0f);
            std::fill (err, err + size, 0.0f);
        }
        else
        {
            // The diagonal of the inverse is kept and scaled below by the residual variance to
            // give standard errors.
            for (int j = 0; j < size; ++j)
                err[j] = inverse[(std::size_t) j * (std::size_t) size + (std::size_t) j];
            mmulv (coef, inverse.data(), r.data(), size, size);
        }
    }
    else
    {
        if (minvmulm (r.data(), M.data(), size, 1) != 0.0f)
            std::copy (r.begin(), r.end(), coef);
        else
            std::fill (coef, coef + size, 0.0f);
    }

    // Residuals and the explained share of the variance.
    const float vy = var (y, n);
    // vy was taken before this point, because y is overwritten with the residuals from here on.
    for (int i = 0; i < n; ++i)
        y[i] = y[i] - coef[0];
    for (int j = 1; j <= m; ++j)
    {
        const float* xj = regressor (j);
        for (int i = 0; i < n; ++i)
            y[i] = xj[i] * (-coef[j]) + y[i];
    }
    const float ve = var (y, n);
    float A;
    cpx result;
    if (vy > smallestNormal)
    {
        // Clamping A at smallestNormal keeps the log finite for an exact fit.
        A = std::max (ve / vy, smallestNormal);
        result = { 1.0f - A, -std::log (A) - (2.0f * (float) size) / (float) n };
    }
    else
    {
        A = 0.0f;
        result = { 1.0f, 87.3365478515625f };
    }

    if (err != nullptr)
    {
        const float dof = (float) (n - m - 1);
        if (size >= n)
            std::fill (err, err + size, 0.0f);
        else
        {
            // ve divides by n - 1, so this gives the residual sum of squares over n - m - 1.
            const float s2 = ((float) (n - 1) / dof) * ve;
            for (int j = 0; j < size; ++j)
                err[j] = std::sqrt (err[j] * s2);
        }
    }

    if (stat != nullptr)
    {
        const float df1 = (float) m, df2 = (float) (n - m - 1);
        // With no regressor or no degree of freedom left, stat is set to 0 and the largest float.
        if (m < 1 || n <= m + 1)
        {
            stat[0] = 0.0f;
            stat[1] = largestFloat;
        }
        else if (n <= 999999)
        {
            stat[0] = SpecMath::rbeta (A, 0.5f * df2, 0.5f * df1);
            stat[1] = ((1.0f - A) * df2) / std::max (A * df1, df2 * smallestNormal);
        }
        else if (A > 9.9999997e-07f)
        {
            const float F = ((1.0f - A) * df2) / (A * df1);
            stat[1] = F;
            const float D = 0.5f * df1;
            stat[0] = 1.0f - SpecMath::rgamma (D, (F * D) * ((0.16666667f * df1) * F + ((D + df2) - 1.0f))
                                                      / ((0.6666667f * df1) * F + df2));
        }
        else
        {
            stat[0] = 0.0f;
            stat[1] = largestFloat;
        }
    }
    return result;
}

// c receives m + 1 coefficients, constant first; w is optional and defaults to weight 1. x is
// scaled by 1 / max|x| so that the moments up to x^(2m) stay in range. scalepoly maps the result
// back, and the residuals use the unscaled x.
void BlkDsp::polyfit (float* c, int m, int n, float* x, float* y, float* w)
{
    if (c == nullptr || x == nullptr || y == nullptr || m < 0 || n < 1)
        return;
    float t = 0.0f;
    for (int i = 0; i < n; ++i)
        t = std::max (t, std::fabs (x[i]));
    const float s = 1.0f / t;
    std::vector<float> xs (x, x + n), v ((std::size_t) n, 1.0f);
    for (auto& value : xs)
        value = value * s;
    if (w != nullptr)
        std::copy (w, w + n, v.begin());

    const int size = m + 1;
    std::vector<float> moment ((std::size_t) (2 * m + 2)), rhs ((std::size_t) size);
    // At step k, v holds w x^k. moment[k] sums it, and rhs[k] = sum of w x^k y for k <= m.
    for (int k = 0; k <= 2 * m; ++k)
    {
        moment[(std::size_t) k] = sum (v.data(), n);
        if (k <= m)
            rhs[(std::size_t) k] = dotp (v.data(), y, n);
        for (int i = 0; i < n; ++i)
            v[(std::size_t) i] = xs[(std::size_t) i] * v[(std::size_t) i];
    }
    std::vector<float> M ((std::size_t) size * (std::size_t) size);
    // The normal matrix is Hankel: entry (row, column) is moment[row + column].
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column)
            M[(std::size_t) (row * size + column)] = moment[(std::size_t) (row + column)];

    if (minvmulm (rhs.data(), M.data(), size, 1) != 0.0f)
        std::copy (rhs.begin(), rhs.end(), c);
    else
        std::fill (c, c + size, 0.0f);
    SpecMath::scalepoly (c, s, m);

    for (int i = 0; i < n; ++i)
    {
        float f = c[m];
        for (int k = m - 1; k >= 0; --k)
            f = f * x[i] + c[k];
        y[i] = y[i] - f;
    }
}
} // namespace zdsp
