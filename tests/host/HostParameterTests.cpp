// The 11 host parameters as a host sees and sets them through the built plug-ins.
#include "host/OurParameterTexts.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
using orveltest::BundleCase;

// The fixture renders the same 0.1 s stereo noise through whichever built bundle the case names.
class HostParameters : public ::testing::TestWithParam<BundleCase>
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-params");
    juce::File in = folder.getChildFile ("in.wav");
    juce::File out = folder.getChildFile ("out.wav");

    void SetUp() override
    {
        folder.createDirectory();
        orveltest::writeFloatWav (in, orveltest::makeNoise (2, 4800), 48000.0);
    }

    void TearDown() override { folder.deleteRecursively(); }

    // Each setting becomes its own --param pair after the fixed render arguments.
    orveltest::HostRun renderWith (const juce::StringArray& settings)
    {
        juce::StringArray args { "render", "--plugin", GetParam().bundle,
                                 "--in", in.getFullPathName(), "--out", out.getFullPathName() };

        for (const auto& setting : settings)
            args.addArray ({ "--param", setting });

        return orveltest::runHost (ORVEL_HOST_BINARY, args);
    }
};

TEST_P (HostParameters, InfoListsTheElevenInTableOrderWithTheirDefaults)
{
    const auto run = orveltest::runHost (ORVEL_HOST_BINARY, { "info", "--plugin", GetParam().bundle });
    ASSERT_EQ (run.exitCode, 0) << run.output;

    // Each expected line is tab-separated: index, host ID, display name and default text.
    const char* expected[] = {
        "0\tZELOrvelFilterNode_Main_InputGain\tInput\t0.0 dB",
        "1\tZELOrvelFilterNode_Main_OutputGain\tOutput\t0.0 dB",
        "2\tZELOrvelFilterNode_Main_DryWet\tDry Wet\t100%",
        "3\tZELOrvelFilterNode_Main_Cutoff\tCutoff\t2.50 kHz",
        "4\tZELOrvelFilterNode_Main_NormResonance\tResonance\t25%",
        "5\tZELOrvelFilterNode_Main_Spread\tSpread\t0%",
        "6\tZELOrvelFilterNode_Main_Morph\tMorph\t0%",
        "7\tZELOrvelFilterNode_Main_AmpMod\tAmp Mod\t0%",
        "8\tZELOrvelFilterNode_Main_LowCrossoverFreq\tLow Band\t160 Hz",
        "9\tZELOrvelFilterNode_Main_CutoffFollow\tCutoff Mod\t0%",
        "10\tZELOrvelFilterNode_Main_MorphFollow\tMorph Mod\t0%"
    };

    // Lines are compared whole, so a changed default text, name or index fails the test. The index
    // column is what pins the table order.
    const auto lines = juce::StringArray::fromLines (run.output);

    // Every line is looked for separately, so the failure message names each one that is missing.
    for (const auto* line : expected)
        EXPECT_TRUE (lines.contains (line)) << "missing: " << line << "\n" << run.output;
}

TEST_P (HostParameters, RenderSetsParametersByNameShortIdAndHostId)
{
    // The settings mix the forms a text may take: display name, short ID, full host ID and names
    // with spaces. Values come with a unit, a percent sign, a k suffix or nothing at all. Output
    // is given as a text built from UTF-8 bytes.
    const auto run = renderWith ({ "Input=-6 dB", "Output=" + juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e")),
                                   "DryWet=50", "ZELOrvelFilterNode_Main_Cutoff=1.5k", "Low Band=300 Hz",
                                   "NormResonance=40%", "Spread=-100", "Morph Mod=150" });
    // This test checks only that every text was accepted and a file was written, not the values
    // the parameters reached.
    ASSERT_EQ (run.exitCode, 0) << run.output;
    EXPECT_TRUE (out.existsAsFile());
}

TEST_P (HostParameters, TextWithoutANumberIsRefusedWithOneLine)
{
    // Cutoff is given a text that holds no number at all.
    const auto run = renderWith ({ "Cutoff=abc" });
    EXPECT_NE (run.exitCode, 0) << run.output;
    EXPECT_TRUE (run.output.contains ("cannot read")) << run.output;
    EXPECT_EQ (juce::StringArray::fromLines (run.output.trim()).size(), 1) << run.output;
    // Refusing the text must leave no output file behind.
    EXPECT_FALSE (out.exists());
}

INSTANTIATE_TEST_SUITE_P (Bundles, HostParameters, ::testing::Values (
    BundleCase { "VST3", ORVEL_VST3_BUNDLE },
    BundleCase { "LV2", ORVEL_LV2_BUNDLE }),
    [] (const auto& info) { return std::string (info.param.format); });

//==============================================================================
// The tool's own check, before a text reaches a parameter.
struct AcceptCase
{
    // The text is turned into a juce::String through fromUTF8, so non-ASCII bytes reach the check
    // as characters.
    const char* text;
    // This selects mapping model 1 on the parameter when true and model 0 when false.
    bool inNoteMapping;
    bool accepted;
};

class OurParameterTexts : public ::testing::TestWithParam<AcceptCase> {};

// Parameter 3 is Cutoff, as the info listing shows.
TEST_P (OurParameterTexts, NoteMappingTakesOnlyNoteNamesInItsRange)
{
    const auto& c = GetParam();
    ZELParameter cutoff (3, nullptr, ZELParameters::getParameterInfo (3));
    // The mapping model is set before the check, because the same text is judged differently under
    // each model.
    cutoff.setCurrentMappingSkipModel (c.inNoteMapping ? 1 : 0);
    EXPECT_EQ (orvelhost::ourParameterAcceptsText (cutoff, juce::String::fromUTF8 (c.text)), c.accepted) << c.text;
}

// The notes run from C-2 = 0 up to G8 = 127, so Cb-2 (-1) and G#8 (128) are refused. A plain
// number is refused under note mapping, and a note name is refused outside it. A non-ASCII
// character before the octave is refused.
INSTANTIATE_TEST_SUITE_P (Cases, OurParameterTexts, ::testing::Values (
    AcceptCase { "C3", true, true },
    AcceptCase { " c#-2 ", true, true },
    AcceptCase { "Db3", true, true },
    AcceptCase { "G8", true, true },
    AcceptCase { "G#8", true, false },     // note 128
    AcceptCase { "Cb-2", true, false },    // note -1
    AcceptCase { "C10", true, false },
    AcceptCase { "60", true, false },
    AcceptCase { "", true, false },
    AcceptCase { "C\xe2\x99\xaf" "3", true, false },
    AcceptCase { "440", false, true },
    AcceptCase { "C3", false, false },
    AcceptCase { "nan", false, false }));
} // namespace
