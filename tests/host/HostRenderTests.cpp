// The built plug-ins filtering audio as a host loads them, through orvel-host.
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Every input WAV is written at this rate, and the sine inputs are built at it, so frequencies and
// sample counts below are at 48 kHz.
constexpr double rate = 48000.0;

// The preparation ramps (gains from +1 dB, dry/wet from wet) last 278 samples at 48 kHz; a
// restored state adds a fade-in of 1920 samples after the latency. Compared audio starts later.
constexpr int settled = 4800;

using orveltest::BundleCase;

// Each parameterised suite runs once per built bundle; the format string names the HostRender
// instantiations and must appear in the info output.
const auto bundles = ::testing::Values (BundleCase { "VST3", ORVEL_VST3_BUNDLE }, BundleCase { "LV2", ORVEL_LV2_BUNDLE });

// Gives each test its own temporary folder with fixed input and output WAV paths; the destructor
// deletes the whole folder, out.wav the host wrote included.
class HostFolder
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-render");
    // in and out are built from folder, so folder must stay declared before them for the
    // initialisers to see it.
    juce::File in = folder.getChildFile ("in.wav");
    juce::File out = folder.getChildFile ("out.wav");

    ~HostFolder() { folder.deleteRecursively(); }

    // Writes input to in.wav at rate, then runs the render command with the fixed arguments first
    // and extra appended; callers read the result from out, which this fixture owns.
    orveltest::HostRun render (const char* bundle, const juce::AudioBuffer<float>& input, juce::StringArray extra)
    {
        orveltest::writeFloatWav (in, input, rate);
        juce::StringArray args { "render", "--plugin", bundle, "--in", in.getFullPathName(), "--out", out.getFullPathName() };
        args.addArray (extra);
        return orveltest::runHost (ORVEL_HOST_BINARY, args);
    }
};

// Binds the bundle from the test parameter so the HostRender tests pass only their input and extra
// arguments.
class HostRender : public ::testing::TestWithParam<BundleCase>, protected HostFolder
{
protected:
    orveltest::HostRun render (const juce::AudioBuffer<float>& input, juce::StringArray extra)
    {
        return HostFolder::render (GetParam().bundle, input, extra);
    }
};

//==============================================================================
TEST_P (HostRender, InfoNamesThePluginWithoutLatency)
{
    // The info command loads the plug-in without rendering; its output is searched for the name,
    // the format of the parameter and a zero latency.
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "info", "--plugin", GetParam().bundle });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("name: Orvel Filter")) << run.output;
    EXPECT_TRUE (run.output.contains (juce::String ("format: ") + GetParam().format)) << run.output;
    EXPECT_TRUE (run.output.contains ("latency: 0 samples")) << run.output;
}

