// Descriptive statistics, regression and statistical tests against numpy and scipy.stats, with
// their defining small cases, degenerate inputs and the mended faults.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPMathReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using zdsp::BlkDsp;
using zdsp::cpx;
using Floats = std::vector<float>;
// Expected stat[1] from linreg when m is 0 and there are no regressors, in both the reference
// cases and the defining cases.
constexpr float largest = std::numeric_limits<float>::max();

// Removes const so that the const reference arrays can be passed to BlkDsp parameters declared
// float*. Only functions the tests expect to read their input receive the result, and
// StatisticsReference compares x with c.x after all its calls.
float* data (const float* p)
{
    return const_cast<float*> (p);
}

class StatisticsReference : public ::testing::TestWithParam<zdspmathref::StatisticsCase>
{
};

TEST_P (StatisticsReference, MatchesNumpyAndScipy)
{
    const auto& c = GetParam();
    const int n = c.n;
    float* x = data (c.x);
    float* y = data (c.y);
    float* p = data (c.p);
    float* pos = data (c.positive);
    // The results, c.expected and names must agree index for index, and the loop below assumes
    // exactly 15 entries. x goes to median, mad and quantile as well, so the final check also
    // catches any reordering. gmean and hmean get the separate positive sample, because a zero or
    // negative value makes both return 0.
    const float results[] = { BlkDsp::mean (x, n),         BlkDsp::var (x, n),           BlkDsp::pdmean (p, x, n),
                              BlkDsp::pdvar (p, x, n),     BlkDsp::aad (x, n, 0.25f),    BlkDsp::median (x, n),
                              BlkDsp::mad (x, n),          BlkDsp::quantile (x, 0.3f, n), BlkDsp::quantile (x, 0.77f, n),
                              BlkDsp::gmean (pos, n),      BlkDsp::hmean (pos, n),       BlkDsp::cov (x, y, n),
                              BlkDsp::cpears (x, y, n),    BlkDsp::cspear (x, y, n),     BlkDsp::ckend (x, y, n) };
    const char* names[] = { "mean", "var", "pdmean", "pdvar", "aad", "median", "mad", "quantile30", "quantile77",
                            "gmean", "hmean", "cov", "cpears", "cspear", "ckend" };
    // The tolerance is relative above magnitude 1 and absolute below it. For example, an expected
    // 200 allows 2e-3, and an expected 0.3 allows 1e-5.
    for (int i = 0; i < 15; ++i)
        EXPECT_NEAR (results[i], c.expected[i], 1e-5 * std::max (1.0, std::fabs (c.expected[i]))) << names[i] << " n = " << n;
    // The inputs are read only.
    EXPECT_EQ (Floats (x, x + n), Floats (c.x, c.x + n));
}

// Test names come from n alone, for example "n7". googletest rejects duplicate parameter names, so
// every case in statisticsCases needs a distinct n.
INSTANTIATE_TEST_SUITE_P (Scipy, StatisticsReference, ::testing::ValuesIn (zdspmathref::statisticsCases),
                          [] (const auto& info) { return "n" + std::to_string (info.param.n); });

