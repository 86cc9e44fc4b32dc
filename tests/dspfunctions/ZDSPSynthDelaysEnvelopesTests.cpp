// The unit generators' delay lines, envelope and amplifier.
#include "dspfunctions/blockdsp/AudioSynth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace zdsp;
constexpr double twoPi = 6.283185307179586;

// The input ramps as 1 + i, so it never reaches zero and the ratio checks stay defined. Every
// sample also differs from its neighbours, so a delay that is off by one sample changes the value
// being compared.
TEST (SynthDelays, DelayChangeFadesHoldsAndFadesBack)
{
    // At 44.1 kHz a change fades over 882 samples to the dry signal (dry gain 0.5 here), holds
    // it for the rest of that block plus the new delay, and fades back over 882 samples.
    Delay line (1000, 44100, 0.5f);
    // Twelve blocks of 256 give 3072 samples. That covers the fade to 882, the hold to 1124, the
    // fade back to 2006, and about a thousand steady samples after it.
    const int block = 256, blocks = 12, n = block * blocks;
    std::vector<float> in ((std::size_t) n), out ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        in[(std::size_t) i] = 1.0f + (float) i;
    // The 100-sample delay is requested before the first Update, so the change begins at sample 0
    // of the first block.
    line.SetType (100);
    for (int b = 0; b < blocks; ++b)
        line.Update (in.data() + b * block, out.data() + b * block, block);

    // Delay 0 before the change: the delayed signal is the input itself.
    for (int i = 0; i < 882; ++i)
    {
        // g weights the old zero-delay signal and falls from 881/882 at i = 0 to 0 at i = 881. The
        // old signal equals the input, so the ratio is g + (1 - g) * 0.5. For example, at i = 440,
        // g = 0.5 and the ratio is 0.75.
        const double g = 1.0 - (i + 1) / 882.0;
        ASSERT_NEAR (out[(std::size_t) i] / in[(std::size_t) i], g + (1.0 - g) * 0.5, 1e-4) << i;
    }
    // 882 % 256 = 114, so the fade ends 114 samples into the block that starts at 768. The 142
    // samples left in that block bring it to 1024, and the new delay of 100 makes holdEnd 1124.
    const int holdEnd = 882 + (block - 882 % block) + 100; // 882 ends inside the fourth block
    for (int i = 882; i < holdEnd; ++i)
        ASSERT_EQ (out[(std::size_t) i], 0.5f * in[(std::size_t) i]) << i;
    for (int i = holdEnd; i < holdEnd + 882; ++i)
    {
        // g rises from 1/882 at holdEnd to 1 at holdEnd + 881, moving weight from the dry
        // half-gain input to the input delayed by 100. The tolerance scales with in[i] because the
        // ramp reaches about 3000.
        const double g = (i - holdEnd + 1) / 882.0;
        ASSERT_NEAR (out[(std::size_t) i], g * in[(std::size_t) (i - 100)] + (1.0 - g) * 0.5 * in[(std::size_t) i], 1e-3 * in[(std::size_t) i]) << i;
    }
    for (int i = holdEnd + 882; i < n; ++i)
        ASSERT_EQ (out[(std::size_t) i], in[(std::size_t) (i - 100)]) << i;
}

TEST (SynthDelays, DelayRequestsAreLimitedToTheLine)
{
    // The fade lasts 0.02 s of the rate: 44100 gives 882 samples, and 1000 gives 20.
    Delay line (50, 1000, 1.0f); // fades of 20 samples
    const int n = 2000;
    std::vector<float> in ((std::size_t) n), out ((std::size_t) n);
    for (int i = 0; i < n; ++i)
        in[(std::size_t) i] = (float) (i + 1);
    line.SetType (60); // limited to 50
    for (int i = 0; i < 1000; i += 100)
        line.Update (in.data() + i, out.data() + i, 100);
    // By sample 999 the fade, hold and fade back, which end near sample 170, are long over. The
    // output is the input delayed by 50 samples, the line's length.
    EXPECT_EQ (out[999], in[949]);
    line.SetType (-5); // limited to 0
    for (int i = 1000; i < n; i += 100)
        line.Update (in.data() + i, out.data() + i, 100);
    // With dry gain 1 and delay 0, both the delayed and the dry path equal the input, so the last
    // sample matches exactly.
    EXPECT_EQ (out[(std::size_t) n - 1], in[(std::size_t) n - 1]);
}