TEST_P (HostRender, DryOnlyIsBitExactOnceTheRampsAreOver)
{
    // Its 24123 samples are not a multiple of the 333-sample block (72 × 333 = 23976, leaving
    // 147), so the last block the host hands on is a short one.
    const auto input = orveltest::makeNoise (2, 24000 + 123);
    // DryWet=0 selects the dry path only, so after the ramps the output must equal the input
    // sample for sample.
    const auto run = render (input, { "--block", "333", "--param", "DryWet=0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);
    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    // Exact float equality on both channels, from settled to the end, so every block boundary
    // after the ramps is checked, the short last one too.
    for (int channel = 0; channel < 2; ++channel)
        for (int i = settled; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << " sample " << i;
}

TEST_P (HostRender, MonoInputFeedsBothOutputChannels)
{
    const auto input = orveltest::makeNoise (1, 9600);
    // A single-channel input file must come out as two channels, each a copy of the one input
    // channel once the ramps are over.
    const auto run = render (input, { "--param", "DryWet=0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);
    ASSERT_EQ (output.getNumChannels(), 2);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = settled; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (0, i));
}

TEST_P (HostRender, TheDefaultSettingsFilter)
{
    // Morph 24 at 2.5 kHz: a 10 kHz sine is strongly cut.
    const auto input = orveltest::sine (2, 24000, 10000.0, rate, 0.5f);
    // No extra arguments, so the plug-in runs with its default settings.
    const auto run = render (input, {});
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);
    // Output RMS over input RMS on channel 0, in dB; below -20 dB means the amplitude fell to
    // under a tenth.
    EXPECT_LT (juce::Decibels::gainToDecibels (orveltest::rms (output, 0, settled) / orveltest::rms (input, 0, settled)), -20.0);
}

//==============================================================================
struct LowPassCase
{
    double frequency;
    const char* resonance;
    double expectedDb;
    double toleranceDb;
    // Gives GoogleTest a readable description of the case in failure messages instead of raw
    // bytes.
    friend void PrintTo (const LowPassCase& c, std::ostream* os) { *os << c.frequency << " Hz at resonance " << c.resonance; }
};

// Parameterised on the bundle and the low-pass case together, so every case runs through every
// format.
class HostLowPass : public ::testing::TestWithParam<std::tuple<BundleCase, LowPassCase>>, protected HostFolder {};

TEST_P (HostLowPass, LevelAtTheCutoffAndBelow)
{
    const auto& [bundle, c] = GetParam();
    // 48000 samples is one second at rate, amplitude 0.25 on both channels.
    const auto input = orveltest::sine (2, 48000, c.frequency, rate, 0.25f);

    // Cutoff is fixed at 1000 Hz, so the first and third cases sit at the cutoff and the second a
    // decade below it.
    const auto run = render (bundle.bundle, input, { "--mode", "LP 12", "--param", "Cutoff=1000 Hz",
                                                     "--param", juce::String ("Resonance=") + c.resonance });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);

    for (int channel = 0; channel < 2; ++channel)
    {
        // Measured per channel; the ratio of the two RMS values turns into dB, compared with the
        // case's expectation within its tolerance.
        const double gainDb = juce::Decibels::gainToDecibels (orveltest::rms (output, channel, 24000) / orveltest::rms (input, channel, 24000));
        EXPECT_NEAR (gainDb, c.expectedDb, c.toleranceDb) << "channel " << channel;
    }
}

// For the first case, half power means an amplitude of 1/√2 ≈ 0.7071, and 20·log10(0.7071) =
// -3.0103 dB.
INSTANTIATE_TEST_SUITE_P (Cases, HostLowPass, ::testing::Combine (bundles, ::testing::Values (
    LowPassCase { 1000.0, "0%", -3.0103, 0.05 },    // Q = 0.70710677: half power at the cutoff
    LowPassCase { 100.0, "0%", 0.0, 0.01 },
    LowPassCase { 1000.0, "25%", 3.4, 0.15 })));    // the default resonance peaks at the cutoff

//==============================================================================
class HostLimiter : public ::testing::TestWithParam<std::tuple<BundleCase, int>>, protected HostFolder {};

TEST_P (HostLimiter, NeverExceedsItsCeiling)
{
    const auto& [bundle, mode] = GetParam();
    const auto input = orveltest::makeNoise (2, 24000, 1.0f, 7);

    // Input and Output at +12 dB each with full resonance on a band-pass push the noise well past
    // full scale, so the ceiling must come from the limiter mode under test.
    const auto run = render (bundle.bundle, input, { "--property", "OutputLimiterMode=" + juce::String (mode),
                                                     "--param", "Input=12 dB", "--param", "Output=12 dB",
                                                     "--param", "NormResonance=100%", "--mode", "BP 12" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);
    float peak = 0.0f;

    for (int channel = 0; channel < 2; ++channel)
        peak = juce::jmax (peak, output.getMagnitude (channel, 0, output.getNumSamples()));

    // The peak must be above 0.5, so that a silent or muted output cannot pass the ceiling check
    // on its own.
    EXPECT_GT (peak, 0.5f);
    EXPECT_LE (peak, 0.94406092f);
}

INSTANTIATE_TEST_SUITE_P (Modes, HostLimiter, ::testing::Combine (bundles, ::testing::Values (1, 2)));

//==============================================================================
class HostLatency : public ::testing::TestWithParam<std::tuple<BundleCase, int>>, protected HostFolder {};

TEST_P (HostLatency, AClickComesOutDelayedByExactlyTheReportedLatency)
{
    const auto& [bundle, stages] = GetParam();
    const auto info = orveltest::runHost (ORVEL_HOST_BINARY, { "info", "--plugin", bundle.bundle,
                                                               "--oversampling", juce::String (stages) });
    ASSERT_EQ (info.exitCode, 0) << info.output;

    // Expected latency by number of oversampling stages; the instantiation uses only 0, 1 and 2,
    // so the index stays in range.
    const int expected[] = { 0, 31, 38 };
    // Lines are joined back with plain newlines, and the text after the first "latency: " is
    // taken; getIntValue reads its leading digits, e.g. "31 samples" gives 31, and a missing line
    // gives 0.
    const auto latencyLine = juce::StringArray::fromLines (info.output).joinIntoString ("\n").fromFirstOccurrenceOf ("latency: ", false, false);
    const int latency = latencyLine.getIntValue();
    EXPECT_EQ (latency, expected[stages]) << info.output;

    // Silence with a single 0.5 click at sample 12000 on both channels, far from either end so a
    // delayed peak stays inside the file.
    juce::AudioBuffer<float> input (2, 24000);
    input.clear();
    const int click = 12000;
    input.setSample (0, click, 0.5f);
    input.setSample (1, click, 0.5f);

    const auto run = render (bundle.bundle, input, { "--oversampling", juce::String (stages), "--param", "DryWet=0" });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // render must report the same latency as info did for the same stage count.
    EXPECT_TRUE (run.output.contains ("latency: " + juce::String (latency) + " samples")) << run.output;

    const auto output = orveltest::readWav (out);

    for (int channel = 0; channel < 2; ++channel)
    {
        int peakIndex = 0;

        // Strictly greater keeps the earliest index on ties, so the peak found is the first sample
        // of largest magnitude.
        for (int i = 0; i < output.getNumSamples(); ++i)
            if (std::abs (output.getSample (channel, i)) > std::abs (output.getSample (channel, peakIndex)))
                peakIndex = i;

        // The peak comes out delayed by the whole latency, e.g. 12000 + 31 = 12031 with one stage.
        EXPECT_EQ (peakIndex, click + latency) << "channel " << channel;
        // Without oversampling the click passes unchanged and must be exactly 0.5; the
        // oversampling filters spread it, so a 0.05 tolerance applies.
        EXPECT_NEAR (output.getSample (channel, peakIndex), 0.5f, stages == 0 ? 0.0f : 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P (Stages, HostLatency, ::testing::Combine (bundles, ::testing::Values (0, 1, 2)));

//==============================================================================
TEST_P (HostRender, AParameterAutomatedEveryBlockMovesOnlyAsFastAsItsRamp)
{
    // A constant input through the dry path: the output is the output gain, which the host
    // switches between -20 dB and 0 dB before every block.
    juce::AudioBuffer<float> input (2, 24000);
    input.clear();

    for (int channel = 0; channel < 2; ++channel)
        juce::FloatVectorOperations::fill (input.getWritePointer (channel), 0.5f, input.getNumSamples());

    // The host alternates Output between -20 dB and 0 dB before each block; only the output gain's
    // ramp can smooth the jumps.
    const auto run = render (input, { "--param", "DryWet=0", "--automate", "Output=-20 dB,0 dB" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);
    // lowest starts at 1.0 and highest at 0.0, so the first sample compared replaces both.
    double largestStepDb = 0.0, lowest = 1.0, highest = 0.0;

    // Starts one past settled so that the previous sample is also past the ramps.
    for (int i = settled + 1; i < output.getNumSamples(); ++i)
    {
        const double previous = output.getSample (0, i - 1), present = output.getSample (0, i);
        largestStepDb = juce::jmax (largestStepDb, std::abs (juce::Decibels::gainToDecibels (present / previous)));
        lowest = juce::jmin (lowest, present);
        highest = juce::jmax (highest, present);
    }

    // The gain moves (several dB) but never by more than a 278-sample ramp over a 20 dB jump.
    EXPECT_GT (juce::Decibels::gainToDecibels (highest / lowest), 3.0);
    // A 20 dB jump spread over 278 samples is about 0.0719 dB per sample; with a 5% margin the
    // largest step allowed is about 0.0755 dB.
    EXPECT_LE (largestStepDb, 20.0 / 278.0 * 1.05);
}

// Instantiations are named by format, e.g.
// Bundles/HostRender.InfoNamesThePluginWithoutLatency/VST3.
INSTANTIATE_TEST_SUITE_P (Bundles, HostRender, bundles, [] (const auto& info) { return std::string (info.param.format); });

//==============================================================================
struct BadInputCase
{
    const char* name;
    juce::StringArray arguments;   // "@IN", "@OUT", "@TEXT" are replaced with files of the fixture
    const char* expectedMessage;
    friend void PrintTo (const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

// Does not use HostFolder: the folder is filled in the test body and deleted at its end.
class HostBadInput : public ::testing::TestWithParam<BadInputCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-bad");
};

TEST_P (HostBadInput, FailsWithOneLineAndNoOutputFile)
{
    folder.createDirectory();
    const auto in = folder.getChildFile ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    const auto text = folder.getChildFile ("text.wav");
    // in.wav is a valid input and text.wav a text file with a WAV name, for the cases that must
    // reject a file that is not audio or not a plug-in.
    orveltest::writeFloatWav (in, orveltest::makeNoise (2, 1000), 48000.0);
    text.replaceWithText ("this is not audio");

    juce::StringArray args;
    // Placeholders are replaced within each word, so "@IN.missing" becomes the input's path with
    // ".missing" appended, a file that is never created.
    for (auto argument : GetParam().arguments)
        args.add (argument.replace ("@IN", in.getFullPathName())
                          .replace ("@OUT", out.getFullPathName())
                          .replace ("@TEXT", text.getFullPathName()));

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, args);
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().expectedMessage)) << run.output;
    // Trimmed first so that a trailing newline does not count: the error must take exactly one
    // line.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    EXPECT_FALSE (out.exists());
    // Only in.wav and text.wav may remain, so the host must not leave an output or any other file
    // behind.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "left a partial file";

    folder.deleteRecursively();
}

// Cases are named by their name field; the block cases bound --block to 1 through 1048576, just
// past it and far past it.
INSTANTIATE_TEST_SUITE_P (Cases, HostBadInput, ::testing::Values (
    BadInputCase { "missing_input", { "render", "--in", "@IN.missing", "--out", "@OUT" }, "input file not found" },
    BadInputCase { "not_a_wav", { "render", "--in", "@TEXT", "--out", "@OUT" }, "not a WAV" },
    BadInputCase { "unknown_parameter", { "render", "--in", "@IN", "--out", "@OUT", "--param", "Nonsense=3" }, "unknown parameter" },
    BadInputCase { "plugin_missing", { "render", "--in", "@IN", "--out", "@OUT", "--plugin", "/nonexistent/X.vst3" }, "plug-in not found" },
    BadInputCase { "plugin_not_a_plugin", { "render", "--in", "@IN", "--out", "@OUT", "--plugin", "@TEXT" }, "no plug-in could be loaded" },
    BadInputCase { "block_zero", { "render", "--in", "@IN", "--out", "@OUT", "--block", "0" }, "--block must be at least 1" },
    BadInputCase { "block_too_large", { "render", "--in", "@IN", "--out", "@OUT", "--block", "2147483647" }, "--block is out of range: 2147483647" },
    BadInputCase { "block_just_beyond", { "render", "--in", "@IN", "--out", "@OUT", "--block", "1048577" }, "--block is out of range: 1048577 (1 to 1048576)" },
    BadInputCase { "block_not_a_number", { "render", "--in", "@IN", "--out", "@OUT", "--block", "512k" }, "--block needs a whole number, not \"512k\"" },
    BadInputCase { "missing_output", { "render", "--in", "@IN" }, "render needs --out" },
    BadInputCase { "unknown_command", { "dance" }, "unknown command" },
    BadInputCase { "missing_state", { "render", "--in", "@IN", "--out", "@OUT", "--state-in", "@IN.state" }, "state file not found" },
    BadInputCase { "state_at_without_time", { "render", "--in", "@IN", "--out", "@OUT", "--state-at", "@IN.state" }, "--state-at takes SECONDS:FILE" },
    BadInputCase { "state_at_bad_time", { "render", "--in", "@IN", "--out", "@OUT", "--state-at", "soon:@IN" }, "needs a time in seconds, not \"soon\"" },
    BadInputCase { "state_at_missing_file", { "render", "--in", "@IN", "--out", "@OUT", "--state-at", "0.5:@IN.state" }, "state file not found" },
    BadInputCase { "unknown_mode", { "render", "--in", "@IN", "--out", "@OUT", "--mode", "LP 13" }, "unknown filter mode \"LP 13\"" },
    BadInputCase { "oversampling_3", { "render", "--in", "@IN", "--out", "@OUT", "--oversampling", "3" }, "--oversampling takes 0, 1 or 2" },
    BadInputCase { "unknown_property", { "render", "--in", "@IN", "--out", "@OUT", "--property", "FilterMode=3" }, "unknown property: FilterMode" },
    BadInputCase { "bad_property_value", { "render", "--in", "@IN", "--out", "@OUT", "--property", "LowBandBypass=maybe" }, "cannot take \"maybe\"" },
    BadInputCase { "screenshot_without_output", { "screenshot" }, "screenshot needs --out F.png" },
    BadInputCase { "screenshot_open_unknown", { "screenshot", "--out", "@OUT", "--open", "menu" }, "--open takes issues, settings or modes, not \"menu\"" },
    BadInputCase { "screenshot_scale_zero", { "screenshot", "--out", "@OUT", "--scale", "0" }, "--scale must be above 0" },
    BadInputCase { "screenshot_frames_zero", { "screenshot", "--out", "@OUT", "--frames", "0" }, "--frames must be at least 1" },
    BadInputCase { "screenshot_width_not_a_number", { "screenshot", "--out", "@OUT", "--width", "wide" }, "--width needs a whole number" },
    BadInputCase { "bad_automation", { "render", "--in", "@IN", "--out", "@OUT", "--automate", "Cutoff=1k,abc" }, "cannot read \"abc\"" }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
