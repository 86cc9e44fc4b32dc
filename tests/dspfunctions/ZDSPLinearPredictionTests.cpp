// Linear prediction: the Levinson-Durbin recursion against scipy's Toeplitz solver and its
// defining cases; analysis followed by each synthesis filter gives the input back; line
// spectral frequencies against numpy's roots, and the line spectral synthesis fed them equals
// the direct form; block lengths do not
// change the output; tiny outputs are flushed to exact zeros.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPAnalysisReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{
using zdsp::AudioAnalysis;
using zdsp::cpx;

class LevinsonReference : public ::testing::TestWithParam<zdspanaref::LevinsonCase>
{
};

// Checks lpdurbin against the reference solution. Per the expectations, lpdurbin writes p + 1
// predictor coefficients into a and p reflection coefficients into k, and returns a cpx. Its re
// part is compared with the largest |k| and its im part with the prediction error.
TEST_P (LevinsonReference, SolvesTheToeplitzEquationsOfTheFloatAutocorrelation)
{
    const auto& c = GetParam();
    // a holds p + 1 doubles and k holds p doubles, but r is float. The 1e-12 bound below therefore
    // requires the recursion itself to reach double accuracy from float input.
    std::vector<double> a ((std::size_t) c.p + 1), k ((std::size_t) c.p);
    std::vector<float> r (c.r, c.r + c.p + 1);
    const cpx result = AudioAnalysis::lpdurbin (a.data(), k.data(), r.data(), c.p);

    EXPECT_LT (zdsptest::relativeL2 (a.data(), c.a, a.size()), 1e-12);
    // The error tolerance is relative: one millionth of the reference error.
    EXPECT_NEAR (result.im, c.error, 1e-6 * c.error);
    // Recomputes the largest reflection magnitude from k. The next check compares it exactly,
    // after rounding to float, with what lpdurbin reported.
    double largest = 0.0;
    for (double ki : k)
        largest = std::fmax (largest, std::fabs (ki));
    EXPECT_EQ (result.re, (float) largest);
    EXPECT_EQ (k.back(), a.back()); // the last stage's reflection coefficient is a[p]
}

INSTANTIATE_TEST_SUITE_P (Scipy, LevinsonReference, ::testing::ValuesIn (zdspanaref::levinsonCases));

// One hand-worked Durbin case. The order p is taken from r as r.size() - 1. The fields a and k are
// the expected coefficients, and largest and error are the expected re and im of the result.
struct DurbinCase
{
    const char* name;
    std::vector<float> r;
    std::vector<double> a, k;
    float largest, error;
};

class DurbinCases : public ::testing::TestWithParam<DurbinCase>
{
};

TEST_P (DurbinCases, GiveTheDefinedCoefficientsAndResult)
{
    const auto& c = GetParam();
    const int p = (int) c.r.size() - 1;
    // a and k are prefilled with 9.0. Any entry lpdurbin leaves unwritten would then fail the
    // exact vector comparison, so every case requires all p + 1 and p entries to be set, zeros
    // included.
    std::vector<double> a ((std::size_t) p + 1, 9.0), k ((std::size_t) p, 9.0);
    std::vector<float> r = c.r;
    const cpx result = AudioAnalysis::lpdurbin (a.data(), k.data(), r.data(), p);
    EXPECT_EQ (a, c.a);
    EXPECT_EQ (k, c.k);
    EXPECT_EQ (result.re, c.largest);
    EXPECT_EQ (result.im, c.error);
}

// firstOrder traced: with r = (1, 0.5), k = -0.5 and a = (1, -0.5), and the error is 1 - k² =
// 0.75. In unstable, |k| reaches 1. In unstableLater, the first stage is fine but a later one is
// not. Both expect the identity predictor with all-zero k, error 1 and largest 1, so no partial
// first-stage result is kept. Silent, subnormal and order-zero inputs also give the identity with
// largest 0.
INSTANTIATE_TEST_SUITE_P (Table, DurbinCases, ::testing::Values (
    DurbinCase { "white", { 1, 0, 0 }, { 1, 0, 0 }, { 0, 0 }, 0.0f, 1.0f },
    DurbinCase { "firstOrder", { 1, 0.5f }, { 1, -0.5 }, { -0.5 }, 0.5f, 0.75f },
    DurbinCase { "unstable", { 1, 1 }, { 1, 0 }, { 0 }, 1.0f, 1.0f },
    DurbinCase { "unstableLater", { 1, 0.5f, 1.5f }, { 1, 0, 0 }, { 0, 0 }, 1.0f, 1.0f },
    DurbinCase { "silent", { 0, 0, 0 }, { 1, 0, 0 }, { 0, 0 }, 0.0f, 1.0f },
    DurbinCase { "subnormal", { 1e-39f, 1e-40f }, { 1, 0 }, { 0 }, 0.0f, 1.0f },
    DurbinCase { "orderZero", { 2 }, { 1 }, {}, 0.0f, 1.0f }),
    [] (const auto& info) { return std::string (info.param.name); });