TEST (DescriptiveStatistics, DefiningCases)
{
    Floats a { 1, 2, 3, 4 };
    EXPECT_EQ (BlkDsp::mean (a.data(), 4), 2.5f);
    // Sample variance with an n − 1 denominator: the squared deviations from 2.5 sum to 5, and 5 /
    // 3 = 1.6667. A single value gives 0 instead of dividing by zero.
    EXPECT_NEAR (BlkDsp::var (a.data(), 4), 1.6666666f, 1e-7f);
    EXPECT_EQ (BlkDsp::var (a.data(), 1), 0.0f);
    EXPECT_TRUE (std::isnan (BlkDsp::mean (a.data(), 0)));

    Floats zeroWeights { 0, 0 }, x { 0, 4 }, weights { 1, 3 };
    // All-zero weights fall back to the plain mean (0 + 4) / 2 = 2. Weights 1 and 3 give (0·1 +
    // 4·3) / 4 = 3.
    EXPECT_EQ (BlkDsp::pdmean (zeroWeights.data(), x.data(), 2), 2.0f);
    EXPECT_EQ (BlkDsp::pdmean (weights.data(), x.data(), 2), 3.0f);

    Floats odd { 3, 1, 2 }, even { 4, 1, 3, 2 }, spread { 1, 2, 3, 4, 100 };
    EXPECT_EQ (BlkDsp::median (odd.data(), 3), 2.0f);
    EXPECT_EQ (BlkDsp::median (even.data(), 4), 2.5f);
    // The median of spread is 3, the absolute deviations are 2, 1, 0, 1, 97, and their median is
    // 1. The next check shows that median leaves its input in its original order.
    EXPECT_EQ (BlkDsp::mad (spread.data(), 5), 1.0f);
    EXPECT_EQ (odd, (Floats { 3, 1, 2 }));

    // The expected values fit interpolation at sorted position q·n − 0.5, clamped at the ends. For
    // q = 0.25 the position is 0.5, midway between 1 and 2, giving 1.5. For q = 0.1 the position
    // is −0.1, which clamps to 1, and for q = 0.9 it is 3.1, which clamps to 4.
    EXPECT_EQ (BlkDsp::quantile (a.data(), 0.5f, 4), 2.5f);
    EXPECT_EQ (BlkDsp::quantile (a.data(), 0.25f, 4), 1.5f);
    EXPECT_EQ (BlkDsp::quantile (a.data(), 0.1f, 4), 1.0f);
    EXPECT_EQ (BlkDsp::quantile (a.data(), 0.9f, 4), 4.0f);

    Floats g { 1, 4 }, withZero { 1, 0, 4 }, negative { 2, -1 }, h { 1, 2 };
    EXPECT_NEAR (BlkDsp::gmean (g.data(), 2), 2.0f, 1e-6f);
    EXPECT_EQ (BlkDsp::gmean (withZero.data(), 3), 0.0f);
    EXPECT_EQ (BlkDsp::gmean (negative.data(), 2), 0.0f);
    // Harmonic mean: 2 / (1 + 1/2) = 1.3333. A zero anywhere gives 0, as gmean does.
    EXPECT_EQ (BlkDsp::hmean (h.data(), 2), 1.3333334f);
    EXPECT_EQ (BlkDsp::hmean (withZero.data(), 3), 0.0f);

    Floats c { 1, 2, 3 }, line { 3, 5, 7 }, constant { 2, 2, 2 };
    // Unlike var, cov divides by n: the deviations −1, 0, 1 square-sum to 2, and 2 / 3 = 0.6667. A
    // constant series gives a correlation of 0 rather than 0 / 0.
    EXPECT_NEAR (BlkDsp::cov (c.data(), c.data(), 3), 0.6666667f, 1e-7f);
    EXPECT_EQ (BlkDsp::cpears (constant.data(), c.data(), 3), 0.0f);
    EXPECT_NEAR (BlkDsp::cpears (c.data(), line.data(), 3), 1.0f, 1e-7f);

    Floats r { 1, 2, 3, 4 }, up { 10, 20, 30, 40 }, down { 40, 30, 20, 10 };
    EXPECT_EQ (BlkDsp::cspear (r.data(), up.data(), 4), 1.0f);
    EXPECT_EQ (BlkDsp::cspear (r.data(), down.data(), 4), -1.0f);
    Floats tie { 1, 1 }, rising { 1, 2 }, falling { 2, 1 };
    // With x tied, the result follows only the sign of y's difference. A single pair gives
    // Spearman 0.
    EXPECT_EQ (BlkDsp::ckend (tie.data(), rising.data(), 2), 1.0f);
    EXPECT_EQ (BlkDsp::ckend (tie.data(), falling.data(), 2), -1.0f); // -0 counts as negative
    EXPECT_EQ (BlkDsp::cspear (r.data(), up.data(), 1), 0.0f);

    std::vector<int> bins { 0, 0 };
    Floats values { 0, 0.5f, 1, 2, -1 };
    // Values are counted into nb bins over [0, 1], with 1 counted in the top bin. The return value
    // is the number that fell outside: 2 and −1 here. The second call adds to the existing counts
    // instead of clearing them, and the NaN counts as outside.
    EXPECT_EQ (BlkDsp::histogram (values.data(), bins.data(), 5, 2, 0.0f, 1.0f), 2);
    EXPECT_EQ (bins, (std::vector<int> { 1, 2 }));
    Floats withNaN { std::nanf (""), 0.2f };
    EXPECT_EQ (BlkDsp::histogram (withNaN.data(), bins.data(), 2, 2, 0.0f, 1.0f), 1);
    EXPECT_EQ (bins, (std::vector<int> { 2, 2 }));

    Floats qa (2, 9.0f), qb { 3, -1 };
    // With true, qa's previous contents are overwritten by theoretical quantiles that are
    // symmetric about 0, and qb is sorted ascending. With false, both arrays are sorted.
    BlkDsp::qqpairs (qa.data(), qb.data(), 2, true);
    EXPECT_NEAR (qa[0], -0.589f, 1e-3f);
    EXPECT_NEAR (qa[1], 0.589f, 1e-3f);
    EXPECT_EQ (qb, (Floats { -1, 3 }));
    Floats sa { 5, 4, 6 }, sb { 2, 1, 3 };
    BlkDsp::qqpairs (sa.data(), sb.data(), 3, false);
    EXPECT_EQ (sa, (Floats { 4, 5, 6 }));
    EXPECT_EQ (sb, (Floats { 1, 2, 3 }));
}

