// Frame spectra: the real cepstrum and its inverse, and the mel-frequency cepstral coefficients
// against a numpy evaluation of the filter bank and the DCT.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPAnalysisReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using zdsp::AudioAnalysis;

class CepstrumRoundTrip : public ::testing::TestWithParam<int>
{
};

TEST_P (CepstrumRoundTrip, GivesBackTheSpectrumClampedBelowItsMaximum)
{
    // Magnitudes spread over many decades, some below 1e-10 of the maximum (and a zero).
    const int n = GetParam();
    auto x = zdsptest::randomFloats ((std::size_t) n + 1, 31);
    for (int i = 0; i <= n; ++i)
        x[(std::size_t) i] = std::pow (10.0f, 6.0f * x[(std::size_t) i] - 3.0f);
    x[(std::size_t) n] = 1e-13f;
    x[(std::size_t) n / 2] = 0.0f;
    const float M = *std::max_element (x.begin(), x.end());
    auto y = x;
    AudioAnalysis::magspectorceps (y.data(), n);
    AudioAnalysis::rcepstomagspec (y.data(), n);
    for (int i = 0; i <= n; ++i)
    {
        const float expected = std::fmin (M, std::fmax (1e-10f * M, x[(std::size_t) i]));
        ASSERT_NEAR (y[(std::size_t) i], expected, 1e-5 * expected) << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Sizes, CepstrumRoundTrip, ::testing::Values (2, 16, 512, 4096));

TEST (Cepstrum, SizesTheTransformsCannotTakeLeaveTheBlock)
{
    for (int n : { 0, 1, 3, 12, -4 })
    {
        zdsptest::GuardedBlock<float> x (16, 1.0f);
        const auto before = x.contents();
        AudioAnalysis::magspectorceps (x.data(), n);
        AudioAnalysis::rcepstomagspec (x.data(), n);
        EXPECT_EQ (x.contents(), before) << n;
        EXPECT_TRUE (x.guardsIntact());
    }
}

class MfccReference : public ::testing::TestWithParam<zdspanaref::MfccCase>
{
};

TEST_P (MfccReference, MatchesTheFilterBankAndDctInDouble)
{
    const auto& c = GetParam();
    std::vector<float> s (c.spectrum, c.spectrum + c.n + 1), coefficients ((std::size_t) c.ncoef);
    AudioAnalysis::spectomfcc (s.data(), coefficients.data(), c.n, c.nfilt, c.ncoef, c.fs, c.fhi, c.flo);
    double scale = 1.0;
    for (int i = 0; i < c.ncoef; ++i)
        scale = std::fmax (scale, std::fabs (c.coefficients[i]));
    for (int i = 0; i < c.ncoef; ++i)
        EXPECT_NEAR (coefficients[(std::size_t) i], c.coefficients[i], 1e-4 * scale) << i;
    EXPECT_EQ (s, std::vector<float> (c.spectrum, c.spectrum + c.n + 1)); // read only
}

INSTANTIATE_TEST_SUITE_P (Numpy, MfccReference, ::testing::ValuesIn (zdspanaref::mfccCases));

TEST (Mfcc, BandEdgesBeyondTheSpectrumAreHeldAtItsEnds)
{
    // fhi above half the rate puts the upper edges at bin n; a NaN or zero rate and a NaN
    // frequency give edges that must not become indices.
    zdsptest::GuardedBlock<float> s (65, 1.0f);
    zdsptest::GuardedBlock<float> c (8, 0.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Bands
    {
        float fs, fhi, flo;
    };
    for (const auto& b : { Bands { 8000, 20000, 0 }, Bands { nan, 3000, 100 }, Bands { 0, 3000, 100 },
                           Bands { 8000, nan, 100 }, Bands { 8000, 100, 3000 }, Bands { 8000, 3000, -900 } })
    {
        AudioAnalysis::spectomfcc (s.data(), c.data(), 64, 10, 8, b.fs, b.fhi, b.flo);
        EXPECT_TRUE (s.guardsIntact() && c.guardsIntact());
    }
}

// A coefficient count below one asked for nothing, yet c[0] was written.
TEST (Mfcc, CountsBelowOneWriteNothing)
{
    zdsptest::GuardedBlock<float> s (65, 1.0f);
    zdsptest::GuardedBlock<float> c (4, 5.0f);
    const auto before = c.contents();
    AudioAnalysis::spectomfcc (s.data(), c.data(), 64, 10, 0, 8000, 3000, 100);
    AudioAnalysis::spectomfcc (s.data(), c.data(), 64, 10, -3, 8000, 3000, 100);
    AudioAnalysis::spectomfcc (s.data(), c.data(), 64, 0, 4, 8000, 3000, 100);
    AudioAnalysis::spectomfcc (s.data(), c.data(), 0, 10, 4, 8000, 3000, 100);
    EXPECT_EQ (c.contents(), before);
    EXPECT_TRUE (c.guardsIntact());
}
} // namespace
