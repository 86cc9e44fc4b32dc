// The unit generators' filters and small units: the state-variable filter (also its type-0
// continuation across blocks), the ladder's gain, the one-poles, the Hilbert pair, the ring
// modulator and the noise source.
#include "dspfunctions/blockdsp/AudioSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace test_zdsp_synth_filters_tests
{
namespace
{
using namespace zdsp;
constexpr double twoPi = 6.283185307179586;

std::vector<float> testSignal (int n)
{
    // Two sines, at 0.01 and 0.137 cycles per sample, have amplitudes 0.5 and 0.3. Their RMS is
    // sqrt(0.125 + 0.045), about 0.41.
    std::vector<float> x ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) (0.5 * std::sin (twoPi * 0.01 * i) + 0.3 * std::sin (twoPi * 0.137 * i));
    return x;
}

double rms (const std::vector<float>& v)
{
    double e = 0;
    for (float x : v)
        e += (double) x * x;
    // An empty vector gives 0/0, which is NaN.
    return std::sqrt (e / (double) v.size());
}

// b is indexed by a's size, so b must be at least as long as a.
double maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    double d = 0;
    for (std::size_t i = 0; i < a.size(); ++i)
        d = std::max (d, (double) std::fabs (a[i] - b[i]));
    return d;
}

// The same signal through one call and through calls of one sample must agree: the filter's
// state carries no trace of where the caller cut the blocks. (Both filters first arrive at
// their controls in one identical call; the smoothing is then frozen.)
struct CutCase
{
    // firstType is used for samples 0 to 299, and secondType from 300 on. compressed selects
    // UpdateCmp over Update.
    int firstType, secondType;
    bool compressed;
};

class ChambFilterBlockCuts : public ::testing::TestWithParam<CutCase> {};

TEST_P (ChambFilterBlockCuts, OneBlockEqualsSingleSamples)
{
    const auto cut = GetParam();
    ChambFilter whole (44100, 20), pieces (44100, 20);
    auto run = [&] (ChambFilter& f, float* d, int n)
    {
        if (cut.compressed)
            f.UpdateCmp (d, n, 0.0f, 0.5f, 0.3f);
        else
            f.Update (d, n, 0.0f, 0.5f, 0.3f);
    };
    for (ChambFilter* f : { &whole, &pieces })
    {
        f->SetType (cut.firstType);
        float settle = 0.0f;
        // c = 1 in a one-sample call takes the controls straight to their targets. The test calls
        // then use c = 0, so both filters run with identical frozen controls.
        if (cut.compressed)
            f->UpdateCmp (&settle, 1, 1.0f, 0.5f, 0.3f);
        else
            f->Update (&settle, 1, 1.0f, 0.5f, 0.3f);
    }
    const auto x = testSignal (600);
    std::vector<float> a (x), b (x);
    run (whole, a.data(), 300);
    for (int i = 0; i < 300; ++i)
        run (pieces, b.data() + i, 1);
    // Both filters switch type at the same sample, so any difference from the switch comes from
    // the block cutting alone.
    whole.SetType (cut.secondType);
    pieces.SetType (cut.secondType);
    run (whole, a.data() + 300, 300);
    for (int i = 300; i < 600; ++i)
        run (pieces, b.data() + i, 1);
    // The two filters read their noise from different offsets: 3e-15 apart at most.
    EXPECT_LT (maxDifference (a, b), 1e-5 * rms (a));
    // This guards against a silent output, which would pass the difference check trivially. The
    // input's RMS is about 0.41.
    EXPECT_GT (rms (a), 0.01);
}

// The cases cover one type throughout, switches in both directions, and the compressed update with
// and without a switch.
INSTANTIATE_TEST_SUITE_P (SynthFilters, ChambFilterBlockCuts, ::testing::Values (
    CutCase { 0, 0, false }, CutCase { 0, 1, false }, CutCase { 1, 0, false }, CutCase { 0, 3, false },
    CutCase { 2, 4, false }, CutCase { 0, 0, true }, CutCase { 0, 1, true }));

