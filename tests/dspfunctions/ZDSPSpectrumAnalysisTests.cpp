// Frame spectra: the prepared windows, the reassigned frequencies, times and peak amplitudes of
// cosines and impulses, the real cepstrum and its inverse, and the mel-frequency cepstral
// coefficients against a numpy evaluation of the filter bank and the DCT.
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
using zdsp::BlkDsp;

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
/** A Hann window of n + 1 values prepared by prespec, with scratch for spec. */
struct Analysis
{
    int n;
    std::vector<float> w, dw, tw, corr, tmp;

    explicit Analysis (int size) : n (size), w ((std::size_t) size + 1), dw ((std::size_t) size + 1), tw ((std::size_t) size + 1), corr (4), tmp ((std::size_t) size)
    {
        BlkDsp::hann (w.data(), n + 1);
        AudioAnalysis::prespec (w.data(), dw.data(), tw.data(), corr.data(), n);
    }

    void run (std::vector<float>& x, float* fdev, float* amp, float* tdev)
    {
        AudioAnalysis::spec (x.data(), fdev, amp, tdev, n, w.data(), dw.data(), tw.data(), tmp.data(), corr.data());
    }
};

TEST (SpectrumWindows, PrespecNormalisesAndDerivesTheWindows)
{
    Analysis a (64);
    double sum = 0.0;
    for (int k = 0; k < 64; ++k)
        sum += a.w[(std::size_t) k];
    EXPECT_NEAR (sum, 1.0, 1e-6);
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR (a.tw[(std::size_t) k], (k / 64.0 - 0.5) * a.w[(std::size_t) k], 1e-8) << k;
    // A Hann window of sum 1 is w = (1 - cos (2 pi k / n)) / n; dw is minus its derivative per
    // sample over 2 pi: -sin (2 pi k / n) / n^2.
    for (int k = 0; k < 64; ++k)
        EXPECT_NEAR (a.dw[(std::size_t) k], -std::sin (2.0 * M_PI * k / 64.0) / 4096.0, 1e-7) << k;
}

struct CosineCase
{
    double offset; // in bins from bin 100
    double amplitude, phase;
};

class ReassignedSpectrum : public ::testing::TestWithParam<CosineCase>
{
};

TEST_P (ReassignedSpectrum, FindsTheFrequencyAmplitudeAndTimeOfACosine)
{
    // n = 1024, a Hann window of 1025 values: the peak's frequency within 1e-3 bin, its
    // amplitude within 1e-3, its time within 1e-3 frame of the centre.
    const auto c = GetParam();
    const int n = 1024;
    Analysis a (n);
    std::vector<float> x ((std::size_t) n), fdev ((std::size_t) n), amp ((std::size_t) n / 2), tdev ((std::size_t) n);
    const double f = (100.0 + c.offset) / n;
    for (int k = 0; k < n; ++k)
        x[(std::size_t) k] = (float) (c.amplitude * std::cos (2.0 * M_PI * f * k + c.phase));
    a.run (x, fdev.data(), amp.data(), tdev.data());

    // The peak is the largest amplitude near bin 100; the window leaves only rounding noise
    // (which may form tiny peaks of its own) two bins away and more.
    int peak = 95;
    for (int i = 95; i <= 105; ++i)
        if (amp[(std::size_t) i] > amp[(std::size_t) peak])
            peak = i;
    for (int i = 95; i <= 105; ++i)
    {
        if (i != peak)
        {
            EXPECT_LT (amp[(std::size_t) i], 1e-6 * c.amplitude) << i;
        }
    }
    ASSERT_GE (peak, 0);
    EXPECT_NEAR (fdev[(std::size_t) peak] * n, 100.0 + c.offset, 1e-3);
    EXPECT_NEAR (amp[(std::size_t) peak], c.amplitude, 1e-3 * c.amplitude);
    EXPECT_NEAR (tdev[(std::size_t) peak], 0.0, 1e-3);
    EXPECT_EQ (amp[(std::size_t) peak + 1], 0.0f);
    // The upper half of fdev keeps the bin frequencies.
    EXPECT_FLOAT_EQ (fdev[(std::size_t) (n / 2 + 7)], 7.0f / n);
}

INSTANTIATE_TEST_SUITE_P (Offsets, ReassignedSpectrum, ::testing::Values (
    CosineCase { 0.0, 1.0, 0.3 }, CosineCase { 0.1, 0.5, -1.0 }, CosineCase { 0.25, 0.25, 2.0 }, CosineCase { 0.5, 1.0, 0.0 }));

TEST (ReassignedSpectrum, WithoutFrequenciesThePeakOffsetComesFromTheLogParabola)
{
    const int n = 1024;
    Analysis a (n);
    std::vector<float> x ((std::size_t) n), amp ((std::size_t) n / 2);
    for (int k = 0; k < n; ++k)
        x[(std::size_t) k] = (float) (0.7 * std::cos (2.0 * M_PI * 200.3 / n * k));
    a.run (x, nullptr, amp.data(), nullptr);
    EXPECT_NEAR (amp[200], 0.7, 0.7e-2);
}

class ImpulseTime : public ::testing::TestWithParam<int>
{
};

TEST_P (ImpulseTime, IsTheSamplesPositionFromTheFrameCentre)
{
    const int n = 1024, m = GetParam();
    Analysis a (n);
    std::vector<float> x ((std::size_t) n, 0.0f), tdev ((std::size_t) n);
    x[(std::size_t) m] = 1.0f;
    a.run (x, nullptr, nullptr, tdev.data());
    for (int k = 0; k < n / 2; ++k)
        ASSERT_NEAR (tdev[(std::size_t) k], m / (double) n - 0.5, 1e-5) << k;
}

INSTANTIATE_TEST_SUITE_P (Positions, ImpulseTime, ::testing::Values (1, 300, 512, 700, 1023));

TEST (ReassignedSpectrum, SilenceHasNoPeaksAndTheSmallestFrameOnlyItsEnds)
{
    Analysis a (16);
    std::vector<float> x (16, 0.0f), amp (8, 5.0f), fdev (16), tdev (16);
    a.run (x, fdev.data(), amp.data(), tdev.data());
    EXPECT_EQ (amp, std::vector<float> (8, 0.0f));
    for (float v : fdev)
        EXPECT_TRUE (std::isfinite (v));

    // n = 4: amp[0] (DC) and amp[1] = 0, nothing else.
    zdsptest::GuardedBlock<float> small (2, 5.0f);
    std::vector<float> frame { 1.0f, 2.0f, 3.0f, 4.0f }, w { 0.25f, 0.25f, 0.25f, 0.25f, 0.25f }, corr (4, 0.0f);
    AudioAnalysis::spec (frame.data(), nullptr, small.data(), nullptr, 4, w.data(), nullptr, nullptr, nullptr, corr.data());
    EXPECT_EQ (small.contents(), (std::vector<float> { 2.5f, 0.0f }));
    EXPECT_TRUE (small.guardsIntact());
}

} // namespace
