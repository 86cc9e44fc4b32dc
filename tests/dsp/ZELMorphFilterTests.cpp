/*
 * Unit tests for ZELMorphFilter, in two parts. The first part checks its static morph laws at
 * their breakpoints and beyond their range. The second checks the engine itself: pass-through
 * before any mode is set, the length of the morph ramp, when stages are cleared, and the response
 * shapes of Morph12, Morph24, Crest and stereo spread. Engine tests call prepareToPlay first and
 * set parameters through settleEngine. They then compare getComplexResponseForFrequency with exact
 * values or with products and sums of single stageResponse results.
 */
#include "FilterMeasurement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace
{
using MF = ZELMorphFilter;
using filtertest::settleEngine;
using filtertest::stageResponse;
} // namespace

TEST (MorphLaws, ThreeSegmentLawHitsItsInputsAndLiftsTheMiddle)
{
    // The four inputs are hit at morph 0, 1/3, 2/3 and 1, and morph values outside 0 to 1 are
    // clamped to the end inputs.
    EXPECT_EQ (MF::threeSegment (1.0f, 2.0f, 3.0f, 4.0f, 0.0f), 1.0f);
    EXPECT_EQ (MF::threeSegment (1.0f, 2.0f, 3.0f, 4.0f, 1.0f / 3.0f), 2.0f);
    EXPECT_EQ (MF::threeSegment (1.0f, 2.0f, 3.0f, 4.0f, 2.0f / 3.0f), 3.0f);
    EXPECT_EQ (MF::threeSegment (1.0f, 2.0f, 3.0f, 4.0f, 1.0f), 4.0f);
    // With inputs 1, 1, 0, 0, the middle of the first segment gives 1.5, which is above both of
    // its ends, so the law is not a straight line between its inputs.
    EXPECT_FLOAT_EQ (MF::threeSegment (1.0f, 1.0f, 0.0f, 0.0f, 1.0f / 6.0f), 1.5f);
    EXPECT_EQ (MF::threeSegment (1.0f, 2.0f, 3.0f, 4.0f, -3.0f), 1.0f);
    EXPECT_EQ (MF::threeSegment (1.0f, 2.0f, 3.0f, 4.0f, 7.0f), 4.0f);
}

TEST (MorphLaws, ThirdsLawIsExactAtItsBorders)
{
    // 0.33333334f and 0.6666667f are the floats nearest 1/3 and 2/3, so rounding at a border must
    // land exactly on the next input and not inside the neighbouring segment.
    EXPECT_EQ (MF::thirds (1.0f, 2.0f, 3.0f, 4.0f, 0.33333334f), 2.0f);
    EXPECT_EQ (MF::thirds (1.0f, 2.0f, 3.0f, 4.0f, 0.6666667f), 3.0f);
    EXPECT_EQ (MF::thirds (1.0f, 2.0f, 3.0f, 4.0f, 1.0f), 4.0f);
    EXPECT_EQ (MF::thirds (1.0f, 2.0f, 3.0f, 4.0f, -0.5f), 1.0f);
    EXPECT_EQ (MF::thirds (1.0f, 2.0f, 3.0f, 4.0f, 5.0f), 4.0f);
}

TEST (MorphLaws, ScaledButterworthPair)
{
    // Each pair multiplies to q (0.54118 × 1.30651 ≈ 0.7071, 3.86158 × 9.32268 ≈ 36), and q2/q1
    // stays near 2.414, so the fourth-order Butterworth pair is scaled as a whole.
    const struct { float q, q1, q2; } cases[] = {
        { 0.70710677f, 0.54118f, 1.30651f }, { 1.0f, 0.64358f, 1.55374f }, { 6.0f, 1.57648f, 3.80595f }, { 36.0f, 3.86158f, 9.32268f },
    };

    for (const auto& c : cases)
    {
        float q1, q2;
        MF::scaledButterworthPair (c.q, q1, q2);
        EXPECT_NEAR (q1, c.q1, 1.0e-4f) << c.q;
        EXPECT_NEAR (q2, c.q2, 1.0e-4f) << c.q;
    }
}

