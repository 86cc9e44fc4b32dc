/*
 * Tests the building blocks under the filters. Coefficient sets are checked against designs
 * written out here: prewarped bilinear transforms of analog prototypes, and cookbook peak and
 * shelf sections. The biquad stage is tested for its stereo spread, its clamp below Nyquist and
 * which state it keeps when the filter order changes. The smoothed value is tested for ramp
 * length, restart rules and bit-exact summing. The gain is tested to sound the same when told its
 * target every block as when told only on a change, and to fade to silence at its floor.
 */
#include "dsp/filter/ZELGain.h"
#include "dsp/core/ZELMultiFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace
{
// Written out here rather than taken from a library constant, so the reference depends only on
// this file.
constexpr double pi = 3.141592653589793;

/** Independent designs: the bilinear transform of the analog prototypes with the exact tangent,
    and the Audio EQ Cookbook sections with the exact sine and cosine. */
ZELIIRCoefficients reference (ZELFilterMode kind, double fs, double f, double q, double g)
{
    ZELIIRCoefficients c;
    // Prewarped analog frequency: at 1 kHz and 48 kHz, k = tan(π / 48) ≈ 0.0655.
    const double k = std::tan (pi * f / fs);
    // Shared denominator for all second-order kinds; every coefficient is divided by it so the
    // leading denominator term is 1.
    const double a0 = 1.0 + k / q + k * k;
    c.a1 = (2.0 * k * k - 2.0) / a0;
    c.a2 = (1.0 - k / q + k * k) / a0;
    c.order = 2;

    switch (kind)
    {
        case LowPass: c.b0 = k * k / a0; c.b1 = 2.0 * k * k / a0; c.b2 = k * k / a0; break;
        case HighPass: c.b0 = 1.0 / a0; c.b1 = -2.0 / a0; c.b2 = 1.0 / a0; break;
        // BandPass peaks at Q in gain; BandPassUnity divides its numerator by Q so the peak is 1.
        case BandPass: c.b0 = k / a0; c.b1 = 0.0; c.b2 = -k / a0; break;
        case BandPassUnity: c.b0 = k / q / a0; c.b1 = 0.0; c.b2 = -k / q / a0; break;
        case Notch: c.b0 = (1.0 + k * k) / a0; c.b1 = (2.0 * k * k - 2.0) / a0; c.b2 = (1.0 + k * k) / a0; break;
        // The numerator mirrors the denominator (b0 = a2, b1 = a1, b2 = 1), giving unit magnitude
        // at all frequencies.
        case AllPass: c.b0 = c.a2; c.b1 = c.a1; c.b2 = 1.0; break;

        case OnePoleLowPass:
        case OnePoleHighPass:
        case OnePoleAllPass:
            // First-order kinds set order 1 and zero both second terms. Here a1 = (k − 1) / (k +
            // 1), and for the all-pass b0 equals a1 while b1 is 1.
            c.order = 1;
            c.a1 = (k - 1.0) / (k + 1.0);
            c.a2 = 0.0;
            c.b2 = 0.0;
            c.b0 = kind == OnePoleLowPass ? k / (1.0 + k) : (kind == OnePoleHighPass ? 1.0 / (1.0 + k) : (k - 1.0) / (k + 1.0));
            c.b1 = kind == OnePoleLowPass ? k / (1.0 + k) : (kind == OnePoleHighPass ? -1.0 / (1.0 + k) : 1.0);
            break;

        case Peak:
        case LowShelf:
        case HighShelf:
        {
            const double w0 = 2.0 * pi * f / fs;
            // A = sqrt(g), so g is a linear amplitude gain: g = 2 gives A ≈ 1.414.
            const double cs = std::cos (w0), alpha = std::sin (w0) / (2.0 * q), A = std::sqrt (g);
            double b0, b1, b2, d0, d1, d2;

            if (kind == Peak)
            {
                b0 = 1 + alpha * A; b1 = -2 * cs; b2 = 1 - alpha * A;
                d0 = 1 + alpha / A; d1 = -2 * cs; d2 = 1 - alpha / A;
            }
            else
            {
                const double s = 2 * std::sqrt (A) * alpha;
                // One set of formulas for both shelves, with sign = +1 for the low shelf and −1
                // for the high shelf.
                const double sign = kind == LowShelf ? 1.0 : -1.0;
                b0 = A * ((A + 1) - sign * (A - 1) * cs + s);
                b1 = sign * 2 * A * ((A - 1) - sign * (A + 1) * cs);
                b2 = A * ((A + 1) - sign * (A - 1) * cs - s);
                d0 = (A + 1) + sign * (A - 1) * cs + s;
                d1 = -sign * 2 * ((A - 1) + sign * (A + 1) * cs);
                d2 = (A + 1) + sign * (A - 1) * cs - s;
            }

            // Divides by d0 so the section is normalised like the others.
            c.b0 = b0 / d0; c.b1 = b1 / d0; c.b2 = b2 / d0; c.a1 = d1 / d0; c.a2 = d2 / d0;
            break;
        }
    }

    return c;
}

void expectSameCoefficients (const ZELIIRCoefficients& expected, const ZELIIRCoefficients& actual, double tolerance)
{
    EXPECT_NEAR (expected.b0, actual.b0, tolerance);
    EXPECT_NEAR (expected.b1, actual.b1, tolerance);
    EXPECT_NEAR (expected.b2, actual.b2, tolerance);
    EXPECT_NEAR (expected.a1, actual.a1, tolerance);
    EXPECT_NEAR (expected.a2, actual.a2, tolerance);
    // The order must match too, so a second-order design where a first-order one is expected fails
    // even if the numbers agree.
    EXPECT_EQ (expected.order, actual.order);
}

struct CoefficientCase
{
    ZELFilterMode kind;
    double frequency;
    double q;
    double gain;
};

class BiquadCoefficients : public ::testing::TestWithParam<CoefficientCase>
{
};
} // namespace

