/*
 * Checks the fixed answers the processor gives a host: which bus layouts it accepts, its name,
 * MIDI flags, programs, bus names, VST3 extension, and how parameter IDs are formed. Each layout
 * case runs the same test body, going through makeLayout and then checkBusesLayoutSupported.
 * makeLayout turns a disabled input into a layout with no input bus at all. Of the listed cases,
 * only mono or stereo in with stereo out passes.
 */
#include "processor/OrvelFilterAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

Layout makeLayout (juce::AudioChannelSet input, juce::AudioChannelSet output)
{
    Layout layout;
    // A disabled set adds no input bus, so the no-input case gives a layout with zero input buses
    // rather than one empty bus.
    if (! input.isDisabled())
        layout.inputBuses.add (input);
    layout.outputBuses.add (output);
    return layout;
}

struct LayoutCase
{
    const char* name;
    juce::AudioChannelSet input;
    juce::AudioChannelSet output;
    bool supported;
    friend void PrintTo (const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

class BusLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P (BusLayoutTest, AcceptsOnlyMonoOrStereoInWithStereoOut)
{
    OrvelFilterAudioProcessor processor;
    const auto& c = GetParam();
    EXPECT_EQ (processor.checkBusesLayoutSupported (makeLayout (c.input, c.output)), c.supported) << c.name;
}

INSTANTIATE_TEST_SUITE_P (Layouts, BusLayoutTest, ::testing::Values (
    LayoutCase { "mono in, stereo out", juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo(), true },
    LayoutCase { "stereo in, stereo out", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo(), true },
    LayoutCase { "stereo in, mono out", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono(), false },
    LayoutCase { "no input, stereo out", juce::AudioChannelSet::disabled(), juce::AudioChannelSet::stereo(), false },
    LayoutCase { "stereo in, 5.1 out", juce::AudioChannelSet::stereo(), juce::AudioChannelSet::create5point1(), false }));

TEST (ProcessorOverrides, FixedAnswersToTheHost)
{
    OrvelFilterAudioProcessor processor;
    EXPECT_EQ (processor.getName(), "Orvel Filter");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.isMidiEffect());
    EXPECT_EQ (processor.getNumPrograms(), 1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    // Index 3 lies past the single program, yet the name is still None.
    EXPECT_EQ (processor.getProgramName (3), "None");
    EXPECT_EQ (processor.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (processor.getBus (false, 0)->getName(), "Output");
    // ASSERT stops the test here, so the next line never dereferences a null pointer.
    ASSERT_NE (processor.getVST3ClientExtensions(), nullptr);
    EXPECT_TRUE (processor.getVST3ClientExtensions()->getPluginHasMainInput());
}

TEST (ProcessorOverrides, ParameterIDForAnIndexWithoutParameterIsTheIndex)
{
    OrvelFilterAudioProcessor processor;
    // No parameter sits at these indices, so the ID is the index as text, with its sign kept.
    EXPECT_EQ (processor.getParameterID (42), "42");
    EXPECT_EQ (processor.getParameterID (-3), "-3");
}

TEST (ProcessorOverrides, AAXParameterIDIsReversedAndCutTo31Characters)
{
    const juce::String thirty = "abcdefghijklmnopqrstuvwxyz0123";
    ASSERT_EQ (thirty.length(), 30);
    EXPECT_EQ (ZELProcessorOverrides::toAAXParameterID (thirty), "3210zyxwvutsrqponmlkjihgfedcba");

    const juce::String forty = "ZELOrvelFilterNode_Main_NormResonance";   // 37 characters
    const auto aax = ZELProcessorOverrides::toAAXParameterID (forty);
    EXPECT_EQ (aax.length(), 31);
    // The 37-character ID is reversed and then cut to its first 31 characters, which drops the six
    // that began the original.
    EXPECT_EQ (aax, "ecnanoseRmroN_niaM_edoNretliFle");
}
} // namespace
