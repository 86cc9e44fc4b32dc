/*
 * Checks the morph engine's modes in two ways. The first group pins the stage cutoffs, Qs and
 * gains each mode sets against the numbers its formulas give. The second group checks what is
 * heard, using complex responses, sweeps of the morph value and long noisy runs. Every test builds
 * an engine at 48 kHz and hands mode, cutoff, Q, a fourth value (zero in most calls) and morph to
 * the measurement helpers' settleEngine. It then reads the targets of each stage's smoothed
 * parameters or the engine's left-channel response.
 */
#include "FilterMeasurement.h"

#include "dsp/morph/ZELFilterHelpersFormant.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

namespace
{
using MF = ZELMorphFilter;
using namespace filtertest;

// Returns a fresh engine prepared at 48 kHz with 512-sample blocks, so each test starts from the
// same rate and from no earlier mode.
MF preparedEngine()
{
    MF engine;
    engine.prepareToPlay (48000.0f, 512.0f);
    return engine;
}

// Stage numbers here are 1-based (k = 1 reads stage 0). Slot 0 holds the cutoff. The target, not
// the current value, is read, so the result is what the mode set even if the ramp has not
// finished.
float cutoffOf (const MF& e, int k) { return e.getStage (k - 1).getSmoothedValue (0).getTargetValue(); }
float qOf (const MF& e, int k) { return e.getStage (k - 1).getSmoothedValue (1).getTargetValue(); }
// Slot 2 holds a linear gain, shown in dB: linear 1 reads 0 dB and linear 2 about 6.02 dB. A zero
// gain would read minus infinity.
float gainDbOf (const MF& e, int k) { return 20.0f * std::log10 (e.getStage (k - 1).getSmoothedValue (2).getTargetValue()); }

// Only the left channel's response is returned; the right one is filled and dropped.
std::complex<float> engineH (const MF& e, float f)
{
    std::complex<float> l, r;
    e.getComplexResponseForFrequency (f, l, r);
    return l;
}
} // namespace

// --- Values stated by the modes, checked against their formulas -------------------------------

TEST (MorphModeValues, VariNotchEdgesSitOnTheSkewedLogScale)
{
    auto engine = preparedEngine();
    // Places cutoff c on a skewed 0..1 scale, moves it by side * (0.2 m + 0.1), clamps, and maps
    // back. For c = 1000, m = 0: (990 / 39990) * 999 + 1 ≈ 25.73, and log10 / 3 gives p ≈ 0.470.
    // The low edge at x ≈ 0.370 maps back to about 486 Hz and the high edge at x ≈ 0.570 to about
    // 2025 Hz, which are the table's numbers.
    auto edge = [] (double c, double m, double side)
    {
        const double p = std::log10 ((std::min (c, 40000.0) - 10.0) / 39990.0 * 999.0 + 1.0) / 3.0;
        const double x = std::clamp (p + side * (0.2 * m + 0.1), 0.0, 1.0);
        return (std::pow (1000.0, x) - 1.0) / 999.0 * 39990.0 + 10.0;
    };

    // Fixed numbers for each case, checked beside the formula so a change to both the engine and
    // the lambda would still be caught (0.5 % tolerance).
    const struct { float c, m, low, high; } cases[] = {
        { 1000.0f, 0.0f, 486.0f, 2025.0f }, { 1000.0f, 1.0f, 99.6f, 8152.0f }, { 5000.0f, 0.0f, 2491.0f, 10006.0f },
    };

    for (const auto& c : cases)
    {
        // The same engine is reused across cases, so each settle must fully replace the previous
        // case's targets.
        settleEngine (engine, ZELMorphModes::VariNotch, c.c, 0.70710677f, 0.0f, c.m, 512);
        // Stage 1 carries the low edge and stage 3 the high one, within 0.1 % of the formula.
        EXPECT_NEAR (cutoffOf (engine, 1), edge (c.c, c.m, -1.0), 1.0e-3 * c.low) << c.c << " " << c.m;
        EXPECT_NEAR (cutoffOf (engine, 3), edge (c.c, c.m, 1.0), 1.0e-3 * c.high) << c.c << " " << c.m;
        EXPECT_NEAR (cutoffOf (engine, 1), c.low, 0.005f * c.low);
        EXPECT_NEAR (cutoffOf (engine, 3), c.high, 0.005f * c.high);
        // Stage 2 must equal stage 1 exactly; stage 0 is a low-pass and stage 2 a high-pass.
        EXPECT_EQ (cutoffOf (engine, 2), cutoffOf (engine, 1));
        EXPECT_EQ (engine.getStage (0).getKind(), LowPass);
        EXPECT_EQ (engine.getStage (2).getKind(), HighPass);
    }

    // Near the bottom one edge stays pinned at 10 Hz.
    settleEngine (engine, ZELMorphModes::DualBP, 100.0f, 0.70710677f, 0.0f, 1.0f, 512);
    // With c = 100, m = 1: p ≈ 0.171, so the low side x = p − 0.3 clamps to 0 and maps to exactly
    // 10 Hz. The high side x ≈ 0.471 maps to about 1002 Hz, inside the 2 Hz tolerance of 1003.
    EXPECT_NEAR (cutoffOf (engine, 1), 10.0f, 1.0e-3f);
    EXPECT_NEAR (cutoffOf (engine, 3), 1003.0f, 2.0f);
    // In DualBP the first stage is a band-pass rather than the VariNotch low-pass.
    EXPECT_EQ (engine.getStage (0).getKind(), BandPass);
}

