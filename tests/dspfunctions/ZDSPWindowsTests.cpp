// Symmetric windows against scipy.signal.windows, and bessi0 against mpmath.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPGeneratorReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
using zdsp::BlkDsp;

void fillWindow (const char* kind, double parameter, float* d, int n)
{
    const std::string k (kind);
    if (k == "hann")
        BlkDsp::hann (d, n);
    else if (k == "hamming")
        BlkDsp::hamming (d, n);
    else if (k == "blackman")
        BlkDsp::blackman (d, n);
    else if (k == "bhw3")
        BlkDsp::bhw3 (d, n);
    else if (k == "bhw4")
        BlkDsp::bhw4 (d, n);
    else if (k == "flattop")
        BlkDsp::flattop (d, n);
    else if (k == "triangle")
        BlkDsp::triangle (d, n);
    else if (k == "gauss")
        BlkDsp::gauss (d, n, parameter);
    else if (k == "kaiser")
        BlkDsp::kaiser (d, n, parameter);
    else
        FAIL() << kind;
}

// Each reference case gives a window name, its parameter, a length n and the expected samples, all
// checked to an absolute 1e-6.
TEST (Windows, AgainstScipySymmetricWindows)
{
    for (const auto& c : zdspgenref::windowCases)
    {
        // The block starts out holding 1, 2, 3, … with sentinels on both sides, so a window that
        // writes past either end or skips a sample shows up.
        zdsptest::GuardedBlock<float> block (c.n);
        fillWindow (c.kind, c.parameter, block.data(), c.n);
        EXPECT_TRUE (block.guardsIntact()) << c.kind;
        for (int i = 0; i < c.n; ++i)
        {
            EXPECT_NEAR (block.data()[i], c.expected[i], 1e-6) << c.kind << " " << c.parameter << " n " << c.n << " at " << i;
            // The mirror check uses exact float equality, so sample i and sample n−1−i must come
            // out bit-for-bit equal, not merely within the tolerance above.
            EXPECT_EQ (block.data()[i], block.data()[c.n - 1 - i]) << c.kind << " is symmetric";
        }
    }
}

TEST (Windows, GivenValues)
{
    float d[5];
    // For n = 5 the symmetric Hann is 0.5 − 0.5·cos(2πi/4): i = 1 gives 0.5 and i = 2 gives 1,
    // with zeros at both ends.
    BlkDsp::hann (d, 5);
    const float hann[5] = { 0, 0.5f, 1, 0.5f, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (d[i], hann[i], 1e-7);
    BlkDsp::hamming (d, 5);
    EXPECT_NEAR (d[0], 0.07672, 1e-7);
    BlkDsp::blackman (d, 5);
    EXPECT_NEAR (d[0], 0.0, 1e-7);
    BlkDsp::triangle (d, 4);
    EXPECT_NEAR (d[1], 2.0 / 3.0, 1e-7);
    EXPECT_NEAR (d[2], 2.0 / 3.0, 1e-7);
    // With two samples and parameter 0.3 both ends get exp(−0.5/0.36) ≈ 0.249, and the pair must
    // be exactly equal.
    BlkDsp::gauss (d, 2, 0.3);
    EXPECT_NEAR (d[0], std::exp (-0.5 / (0.6 * 0.6)), 1e-7);
    EXPECT_EQ (d[0], d[1]);
    // A Kaiser parameter of 0 makes every sample a ratio of two bessi0 values at 0, which later
    // tests pin at exactly 1, so each sample must be exactly 1.
    BlkDsp::kaiser (d, 5, 0.0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (d[i], 1.0f);

    // The generic forms with the named windows' coefficients.
    float generic[33], named[33];
    // The generic two-term form with 0.5 and 0.5 reproduces Hann, and the four-term form below
    // takes the four Blackman–Harris coefficients to reproduce bhw4.
    BlkDsp::trigwin2 (generic, 33, 0.5, 0.5);
    BlkDsp::hann (named, 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_NEAR (generic[i], named[i], 1e-7);
    BlkDsp::trigwin4 (generic, 33, 0.35875, 0.48829, 0.14128, 0.01168);
    BlkDsp::bhw4 (named, 33);
    for (int i = 0; i < 33; ++i)
        EXPECT_NEAR (generic[i], named[i], 1e-7);
    // A one-sample window must be 1 whatever the coefficients are.
    BlkDsp::trigwin4 (generic, 1, 0.1, 0.2, 0.3, 0.4);
    EXPECT_NEAR (generic[0], 1.0, 1e-7);
}

TEST (Windows, EmptyBlocksAreNotWritten)
{
    // Zero and negative lengths must leave the block untouched: its contents stay 1, 2, 3 from
    // GuardedBlock's default fill, and the sentinels stay intact.
    for (int n : { 0, -1, -64 })
    {
        zdsptest::GuardedBlock<float> block (3);
        for (const char* kind : { "hann", "hamming", "blackman", "bhw3", "bhw4", "flattop", "triangle", "gauss", "kaiser" })
            fillWindow (kind, 0.5, block.data(), n);
        BlkDsp::trigwin2 (block.data(), n, 1, 2);
        BlkDsp::trigwin4 (block.data(), n, 1, 2, 3, 4);
        EXPECT_TRUE (block.guardsIntact());
        EXPECT_EQ (block.contents(), (std::vector<float> { 1, 2, 3 }));
    }
    // The test passes only if kaiser returns without writing through the null block.
    BlkDsp::kaiser (nullptr, 16, 3.0);
}

TEST (Bessel, AgainstMpmath)
{
    for (const auto& c : zdspgenref::besselCases)
    {
        // Large arguments get a looser relative bound, 4e-14 instead of 5e-15.
        const double bound = c.x < 40.0 ? 5e-15 : 4e-14;
        EXPECT_LE (std::fabs (BlkDsp::bessi0 (c.x) - c.i0) / c.i0, bound) << c.x;
        // bessi0 must be exactly even, so each case is also checked at −x.
        EXPECT_EQ (BlkDsp::bessi0 (-c.x), BlkDsp::bessi0 (c.x)) << c.x;
    }
    EXPECT_EQ (BlkDsp::bessi0 (0.0), 1.0);
}

TEST (Bessel, NoStepAtTheJoins)
{
    // Either side of 8.5 and 12.5 the values agree as closely as the function's own slope allows.
    for (double join : { 8.5, 12.5 })
    {
        // std::nextafter (join, 0.0) gives the largest double just below the join.
        const double below = BlkDsp::bessi0 (std::nextafter (join, 0.0)), at = BlkDsp::bessi0 (join);
        EXPECT_LE (std::fabs (at - below) / at, 1e-14) << join;
    }
}

TEST (Bessel, OutsideTheTables)
{
    // NaN of either sign propagates, and infinities of either sign map to +infinity, matching the
    // even symmetry checked above.
    EXPECT_TRUE (std::isnan (BlkDsp::bessi0 (std::numeric_limits<double>::quiet_NaN())));
    EXPECT_TRUE (std::isnan (BlkDsp::bessi0 (-std::numeric_limits<double>::quiet_NaN())));
    EXPECT_EQ (BlkDsp::bessi0 (std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ (BlkDsp::bessi0 (-std::numeric_limits<double>::infinity()), std::numeric_limits<double>::infinity());
    EXPECT_EQ (BlkDsp::bessi0 (710.0), std::numeric_limits<double>::infinity());
    EXPECT_TRUE (std::isfinite (BlkDsp::bessi0 (709.7)));
}
} // namespace