/** The predictor of a reference signal, from its own autocorrelation. */
struct Predictor
{
    // p is the order; a and k are lpdurbin's output for the excitation x.
    int p;
    std::vector<double> a, k;
    std::vector<float> x;

    // Copies exactly 512 excitation samples, so every LineSpectralCase must supply at least that
    // many.
    explicit Predictor (const zdspanaref::LineSpectralCase& c) : p (c.p), a ((std::size_t) c.p + 1), k ((std::size_t) c.p), x (c.excitation, c.excitation + 512)
    {
        std::vector<float> r ((std::size_t) p + 1);
        // r[L] is the sum of x[i]·x[i−L] for i from L to 511. This is an unnormalised, biased
        // autocorrelation, summed in double and rounded to float because lpdurbin takes float r.
        for (int L = 0; L <= p; ++L)
        {
            double s = 0;
            for (int i = L; i < 512; ++i)
                s += (double) x[(std::size_t) i] * x[(std::size_t) (i - L)];
            r[(std::size_t) L] = (float) s;
        }
        AudioAnalysis::lpdurbin (a.data(), k.data(), r.data(), p);
    }
};

/** Runs a filter over 512 samples in blocks of the given length on one state. */
std::vector<float> inBlocks (std::vector<float> x, int block, const std::function<void (float*, int)>& filter)
{
    for (int i = 0; i < (int) x.size(); i += block)
        filter (x.data() + i, std::min (block, (int) x.size() - i));
    return x;
}

// Largest absolute sample difference. It walks a.size() entries, so b must be at least as long as
// a.
double largestDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::fmax (d, std::fabs ((double) a[i] - b[i]));
    return d;
}

class PredictionFilters : public ::testing::TestWithParam<zdspanaref::LineSpectralCase>
{
};

// lpanalyze turns x into the prediction error using a float state of p values. The direct-form
// synthesis (from a) and the lattice synthesis (from k) each use p doubles of state, and both must
// rebuild x to within 1e-5.
TEST_P (PredictionFilters, AnalysisThenEachSynthesisGivesTheInputBack)
{
    Predictor P (GetParam());
    const int p = P.p;
    std::vector<float> analysisState ((std::size_t) p, 0.0f);
    const auto error = inBlocks (P.x, 64, [&] (float* x, int n) { AudioAnalysis::lpanalyze (x, analysisState.data(), P.a.data(), n, p); });

    std::vector<double> direct ((std::size_t) p, 0.0), lattice ((std::size_t) p, 0.0);
    const auto byDirect = inBlocks (error, 64, [&] (float* x, int n) { AudioAnalysis::lpdsynth (x, direct.data(), P.a.data(), n, p); });
    const auto byLattice = inBlocks (error, 64, [&] (float* x, int n) { AudioAnalysis::lplsynth (x, lattice.data(), P.k.data(), n, p); });
    EXPECT_LT (largestDifference (byDirect, P.x), 1e-5);
    EXPECT_LT (largestDifference (byLattice, P.x), 1e-5);
}

// Uses the reference a and lsf, not values computed here, so the line spectral synthesis is
// checked apart from lpctolsf. Its state needs 2p + 1 doubles.
TEST_P (PredictionFilters, LineSpectralSynthesisFromTheExactFrequenciesEqualsTheDirectForm)
{
    const auto& c = GetParam();
    const int p = c.p;
    std::vector<double> a (c.a, c.a + p + 1);
    std::vector<float> lsf ((std::size_t) p);
    for (int i = 0; i < p; ++i)
        lsf[(std::size_t) i] = (float) c.lsf[i];
    const std::vector<float> excitation (c.excitation, c.excitation + 512);

    std::vector<double> direct ((std::size_t) p, 0.0), spectral ((std::size_t) (2 * p + 1), 0.0);
    const auto byDirect = inBlocks (excitation, 64, [&] (float* x, int n) { AudioAnalysis::lpdsynth (x, direct.data(), a.data(), n, p); });
    const auto bySpectral = inBlocks (excitation, 64, [&] (float* x, int n) { AudioAnalysis::lpssynth (x, lsf.data(), spectral.data(), n, p); });
    // The tolerance grows with the direct output's peak, but is never below 1e-5 absolute.
    double peak = 0;
    for (float v : byDirect)
        peak = std::fmax (peak, std::fabs (v));
    EXPECT_LT (largestDifference (bySpectral, byDirect), 1e-5 * std::fmax (1.0, peak));
}