TEST_P (BiquadCoefficients, MatchTheTextbookDesigns)
{
    const auto& p = GetParam();
    ZELIIRCoefficients actual;
    // Designed at 48 kHz with a linear gain; every coefficient must match the reference within
    // 1e-7.
    actual.setCoefficients (p.kind, 48000.0, p.frequency, p.q, p.gain);
    SCOPED_TRACE (::testing::Message() << "kind " << (int) p.kind << " f " << p.frequency << " q " << p.q);
    expectSameCoefficients (reference (p.kind, 48000.0, p.frequency, p.q, p.gain), actual, 1.0e-7);
}

// The twelve kinds each get two cases: 1 kHz at Q 0.707 and 9 kHz at Q 3. The gain only affects
// peak and shelves, where it is chosen above and below 1.
INSTANTIATE_TEST_SUITE_P (AllTwelveKinds, BiquadCoefficients, ::testing::Values (
    CoefficientCase { LowPass, 1000, 0.70710677, 1 }, CoefficientCase { LowPass, 9000, 3.0, 1 },
    CoefficientCase { BandPass, 1000, 0.70710677, 1 }, CoefficientCase { BandPass, 9000, 3.0, 1 },
    CoefficientCase { HighPass, 1000, 0.70710677, 1 }, CoefficientCase { HighPass, 9000, 3.0, 1 },
    CoefficientCase { Notch, 1000, 0.70710677, 1 }, CoefficientCase { Notch, 9000, 3.0, 1 },
    CoefficientCase { Peak, 1000, 0.70710677, 2.0 }, CoefficientCase { Peak, 9000, 3.0, 4.0 },
    CoefficientCase { LowShelf, 1000, 0.70710677, 2.0 }, CoefficientCase { LowShelf, 9000, 3.0, 0.5 },
    CoefficientCase { HighShelf, 1000, 0.70710677, 2.0 }, CoefficientCase { HighShelf, 9000, 3.0, 0.5 },
    CoefficientCase { BandPassUnity, 1000, 0.70710677, 1 }, CoefficientCase { BandPassUnity, 9000, 3.0, 1 },
    CoefficientCase { AllPass, 1000, 0.70710677, 1 }, CoefficientCase { AllPass, 9000, 3.0, 1 },
    CoefficientCase { OnePoleLowPass, 1000, 0.70710677, 1 }, CoefficientCase { OnePoleLowPass, 9000, 3.0, 1 },
    CoefficientCase { OnePoleHighPass, 1000, 0.70710677, 1 }, CoefficientCase { OnePoleHighPass, 9000, 3.0, 1 },
    CoefficientCase { OnePoleAllPass, 1000, 0.70710677, 1 }, CoefficientCase { OnePoleAllPass, 9000, 3.0, 1 }));

