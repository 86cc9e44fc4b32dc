// Signal generators against their closed forms and numpy, the noise generators' distributions
// (their exact sequences are checked in a process of their own, tests/dspfunctions/noise), and
// the generators' bad-input guards.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPGeneratorReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace
{
using zdsp::BlkDsp;
// Expected phases are built in turns and multiplied by this constant to get radians.
constexpr double twoPi = 6.283185307179586;

// fraction wraps a phase in turns into [0, 1), including negative phases: -0.25 becomes 0.75.
double fraction (double x)
{
    return x - std::floor (x);
}

TEST (Generators, SineOfOnePeriodOverFourIntervals)
{
    float d[5];
    // Five samples covering one period give four intervals of 0.25 turn each, so the values are 0,
    // 1, 0, -1, 0. The returned phase is the last sample's phase, 0 + 1, wrapped to 0.
    const float next = BlkDsp::sine (d, 5, 1.0f, 0.0f, false);
    const float expected[5] = { 0, 1, 0, -1, 0 };
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (d[i], expected[i], 1e-6) << i;
    EXPECT_EQ (next, 0.0f);

    // Centred: the middle sample lies at the given phase.
    BlkDsp::sine (d, 5, 1.0f, 0.25f, true);
    // With centring on, index 2 sits at phase 0.25. Index 0 is half a period earlier, at -0.25
    // turn, where the sine is -1.
    EXPECT_NEAR (d[2], 1.0, 1e-6);
    EXPECT_NEAR (d[0], -1.0, 1e-6);
}

TEST (Generators, SineContinuesFromTheReturnedPhase)
{
    std::vector<float> whole (201), first (101), second (101);
    // Both calls step 0.035 turn per sample: 7/200 for the whole block and 3.5/100 for the first.
    // The returned phase, 0.3 + 3.5 = 3.8, wraps to 0.8. That is the phase of the first block's
    // final sample, so the second block repeats it and then lines up with whole from index 100.
    BlkDsp::sine (whole.data(), 201, 7.0f, 0.3f, false);
    const float next = BlkDsp::sine (first.data(), 101, 3.5f, 0.3f, false);
    EXPECT_NEAR (next, 0.8f, 1e-6);
    BlkDsp::sine (second.data(), 101, 3.5f, next, false);
    for (int i = 0; i < 101; ++i)
        EXPECT_NEAR (second[(std::size_t) i], whole[(std::size_t) (100 + i)], 2e-6) << i;
}

TEST (Generators, PhasorIsTheUnitVectorAtEachPhase)
{
    std::vector<float> d (2 * 64);
    // cpxphasor writes 2n floats as interleaved cos, sin pairs, stepping 2.5/63 turn per sample.
    BlkDsp::cpxphasor (d.data(), 64, 2.5f, 0.1f, false);
    for (int i = 0; i < 64; ++i)
    {
        const double phase = twoPi * (0.1 + 2.5 * i / 63.0);
        EXPECT_NEAR (d[(std::size_t) (2 * i)], std::cos (phase), 1e-6) << i;
        EXPECT_NEAR (d[(std::size_t) (2 * i + 1)], std::sin (phase), 1e-6) << i;
    }
    float one[2];
    // One sample at 0.125 turn, which is 45 degrees, gives cos and sin both equal to sqrt(0.5).
    BlkDsp::cpxphasor (one, 1, 0.0f, 0.125f, false);
    EXPECT_NEAR (one[0], std::sqrt (0.5), 1e-7);
    EXPECT_NEAR (one[1], std::sqrt (0.5), 1e-7);
}

TEST (Generators, ChirpWithEqualEndsIsTheSine)
{
    std::vector<float> chirp (300), sine (300);
    // With equal start and end frequencies, chirp matches sine sample by sample, and its returned
    // phase matches too.
    const float a = BlkDsp::chirp (chirp.data(), 300, 3.3f, 3.3f, 0.2f);
    const float b = BlkDsp::sine (sine.data(), 300, 3.3f, 0.2f, false);
    for (int i = 0; i < 300; ++i)
        EXPECT_NEAR (chirp[(std::size_t) i], sine[(std::size_t) i], 1e-6) << i;
    EXPECT_NEAR (a, b, 1e-6);
}

TEST (Generators, ChirpFrequencyRisesLinearly)
{
    const int n = 1000;
    std::vector<float> d ((std::size_t) n);
    const float next = BlkDsp::chirp (d.data(), n, 2.0f, 40.0f, 0.1f);
    // The frequency rises linearly from 2 to 40 periods across the block. mu is the quadratic
    // phase coefficient, pi * 38 * l^2, with l the sample spacing 1/(n-1).
    const double l = 1.0 / (n - 1), mu = 3.141592653589793 * 38.0 * l * l;
    for (int i = 0; i < n; ++i)
    {
        const double theta = twoPi * 0.1 + twoPi * 2.0 * l * i + mu * i * (double) i;
        EXPECT_NEAR (d[(std::size_t) i], std::sin (theta), 1e-5) << i;
    }
    // Under a linear sweep, the phase advances by the average frequency, (2 + 40) / 2 = 21
    // periods. The returned phase is therefore 21.1 wrapped to 0.1.
    EXPECT_NEAR (next, fraction (21.0 + 0.1), 1e-6);
}

TEST (Generators, ExponentialChirpRatioPerSampleIsConstant)
{
    const int n = 500;
    std::vector<float> d ((std::size_t) n);
    const float next = BlkDsp::expchirp (d.data(), n, 2.0f, 50.0f, 0.25f);
    // t = 25^(1/(n-1)) is the per-sample frequency ratio, since 50/2 = 25. The phase psi is a
    // geometric sum in t, scaled by a so that the first step matches 2 periods per block.
    const double g = std::log (25.0) / (n - 1), t = std::exp (g), a = (t - 1.0) * 2.0 / (g * (n - 1));
    double psi = 0.0;
    for (int i = 0; i < n; ++i)
    {
        psi = a * (std::pow (t, i) - 1.0) / (t - 1.0) + 0.25;
        EXPECT_NEAR (d[(std::size_t) i], std::sin (twoPi * fraction (psi)), 2e-5) << i;
    }
    EXPECT_NEAR (next, fraction (psi), 1e-5);

    // Equal ends: constant frequency, the sine of the same periods.
    std::vector<float> flat ((std::size_t) n), sine ((std::size_t) n);
    // Equal ends make t equal 1, a constant frequency. The samples then agree with sine of 4
    // periods.
    BlkDsp::expchirp (flat.data(), n, 4.0f, 4.0f, 0.0f);
    BlkDsp::sine (sine.data(), n, 4.0f, 0.0f, false);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (flat[(std::size_t) i], sine[(std::size_t) i], 1e-5) << i;

    // Non-positive and NaN frequencies count as the smallest normal float: a constant phase.
    BlkDsp::expchirp (flat.data(), 8, -1.0f, NAN, 0.25f);
    // The phase stays at 0.25 turn, so every sample is sin(pi/2) = 1.
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (flat[(std::size_t) i], 1.0, 1e-6);
}

TEST (Generators, SawWithHalfWidthIsATriangle)
{
    const int n = 64;
    std::vector<float> d ((std::size_t) n);
    // Width 0.5 gives a triangle. With y = 4p, the output rises from 0 to 1 over the first quarter
    // turn, falls from 1 to -1 up to three quarters, then rises back toward 0. The returned phase
    // is 0.1 + 3, wrapped to 0.1.
    const float next = BlkDsp::saw (d.data(), n, 3.0f, 0.5f, 0.1f, false);
    for (int i = 0; i < n; ++i)
    {
        const double p = fraction (0.1 + 3.0 * i / (n - 1.0));
        const double y = 4.0 * p;
        const double triangle = y >= 3.0 ? y - 4.0 : (y > 1.0 ? 2.0 - y : y);
        EXPECT_NEAR (d[(std::size_t) i], triangle, 1e-6) << i;
    }
    EXPECT_NEAR (next, 0.1f, 1e-6);

    // Widths at and beyond the ends stay finite: a rising and a falling sawtooth.
    for (float width : { 0.0f, 1.0f, -3.0f, 7.0f, NAN })
    {
        // Widths of 0, 1, out of range or NaN must all keep every sample finite and within ±1.
        BlkDsp::saw (d.data(), n, 3.0f, width, 0.0f, false);
        for (float v : d)
            ASSERT_TRUE (std::isfinite (v) && std::fabs (v) <= 1.0f + 1e-6f) << width;
    }
}

TEST (Generators, LinearExponentialAndGeometricRamps)
{
    float d[11];
    // A single sample takes the midpoint, (2 + 4) / 2 = 3. Two samples give exactly the two ends.
    BlkDsp::linear (d, 1, 2.0f, 4.0f);
    EXPECT_EQ (d[0], 3.0f);
    BlkDsp::linear (d, 2, -1.5f, 2.25f);
    EXPECT_EQ (d[0], -1.5f);
    EXPECT_EQ (d[1], 2.25f);
    BlkDsp::linear (d, 11, 0.0f, 1.0f);
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR (d[i], i / 10.0, 1e-7);

    BlkDsp::exponential (d, 11, 1.0f, 3.0f, 0.25f);
    // Time constant 0.25 of the block span means the decay factor at the end is e^-4. o is the
    // asymptote that makes the curve start at 1 and end at 3: o - (o - 1)e^-4 = 3.
    const double o = 1.0 + 2.0 / (1.0 - std::exp (-4.0));
    for (int i = 0; i < 11; ++i)
        EXPECT_NEAR (d[i], o + (1.0 - o) * std::exp (-(i / 10.0) / 0.25), 1e-6) << i;
    // Time constant 0 gives a step: the first sample holds the start value and every later sample
    // holds the end value.
    BlkDsp::exponential (d, 4, 1.0f, 3.0f, 0.0f); // a step
    EXPECT_EQ (d[0], 1.0f);
    EXPECT_EQ (d[3], 3.0f);
    EXPECT_EQ (d[1], 3.0f);
    float straight[11];
    // A very large time constant must reproduce linear exactly, not merely approximately.
    BlkDsp::exponential (d, 11, 1.0f, 3.0f, 1e12f);
    BlkDsp::linear (straight, 11, 1.0f, 3.0f);
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ (d[i], straight[i]);
    // Unlike linear, a single sample gives the end value rather than the midpoint.
    BlkDsp::exponential (d, 1, 1.0f, 3.0f, 0.01f);
    EXPECT_EQ (d[0], 3.0f);

    // Ends 1 and 16 over 5 samples give ratio 2 per step, so the values are 1, 2, 4, 8, 16. Two
    // negative ends give the same magnitudes with a minus sign.
    BlkDsp::logspace (d, 5, 1.0f, 16.0f);
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR (d[i], std::pow (2.0, i), 1e-5);
    BlkDsp::logspace (d, 5, -1.0f, -16.0f);
    EXPECT_NEAR (d[4], -16.0, 1e-5);
}

struct LogspaceCase
{
    // Each case has a sample count, two end values, and the value expected at every one of the n
    // samples.
    int n;
    float start, end;
    float expected;
};

class LogspaceSigns : public ::testing::TestWithParam<LogspaceCase> {};

TEST_P (LogspaceSigns, EndPointSignsDecide)
{
    const auto c = GetParam();
    // The block is prefilled with 9 so that any sample logspace leaves unwritten fails the
    // comparison.
    float d[3] = { 9, 9, 9 };
    BlkDsp::logspace (d, c.n, c.start, c.end);
    for (int i = 0; i < c.n; ++i)
        EXPECT_NEAR (d[i], c.expected, 1e-6);
}

// Mixed signs, or a zero end, give zeros. A single sample gives the geometric mean with the ends'
// sign: sqrt(2 * 8) = 4 and -sqrt(2 * 8) = -4. Equal tiny ends stay at 1e-30.
INSTANTIATE_TEST_SUITE_P (Generators, LogspaceSigns, ::testing::Values (
    LogspaceCase { 3, -2.0f, 8.0f, 0.0f },
    LogspaceCase { 3, 0.0f, 8.0f, 0.0f },
    LogspaceCase { 1, -2.0f, 8.0f, 0.0f },
    LogspaceCase { 1, 2.0f, 8.0f, 4.0f },
    LogspaceCase { 1, -2.0f, -8.0f, -4.0f },
    LogspaceCase { 1, 1e-30f, 1e-30f, 1e-30f }));

TEST (Generators, SincAgainstNumpy)
{
    for (const auto& c : zdspgenref::sincCases)
    {
        std::vector<float> d ((std::size_t) c.n);
        BlkDsp::sinc (d.data(), c.n, c.f);
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR (d[(std::size_t) i], c.expected[i], 1e-6) << c.n << " " << c.f << " " << i;
        // For odd lengths, the centre sample must be exactly 1, not just within tolerance.
        if (c.n % 2 == 1)
        {
            EXPECT_EQ (d[(std::size_t) (c.n / 2)], 1.0f);
        }
    }
}

TEST (Generators, SincWithoutZeroCrossingsIsAllOnes)
{
    float d[6];
    // With f = 0 there are no zero crossings, so every sample is 1.
    BlkDsp::sinc (d, 6, 0.0);
    for (float v : d)
        EXPECT_EQ (v, 1.0f);
}

TEST (Generators, GaussianNoiseHasMeanZeroAndVarianceOne)
{
    std::vector<float> d (1000000);
    for (int q : { 1, 4, 12, 255 })
    {
        // q is the draw count per sample. For each q, one million samples must give a mean within
        // 0.01 of 0 and a variance within 0.01 of 1.
        BlkDsp::gnoise (d.data(), (int) d.size(), q);
        double sum = 0, squares = 0;
        for (float v : d)
        {
            sum += v;
            squares += (double) v * v;
        }
        const double mean = sum / (double) d.size();
        EXPECT_NEAR (mean, 0.0, 0.01) << q;
        EXPECT_NEAR (squares / (double) d.size() - mean * mean, 1.0, 0.01) << q;
    }
}

TEST (Generators, GaussianNoiseDrawsAtLeastOnceAndAtMost255Times)
{
    // q < 1 is q = 1 (uniform on [-sqrt 3, sqrt 3)), not a division by zero.
    std::vector<float> d (4096);
    for (int q : { 0, -5 })
    {
        BlkDsp::gnoise (d.data(), 4096, q);
        for (float v : d)
            ASSERT_TRUE (std::isfinite (v) && std::fabs (v) <= std::sqrt (3.0f)) << q;
    }
    // With q = 1000, every sample must stay finite and below 6 in magnitude.
    BlkDsp::gnoise (d.data(), 4096, 1000);
    for (float v : d)
        ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 6.0f);
}