TEST (SynthDelays, VariableDelayOfAFractionalLength)
{
    // c = 1 is limited to 1/n: the delay arrives at the end of the first block, whatever n.
    for (int n : { 1, 37, 512 })
    {
        VarDelay line (100);
        const int total = 4096;
        std::vector<float> in ((std::size_t) total), out ((std::size_t) total);
        for (int i = 0; i < total; ++i)
            in[(std::size_t) i] = (float) std::sin (twoPi * 0.005 * i);
        // The last call takes the remainder: 4096 = 37 * 110 + 26, so with n = 37 it gets 26
        // samples.
        for (int i = 0; i < total; i += n)
            line.Update (in.data() + i, out.data() + i, std::min (n, total - i), 1.0f, 10.3f);
        // The sine has a period of 200 samples, so a shift of 10.3 is checked between stored
        // samples. The 2e-3 tolerance allows for the interpolation.
        for (int i = 1024; i < total; ++i)
            ASSERT_NEAR (out[(std::size_t) i], std::sin (twoPi * 0.005 * (i - 10.3)), 2e-3) << n << " at " << i;
    }
}

TEST (SynthDelays, VariableDelayLimitedToItsMaximum)
{
    VarDelay line (100);
    const int total = 4096;
    std::vector<float> in ((std::size_t) total), out ((std::size_t) total);
    for (int i = 0; i < total; ++i)
        in[(std::size_t) i] = (float) std::sin (twoPi * 0.002 * i);
    // c = 1/1024 over 1024 samples reaches the requested delay at the block's end. The second
    // call, with c = 0, keeps that value for the rest of the signal.
    line.Update (in.data(), out.data(), 1024, 1.0f / 1024, 500.0f);
    line.Update (in.data() + 1024, out.data() + 1024, total - 1024, 0.0f, 500.0f);
    for (int i = 1024; i < total; ++i)
        ASSERT_NEAR (out[(std::size_t) i], std::sin (twoPi * 0.002 * (i - 100.0)), 2e-3) << i;
}

TEST (SynthEnvelopes, NewEnvelopeIsSilentUntilStarted)
{
    Envelope env (48000, 10, 4);
    std::vector<float> d (256, 3.0f);
    // The buffer starts at 3 and comes back all zeros, so an unstarted envelope writes its output
    // instead of scaling the input.
    env.Update (d.data(), 256, 0.0f, 1.0f);
    for (float v : d)
        EXPECT_EQ (v, 0.0f);
}

class SegmentLength : public ::testing::TestWithParam<float> {};

TEST_P (SegmentLength, IsTminTimesTheRatioToTheL)
{
    const float l = GetParam(), tmin = 10.0f, tmax = 48000.0f;
    Envelope env (tmax, tmin, 3);
    env.SetParam (4, 3, 0); // a straight line
    env.SetParam (2, 1.0f, 0);
    env.SetParam (0, l, 0);
    env.SetParam (5, 1, 0);
    env.SetParam (4, 5, 1); // holds at level 1
    env.SetParam (2, 1.0f, 1);
    env.Event (0);
    std::vector<float> d (2);
    env.Update (d.data(), 2, 0.0f, 1.0f);
    // The straight line rises by 1/samples each step, so the first output's reciprocal is the
    // segment length. For l = 0.5, 10 * 4800^0.5 = 692.8, which rounds to 693.
    const double samples = 1.0 / d[0];
    // The 0.5 term allows for rounding to whole samples; the relative term covers float error at l
    // = 1, which gives 48000 samples.
    EXPECT_NEAR (samples, std::round (tmin * std::pow (tmax / tmin, l)), 1e-3 * samples + 0.5) << l;
}

INSTANTIATE_TEST_SUITE_P (SynthEnvelopes, SegmentLength, ::testing::Values (0.0f, 0.25f, 0.5f, 0.8f, 1.0f));

