// Another vendor's LV2 plug-in through orvel-host, played by a small gain plug-in of our own
// (tests/host/lv2): its parameters must reach the instance that processes, and a text it
// cannot read must stop the tool instead of becoming a default.
#include "host/OtherParameterTexts.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
// The fixture gives each test fresh 48 kHz stereo noise in its own temporary folder, and render()
// points the host at the test LV2 bundle.
class OtherPlugin : public ::testing::Test
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-other");
    juce::File in = folder.getChildFile ("in.wav");
    juce::File out = folder.getChildFile ("out.wav");
    // The fixture keeps the input buffer so that expectOutputIsInputTimes can compare against it.
    // It holds 2 channels of 4800 samples, which is 0.1 s at 48 kHz.
    juce::AudioBuffer<float> input = orveltest::makeNoise (2, 4800);

    void SetUp() override
    {
        folder.createDirectory();
        // The WAV must exist before any render, because every test here passes it as --in.
        orveltest::writeFloatWav (in, input, 48000.0);
    }

    // Deleting the whole folder also removes state files and out.wav that the tests wrote.
    void TearDown() override { folder.deleteRecursively(); }

    orveltest::HostRun render (const juce::StringArray& extra)
    {
        juce::StringArray args { "render", "--plugin", ORVEL_TEST_LV2_BUNDLE,
                                 "--in", in.getFullPathName(), "--out", out.getFullPathName() };
        // Extra arguments go after --out, so a test can add --param, --state-in or --state-out.
        args.addArray (extra);
        return orveltest::runHost (ORVEL_HOST_BINARY, args);
    }

    /** The output is the input times factor, sample for sample. */
    void expectOutputIsInputTimes (float factor)
    {
        const auto output = orveltest::readWav (out);
        // The host must neither add nor drop samples.
        ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

        // The tolerance of 1e-6 absorbs float rounding of the gain product, while a wrong factor
        // such as 0.5 against 0.501 still fails.
        for (int channel = 0; channel < 2; ++channel)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_NEAR (output.getSample (channel, i), input.getSample (channel, i) * factor, 1.0e-6f)
                    << "channel " << channel << ", sample " << i;
    }
};

// Each case is one render with the given --param texts, the line the tool must print, and the gain
// factor the output must show.
struct SettingCase
{
    const char* name;
    juce::StringArray settings;
    float factor;
    const char* shown;   // a line the tool prints when it reads the settings back
    // PrintTo lets gtest print only the case name instead of the raw struct bytes.
    friend void PrintTo (const SettingCase& c, std::ostream* os) { *os << c.name; }
};

class OtherPluginSettings : public OtherPlugin, public ::testing::WithParamInterface<SettingCase> {};

// JUCE's LV2 hosting makes a new instance when it prepares; values set before that were lost.
TEST_P (OtherPluginSettings, ReachTheInstanceThatProcesses)
{
    juce::StringArray args;
    // Each setting becomes its own --param pair, in the order given.
    for (const auto& setting : GetParam().settings)
        args.addArray ({ "--param", setting });

    const auto run = render (args);
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // The echoed line shows the value the plug-in reports, not the text that was typed.
    EXPECT_TRUE (run.output.contains (GetParam().shown)) << run.output;
    // The factor is checked on the audio, so a value that went only to a discarded instance would
    // leave the output at the plug-in's default.
    expectOutputIsInputTimes (GetParam().factor);
}