TEST (MorphModeValues, VowelSectionQPairs)
{
    auto engine = preparedEngine();
    // Six section Qs per mode, at Q 0.707 (atZero) and Q 6 (atOne). The first pair equals 1 / (2
    // cos(π/8)) and 1 / (2 cos(3π/8)).
    const float atZero[6] = { 0.54120f, 1.3066f, 0.55466f, 1.3391f, 0.65082f, 1.5712f };
    const float atOne[6] = { 2.4443f, 5.9011f, 2.9795f, 7.1932f, 3.4961f, 8.4403f };

    // All three 24 modes expect identical Qs, and one engine is reused, so each mode must
    // overwrite every section the previous mode set.
    for (int mode : { ZELMorphModes::VowelLP24, ZELMorphModes::VowelMid24, ZELMorphModes::VowelFull24 })
    {
        settleEngine (engine, mode, 500.0f, 0.707f, 0.0f, 0.0f, 512);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (engine.getSectionQ (i), atZero[i], 2.0e-4f * atZero[i] + 1.0e-4f) << mode << " " << i;

        settleEngine (engine, mode, 500.0f, 6.0f, 0.0f, 0.0f, 512);
        for (int i = 0; i < 6; ++i)
            EXPECT_NEAR (engine.getSectionQ (i), atOne[i], 2.0e-4f * atOne[i]) << mode << " " << i;
    }
}

TEST (MorphModeValues, VowelMid12FormantsAtTheFirstVowel)
{
    using namespace ZELFilterHelpers::Formant;
    auto engine = preparedEngine();
    // Expected formant cutoffs for cutoff 500 at morph 0; the first formant sits exactly on the
    // cutoff.
    const float expected[5] = { 500.0f, 2857.143f, 4000.0f, 5142.857f, 7071.429f };

    settleEngine (engine, ZELMorphModes::VowelMid12, 500.0f, 0.707f, 0.0f, 0.0f, 512);
    for (int k = 1; k <= 5; ++k)
    {
        EXPECT_NEAR (cutoffOf (engine, k), expected[k - 1], 1.0e-3f);
        // At Q 0.707 each formant's Q is the helper table's Q_Min entry; at Q 6 (below) it is
        // Q_Max. All five stages are band-passes.
        EXPECT_FLOAT_EQ (qOf (engine, k), Q_Min[k - 1]);
        EXPECT_EQ (engine.getStage (k - 1).getKind(), BandPass);
    }

    settleEngine (engine, ZELMorphModes::VowelMid12, 500.0f, 6.0f, 0.0f, 0.0f, 512);
    for (int k = 1; k <= 5; ++k)
        EXPECT_NEAR (qOf (engine, k), Q_Max[k - 1], 1.0e-5f * Q_Max[k - 1]);
}

