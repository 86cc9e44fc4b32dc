// Special and Bessel functions against mpmath (50 digits) and scipy at a few hundred points each,
// both sides of every segment edge included; their special values, float twins and bad input.
#include "dspfunctions/blockdsp/SpecMath.h"
#include "tests/dspfunctions/reference/ZDSPInverseHyperbolicReference.h"
#include "tests/dspfunctions/reference/ZDSPMathReference.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace
{
using zdsp::SpecMath;
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

/** Distance in float ulps of the expected value. */
double floatUlps (float got, double expected)
{
    const float e = (float) expected;
    const double ulp = std::nextafter (std::fabs (e), INFINITY) - std::fabs (e);
    return std::fabs ((double) got - expected) / ulp;
}

struct Evaluation
{
    double value;
    double allowed;
};

/** Each function's result and its allowed error at the reference point. */
Evaluation evaluate (const zdspmathref::SpecialCase& c)
{
    const std::string f = c.function;
    const double x = c.x, e = std::fabs (c.expected);
    if (f == "erf")
        return { SpecMath::erf (x), 2.2e-16 };
    if (f == "erfc")
    {
        // About 4e-15 relative up to |x| = 7; beyond, the rounding of x * x inside exp (-x * x)
        // adds up to x^2 2^-53.
        const double relative = std::fabs (x) <= 7 ? 4e-15 : 4e-15 + x * x * 1.1102230246251565e-16;
        return { SpecMath::erfc (x), relative * e };
    }
    if (f == "gammaln")
    {
        const double w = std::fabs (x);
        // Near w = 0 the value is large and only the rounding of -ln y remains.
        const double allowed = w < 8 ? std::max (4e-15, 2.2e-16 * e) : 6e-16 * e;
        return { SpecMath::gammaln (x), allowed };
    }
    if (f == "gammalnf")
    {
        // 1.2e-7 below 6; above, a few float ulps of the Stirling product (w - 0.5) ln w.
        const double product = (x - 0.5) * std::log (x);
        // Both plus the rounding of the float result itself.
        const double allowed = (x < 6 ? 1.2e-7 : 4.0 * 1.1920929e-7 * std::max (product, 1.0)) + 0.6e-7 * e;
        return { SpecMath::gammalnf ((float) x), allowed };
    }
    if (f == "dbesj0")
        return { SpecMath::dbesj0 (x), 1e-15 };
    if (f == "dbesj1")
        return { SpecMath::dbesj1 (x), 1e-15 };
    if (f == "bessj")
        return { SpecMath::bessj ((float) x, (int) c.second), 1e-6 * std::max (e, 1e-3) + 2e-8 };
    if (f == "rgamma")
        return { SpecMath::rgamma ((float) c.second, (float) x), 1e-6 * e + 1e-12 };
    if (f == "rbeta")
        return { SpecMath::rbeta ((float) x, (float) c.second, (float) c.third), 1e-6 * e + 1e-12 };
    ADD_FAILURE() << "unknown function " << f;
    return { nan, 0 };
}

/** One test per function over all its reference points. */
class SpecialFunctionReference : public ::testing::TestWithParam<std::string>
{
};

TEST_P (SpecialFunctionReference, WithinItsBoundAtEveryPoint)
{
    int points = 0;
    for (const auto& c : zdspmathref::specialCases)
    {
        if (GetParam() != c.function)
            continue;
        ++points;
        if (GetParam() == "probit")
        {
            // Within one float ulp of scipy.stats.norm.ppf.
            EXPECT_LE (floatUlps (SpecMath::probit ((float) c.x), c.expected), 1.0) << c.x;
            continue;
        }
        const auto result = evaluate (c);
        EXPECT_LE (std::fabs (result.value - c.expected), result.allowed)
            << c.function << " (" << c.x << ", " << c.second << ", " << c.third << ") = " << result.value
            << " expected " << c.expected;
    }
    EXPECT_GT (points, 0) << "no reference points";
}

INSTANTIATE_TEST_SUITE_P (Mpmath, SpecialFunctionReference,
                          ::testing::Values ("erf", "erfc", "gammaln", "gammalnf", "dbesj0", "dbesj1", "bessj",
                                             "probit", "rgamma", "rbeta"),
                          [] (const auto& info) { return info.param; });

TEST (SpecialFunctions, ExactValuesAtTheEnds)
{
    EXPECT_EQ (SpecMath::erf (0.0), 0.0);
    EXPECT_EQ (SpecMath::erf (6.9), 1.0);
    EXPECT_EQ (SpecMath::erf (-6.9), -1.0);
    EXPECT_EQ (SpecMath::erf (40.0), 1.0);
    EXPECT_EQ (SpecMath::erfc (0.0), 1.0);
    EXPECT_EQ (SpecMath::gammaln (0.0), inf);
    EXPECT_EQ (SpecMath::gammalnf (0.0f), (float) inf);
    EXPECT_EQ (SpecMath::gammalnf (3.0f), 0.693147182f);
    EXPECT_LE (std::fabs (SpecMath::gammaln (1.0)), 2e-17);
    EXPECT_LE (std::fabs (SpecMath::gammaln (2.0)), 2e-17);
    EXPECT_EQ (SpecMath::probit (0.5f), 0.0f);
    EXPECT_EQ (SpecMath::probit (0.0f), -3.4028235e38f);
    EXPECT_EQ (SpecMath::probit (1.0f), 3.4028235e38f);
    EXPECT_NEAR (SpecMath::probit (0.975f), 1.959964f, 2e-6f);
    EXPECT_EQ (SpecMath::rgamma (0.0f, 1.0f), -1.0f);
    EXPECT_EQ (SpecMath::rgamma (1.0f, 0.0f), 0.0f);
    EXPECT_NEAR (SpecMath::rgamma (1.0f, 0.7f), 1.0f - std::exp (-0.7f), 1e-7f);
    EXPECT_NEAR (SpecMath::rbeta (0.5f, 2.0f, 2.0f), 0.5f, 1e-7f);
    EXPECT_NEAR (SpecMath::rbeta (0.3f, 1.0f, 1.0f), 0.3f, 1e-7f);
    EXPECT_EQ (SpecMath::rbeta (0.0f, 2.0f, 3.0f), 0.0f);
    EXPECT_EQ (SpecMath::rbeta (1.0f, 2.0f, 3.0f), 1.0f);
    EXPECT_EQ (SpecMath::rbeta (2.0f, -1.0f, 3.0f), -1.0f); // a <= 0 before the range of x
    EXPECT_EQ (SpecMath::dbesj0 (0.0), 1.0);
    EXPECT_EQ (SpecMath::dbesj1 (0.0), 0.0);
    EXPECT_NEAR (SpecMath::dbesj0 (2.0), 0.22389077914123567, 1e-15);
    EXPECT_NEAR (SpecMath::dbesj1 (2.0), 0.5767248077568734, 1e-15);
}

TEST (SpecialFunctions, SymmetriesAndComplements)
{
    for (double x = -8.0; x <= 8.0; x += 0.37)
    {
        EXPECT_NEAR (SpecMath::erfc (x) + SpecMath::erf (x), 1.0, 1e-15) << x;
        if (x > 0)
        {
            EXPECT_EQ (SpecMath::erfc (-x), 2.0 - SpecMath::erfc (x)) << x;
        }
        EXPECT_EQ (SpecMath::erf (-x), -SpecMath::erf (x)) << x;
        EXPECT_EQ (SpecMath::gammaln (-x), SpecMath::gammaln (x)) << x;
        EXPECT_EQ (SpecMath::dbesj0 (-x), SpecMath::dbesj0 (x)) << x;
        EXPECT_EQ (SpecMath::dbesj1 (-x), -SpecMath::dbesj1 (x)) << x;
        EXPECT_EQ (SpecMath::bessj ((float) x, -1), -SpecMath::bessj ((float) x, 1)) << x;
        EXPECT_EQ (SpecMath::bessj ((float) x, -4), SpecMath::bessj ((float) x, 4)) << x;
    }
}

TEST (SpecialFunctions, FloatTwinsAreTheDoubleResultsRounded)
{
    for (float x = -9.0f; x <= 9.0f; x += 0.0173f)
    {
        EXPECT_LE (floatUlps (SpecMath::erff (x), SpecMath::erf (x)), 1.0) << x;
        EXPECT_LE (floatUlps (SpecMath::erfcf (x), SpecMath::erfc (x)), 1.0) << x;
        EXPECT_NEAR (SpecMath::asinhf (x), std::asinh (x), 4e-6f * (1 + std::fabs (x)));
        EXPECT_NEAR (SpecMath::asinh ((double) x), std::asinh ((double) x), 1e-14 * (1 + std::fabs (x)));
    }
    EXPECT_NEAR (SpecMath::acosh (2.0), std::acosh (2.0), 1e-15);
    EXPECT_NEAR (SpecMath::atanh (0.5), std::atanh (0.5), 1e-15);
    EXPECT_NEAR (SpecMath::acoshf (3.0f), std::acosh (3.0f), 1e-6f);
    EXPECT_NEAR (SpecMath::atanhf (-0.25f), std::atanh (-0.25f), 1e-6f);
    EXPECT_TRUE (std::isnan (SpecMath::acosh (0.5))); // no domain guard
    EXPECT_EQ (SpecMath::atanh (1.0), inf);
}

TEST (InverseHyperbolics, WithinTwoFloatUlpsOfNumpyOverTheWholeRange)
{
    // Subnormals to the largest float, both signs, both sides of 0, 1, 2 and the large-argument
    // form: the double forms are checked at the same points to a few of their own ulps.
    for (const auto& c : zdspinvhypref::cases)
    {
        const bool sinh = std::string (c.function) == "asinh";
        for (int i = 0; i < c.count; ++i)
        {
            const float x = c.x[i];
            const double expected = c.expected[i];
            EXPECT_LE (floatUlps (sinh ? SpecMath::asinhf (x) : SpecMath::acoshf (x), expected), 2.0)
                << c.function << "f (" << x << ") expected " << expected;
            EXPECT_NEAR (sinh ? SpecMath::asinh (x) : SpecMath::acosh (x), expected, 5e-16 * std::fabs (expected))
                << c.function << " (" << x << ")";
        }
    }
}

TEST (InverseHyperbolics, SignsInfinitiesAndTheDomainOfAcosh)
{
    struct Case { double x, asinhValue, acoshValue; };
    const Case cases[] = {
        { 0.0, 0.0, nan },
        { 1.0, 0.881373587019543, 0.0 },
        { 0.5, 0.48121182505960347, nan },
        { -1.0, -0.881373587019543, nan },
        { -3.0, -1.8184464592320668, nan },
        { inf, inf, inf },
        { -inf, -inf, nan },
        { nan, nan, nan },
    };
    auto same = [] (double got, double expected, double tolerance)
    { return std::isnan (expected) ? std::isnan (got) : (got == expected || std::fabs (got - expected) <= tolerance); };

    for (const auto& c : cases)
    {
        EXPECT_TRUE (same (SpecMath::asinhf ((float) c.x), c.asinhValue, 1e-7)) << "asinhf " << c.x;
        EXPECT_TRUE (same (SpecMath::acoshf ((float) c.x), c.acoshValue, 1e-7)) << "acoshf " << c.x;
        EXPECT_TRUE (same (SpecMath::asinh (c.x), c.asinhValue, 1e-15)) << "asinh " << c.x;
        EXPECT_TRUE (same (SpecMath::acosh (c.x), c.acoshValue, 1e-15)) << "acosh " << c.x;
    }

    // Odd: the sign of zero survives, and -x gives exactly the negated value.
    EXPECT_TRUE (std::signbit (SpecMath::asinhf (-0.0f)));
    EXPECT_TRUE (std::signbit (SpecMath::asinh (-0.0)));
    for (float x : { 1e-30f, 3e-4f, 0.7f, 1.9f, 2.1f, 1000.0f, 5000.0f, 3e38f })
        EXPECT_EQ (SpecMath::asinhf (-x), -SpecMath::asinhf (x)) << x;
}

TEST (SpecialFunctions, SegmentEdgesShowNoStep)
{
    // One ulp apart across each edge, the values differ by no more than the error bound allows.
    auto step = [] (double (*f) (double), double edge) { return std::fabs (f (std::nextafter (edge, 0.0)) - f (edge)); };
    for (double edge : { 2.2, 6.9 })
        EXPECT_LE (step (SpecMath::erf, edge), 4.5e-16) << edge;
    for (double edge : { 0.5, 3.5, 8.0 })
        EXPECT_LE (step (SpecMath::gammaln, edge), 8e-15) << edge;
    for (double edge : { 1.0, 8.5, 12.5 })
    {
        EXPECT_LE (step (SpecMath::dbesj0, edge), 2e-15) << edge;
        EXPECT_LE (step (SpecMath::dbesj1, edge), 2e-15) << edge;
    }
}

TEST (SpecialFunctions, BesselRecurrencesBothWays)
{
    // bessj (10, 3) runs forward, bessj (2, 3) backward; n = 40 starts at m = 64.
    EXPECT_NEAR (SpecMath::bessj (10.0f, 3), 0.058379379305186815f, 1e-7f);
    EXPECT_NEAR (SpecMath::bessj (2.0f, 3), 0.12894324947440206f, 1e-7f);
    EXPECT_NEAR (SpecMath::bessj (30.0f, 40), 0.000361202360889659f, 1e-9f);
    EXPECT_EQ (SpecMath::bessj (0.0f, 5), 0.0f);
    EXPECT_EQ (SpecMath::bessj (1.0f, 0), (float) SpecMath::dbesj0 (1.0));
}

TEST (SpecialFunctions, NaNPropagatesAndNeverIndexesATable)
{
    EXPECT_TRUE (std::isnan (SpecMath::erf (nan)));
    EXPECT_TRUE (std::isnan (SpecMath::erff (std::nanf (""))));
    EXPECT_TRUE (std::isnan (SpecMath::erfc (nan)));
    EXPECT_TRUE (std::isnan (SpecMath::gammaln (nan)));
    EXPECT_TRUE (std::isnan (SpecMath::gammalnf (std::nanf (""))));
    EXPECT_TRUE (std::isnan (SpecMath::probit (std::nanf (""))));
    EXPECT_TRUE (std::isnan (SpecMath::dbesj0 (nan)));
    EXPECT_TRUE (std::isnan (SpecMath::dbesj1 (-nan)));
    for (int n : { 0, 1, 2, 7, 45, -3 })
        EXPECT_TRUE (std::isnan (SpecMath::bessj (std::nanf (""), n))) << n;
    EXPECT_EQ (SpecMath::rgamma (std::nanf (""), 1.0f), -1.0f);
    EXPECT_EQ (SpecMath::rgamma (2.0f, std::nanf ("")), -1.0f);
    EXPECT_EQ (SpecMath::rbeta (std::nanf (""), 1.0f, 2.0f), -1.0f);
    EXPECT_EQ (SpecMath::rbeta (0.5f, std::nanf (""), 2.0f), -1.0f);

    EXPECT_EQ (SpecMath::erf (inf), 1.0);
    EXPECT_EQ (SpecMath::erf (-inf), -1.0);
    EXPECT_EQ (SpecMath::erfc (inf), 0.0);
    EXPECT_EQ (SpecMath::erfc (-inf), 2.0);
    EXPECT_EQ (SpecMath::gammaln (-inf), inf);
    EXPECT_EQ (SpecMath::gammalnf ((float) inf), (float) inf);
    EXPECT_TRUE (std::isnan (SpecMath::dbesj0 (inf)));
    EXPECT_TRUE (std::isnan (SpecMath::dbesj1 (-inf)));
    EXPECT_EQ (SpecMath::dbesj0 (1e300), SpecMath::dbesj0 (1e300)); // finite far out: no NaN
}

TEST (SpecialFunctions, BesselOrdersFarAboveTheArgument)
{
    // INT_MIN negates in 64 bits (an even order, sign +1); such orders give 0 at once.
    EXPECT_EQ (SpecMath::bessj (0.5f, INT_MIN), 0.0f);
    EXPECT_EQ (SpecMath::bessj (-3.0f, INT_MAX), 0.0f);
    // Short of underflow the recurrence still runs: J_70 (20) = 2.0127e-31.
    EXPECT_NEAR (SpecMath::bessj (20.0f, 70), 2.0126587e-31f, 2e-37f);
}

TEST (SpecialFunctions, BesselOfANegativeArgumentIsTheMirroredOne)
{
    // Mended: a negative argument took the backward recurrence from too low a start.
    for (int n : { 2, 3, 4, 7, 12 })
        for (float x : { 0.5f, 3.0f, 6.0f, 9.5f, 20.0f })
        {
            const float sign = n % 2 == 0 ? 1.0f : -1.0f;
            EXPECT_EQ (SpecMath::bessj (-x, n), sign * SpecMath::bessj (x, n)) << n << " " << x;
        }
    EXPECT_NEAR (SpecMath::bessj (-6.0f, 2), -0.24287320996018547f, 1e-7f);
}
} // namespace