TEST (Generators, ExponentialAndCauchyNoiseStayFinite)
{
    std::vector<float> d (200000);
    // Exponential samples must be strictly positive, no larger than 88.03, and average close to 1.
    BlkDsp::enoise (d.data(), (int) d.size());
    double sum = 0;
    for (float v : d)
    {
        ASSERT_GT (v, 0.0f);
        ASSERT_LE (v, 88.03f);
        sum += v;
    }
    EXPECT_NEAR (sum / (double) d.size(), 1.0, 0.02);

    // Cauchy samples have no finite mean, so only the sign split and the share inside (-1, 1) are
    // checked, each near one half.
    BlkDsp::cnoise (d.data(), (int) d.size());
    int below = 0, within = 0;
    for (float v : d)
    {
        ASSERT_TRUE (std::isfinite (v));
        below += v < 0.0f;
        within += std::fabs (v) < 1.0f; // half of a standard Cauchy lies in (-1, 1)
    }
    EXPECT_NEAR (below / (double) d.size(), 0.5, 0.01);
    EXPECT_NEAR (within / (double) d.size(), 0.5, 0.01);
}

// Every generator writes nothing for n <= 0 or a null block.
struct Generator
{
    // The name labels the parameterised test cases. fill adapts each generator's own argument list
    // to the shape (block, count).
    const char* name;
    std::function<void (float*, int)> fill;
};

