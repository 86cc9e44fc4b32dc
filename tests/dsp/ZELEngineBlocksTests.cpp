/*
 * Unit tests for the blocks behind the filter modes. They check that crossover bands add back to
 * the phase-matched input, that the limiter keeps a hard output bound, and how the legacy
 * dynamics, the peak follower and the table sine oscillator behave. They also cover comb delay
 * lengths, feedback signs and the compensation law, the detection and clearing of non-finite
 * delay-line values, the phaser's stage Q, feedback and cancellation, and the comb's SIMD
 * read-position runs, whose stepped form must match the per-sample table bit for bit.
 */
#include "dsp/filter/ZELAmpModulator.h"
#include "dsp/filter/ZELCombFilterBank.h"
#include "dsp/filter/ZELDynamics.h"
#include "dsp/filter/ZELMultiBandBank.h"
#include "dsp/filter/ZELPhaserFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

TEST (Crossover, BandsSumToTheAllPassOfTheInput)
{
    const float rate = 48000.0f;
    const int block = 256;
    ZELMultiBandBank bank;
    // Two bands need one crossover, and the bank is told to use exactly that one.
    bank.setMaxNumBands (2);
    bank.prepareToPlay (rate, (float) block);
    bank.setNumCrossoversUsed (1);

    std::mt19937 random (7);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
    double maxError = 0.0, energy = 0.0;

    for (int b = 0; b < 200; ++b)
    {
        std::vector<float> l (block), r (block), dl (block), dr (block);
        // dl and dr keep a copy of the input. matchPhase passes it through the same phase as the
        // split, so the band sum can be compared with it sample by sample.
        for (int i = 0; i < block; ++i)
            l[(size_t) i] = dl[(size_t) i] = noise (random), r[(size_t) i] = dr[(size_t) i] = noise (random);

        // The crossover jumps from 300 Hz to 2500 Hz halfway through, so both a low and a high
        // setting are judged.
        bank.setCrossoverFrequency (b < 100 ? 300.0f : 2500.0f);
        bank.split (l.data(), r.data(), block);
        bank.matchPhase (dl.data(), dr.data(), block);

        // Judge the steady state of each crossover frequency, after its glide.
        if (b % 100 < 4)
            continue;

        auto& bands = bank.getBandBuffer();
        for (int i = 0; i < block; ++i)
        {
            // Channels 0 and 2 are the two bands' left signals, and 1 and 3 their right.
            const float sumL = bands.getSample (0, i) + bands.getSample (2, i);
            const float sumR = bands.getSample (1, i) + bands.getSample (3, i);
            maxError = std::max (maxError, (double) std::abs (sumL - dl[(size_t) i]));
            maxError = std::max (maxError, (double) std::abs (sumR - dr[(size_t) i]));
            energy += (double) dl[(size_t) i] * dl[(size_t) i];
        }
    }

    // The energy check proves the comparison ran on real signal; an error under 1e-4 then means
    // the bands add back almost exactly against noise of up to 0.5.
    ASSERT_GT (energy, 1.0);
    EXPECT_LT (maxError, 1.0e-4);
}

TEST (Crossover, SettingTheBandsTwiceKeepsTheCrossover)
{
    ZELMultiBandBank bank;
    bank.setMaxNumBands (2);
    // Calling setMaxNumBands again with the same count must keep the existing crossover object
    // rather than rebuild it, so its pointer stays the same.
    auto* first = bank.getCrossover (0);
    bank.setMaxNumBands (2);
    EXPECT_EQ (bank.getCrossover (0), first);
    EXPECT_EQ (bank.getNumCrossovers(), 1);
}