TEST (BiquadCoefficientsEdges, KindOutsideTheTableLeavesTheSetUnchanged)
{
    ZELIIRCoefficients c;
    // 12 is used as a kind beyond the designed table. The set must stay exactly equal to a
    // default-constructed one.
    c.setCoefficients ((ZELFilterMode) 12, 48000.0, 1000.0, 1.0, 1.0);
    expectSameCoefficients (ZELIIRCoefficients(), c, 0.0);
}

TEST (BiquadCoefficientsEdges, PeakAtUnityGainPassesAndBelowTwoHertzIsDesignedAtTwo)
{
    ZELIIRCoefficients c;
    c.setCoefficients (Peak, 48000.0, 1000.0, 2.0, 1.0);
    // A peak at linear gain 1 has the same numerator and denominator, so its magnitude is 1
    // anywhere, here at 333 Hz.
    EXPECT_NEAR (std::abs (c.getResponse (333.0, 48000.0)), 1.0, 1.0e-12);

    ZELIIRCoefficients low, atTwo;
    low.setCoefficients (Peak, 48000.0, 0.5, 1.0, 4.0);
    atTwo.setCoefficients (Peak, 48000.0, 2.0, 1.0, 4.0);
    // A 0.5 Hz request must give bit-identical coefficients to a 2 Hz request (tolerance 0).
    expectSameCoefficients (atTwo, low, 0.0);
}

TEST (BiquadCoefficientsEdges, LowPassResponseAtZeroHertzIsOne)
{
    ZELIIRCoefficients c;
    c.setCoefficients (LowPass, 44100.0, 700.0, 5.0, 1.0);
    // At 0 Hz a low-pass of any Q must return exactly 1 with no imaginary part.
    const auto h = c.getResponse (0.0, 44100.0);
    EXPECT_NEAR (h.real(), 1.0, 1.0e-9);
    EXPECT_NEAR (h.imag(), 0.0, 1.0e-12);
}

namespace
{
// Prepares at the given rate and runs 1024 silent samples, longer than the ramps at these rates
// (278 samples at 48 kHz), so the coefficients have reached their targets.
ZELBiquadStage settledStage (float rate, ZELFilterMode kind, float cutoff, float q, float spread, float gainDb = 0.0f)
{
    ZELBiquadStage stage;
    stage.prepareToPlay (rate, 512.0f);
    stage.setParameters (kind, cutoff, q, spread, gainDb, false);
    float l[1024] = {}, r[1024] = {};
    stage.processBlock (l, r, 1024);
    return stage;
}

// Designs a set at linear gain 1, for comparing with what a stage computed.
ZELIIRCoefficients designed (ZELFilterMode kind, double fs, double f, double q)
{
    ZELIIRCoefficients c;
    c.setCoefficients (kind, fs, f, q, 1.0);
    return c;
}
} // namespace

