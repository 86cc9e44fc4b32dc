// The NLMS filter identifies a system and survives an empty window, the Costas loop locks onto
// a carrier, and matching pursuit finds the atoms of an orthonormal dictionary.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPAnalysisReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using zdsp::AudioAnalysis;

/** d = the FIR h applied to x (h[0] on the newest sample), from zero history. */
std::vector<float> filtered (const std::vector<float>& x, const std::vector<float>& h)
{
    // One output per input sample; every entry is overwritten by the loop below.
    std::vector<float> d (x.size(), 0.0f);
    for (std::size_t t = 0; t < x.size(); ++t)
    {
        // The sum runs in double and is rounded to float once per sample, so d carries a single
        // rounding of the exact convolution.
        double s = 0;
        // The bound j <= t drops taps that would reach before x[0], which is the zero history: at
        // t = 2 only h[0], h[1] and h[2] contribute.
        for (std::size_t j = 0; j < h.size() && j <= t; ++j)
            s += (double) h[j] * x[t - j];
        d[t] = (float) s;
    }
    return d;
}

// Result of one runNlms call: the p + 1 adapted weights, the p-sample history window left after
// the last chunk, and one error per input sample.
struct NlmsRun
{
    std::vector<float> w, history, e;
};

// Feeds x and d to AudioAnalysis::nlms in consecutive chunks of at most block samples, handing the
// same w and history to every call so adaptation continues across chunk boundaries; both start at
// zero, like filtered().
NlmsRun runNlms (const std::vector<float>& x, const std::vector<float>& d, int p, float mu, int block)
{
    // w gets p + 1 weights and history p samples, both zeroed; e gets one slot per input and is
    // filled chunk by chunk at offset i.
    NlmsRun run { std::vector<float> ((std::size_t) p + 1, 0.0f), std::vector<float> ((std::size_t) p, 0.0f), std::vector<float> (x.size()) };
    // nlms is given pointers into these copies, so the caller's x and d stay as they were whatever
    // nlms does with its input blocks.
    std::vector<float> xs = x, ds = d;
    for (int i = 0; i < (int) x.size(); i += block)
    {
        // The last chunk may be short: 4000 samples in blocks of 64 are 62 full chunks and a final
        // one of 4000 - 62 * 64 = 32.
        const int n = std::min (block, (int) x.size() - i);
        AudioAnalysis::nlms (run.e.data() + i, xs.data() + i, ds.data() + i, run.w.data(), run.history.data(), n, p, mu);
    }
    return run;
}

// The parameter is the chunk length passed to runNlms.
class NlmsBlocks : public ::testing::TestWithParam<int>
{
};

TEST_P (NlmsBlocks, IdentifiesAnEightTapFirFromWhiteNoise)
{
    // Eight taps match order p = 7 below, since nlms keeps p + 1 weights.
    const std::vector<float> h { 0.5f, -0.3f, 0.2f, 0.8f, -0.1f, 0.05f, 0.25f, -0.4f };
    const auto x = zdsptest::randomFloats (8000, 11);
    const auto d = filtered (x, h);
    const auto run = runNlms (x, d, 7, 0.5f, GetParam());
    // Weights are compared reversed, w[7 - j] against h[j]: h[0] acts on the newest sample, so it
    // must end up in w[p], the last weight.
    for (int j = 0; j < 8; ++j)
        EXPECT_NEAR (run.w[(std::size_t) (7 - j)], h[(std::size_t) j], 1e-3) << j;
    // Only the last 100 errors are checked, once the weights have had most of the 8000 samples to
    // converge.
    for (std::size_t t = x.size() - 100; t < x.size(); ++t)
        EXPECT_LT (std::fabs (run.e[t]), 1e-3);
    // The history holds the last p inputs, oldest first.
    EXPECT_EQ (run.history, std::vector<float> (x.end() - 7, x.end()));
}

// Block lengths from one sample per call up to the whole 8000-sample signal in a single call; all
// must give the same identified filter.
INSTANTIATE_TEST_SUITE_P (BlockLengths, NlmsBlocks, ::testing::Values (1, 5, 64, 8000));

