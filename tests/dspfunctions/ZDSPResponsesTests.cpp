// Frequency and group-delay responses against scipy.signal.freqz, freqs and group_delay (with
// numpy.unwrap), and their defining small cases.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/reference/ZDSPMathReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using zdsp::BlkDsp;
using Floats = std::vector<float>;
// Float pi for the expected phases.
constexpr float pi = 3.14159265f;

class ResponseReference : public ::testing::TestWithParam<zdspmathref::ResponseCase>
{
};

TEST_P (ResponseReference, MatchesScipy)
{
    const auto& c = GetParam();
    const std::size_t n = (std::size_t) c.count;
    Floats f (c.f, c.f + n), mag (n), ph (n), gd (n);
    // Digital cases ("z") take double coefficients; analog ones take float.
    const bool digital = std::string (c.kind) == "z";
    if (digital)
    {
        std::vector<double> a (c.az, c.az + c.na + 1), b (c.bz, c.bz + c.nb + 1);
        // Arguments are magnitude, phase, frequencies and count, then the denominator a of order
        // na and the numerator b of order nb.
        BlkDsp::freqz (mag.data(), ph.data(), f.data(), c.count, a.data(), c.na, b.data(), c.nb);
        BlkDsp::gdelz (gd.data(), f.data(), c.count, a.data(), c.na, b.data(), c.nb);
        EXPECT_EQ (f, Floats (c.f, c.f + n)); // left as it was
    }
    else
    {
        // freqs scales its frequency array in place by 2 pi, so gdels is given an unscaled copy,
        // f2.
        Floats a (c.as, c.as + c.na + 1), b (c.bs, c.bs + c.nb + 1), f2 = f;
        BlkDsp::freqs (mag.data(), ph.data(), f.data(), c.count, a.data(), c.na, b.data(), c.nb);
        BlkDsp::gdels (gd.data(), f2.data(), c.count, a.data(), c.na, b.data(), c.nb);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_EQ (f[k], c.f[k] * 6.2831855f); // left scaled
    }
    // Relative 1e-5, with a floor for values near zero (phase and delay cross it).
    for (std::size_t k = 0; k < n; ++k)
    {
        // Magnitude is held to a purely relative bound.
        EXPECT_NEAR (mag[k], c.magnitude[k], 1e-5 * std::fabs (c.magnitude[k])) << k;
        EXPECT_NEAR (ph[k], c.phase[k], 1e-5 * std::max (1.0, std::fabs (c.phase[k]))) << k;
        EXPECT_NEAR (gd[k], c.groupDelay[k], 1e-5 * std::max (1.0, std::fabs (c.groupDelay[k]))) << k;
    }
}

INSTANTIATE_TEST_SUITE_P (Scipy, ResponseReference, ::testing::ValuesIn (zdspmathref::responseCases),
                          [] (const auto& info) { return std::string (info.param.kind) + "_" + std::to_string (info.index); });

TEST (Responses, DefiningCases)
{
    double one[1] = { 1 }, delay[2] = { 0, 1 }, pole[2] = { 1, -0.5 };
    Floats f { 0.0f, 0.1f, 0.25f, 0.4f }, mag (4), ph (4), gd (4);
    // Unit numerator and denominator give magnitude 1 and phase 0 at every frequency.
    BlkDsp::freqz (mag.data(), ph.data(), f.data(), 4, one, 0, one, 0);
    EXPECT_EQ (mag, Floats (4, 1.0f));
    EXPECT_EQ (ph, Floats (4, 0.0f));

    // The numerator z^-1 at f = 0.25 of the sample rate turns the phase by -pi/2 with unit
    // magnitude, and its group delay is 1 at every frequency.
    BlkDsp::freqz (mag.data(), ph.data(), f.data(), 4, one, 0, delay, 1);
    EXPECT_NEAR (mag[2], 1.0f, 1e-6f);
    EXPECT_NEAR (ph[2], -pi / 2, 1e-6f);
    BlkDsp::gdelz (gd.data(), f.data(), 4, one, 0, delay, 1);
    for (float g : gd)
        EXPECT_NEAR (g, 1.0f, 1e-6f);
    // 1 / (1 - 0.5 z^-1) at f = 0 has group delay 0.5 / (1 - 0.5) = 1.
    BlkDsp::gdelz (gd.data(), f.data(), 1, pole, 1, one, 0);
    EXPECT_NEAR (gd[0], 1.0f, 1e-6f);

    float a[2] = { 1, 1 }, b[1] = { 1 };
    Floats w { 1.0f / (2 * pi), 0.0f }, m (2), p (2), g (2);
    // 1 / (1 + s) at 1 / (2 pi) Hz, that is 1 rad/s, is 1 / (1 + j): magnitude 0.7071 and phase
    // -pi/4. w is left scaled to 1.
    BlkDsp::freqs (m.data(), p.data(), w.data(), 1, a, 1, b, 0);
    EXPECT_NEAR (m[0], 0.70710677f, 1e-6f);
    EXPECT_NEAR (p[0], -pi / 4, 1e-6f);
    EXPECT_NEAR (w[0], 1.0f, 1e-6f);
    Floats w2 { 1.0f / (2 * pi), 0.0f };
    // The group delay 1 / (1 + w^2) is 0.5 at 1 rad/s and 1 at 0.
    BlkDsp::gdels (g.data(), w2.data(), 2, a, 1, b, 0);
    EXPECT_NEAR (g[0], 0.5f, 1e-6f);
    EXPECT_NEAR (g[1], 1.0f, 1e-6f);

    // n = 1 leaves the phase as it is (no unwrapping); n = 0 writes nothing.
    Floats far { 0.45f }, m1 { 5.0f }, p1 { 5.0f };
    double poles[3] = { 1, 0, 0.81 };
    // The denominator here is 1 + 0.81 z^-2.
    BlkDsp::freqz (m1.data(), p1.data(), far.data(), 1, poles, 2, delay, 1);
    EXPECT_LE (std::fabs (p1[0]), pi);
    Floats untouched { 5.0f };
    BlkDsp::freqz (untouched.data(), untouched.data(), far.data(), 0, one, 0, one, 0);
    EXPECT_EQ (untouched[0], 5.0f);

    // A zero of the denominator at an evaluation point gives NaN.
    double zero[2] = { 1, -1 };
    Floats dc { 0.0f }, mz (1), pz (1);
    // The denominator 1 - z^-1 is zero at z = 1, that is, at f = 0.
    BlkDsp::freqz (mz.data(), pz.data(), dc.data(), 1, zero, 1, one, 0);
    EXPECT_TRUE (std::isnan (mz[0]));
}
} // namespace