TEST (MultiFilterSpread, PositiveSpreadRaisesTheRightChannelAndNegativeTheLeft)
{
    // Spread 1 at 1 kHz puts the left channel at 500 Hz and the right at 3000 Hz; spread −1 swaps
    // the two.
    auto up = settledStage (48000.0f, LowPass, 1000.0f, 0.70710677f, 1.0f);
    expectSameCoefficients (designed (LowPass, 48000.0, 500.0, 0.70710677f), up.getLeftCoefficients(), 1.0e-12);
    expectSameCoefficients (designed (LowPass, 48000.0, 3000.0, 0.70710677f), up.getRightCoefficients(), 1.0e-12);

    auto down = settledStage (48000.0f, LowPass, 1000.0f, 0.70710677f, -1.0f);
    expectSameCoefficients (designed (LowPass, 48000.0, 3000.0, 0.70710677f), down.getLeftCoefficients(), 1.0e-12);
    expectSameCoefficients (designed (LowPass, 48000.0, 500.0, 0.70710677f), down.getRightCoefficients(), 1.0e-12);
}

TEST (MultiFilterSpread, FrequenciesAreClampedBelowNyquist)
{
    // At 44.1 kHz, spread 1 would push the right channel far above Nyquist. It is designed at
    // 21939.75 Hz instead, which is 0.4975 * 44100.
    auto spread = settledStage (44100.0f, LowPass, 20000.0f, 0.70710677f, 1.0f);
    expectSameCoefficients (designed (LowPass, 44100.0, 21939.75, 0.70710677f), spread.getRightCoefficients(), 1.0e-9);

    // A cutoff requested above Nyquist with no spread is clamped to the same frequency.
    auto high = settledStage (44100.0f, HighPass, 30000.0f, 0.70710677f, 0.0f);
    expectSameCoefficients (designed (HighPass, 44100.0, 21939.75, 0.70710677f), high.getLeftCoefficients(), 1.0e-9);
}

TEST (MultiFilterStates, ChangingTheOrderClearsStatesAndBiquadToBiquadKeepsThem)
{
    auto stage = settledStage (48000.0f, LowPass, 1000.0f, 0.70710677f, 0.0f);
    float l[64], r[64];
    std::fill (l, l + 64, 0.5f);
    std::fill (r, r + 64, 0.5f);
    stage.processBlock (l, r, 64);
    // Constant input after settling leaves nonzero state, so the checks below can tell kept state
    // from cleared.
    ASSERT_NE (stage.getKernel (0, 0).s1, 0.0);

    stage.setParameters (HighPass, 1000.0f, 0.70710677f, 0.0f, 0.0f, false);
    // filterUpdateTick applies the new parameters without processing audio. A biquad-to-biquad
    // change (low-pass to high-pass) keeps the state.
    stage.filterUpdateTick();
    EXPECT_NE (stage.getKernel (0, 0).s1, 0.0);

    stage.setParameters (OnePoleLowPass, 1000.0f, 0.70710677f, 0.0f, 0.0f, false);
    // Moving to a one-pole changes the order, which must zero the state in both kernels read.
    stage.filterUpdateTick();
    EXPECT_EQ (stage.getKernel (0, 0).s1, 0.0);
    EXPECT_EQ (stage.getKernel (0, 1).s2, 0.0);
}

TEST (MultiFilterStates, FirstBlockAfterPreparationComputesCoefficients)
{
    ZELBiquadStage stage;
    stage.prepareToPlay (48000.0f, 64.0f);
    float l[1] = { 1.0f }, r[1] = { 1.0f };
    // A single sample right after preparation must already use designed coefficients: the default
    // low-pass at 22 kHz, Q 0.707.
    stage.processBlock (l, r, 1);
    EXPECT_EQ (stage.getLeftCoefficients().order, 2);
    expectSameCoefficients (designed (LowPass, 48000.0, 22000.0, 0.70710677f), stage.getLeftCoefficients(), 1.0e-9);
}