TEST (Nlms, ADelayedInputConvergesToOneTap)
{
    const auto x = zdsptest::randomFloats (4000, 12);
    std::vector<float> d (x.size(), 0.0f);
    // d is x delayed by three samples, with zeros before t = 3.
    for (std::size_t t = 3; t < x.size(); ++t)
        d[t] = x[t - 3];
    const auto run = runNlms (x, d, 5, 0.7f, 64);
    // With p = 5 the newest sample sits at weight index 5, so a delay of 3 lands on index 5 - 3 =
    // 2; every other weight must be near 0.
    for (int i = 0; i <= 5; ++i)
        EXPECT_NEAR (run.w[(std::size_t) i], i == 5 - 3 ? 1.0f : 0.0f, 1e-4) << i;
}

TEST (Nlms, ZeroStepLeavesTheWeightsAndReportsTheFilterError)
{
    const auto x = zdsptest::randomFloats (50, 13), d = zdsptest::randomFloats (50, 14);
    // Order p = 2: w holds p + 1 = 3 weights and h the p = 2 history samples.
    std::vector<float> w { 0.25f, -0.5f, 1.0f }, h { 0.3f, -0.2f }, e (50);
    std::vector<float> xs = x, ds = d;
    // mu = 0 must leave w unchanged while e still reports the error of the current weights.
    AudioAnalysis::nlms (e.data(), xs.data(), ds.data(), w.data(), h.data(), 50, 2, 0.0f);
    EXPECT_EQ (w, (std::vector<float> { 0.25f, -0.5f, 1.0f }));
    // window is the history followed by x, so window[t], window[t + 1] and window[t + 2] are the
    // oldest-to-newest inputs that w[0], w[1] and w[2] meet at sample t.
    std::vector<float> window { 0.3f, -0.2f };
    window.insert (window.end(), x.begin(), x.end());
    for (std::size_t t = 0; t < 50; ++t)
    {
        // EXPECT_EQ demands bit equality, so the expected error is built in float with the three
        // products subtracted one at a time, w[0] first.
        const float expected = ((d[t] - 0.25f * window[t]) - (-0.5f) * window[t + 1]) - 1.0f * window[t + 2];
        EXPECT_EQ (e[t], expected) << t;
    }
}

// With p = 0 the 1e-30 floor of the window's power vanishes once a sample enters (1 + 1e-30 - 1
// = 0): x = (1, 0), d = (0, 1), mu = 0.5 divided by 0 and turned the weight into NaN. The
// division is floored and the power kept at or above 0.
TEST (Nlms, AnEmptiedWindowNeitherDividesByZeroNorGoesNegative)
{
    // Order 0: one weight and no history samples, hence the null history pointer.
    std::vector<float> x { 1.0f, 0.0f }, d { 0.0f, 1.0f }, w { 0.0f }, e (2);
    AudioAnalysis::nlms (e.data(), x.data(), d.data(), w.data(), nullptr, 2, 0, 0.5f);
    // At t = 0 the error is 0 - 0 * 1 = 0; at t = 1 it is 1 - 0 * 0 = 1, but the input is 0, so
    // the weight must stay exactly 0 rather than NaN.
    EXPECT_EQ (w[0], 0.0f);
    EXPECT_EQ (e, (std::vector<float> { 0.0f, 1.0f }));

    // A long run of such windows stays finite.
    std::vector<float> x2 (1000), d2 (1000), w2 { 0.0f, 0.0f }, h2 { 0.0f }, e2 (1000);
    // Every 7 samples a 3 is followed by 1e-20 and five zeros, so with p = 1 the two-sample window
    // keeps emptying after a large sample.
    for (int i = 0; i < 1000; ++i)
    {
        x2[(std::size_t) i] = i % 7 == 0 ? 3.0f : (i % 7 == 1 ? 1e-20f : 0.0f);
        // d has period 5 against x's period 7, so it is no filtered x and the error stays
        // non-zero, pushing the weights on every nonzero input.
        d2[(std::size_t) i] = i % 5 == 0 ? 1.0f : -0.5f;
    }
    AudioAnalysis::nlms (e2.data(), x2.data(), d2.data(), w2.data(), h2.data(), 1000, 1, 0.9f);
    EXPECT_TRUE (std::isfinite (w2[0]) && std::isfinite (w2[1]));
    for (float v : e2)
        ASSERT_TRUE (std::isfinite (v));
}