class GeneratorBadInput : public ::testing::TestWithParam<Generator> {};

TEST_P (GeneratorBadInput, WritesNothingForEmptyBlocks)
{
    for (int n : { 0, -1, -1000 })
    {
        // The guarded block starts as 1, 2, 3, 4. guardsIntact reports whether anything outside
        // those four elements was written.
        zdsptest::GuardedBlock<float> block (4);
        GetParam().fill (block.data(), n);
        EXPECT_TRUE (block.guardsIntact());
        EXPECT_EQ (block.contents(), (std::vector<float> { 1, 2, 3, 4 })) << n;
    }
    // A null block with a positive count must return without writing; nothing is checked
    // afterwards.
    GetParam().fill (nullptr, 16);
}

// The last lambda turns each name into its test-case name, so names must be unique and usable as
// identifiers.
INSTANTIATE_TEST_SUITE_P (Generators, GeneratorBadInput, ::testing::Values (
    Generator { "linear", [] (float* d, int n) { BlkDsp::linear (d, n, 0, 1); } },
    Generator { "exponential", [] (float* d, int n) { BlkDsp::exponential (d, n, 0, 1, 0.3f); } },
    Generator { "logspace", [] (float* d, int n) { BlkDsp::logspace (d, n, 1, 2); } },
    Generator { "sine", [] (float* d, int n) { BlkDsp::sine (d, n, 1, 0, true); } },
    Generator { "cpxphasor", [] (float* d, int n) { BlkDsp::cpxphasor (d, n, 1, 0, false); } },
    Generator { "chirp", [] (float* d, int n) { BlkDsp::chirp (d, n, 1, 3, 0); } },
    Generator { "expchirp", [] (float* d, int n) { BlkDsp::expchirp (d, n, 1, 3, 0); } },
    Generator { "saw", [] (float* d, int n) { BlkDsp::saw (d, n, 1, 0.5f, 0, false); } },
    Generator { "unoise", [] (float* d, int n) { BlkDsp::unoise (d, n); } },
    Generator { "gnoise", [] (float* d, int n) { BlkDsp::gnoise (d, n, 4); } },
    Generator { "enoise", [] (float* d, int n) { BlkDsp::enoise (d, n); } },
    Generator { "cnoise", [] (float* d, int n) { BlkDsp::cnoise (d, n); } },
    Generator { "sinc", [] (float* d, int n) { BlkDsp::sinc (d, n, 2.0); } }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