TEST (MorphModeValues, SnarlExample)
{
    auto engine = preparedEngine();
    // Cutoff 1000, Q 2, morph 0.3.
    settleEngine (engine, ZELMorphModes::Snarl, 1000.0f, 2.0f, 0.0f, 0.3f, 512);
    const float cutoffs[7] = { 440.0f, 775.0f, 1133.33f, 1550.0f, 2200.0f, 3200.0f, 4200.0f };
    // The Qs are 2.73285 divided by 4, 3, 2, then 1 for the last four stages (0.68321 * 4 ≈
    // 2.73285).
    const float qs[7] = { 0.68321f, 0.91095f, 1.36643f, 2.73285f, 2.73285f, 2.73285f, 2.73285f };
    // Stages 5 and 7 carry 0 dB, matching the low-pass kind checked below; the others alternate
    // boost and cut.
    const float gains[7] = { 3.4787f, -2.6090f, 2.6090f, -1.9568f, 0.0f, -1.7394f, 0.0f };

    for (int k = 1; k <= 7; ++k)
    {
        EXPECT_NEAR (cutoffOf (engine, k), cutoffs[k - 1], 0.01f) << k;
        EXPECT_NEAR (qOf (engine, k), qs[k - 1], 1.0e-4f) << k;
        EXPECT_NEAR (gainDbOf (engine, k), gains[k - 1], 2.0e-4f) << k;
    }

    EXPECT_EQ (engine.getStage (4).getKind(), LowPass);
    EXPECT_EQ (engine.getStage (6).getKind(), LowPass);
}

TEST (MorphModeValues, FlutterExample)
{
    auto engine = preparedEngine();
    // Cutoff 1000, Q 6, morph 0.125. The eight stages come in identical pairs.
    settleEngine (engine, ZELMorphModes::Flutter, 1000.0f, 6.0f, 0.0f, 0.125f, 512);
    // Pair cutoffs double, then double again, then quadruple (109.375, 218.75, 437.5, 1750). Pairs
    // 1 and 3 carry +15 and −15 dB at Q 0.75; pairs 2 and 4 carry 0 dB at Q 2.42675.
    const struct { int k; float cutoff, q, gainDb; } stages[] = {
        { 1, 109.375f, 0.75f, 15.0f }, { 2, 109.375f, 0.75f, 15.0f }, { 3, 218.75f, 2.42675f, 0.0f }, { 4, 218.75f, 2.42675f, 0.0f },
        { 5, 437.5f, 0.75f, -15.0f }, { 6, 437.5f, 0.75f, -15.0f }, { 7, 1750.0f, 2.42675f, 0.0f }, { 8, 1750.0f, 2.42675f, 0.0f },
    };

    for (const auto& s : stages)
    {
        EXPECT_NEAR (cutoffOf (engine, s.k), s.cutoff, 1.0e-3f) << s.k;
        EXPECT_NEAR (qOf (engine, s.k), s.q, 1.0e-4f) << s.k;
        EXPECT_NEAR (gainDbOf (engine, s.k), s.gainDb, 1.0e-3f) << s.k;
    }
}

TEST (MorphModeValues, BarberSweepFrequenciesAndLaws)
{
    auto engine = preparedEngine();
    // At morph 0.125 the two sweep frequencies sit at 0.625 c and 2.5 c. Stage 1 keeps the given
    // Q, while stage 5 gets half of it (0.707 / 2) and a 2.5 dB gain.
    settleEngine (engine, ZELMorphModes::Barber, 1000.0f, 0.707f, 0.0f, 0.125f, 512);
    EXPECT_NEAR (cutoffOf (engine, 5), 625.0f, 1.0e-3f);   // f_A
    EXPECT_NEAR (cutoffOf (engine, 6), 2500.0f, 1.0e-3f);  // f_B
    EXPECT_NEAR (qOf (engine, 1), 0.707f, 1.0e-6f);
    EXPECT_NEAR (qOf (engine, 5), 0.3535f, 1.0e-6f);
    EXPECT_NEAR (gainDbOf (engine, 5), 2.5f, 1.0e-4f);

    // In LPBarber at morph 0.5 and Q 6, stage 1 gets 0.3535 while stage 3 keeps the full Q 6.
    settleEngine (engine, ZELMorphModes::LPBarber, 1000.0f, 6.0f, 0.0f, 0.5f, 512);
    EXPECT_NEAR (qOf (engine, 1), 0.3535f, 1.0e-4f);
    EXPECT_NEAR (qOf (engine, 3), 6.0f, 1.0e-6f);
    EXPECT_NEAR (cutoffOf (engine, 7), 1000.0f, 1.0e-3f);  // phi = 1: f_B back at c
    EXPECT_NEAR (cutoffOf (engine, 3), 4000.0f, 1.0e-2f);  // f_A at 4c, weight 0
}