TEST (Costas, LocksToTheCarrierAndPutsItInPhase)
{
    // bw 0.002 from 0.0495 onto a carrier at 0.05 cycles per sample.
    const int n = 160 * 256, block = 256;
    // out holds n interleaved (I, Q) pairs, two floats per input sample.
    std::vector<float> x ((std::size_t) n), out (2 * (std::size_t) n);
    for (int i = 0; i < n; ++i)
        x[(std::size_t) i] = (float) std::cos (2.0 * M_PI * 0.05 * i + 0.7);
    float freq = 0.0495f, phase = 0.0f;
    // Two floats of loop state carried across all 160 calls.
    std::vector<float> state { 0.0f, 0.0f };
    for (int i = 0; i < n; i += block)
    {
        // costas updates freq in place and must return that same value.
        const float f = AudioAnalysis::costas (x.data() + i, out.data() + 2 * i, block, 0.002f, 0.0f, freq, phase, state.data());
        EXPECT_EQ (f, freq);
    }
    EXPECT_NEAR (freq, 0.05, 5e-5);
    for (int i = n - 5000; i < n; ++i)
    {
        const float I = out[2 * (std::size_t) i], Q = out[2 * (std::size_t) i + 1];
        ASSERT_LT (std::fabs (Q), 0.1f * std::fabs (I)) << i;
    }
}

TEST (Costas, AnEmptyBlockRewritesTheFrequencyAsItsPhasorsAngle)
{
    float freq = 0.7f, phase = 4.0f;
    std::vector<float> state { 0.5f, 0.25f };
    // An empty block with null buffers still rewrites freq and phase.
    const float f = AudioAnalysis::costas (nullptr, nullptr, 0, 0.01f, 0.0f, freq, phase, state.data());
    // Both values come back wrapped by one turn: 0.7 cycles becomes 0.7 - 1 = -0.3, and phase 4.0
    // rad becomes 4 - 2 pi, about -2.28; the state is left as it was.
    EXPECT_NEAR (f, -0.3f, 1e-6);
    EXPECT_EQ (f, freq);
    EXPECT_NEAR (phase, 4.0f - 2.0f * (float) M_PI, 1e-5);
    EXPECT_EQ (state, (std::vector<float> { 0.5f, 0.25f }));
}

struct PursuitFixture : ::testing::Test
{
    // A copy of the reference table: m atoms of L samples each, stored one after another.
    std::vector<float> dictionary { zdspanaref::pursuitDictionary, zdspanaref::pursuitDictionary + zdspanaref::pursuitAtoms * zdspanaref::pursuitLength };
    const int L = zdspanaref::pursuitLength, m = zdspanaref::pursuitAtoms;

    // Atom i starts at offset i * L.
    const float* atom (int i) const { return dictionary.data() + i * L; }
};

TEST_F (PursuitFixture, FindsTheAtomsOfASignalInOrderOfWeight)
{
    std::vector<float> r ((std::size_t) L);
    for (int i = 0; i < L; ++i)
        r[(std::size_t) i] = 2.0f * atom (3)[i] - 0.5f * atom (6)[i];
    std::vector<float> c (3);
    std::vector<int> idx (3);
    // Three steps for a two-atom signal: the third finds only a residual near zero, so its weight
    // is near 0.
    AudioAnalysis::matchingpursuit (c.data(), idx.data(), 3, dictionary.data(), m, r.data(), L);
    // The atom of larger magnitude, weight 2, is picked first.
    EXPECT_EQ (idx[0], 3);
    EXPECT_NEAR (c[0], 2.0f, 1e-5);
    EXPECT_EQ (idx[1], 6);
    EXPECT_NEAR (c[1], -0.5f, 1e-5);
    EXPECT_NEAR (c[2], 0.0f, 1e-5);
    // r is rewritten in place as the residual, which is zero once both atoms are subtracted.
    for (float v : r)
        EXPECT_NEAR (v, 0.0f, 1e-5);
}

// Without atoms there is nothing to correlate with: the weight was read from an empty buffer.
TEST_F (PursuitFixture, WithoutAtomsNothingIsWritten)
{
    // r is atom 2, while c and idx hold 7 and 9 so that any write to them shows up.
    std::vector<float> r (atom (2), atom (2) + L), c { 7.0f }, before = r;
    std::vector<int> idx { 9 };
    // Zero atoms: c, idx and r must all stay as they were.
    AudioAnalysis::matchingpursuit (c.data(), idx.data(), 1, dictionary.data(), 0, r.data(), L);
    EXPECT_EQ (c[0], 7.0f);
    EXPECT_EQ (idx[0], 9);
    EXPECT_EQ (r, before);
}
} // namespace