TEST (DescriptiveStatistics, EmptyCountsGiveNaNWithoutReading)
{
    for (int n : { 0, -1, -100 })
    {
        // nullptr data shows that a count of zero or less returns NaN before any element is read.
        EXPECT_TRUE (std::isnan (BlkDsp::median (nullptr, n))) << n;
        EXPECT_TRUE (std::isnan (BlkDsp::mad (nullptr, n))) << n;
        EXPECT_TRUE (std::isnan (BlkDsp::quantile (nullptr, 0.5f, n))) << n;
        EXPECT_TRUE (std::isnan (BlkDsp::mean (nullptr, n))) << n;
        EXPECT_TRUE (std::isnan (BlkDsp::cov (nullptr, nullptr, n))) << n;
    }
    // NaN data sort above everything: selection stays inside the block.
    Floats withNaN { std::nanf (""), 1, std::nanf (""), 3, 2 };
    // Sorted with NaN last, the data are 1, 2, 3, NaN, NaN, so the middle element is 3 and the 0
    // quantile is 1. A NaN q gives NaN.
    EXPECT_EQ (BlkDsp::median (withNaN.data(), 5), 3.0f);
    EXPECT_EQ (BlkDsp::quantile (withNaN.data(), 0.0f, 5), 1.0f);
    EXPECT_TRUE (std::isnan (BlkDsp::quantile (withNaN.data(), std::nanf (""), 5)));
}

TEST (DescriptiveStatistics, HistogramWithoutBinsCountsEverythingOutside)
{
    // Mended: nb <= 0 made l = 0 equal nb and incremented bins[-1].
    zdsptest::GuardedBlock<int> bins (2, 0);
    Floats values { 0, 0.5f, 1 };
    for (int nb : { 0, -3 })
    {
        // The return value of 3 shows that every value counts as outside when there are no bins.
        EXPECT_EQ (BlkDsp::histogram (values.data(), bins.data(), 3, nb, 0.0f, 1.0f), 3) << nb;
        EXPECT_TRUE (bins.guardsIntact());
        EXPECT_EQ (bins.contents(), (std::vector<int> { 0, 1 }));
    }
}