TEST (Limiter, OutputNeverExceedsTheBound)
{
    for (int mode : { 1, 2 })
    {
        ZELSoftClipLimiter limiter;
        limiter.prepareToPlay (48000.0f, 512.0f);
        limiter.setMode (mode);
        std::mt19937 random (3);
        std::uniform_real_distribution<float> level (-40.0f, 40.0f);
        float peak = 0.0f;

        for (int b = 0; b < 100; ++b)
        {
            float l[512], r[512];
            for (int i = 0; i < 512; ++i)
            {
                // Every third block scales noise of up to 40 to 40000, and the first sample of
                // each block is the largest float, so the limiter is driven far past its bound.
                l[i] = level (random) * (b % 3 == 0 ? 1.0e3f : 1.0f);
                r[i] = -l[i] * 0.5f;
            }
            l[0] = std::numeric_limits<float>::max();
            limiter.processBlock (l, r, 512);
            for (int i = 0; i < 512; ++i)
                peak = std::max ({ peak, std::abs (l[i]), std::abs (r[i]) });
        }

        // The peak must stay at or below outputBound yet reach 90 % of it, so the limiter neither
        // overshoots nor clamps well below its bound.
        EXPECT_LE (peak, ZELSoftClipLimiter::outputBound) << mode;
        EXPECT_GT (peak, 0.9f * ZELSoftClipLimiter::outputBound) << mode;
    }
}

TEST (Limiter, ModeZeroLeavesTheLevel)
{
    ZELSoftClipLimiter limiter;
    // No setMode call is made, so the limiter runs in mode zero, and a constant 3 on both channels
    // must pass through unchanged.
    limiter.prepareToPlay (48000.0f, 16.0f);
    float l[16], r[16];
    std::fill (l, l + 16, 3.0f);
    std::fill (r, r + 16, -3.0f);
    limiter.processBlock (l, r, 16);
    EXPECT_EQ (l[15], 3.0f);
    EXPECT_EQ (r[15], -3.0f);
}

TEST (Dynamics, LinkedChannelsShareTheGainAndLowLevelsReadAsMinus100)
{
    ZELDynamicsLegacy dynamics;
    dynamics.setCurve (-20.0f, 4.0f, 0.0f);
    dynamics.setFollowerTimes (0.0f, 1000.0f);
    dynamics.setStereoLink (true);
    // The levels are unequal, yet with the link on both channels take one gain, which is below 1
    // because the left side is loud.
    float l = 1.0f, r = 0.01f;
    dynamics.processSample (l, r);
    EXPECT_LT (dynamics.getLastLeftGain(), 1.0f);
    EXPECT_EQ (dynamics.getLastLeftGain(), dynamics.getLastRightGain());

    ZELDynamicsLegacy quiet;
    quiet.setCurve (-20.0f, 4.0f, 0.0f);
    quiet.setFollowerTimes (0.0f, 0.0f);
    // Input below the level floor is reported as -100 dB, not as its true level.
    float a = 1.0e-6f, b = 1.0e-6f; // -120 dB
    quiet.processSample (a, b);
    EXPECT_EQ (quiet.getLastLeftLevel(), -100.0f);
}

TEST (Dynamics, SilentInputDrivesTheFollowerToExactlyZero)
{
    ZELPeakFollower follower;
    follower.setStyle (0);
    follower.setAttackCoefficient (0.5f);
    follower.setReleaseCoefficient (0.99f);
    // After one full-scale input, silence must bring the envelope to exactly zero. The step cap
    // keeps a follower that only shrinks by its release factor from hanging the test.
    follower.processSampleAbs (1.0f);

    int steps = 0;
    while (follower.getEnvelope() != 0.0f && steps < 100000)
    {
        follower.processSampleAbs (0.0f);
        ++steps;
    }

    EXPECT_EQ (follower.getEnvelope(), 0.0f);
    EXPECT_LT (steps, 100000);
}

TEST (Oscillator, TableReadAndPhaseWrap)
{
    ZELOptimizedSineOsc osc;
    osc.prepareToPlay (48000.0f, 64.0f);
    // The phase runs from 0 to 1 per cycle, so 0.25 reads the peak of 1. An offset of -0.25 moves
    // that read to the start of the cycle, which is 0.
    EXPECT_NEAR (osc.valueAt (0.25f), 1.0f, 1.0e-7f);
    osc.setPhaseOffset (-0.25f);
    EXPECT_NEAR (osc.valueAt (0.25f), 0.0f, 1.0e-7f);

    osc.setPhaseOffset (0.0f);
    // 23999 Hz is just under Nyquist at 48 kHz. Each step advances the phase by almost half a
    // cycle, so it wraps about every second sample and must stay within 0 and maxPhase throughout.
    osc.setFrequency (23999.0f);
    for (int i = 0; i < 10000; ++i)
    {
        osc.getNextValue();
        ASSERT_LE (osc.getPhase(), ZELOptimizedSineOsc::maxPhase);
        ASSERT_GE (osc.getPhase(), 0.0f);
    }

    // Even an infinite offset must leave the next output finite.
    osc.setPhaseOffset (-std::numeric_limits<float>::infinity());
    EXPECT_TRUE (std::isfinite (osc.getNextValue()));
}

