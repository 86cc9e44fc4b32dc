// The signal path around the filter object, alone (no graph, no parameters): what each end of
// its settings gives, measured against the filter object and the crossover bank run by hand.
#include "dsp/filter/ZELOrvelFilterSignalPath.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace test_zel_orvel_filter_signal_path_tests
{
namespace
{
using Path = ZELOrvelFilterSignalPath;
using Settings = Path::Settings;

constexpr double rate = 48000.0;
constexpr int block = 256;

// Longer than every ramp of the path (gains and dry/wet 278 samples, amp-mod amount 480): the
// renders start with silence, so the signal meets settled values.
constexpr int lead = 2048;
constexpr int signalLength = 8192;

/** Block lengths the renders cycle through, the prepared one and shorter ones. */
constexpr int blockPattern[] = { 256, 64, 17, 200, 1, 255 };

struct Stereo
{
    std::vector<float> left, right;

    explicit Stereo (int n = 0) : left ((size_t) n),
                                  right ((size_t) n) {}
    int size() const noexcept { return (int) left.size(); }
};

/** lead samples of silence, then noise plus a tone, different in each channel. */
Stereo makeInput (std::uint32_t seed = 5)
{
    Stereo s (lead + signalLength);
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> noise (-0.3f, 0.3f);

    for (int i = lead; i < s.size(); ++i)
    {
        const float tone = 0.3f * (float) std::sin (2.0 * 3.141592653589793 * 220.0 * i / rate);
        s.left[(size_t) i] = noise (random) + tone;
        s.right[(size_t) i] = noise (random) - tone;
    }

    return s;
}

Stereo sine (double frequency, float peak)
{
    Stereo s (lead + signalLength);

    for (int i = lead; i < s.size(); ++i)
        s.left[(size_t) i] = s.right[(size_t) i] = peak * (float) std::sin (2.0 * 3.141592653589793 * frequency * i / rate);

    return s;
}

/** Calls f (start, n) for the blocks of the pattern over length samples. */
template <typename F>
void forEachBlock (int length, F&& f)
{
    for (int start = 0, b = 0; start < length; ++b)
    {
        const int n = std::min (blockPattern[b % 6], length - start);
        f (start, n);
        start += n;
    }
}

Stereo renderPath (const Settings& settings, Stereo s)
{
    Path path;
    path.prepare (rate, block);
    forEachBlock (s.size(), [&] (int start, int n)
                  { path.process (settings, s.left.data() + start, s.right.data() + start, n); });
    return s;
}

/** The filter object alone, told what the path tells it. */
Stereo renderFilterAlone (const Settings& settings, Stereo s)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay ((float) rate, (float) block);
    forEachBlock (s.size(), [&] (int start, int n)
                  { filter.process (settings.filterMode, settings.cutoffHz, settings.resonance, settings.spread, settings.morph,
                                    s.left.data() + start, s.right.data() + start, n); });
    return s;
}

/** The input brought to the crossover's phase, as the path's dry copy gets it. */
Stereo renderCrossoverAllPass (const Settings& settings, const Stereo& s)
{
    ZELMultiBandBank bank;
    bank.setMaxNumBands (2);
    bank.prepareToPlay ((float) rate, (float) block);
    Stereo dry = s;
    forEachBlock (s.size(), [&] (int start, int n)
                  { Path::splitAtCrossover (bank, settings.lowCrossoverHz, s.left.data() + start, s.right.data() + start,
                                            dry.left.data() + start, dry.right.data() + start, n); });
    return dry;
}

float dbToGain (float db) { return std::pow (10.0f, 0.05f * db); }

Stereo scaled (Stereo s, float gain)
{
    for (auto* channel : { &s.left, &s.right })
        for (auto& x : *channel)
            x *= gain;

    return s;
}

/** Where two renders first differ in their bits after the lead, or -1. */
int firstDifferentBits (const Stereo& a, const Stereo& b)
{
    for (int i = lead; i < a.size(); ++i)
        if (std::memcmp (&a.left[(size_t) i], &b.left[(size_t) i], sizeof (float)) != 0
            || std::memcmp (&a.right[(size_t) i], &b.right[(size_t) i], sizeof (float)) != 0)
            return i;

    return -1;
}

float largestDifference (const Stereo& a, const Stereo& b)
{
    float largest = 0.0f;

    for (int i = lead; i < a.size(); ++i)
        largest = std::max ({ largest, std::abs (a.left[(size_t) i] - b.left[(size_t) i]), std::abs (a.right[(size_t) i] - b.right[(size_t) i]) });

    return largest;
}

double rms (const Stereo& s, int from)
{
    double sum = 0.0;

    for (int i = from; i < s.size(); ++i)
        sum += (double) s.left[(size_t) i] * s.left[(size_t) i] + (double) s.right[(size_t) i] * s.right[(size_t) i];

    return std::sqrt (sum / (2.0 * (s.size() - from)));
}

Settings with (void (*change) (Settings&))
{
    Settings s;
    s.filterMode = ZELFilterModes::modeNamed ("Morph 24");
    s.cutoffHz = 700.0f;
    s.resonance = 0.6f;
    s.morph = 0.3f;
    s.spread = 0.2f;
    change (s);
    return s;
}

//==============================================================================
/** What the output of a row must be: exactly (bits) or within a tolerance of a reference. */
enum class Reference
{
    Input, // the input, bit for bit
    InputAtInputGain, // the input times the input gain
    FilterAlone, // the filter object alone, bit for bit
    FilterAloneAtOutputGain,
    CrossoverAllPass // the input at the crossover's phase, bit for bit
};

struct EndCase
{
    const char* name;
    Settings settings;
    Reference reference;
};

class SignalPathEnds : public ::testing::TestWithParam<EndCase>
{
};

TEST_P (SignalPathEnds, GiveTheirReferenceOutput)
{
    const auto& c = GetParam();
    const auto input = makeInput();
    const auto output = renderPath (c.settings, input);

    switch (c.reference)
    {
        case Reference::Input:
            EXPECT_EQ (firstDifferentBits (output, input), -1);
            break;
        case Reference::InputAtInputGain:
            EXPECT_LT (largestDifference (output, scaled (input, dbToGain (c.settings.inputGainDb))), 1.0e-6f);
            break;
        case Reference::FilterAlone:
            EXPECT_EQ (firstDifferentBits (output, renderFilterAlone (c.settings, input)), -1);
            break;
        case Reference::FilterAloneAtOutputGain:
            EXPECT_LT (largestDifference (output, scaled (renderFilterAlone (c.settings, input), dbToGain (c.settings.outputGainDb))), 1.0e-6f);
            break;
        case Reference::CrossoverAllPass:
            EXPECT_EQ (firstDifferentBits (output, renderCrossoverAllPass (c.settings, input)), -1);
            break;
    }

    // A reference other than the input must differ from it, or matching it would prove nothing.
    if (c.reference != Reference::Input)
    {
        EXPECT_NE (firstDifferentBits (output, input), -1);
    }
}

INSTANTIATE_TEST_SUITE_P (
    SignalPath, SignalPathEnds,
    ::testing::Values (
        EndCase { "DryWetZeroIsTheInput", with ([] (Settings& s)
                                                { s.dryWet = 0.0f; }),
                  Reference::Input },
        EndCase { "DryWetZeroWithAmpModIsTheInput", with ([] (Settings& s)
                                                          { s.dryWet = 0.0f; s.ampMod = 1.0f; s.cutoffHz = 200.0f; }),
                  Reference::Input },
        EndCase { "DryWetZeroCarriesTheInputGain", with ([] (Settings& s)
                                                         { s.dryWet = 0.0f; s.inputGainDb = -6.0f; }),
                  Reference::InputAtInputGain },
        EndCase { "InSendModeTheDryPathHasNoInputGain",
                  with ([] (Settings& s)
                        { s.dryWet = 0.0f; s.inputGainDb = -6.0f; s.inputGainFeedsOnlyFilter = true; }),
                  Reference::Input },
        EndCase { "DryWetOneIsTheFilterAlone", with ([] (Settings&) {}), Reference::FilterAlone },
        EndCase { "ACombModeAtDryWetOneIsTheFilterAlone",
                  with ([] (Settings& s)
                        { s.filterMode = ZELFilterModes::modeNamed ("LP Comb"); s.resonance = -0.5f; }),
                  Reference::FilterAlone },
        EndCase { "TheOutputGainScalesTheFilter", with ([] (Settings& s)
                                                        { s.outputGainDb = -9.0f; }),
                  Reference::FilterAloneAtOutputGain },
        EndCase { "TheLowBandAtDryWetZeroIsTheInputAtTheCrossoversPhase",
                  with ([] (Settings& s)
                        { s.dryWet = 0.0f; s.lowBandActive = true; s.lowCrossoverHz = 400.0f; }),
                  Reference::CrossoverAllPass }),
    [] (const ::testing::TestParamInfo<EndCase>& info)
    { return std::string (info.param.name); });

//==============================================================================
struct LevelCase
{
    const char* name;
    Settings settings;
    double toneHz;
    double lowestDb, highestDb; // the output's level against the input's
};

class SignalPathLevels : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P (SignalPathLevels, ShapeAToneAsTheirSettingsSay)
{
    const auto& c = GetParam();
    const auto input = sine (c.toneHz, 0.5f);
    const auto output = renderPath (c.settings, input);
    const int settled = lead + 4096; // after the crossover's and the filter's glides

    const double db = 20.0 * std::log10 (std::max (rms (output, settled), 1.0e-12) / rms (input, settled));
    EXPECT_GE (db, c.lowestDb);
    EXPECT_LE (db, c.highestDb);
}

Settings highPass (void (*change) (Settings&))
{
    Settings s;
    s.filterMode = ZELFilterModes::modeNamed ("HP 48");
    s.cutoffHz = 10000.0f;
    s.resonance = 0.0f;
    change (s);
    return s;
}

INSTANTIATE_TEST_SUITE_P (
    SignalPath, SignalPathLevels,
    ::testing::Values (
        LevelCase { "AHighPassStopsALowTone", highPass ([] (Settings&) {}), 100.0, -400.0, -60.0 },
        LevelCase { "TheLowBandPassesItBesideTheFilter",
                    highPass ([] (Settings& s)
                              { s.lowBandActive = true; s.lowCrossoverHz = 1000.0f; }),
                    100.0, -0.5, 0.5 },
        LevelCase { "TheLowBandHoldsNothingAboveItsCrossover",
                    highPass ([] (Settings& s)
                              { s.lowBandActive = true; s.lowCrossoverHz = 1000.0f; }),
                    5000.0, -400.0, -30.0 },
        LevelCase { "HalfDryHalfWetIsHalfTheInput", highPass ([] (Settings& s)
                                                              { s.dryWet = 0.5f; }),
                    100.0, -6.3, -5.7 },
        LevelCase { "TheInputGainReachesTheFilter",
                    highPass ([] (Settings& s)
                              { s.cutoffHz = 20.0f; s.inputGainDb = -12.0f; }),
                    1000.0, -12.1, -11.9 },
        LevelCase { "TheLimiterHoldsAHotTone",
                    highPass ([] (Settings& s)
                              { s.cutoffHz = 20.0f; s.outputGainDb = 12.0f; s.limiterMode = 1; }),
                    1000.0, -400.0, 8.6 }),
    [] (const ::testing::TestParamInfo<LevelCase>& info)
    { return std::string (info.param.name); });

//==============================================================================
struct AmpModCase
{
    const char* name;
    const char* mode;
    float cutoffHz; // also the modulator's frequency
    float amount;
    float expectedSwing; // the output against the unmodulated filter: 1 + swing * sine
};

class SignalPathAmpMod : public ::testing::TestWithParam<AmpModCase>
{
};

TEST_P (SignalPathAmpMod, ScalesTheWetByAmountAndCutoff)
{
    const auto& c = GetParam();

    // A 3 kHz carrier in a band the filter leaves flat, so the sidebands pass as the carrier
    // does: the output over the filter alone's is the modulation.
    Settings settings;
    settings.filterMode = ZELFilterModes::modeNamed (c.mode);
    settings.cutoffHz = c.cutoffHz;
    settings.resonance = 0.0f;
    settings.ampMod = c.amount;

    const auto input = sine (3000.0, 0.5f);
    const auto output = renderPath (settings, input);
    const auto reference = renderFilterAlone (settings, input);

    float lowest = std::numeric_limits<float>::max(), highest = 0.0f;

    for (int i = lead + 4096; i < output.size(); ++i)
    {
        const float r = reference.left[(size_t) i];

        if (std::abs (r) < 0.2f)
            continue;

        const float ratio = output.left[(size_t) i] / r;
        lowest = std::min (lowest, ratio);
        highest = std::max (highest, ratio);
    }

    EXPECT_NEAR (lowest, 1.0f - c.expectedSwing, 0.03f);
    EXPECT_NEAR (highest, 1.0f + c.expectedSwing, 0.03f);
}

INSTANTIATE_TEST_SUITE_P (SignalPath, SignalPathAmpMod,
                          ::testing::Values (AmpModCase { "OffChangesNothing", "HP 48", 20.0f, 0.0f, 0.0f },
                                             AmpModCase { "FullAtALowCutoff", "HP 48", 20.0f, 1.0f, 1.0f },
                                             AmpModCase { "HalfAtALowCutoff", "HP 48", 20.0f, 0.5f, 0.5f },
                                             AmpModCase { "NoneFromTenKilohertz", "LP 48", 12000.0f, 1.0f, 0.0f }),
                          [] (const ::testing::TestParamInfo<AmpModCase>& info)
                          { return std::string (info.param.name); });

//==============================================================================
/** Records what the listener is shown. */
struct Recorder : Path::Listener
{
    Stereo in, out;

    void inputReady (const float* l, const float* r, int n) noexcept override { append (in, l, r, n); }
    void outputReady (const float* l, const float* r, int n) noexcept override { append (out, l, r, n); }

    static void append (Stereo& s, const float* l, const float* r, int n)
    {
        s.left.insert (s.left.end(), l, l + n);
        s.right.insert (s.right.end(), r, r + n);
    }
};

TEST (SignalPath, ALongBlockRunsAsItsPreparedSlicesWouldAndShowsEachToTheListener)
{
    // A follower and a moving modulator make every slice's values its own: each slice starts
    // from the settings given, as separate blocks would.
    auto settings = with ([] (Settings& s)
                          { s.dryWet = 0.7f; s.inputGainDb = -3.0f; s.ampMod = 0.5f; s.cutoffFollow = 0.5f; });
    const auto input = makeInput (9);

    Path whole, sliced;
    whole.prepare (rate, block);
    sliced.prepare (rate, block);
    Recorder recorder;

    auto a = input, b = input;
    const int longBlock = 4 * block + 37;

    for (int start = 0; start < input.size(); start += longBlock)
    {
        const int n = std::min (longBlock, input.size() - start);
        whole.process (settings, a.left.data() + start, a.right.data() + start, n, &recorder);

        for (int s = start; s < start + n; s += block)
            sliced.process (settings, b.left.data() + s, b.right.data() + s, std::min (block, start + n - s));
    }

    EXPECT_EQ (firstDifferentBits (a, b), -1);
    EXPECT_NE (whole.getLastSettings().cutoffHz, settings.cutoffHz) << "the follower moved the cutoff";

    // The listener saw the input before the gain and the output as it left.
    EXPECT_EQ (firstDifferentBits (recorder.in, input), -1);
    EXPECT_EQ (firstDifferentBits (recorder.out, a), -1);
}

TEST (SignalPath, NonFiniteInputLeavesSilenceAndTheNextBlocksPlay)
{
    const auto settings = with ([] (Settings& s)
                                { s.dryWet = 0.5f; s.lowBandActive = true; });
    Path path;
    path.prepare (rate, block);

    // Settled first: the input gain's peak is the input's.
    Stereo silence (lead);
    path.process (settings, silence.left.data(), silence.right.data(), lead);

    Stereo s (block);
    std::fill (s.left.begin(), s.left.end(), 0.25f);
    std::fill (s.right.begin(), s.right.end(), -0.25f);
    s.left[10] = std::numeric_limits<float>::quiet_NaN();
    s.right[20] = std::numeric_limits<float>::infinity();
    path.process (settings, s.left.data(), s.right.data(), block);

    EXPECT_EQ (path.getInputPeak (0), 0.25f) << "the peaks leave the repaired samples out";
    EXPECT_EQ (path.getInputPeak (1), 0.25f);

    for (int i = 0; i < 20 * block; i += block)
    {
        auto next = makeInput (3);
        path.process (settings, next.left.data() + lead, next.right.data() + lead, block);

        for (int k = 0; k < block; ++k)
            ASSERT_TRUE (std::isfinite (next.left[(size_t) (lead + k)]) && std::isfinite (next.right[(size_t) (lead + k)]));
    }

    EXPECT_GT (path.getOutputPeak (0), 0.05f) << "the path plays again";
    EXPECT_FALSE (path.getFilter()->hasNonFiniteState());
}
} // namespace
} // namespace test_zel_orvel_filter_signal_path_tests