//==============================================================================================
// Regression

class RegressionReference : public ::testing::TestWithParam<zdspmathref::RegressionCase>
{
};

TEST_P (RegressionReference, MatchesLeastSquaresAndTheFTest)
{
    const auto& c = GetParam();
    // Regressor j occupies c.x[(j − 1)·n … j·n − 1], one column of n values each, and coefficient
    // 0 is the intercept. That is why size is m + 1.
    const std::size_t size = (std::size_t) c.m + 1, n = (std::size_t) c.n;
    // cache starts zeroed and holds size × size values. The first call fills it, and the call
    // below reuses it with stat and err both null.
    Floats coef (size), err (size), stat (2), y (c.y, c.y + n), cache (size * size, 0.0f);
    const cpx fit = BlkDsp::linreg (coef.data(), data (c.x), y.data(), c.n, c.m, stat.data(), err.data(), cache.data());
    for (std::size_t j = 0; j < size; ++j)
    {
        EXPECT_NEAR (coef[j], c.coef[j], 1e-4 * (1 + std::fabs (c.coef[j]))) << j;
        EXPECT_NEAR (err[j], c.err[j], 1e-4 * c.err[j]) << j;
    }
    EXPECT_NEAR (fit.re, c.fit[0], 1e-4);
    // The imaginary part of the result is −ln(1 − R²) − 2(m + 1)/n, where R² is fit.re. For
    // example, R² = 0.75 with m = 1 and n = 20 gives 1.386 − 0.2 = 1.186.
    EXPECT_NEAR (fit.im, -std::log (1 - c.fit[0]) - 2.0 * (c.m + 1) / c.n, 1e-3);
    if (c.m >= 1)
    {
        EXPECT_NEAR (stat[1], c.fit[1], 1e-4 * c.fit[1]);
        // The relative tolerance loosens below 0.01, and the 1e-30 term keeps it above zero when
        // the expected value is 0.
        EXPECT_NEAR (stat[0], c.fit[2], (c.fit[2] > 0.01 ? 1e-5 : 1e-3) * c.fit[2] + 1e-30);
    }
    else
    {
        EXPECT_EQ (stat[0], 0.0f);
        EXPECT_EQ (stat[1], largest);
    }
    // Residuals replace y.
    for (std::size_t i = 0; i < n; ++i)
    {
        // Recomputes each fitted value from the reference coefficients, so the check on y tests
        // the residuals independently of coef.
        double fitted = c.coef[0];
        for (std::size_t j = 1; j < size; ++j)
            fitted += c.coef[j] * c.x[(j - 1) * n + i];
        EXPECT_NEAR (y[i], c.y[i] - fitted, 1e-4) << i;
    }
    // The cache filled by the first call gives the same coefficients on the next.
    Floats again (size), y2 (c.y, c.y + n);
    BlkDsp::linreg (again.data(), data (c.x), y2.data(), c.n, c.m, nullptr, nullptr, cache.data());
    for (std::size_t j = 0; j < size; ++j)
        EXPECT_NEAR (again[j], coef[j], 1e-6 * (1 + std::fabs (coef[j])));
}

INSTANTIATE_TEST_SUITE_P (Numpy, RegressionReference, ::testing::ValuesIn (zdspmathref::regressionCases),
                          [] (const auto& info) { return "m" + std::to_string (info.param.m); });

class PolyfitReference : public ::testing::TestWithParam<zdspmathref::PolyfitCase>
{
};