// Runs each filter twice from a zeroed state, once in blocks of 1 and once in blocks of 64, and
// requires bit-identical float outputs. The per-sample arithmetic therefore must not depend on
// where a block starts.
TEST_P (PredictionFilters, BlockLengthsOneAndSixtyFourAgreeOnOneState)
{
    const auto& c = GetParam();
    Predictor P (c);
    const int p = P.p;
    std::vector<float> lsf ((std::size_t) p);
    for (int i = 0; i < p; ++i)
        lsf[(std::size_t) i] = (float) c.lsf[i];

    // The gliding variants with equal ends must equal the fixed ones.
    struct Filter
    {
        // stateSize is the number of doubles of state the filter needs. The field equals names an
        // earlier filter whose 64-block output must match exactly, or is empty.
        std::string name;
        std::size_t stateSize;
        std::function<void (float*, int, double*)> run;
        std::string equals;
    };
    // lpanalyze keeps float state, so it uses this buffer instead of the double one, which is why
    // its stateSize is 0.
    std::vector<float> floatState;
    // Order matters: each gliding entry looks up its fixed twin by name in results. If that twin
    // had not run first, operator[] would insert an empty vector and the comparison would fail.
    const std::vector<Filter> filters = {
        { "lpdsynth", (std::size_t) p, [&] (float* x, int n, double* s) { AudioAnalysis::lpdsynth (x, s, P.a.data(), n, p); }, "" },
        { "lplsynth", (std::size_t) p, [&] (float* x, int n, double* s) { AudioAnalysis::lplsynth (x, s, P.k.data(), n, p); }, "" },
        { "lplsynthGliding", (std::size_t) p, [&] (float* x, int n, double* s) { AudioAnalysis::lplsynth (x, s, P.k.data(), P.k.data(), n, p); }, "lplsynth" },
        { "lpssynth", (std::size_t) (2 * p + 1), [&] (float* x, int n, double* s) { AudioAnalysis::lpssynth (x, lsf.data(), s, n, p); }, "" },
        { "lpssynthGliding", (std::size_t) (2 * p + 1), [&] (float* x, int n, double* s) { AudioAnalysis::lpssynth (x, lsf.data(), lsf.data(), s, n, p); }, "lpssynth" },
        { "lpanalyze", 0, [&] (float* x, int n, double*) { AudioAnalysis::lpanalyze (x, floatState.data(), P.a.data(), n, p); }, "" },
    };
    std::map<std::string, std::vector<float>> results;
    for (const auto& filter : filters)
    {
        std::vector<std::vector<float>> outputs;
        for (int block : { 1, 64 })
        {
            std::vector<double> state (filter.stateSize, 0.0);
            // Reset for every run, so the two block lengths of lpanalyze start from the same zero
            // state.
            floatState.assign ((std::size_t) p, 0.0f);
            outputs.push_back (inBlocks (P.x, block, [&] (float* x, int n) { filter.run (x, n, state.data()); }));
        }
        EXPECT_EQ (outputs[0], outputs[1]) << filter.name;
        if (! filter.equals.empty())
        {
            EXPECT_EQ (outputs[1], results[filter.equals]) << filter.name;
        }
        results[filter.name] = outputs[1];
    }
}

// lpctolsf is given a grid resolution of 1024 and must report success. The match is absolute, 2e-5
// in the lsf units of the reference table.
TEST_P (PredictionFilters, LineSpectralFrequenciesMatchTheRootsOfTheSumAndDifferencePolynomials)
{
    const auto& c = GetParam();
    std::vector<double> a (c.a, c.a + c.p + 1);
    std::vector<float> lsf ((std::size_t) c.p);
    ASSERT_TRUE (AudioAnalysis::lpctolsf (lsf.data(), a.data(), c.p, 1024));
    for (int i = 0; i < c.p; ++i)
        EXPECT_NEAR (lsf[(std::size_t) i], c.lsf[i], 2e-5) << i;
}

struct LsfGridCase
{
    // res is the grid resolution passed to lpctolsf; tolerance is the allowed absolute error of
    // each frequency.
    int res;
    double tolerance;
};

class LsfGrid : public ::testing::TestWithParam<LsfGridCase>
{
};