TEST (SynthEnvelopes, PresetAttackDecayHoldAndRelease)
{
    Envelope env (4800, 1, 3);
    env.Preset (0);
    env.SetParam (0, 0.5f, 0); // attack of about 69 samples
    env.SetParam (2, 0.4f, 1); // decay towards 0.4
    // A decay length of 0.3 gives 4800^0.3 ≈ 12.7 samples.
    env.SetParam (0, 0.3f, 1);
    env.Event (0); // after the preset's stop events: the last type wins, segment 0 is entered
    const int n = 20000;
    std::vector<float> d ((std::size_t) n);
    env.Update (d.data(), n, 0.0f, 1.0f);
    // With tmin 1, a length of 0.5 gives sqrt(4800) = 69.3, which rounds to 69. The attack peaks
    // at index 68.
    const int attack = (int) std::lround (std::pow (4800.0, 0.5));
    EXPECT_NEAR (d[(std::size_t) (attack - 1)], 1.0f, 1e-4);
    for (int i = 1; i < attack; ++i)
        ASSERT_GE (d[(std::size_t) i], d[(std::size_t) (i - 1)]);
    // After 20000 samples the short decay has settled on its 0.4 target.
    EXPECT_NEAR (d.back(), 0.4f, 1e-3);

    env.Event (1);
    env.Update (d.data(), n, 0.0f, 1.0f);
    EXPECT_LT (std::fabs (d.back()), 1e-3);
}

TEST (SynthEnvelopes, VelocitySensitivityScalesTheTarget)
{
    for (float sensitivity : { 0.0f, 1.0f })
    {
        Envelope env (100, 10, 3);
        env.SetParam (4, 3, 0);
        env.SetParam (2, 1.0f, 0);
        env.SetParam (3, sensitivity, 0);
        env.Event (0);
        std::vector<float> d (200);
        env.Update (d.data(), 200, 0.0f, 0.0f); // velocity 0
        // 0.6 = 6/10 fits a straight rise to 1 over tmin = 10 samples. Full sensitivity at
        // velocity 0 scales the target, and with it the whole rise, to 0.
        EXPECT_NEAR (d[5], sensitivity == 0.0f ? 0.6f : 0.0f, 1e-5) << sensitivity;
    }
}

TEST (SynthEnvelopes, SegmentsOutsideTheTableAreIgnored)
{
    Envelope env (100, 10, 3);
    env.Preset (1);
    env.SetParam (0, 1.0f, 99);
    env.SetParam (2, 1.0f, -1);
    env.SetParam (17, 1.0f, 0);
    env.SetSegment (4, 0.5f, 0.0f, 1.0f); // beyond the idle segment 3
    env.SetSegment (-1, 0.5f, 0.0f, 1.0f);
    env.SetSegment (1000000, 0.5f, 0.0f, 1.0f);
    std::vector<float> d (64, 1.0f);
    env.Update (d.data(), 64, 0.0f, 1.0f);
    // No Event was sent, so silence here shows that none of the out-of-range calls started the
    // envelope or wrote outside the table.
    for (float v : d)
        EXPECT_EQ (v, 0.0f);
    env.SetSegment (3, 0.5f, 0.0f, 1.0f); // the idle segment itself is allowed
    env.Update (d.data(), 64, 0.0f, 1.0f);
    EXPECT_TRUE (std::isfinite (d.back()));
}

TEST (SynthAmps, TaperChangeKeepsTheGain)
{
    for (int from = 0; from < 3; ++from)
    {
        for (int to = 0; to < 3; ++to)
        {
            Amp amp;
            amp.SetType (from);
            std::vector<float> d (512, 1.0f);
            // c = 1/512 glides the gain to 0.3 by the block's end. The next call, with c = 0, then
            // holds it steady.
            amp.Update (d.data(), 512, 1.0f / 512, 0.3f);
            std::fill (d.begin(), d.end(), 1.0f);
            amp.Update (d.data(), 512, 0.0f, 0.3f);
            const float before = d.back();
            amp.SetType (to);
            std::fill (d.begin(), d.end(), 1.0f);
            amp.Update (d.data(), 512, 0.0f, 0.3f);
            // The first sample after the taper change must equal the last one before it. For 0.3
            // these are 0.3, 0.09 and 0.0081 for types 0, 1 and 2.
            EXPECT_NEAR (d[0], before, 1e-5) << from << " to " << to;
            EXPECT_NEAR (before, std::pow (0.3, 1 << from), 1e-5); // s, s^2 or s^4 of s = 0.3
        }
    }
}

TEST (SynthAmps, GainIsLimitedToOneAndNaNToSilence)
{
    Amp amp;
    std::vector<float> d (64, 1.0f);
    // The control of 5 glides over 64 samples but stops at 1.
    amp.Update (d.data(), 64, 1.0f / 64, 5.0f);
    EXPECT_NEAR (d.back(), 1.0f, 1e-6);
    std::fill (d.begin(), d.end(), 1.0f);
    amp.Update (d.data(), 64, 1.0f / 64, NAN);
    EXPECT_LT (std::fabs (d.back()), 1e-5f); // the floor of 1e-8, to float resolution of the glide
}
} // namespace