TEST_P (PolyfitReference, MatchesNumpyPolyfitWithRootWeights)
{
    // The fitted curve within 1e-4 of the y scale: the coefficients themselves carry the
    // conditioning of the float normal equations (about 1e-3 of the largest at order 4).
    const auto& c = GetParam();
    const std::size_t n = (std::size_t) c.n;
    Floats coef ((std::size_t) c.m + 1), y (c.y, c.y + n);
    // A null weight pointer fits without weights. y is overwritten with the residuals.
    BlkDsp::polyfit (coef.data(), c.m, c.n, data (c.x), y.data(), c.weighted ? data (c.w) : nullptr);
    double yScale = 0, cScale = 0;
    for (std::size_t i = 0; i < n; ++i)
        yScale = std::max (yScale, std::fabs ((double) c.y[i]));
    for (int j = 0; j <= c.m; ++j)
        cScale = std::max (cScale, std::fabs (c.coef[j]));
    for (std::size_t i = 0; i < n; ++i)
    {
        double fitted = 0;
        // Horner's rule starting from c.m: coef[j] multiplies x^j, in ascending powers.
        for (int j = c.m; j >= 0; --j)
            fitted = fitted * c.x[i] + c.coef[j];
        EXPECT_NEAR (y[i], c.y[i] - fitted, 1e-4 * yScale) << "residual " << i; // residuals replace y
    }
    for (int j = 0; j <= c.m; ++j)
        EXPECT_NEAR (coef[(std::size_t) j], c.coef[j], 2e-3 * cScale) << j;
}

INSTANTIATE_TEST_SUITE_P (Numpy, PolyfitReference, ::testing::ValuesIn (zdspmathref::polyfitCases));

TEST (Regression, DefiningCases)
{
    Floats x { 0, 1, 2 }, y { 1, 3, 5 }, coef (2), stat (2);
    // On an exact line y = 1 + 2x, the residuals are 0 and R² is 1, and stat[1] comes out large
    // and finite rather than infinite.
    const cpx fit = BlkDsp::linreg (coef.data(), x.data(), y.data(), 3, 1, stat.data(), nullptr, nullptr);
    EXPECT_EQ (coef, (Floats { 1, 2 }));
    EXPECT_EQ (y, (Floats { 0, 0, 0 }));
    EXPECT_EQ (fit.re, 1.0f);
    EXPECT_NEAR (stat[1], 8.507059e37f, 1e32f);

    Floats mean (1), values { 2, 4, 9 }, stat0 (2);
    // With m = 0 and no regressors, x may be null. The single coefficient is the mean (2 + 4 + 9)
    // / 3 = 5, R² is 0 and stat is {0, largest}.
    const cpx m0 = BlkDsp::linreg (mean.data(), nullptr, values.data(), 3, 0, stat0.data(), nullptr, nullptr);
    EXPECT_NEAR (mean[0], 5.0f, 1e-6f);
    EXPECT_EQ (stat0, (Floats { 0, largest }));
    EXPECT_NEAR (m0.re, 0.0f, 1e-6f);

    // A regressor of zeros: singular, coefficients 0 and the residuals are y.
    Floats zeros (3, 0.0f), yz { 1, 2, 4 }, cz (2, 7.0f), ez (2, 7.0f);
    // Every output is written, with a zero coefficient and zero error for each term, while yz is
    // left as it was.
    BlkDsp::linreg (cz.data(), zeros.data(), yz.data(), 3, 1, nullptr, ez.data(), nullptr);
    EXPECT_EQ (cz, (Floats { 0, 0 }));
    EXPECT_EQ (ez, (Floats { 0, 0 }));
    EXPECT_EQ (yz, (Floats { 1, 2, 4 }));

    Floats px { 0, 1, 2 }, py { 1, 3, 5 }, pc (2);
    BlkDsp::polyfit (pc.data(), 1, 3, px.data(), py.data(), nullptr);
    EXPECT_NEAR (pc[0], 1.0f, 1e-5f);
    EXPECT_NEAR (pc[1], 2.0f, 1e-5f);
    for (float r : py)
        EXPECT_NEAR (r, 0.0f, 1e-5f);

    // A zero weight ignores its point.
    Floats wx { 0, 1, 2 }, wy { 1, 3, 50 }, w { 1, 1, 0 }, wc (2);
    // With the zero weight, (2, 50) has no influence and the remaining points fit 1 + 2x exactly.
    BlkDsp::polyfit (wc.data(), 1, 3, wx.data(), wy.data(), w.data());
    EXPECT_NEAR (wc[0], 1.0f, 1e-5f);
    EXPECT_NEAR (wc[1], 2.0f, 1e-5f);

    // All abscissas zero: NaN coefficients, as documented.
    Floats zx (3, 0.0f), zy { 1, 2, 3 }, zc (2);
    BlkDsp::polyfit (zc.data(), 1, 3, zx.data(), zy.data(), nullptr);
    EXPECT_TRUE (std::isnan (zc[0]) || std::isnan (zc[1]));
}

