// Polynomial arithmetic and Chebyshev series against numpy.polynomial, the root finders against
// numpy.roots, and the small numerical tools.
#include "dspfunctions/blockdsp/SpecMath.h"
#include "tests/dspfunctions/reference/ZDSPMathReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <vector>

namespace
{
using zdsp::SpecMath;
using Doubles = std::vector<double>;
using Floats = std::vector<float>;

// Each value must lie within the tolerance scaled by 1 + |expected|, so the bound is absolute near
// zero and relative for large coefficients.
void expectNear (const Doubles& actual, const double* expected, std::size_t n, double tolerance, const char* what)
{
    for (std::size_t i = 0; i < n; ++i)
        EXPECT_NEAR (actual[i], expected[i], tolerance * (1 + std::fabs (expected[i]))) << what << " [" << i << "]";
}

class PolynomialReference : public ::testing::TestWithParam<zdspmathref::PolynomialCase>
{
};

TEST_P (PolynomialReference, MatchesNumpyPolynomial)
{
    const auto& c = GetParam();
    const std::size_t na = (std::size_t) c.na, nb = (std::size_t) c.nb;
    // Coefficients are in ascending powers: na + 1 of them for a and nb + 1 for b.
    const Doubles a (c.a, c.a + na + 1), b (c.b, c.b + nb + 1);

    // pmulpoly works in place in its first argument, so the buffer holds all na + nb + 1 product
    // coefficients. The 99s past a show that every slot gets written.
    Doubles product (na + nb + 1, 99.0);
    std::copy (a.begin(), a.end(), product.begin());
    // The const_cast only meets the non-const parameter of pmulpoly.
    SpecMath::pmulpoly (product.data(), c.na, const_cast<double*> (b.data()), c.nb);
    expectNear (product, c.product, na + nb + 1, 1e-12, "pmulpoly");

    // Composing a (b (x)) gives degree na nb, so the buffer has na nb + 1 slots.
    Doubles composed (na * nb + 1, 99.0);
    std::copy (a.begin(), a.end(), composed.begin());
    SpecMath::sspoly (composed.data(), c.na, const_cast<double*> (b.data()), c.nb);
    expectNear (composed, c.composed, na * nb + 1, 1e-12, "sspoly");

    Doubles derivative = a;
    SpecMath::diffpoly (derivative.data(), c.na);
    // The derivative has na coefficients, and a constant a still compares one. The freed top slot
    // must come out 0.
    expectNear (derivative, c.derivative, std::max<std::size_t> (na, 1), 1e-12, "diffpoly");
    EXPECT_EQ (derivative[na], 0.0);

    Doubles integral = a;
    // integratepoly takes the order of the result, na + 1. It writes the new top coefficient into
    // this extra slot and sets the constant term to zero.
    integral.push_back (7.0); // overwritten
    SpecMath::integratepoly (integral.data(), c.na + 1);
    expectNear (integral, c.integral, na + 2, 1e-12, "integratepoly");

    Doubles power = a;
    // chebytops reads the coefficients as a Chebyshev series and rewrites them in place as power
    // coefficients. pstocheby goes the other way, so the round trip must give back a.
    SpecMath::chebytops (power.data(), c.na);
    expectNear (power, c.chebToPower, na + 1, 1e-12, "chebytops");

    Doubles series = a;
    SpecMath::pstocheby (series.data(), c.na);
    expectNear (series, c.powerToCheb, na + 1, 1e-12, "pstocheby");
    SpecMath::chebytops (series.data(), c.na);
    expectNear (series, c.a, na + 1, 1e-12, "round trip");

    // The float twins agree with the double ones to float precision.
    Floats af (a.begin(), a.end()), bf (b.begin(), b.end());
    // Zeros pad the float buffer out to the product's length.
    af.resize (na + nb + 1, 0.0f);
    SpecMath::pmulpoly (af.data(), c.na, bf.data(), c.nb);
    for (std::size_t i = 0; i <= na + nb; ++i)
        EXPECT_NEAR (af[i], c.product[i], 2e-5 * (1 + std::fabs (c.product[i]))) << i;
}

INSTANTIATE_TEST_SUITE_P (Numpy, PolynomialReference, ::testing::ValuesIn (zdspmathref::polynomialCases));

TEST (PolynomialArithmetic, SmallCases)
{
    double a[5] = { 1, 2, 3, 0, 0 }, b[5] = { 10, 20, 30, 40, 50 };
    // addpoly adds b, of order 4, into a, of order 2, so a needs room for 5 coefficients; subpoly
    // leaves a - b.
    SpecMath::addpoly (a, 2, b, 4);
    EXPECT_EQ (Doubles (a, a + 5), (Doubles { 11, 22, 33, 40, 50 }));
    double s[5] = { 1, 2, 3, 0, 0 };
    SpecMath::subpoly (s, 2, b, 4);
    EXPECT_EQ (Doubles (s, s + 5), (Doubles { -9, -18, -27, -40, -50 }));

    float p[3] = { 1, 1, 9 }, q[2] = { 1, -1 };
    SpecMath::pmulpoly (p, 1, q, 1);
    // (1 + x)(1 - x) = 1 - x^2, and the 9 in the third slot is overwritten.
    EXPECT_EQ (Floats (p, p + 3), (Floats { 1, 0, -1 }));
    float r[2] = { 2, 3 }, k[1] = { 0.5f };
    // An order-0 multiplier scales every coefficient, here by 0.5.
    SpecMath::pmulpoly (r, 1, k, 0);
    EXPECT_EQ (Floats (r, r + 2), (Floats { 1, 1.5f }));

    float m[3] = { 1, 0, 1 }, x[2] = { 1, 1 };
    // 1 + x^2 composed with 1 + x gives 1 + (1 + x)^2 = 2 + 2x + x^2.
    SpecMath::sspoly (m, 2, x, 1);
    EXPECT_EQ (Floats (m, m + 3), (Floats { 2, 2, 1 }));

    float v3[4] = { 1, 2, 3, 4 }, v2[3] = { 1, 2, 3 };
    // revpoly reverses the order + 1 coefficients; with an odd count the middle one stays in
    // place.
    SpecMath::revpoly (v3, 3);
    SpecMath::revpoly (v2, 2);
    EXPECT_EQ (Floats (v3, v3 + 4), (Floats { 4, 3, 2, 1 }));
    EXPECT_EQ (Floats (v2, v2 + 3), (Floats { 3, 2, 1 }));

    float d[3] = { 1, 2, 3 };
    SpecMath::diffpoly (d, 2);
    // 1 + 2x + 3x^2 differentiates to 2 + 6x, and the freed top slot is zeroed.
    EXPECT_EQ (Floats (d, d + 3), (Floats { 2, 6, 0 }));
    float i[3] = { 2, 6, 123 };
    // At order 2, 2 + 6x integrates to 2x + 3x^2: the 123 is overwritten and the constant term
    // becomes 0.
    SpecMath::integratepoly (i, 2);
    EXPECT_EQ (Floats (i, i + 3), (Floats { 0, 2, 3 }));

    double sc[4] = { 1, 1, 1, 1 };
    // scalepoly multiplies c[k] by 2^k, which gives the polynomial in 2x; mulpoly multiplies every
    // coefficient by the same factor.
    SpecMath::scalepoly (sc, 2.0, 3);
    EXPECT_EQ (Doubles (sc, sc + 4), (Doubles { 1, 2, 4, 8 }));
    SpecMath::mulpoly (sc, -0.5, 3);
    EXPECT_EQ (Doubles (sc, sc + 4), (Doubles { -0.5, -1, -2, -4 }));
}

TEST (ChebyshevSeries, PolynomialsConversionsAndFits)
{
    double t4[5];
    SpecMath::chebypoly (t4, 4);
    // T4 = 8x^4 - 8x^2 + 1, in ascending powers.
    EXPECT_EQ (Doubles (t4, t4 + 5), (Doubles { 1, 0, -8, 0, 8 }));
    double t0[1] = { 5 };
    // Order 0 writes T0 = 1 over whatever was there.
    SpecMath::chebypoly (t0, 0);
    EXPECT_EQ (t0[0], 1.0);

    double x2[3] = { 0, 0, 1 };
    SpecMath::pstocheby (x2, 2);
    // x^2 = (T0 + T2) / 2.
    EXPECT_EQ (Doubles (x2, x2 + 3), (Doubles { 0.5, 0, 0.5 }));
    SpecMath::chebytops (x2, 2);
    EXPECT_EQ (Doubles (x2, x2 + 3), (Doubles { 0, 0, 1 }));

    // A straight line is fitted within rounding; a smooth curve within the node interpolation.
    Floats line (33), curve (101);
    for (int i = 0; i < 33; ++i)
        line[(std::size_t) i] = 0.5f + 1.5f * (2.0f * i / 32 - 1);
    double c[4];
    EXPECT_LT (SpecMath::chebyapprox (c, 3, line.data(), 33), 1e-6f);
    EXPECT_NEAR (c[0], 0.5, 1e-6);
    EXPECT_NEAR (c[1], 1.5, 1e-6);
    for (int i = 0; i < 101; ++i)
    {
        const double x = 2.0 * i / 100 - 1;
        // x^3 - 0.5 x is sampled at 101 points from -1 to 1.
        curve[(std::size_t) i] = (float) (x * x * x - 0.5 * x);
    }
    EXPECT_LT (SpecMath::chebyapprox (c, 3, curve.data(), 101), 1e-3f);
    EXPECT_NEAR (c[3], 0.25, 1e-3); // x^3 = (3 T1 + T3) / 4

    // Fewer than two samples, or all zero: NaN.
    float one[1] = { 2 }, zeros[4] = { 0, 0, 0, 0 };
    EXPECT_TRUE (std::isnan (SpecMath::chebyapprox (c, 2, one, 1)));
    EXPECT_TRUE (std::isnan (SpecMath::chebyapprox (c, 2, one, 0)));
    // With no samples the coefficients themselves are left NaN.
    EXPECT_TRUE (std::isnan (c[0]));
    EXPECT_TRUE (std::isnan (SpecMath::chebyapprox (c, 2, zeros, 4)));
}

//==============================================================================================
// Roots

/** Each expected root has a found root within the tolerance, and conjugates sit side by side. */
template <typename R>
void expectSameRoots (const R* r, int count, const double* re, const double* im, int n, double tolerance)
{
    // r holds interleaved re, im pairs. Each expected root is matched greedily to the nearest
    // found root not yet used, so a doubled root must be found twice.
    ASSERT_EQ (count, n);
    std::vector<bool> used ((std::size_t) n, false);
    for (int e = 0; e < n; ++e)
    {
        int best = -1;
        double distance = 1e300;
        for (int i = 0; i < n; ++i)
        {
            const double d = std::abs (std::complex<double> (r[2 * i] - re[e], r[2 * i + 1] - im[e]));
            if (! used[(std::size_t) i] && d < distance)
            {
                best = i;
                distance = d;
            }
        }
        ASSERT_GE (best, 0);
        used[(std::size_t) best] = true;
        EXPECT_LE (distance, tolerance * (1 + std::abs (std::complex<double> (re[e], im[e])))) << re[e] << " " << im[e];
    }
    // Any root with a non-zero imaginary part must have its exact conjugate directly before or
    // after it.
    for (int i = 0; i < n; ++i)
        if (r[2 * i + 1] != 0)
        {
            // The previous root is the partner if it is this root's exact conjugate; otherwise the
            // next root must be.
            const int partner = (i > 0 && r[2 * i - 1] == -r[2 * i + 1] && r[2 * i - 2] == r[2 * i]) ? i - 1 : i + 1;
            ASSERT_LT (partner, n);
            EXPECT_EQ (r[2 * partner], r[2 * i]);
            EXPECT_EQ (r[2 * partner + 1], -r[2 * i + 1]);
        }
}

class RootReference : public ::testing::TestWithParam<zdspmathref::RootCase>
{
};

TEST_P (RootReference, MatchesNumpyRootsAsASet)
{
    const auto& c = GetParam();
    const std::size_t n = (std::size_t) c.n;
    // findroot draws its restarts from rand(), so a fixed seed makes each run the same.
    std::srand (12345);

    // The -99s show any root slot left unwritten.
    Floats df (c.d, c.d + n + 1), rf (2 * n, -99.0f);
    expectSameRoots (rf.data(), SpecMath::findroot (df.data(), rf.data(), c.n), c.re, c.im, c.n, 1e-5);

    Doubles dd (c.d, c.d + n + 1), rd (2 * n, -99.0);
    expectSameRoots (rd.data(), SpecMath::findroot (dd.data(), rd.data(), c.n), c.re, c.im, c.n, 1e-12);

    // roots keeps the coefficients; the double version gives the float one's count.
    Floats keep (c.d, c.d + n + 1), r1 (2 * n), r2 (2 * n);
    Doubles keepd (c.d, c.d + n + 1);
    const int count = SpecMath::roots (keep.data(), r1.data(), c.n);
    // roots leaves its coefficient array exactly as it was.
    EXPECT_EQ (keep, Floats (c.d, c.d + n + 1));
    expectSameRoots (r1.data(), count, c.re, c.im, c.n, 1e-5);
    EXPECT_EQ (SpecMath::roots (keepd.data(), r2.data(), c.n), count);
    EXPECT_EQ (keepd, Doubles (c.d, c.d + n + 1));
    expectSameRoots (r2.data(), c.n, c.re, c.im, c.n, 1e-5);
}

INSTANTIATE_TEST_SUITE_P (Numpy, RootReference, ::testing::ValuesIn (zdspmathref::rootCases));

TEST (Roots, DegenerateAndExactCases)
{
    std::srand (1);
    float cube[4] = { -1, 0, 0, 1 }, r[6];
    // x^3 - 1 has the single real root 1 and a conjugate pair; only the real root is checked here.
    ASSERT_EQ (SpecMath::findroot (cube, r, 3), 3);
    int real = -1;
    for (int i = 0; i < 3; ++i)
        if (r[2 * i + 1] == 0)
            real = i;
    ASSERT_GE (real, 0);
    EXPECT_NEAR (r[2 * real], 1.0f, 1e-6f);

    double square[3] = { 0, 0, 2 }, rs[4] = { 9, 9, 9, 9 };
    EXPECT_EQ (SpecMath::findroot (square, rs, 2), 2);
    // 2x^2 gives the double root 0, written as two 0 + 0i pairs over the 9s.
    EXPECT_EQ (Doubles (rs, rs + 4), (Doubles { 0, 0, 0, 0 }));

    double trailing[4] = { 1, 2, 0, 0 }, rt[6] = { 7, 7, 7, 7, 7, 7 };
    // With the top two coefficients zero, only 1 + 2x remains, giving one root, -0.5.
    EXPECT_EQ (SpecMath::findroot (trailing, rt, 3), 1);
    EXPECT_EQ (rt[0], -0.5);
    EXPECT_EQ (rt[1], 0.0);
    EXPECT_EQ (rt[2], 7.0); // nothing further written

    double constant[1] = { 3 }, rc[2] = { 7, 7 };
    // An order-0 polynomial has no roots, and nothing is written.
    EXPECT_EQ (SpecMath::findroot (constant, rc, 0), 0);
    EXPECT_EQ (rc[0], 7.0);

    // A zero top coefficient and a zero constant term are both stripped: x (x - 2), order 3 nominal.
    float both[4] = { 0, -2, 1, 0 }, rb[6];
    EXPECT_EQ (SpecMath::findroot (both, rb, 3), 2);
    EXPECT_EQ (rb[0], 0.0f);
    // The remaining roots come out as 0 first, then 2.
    EXPECT_EQ (rb[2], 2.0f);
}

TEST (Roots, RootsOnTheImaginaryAxisAreFound)
{
    // Mended: a convergence test on the real part alone never passed near +-i, and the budget ran
    // out (-1) for polynomials as plain as (x + 2)(x^2 + 1).
    const double re[3] = { -2, 0, 0 }, im[3] = { 0, 1, -1 };
    // Ascending coefficients of (x + 2)(x^2 + 1) = x^3 + 2x^2 + x + 2.
    float f[4] = { 2, 1, 2, 1 }, rf[6];
    double d[4] = { 2, 1, 2, 1 }, rd[6];
    std::srand (5);
    expectSameRoots (rf, SpecMath::findroot (f, rf, 3), re, im, 3, 1e-5);
    expectSameRoots (rd, SpecMath::findroot (d, rd, 3), re, im, 3, 1e-12);

    const double re4[4] = { 0, 0, 0, 0 }, im4[4] = { 1, -1, 2, -2 };
    double e[5] = { 4, 0, 5, 0, 1 }, re4found[8]; // (x^2 + 1)(x^2 + 4)
    // Two conjugate pairs on the imaginary axis: +-i and +-2i.
    expectSameRoots (re4found, SpecMath::findroot (e, re4found, 4), re4, im4, 4, 1e-12);
}

TEST (Roots, RestartsAdvanceTheProcessRandomSequence)
{
    // Restarts draw from rand(): the sequence after a hard polynomial is not the one before.
    std::srand (77);
    const int untouched = std::rand();
    std::srand (77);
    double d[8] = { 1, 0, 0, 0, 0, 0, 0, 1 }, r[14]; // x^7 + 1: z = 0 starts on a flat point
    EXPECT_EQ (SpecMath::findroot (d, r, 7), 7);
    EXPECT_NE (std::rand(), untouched);
}

TEST (Roots, RebuildingThePolynomial)
{
    double re[3], im[3];
    float reals[4] = { 1, 0, -1, 0 }, pair[4] = { 0, 1, 0, -1 };
    // roottops builds the monic polynomial from n roots given as re, im pairs. The roots 1 and -1
    // give x^2 - 1, so re is {-1, 0, 1}.
    SpecMath::roottops (re, im, reals, 2);
    EXPECT_EQ (Doubles (re, re + 3), (Doubles { -1, 0, 1 }));
    EXPECT_EQ (Doubles (im, im + 3), (Doubles { 0, 0, 0 }));
    // The pair +-i gives x^2 + 1, and the imaginary parts cancel to zero.
    SpecMath::roottops (re, im, pair, 2);
    EXPECT_EQ (Doubles (re, re + 3), (Doubles { 1, 0, 1 }));
    EXPECT_EQ (Doubles (im, im + 3), (Doubles { 0, 0, 0 }));
}

//==============================================================================================
// Numerical tools

float minusPoint3 (float x, float*, int) { return x - 0.3f; }
float point3Minus (float x, float*, int) { return 0.3f - x; }
// The right-hand side dy/dx = -rate y, with rate passed as p[0].
float decay (float y, float* p, int) { return -p[0] * y; }

TEST (NumericalTools, BisectionRungeKuttaParabolaAndCubics)
{
    // froot searches between 0 and 1 and finds 0.3 whether the function rises or falls across it.
    EXPECT_NEAR (SpecMath::froot (minusPoint3, nullptr, 0, 0.0f, 1.0f, 1e-6f), 0.3f, 1e-6f);
    EXPECT_NEAR (SpecMath::froot (point3Minus, nullptr, 0, 0.0f, 1.0f, 1e-6f), 0.3f, 1e-6f);
    EXPECT_NEAR (SpecMath::froot (minusPoint3, nullptr, 0, 0.0f, 1.0f, 0.0f), 0.3f, 1e-7f); // tol raised

    float rate = 1.0f;
    // rk4 returns the change of y over one step, not the new y. From y = 1 with step 0.1 this is
    // -0.1 + 0.005 - 0.000166667 + 0.0000041667 = -0.0951625, against exp (-0.1) - 1 = -0.0951626.
    EXPECT_NEAR (SpecMath::rk4 (decay, &rate, 1, 1.0f, 0.1f), -0.0951625f, 1e-6f);

    // paraext takes three equally spaced samples. It returns the extremum's offset from the middle
    // sample in re and its value in im.
    auto ext = [] (float a, float b, float c) { const auto r = SpecMath::paraext (a, b, c); return std::make_pair (r.re, r.im); };
    EXPECT_EQ (ext (0, 1, 0), std::make_pair (0.0f, 1.0f));
    EXPECT_EQ (ext (1, 0, 1), std::make_pair (0.0f, 0.0f));
    // Through 0, 1, 1 the vertex is at (1 - 0) / (2 (2 - 0 - 1)) = 0.5, with value 1 + 0.25 * 1 *
    // 0.5 = 1.125.
    EXPECT_EQ (ext (0, 1, 1), std::make_pair (0.5f, 1.125f));
    // Samples on a straight line have no vertex, so the middle sample is returned at offset 0.
    EXPECT_EQ (ext (0, 1, 2), std::make_pair (0.0f, 1.0f));

    float cr[4], y[4] = { 0, 1, 2, 3 };
    SpecMath::fitcubic (cr, y);
    // The four samples sit at x = -1, 0, 1 and 2; the values 0, 1, 2, 3 there give 1 + x, in
    // ascending powers.
    EXPECT_EQ (Floats (cr, cr + 4), (Floats { 1, 1, 0, 0 }));

    // Through (1, 2) and (3, 4) with slopes 0 and 1: check the values and slopes of the cubic.
    double c[4];
    // The arguments are the two points, each followed by its slope there.
    SpecMath::fitcubic (c, 1.0f, 2.0f, 0.0f, 3.0f, 4.0f, 1.0f);
    // The cubic's ascending coefficients c[0] to c[3], evaluated by Horner's rule; slope is its
    // derivative.
    auto value = [&c] (double x) { return ((c[3] * x + c[2]) * x + c[1]) * x + c[0]; };
    auto slope = [&c] (double x) { return (3 * c[3] * x + 2 * c[2]) * x + c[1]; };
    EXPECT_NEAR (value (1), 2, 1e-5);
    EXPECT_NEAR (value (3), 4, 1e-5);
    EXPECT_NEAR (slope (1), 0, 1e-5);
    EXPECT_NEAR (slope (3), 1, 1e-5);
    SpecMath::fitcubic (c, 2.0f, 5.0f, 1.0f, 2.0f, 7.0f, 1.0f);
    // With both x equal there is no span, and the constant 6, the mean of 5 and 7, is returned.
    EXPECT_EQ (Doubles (c, c + 4), (Doubles { 6, 0, 0, 0 }));

    float xs[4] = { 0, 1, 2, 4 }, ys[4] = { 0, 1, 4, 16 };
    // Four points: the cubic spans the middle two, and the slope at each is the mean of the secant
    // slopes on either side.
    SpecMath::fitcubic (c, xs, ys);
    EXPECT_NEAR (value (1), 1, 1e-5);
    EXPECT_NEAR (value (2), 4, 1e-5);
    EXPECT_NEAR (slope (1), 2, 1e-5); // mean of 1 and 3
    EXPECT_NEAR (slope (2), 4.5, 1e-5); // mean of 3 and 6
}
} // namespace
