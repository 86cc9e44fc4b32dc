// The fundamental frequency of its four kinds, the inharmonicity of a stiff string from spec,
// the octave check, partial tracking from frame to frame, and the two partial oscillators.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace
{
using zdsp::AudioAnalysis;
using zdsp::BlkDsp;

class FundamentalTypes : public ::testing::TestWithParam<int>
{
};

TEST_P (FundamentalTypes, FindsThePeriodOfASine)
{
    // Period 40 in 1024 samples: types 2 and 3 find it; types 0 and 1 rate every multiple of
    // the period nearly alike and may return a lower octave.
    const int type = GetParam();
    auto x = zdsptest::sineWave (1024, 40.0, 0.3);
    const auto result = AudioAnalysis::fundamental (x.data(), 1024, type);
    if (type >= 2)
    {
        EXPECT_NEAR (result.re, 1.0 / 40.0, 1e-4);
        EXPECT_GT (result.im, 0.9f);
    }
    else
    {
        const double multiple = 1.0 / (40.0 * result.re);
        EXPECT_NEAR (multiple, std::round (multiple), 0.02);
        EXPECT_GE (std::round (multiple), 1.0);
    }
    EXPECT_EQ (x, zdsptest::sineWave (1024, 40.0, 0.3)); // read only
}

INSTANTIATE_TEST_SUITE_P (Types, FundamentalTypes, ::testing::Values (0, 1, 2, 3, 7));

// Without a negative autocorrelation (silence, DC) the chosen lag is the last, and refining it
// read A and B beyond their n/2 entries; type 3 on silence formed 0/0. Such frames give a
// finite period with reliability 0. (Type 3 on DC works on the rounding noise of its
// differences, which the difference function defines: its result is finite and in range.)
TEST_P (FundamentalTypes, SilenceAndDcHaveNoReliablePeriod)
{
    const int type = GetParam();
    for (float level : { 0.0f, 0.5f })
    {
        zdsptest::GuardedBlock<float> x (256, 0.0f);
        for (int i = 0; i < 256; ++i)
            x.data()[i] = level;
        const auto result = AudioAnalysis::fundamental (x.data(), 256, type);
        EXPECT_TRUE (std::isfinite (result.re)) << level;
        if (type == 3 && level != 0.0f)
        {
            EXPECT_TRUE (result.im >= 0.0f && result.im <= 1.0f);
        }
        else
        {
            EXPECT_EQ (result.im, 0.0f) << level;
        }
        EXPECT_TRUE (x.guardsIntact());
    }
}

TEST (Fundamental, FramesShorterThanFourHaveNoPeriod)
{
    zdsptest::GuardedBlock<float> x (3, 1.0f);
    for (int n : { 3, 1, 0, -8 })
    {
        const auto result = AudioAnalysis::fundamental (x.data(), n, 2);
        EXPECT_EQ (result.re, 0.0f);
        EXPECT_EQ (result.im, 0.0f);
    }
    EXPECT_TRUE (x.guardsIntact());
}

TEST (Harmonics, RecoversTheInharmonicityOfAStiffString)
{
    // Fifteen partials k f0 (1 + B (k^2 - 1)) with B = 5e-4, amplitudes 1/k, analysed by spec;
    // from the sixth harmonic on the running estimate widens the search windows.
    const int n = 4096;
    const double f0 = 0.01, B = 5e-4;
    std::vector<float> x ((std::size_t) n, 0.0f);
    for (int k = 1; k <= 15; ++k)
    {
        const double f = k * f0 * (1.0 + B * (k * k - 1.0));
        for (int i = 0; i < n; ++i)
            x[(std::size_t) i] += (float) (std::cos (2.0 * M_PI * f * i + k) / k);
    }
    std::vector<float> w ((std::size_t) n + 1), dw ((std::size_t) n + 1), tw ((std::size_t) n + 1), corr (4), tmp ((std::size_t) n);
    BlkDsp::hann (w.data(), n + 1);
    AudioAnalysis::prespec (w.data(), dw.data(), tw.data(), corr.data(), n);
    std::vector<float> fdev ((std::size_t) n), amp ((std::size_t) n / 2);
    AudioAnalysis::spec (x.data(), fdev.data(), amp.data(), nullptr, n, w.data(), dw.data(), tw.data(), tmp.data(), corr.data());

    std::vector<int> idx (15);
    const float estimate = AudioAnalysis::harmonics (idx.data(), 15, amp.data(), fdev.data(), n, (float) f0);
    EXPECT_NEAR (estimate, B, 0.1 * B);
    EXPECT_NEAR (idx[14], 15 * f0 * (1 + B * 224) * n, 1.0);
}

struct VerifyCase
{
    const char* name;
    std::vector<int> harmonics; // present harmonics of bin 10 (1 = the fundamental)
    int expected;
};

class FundamentalVerification : public ::testing::TestWithParam<VerifyCase>
{
};

TEST_P (FundamentalVerification, SettlesOnTheOctaveTheHarmonicsSupport)
{
    // n = 256: the estimate 20/256 sits at bin n f / 2 = 10.
    std::vector<float> s (128, 0.0f);
    for (int h : GetParam().harmonics)
        s[(std::size_t) (10 * h)] = 1.0f;
    EXPECT_EQ (AudioAnalysis::fundverify (s.data(), 256, 20.0f / 256.0f), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P (Table, FundamentalVerification, ::testing::Values (
    VerifyCase { "allHarmonics", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12 }, 10 },
    VerifyCase { "oddHarmonicsOnly", { 1, 3, 5 }, 10 },
    VerifyCase { "everyFourth", { 4, 8, 12 }, 40 },
    VerifyCase { "everySixth", { 6, 12 }, 60 },
    VerifyCase { "evenHarmonics", { 2, 4, 6, 8, 10, 12 }, 20 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (FundamentalVerification, HarmonicsAboveTheSpectrumAndBadEstimatesStayInside)
{
    zdsptest::GuardedBlock<float> s (32, 0.0f);
    for (int i = 0; i < 32; ++i)
        s.data()[i] = 0.0f;
    s.data()[20] = 1.0f;
    EXPECT_EQ (AudioAnalysis::fundverify (s.data(), 64, 40.0f / 64.0f), 20); // bin 20, harmonics beyond 31
    for (float f : { std::numeric_limits<float>::quiet_NaN(), -1.0f, 1e30f, std::numeric_limits<float>::infinity() })
    {
        const int bin = AudioAnalysis::fundverify (s.data(), 64, f);
        EXPECT_TRUE (bin >= 0 && bin < 32) << f;
    }
    EXPECT_TRUE (s.guardsIntact());
}

/** A frame of peaks: bins with their frequencies in bins (fr = bin / n). */
struct Frame
{
    static constexpr int n = 256;
    std::vector<float> fr, amp;

    Frame (std::initializer_list<std::pair<int, float>> peaks) : fr (n / 2, 0.0f), amp (n / 2, 0.0f)
    {
        for (int b = 0; b < n / 2; ++b)
            fr[(std::size_t) b] = (float) b / n;
        for (const auto& [bin, frequency] : peaks)
        {
            fr[(std::size_t) bin] = frequency / n;
            amp[(std::size_t) bin] = 1.0f;
        }
    }
};

struct Tracker
{
    std::vector<float> state = std::vector<float> (Frame::n + 1, 0.0f);
    std::vector<int> idx = std::vector<int> (Frame::n / 2), trk = std::vector<int> (Frame::n / 2);
    int count = 0;

    std::vector<std::pair<int, int>> next (Frame frame)
    {
        AudioAnalysis::mqtracks (idx.data(), trk.data(), count, frame.fr.data(), frame.amp.data(), state.data(), Frame::n);
        std::vector<std::pair<int, int>> tracks;
        for (int i = 0; i < count; ++i)
            tracks.push_back ({ idx[(std::size_t) i], trk[(std::size_t) i] });
        return tracks;
    }
};

using Tracks = std::vector<std::pair<int, int>>;

TEST (PartialTracking, TheFirstFrameStartsATrackAtEveryPeak)
{
    Tracker tracker;
    EXPECT_EQ (tracker.next ({ { 50, 50 }, { 10, 10.2f }, { 30, 30 } }), (Tracks { { 10, -1 }, { 30, -1 }, { 50, -1 } }));
    EXPECT_FLOAT_EQ (tracker.state[0], 10.2f / 256);
    EXPECT_EQ (tracker.state[128], -1.0f);
}

TEST (PartialTracking, TracksContinueDieAndStartInBinOrder)
{
    Tracker tracker;
    tracker.next ({ { 10, 10 }, { 30, 30 }, { 50, 50 } });
    // 10 and 30 move on, 50 ends, 70 and 5 start.
    EXPECT_EQ (tracker.next ({ { 11, 10.6f }, { 31, 30.8f }, { 70, 70 }, { 5, 5 } }),
               (Tracks { { 5, -1 }, { 11, 0 }, { 31, 1 }, { 70, -1 } }));
    // Continued tracks are numbered in order; 5 and 70 end.
    EXPECT_EQ (tracker.next ({ { 11, 10.9f }, { 30, 31.1f } }), (Tracks { { 11, 0 }, { 30, 1 } }));
}

TEST (PartialTracking, APeakNearerToTheNextTrackGoesToIt)
{
    Tracker tracker;
    tracker.next ({ { 40, 40 }, { 41, 41.5f } });
    // Bin 41 (41.2) is the nearest peak for the track at 40, but nearer still to the one at
    // 41.5: the track at 40 takes the peak it found before (bin 39), 41.5 takes bin 41.
    EXPECT_EQ (tracker.next ({ { 39, 38.5f }, { 41, 41.2f } }), (Tracks { { 39, 0 }, { 41, 1 } }));
}

TEST (PartialTracking, TheLastTrackHasNoSuccessorToLoseItsPeakTo)
{
    // After a frame with fewer tracks, the entry after the track list still holds an old
    // frequency (21.4): the last track keeps its nearest peak whatever that entry says.
    Tracker tracker;
    tracker.next ({ { 20, 20 }, { 21, 21.4f } });
    tracker.next ({ { 20, 20 } });
    EXPECT_EQ (tracker.count, 1);
    EXPECT_EQ (tracker.next ({ { 21, 21.0f } }), (Tracks { { 21, 0 } }));
}

// Reassigned frequencies need not rise with the bin, so continuations may cross: the track at 40
// takes bin 42 (40.0), the one at 42 takes bin 40 (42.0). The output passes then went back over
// bin 41 and emitted it twice (with enough crossings, more entries than idx holds). Every peak
// comes out once.
TEST (PartialTracking, CrossingContinuationsEmitEveryPeakOnce)
{
    Tracker tracker;
    tracker.next ({ { 40, 40 }, { 42, 42 } });
    EXPECT_EQ (tracker.next ({ { 39, 39 }, { 40, 42 }, { 41, 50 }, { 42, 40 }, { 60, 60 } }),
               (Tracks { { 39, -1 }, { 41, -1 }, { 42, 0 }, { 40, 1 }, { 60, -1 } }));
}

TEST (PartialTracking, OutOfRangeFrequenciesNeverBecomeIndices)
{
    Tracker tracker;
    Frame frame ({ { 3, 3 }, { 127, 127 } });
    frame.fr[3] = std::numeric_limits<float>::quiet_NaN();
    frame.fr[127] = 1e30f;
    tracker.next (frame);
    EXPECT_EQ (tracker.count, 2);
    EXPECT_EQ (tracker.next (frame).size(), 2u);
    tracker.count = 1000; // more than n/2 previous tracks: held at n/2
    EXPECT_LE (tracker.next (frame).size(), 128u);
}

TEST (PartialOscillators, ConstantPartialWithMatchingEndPhaseIsAPlainSinusoid)
{
    const int n = 512;
    const float f = 0.0371f, a = 0.8f, p0 = 0.4f;
    const float p1 = (float) std::remainder (p0 + 2.0 * M_PI * f * n, 2.0 * M_PI);
    std::vector<float> y ((std::size_t) n, 1.0f);
    AudioAnalysis::mqsyn (y.data(), n, f, f, a, a, p0, p1);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR (y[(std::size_t) k], 1.0 + a * std::cos (p0 + 2.0 * M_PI * f * k), 2e-5) << k;
}

TEST (PartialOscillators, CubicPhaseIsTheSmoothestThroughBothEnds)
{
    // McAulay and Quatieri's cubic: theta(0) = p0, theta'(0) = w0, theta(T) = p1 + 2 pi M,
    // theta'(T) = w1, with M the integer that makes theta smoothest.
    const int n = 256;
    const double T = n, f0 = 0.05, f1 = 0.062, p0 = -1.0, p1 = 2.5;
    const double w0 = 2.0 * M_PI * f0, w1 = 2.0 * M_PI * f1;
    const double M = std::round (((p0 + w0 * T - p1) + (w1 - w0) * T / 2.0) / (2.0 * M_PI));
    const double span = p1 - p0 - w0 * T + 2.0 * M_PI * M;
    const double alpha = 3.0 / (T * T) * span - (w1 - w0) / T;
    const double beta = -2.0 / (T * T * T) * span + (w1 - w0) / (T * T);

    std::vector<float> y ((std::size_t) n, 0.0f);
    AudioAnalysis::mqsyn (y.data(), n, (float) f0, (float) f1, 0.5f, 0.5f, (float) p0, (float) p1);
    for (int k = 0; k < n; ++k)
    {
        const double theta = p0 + w0 * k + alpha * k * k + beta * k * k * (double) k;
        ASSERT_NEAR (y[(std::size_t) k], 0.5 * std::cos (theta), 1e-4) << k;
    }
}

TEST (PartialOscillators, GlidingEndPhaseContinuesThePartialWithoutAJump)
{
    // Four frames of a glide, each started at the phase the previous one returned, equal the
    // closed form of one continuous chirp.
    const int n = 200;
    const std::vector<float> f { 0.02f, 0.03f, 0.025f, 0.04f, 0.045f };
    std::vector<float> y (4 * (std::size_t) n, 0.0f);
    float phase = 0.3f;
    for (int frame = 0; frame < 4; ++frame)
        phase = AudioAnalysis::mqsyn (y.data() + frame * n, n, f[(std::size_t) frame], f[(std::size_t) frame + 1], 1.0f, 1.0f, phase);

    double theta = 0.3;
    for (int frame = 0; frame < 4; ++frame)
    {
        const double fa = f[(std::size_t) frame], fb = f[(std::size_t) frame + 1];
        for (int k = 0; k < n; ++k)
        {
            const double t = theta + 2.0 * M_PI * fa * k + M_PI * (fb - fa) * k * (double) k / n;
            ASSERT_NEAR (y[(std::size_t) (frame * n + k)], std::cos (t), 2e-4) << frame << " " << k;
        }
        theta += M_PI * (fa + fb) * n;
    }
    EXPECT_NEAR (std::remainder (phase - theta, 2.0 * M_PI), 0.0, 1e-3);
    EXPECT_GE (phase, -(float) M_PI);
    EXPECT_LT (phase, (float) M_PI);
}

TEST (PartialOscillators, AmplitudeRampsFromA0TowardsA1)
{
    const int n = 100;
    std::vector<float> y ((std::size_t) n, 0.0f);
    AudioAnalysis::mqsyn (y.data(), n, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f);
    for (int k = 0; k < n; ++k)
        ASSERT_NEAR (y[(std::size_t) k], k / (double) n, 1e-5) << k;
}
} // namespace