TEST (MorphModeValues, SeriesGains)
{
    auto engine = preparedEngine();
    // At morph 0, Series puts stage k at k * c (500, 1000, … 3500 Hz) with gains alternating boost
    // and cut.
    settleEngine (engine, ZELMorphModes::Series, 500.0f, 0.707f, 0.0f, 0.0f, 512);
    const float odd[7] = { 2.5f, -2.5f, 2.8125f, -2.5f, 3.125f, -2.5f, 1.25f };
    for (int k = 1; k <= 7; ++k)
    {
        EXPECT_NEAR (gainDbOf (engine, k), odd[k - 1], 1.0e-4f) << k;
        EXPECT_NEAR (cutoffOf (engine, k), 500.0f * (float) k, 1.0e-3f) << k;
    }

    // At morph 1 the signs flip stage by stage compared with morph 0, while the cutoffs stay where
    // they were.
    settleEngine (engine, ZELMorphModes::Series, 500.0f, 0.707f, 0.0f, 1.0f, 512);
    const float even[7] = { -2.5f, 3.0625f, -2.8125f, 3.0625f, -3.125f, 3.0625f, -1.25f };
    for (int k = 1; k <= 7; ++k)
        EXPECT_NEAR (gainDbOf (engine, k), even[k - 1], 1.0e-4f) << k;
}

// --- What a listener hears -------------------------------------------------------------------

TEST (MorphModeBehaviour, VowelModesLandOnTheirVowelPointsAtTheEnds)
{
    using namespace ZELFilterHelpers::Formant;
    auto engine = preparedEngine();
    // One cutoff for all vowel checks; each formant is expected at its scalar times 400 Hz.
    const float c = 400.0f;

    // Mode 16 runs from the soprano E to the soprano U; mode 17 from the bass A to the bass U.
    const struct { int mode; const float* first; const float* last; } twelve[] = {
        { ZELMorphModes::VowelMid12, Soprano_FreqScalar_E, Soprano_FreqScalar_U }, { ZELMorphModes::VowelLP12, Bass_FreqScalar_A, Bass_FreqScalar_U },
    };

    for (const auto& t : twelve)
    {
        // At morph 0 each of the five formants equals first-vowel scalar * c exactly (float
        // equality), and at morph 1 the last-vowel scalar * c.
        settleEngine (engine, t.mode, c, 1.0f, 0.0f, 0.0f, 512);
        for (int k = 1; k <= 5; ++k)
            EXPECT_FLOAT_EQ (cutoffOf (engine, k), t.first[k - 1] * c) << t.mode << " " << k;

        settleEngine (engine, t.mode, c, 1.0f, 0.0f, 1.0f, 512);
        for (int k = 1; k <= 5; ++k)
            EXPECT_FLOAT_EQ (cutoffOf (engine, k), t.last[k - 1] * c) << t.mode << " " << k;
    }

    // Each 24 mode has three formants carried by stage pairs. At morph 0 the odd stages (1, 3, 5)
    // hold the first points, for example VowelLP24 at 600, 1040 and 2450 Hz. At morph 1 the even
    // stages (2, 4, 6) hold the last points.
    const struct { int mode; float first[3]; float last[3]; } twentyFour[] = {
        { ZELMorphModes::VowelLP24, { 1.5f, 2.6f, 6.125f }, { 0.625f, 4.375f, 8.35f } },
        { ZELMorphModes::VowelMid24, { 1.0f, 4.25f, 8.95f }, { 0.875f, 1.5f, 7.25f } },
        { ZELMorphModes::VowelFull24, { 1.0f, 4.0f, 6.75f }, { 0.8125f, 1.75f, 8.75f } },
    };

    for (const auto& t : twentyFour)
    {
        settleEngine (engine, t.mode, c, 1.0f, 0.0f, 0.0f, 512);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ (cutoffOf (engine, 2 * k + 1), t.first[k] * c) << t.mode << " " << k;

        settleEngine (engine, t.mode, c, 1.0f, 0.0f, 1.0f, 512);
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ (cutoffOf (engine, 2 * k + 2), t.last[k] * c) << t.mode << " " << k;
    }

    // The levels land on their points too: Vowel LP 12 at morph 1 weights formants 2..5 by
    // the last level points.
    settleEngine (engine, ZELMorphModes::VowelLP12, c, 1.0f, 0.0f, 1.0f);
    // These are −10, −12, −15 and −18 dB as linear amplitudes (10^(−dB/20)).
    const float levels[4] = { 0.31622776f, 0.25118864f, 0.17782794f, 0.12589253f };
    for (float f : { 300.0f, 700.0f, 2500.0f })
    {
        // Stage 1 unweighted plus stages 2 to 5 weighted, summed in parallel; the engine's whole
        // response must match this sum within 1e-5.
        std::complex<float> expected = stageResponse (engine, 1, f);
        for (int k = 2; k <= 5; ++k)
            expected += levels[k - 2] * stageResponse (engine, k, f);
        EXPECT_NEAR (std::abs (engineH (engine, f) - expected), 0.0f, 1.0e-5f) << f;
    }

    // Vowel LP 24 at morph 0: second branch 0.4466836 * 0.875 + 0.125, third 0.3548134 * 0.75 + 0.25.
    settleEngine (engine, ZELMorphModes::VowelLP24, c, 1.0f, 0.0f, 0.0f);
    for (float f : { 300.0f, 1100.0f, 2500.0f })
    {
        // Three branches of two stages in series, summed. The weights work out to about 1, 0.5159
        // and 0.5161.
        const auto expected = stageResponse (engine, 1, f) * stageResponse (engine, 2, f)
                            + (0.4466836f * 0.875f + 0.125f) * stageResponse (engine, 3, f) * stageResponse (engine, 4, f)
                            + (0.3548134f * 0.75f + 0.25f) * stageResponse (engine, 5, f) * stageResponse (engine, 6, f);
        EXPECT_NEAR (std::abs (engineH (engine, f) - expected), 0.0f, 1.0e-5f) << f;
    }
}

