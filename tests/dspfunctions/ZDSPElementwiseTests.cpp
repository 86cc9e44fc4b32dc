// Elementwise functions and reductions over one block, with the summation orders that are part
// of their results.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace
{
using zdsp::BlkDsp;
using zdsptest::bitsOf;

const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();

// The values repeat 0, 0.1, …, 1.2 every 13 elements. These are the same inputs as the complex
// energy test.
std::vector<float> thirteenths (int n)
{
    std::vector<float> x ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) (i % 13) * 0.1f;
    return x;
}

TEST (BlockedSums, AreBitExactAndDifferFromAPlainLoop)
{
    // sum and energy are pinned to exact bit patterns, which depend on their summation order.
    auto x = thirteenths (100003);
    EXPECT_EQ (bitsOf (BlkDsp::sum (x.data(), 100003)), 0x476A5FB3u);
    EXPECT_EQ (bitsOf (BlkDsp::energy (x.data(), 100003)), 0x47434EEAu);

    // The plain float loop agrees only within float tolerance, and its sum differs in bits from
    // the blocked one.
    float plainSum = 0, plainEnergy = 0;
    for (float v : x)
    {
        plainSum += v;
        plainEnergy += v * v;
    }
    EXPECT_FLOAT_EQ (plainSum, 59999.918f);
    EXPECT_NE (bitsOf (plainSum), 0x476A5FB3u);
    EXPECT_FLOAT_EQ (plainEnergy, 49998.91f);

    // dotp of a block with itself forms the squares as energy does, in blocks of 16.
    float blocked16 = 0;
    {
        // 100003 % 16 = 3, so three squares form the float head. Each later block of 16 squares is
        // summed in float, added into a double and rounded to float once at the end.
        const int head = 100003 % 16;
        float first = 0;
        for (int i = 0; i < head; ++i)
            first += x[(std::size_t) i] * x[(std::size_t) i];
        double total = first;
        for (int i = head; i < 100003; i += 16)
        {
            float block = 0;
            for (int j = 0; j < 16; ++j)
                block += x[(std::size_t) (i + j)] * x[(std::size_t) (i + j)];
            total += block;
        }
        blocked16 = (float) total;
    }
    EXPECT_EQ (bitsOf (BlkDsp::dotp (x.data(), x.data(), 100003)), bitsOf (blocked16));

    // norm, power and rms must equal the square root of energy, energy / n and the square root of
    // that, exactly.
    const float e = BlkDsp::energy (x.data(), 100003);
    EXPECT_EQ (BlkDsp::norm (x.data(), 100003), std::sqrt (e));
    EXPECT_EQ (BlkDsp::power (x.data(), 100003), e / 100003.0f);
    EXPECT_EQ (BlkDsp::rms (x.data(), 100003), std::sqrt (e / 100003.0f));
}

TEST (Reductions, SmallBlocks)
{
    float d[] = { 3, 4 };
    EXPECT_EQ (BlkDsp::energy (d, 2), 25.0f);
    EXPECT_EQ (BlkDsp::norm (d, 2), 5.0f);
    // The power is 25/2 = 12.5, and the rms is the square root of 12.5.
    EXPECT_EQ (BlkDsp::power (d, 2), 12.5f);
    EXPECT_FLOAT_EQ (BlkDsp::rms (d, 2), 3.5355339f);
    EXPECT_EQ (BlkDsp::sum (d, 2), 7.0f);
    EXPECT_EQ (BlkDsp::energy (d, 0), 0.0f);
    EXPECT_EQ (BlkDsp::sum (d, 0), 0.0f);

    // normalize multiplies by the reciprocal of the norm, so each expected value is x * (1/5), not
    // x / 5.
    BlkDsp::normalize (d, 2);
    EXPECT_EQ (d[0], 3.0f * (1.0f / 5.0f));
    EXPECT_EQ (d[1], 4.0f * (1.0f / 5.0f));

    float tiny[] = { 1e-30f, 0.0f }; // norm below 2^-126 (squares underflow): unchanged
    BlkDsp::normalize (tiny, 2);
    EXPECT_EQ (tiny[0], 1e-30f);
}