// The roots of 1 + z^-3 in the upper half lie at π/3 and at π; those of 1 − z^-3 lie at 0 and
// 2π/3. The expected 1/6 and 1/3 are π/3 and 2π/3 divided by 2π, so lsf is in cycles per sample,
// and the roots at 0 and π are not reported.
TEST_P (LsfGrid, SecondOrderWhiteGivesASixthAndAThird)
{
    // a = (1, 0, 0): the roots of 1 + z^-3 and 1 - z^-3 on the upper half circle.
    std::vector<double> a { 1.0, 0.0, 0.0 };
    std::vector<float> lsf (2);
    ASSERT_TRUE (AudioAnalysis::lpctolsf (lsf.data(), a.data(), 2, GetParam().res));
    EXPECT_NEAR (lsf[0], 1.0 / 6.0, GetParam().tolerance);
    EXPECT_NEAR (lsf[1], 1.0 / 3.0, GetParam().tolerance);
}

// The coarse grid of 8 must still come within 2e-3 of the exact frequencies.
INSTANTIATE_TEST_SUITE_P (Resolutions, LsfGrid, ::testing::Values (LsfGridCase { 64, 1e-5 }, LsfGridCase { 8, 2e-3 }));

TEST (LineSpectralFrequencies, EmptyOrdersSucceedAndTooCoarseGridsFail)
{
    std::vector<double> a { 1.0, 0.3, 0.1 };
    // Guard values surround the two floats, and guardsIntact reports whether any write fell
    // outside them.
    zdsptest::GuardedBlock<float> lsf (2, 0.0f);
    // Orders 0 and −1 report success without writing anything. The final guard check covers all
    // three calls.
    EXPECT_TRUE (AudioAnalysis::lpctolsf (lsf.data(), a.data(), 0, 64));
    EXPECT_TRUE (AudioAnalysis::lpctolsf (lsf.data(), a.data(), -1, 64));
    std::vector<double> first { 1.0, 0.5 };
    EXPECT_FALSE (AudioAnalysis::lpctolsf (lsf.data(), first.data(), 1, 1)); // a grid of 2 points
    EXPECT_TRUE (lsf.guardsIntact());
}

INSTANTIATE_TEST_SUITE_P (Numpy, PredictionFilters, ::testing::ValuesIn (zdspanaref::lineSpectralCases));

// Traced with y = x − k·y_prev: y0 = 1, y1 = −0.5, y2 = 0.25, then y3 = 2 − 0.5·0.25 = 1.875.
TEST (LatticeSynthesis, FirstOrderFeedsBackTheLastOutput)
{
    double k = 0.5, state = 0.0;
    std::vector<float> x { 1, 0, 0, 2 };
    AudioAnalysis::lplsynth (x.data(), &state, &k, 4, 1);
    EXPECT_EQ (x, (std::vector<float> { 1, -0.5f, 0.25f, 2 - 0.125f }));
}

TEST (LatticeSynthesis, GlidingCoefficientsStartAtK1AndEndAtK2)
{
    // Three samples: the first uses k1, the second the midpoint, the last k2; a single sample
    // uses the mean of both.
    std::vector<double> k1 { 0.2, -0.3 }, k2 { 0.6, 0.1 };
    // The gliding call steps k linearly across the block. With n = 3, the midpoint of (0.2, −0.3)
    // and (0.6, 0.1) is (0.4, −0.1).
    const std::vector<float> input { 1.0f, 0.5f, -0.25f };

    std::vector<double> gliding (2, 0.0), fixed (2, 0.0);
    std::vector<float> x = input;
    AudioAnalysis::lplsynth (x.data(), gliding.data(), k1.data(), k2.data(), 3, 2);
    const std::vector<std::vector<double>> used { k1, { 0.4, -0.1 }, k2 };
    // Replays the same three samples one at a time through the fixed lattice, carrying one state.
    // The 1e-7 tolerance allows the double midpoint computed inside the filter to differ from the
    // literal 0.4 and −0.1 in its last bits.
    for (int i = 0; i < 3; ++i)
    {
        float y = input[(std::size_t) i];
        std::vector<double> k = used[(std::size_t) i];
        AudioAnalysis::lplsynth (&y, fixed.data(), k.data(), 1, 2);
        EXPECT_NEAR (x[(std::size_t) i], y, 1e-7) << i;
    }

    std::vector<double> one (2, 0.0), mean (2, 0.0);
    float a = 1.0f, b = 1.0f;
    std::vector<double> middle { 0.4, -0.1 };
    // With n = 1 the single sample must use exactly the mean coefficients, so the two outputs are
    // compared with exact equality.
    AudioAnalysis::lplsynth (&a, one.data(), k1.data(), k2.data(), 1, 2);
    AudioAnalysis::lplsynth (&b, mean.data(), middle.data(), 1, 2);
    EXPECT_EQ (a, b);
    EXPECT_EQ (k1, (std::vector<double> { 0.2, -0.3 })); // the caller's coefficients stay
}