TEST (SynthFilters, ChambFilterLowpassPassesDcAndTypesOutsideTheRangeDoNothing)
{
    ChambFilter filter (48000, 20);
    std::vector<float> d (4800, 0.25f);
    filter.Update (d.data(), 4800, 1.0f / 4800, 0.3f, 0.0f);
    std::fill (d.begin(), d.end(), 0.25f);
    filter.Update (d.data(), 4800, 0.0f, 0.3f, 0.0f);
    // After gliding there and holding the controls, the default type passes a DC input of 0.25
    // unchanged.
    EXPECT_NEAR (d.back(), 0.25f, 1e-3);

    ChambFilter twin (48000, 20);
    std::vector<float> dc (4800, 0.25f);
    twin.Update (dc.data(), 4800, 1.0f / 4800, 0.3f, 0.0f);
    // Types outside the range leave the buffer exactly as it was under both update methods, even
    // with the controls at 0.9.
    for (int type : { 9, -1 })
    {
        filter.SetType (type);
        std::vector<float> untouched (64, 0.7f);
        filter.Update (untouched.data(), 64, 0.5f, 0.9f, 0.9f);
        filter.UpdateCmp (untouched.data(), 64, 0.5f, 0.9f, 0.9f);
        for (float v : untouched)
            EXPECT_EQ (v, 0.7f);
    }
}

TEST (SynthFilters, ChambFilterSelfOscillationStaysBounded)
{
    ChambFilter filter (48000, 20);
    filter.SetType (1);
    std::vector<float> d (48000, 0.0f);
    d[0] = 0.5f;
    // An impulse of 0.5 with the last control at 1 runs for one second. Every sample must be
    // finite, and the peak must stay under 10.
    filter.UpdateCmp (d.data(), 48000, 1.0f / 48000, 0.4f, 1.0f);
    double peak = 0;
    for (float v : d)
    {
        ASSERT_TRUE (std::isfinite (v));
        peak = std::max (peak, (double) std::fabs (v));
    }
    EXPECT_LT (peak, 10.0);
}

TEST (SynthFilters, LadderSmallSignalGainAtDc)
{
    MoogFilter filter (48000, 20);
    // An input of 0.001 keeps the ladder in its small-signal range, where the DC gain is checked.
    std::vector<float> d (48000, 0.001f);
    filter.Update (d.data(), 48000, 1.0f / 48000, 0.6f, 0.0f);
    std::fill (d.begin(), d.end(), 0.001f);
    filter.Update (d.data(), 48000, 0.0f, 0.6f, 0.0f);
    EXPECT_NEAR (d.back() / 0.001, 0.18 * std::pow (1.3, 4), 0.005); // 0.514

    std::vector<float> loud (4800, 1000.0f);
    // An input of 1000 with the last control at 1 must still give finite output below 10.
    filter.Update (loud.data(), 4800, 0.0f, 0.6f, 1.0f);
    for (float v : loud)
        ASSERT_TRUE (std::isfinite (v) && std::fabs (v) < 10.0f);
}

TEST (SynthFilters, LowpassPlusHighpassIsTheInput)
{
    Lowpass1 low (48000, 20);
    Highpass1 high (48000, 20);
    const auto x = testSignal (4096);
    // The filters are not reset between frequencies. Both have seen identical inputs, so the sum
    // must still equal the input sample by sample, including the transient after each change.
    for (float freq : { 0.0f, 0.3f, 0.8f, 1.0f })
    {
        std::vector<float> a (x), b (x);
        low.Update (a.data(), 4096, 1.0f / 4096, freq);
        high.Update (b.data(), 4096, 1.0f / 4096, freq);
        for (std::size_t i = 0; i < x.size(); ++i)
            ASSERT_NEAR (a[i] + b[i], x[i], 1e-6) << freq << " at " << i;
    }
}

