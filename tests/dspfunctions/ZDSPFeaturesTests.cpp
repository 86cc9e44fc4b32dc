// Envelope, zero crossings, spectral flatness against scipy, cutoff frequencies, flux and the
// two transient detectors.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPAnalysisReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using zdsp::AudioAnalysis;

struct EnvelopeCase
{
    // Selects what is followed: the magnitude (0), the square (1), or the square with its root as
    // output (2), as the targets and the check below show.
    int mode;
    float (*target) (float); // what the state follows
};

class EnvelopeModes : public ::testing::TestWithParam<EnvelopeCase>
{
};

TEST_P (EnvelopeModes, TimesBelowOneSampleFollowTheInput)
{
    // att = rel = 0.5 count as one sample: coefficient 1, so the state s + (v - s) is v up to
    // the rounding of the larger of the two; mode 2 outputs its root.
    const int mode = GetParam().mode;
    auto x = zdsptest::randomFloats (200, 21);
    std::vector<float> y (200);
    // s is the carried state: it is read at the start and written back at the end.
    float s = 0.3f;
    AudioAnalysis::envelope (x.data(), y.data(), s, 200, 0.5f, 0.5f, mode);
    // The bound for sample i uses the value before it, and the initial state plays that part for
    // the first sample.
    float previous = 0.3f;
    for (std::size_t i = 0; i < 200; ++i)
    {
        const float v = GetParam().target (x[i]);
        // Mode 2 outputs the root of its state, so squaring the output recovers the state for the
        // comparison.
        const float state = mode == 2 ? y[i] * y[i] : y[i];
        EXPECT_NEAR (state, v, 4e-7f * (std::fabs (v) + std::fabs (previous))) << i;
        previous = v;
    }
    // The state written back must equal the last output exactly, or its square for mode 2.
    EXPECT_EQ (mode == 2 ? std::sqrt (s) : s, y.back());
}

INSTANTIATE_TEST_SUITE_P (Modes, EnvelopeModes, ::testing::Values (
    EnvelopeCase { 0, [] (float x) { return std::fabs (x) + 1e-15f; } },
    EnvelopeCase { 1, [] (float x) { return x * x + 1e-15f; } },
    EnvelopeCase { 2, [] (float x) { return x * x + 1e-30f; } }));

TEST (Envelope, AttacksAndReleasesAtTheirOwnRates)
{
    // Twenty ones, then twenty zeros, from a zero state.
    std::vector<float> x (40, 1.0f), y (40);
    for (int i = 20; i < 40; ++i)
        x[(std::size_t) i] = 0.0f;
    float s = 0.0f;
    AudioAnalysis::envelope (x.data(), y.data(), s, 40, 4.0f, 10.0f, 0);
    // With attack 4 each sample moves the state a quarter of the way, so ten samples of 1 leave 1
    // - 0.75^10 ≈ 0.944 at y[9].
    EXPECT_NEAR (y[9], 1.0 - std::pow (0.75, 10), 1e-6);
    // With release 10 each zero sample keeps 0.9 of the state, and ten of them take y[19] to
    // y[29].
    EXPECT_NEAR (y[29], y[19] * std::pow (0.9, 10), 1e-6);
}

TEST (ZeroCrossings, ASineOfPeriodTwentyCrossesTwiceAPeriod)
{
    auto x = zdsptest::sineWave (100, 20.0, 0.0);
    float last = 0.0f;
    // Two crossings per 20-sample period give 0.1 per sample.
    EXPECT_NEAR (AudioAnalysis::zerocross (x.data(), last, 100), 0.1f, 1e-4);
    // last carries the final sample into the next block.
    EXPECT_EQ (last, x.back());
}

TEST (ZeroCrossings, BlocksContinueFromTheLastSample)
{
    // A sine of 12.5 samples per period in blocks of 37: the crossing between blocks counts.
    auto x = zdsptest::sineWave (37 * 20, 12.5, 0.3);
    float last = 0.0f;
    // Twenty consecutive blocks, each expected near 2 / 12.5 = 0.16 per sample, which relies on
    // the sign change at each block boundary being counted.
    for (int b = 0; b < 20; ++b)
    {
        const float rate = AudioAnalysis::zerocross (x.data() + 37 * b, last, 37);
        EXPECT_NEAR (rate, 2.0f / 12.5f, 2e-3) << b;
    }
}

