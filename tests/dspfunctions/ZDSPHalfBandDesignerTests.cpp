// The half-band polyphase IIR designer: its published designs, an independent evaluation of the
// two-path filter against the attenuation it reports, its delays and its delay-constrained search.
#include "dspfunctions/halfband/PolyphaseIir2Designer.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <complex>
#include <vector>

namespace
{
using zhb::PolyphaseIir2Designer;
using Complex = std::complex<double>;
constexpr double pi = 3.141592653589793;

/** 0.5 (A0(z^2) + z^-1 A1(z^2)), A_b the product of (a + z^-2) / (1 + a z^-2) over branch b. */
double halfBandMagnitude (const std::vector<double>& coef, double f)
{
    // z1 is e^(-j2πf) and z2 = z1^2. Coefficients alternate between branches: even indices feed A0
    // and odd indices feed A1, so 12 coefficients give 6 per branch.
    const Complex z1 = std::polar (1.0, -2 * pi * f), z2 = z1 * z1;
    Complex branch[2] = { 1.0, 1.0 };
    for (std::size_t k = 0; k < coef.size(); ++k)
        branch[k % 2] *= (coef[k] + z2) / (1.0 + coef[k] * z2);
    return std::abs (0.5 * (branch[0] + z1 * branch[1]));
}

TEST (HalfBandDesigner, PublishedDesigns)
{
    std::vector<double> coef (32);
    // Requesting 100 dB at transition width 0.01 yields 12 strictly increasing coefficients. Their
    // reported attenuation, 104.53 dB, exceeds the request.
    ASSERT_EQ (PolyphaseIir2Designer::compute_coefs (coef.data(), 100.0, 0.01), 12);
    EXPECT_NEAR (coef[0], 0.036682, 1e-6);
    EXPECT_NEAR (coef[11], 0.987816, 1e-6);
    for (int i = 1; i < 12; ++i)
        EXPECT_GT (coef[(std::size_t) i], coef[(std::size_t) i - 1]);
    EXPECT_NEAR (PolyphaseIir2Designer::compute_atten_from_order_tbw (12, 0.01), 104.53, 0.01);

    ASSERT_EQ (PolyphaseIir2Designer::compute_coefs (coef.data(), 60.0, 0.05), 5);
    const double expected[5] = { 0.082947, 0.285641, 0.519644, 0.729135, 0.910331 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (coef[(std::size_t) i], expected[i], 1e-6) << i;

    double k, q;
    PolyphaseIir2Designer::compute_transition_param (k, q, 0.01);
    // compute_transition_param fills k and q. Feeding q to compute_order gives order 25, which
    // matches the 12 coefficients through count = (order - 1) / 2.
    EXPECT_EQ (PolyphaseIir2Designer::compute_order (100.0, q), 25);
}

struct Design
{
    // The attenuation is in dB. tbw is the transition width as a fraction of the sample rate,
    // centred on 0.25 as the sweep below uses.
    double attenuation, tbw;
};

class HalfBandResponse : public ::testing::TestWithParam<Design>
{
};

TEST_P (HalfBandResponse, StopBandMeetsTheReportedAttenuationAndThePassBandIsFlat)
{
    const auto d = GetParam();
    std::vector<double> coef (64);
    const int n = PolyphaseIir2Designer::compute_coefs (coef.data(), d.attenuation, d.tbw);
    // The vector is trimmed to the returned count, so halfBandMagnitude sees only the designed
    // coefficients.
    coef.resize ((std::size_t) n);
    const double reported = PolyphaseIir2Designer::compute_atten_from_order_tbw (n, d.tbw);
    EXPECT_GE (reported, d.attenuation);

    double stopMax = 0, passDeviation = 0;
    for (int i = 0; i <= 20000; ++i)
    {
        // Each of the 20001 steps samples the stop band from 0.25 + tbw/2 to 0.5, and the pass
        // band from 0 to 0.25 - tbw/2. The min keeps rounding from stepping past 0.5.
        const double fs = 0.25 + d.tbw / 2 + (0.25 - d.tbw / 2) * i / 20000.0;
        stopMax = std::max (stopMax, halfBandMagnitude (coef, std::min (fs, 0.5)));
        const double fp = (0.25 - d.tbw / 2) * i / 20000.0;
        passDeviation = std::max (passDeviation, std::fabs (halfBandMagnitude (coef, fp) - 1.0));
    }
    EXPECT_NEAR (-20 * std::log10 (stopMax), reported, 0.01);
    // delta is the linear stop-band amplitude. For example, 100 dB gives delta = 1e-5 and a
    // pass-band bound of 5e-11, plus 1e-9 slack.
    const double delta = std::pow (10.0, -reported / 20);
    EXPECT_LE (passDeviation, delta * delta / 2 + 1e-9);
}

INSTANTIATE_TEST_SUITE_P (Designs, HalfBandResponse,
                          ::testing::Values (Design { 60, 0.05 }, Design { 80, 0.02 }, Design { 100, 0.01 },
                                             Design { 70, 0.1 }, Design { 120, 0.04 }));

TEST (HalfBandDesigner, OrderAndCountAgree)
{
    double k, q;
    for (double tbw : { 0.3, 0.1, 0.01 })
    {
        PolyphaseIir2Designer::compute_transition_param (k, q, tbw);
        for (double attenuation : { 1.0, 3.0, 20.0, 60.0, 150.0 })
        {
            // Every order must be odd and at least 3. The count from compute_nbr_coefs_from_proto
            // must be (order - 1) / 2, and that count must report at least the requested
            // attenuation.
            const int order = PolyphaseIir2Designer::compute_order (attenuation, q);
            EXPECT_EQ (order % 2, 1);
            EXPECT_GE (order, 3);
            const int count = PolyphaseIir2Designer::compute_nbr_coefs_from_proto (attenuation, tbw);
            EXPECT_EQ (count, (order - 1) / 2) << attenuation << " " << tbw;
            EXPECT_GE (PolyphaseIir2Designer::compute_atten_from_order_tbw (count, tbw), attenuation);
        }
    }
}

TEST (HalfBandDesigner, OrderBelowOneDecibelAndNearZeroBandwidth)
{
    // Mended: r below 2 is read as a signed value (a negative r no longer passes an unsigned test
    // into r | 1), and ceil (...) is clamped to the int range before the conversion.
    double k, q;
    // Attenuations below 1 dB, down to 0.01 and NaN, all yield the minimum order 3, which is one
    // coefficient.
    PolyphaseIir2Designer::compute_transition_param (k, q, 0.1);
    EXPECT_EQ (PolyphaseIir2Designer::compute_order (0.5, q), 3);
    EXPECT_EQ (PolyphaseIir2Designer::compute_order (0.01, q), 3);
    EXPECT_EQ (PolyphaseIir2Designer::compute_nbr_coefs_from_proto (0.5, 0.1), 1);
    EXPECT_EQ (PolyphaseIir2Designer::compute_order (std::nan (""), q), 3);

    // An attenuation beyond double range sends ceil (...) to infinity.
    EXPECT_EQ (PolyphaseIir2Designer::compute_order (1e6, q), INT_MAX);
    EXPECT_EQ (PolyphaseIir2Designer::compute_order (HUGE_VAL, q), INT_MAX);
    EXPECT_EQ (PolyphaseIir2Designer::compute_nbr_coefs_from_proto (1e6, 0.1), INT_MAX >> 1);
    // The narrowest bandwidths still give odd orders of at least 3.
    PolyphaseIir2Designer::compute_transition_param (k, q, 1e-300);
    const int narrow = PolyphaseIir2Designer::compute_order (100.0, q);
    EXPECT_EQ (narrow % 2, 1);
    EXPECT_GE (narrow, 3);
}

TEST (HalfBandDelays, UnitSections)
{
    // At a = 0.5 and zero frequency, with the flag false, the unit section's phase delay is
    // expected to be exactly 2/3.
    EXPECT_NEAR (PolyphaseIir2Designer::compute_unit_phase_delay (0.5, 0.0, false), 2.0 / 3, 1e-15);
    for (double a : { 0.1, 0.5, 0.9 })
    {
        // The low-frequency limit, and continuity across the frequency where the raw phase wraps.
        const double limit = PolyphaseIir2Designer::compute_unit_phase_delay (a, 0.0, false);
        EXPECT_NEAR (PolyphaseIir2Designer::compute_unit_phase_delay (a, 1e-7, false), limit, 1e-6);
        // A wrap would show as a jump of a whole turn in the phase w d.
        double previous = 2 * pi * 0.001 * PolyphaseIir2Designer::compute_unit_phase_delay (a, 0.001, false);
        // The phase is formed as 2πf times the phase delay and stepped by 0.001. A jump of 0.5 rad
        // or more between neighbours would reveal a wrap.
        for (double f = 0.002; f < 0.5; f += 0.001)
        {
            const double phase = 2 * pi * f * PolyphaseIir2Designer::compute_unit_phase_delay (a, f, false);
            EXPECT_LT (std::fabs (phase - previous), 0.5) << a << " " << f;
            previous = phase;
        }
        // Group delay as the derivative of the phase, w times the phase delay.
        const double f = 0.13, h = 1e-6;
        auto phase = [a] (double x) { return 2 * pi * x * PolyphaseIir2Designer::compute_unit_phase_delay (a, x, false); };
        // The central difference over 2h gives dφ/df. Dividing by 2π more converts it to samples,
        // hence the 4πh denominator.
        EXPECT_NEAR (PolyphaseIir2Designer::compute_unit_group_delay (a, f, false), (phase (f + h) - phase (f - h)) / (4 * pi * h), 1e-5);
    }
}

TEST (HalfBandDelays, WholeFilters)
{
    // With no coefficients, the phase delay is 0.5.
    EXPECT_EQ (PolyphaseIir2Designer::compute_phase_delay (nullptr, 0, 0.1, false), 0.5);
    const double coef[4] = { 0.1, 0.4, 0.7, 0.9 };
    // With the flag true, the whole-filter phase delay must equal the sum of the unit delays of
    // coefficients 0 and 2 only.
    const double first = PolyphaseIir2Designer::compute_unit_phase_delay (0.1, 0.1, true)
                         + PolyphaseIir2Designer::compute_unit_phase_delay (0.7, 0.1, true);
    EXPECT_NEAR (PolyphaseIir2Designer::compute_phase_delay (coef, 4, 0.1, true), first, 1e-15);

    // The group delay counts the even-indexed coefficients only.
    const double odd[4] = { 0.1, 0.99, 0.7, -0.5 };
    // The odd-indexed entries differ between coef and odd, but the group delays must be identical.
    // A count of 0 gives 0.
    EXPECT_EQ (PolyphaseIir2Designer::compute_group_delay (coef, 4, 0.1, false),
               PolyphaseIir2Designer::compute_group_delay (odd, 4, 0.1, false));
    EXPECT_EQ (PolyphaseIir2Designer::compute_group_delay (coef, 0, 0.1, false), 0.0);
}

TEST (HalfBandDelays, ConstrainedDesignsEndInEachOfTheirResults)
{
    const int n = 6;
    std::vector<double> coef (n, -5.0);
    double atten = -1, tbw = -1;
    const double f = 0.05;

    // A delay between those of the two bounding bandwidths is reached.
    std::vector<double> probe (n);
    // The delays at the two bounding widths, 0.05 and 0.2, bracket a target set at their midpoint.
    // The search must land on it within the precision 1e-9, at a width strictly between the
    // bounds.
    PolyphaseIir2Designer::compute_coefs_spec_order_tbw (probe.data(), n, 0.05);
    const double dWide = PolyphaseIir2Designer::compute_group_delay (probe.data(), n, f, false);
    PolyphaseIir2Designer::compute_coefs_spec_order_tbw (probe.data(), n, 0.2);
    const double dNarrow = PolyphaseIir2Designer::compute_group_delay (probe.data(), n, f, false);
    const double target = (dWide + dNarrow) / 2;
    EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_gdly (coef.data(), &atten, &tbw, n, target, f, 1e-9,
                                                                     0, 1000, 0.05, 0.2),
               PolyphaseIir2Designer::ResCode_OK);
    EXPECT_NEAR (PolyphaseIir2Designer::compute_group_delay (coef.data(), n, f, false), target, 1e-9);
    EXPECT_GT (tbw, 0.05);
    EXPECT_LT (tbw, 0.2);
    // The reported attenuation must equal what compute_atten_from_order_tbw gives for the order
    // and the width found.
    EXPECT_NEAR (atten, PolyphaseIir2Designer::compute_atten_from_order_tbw (n, tbw), 1e-9);

    const double pTarget = PolyphaseIir2Designer::compute_phase_delay (coef.data(), n, f, false) + 0.01;
    // Null attenuation and width pointers are accepted, and the search still writes the
    // coefficients.
    EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_pdly (coef.data(), nullptr, nullptr, n, pTarget, f,
                                                                     1e-9, 0, 1000, 0.02, 0.3),
               PolyphaseIir2Designer::ResCode_OK);
    EXPECT_NEAR (PolyphaseIir2Designer::compute_phase_delay (coef.data(), n, f, false), pTarget, 1e-9);