TEST (CombEngine, DelayLineLengthAndDelays)
{
    ZELCombFilterBank bank;
    bank.prepareToPlay (44100.0f, 512.0f);
    EXPECT_EQ (bank.getCombA().getDelayLength(), 6073);

    bank.prepareToPlay (48000.0f, 512.0f);
    // Comb + at 1000 Hz: 48 samples; Comb - doubles the frequency (24 samples) and negates.
    bank.setParametersForType (ZELFilterModes::CombPlus, 1000.0f, 0.5f, 0.0f, 0.0f);
    // The delay is read after a block has been processed, so the new setting has been applied.
    float l[1024] = {}, r[1024] = {};
    bank.processBlock (l, r, 1024);
    EXPECT_FLOAT_EQ (bank.getCombA().getDelayLeft(), 48.0f);
    const float feedbackPlus = bank.getCombB().getFeedback();

    bank.setParametersForType (ZELFilterModes::CombMinus, 1000.0f, 0.5f, 0.0f, 0.0f);
    bank.processBlock (l, r, 1024);
    EXPECT_FLOAT_EQ (bank.getCombA().getDelayLeft(), 24.0f);
    EXPECT_FLOAT_EQ (bank.getCombB().getFeedback(), -feedbackPlus);

    // The lowest frequency keeps the delay inside the line.
    bank.setParametersForType (ZELFilterModes::CombMinus, 1.0f, 0.5f, 0.0f, 0.0f);
    bank.processBlock (l, r, 1024);
    // At 1 Hz Comb - would need 24000 samples by the 48-samples-at-1000-Hz rule above, so the
    // delay must be held below the line's length.
    EXPECT_LT (bank.getCombA().getDelayLeft(), (float) bank.getCombA().getDelayLength());
}

