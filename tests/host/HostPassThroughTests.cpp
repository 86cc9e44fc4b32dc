// The built plug-ins, loaded by orvel-host as a host loads them.
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// A case pairs a format word with a bundle path. The format word also names the test instance and
// is printed by PrintTo.
struct BundleCase
{
    const char* format;
    const char* bundle;
    friend void PrintTo (const BundleCase& c, std::ostream* os) { *os << c.format; }
};

// The fixture gives each test an empty temporary folder and a render() that passes the case's
// bundle to the host.
class HostRender : public ::testing::TestWithParam<BundleCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-test");

    void SetUp() override { folder.createDirectory(); }
    void TearDown() override { folder.deleteRecursively(); }

    // Extra arguments follow --out, as in the --block case below.
    orveltest::HostRun render (const juce::File& in, const juce::File& out, juce::StringArray extra = {})
    {
        juce::StringArray args { "render", "--plugin", GetParam().bundle,
                                 "--in", in.getFullPathName(), "--out", out.getFullPathName() };
        args.addArray (extra);
        return orveltest::runHost (ORVEL_HOST_BINARY, args);
    }
};

TEST_P (HostRender, InfoNamesThePlugin)
{
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "info", "--plugin", GetParam().bundle });
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("name: Orvel Filter")) << run.output;
    EXPECT_TRUE (run.output.contains (juce::String ("format: ") + GetParam().format)) << run.output;
    // The plug-in must report a latency of zero samples, so output sample i lines up with input
    // sample i in the tests below.
    EXPECT_TRUE (run.output.contains ("latency: 0 samples")) << run.output;
}

TEST_P (HostRender, StereoPassThroughIsBitExact)
{
    // 48123 samples is not a multiple of the block size used below.
    const auto input = orveltest::makeNoise (2, 48000 + 123);
    const auto in = folder.getChildFile ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    orveltest::writeFloatWav (in, input, 48000.0);

    // With blocks of 333 samples, 48123 = 144 × 333 + 171, so the last block is a partial one of
    // 171 samples.
    const auto run = render (in, out, { "--block", "333" });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    double rate = 0.0;
    const auto output = orveltest::readWav (out, &rate);
    // The host must write the output at the input's sample rate of 48 kHz.
    EXPECT_EQ (rate, 48000.0);
    ASSERT_EQ (output.getNumChannels(), 2);
    ASSERT_EQ (output.getNumSamples(), input.getNumSamples());

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i)) << "channel " << channel << " sample " << i;
}

TEST_P (HostRender, MonoInputFeedsBothOutputChannels)
{
    const auto input = orveltest::makeNoise (1, 4410);
    const auto in = folder.getChildFile ("mono.wav");
    const auto out = folder.getChildFile ("out.wav");
    // The mono input is written at 44.1 kHz, so this test also covers a rate other than 48 kHz.
    orveltest::writeFloatWav (in, input, 44100.0);

    const auto run = render (in, out);
    ASSERT_EQ (run.exitCode, 0) << run.output;

    const auto output = orveltest::readWav (out);
    ASSERT_EQ (output.getNumChannels(), 2);

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < input.getNumSamples(); ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (0, i));
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostRender, ::testing::Values (
    BundleCase { "VST3", ORVEL_VST3_BUNDLE },
    BundleCase { "LV2", ORVEL_LV2_BUNDLE }),
    [] (const auto& info) { return std::string (info.param.format); });

//==============================================================================
struct BadInputCase
{
    const char* name;
    // Each placeholder is replaced as a substring, so "@IN.missing" becomes the path of in.wav
    // with ".missing" added, a file that does not exist.
    juce::StringArray arguments;   // "@IN", "@OUT", "@TEXT" are replaced with files of the fixture
    const char* expectedMessage;
    friend void PrintTo (const BadInputCase& c, std::ostream* os) { *os << c.name; }
};

// The fixture has no SetUp, so the test itself creates the folder and deletes it at the end.
class HostBadInput : public ::testing::TestWithParam<BadInputCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-bad");
};

TEST_P (HostBadInput, FailsWithOneLineAndNoOutputFile)
{
    // The folder is made in the test body. The EXPECT checks below do not return early, so the
    // deletion at the end is always reached.
    folder.createDirectory();
    const auto in = folder.getChildFile ("in.wav");
    const auto out = folder.getChildFile ("out.wav");
    const auto text = folder.getChildFile ("text.wav");
    orveltest::writeFloatWav (in, orveltest::makeNoise (2, 1000), 48000.0);
    // This file has a .wav name but holds text, and it serves both as input that is not audio and
    // as a plug-in path that is not a plug-in.
    text.replaceWithText ("this is not audio");

    juce::StringArray args;
    for (auto argument : GetParam().arguments)
        args.add (argument.replace ("@IN", in.getFullPathName())
                          .replace ("@OUT", out.getFullPathName())
                          .replace ("@TEXT", text.getFullPathName()));

    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, args);
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains (GetParam().expectedMessage)) << run.output;
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    EXPECT_FALSE (out.exists());
    // Only in.wav and text.wav may be left, so a partial output or a temporary file also fails the
    // test.
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 2) << "left a partial file";

    folder.deleteRecursively();
}

// Some cases give no --plugin. The unknown_command case gives only the command word. The
// missing_state case names "@IN.state", which is never created.
INSTANTIATE_TEST_SUITE_P (Cases, HostBadInput, ::testing::Values (
    BadInputCase { "missing_input", { "render", "--in", "@IN.missing", "--out", "@OUT" }, "input file not found" },
    BadInputCase { "not_a_wav", { "render", "--in", "@TEXT", "--out", "@OUT" }, "not a WAV" },
    BadInputCase { "unknown_parameter", { "render", "--in", "@IN", "--out", "@OUT", "--param", "Nonsense=3" }, "unknown parameter" },
    BadInputCase { "plugin_missing", { "render", "--in", "@IN", "--out", "@OUT", "--plugin", "/nonexistent/X.vst3" }, "plug-in not found" },
    BadInputCase { "plugin_not_a_plugin", { "render", "--in", "@IN", "--out", "@OUT", "--plugin", "@TEXT" }, "no plug-in could be loaded" },
    BadInputCase { "block_zero", { "render", "--in", "@IN", "--out", "@OUT", "--block", "0" }, "--block must be at least 1" },
    BadInputCase { "missing_output", { "render", "--in", "@IN" }, "render needs --out" },
    BadInputCase { "unknown_command", { "play" }, "unknown command" },
    BadInputCase { "missing_state", { "render", "--in", "@IN", "--out", "@OUT", "--state-in", "@IN.state" }, "state file not found" }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