TEST (PredictionSynthesis, OutputsBelowTheGuardBecomeExactZeros)
{
    // A decaying resonance runs into the guard: its outputs end in exact zeros, never pass
    // through subnormals.
    std::vector<double> a { 1.0, -1.8, 0.9 }, k (2);
    std::vector<float> r { 1.0f, 0.9f, 0.7f };
    // a and k, used by the synthesis calls below, are the output of lpdurbin on r, replacing a's
    // initial values.
    AudioAnalysis::lpdurbin (a.data(), k.data(), r.data(), 2);
    // An ordered pair of frequencies for the order-2 line spectral form; its state needs 2·2 + 1 =
    // 5 doubles.
    std::vector<float> lsf { 0.05f, 0.12f };

    // A unit impulse followed by 20000 samples, long enough for the response to decay past the
    // flush guard.
    std::vector<float> x (20000, 0.0f);
    x[0] = 1.0f;
    std::vector<std::vector<float>> outputs (3, x);
    std::vector<double> s1 (2, 0.0), s2 (2, 0.0), s3 (5, 0.0);
    AudioAnalysis::lpdsynth (outputs[0].data(), s1.data(), a.data(), 20000, 2);
    AudioAnalysis::lplsynth (outputs[1].data(), s2.data(), k.data(), 20000, 2);
    AudioAnalysis::lpssynth (outputs[2].data(), lsf.data(), s3.data(), 20000, 2);
    for (const auto& y : outputs)
    {
        for (float v : y)
            ASSERT_TRUE (v == 0.0f || std::fabs (v) >= 1e-15f) << v;
        EXPECT_EQ (y.back(), 0.0f);
    }
    for (double v : s1) // the direct form's state holds only outputs
        EXPECT_EQ (v, 0.0);

    // An input below the guard gives exact zeros at once.
    std::vector<float> tiny { 1e-16f, -5e-16f };
    std::vector<double> s4 (2, 0.0);
    AudioAnalysis::lplsynth (tiny.data(), s4.data(), k.data(), 2, 2);
    EXPECT_EQ (tiny, (std::vector<float> { 0.0f, 0.0f }));
}

TEST (PredictionSynthesis, OrdersBelowOneLeaveTheSignal)
{
    const std::vector<float> input { 0.5f, -1.0f, 2.0f };
    std::vector<double> a { 1.0, 0.5 }, k { 0.5 }, state (3, 0.0);
    // The same x passes through all three filters in turn, so each must leave it unchanged for p =
    // 0 and p = −2.
    for (int p : { 0, -2 })
    {
        std::vector<float> x = input;
        AudioAnalysis::lplsynth (x.data(), state.data(), k.data(), 3, p);
        AudioAnalysis::lplsynth (x.data(), state.data(), k.data(), k.data(), 3, p);
        AudioAnalysis::lpdsynth (x.data(), state.data(), a.data(), 3, p);
        EXPECT_EQ (x, input);
    }
    // An odd order has no line spectral form: left as well.
    std::vector<float> x = input;
    std::vector<float> lsf { 0.1f, 0.2f, 0.3f };
    // 2p + 1 = 7 doubles of state for p = 3.
    std::vector<double> s (7, 0.0);
    AudioAnalysis::lpssynth (x.data(), lsf.data(), s.data(), 3, 3);
    EXPECT_EQ (x, input);
}

TEST (PredictionSynthesis, LineSpectralOrderZeroPassesThroughItsOutputStage)
{
    // y = ((x + 0) + v) - v, v = -0.5 y: the input up to the rounding of the feedback.
    std::vector<float> x { 0.5f, -1.0f, 0.25f };
    double state = 0.0;
    // p = 0 reads no frequencies, so nullptr is accepted, and the state holds 2·0 + 1 = 1 double.
    AudioAnalysis::lpssynth (x.data(), nullptr, &state, 3, 0);
    EXPECT_EQ (x, (std::vector<float> { 0.5f, -1.0f, 0.25f }));
    // The state ends with the feedback term of the last sample: −0.5 · 0.25.
    EXPECT_EQ (state, -0.125);
}
} // namespace