TEST (MorphModeBehaviour, BarberModesRepeatTheirFilterEveryQuarter)
{
    for (int mode : { ZELMorphModes::Barber, ZELMorphModes::LPBarber })
    {
        // One row of seven complex responses per morph value; row 0 (morph 0) is the reference.
        std::vector<std::vector<std::complex<float>>> responses;

        for (float m : { 0.0f, 0.25f, 0.5f, 0.75f, 1.0f })
        {
            // A new engine for each morph value, so no state or ramp carries over from the
            // previous position.
            auto engine = preparedEngine();
            settleEngine (engine, mode, 800.0f, 2.0f, 0.0f, m);
            std::vector<std::complex<float>> h;
            for (float f : { 60.0f, 200.0f, 400.0f, 800.0f, 1600.0f, 3200.0f, 9000.0f })
                h.push_back (engineH (engine, f));
            responses.push_back (h);
        }

        // Every later quarter (0.25, 0.5, 0.75, 1.0) must reproduce morph 0 at all seven points,
        // relative to magnitudes of at least 1.
        for (size_t i = 1; i < responses.size(); ++i)
            for (size_t j = 0; j < responses[i].size(); ++j)
                EXPECT_NEAR (std::abs (responses[i][j] - responses[0][j]), 0.0f, 1.0e-3f * std::max (1.0f, std::abs (responses[0][j])))
                    << "mode " << mode << " position " << i << " point " << j;
    }
}

TEST (MorphModeBehaviour, BarberModesAreContinuousAcrossTheirWraps)
{
    // Settled responses on a fine grid of morph values, through every wrap of the cycle.
    for (int mode : { ZELMorphModes::Barber, ZELMorphModes::LPBarber })
    {
        std::vector<std::complex<float>> previous;
        float largestStep = 0.0f, largestStepAtWrap = 0.0f;

        // 401 morph values in steps of 0.0025. The step into a multiple of 100 and the one after
        // it are counted as wrap steps; all others count as ordinary.
        for (int i = 0; i <= 400; ++i)
        {
            const float m = (float) i / 400.0f;
            const bool nearWrap = i % 100 == 0 || i % 100 == 1;
            auto engine = preparedEngine();
            // Each value gets its own engine, settled for 2048 samples.
            settleEngine (engine, mode, 800.0f, 2.0f, 0.0f, m, 2048);
            std::vector<std::complex<float>> h;
            for (float f : { 100.0f, 400.0f, 800.0f, 1600.0f, 5000.0f })
                h.push_back (engineH (engine, f));

            if (! previous.empty())
                for (size_t j = 0; j < h.size(); ++j)
                {
                    // The step is the change from the previous morph value, relative to the larger
                    // of 1 and the current magnitude.
                    const float step = std::abs (h[j] - previous[j]) / std::max (1.0f, std::abs (h[j]));
                    (nearWrap ? largestStepAtWrap : largestStep) = std::max (nearWrap ? largestStepAtWrap : largestStep, step);
                }

            previous = h;
        }

        // Where a chain's sweep frequency falls back (every quarter) the response moves no more
        // than anywhere else along the sweep: no click in the morph.
        EXPECT_GT (largestStep, 0.0f);
        // The EXPECT_GT above keeps this from passing on a flat response. Steps at the wraps may
        // be at most 1.25 times the largest ordinary step.
        EXPECT_LE (largestStepAtWrap, 1.25f * largestStep) << mode;
    }
}