TEST (CombEngine, BlockerAndMorphScaling)
{
    ZELCombFilterBank bank;
    bank.prepareToPlay (48000.0f, 512.0f);
    bank.setParametersForType (ZELFilterModes::FlangeMinus, 1000.0f, 0.5f, 0.0f, 0.0f);
    // Flange - leaves the blocker off and Flange + turns it on.
    EXPECT_FALSE (bank.isBlockerOn());
    bank.setParametersForType (ZELFilterModes::FlangePlus, 1000.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_TRUE (bank.isBlockerOn());

    bank.setParametersForType (ZELFilterModes::LPComb, 1200.0f, 0.5f, 0.0f, 1.0f);
    // At full morph the bank's left frequency is a sixth of the cutoff: 1200 Hz gives 200 Hz.
    EXPECT_NEAR (bank.getBankFrequencyLeft(), 200.0f, 0.01f);
}

TEST (CombEngine, CompensationLaw)
{
    // Zero feedback or a zero first argument gives a factor of exactly 1, and any other result is
    // a dB gain converted as 10^(dB/20).
    EXPECT_EQ (ZELSimpleCombFilter::compensationFactor (-15.0f, 0.0f), 1.0f);
    EXPECT_EQ (ZELSimpleCombFilter::compensationFactor (0.0f, 0.9f), 1.0f);
    // Positive feedback: centre of the range at 1 % of its end.
    EXPECT_NEAR (ZELSimpleCombFilter::compensationFactor (-15.0f, 0.5f), std::pow (10.0f, -0.15f / 20.0f), 1.0e-5f);
    // Negative feedback: linear.
    EXPECT_NEAR (ZELSimpleCombFilter::compensationFactor (-15.0f, -0.5f), std::pow (10.0f, -7.5f / 20.0f), 1.0e-6f);
    // Feedback -1 gives the full 6 dB, so the first argument is the gain at the end of the
    // feedback range; likewise -15 at -0.5 gives -7.5 dB, about 0.42.
    EXPECT_NEAR (ZELSimpleCombFilter::compensationFactor (6.0f, -1.0f), std::pow (10.0f, 6.0f / 20.0f), 1.0e-6f);
}

namespace
{
// One value written into one channel of the comb's delay line at one write index, with whether
// hasNonFiniteState must then report it.
struct DelayLineValueCase
{
    float value;
    int channel;
    int position; // write index of the value; -1: the line's last sample
    bool nonFinite;

    // Gives gtest a readable description of each case in failure messages.
    friend void PrintTo (const DelayLineValueCase& c, std::ostream* os)
    {
        *os << c.value << " in channel " << c.channel << " at " << c.position;
    }
};

std::vector<DelayLineValueCase> delayLineValueCases()
{
    const float inf = std::numeric_limits<float>::infinity();
    const float big = std::numeric_limits<float>::max();
    const float tiny = std::numeric_limits<float>::denorm_min();
    std::vector<DelayLineValueCase> cases;

    // For each channel and each of three write positions (first, inner and last), NaN and both
    // infinities must be found. The largest finite magnitudes, the smallest subnormal and negative
    // zero must not be, giving 2 × 3 × 7 = 42 cases.
    for (int channel : { 0, 1 })
        for (int position : { 0, 5, -1 })
        {
            cases.push_back ({ std::numeric_limits<float>::quiet_NaN(), channel, position, true });
            cases.push_back ({ inf, channel, position, true });
            cases.push_back ({ -inf, channel, position, true });
            cases.push_back ({ big, channel, position, false });
            cases.push_back ({ -big, channel, position, false });
            cases.push_back ({ tiny, channel, position, false });
            cases.push_back ({ -0.0f, channel, position, false });
        }

    return cases;
}

class CombDelayLine : public ::testing::TestWithParam<DelayLineValueCase>
{
};
} // namespace

TEST_P (CombDelayLine, ANonFiniteValueIsFoundWhereverItLies)
{
    const auto& c = GetParam();
    ZELSimpleCombFilter comb;
    // Smoothing is off so the parameters apply at once, and each processSample call advances the
    // write index by one, which the loop below relies on to reach the position.
    comb.setSmoothingOn (false);
    comb.prepareToPlay (48000.0f, 512.0f);
    comb.setParameters (1000.0f, 1000.0f, 0.5f, 0.0f, false);

    const int position = c.position >= 0 ? c.position : comb.getDelayLength() - 1;

    for (int i = 0; i < position; ++i)
    {
        float l = 0.25f, r = -0.25f;
        comb.processSample (l, r);
    }

    // Finite input up to this point must raise no flag.
    EXPECT_FALSE (comb.hasNonFiniteState());

    // A feedback comb stores its output times the feedback (0.5) at the write position.
    float samples[2] = { 0.25f, -0.25f };
    samples[c.channel] = c.value;
    comb.processSample (samples[0], samples[1]);
    EXPECT_EQ (comb.hasNonFiniteState(), c.nonFinite);

    // clearDelayLine must remove the value wherever it lies, including the line's last slot.
    comb.clearDelayLine();
    EXPECT_FALSE (comb.hasNonFiniteState());
}

INSTANTIATE_TEST_SUITE_P (ValuesAndPlaces, CombDelayLine, ::testing::ValuesIn (delayLineValueCases()));

TEST (CombEngine, EveryResetEmptiesTheDelayLinesNotOnlyTheFirst)
{
    // A NaN that reaches the lines, then a reset, twice: each reset must leave lines that give
    // finite output again (a reset that skipped the clearing would echo the old NaN).
    ZELCombFilterBank bank;
    bank.prepareToPlay (48000.0f, 512.0f);
    std::vector<float> left (512), right (512);

    // Each run is four blocks of one constant value, with the parameters set again before each
    // block.
    auto run = [&] (float value)
    {
        for (int block = 0; block < 4; ++block)
        {
            std::fill (left.begin(), left.end(), value);
            std::fill (right.begin(), right.end(), value);
            bank.setParametersForType (ZELFilterModes::CombPlus, 1000.0f, 0.5f, 0.0f, 0.0f);
            bank.processBlock (left.data(), right.data(), 512);
        }
    };

    // Only the last block of the latest run is still in the buffers, so this checks the output
    // after the lines have had four blocks to echo.
    auto finite = [&]
    {
        for (size_t i = 0; i < left.size(); ++i)
            if (! std::isfinite (left[i]) || ! std::isfinite (right[i]))
                return false;
        return true;
    };

    for (int round = 0; round < 2; ++round)
    {
        run (0.25f);
        EXPECT_TRUE (finite()) << "round " << round;

        run (std::numeric_limits<float>::quiet_NaN());
        // The NaN input must reach the lines before a reset, so the reset has something to clear.
        EXPECT_TRUE (bank.hasNonFiniteState()) << "round " << round;

        bank.reset();
        EXPECT_FALSE (bank.hasNonFiniteState()) << "round " << round;
        run (0.25f);
        EXPECT_TRUE (finite()) << "round " << round;
        EXPECT_FALSE (bank.hasNonFiniteState()) << "round " << round;
    }
}

namespace
{
// Maps a mode name through the mode table to the phaser's own index, so the tests name modes
// instead of using bare numbers.
int phaserIndex (const char* name)
{
    return ZELFilterModes::infoFor (ZELFilterModes::modeNamed (name)).engineMode;
}
} // namespace

TEST (PhaserEngine, QRangeAndFeedbackAmount)
{
    ZELPhaserFilter phaser;
    phaser.prepareToPlay (48000.0f, 512.0f);
    // Morph 0 gives Q 0.35355339, which is √2/4. Morph -1 and +1 divide and multiply it by 5,
    // giving 0.0707107 and 1.767767.
    EXPECT_NEAR (phaser.stageQForMorph (0.0f), 0.35355339f, 1.0e-6f);
    EXPECT_NEAR (phaser.stageQForMorph (-1.0f), 0.0707107f, 1.0e-7f);
    EXPECT_NEAR (phaser.stageQForMorph (1.0f), 1.767767f, 1.0e-6f);

    EXPECT_EQ (ZELPhaserFilter::feedbackForResonance (0.0f), 0.0f);
    // Full negative resonance gives feedback just short of -1.
    EXPECT_FLOAT_EQ (ZELPhaserFilter::feedbackForResonance (-1.0f), -0.99999f);

    // A cutoff of 30000 Hz is above Nyquist at 48 kHz, and after a block the first stage's g must
    // still be at most 1000.
    phaser.setParametersForIndex (phaserIndex ("Phaser 4 -"), 30000.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ (phaser.getStageCount(), 4);
    EXPECT_EQ (phaser.getSign(), -1.0f);
    float l[2048] = {}, r[2048] = {};
    phaser.processBlock (l, r, 2048);
    EXPECT_LE (phaser.getStage (0, 0).getCoefficients().g, 1.0e3f);
}

TEST (PhaserEngine, MinusModeCancelsWhereTheChainHasZeroPhase)
{
    ZELPhaserFilter phaser;
    phaser.prepareToPlay (48000.0f, 512.0f);
    phaser.setParametersForIndex (phaserIndex ("Phaser 4 -"), 1000.0f, 0.0f, 0.0f, 0.0f);
    float l[4096] = {}, r[4096] = {};
    phaser.processBlock (l, r, 4096);

    // Four all-pass stages have zero phase at DC: the inverted wet cancels the input there.
    std::complex<float> left, right;
    // 0.05 Hz is close enough to DC for the check, where the inverted wet must leave less than
    // 1e-3.
    phaser.getComplexResponseForFrequency (0.05f, left, right);
    EXPECT_LT (std::abs (left), 1.0e-3f);
    // ... and at the cutoff, where each stage turns by half a cycle; not in between.
    phaser.getComplexResponseForFrequency (1000.0f, left, right);
    EXPECT_LT (std::abs (left), 1.0e-3f);
    phaser.getComplexResponseForFrequency (400.0f, left, right);
    // At 400 Hz the chain's phase is away from zero, so the sum must stay above 0.3.
    EXPECT_GT (std::abs (left), 0.3f);
}

TEST (PhaserEngine, ChangingTheIndexClearsStagesButNotFeedback)
{
    ZELPhaserFilter phaser;
    phaser.prepareToPlay (48000.0f, 512.0f);
    phaser.setParametersForIndex (phaserIndex ("Phaser 2 +"), 1000.0f, 0.8f, 0.0f, 0.0f);
    float l[512], r[512];
    // Constant input with resonance 0.8 builds up a nonzero feedback state to compare against.
    std::fill (l, l + 512, 0.5f);
    std::fill (r, r + 512, 0.5f);
    phaser.processBlock (l, r, 512);
    const float feedback = phaser.getFeedbackState (0);
    ASSERT_NE (feedback, 0.0f);

    // Switching from plus to minus must zero each stage's state yet keep the feedback memory
    // exactly as it was.
    phaser.setParametersForIndex (phaserIndex ("Phaser 2 -"), 1000.0f, 0.8f, 0.0f, 0.0f);
    EXPECT_EQ (phaser.getStage (0, 0).getState1(), 0.0f);
    EXPECT_EQ (phaser.getFeedbackState (0), feedback);
}

TEST (CombReadPositions, ASteppedRunReadsWhereEverySampleComputedAloneWould)
{
    // Every write position of lines of several lengths, with delays that are whole, fractional,
    // at and beside powers of two, and random: a run that is stepped must give each sample the
    // indices and weights (bit for bit) that computing its position alone gives.
    using Run = ZELSimpleCombFilter::Run;
    juce::Random random (1234);
    std::vector<float> delays { 2.0f, 2.5f, 3.0f, 31.999f, 32.0f, 32.001f, 48.0f, 100.3f, 1024.0f, 1023.75f, 4095.9f };

    for (int i = 0; i < 24; ++i)
        delays.push_back (2.0f + random.nextFloat() * 6000.0f);

    int runs = 0, steppedRuns = 0;

    for (const int length : { 1000, 6073, 6611, 23501 })
    {
        for (size_t d = 0; d + 1 < delays.size(); ++d)
        {
            // Pairs whose larger delay does not fit in the line are skipped.
            if (delays[d + 1] >= (float) length)
                continue;

            ZELSimpleCombFilter::Kernel kernel;
            kernel.length = length;
            // Lanes 0 and 2 get one delay and lanes 1 and 3 the next, so each kernel tests two
            // neighbouring delays at once.
            kernel.delays = _mm_setr_ps (delays[d], delays[d + 1], delays[d], delays[d + 1]);

            // Every seventh write index from 1 to the line's end, so runs start at many offsets.
            for (int w = 1; w < length; w += 7)
            {
                kernel.writeIndex = w;
                // A run covers at most Run::maxSamples samples and never goes past the line's last
                // index.
                const int count = std::min (Run::maxSamples, length - w);
                Run stepped, table;
                // The last argument allows stepping. With it false the run must take the
                // per-sample table form, which is the reference here.
                stepped.computeAhead (kernel, count, true);
                table.computeAhead (kernel, count, false);
                ASSERT_FALSE (table.stepped);
                ++runs;

                // computeAhead may decline to step, and such runs count only toward the total.
                if (! stepped.stepped)
                    continue;

                ++steppedRuns;
                const Run::Steps steps { stepped };
                const Run::Table each { table };

                for (int k = 0; k < count; ++k)
                {
                    ASSERT_EQ (steps.left (k), each.left (k)) << "length " << length << " w " << w << " k " << k;
                    ASSERT_EQ (steps.right (k), each.right (k)) << "length " << length << " w " << w << " k " << k;
                    // Weights are compared as integer bit patterns, so all four lanes (mask 0xf)
                    // must match bit for bit rather than merely as equal floats.
                    ASSERT_EQ (_mm_movemask_ps (_mm_castsi128_ps (_mm_cmpeq_epi32 (_mm_castps_si128 (steps.weightsAt (k)),
                                                                                   _mm_castps_si128 (each.weightsAt (k))))),
                               0xf)
                        << "length " << length << " w " << w << " k " << k;
                }
            }
        }
    }

    // Most runs step; the others cross a power of two or the line's end.
    EXPECT_GT (steppedRuns, runs * 3 / 4);
}