TEST (SynthFilters, HilbertPairIsNinetyDegreesApartAtUnitGain)
{
    const double frequencies[] = { 0.001, 0.003, 0.01, 0.05, 0.1, 0.25, 0.4, 0.49 };
    for (double f : frequencies)
    {
        Hilbert hilbert;
        // These lengths hold whole periods even at f = 0.001, which gives 100 cycles in the
        // measured part. The single-bin sums below therefore pick up no leakage.
        const int settle = 200000, measure = 100000; // whole periods of every frequency above
        const int n = settle + measure;
        std::vector<float> in ((std::size_t) n), out1 ((std::size_t) n), out2 ((std::size_t) n);
        for (int i = 0; i < n; ++i)
            in[(std::size_t) i] = (float) std::sin (twoPi * f * i);
        for (int i = 0; i < n; i += 1000)
            hilbert.Update (in.data() + i, out1.data() + i, out2.data() + i, 1000);
        std::complex<double> z1, z2, zi;
        for (int i = settle; i < n; ++i)
        {
            const std::complex<double> e = std::polar (1.0, -twoPi * f * i);
            z1 += (double) out1[(std::size_t) i] * e;
            z2 += (double) out2[(std::size_t) i] * e;
            zi += (double) in[(std::size_t) i] * e;
        }
        // std::remainder folds the phase difference into [-pi, pi] before it is converted to
        // degrees.
        const double lead = std::remainder (std::arg (z2) - std::arg (z1), twoPi) * 360.0 / twoPi;
        EXPECT_NEAR (lead, 90.0, 0.02) << f;
        EXPECT_NEAR (std::abs (z1) / std::abs (zi), 1.0, 1e-3) << f;
        EXPECT_NEAR (std::abs (z2) / std::abs (zi), 1.0, 1e-3) << f;
    }
}

TEST (SynthFilters, RingModulatorProductWithDcRemoved)
{
    RingMod ring (48000);
    const int n = 48000;
    std::vector<float> a ((std::size_t) n, 1.0f), b ((std::size_t) n, 1.0f), out ((std::size_t) n);
    ring.Update (a.data(), b.data(), out.data(), n);
    // The product settles to 1 (the -2/3 pole overshoots to 1.389 on the step) and the DC
    // estimate removes it at 5 Hz, until float resolution stops it near 4.6e-5.
    float peak = 0;
    for (float v : out)
        peak = std::max (peak, v);
    // A constant product of 1 shows the step overshoot.
    EXPECT_NEAR (peak, 1.389f, 1e-3);
    EXPECT_LT (std::fabs (out.back()), 1e-4f);
    // A nonzero last sample shows the residual left by float resolution.
    EXPECT_GT (std::fabs (out.back()), 0.0f);

    // Two sines: the product's sum and difference tones, at unit gain in between.
    std::vector<float> x ((std::size_t) n), y ((std::size_t) n);
    for (int i = 0; i < n; ++i)
    {
        x[(std::size_t) i] = (float) std::sin (twoPi * 0.01 * i);
        y[(std::size_t) i] = (float) std::sin (twoPi * 0.003 * i);
    }
    RingMod fresh (48000);
    fresh.Update (x.data(), y.data(), out.data(), n);
    double e = 0;
    // Only the second half is measured, after the DC estimate has settled. The product of two unit
    // sines has an RMS of 0.5.
    for (int i = n / 2; i < n; ++i)
        e += (double) out[(std::size_t) i] * out[(std::size_t) i];
    EXPECT_NEAR (std::sqrt (e / (n / 2)), 0.5, 0.02);
}

TEST (SynthFilters, NoiseSourceWhiteAndPink)
{
    Noise noise;
    std::vector<float> white (1 << 16), pink (1 << 16);
    noise.Update (white.data(), (int) white.size());
    for (float v : white)
        ASSERT_TRUE (v >= -1.0f && v < 1.0f);
    // Uniform values in [-1, 1) have an RMS of 1/sqrt(3), about 0.577.
    EXPECT_NEAR (rms (white), 1.0 / std::sqrt (3.0), 0.01);
    noise.SetType (5);
    noise.Update (pink.data(), (int) pink.size());
    // Pink: neighbouring samples correlate far more than in white noise.
    double correlation = 0;
    for (std::size_t i = 1; i < pink.size(); ++i)
        correlation += (double) pink[i] * pink[i - 1];
    // The lag-one correlation is normalised by the power. For white noise it would be near 0.
    EXPECT_GT (correlation / (rms (pink) * rms (pink) * (double) pink.size()), 0.5);
}
} // namespace
} // namespace test_zdsp_synth_filters_tests