TEST (MorphModeBehaviour, SeriesOddAndEvenSwapTheBoostedHarmonics)
{
    const float c = 500.0f;
    // These drive the filter object, not the engine, in modes 29 and 30. Settings holds mode,
    // cutoff, 0.8, 0 and morph; oddOtherMorph differs from odd only in morph.
    Settings odd { 29, c, 0.8f, 0.0f, 0.3f };
    Settings even { 30, c, 0.8f, 0.0f, 0.3f };
    Settings oddOtherMorph { 29, c, 0.8f, 0.0f, 0.9f };

    ZELOrvelFilter a, b, a2;
    for (auto* f : { &a, &b, &a2 })
        f->prepareToPlay (sampleRate, (float) blockSize);
    settle (a, odd);
    settle (b, even);
    settle (a2, oddOtherMorph);

    auto gainAt = [] (const ZELOrvelFilter& filter, float f)
    {
        std::complex<float> l, r;
        filter.getComplexResponseForFrequency (f, l, r);
        return toDb (std::abs (l));
    };

    // Odd boosts the odd harmonics over their even neighbours, Even the reverse.
    for (int harmonic = 1; harmonic <= 6; ++harmonic)
    {
        // Compares harmonic h of c with harmonic h + 1. The sign makes one test cover both cases:
        // when h is odd, h must be over 6 dB louder, and when h is even, h + 1 must be.
        const float f = c * (float) harmonic;
        const float next = c * (float) (harmonic + 1);
        const double sign = harmonic % 2 == 1 ? 1.0 : -1.0;
        EXPECT_GT (sign * (gainAt (a, f) - gainAt (a, next)), 6.0) << harmonic;
        // The mode-30 filter must show the reverse pattern by more than 6 dB.
        EXPECT_LT (sign * (gainAt (b, f) - gainAt (b, next)), -6.0) << harmonic;
        // Mode 29 at morph 0.3 and 0.9 must give the same gain at each harmonic.
        EXPECT_NEAR (gainAt (a, f), gainAt (a2, f), 1.0e-6) << "the morph control is ignored";
    }
}

TEST (MorphModeBehaviour, TransferEndsAreTheSameLowPass)
{
    auto engine = preparedEngine();
    // Morph 0 and morph 1 must give the same response at 1300 Hz within 1e-4.
    settleEngine (engine, ZELMorphModes::Transfer, 1000.0f, 2.0f, 0.0f, 0.0f);
    const auto atZero = engineH (engine, 1300.0f);
    settleEngine (engine, ZELMorphModes::Transfer, 1000.0f, 2.0f, 0.0f, 1.0f);
    EXPECT_NEAR (std::abs (engineH (engine, 1300.0f) - atZero), 0.0f, 1.0e-4f);
}