TEST (SmoothedValue, RampLengthFollowsTheRateAndIsReachedExactly)
{
    // Ramp lengths in samples grow with the rate: 255, 278 and 557.
    EXPECT_EQ (ZELRampLengthForSampleRate (44100.0), 255);
    EXPECT_EQ (ZELRampLengthForSampleRate (48000.0), 278);
    EXPECT_EQ (ZELRampLengthForSampleRate (96000.0), 557);

    ZELGain gain (-60.0f, 12.0f, -48.0f);
    gain.prepareToPlay (48000.0f, 512.0f);
    auto& value = gain.getSmoothedValue (0);
    value.setTargetValue (-6.0f);

    // At 48 kHz the ramp is 278 steps: the first 277 values must differ from the target.
    for (int i = 0; i < 277; ++i)
        EXPECT_NE (value.getNextValue(), -6.0f) << i;

    // The 278th value must be the target exactly, with no floating-point drift left.
    EXPECT_EQ (value.getNextValue(), -6.0f);
}

TEST (SmoothedValue, SameOrNearlySameTargetDoesNotRestartTheRamp)
{
    ZELSmoothedValue value;
    // A 100-step ramp; after 50 steps its countdown is 50.
    value.reset (100);
    value.setTargetValue (1.0f);
    for (int i = 0; i < 50; ++i)
        value.getNextValue();

    // The same target, or one within 1e-7, must leave the countdown at 50; a real change (1.001)
    // restarts it at the full 100.
    value.setTargetValue (1.0f);
    EXPECT_EQ (value.getCountdown(), 50);

    value.setTargetValue (1.0f + 1.0e-7f);
    EXPECT_EQ (value.getCountdown(), 50);

    value.setTargetValue (1.001f);
    EXPECT_EQ (value.getCountdown(), 100);
}

// The sum of a ramp's next values (the amplitude modulator's phase while its frequency glides)
// is the one the values added one by one in their order give, bit for bit, whether it takes the
// exact path of four sums side by side or the chain; and the ramp ends where they leave it.
TEST (SmoothedValue, TheSumOfTheNextValuesIsTheOneByOneSumToTheBit)
{
    // One ramp scenario: its direction (multiplicative or not), the start and end values, the ramp
    // length, how many values to skip first, how many to sum, and whether the exact path is
    // expected.
    struct Case
    {
        const char* name;
        bool multiplicative;
        float from, to;
        int rampLength, skipped, n;
        bool exact;
    };

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case either stays on the exact path (exact true) or falls back to the chain. The cases
    // include zero crossings, values near the float limit, NaN, and a fully skipped ramp summed
    // over zero values.
    const Case cases[] = {
        { "a cutoff glide, a block past its end", false, 500.0f, 2000.0f, 278, 0, 512, true },
        { "the same, down, in odd pieces", false, 19000.0f, 8.17f, 557, 13, 301, true },
        { "a multiplicative glide", true, 20.0f, 18000.0f, 278, 5, 512, true },
        { "standing still", false, 440.0f, 440.0f, 278, 0, 1000, true },
        { "tiny values beside large ones", false, 1.0e-6f, 3.0e4f, 4458, 0, 8192, false },
        { "through 0", false, -300.0f, 300.0f, 278, 0, 512, false },
        { "to 0", false, 300.0f, 0.0f, 278, 0, 512, false },
        { "values near the largest float", false, 3.0e37f, 1.0e38f, 278, 0, 512, true },
        { "not a number", false, 300.0f, nan, 278, 0, 512, false },
        { "no values of a falling ramp below 0", false, -300.0f, -200.0f, 278, 278, 0, true },
    };

    for (const auto& c : cases)
    {
        ZELSmoothedValue ramp (c.multiplicative);
        ramp.reset (c.rampLength);
        ramp.setCurrentAndTargetValue (c.from);
        ramp.setTargetValue (c.to);
        ramp.skip (c.skipped);

        // sumsExactly must report the expected path for each case.
        EXPECT_EQ (ramp.sumsExactly (c.n), c.exact) << c.name;

        // The reference is taken from a copy, so the ramp under test has not stepped before its
        // sum is taken.
        auto oneByOne = ramp;
        double expected = 0.0;

        for (int i = 0; i < c.n; ++i)
            expected += (double) oneByOne.getNextValue();

        const double sum = ramp.sumOfNextValues (c.n);

        // NaN never compares equal to itself, so NaN is checked by kind. Any other sum must match
        // the one-by-one total bit for bit; memcmp also separates −0 from +0.
        if (std::isnan (expected))
            EXPECT_TRUE (std::isnan (sum)) << c.name;
        else
            EXPECT_EQ (std::memcmp (&sum, &expected, sizeof sum), 0) << c.name << ": " << sum << " against " << expected;

        // After summing n values, the ramp must be in the same place as the copy after n calls to
        // getNextValue.
        EXPECT_TRUE (ramp.glidesAs (oneByOne)) << c.name;
    }
}