// f is the search under test, and expected is the index it must return for d.
struct IndexCase
{
    const char* name;
    std::vector<float> d;
    std::function<int (float*, int)> f;
    int expected;
};

class IndexSearch : public ::testing::TestWithParam<IndexCase>
{
};

TEST_P (IndexSearch, FirstIndexWinsTiesAndNaNNeverWins)
{
    // The test searches a copy, so the shared parameter is never touched.
    auto d = GetParam().d;
    EXPECT_EQ (GetParam().f (d.data(), (int) d.size()), GetParam().expected);
}

// Ties return the lower index. With {1, NaN, 3} the 3 wins, while a NaN at index 0 stays the
// result. nearesti to 1 over {0,2,4} ties at distance 1 and returns 0. farthesti from 2 ties at
// distance 2 and returns 0. Farthest from 0 over {0,9,-10} is -10.
INSTANTIATE_TEST_SUITE_P (
    Cases, IndexSearch,
    ::testing::Values (IndexCase { "maxiTie", { 1, 5, 5, 2 }, BlkDsp::maxi, 1 },
                       IndexCase { "miniTie", { 2, 1, 1 }, BlkDsp::mini, 1 },
                       IndexCase { "maxiSingle", { 7 }, BlkDsp::maxi, 0 },
                       IndexCase { "maxiNaN", { 1, nan, 3 }, BlkDsp::maxi, 2 },
                       IndexCase { "maxiNaNFirst", { nan, 9, 3 }, BlkDsp::maxi, 0 },
                       IndexCase { "nearestTie", { 0, 2, 4 }, [] (float* d, int n) { return BlkDsp::nearesti (d, 1, n); }, 0 },
                       IndexCase { "farthestTie", { 0, 2, 4 }, [] (float* d, int n) { return BlkDsp::farthesti (d, 2, n); }, 0 },
                       IndexCase { "nearestSingle", { 5 }, [] (float* d, int n) { return BlkDsp::nearesti (d, 0, n); }, 0 },
                       IndexCase { "farthest", { 0, 9, -10 }, [] (float* d, int n) { return BlkDsp::farthesti (d, 0, n); }, 2 }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================================
struct ElementCase
{
    const char* name;
    std::vector<float> in;
    std::function<void (float*, int)> f;
    std::vector<float> expected;
};

class Elementwise : public ::testing::TestWithParam<ElementCase>
{
};

// Expected NaNs are matched with isnan. Everything else is compared as bit patterns, so 0 and -0
// count as different.
TEST_P (Elementwise, GivesTheDefinedBitPatterns)
{
    auto d = GetParam().in;
    GetParam().f (d.data(), (int) d.size());
    ASSERT_EQ (d.size(), GetParam().expected.size());
    for (std::size_t i = 0; i < d.size(); ++i)
    {
        const float e = GetParam().expected[i];
        if (std::isnan (e))
            EXPECT_TRUE (std::isnan (d[i])) << i;
        else
            EXPECT_EQ (bitsOf (d[i]), bitsOf (e)) << i << ": " << d[i] << " vs " << e;
    }
}

// sgn gives -1 for -0 and 1 for +0. finv keeps the sign of zero in its infinities, and fsqrt keeps
// -0. logabs gives finite values for 0 (-127·ln2) and infinity (128·ln2). The diff results match a
// derivative with sample spacing 1/(n-1): for {0,1,4} that is 0, 4, 8. integrate maps constant
// ones onto a ramp from 0 to 1. prune zeroes values below 0.1 in magnitude, keeping their sign.
// limit sends NaN to the upper bound.
INSTANTIATE_TEST_SUITE_P (
    Cases, Elementwise,
    ::testing::Values (
        ElementCase { "abs", { -0.0f, -2.5f, 3.0f }, BlkDsp::abs, { 0.0f, 2.5f, 3.0f } },
        ElementCase { "sgn", { -0.0f, 0.0f, -7.0f, 2.0f }, BlkDsp::sgn, { -1.0f, 1.0f, -1.0f, 1.0f } },
        ElementCase { "finv", { 0.0f, -0.0f, 4.0f }, BlkDsp::finv, { inf, -inf, 0.25f } },
        ElementCase { "fsqrt", { 4.0f, -0.0f, -1.0f }, BlkDsp::fsqrt, { 2.0f, -0.0f, nan } },
        ElementCase { "logabs", { 1.0f, -1.0f, 2.0f, 0.0f, inf }, BlkDsp::logabs,
                      { 0.0f, 0.0f, 0.6931472f, -127 * 0.6931472f, 128 * 0.6931472f } },
        ElementCase { "reverse", { 1, 2, 3, 4, 5 }, BlkDsp::reverse, { 5, 4, 3, 2, 1 } },
        ElementCase { "cumsum", { 1, 2, 3 }, BlkDsp::cumsum, { 1, 3, 6 } },
        ElementCase { "diff1", { 5 }, BlkDsp::diff, { 0 } },
        ElementCase { "diff2", { 1, 4 }, BlkDsp::diff, { 3, 3 } },
        ElementCase { "diff3", { 0, 1, 4 }, BlkDsp::diff, { 0, 4, 8 } },
        ElementCase { "diffRamp4", { 0, 1.0f / 3, 2.0f / 3, 1 }, BlkDsp::diff, { 1, 1, 0.99999994f, 0.99999994f } },
        ElementCase { "integrate", { 1, 1, 1 }, [] (float* d, int n) { BlkDsp::integrate (d, n, false, 0, 0); }, { 0, 0.5f, 1 } },
        ElementCase { "integrate1", { 7 }, [] (float* d, int n) { BlkDsp::integrate (d, n, true, 3, 3); }, { 0 } },
        ElementCase { "integrateHq", { 1, 1, 1, 1, 1 }, [] (float* d, int n) { BlkDsp::integrate (d, n, true, 1, 1); },
                      { 0, 0.25f, 0.5f, 0.75f, 1 } },
        ElementCase { "prune", { 0.05f, -0.05f, 0.2f, nan }, [] (float* d, int n) { BlkDsp::prune (d, 0.1f, 0, n); },
                      { 0.0f, -0.0f, 0.2f, nan } },
        ElementCase { "limit", { 3, -3, 0.5f, nan }, [] (float* d, int n) { BlkDsp::limit (d, n, 1, -1); }, { 1, -1, 0.5f, 1 } },
        ElementCase { "limitCrossed", { 3, -3 }, [] (float* d, int n) { BlkDsp::limit (d, n, -1, 1); }, { 1, 1 } },
        ElementCase { "set", { 1, 2 }, [] (float* d, int n) { BlkDsp::set (d, 9, n); }, { 9, 9 } },
        ElementCase { "mul", { 1, 2 }, [] (float* d, int n) { BlkDsp::mul (d, -2.0f, n); }, { -2, -4 } },
        ElementCase { "cpxconj", { 1, 2, 3, 4 }, [] (float* d, int n) { BlkDsp::cpxconj (d, n / 2); }, { 1, -2, 3, -4 } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Elementwise, DiffOfARampIsOneForEveryLength)
{
    // Each ramp runs from 0 to 1 with spacing 1/(n-1), so its derivative is 1 at every length from
    // 2 to 40.
    for (int n = 2; n <= 40; ++n)
    {
        std::vector<float> d ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            d[(std::size_t) i] = (float) i / (float) (n - 1);
        BlkDsp::diff (d.data(), n);
        for (float v : d)
            EXPECT_NEAR (v, 1.0f, 1e-4f) << n;
    }
}

TEST (Elementwise, MathLibraryFunctionsPerElement)
{
    float d[] = { 0.5f, -1.25f, 3.0f };
    float s[3], c[3], e[3];
    std::copy (d, d + 3, s);
    std::copy (d, d + 3, c);
    std::copy (d, d + 3, e);
    BlkDsp::fsin (s, 3);
    BlkDsp::fcos (c, 3);
    BlkDsp::fexp (e, 3);
    for (int i = 0; i < 3; ++i)
    {
        // The per-element results must match std::sin, std::cos and std::exp exactly.
        EXPECT_EQ (s[i], std::sin (d[i]));
        EXPECT_EQ (c[i], std::cos (d[i]));
        EXPECT_EQ (e[i], std::exp (d[i]));
    }
}
} // namespace