TEST (MorphModeBehaviour, ModeChangesMidStreamStayFiniteAndNormal)
{
    // Turns on JUCE's denormal flushing for this test, as an audio thread would, while the counts
    // below still look for any subnormal output.
    juce::ScopedNoDenormals noDenormals;
    // Fixed seed, so every run draws the same modes, parameters and noise.
    std::mt19937 random (11);
    std::uniform_int_distribution<int> anyMode (0, ZELFilterModes::numModes - 1);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f), unit (0.0f, 1.0f);

    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, 128.0f);
    MF engine;
    engine.prepareToPlay (sampleRate, 128.0f);
    long bad = 0;
    using namespace ZELMorphModes;
    // Ten engine modes used for steps 21 to 30 of the cycle below.
    const std::array<int, 10> unselectedEngineModes { Morph12x2, CrestSingleQ, BassMorphSingleQ, ShiftySingleQ, TransferSingleQ,
                                                      ScatterSingleQ, GapSingleQ, Unselected27, Unselected28, Unselected29 };

    auto check = [&bad] (float v) { bad += (! std::isfinite (v) || std::fpclassify (v) == FP_SUBNORMAL) ? 1 : 0; };

    for (int block = 0; block < 3000; ++block)
    {
        float l[128], r[128], el[128], er[128];
        // In each 200 blocks, 150 carry noise and 50 are silent, so filter states decay toward
        // zero where subnormals could arise.
        const bool loud = block % 200 < 150;
        for (int i = 0; i < 128; ++i)
        {
            l[i] = el[i] = loud ? noise (random) : 0.0f;
            r[i] = er[i] = loud ? noise (random) : 0.0f;
        }

        // One block in seven draws a random filter mode; the others keep the filter's currently
        // selected mode, so switches happen mid-stream.
        const int mode = block % 7 == 0 ? anyMode (random) : filter.getEngineState().selectedMode;
        // Cutoff 30 to 15030 Hz; the fourth argument is drawn in −1 to 1 and the others in 0 to 1.
        filter.process (mode, 30.0f + 15000.0f * unit (random), unit (random), unit (random) * 2.0f - 1.0f,
                        unit (random), l, r, 128);
        // The engine in every mode with the Q values the filter object passes (Q0 for the modes
        // no filter mode selects).
        const int step = block / 7 % 31;
        const float q0 = ZELFilterLaws::resonanceToQ (unit (random));
        float q = q0, morph = unit (random);
        const int firstMorphMode = ZELFilterModes::firstModeOf (ZELFilterModes::Family::Morph);
        // Steps 0 to 20 go through morphModeFor from the first morph-family mode; its last two
        // arguments are q and morph, which start as q0 and the drawn morph. Steps 21 to 30 index
        // the list above.
        const int engineMode = step < 21 ? ZELOrvelFilter::morphModeFor (firstMorphMode + step, q0, morph, q, morph)
                                         : unselectedEngineModes[(size_t) (step - 21)];
        engine.setParameters (engineMode, 50.0f + 10000.0f * unit (random), q, unit (random) - 0.5f, morph);
        engine.processBlock (el, er, 128);

        for (int i = 0; i < 128; ++i)
        {
            // Both the filter's output and the engine's output are counted.
            check (l[i]);
            check (r[i]);
            check (el[i]);
            check (er[i]);
        }
    }

    // After the run the internal states of both objects must also be finite and not subnormal.
    filter.visitStates ([&] (double v) { bad += (! std::isfinite (v) || std::fpclassify (v) == FP_SUBNORMAL) ? 1 : 0; });
    engine.visitStates ([&] (double v) { bad += (! std::isfinite (v) || std::fpclassify (v) == FP_SUBNORMAL) ? 1 : 0; });
    EXPECT_EQ (bad, 0);
}

TEST (MorphModeBehaviour, OnlyVowelMid12AdvancesTheWorkingQ)
{
    auto engine = preparedEngine();
    // VowelMid12 settles the engine-level Q at 1. VowelLP12 is then given Q 6 but must leave the
    // current value at 1, with only the target moved.
    settleEngine (engine, ZELMorphModes::VowelMid12, 500.0f, 1.0f, 0.0f, 0.0f);
    settleEngine (engine, ZELMorphModes::VowelLP12, 500.0f, 6.0f, 0.0f, 0.0f);
    EXPECT_EQ (engine.getSmoothedValue (1).getCurrentValue(), 1.0f);
    EXPECT_EQ (engine.getSmoothedValue (1).getTargetValue(), 6.0f);

    // Back in VowelMid12, 100 samples move the Q partway toward 6, strictly between the two
    // values.
    settleEngine (engine, ZELMorphModes::VowelMid12, 500.0f, 6.0f, 0.0f, 0.0f, 100);
    EXPECT_GT (engine.getSmoothedValue (1).getCurrentValue(), 1.0f);
    EXPECT_LT (engine.getSmoothedValue (1).getCurrentValue(), 6.0f);
}