    // Outside the range: -1, coef untouched.
    std::vector<double> untouched (n, -5.0);
    // A target of 1000 samples lies outside the delays the width bounds allow, so coef keeps its
    // -5 fill.
    EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_gdly (untouched.data(), &atten, &tbw, n, 1000.0, f,
                                                                     1e-9, 0, 1000, 0.05, 0.2),
               PolyphaseIir2Designer::ResCode_FAIL_BOUNDS);
    EXPECT_EQ (untouched, std::vector<double> (n, -5.0));

    // Attenuation bounds that exclude the result: -2 after the search, outputs untouched.
    atten = tbw = -1;
    // A lower attenuation bound of 500 excludes the design found, so neither output is written and
    // both stay at -1.
    EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_gdly (coef.data(), &atten, &tbw, n, target, f, 1e-9,
                                                                     500, 1000, 0.05, 0.2),
               PolyphaseIir2Designer::ResCode_FAIL_ATTEN);
    EXPECT_EQ (atten, -1);
    EXPECT_EQ (tbw, -1);

    // A precision no bisection reaches: -3.
    EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_gdly (coef.data(), &atten, &tbw, n, target, f, -1.0,
                                                                     0, 1000, 0.05, 0.2),
               PolyphaseIir2Designer::ResCode_FAIL_PRECISION);
}

TEST (HalfBandDelays, CountsOutsideTheScratchCapacityAreRefused)
{
    // Mended: the scratch sets hold 256 coefficients and the count was not checked.
    std::vector<double> coef (300, -5.0);
    // Counts of 0, negative, or above 256 must be refused by both searches. The vector holds 300
    // entries, so any write would land inside it and show in the final comparison.
    for (int n : { 0, -4, 257, 1000 })
    {
        EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_pdly (coef.data(), nullptr, nullptr, n, 3.0, 0.1,
                                                                         1e-6, 0, 1000, 0.01, 0.4),
                   PolyphaseIir2Designer::ResCode_FAIL_BOUNDS);
        EXPECT_EQ (PolyphaseIir2Designer::compute_coefs_spec_order_gdly (coef.data(), nullptr, nullptr, n, 3.0, 0.1,
                                                                         1e-6, 0, 1000, 0.01, 0.4),
                   PolyphaseIir2Designer::ResCode_FAIL_BOUNDS);
    }
    EXPECT_EQ (coef, std::vector<double> (300, -5.0));
}
} // namespace