TEST (ZeroCrossings, FewerThanTwoCrossingsGiveZero)
{
    std::vector<float> one { 1.0f, 0.5f, -0.5f, -1.0f }, none { 0.0f, 1.0f, 0.0f, 2.0f };
    float last = 0.0f;
    // The first array changes sign once, between 0.5 and -0.5, and the second never goes below
    // zero; both give 0, and each call still updates last.
    EXPECT_EQ (AudioAnalysis::zerocross (one.data(), last, 4), 0.0f);
    EXPECT_EQ (last, -1.0f);
    EXPECT_EQ (AudioAnalysis::zerocross (none.data(), last, 4), 0.0f);
    EXPECT_EQ (last, 2.0f);
}

struct CutoffCase
{
    int n, k;
};

class Cutoffs : public ::testing::TestWithParam<CutoffCase>
{
};

TEST_P (Cutoffs, EnergyInOneBinGivesThatBinsFrequency)
{
    const auto c = GetParam();
    std::vector<float> s ((std::size_t) c.n, 0.0f);
    // Bin k is the only energy above DC; the large DC value must move neither cutoff.
    s[(std::size_t) c.k] = 3.0f;
    s[0] = 100.0f; // DC is left out
    // Bin k sits at k / (2n) of the sample rate: for n = 8 and k = 1 that is 0.0625, and for n =
    // 513 and k = 300 about 0.292.
    const float expected = (float) c.k / (2.0f * (float) c.n);
    EXPECT_FLOAT_EQ (AudioAnalysis::ufc (s.data(), c.n, 0.5f), expected);
    EXPECT_FLOAT_EQ (AudioAnalysis::lfc (s.data(), c.n, 0.5f), expected);
}

INSTANTIATE_TEST_SUITE_P (Table, Cutoffs, ::testing::Values (CutoffCase { 8, 1 }, CutoffCase { 8, 7 }, CutoffCase { 64, 20 }, CutoffCase { 513, 300 }));

TEST (Cutoffs, SplitTheSumAtTheirFraction)
{
    // A flat spectrum: frac of the sum lies below frac of the band from bin 0.5 up.
    std::vector<float> s (101, 1.0f);
    // With 101 bins, a quarter of the 100 above DC lies below bin 25.5, giving (0.5 + 25) / 202 ≈
    // 0.126; the lower cutoff counts from the top, (100.5 - 25) / 202 ≈ 0.374.
    EXPECT_NEAR (AudioAnalysis::ufc (s.data(), 101, 0.25f), (0.5f + 25.0f) / 202.0f, 1e-6);
    EXPECT_NEAR (AudioAnalysis::lfc (s.data(), 101, 0.25f), (100.5f - 25.0f) / 202.0f, 1e-6);
}

TEST (Cutoffs, AnEmptySpectrumHasNoEnergyToSplit)
{
    std::vector<float> s (16, 0.0f);
    // With no energy the upper cutoff is 0 and the lower one 0.5, the two ends of the band.
    EXPECT_EQ (AudioAnalysis::ufc (s.data(), 16, 0.5f), 0.0f);
    EXPECT_EQ (AudioAnalysis::lfc (s.data(), 16, 0.5f), 0.5f);
}

TEST (Flux, IdenticalSpectraGiveZeroAndOrthogonalOnesOne)
{
    // Bins 1 to 4 of a and b do not overlap while bin 0 differs, so the result of 1 for b shows
    // that bin 0 takes no part; against the all-zero state the first call gives exactly 0.
    std::vector<float> a { 9, 1, 2, 0, 0 }, b { 5, 0, 0, 3, 4 }, state (5, 0.0f);
    EXPECT_EQ (AudioAnalysis::spectralflux (a.data(), state.data(), 5), 0.0f); // the first call
    EXPECT_NEAR (AudioAnalysis::spectralflux (a.data(), state.data(), 5), 0.0f, 1e-3);
    EXPECT_NEAR (AudioAnalysis::spectralflux (b.data(), state.data(), 5), 1.0f, 1e-6);
    // Bins 1 to 4 of b have norm sqrt(9 + 16) = 5, which slot 0 holds.
    EXPECT_EQ (state, (std::vector<float> { 5.0f, 0, 0, 3, 4 })); // the norm, then the spectrum
}