//==============================================================================================
// Statistical tests

float runTest (const zdspmathref::TestCase& c)
{
    // Dispatches on the case's kind string and returns the p-value of the matching BlkDsp test.
    // args holds that test's parameters in the layout each branch unpacks.
    const std::string kind = c.kind;
    const double* a = c.args;
    if (kind == "t_twosided" || kind == "t_onesided")
    {
        // One sample of variance 1 whose t statistic is the given one.
        const int nx = (int) a[0] + 1;
        // A mean of t / √nx with variance 1 gives a t statistic of t at nx − 1 degrees of freedom.
        // For example, a[0] = 9 and a[1] = 2 give nx = 10 and mx = 0.632.
        const float mx = (float) (a[1] / std::sqrt ((double) nx));
        return BlkDsp::ttest (0.0f, nx, mx, 1.0f, kind == "t_onesided", 0, 0.0f, 0.0f, nullptr).re;
    }
    if (kind == "f_onesided" || kind == "f_twosided")
        return BlkDsp::ftest ((float) a[0], (int) a[1], (float) a[2], (int) a[3], kind == "f_onesided");
    if (kind == "chi2var_onesided" || kind == "chi2var_twosided")
        return BlkDsp::ftest ((float) a[0], (int) a[1], (float) a[2], 0, kind == "chi2var_onesided");
    if (kind == "binom_onesided" || kind == "binom_twosided")
        return BlkDsp::binomtest ((float) a[0], (int) a[1], (int) a[2], kind == "binom_onesided");
    if (kind == "chi2_gof")
    {
        // obs and ex are copies because chi2test can rescale the expected array in place.
        Floats obs (a, a + 5), ex (a + 5, a + 10);
        return BlkDsp::chi2test (obs.data(), ex.data(), 5, 1, false).re;
    }
    // levene_mean, levene_median: the two sizes, then both samples.
    const int nx = (int) a[0], ny = (int) a[1];
    Floats x (a + 2, a + 2 + nx), y (a + 2 + nx, a + 2 + nx + ny);
    return BlkDsp::levtest (x.data(), nx, y.data(), ny, false, kind == "levene_median").re;
}

class TestReference : public ::testing::TestWithParam<zdspmathref::TestCase>
{
};

TEST_P (TestReference, PValueMatchesScipy)
{
    const auto& c = GetParam();
    // 1e-5 relative above 0.01; in the far tails the single-precision steps cancel.
    const double tolerance = c.p > 0.01 ? 1e-5 : 1e-3;
    EXPECT_NEAR (runTest (c), c.p, tolerance * c.p + 1e-12) << c.kind;
}

// Adding the case index keeps names unique when several cases share a kind.
INSTANTIATE_TEST_SUITE_P (Scipy, TestReference, ::testing::ValuesIn (zdspmathref::testCases),
                          [] (const auto& info) { return std::string (info.param.kind) + "_" + std::to_string (info.index); });