TEST (MorphEngine, BeforeAnyModeAudioPassesAndTheResponseIsOne)
{
    MF engine;
    engine.prepareToPlay (44100.0f, 64.0f);
    // No setParameters call has been made yet, so samples must come out bit-identical and both
    // responses must be exactly 1 + 0i.
    float l = 0.3f, r = -0.2f;
    engine.processSample (l, r);
    EXPECT_EQ (l, 0.3f);
    EXPECT_EQ (r, -0.2f);

    std::complex<float> hl, hr;
    engine.getComplexResponseForFrequency (1000.0f, hl, hr);
    EXPECT_EQ (hl, std::complex<float> (1.0f, 0.0f));
    EXPECT_EQ (hr, std::complex<float> (1.0f, 0.0f));
}

TEST (MorphEngine, MorphStartsAtOneAndGlidesOverTheRampLength)
{
    // The ramp length scales with the rate: 255 × 48000 / 44100 ≈ 277.6, which becomes 278
    // samples.
    for (const auto& [rate, length] : { std::pair<float, int> { 44100.0f, 255 }, { 48000.0f, 278 } })
    {
        MF engine;
        engine.prepareToPlay (rate, 64.0f);
        engine.setParameters (ZELMorphModes::Morph12, 1000.0f, 0.70710677f, 0.0f, 0.0f);

        for (int i = 0; i < length; ++i)
        {
            float l = 0.0f, r = 0.0f;
            engine.processSample (l, r);
            // The morph stays above its target of 0 on every sample except the last one of the
            // ramp, where it must be exactly 0.
            if (i < length - 1)
                ASSERT_GT (engine.getLastMorph(), 0.0f) << i;
        }

        EXPECT_EQ (engine.getLastMorph(), 0.0f);
        EXPECT_TRUE (engine.getMorphChanged());
    }
}

TEST (MorphEngine, OnlyANewModeClearsTheStages)
{
    MF engine;
    engine.prepareToPlay (48000.0f, 64.0f);
    engine.setParameters (ZELMorphModes::Morph12, 1000.0f, 2.0f, 0.0f, 0.5f);
    float l[256], r[256];
    std::fill (l, l + 256, 0.5f);
    std::fill (r, r + 256, 0.5f);
    // A constant 0.5 input leaves non-zero state in the first kernel, so the clearing checked
    // below can be seen.
    engine.processBlock (l, r, 256);
    ASSERT_NE (engine.getStage (0).getKernel (0, 0).s1, 0.0);

    // Setting the same mode again keeps the state, and only the change to Morph24 zeroes s1 in
    // every stage.
    engine.setParameters (ZELMorphModes::Morph12, 1000.0f, 2.0f, 0.0f, 0.5f);
    EXPECT_NE (engine.getStage (0).getKernel (0, 0).s1, 0.0);

    engine.setParameters (ZELMorphModes::Morph24, 1000.0f, 2.0f, 0.0f, 0.5f);
    for (int k = 0; k < MF::numStages; ++k)
        EXPECT_EQ (engine.getStage (k).getKernel (0, 0).s1, 0.0) << k;
}

TEST (MorphEngine, Morph12BlendsItsSections)
{
    MF engine;
    engine.prepareToPlay (48000.0f, 64.0f);

    settleEngine (engine, ZELMorphModes::Morph12, 1000.0f, 0.70710677f, 0.0f, 1.0f / 6.0f);
    for (float f : { 50.0f, 1000.0f, 4000.0f })
    {
        std::complex<float> l, r;
        engine.getComplexResponseForFrequency (f, l, r);
        // At morph 1/6 the output is a sum of stages 1 and 2 weighted by 0.75 each, not a product
        // of them.
        const auto expected = 0.75f * stageResponse (engine, 1, f) + 0.75f * stageResponse (engine, 2, f);
        EXPECT_NEAR (std::abs (l - expected), 0.0f, 1.0e-6f) << f;
    }

    settleEngine (engine, ZELMorphModes::Morph12, 1000.0f, 0.70710677f, 0.0f, 1.0f);
    std::complex<float> l, r;
    engine.getComplexResponseForFrequency (1000.0f, l, r);
    // At the end of the morph the response at the cutoff falls below 1e-4, which is a notch.
    EXPECT_LT (std::abs (l), 1.0e-4f);
}