TEST (TransientDetectors, AStepIsDetectedAndTheHoldMutesTheDetector)
{
    // A step from 0.01 to 1 at sample 200.
    std::vector<float> x (400, 0.01f), y (400);
    for (int i = 200; i < 400; ++i)
        x[(std::size_t) i] = 1.0f;
    std::vector<float> state { 0.0f, 0.0f, 0.0f };
    AudioAnalysis::transamp (x.data(), y.data(), state.data(), 400, 2.0f, 100.0f, 50.0f, 0.0f);
    // A detection shows as an output above 1 within five samples of the step.
    EXPECT_GT (*std::max_element (y.begin() + 200, y.begin() + 205), 1.0f);
    // After a detection the slow envelope follows the fast one for the hold time: output 0.
    int firstDetection = 200;
    while (y[(std::size_t) firstDetection] <= 1.0f)
        ++firstDetection;
    // The 49 samples after the first detection must be exactly 0.
    for (int i = firstDetection + 1; i < firstDetection + 50; ++i)
        EXPECT_EQ (y[(std::size_t) i], 0.0f) << i;
}

TEST (TransientDetectors, ASpectrumThatStaysGivesNoSpectralTransient)
{
    auto s = zdsptest::randomFloats (32, 22);
    for (auto& v : s)
        v = std::fabs (v);
    std::vector<float> state (32, 0.0f);
    // The first call compares against the zero state and reports a transient.
    EXPECT_GT (AudioAnalysis::transspec (s.data(), state.data(), 32), 0.0f); // against zeros
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ (AudioAnalysis::transspec (s.data(), state.data(), 32), 0.0f);
    auto changed = zdsptest::randomFloats (32, 23);
    for (auto& v : changed)
        v = std::fabs (v);
    // A different spectrum must give more than 1.
    EXPECT_GT (AudioAnalysis::transspec (changed.data(), state.data(), 32), 1.0f);
}
class FlatnessReference : public ::testing::TestWithParam<zdspanaref::FlatnessCase>
{
};

TEST_P (FlatnessReference, IsTheBandsGeometricOverArithmeticMean)
{
    const auto& c = GetParam();
    std::vector<float> s (c.spectrum, c.spectrum + c.n);
    // Each reference value is matched to a relative tolerance of 1e-5.
    EXPECT_NEAR (AudioAnalysis::spectralflatness (s.data(), c.n, c.f1, c.f2), c.flatness, 1e-5 * c.flatness);
}

INSTANTIATE_TEST_SUITE_P (Scipy, FlatnessReference, ::testing::ValuesIn (zdspanaref::flatnessCases));

TEST (Flatness, FlatAndEmptySpectraAreFlat)
{
    std::vector<float> flat (64, 0.3f), empty (64, 0.0f);
    EXPECT_NEAR (AudioAnalysis::spectralflatness (flat.data(), 64, 0.1f, 0.4f), 1.0f, 1e-6);
    // An all-zero spectrum returns exactly 1 rather than a ratio of zeros.
    EXPECT_EQ (AudioAnalysis::spectralflatness (empty.data(), 64, 0.1f, 0.4f), 1.0f);
}

// With fewer than two bins there is no band above DC, yet s[1] was read.
TEST (Flatness, ASpectrumWithoutBandsIsFlatAndUnread)
{
    zdsptest::GuardedBlock<float> one (1, 2.0f);
    // One bin and zero bins both return 1, and the guards show that nothing outside the single
    // element was written.
    EXPECT_EQ (AudioAnalysis::spectralflatness (one.data(), 1, 0.1f, 0.4f), 1.0f);
    EXPECT_EQ (AudioAnalysis::spectralflatness (one.data(), 0, 0.1f, 0.4f), 1.0f);
    EXPECT_TRUE (one.guardsIntact());
}

} // namespace