TEST (StatisticalTests, DefiningCases)
{
    Floats out (5), d { 1, 2, 3, 4, 100 };
    // Only the value 100 counts as an outlier. out[i] is the scaled distance minus 1, so the
    // median value 3 maps to −1. The constant block, passed as both output and input, gives all −1
    // and a count of 0.
    EXPECT_EQ (BlkDsp::outliers (out.data(), d.data(), 5, 1.0f), 1);
    EXPECT_NEAR (out[0], 2 / 5.18f - 1, 1e-6f);
    EXPECT_NEAR (out[4], 97 / 5.18f - 1, 1e-5f);
    EXPECT_EQ (out[2], -1.0f);
    Floats same (5, 3.0f);
    EXPECT_EQ (BlkDsp::outliers (same.data(), same.data(), 5, 1.0f), 0);
    EXPECT_EQ (same, Floats (5, -1.0f));

    int idx = -1;
    Floats two { 1, 5 };
    // Both values are equally far from the mean, so the first index is reported.
    EXPECT_EQ (BlkDsp::grubbs (two.data(), 2, &idx, nullptr), 0.0f);
    EXPECT_EQ (idx, 0); // equal distances: the first

    float t = 9;
    // A mean equal to the hypothesised value writes t = 0 and gives p = 1 two-sided, or 0.5
    // one-sided. The one-sided checks that follow show that only a large positive difference
    // drives p to 0.
    cpx r = BlkDsp::ttest (2.0f, 10, 2.0f, 1.5f, false, 0, 0, 0, &t);
    EXPECT_EQ (t, 0.0f);
    EXPECT_EQ (r.re, 1.0f);
    EXPECT_EQ (r.im, 0.0f);
    EXPECT_EQ (BlkDsp::ttest (2.0f, 10, 2.0f, 1.5f, true, 0, 0, 0, nullptr).re, 0.5f);
    EXPECT_EQ (BlkDsp::ttest (0.0f, 1, 0.0f, 1.0f, false, 0, 0, 0, nullptr).re, 1.0f); // nx = 1 read as 2
    EXPECT_EQ (BlkDsp::ttest (0.0f, 10, 1e6f, 1.0f, false, 0, 0, 0, nullptr).re, 0.0f);
    EXPECT_EQ (BlkDsp::ttest (0.0f, 10, 1e6f, 1.0f, true, 0, 0, 0, nullptr).re, 0.0f);
    EXPECT_EQ (BlkDsp::ttest (0.0f, 10, -1e6f, 1.0f, true, 0, 0, 0, nullptr).re, 1.0f);

    // Equal variances give p = 1 two-sided and 0.5 one-sided. Two zero variances also give 1.
    EXPECT_EQ (BlkDsp::ftest (2.0f, 10, 2.0f, 10, false), 1.0f);
    EXPECT_NEAR (BlkDsp::ftest (2.0f, 10, 2.0f, 10, true), 0.5f, 1e-6f);
    EXPECT_EQ (BlkDsp::ftest (0.0f, 10, 0.0f, 10, false), 1.0f);
    EXPECT_EQ (BlkDsp::ftest (1.0f, 10, 0.0f, 0, true), 0.0f);

    Floats obs { 10, 20, 30 }, ex { 10, 20, 30 };
    cpx g = BlkDsp::chi2test (obs.data(), ex.data(), 3, 1, false);
    EXPECT_EQ (g.im, 0.0f);
    EXPECT_EQ (g.re, 1.0f);
    // Each |o − e| is 0, so the correction contributes (0 − 0.5)² / e per cell: 0.025 + 0.0125 +
    // 0.0083.
    g = BlkDsp::chi2test (obs.data(), ex.data(), 3, 1, true); // Yates without clamping
    EXPECT_NEAR (g.im, 0.25f / 10 + 0.25f / 20 + 0.25f / 30, 1e-7f);
    Floats scaled { 1, 2, 3 };
    BlkDsp::chi2test (obs.data(), scaled.data(), 3, 1, false);
    EXPECT_EQ (scaled, (Floats { 10, 20, 30 })); // rescaled to the observed total in place

    // The argument order is probability, successes, trials. Ten successes in ten trials at p = 0.5
    // give 2^−10. A success count above the trial count gives 0.
    EXPECT_EQ (BlkDsp::binomtest (0.5f, 10, 10, true), 0.0009765625f);
    EXPECT_EQ (BlkDsp::binomtest (0.5f, 11, 10, true), 0.0f);
    EXPECT_EQ (BlkDsp::binomtest (0.5f, 11, 10, false), 0.0f);
    EXPECT_EQ (BlkDsp::binomtest (0.3f, 0, 10, true), 1.0f);
    EXPECT_EQ (BlkDsp::binomtest (0.5f, 5, 10, false), 1.0f);

    EXPECT_EQ (BlkDsp::cdfn (0, 0, 1), 0.5f);
    EXPECT_NEAR (BlkDsp::cdfn (1.959964f, 0, 1), 0.975f, 1e-6f);
    // A zero standard deviation turns the distribution into a step: 1 above the mean, 0 below and
    // 0.5 at it. civn returns the central interval as (re, im).
    EXPECT_EQ (BlkDsp::cdfn (1, 0, 0), 1.0f);
    EXPECT_EQ (BlkDsp::cdfn (0, 0, 0), 0.5f);
    EXPECT_EQ (BlkDsp::cdfcn (1, 0, 0), 0.0f);
    EXPECT_EQ (BlkDsp::cdfcn (-1, 0, std::nanf ("")), 1.0f);
    EXPECT_NEAR (BlkDsp::cdfcn (1.959964f, 0, 1), 0.025f, 1e-7f);
    const cpx ci = BlkDsp::civn (0, 1, 0.95f);
    EXPECT_NEAR (ci.re, -1.959964f, 2e-6f);
    EXPECT_NEAR (ci.im, 1.959964f, 2e-6f);
}