// The factors are worked from the texts. -6 dB gives 10^(-6/20) ≈ 0.50118723 and 6.0206 dB gives
// 2.0, which is echoed rounded to 6.02. Invert gives -1 and mute gives 0, and the lower-case mute
// is echoed as Mute. Invert together with -20 dB gives -1 × 0.1 = -0.1.
INSTANTIATE_TEST_SUITE_P (Cases, OtherPluginSettings, ::testing::Values (
    SettingCase { "gain", { "Gain=-6" }, 0.50118723f, "parameter Gain: -6" },
    SettingCase { "gain_by_host_id", { "sym:gain=6.0206" }, 2.0f, "parameter Gain: 6.02" },
    SettingCase { "label", { "Mode=Invert" }, -1.0f, "parameter Mode: Invert" },
    SettingCase { "label_in_other_case", { "Mode=mute" }, 0.0f, "parameter Mode: Mute" },
    SettingCase { "both", { "Mode=Invert", "Gain=-20" }, -0.1f, "parameter Gain: -20" }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (OtherPlugin, ASavedStateRestoresItsSettings)
{
    const auto state = folder.getChildFile ("gain.state");
    // The first render only writes the state file, with Gain at -12 and Mode at Invert.
    ASSERT_EQ (render ({ "--param", "Gain=-12", "--param", "Mode=Invert", "--state-out", state.getFullPathName() }).exitCode, 0);

    const auto run = render ({ "--state-in", state.getFullPathName() });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    // Without any --param, the output must carry the saved settings: -1 × 10^(-12/20) ≈
    // -0.25118864.
    expectOutputIsInputTimes (-0.25118864f);
}

// Each case derives a state file's bytes from a valid saved state and gives the start of the
// refusal message the tool must print.
struct OtherPluginUntakenState
{
    const char* name;
    std::function<juce::MemoryBlock (const juce::MemoryBlock& saved)> make;
    const char* says;
    friend void PrintTo (const OtherPluginUntakenState& c, std::ostream* os) { *os << c.name; }
};

class OtherPluginUntakenStates : public OtherPlugin, public ::testing::WithParamInterface<OtherPluginUntakenState> {};

// JUCE's LV2 hosting would restore what lilv reads of each (nothing, or the port values before
// the damage) without a word, and the render would go on with the plug-in's own settings.
TEST_P (OtherPluginUntakenStates, StopTheToolWithOneLine)
{
    const auto saved = folder.getChildFile ("gain.state");
    ASSERT_EQ (render ({ "--param", "Gain=-12", "--param", "Mode=Invert", "--state-out", saved.getFullPathName() }).exitCode, 0);
    // Removing the first render's output makes the later check that no out.wav exists depend on
    // the refused render alone.
    ASSERT_TRUE (out.deleteFile());

    juce::MemoryBlock savedBytes;
    ASSERT_TRUE (saved.loadFileAsData (savedBytes));
    const auto bytes = GetParam().make (savedBytes);
    const auto state = folder.getChildFile ("untaken.state");
    // The bytes are written to a separate file, so the valid saved state stays untouched.
    ASSERT_TRUE (state.create().wasOk() && state.appendData (bytes.getData(), bytes.getSize()));

    const auto run = render ({ "--state-in", state.getFullPathName() });
    // The exit code must be exactly 1 here, whereas the other refusal tests accept any non-zero
    // code.
    EXPECT_EQ (run.exitCode, 1) << run.output;
    // The message must start the output, so no other line may come before it.
    EXPECT_TRUE (run.output.startsWith (juce::String ("orvel-host: state file refused (") + GetParam().says)) << run.output;
    // Trimming drops a trailing newline before counting, so exactly one line of output is allowed.
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    EXPECT_FALSE (out.exists());
}

// The truncated case keeps the first half of the saved bytes, and its message gives a line number
// that is not fixed here.
INSTANTIATE_TEST_SUITE_P (Cases, OtherPluginUntakenStates, ::testing::Values (
    OtherPluginUntakenState { "truncated", [] (const juce::MemoryBlock& saved) { return juce::MemoryBlock (saved.getData(), saved.getSize() / 2); },
                              "not a whole LV2 state: line " },
    OtherPluginUntakenState { "empty", [] (const juce::MemoryBlock&) { return juce::MemoryBlock(); }, "it is empty" },
    OtherPluginUntakenState { "noise", [] (const juce::MemoryBlock&)
                              {
                                  juce::MemoryBlock noise (64);
                                  juce::Random (63).fillBitsRandomly (noise.getData(), noise.getSize());
                                  return noise;
                              }, "not a whole LV2 state: line 1" },
    OtherPluginUntakenState { "no_preset", [] (const juce::MemoryBlock&)
                              {
                                  // This is one well-formed Turtle statement that describes a
                                  // plug-in and contains no preset, so the file parses but carries
                                  // no state.
                                  const juce::String turtle ("<urn:orvel-test:gain> a <http://lv2plug.in/ns/lv2core#Plugin> .\n");
                                  return juce::MemoryBlock (turtle.toRawUTF8(), turtle.getNumBytesAsUTF8());
                              }, "not an LV2 state: it names no preset" }),
    [] (const auto& info) { return std::string (info.param.name); });

// Each case is one --param text that the tool must refuse, with a fragment of the message that
// must appear in the output.
struct RefusalCase
{
    const char* name;
    const char* setting;
    const char* message;
    friend void PrintTo (const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class OtherPluginRefusals : public OtherPlugin, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P (OtherPluginRefusals, StopTheToolWithOneLine)
{
    // No other argument is added, so only the setting can cause the refusal.
    const auto run = render ({ "--param", GetParam().setting });
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().message)) << run.output;
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    // A refused setting must stop the tool before any output file is created.
    EXPECT_FALSE (out.exists());
}

// Mode takes only its labels, so even a number is refused. Gain takes a bare number in -60..12, so
// 13 and -61 are just outside and a trailing unit is refused.
INSTANTIATE_TEST_SUITE_P (Cases, OtherPluginRefusals, ::testing::Values (
    RefusalCase { "number_for_a_label", "Mode=1", "cannot read \"1\" (it takes one of: Pass, Invert, Mute)" },
    RefusalCase { "unknown_label", "Mode=Loud", "cannot read \"Loud\"" },
    RefusalCase { "word", "Gain=loud", "cannot read \"loud\" (it takes a number from -60 to 12)" },
    RefusalCase { "unit_after_number", "Gain=-6 dB", "cannot read \"-6 dB\"" },
    RefusalCase { "above_range", "Gain=13", "cannot read \"13\"" },
    RefusalCase { "below_range", "Gain=-61", "cannot read \"-61\"" }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct NumberCase
{
    // The text is handed to isPlainNumber unchanged.
    const char* text;
    // This is the expected result from isPlainNumber.
    bool plain;
};

class PlainNumbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P (PlainNumbers, AreWholeFiniteNumbers)
{
    EXPECT_EQ (orvelhost::isPlainNumber (GetParam().text), GetParam().plain) << GetParam().text;
}

// Surrounding spaces, a sign, a bare leading or trailing point and an exponent are accepted. An
// empty text, a lone sign or point, an unfinished exponent, units, a decimal comma, a doubled
// sign, nan, inf and 1e999 are refused; 1e999 is beyond the double range.
INSTANTIATE_TEST_SUITE_P (Cases, PlainNumbers, ::testing::Values (
    NumberCase { "0", true }, NumberCase { " -6 ", true }, NumberCase { "+1.5", true }, NumberCase { ".5", true },
    NumberCase { "5.", true }, NumberCase { "1e3", true }, NumberCase { "2.5E-2", true },
    NumberCase { "", false }, NumberCase { "-", false }, NumberCase { ".", false }, NumberCase { "1e", false },
    NumberCase { "6dB", false }, NumberCase { "1,5", false }, NumberCase { "nan", false }, NumberCase { "inf", false },
    NumberCase { "1e999", false }, NumberCase { "--1", false }));
} // namespace