TEST (MorphEngine, Morph24IsAFourthOrderButterworthAtTheLowestQ)
{
    MF engine;
    engine.prepareToPlay (48000.0f, 64.0f);
    settleEngine (engine, ZELMorphModes::Morph24, 1000.0f, 0.70710677f, 0.0f, 0.0f);
    std::complex<float> l, r;
    engine.getComplexResponseForFrequency (1000.0f, l, r);
    // At q 0.7071 the cutoff sits at -3.01 dB, and with spread 0 the two channels must be
    // identical.
    EXPECT_NEAR (20.0f * std::log10 (std::abs (l)), -3.01f, 0.05f);
    EXPECT_EQ (l, r);

    std::complex<float> l2, r2, l4, r4;
    engine.getComplexResponseForFrequency (4000.0f, l2, r2);
    engine.getComplexResponseForFrequency (8000.0f, l4, r4);
    // From 4000 Hz to 8000 Hz is one octave, so a fourth-order slope gives about 24 dB, with 3 dB
    // allowed for being near Nyquist.
    EXPECT_NEAR (20.0f * std::log10 (std::abs (l2) / std::abs (l4)), 24.0f, 3.0f);
}

TEST (MorphEngine, CrestPassesAtOneThirdBelowUnityQAndPeaksAtHighQ)
{
    MF engine;
    engine.prepareToPlay (48000.0f, 64.0f);
    settleEngine (engine, ZELMorphModes::Crest, 1000.0f, 0.9f, 0.0f, 1.0f / 3.0f);
    for (float f : { 100.0f, 1000.0f, 8000.0f })
    {
        std::complex<float> l, r;
        engine.getComplexResponseForFrequency (f, l, r);
        // At morph 1/3 with q 0.9 the magnitude is 1 at all three frequencies.
        EXPECT_NEAR (std::abs (l), 1.0f, 1.0e-5f) << f;
    }

    settleEngine (engine, ZELMorphModes::Crest, 1000.0f, 36.0f, 0.0f, 1.0f / 3.0f);
    std::complex<float> l, r;
    engine.getComplexResponseForFrequency (1000.0f, l, r);
    // At q 36 the same morph peaks at the cutoff with a gain of 36, which is about 31.1 dB.
    EXPECT_NEAR (20.0f * std::log10 (std::abs (l)), 20.0f * std::log10 (36.0f), 0.5f);
}

TEST (MorphEngine, CrestEndsAreTheLowPassAndBandPassPairsBeyondTheRange)
{
    MF engine;
    engine.prepareToPlay (48000.0f, 64.0f);
    for (float morph : { -2.0f, 3.0f })
    {
        settleEngine (engine, ZELMorphModes::Crest, 1000.0f, 2.0f, 0.0f, morph);
        std::complex<float> l, r;
        engine.getComplexResponseForFrequency (700.0f, l, r);
        // Morph -2 is clamped to the stage pair 1 and 2, and morph 3 to the pair 7 and 8, and each
        // end response is that pair in series.
        const int first = morph < 0.0f ? 1 : 7;
        const auto expected = stageResponse (engine, first, 700.0f) * stageResponse (engine, first + 1, 700.0f);
        EXPECT_NEAR (std::abs (l - expected), 0.0f, 1.0e-6f) << morph;
    }
}

TEST (MorphEngine, SpreadMovesEveryStageTheSameWay)
{
    MF engine;
    engine.prepareToPlay (48000.0f, 64.0f);
    settleEngine (engine, ZELMorphModes::Morph24, 1000.0f, 2.0f, 0.5f, 0.2f);

    // Left at 750 Hz, right at 2000 Hz: the same shape at frequencies in that ratio.
    std::complex<float> l, r, l2, r2;
    engine.getComplexResponseForFrequency (750.0f, l, r);
    engine.getComplexResponseForFrequency (2000.0f, l2, r2);
    // Only magnitudes are compared, and the 2% tolerance is taken relative to the left magnitude.
    EXPECT_NEAR (std::abs (l), std::abs (r2), 0.02f * std::abs (l));
}