TEST (StatisticalTests, GrubbsAtTheExtremesOfItsDenominator)
{
    // Mended: for (0, 0, 0, 0, 10) v (g - 1)^2 - o^2 g is exactly 0, t infinite and the result
    // was -10 (rbeta of NaN); equal values gave 0 / 0.
    int idx = -1;
    Floats extreme { 0, 0, 0, 0, 10 };
    EXPECT_EQ (BlkDsp::grubbs (extreme.data(), 5, &idx, nullptr), 0.0f);
    EXPECT_EQ (idx, 4);
    Floats equal (6, 2.5f);
    EXPECT_EQ (BlkDsp::grubbs (equal.data(), 6, &idx, nullptr), 1.0f);
    float noSpread[2] = { 1.0f, 0.0f };
    // A two-value array whose second entry is 0 gives p = 1, matching the equal-value case.
    EXPECT_EQ (BlkDsp::grubbs (extreme.data(), 5, nullptr, noSpread), 1.0f);

    // An ordinary sample: the Bonferroni bound 2n P(T > t), not limited to 1.
    Floats sample { 1.1f, 0.9f, 1.0f, 1.2f, 0.8f, 3.0f };
    // The outlier is 3.0 at index 5, with p between 0 and 0.05.
    const float p = BlkDsp::grubbs (sample.data(), 6, &idx, nullptr);
    EXPECT_EQ (idx, 5);
    EXPECT_GT (p, 0.0f);
    EXPECT_LT (p, 0.05f);
    Floats mild { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 };
    // 1 and 10 are equally far from the mean 5.5, so index 0 is reported, and the unclamped bound
    // exceeds 1.
    EXPECT_GT (BlkDsp::grubbs (mild.data(), 10, &idx, nullptr), 1.0f);
    EXPECT_EQ (idx, 0);
}
} // namespace