// Hosts and the graph set the gain before every block, mostly to the value it already has: a
// gain told the same target again must sound exactly like one told only when the target moves,
// mid-ramp (no stall, no restart), at rest and with smoothing off.
TEST (Gain, TheSameTargetEveryBlockSoundsLikeATargetSetOnce)
{
    const struct
    {
        const char* name;
        bool smoothing;
        std::vector<float> targets; // one per block of 64
    } cases[] = {
        { "ramp down and back", true, { -6.0f, -6.0f, -6.0f, -6.0f, -6.0f, -6.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f } },
        { "new target mid-ramp", true, { -20.0f, -20.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f, 3.0f } },
        { "at the fade start", true, { -80.0f, -80.0f, -80.0f, -80.0f, -80.0f, -80.0f, -80.0f } },
        { "smoothing off", false, { -6.0f, -6.0f, 0.0f, 0.0f, 12.0f, 12.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Constructed with a floor of −90, a maximum of 12 and a fade start of −78. Both gains are
        // configured identically.
        ZELGain everyBlock (-90.0f, 12.0f, -78.0f), onChange (-90.0f, 12.0f, -78.0f);

        for (auto* gain : { &everyBlock, &onChange })
        {
            gain->prepareToPlay (48000.0f, 64.0f);
            gain->setSmoothingOn (c.smoothing);
        }

        // last starts at 0 dB, so onChange hears the first block's target only if it differs from
        // 0; every case here starts elsewhere.
        float last = 0.0f;

        for (size_t b = 0; b < c.targets.size(); ++b)
        {
            // Fresh buffers for every block, both filled with the same rising signal, so any
            // output difference comes from the gain alone.
            juce::AudioBuffer<float> a (2, 64), o (2, 64);

            for (auto* buffer : { &a, &o })
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < 64; ++i)
                        buffer->setSample (ch, i, 0.25f + 0.001f * (float) i);

            everyBlock.setGainDb (c.targets[b]);

            if (c.targets[b] != last)
                onChange.setGainDb (c.targets[b]);

            last = c.targets[b];
            everyBlock.processBlock (a);
            onChange.processBlock (o);

            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (a.getReadPointer (ch), o.getReadPointer (ch), 64 * sizeof (float)), 0) << "block " << b;

            // Both gains must also agree on whether they currently leave samples unchanged.
            ASSERT_EQ (everyBlock.leavesSamplesAsTheyAre(), onChange.leavesSamplesAsTheyAre()) << "block " << b;
        }
    }
}

TEST (Gain, FadesTowardsTheFloorBelowTheFadeStart)
{
    ZELGain gain (-60.0f, 12.0f, -48.0f);
    // Sets the value directly, with no ramp, and recomputes the linear gain. −54 dB lies halfway
    // between the fade start (−48) and the floor (−60), so the plain dB gain is halved.
    gain.getSmoothedValue (0).setCurrentAndTargetValue (-54.0f);
    gain._updateGain();
    EXPECT_NEAR (gain.getLinearGain(), std::pow (10.0f, -54.0f / 20.0f) * 0.5f, 1.0e-9f);

    gain.getSmoothedValue (0).setCurrentAndTargetValue (-60.0f);
    // At the floor itself the linear gain is exactly 0.
    gain._updateGain();
    EXPECT_EQ (gain.getLinearGain(), 0.0f);
}
