// A layout's text, made once in the process, is JUCE's text of that same layout.
#include "plugin/shared/ZELSpeakerArrangementTexts.h"
#include "graph/ZELNeutralProcessor.h"

#include <gtest/gtest.h>
#include <juce_audio_processors/juce_audio_processors.h>

namespace
{
// Compares ZELSpeakerArrangementTexts::of with JUCE's own getSpeakerArrangementAsString over a
// spread of layouts, including the disabled set and a discrete set with no named speakers.
TEST (SpeakerArrangementTexts, EachLayoutGetsItsOwnTextEveryTime)
{
    const juce::AudioChannelSet layouts[] = { juce::AudioChannelSet::disabled(), juce::AudioChannelSet::mono(),
                                              juce::AudioChannelSet::stereo(), juce::AudioChannelSet::quadraphonic(),
                                              juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::discreteChannels (3) };

    // The second pass asks for every layout again after all of them were asked once, so a text
    // that changes on a repeat request, or one carried over from the layout asked just before,
    // fails and names its pass.
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& layout : layouts)
            EXPECT_EQ (ZELSpeakerArrangementTexts::of (layout), layout.getSpeakerArrangementAsString())
                << layout.getDescription() << ", pass " << pass;
}

TEST (SpeakerArrangementTexts, AProcessorsBusesReportTheirLayouts)
{
    // One mono input bus and one stereo output bus, so the two reports below must differ from each
    // other.
    struct Processor : ZELNeutralProcessor<juce::AudioProcessor>
    {
        Processor()
            : ZELNeutralProcessor (BusesProperties().withInput ("In", juce::AudioChannelSet::mono()).withOutput ("Out", juce::AudioChannelSet::stereo()))
        {
        }

        const juce::String getName() const override { return {}; }
        void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
        bool acceptsMidi() const override { return false; }
        bool producesMidi() const override { return false; }
    } processor;

    // The speaker-arrangement getters are marked deprecated in JUCE, so that warning is silenced
    // until the matching end macro.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    EXPECT_EQ (processor.getInputSpeakerArrangement(), juce::AudioChannelSet::mono().getSpeakerArrangementAsString());
    EXPECT_EQ (processor.getOutputSpeakerArrangement(), juce::AudioChannelSet::stereo().getSpeakerArrangementAsString());

    // A changed layout is reported as the new one.
    ASSERT_TRUE (processor.setChannelLayoutOfBus (true, 0, juce::AudioChannelSet::stereo()));
    // The input bus has just turned from mono to stereo, so a text still held for the old layout
    // would fail here.
    EXPECT_EQ (processor.getInputSpeakerArrangement(), juce::AudioChannelSet::stereo().getSpeakerArrangementAsString());
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
} // namespace
