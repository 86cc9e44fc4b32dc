// Preparation of the audio path: oversampler, internal block size, latency, bypass delay.
#include "processor/OrvelFilterAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Writes the oversampling stage count into the settings tree, with no undo manager, before the
// test calls prepareToPlay.
void setStages (OrvelFilterAudioProcessor& processor, int stages)
{
    processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, stages, nullptr);
}

// One oversampling case: the stage count asked for, plus the factor and latency in samples
// expected after preparing at 48 kHz with 512-sample blocks.
struct LatencyCase
{
    int stages;
    int factor;
    int latency;
    friend void PrintTo (const LatencyCase& c, std::ostream* os) { *os << c.stages << " stages"; }
};

class OversamplingPreparation : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (OversamplingPreparation, FactorRateAndWholeNumberLatency)
{
    OrvelFilterAudioProcessor processor;
    setStages (processor, GetParam().stages);
    processor.prepareToPlay (48000.0, 512);

    auto& oversampler = processor.getOversampler();
    EXPECT_EQ (oversampler.getFactor(), GetParam().factor);
    EXPECT_EQ (oversampler.getOversampledRate(), 48000.0 * GetParam().factor);
    // Rate and largest block scale by the factor: two stages give 48000 × 4 = 192000 Hz and 512 ×
    // 4 = 2048 samples.
    EXPECT_EQ (oversampler.getLargestOversampledBlock(), 512 * GetParam().factor);
    EXPECT_FLOAT_EQ (oversampler.getEngineLatency(), (float) GetParam().latency);
    EXPECT_EQ (processor.getLatencySamples(), GetParam().latency);

    // The bypass path holds the latency plus one sample of silence per channel.
    EXPECT_EQ (processor.getBypassDelayBuffer().getNumSamples(), GetParam().latency + 1);
    // A magnitude of zero over all samples shows the bypass delay starts silent.
    EXPECT_EQ (processor.getBypassDelayBuffer().getMagnitude (0, processor.getBypassDelayBuffer().getNumSamples()), 0.0f);
}

// Stage counts are held to 0..2, so -1 behaves as none and 7 as two; the factor is 2 to the power
// of the held count.
INSTANTIATE_TEST_SUITE_P (Stages, OversamplingPreparation, ::testing::Values (
    LatencyCase { 0, 1, 0 },
    LatencyCase { 1, 2, 31 },
    LatencyCase { 2, 4, 38 },
    LatencyCase { 7, 4, 38 },      // held to two stages
    LatencyCase { -1, 1, 0 }));
} // namespace

//==============================================================================
namespace
{
TEST (OversamplingPreparation, PreparingTwiceBuildsANewEngineWithTheSameLatency)
{
    OrvelFilterAudioProcessor processor;
    setStages (processor, 1);
    processor.prepareToPlay (44100.0, 256);
    const int first = processor.getLatencySamples();
    processor.prepareToPlay (44100.0, 256);
    EXPECT_EQ (processor.getLatencySamples(), first);
    EXPECT_EQ (processor.getOversampler().getInputMidiOffset(), 19);    // 37 / 2 rounded half away
    EXPECT_EQ (processor.getOversampler().getOutputMidiOffset(), 13);   // 25 / 2
}

TEST (OversamplingPreparation, TheLatencyRoundsHalvesAwayFromZero)
{
    // The result is first ÷ second + third, rounded half away from zero: (10, 4, 31) gives 2.5 +
    // 31 = 33.5 and so 34, while (-3, 2, 0) gives -1.5 and so -2.
    EXPECT_EQ (ZELProcessorOversampling::computeLatency (0, 1, 0.0f), 0);
    EXPECT_EQ (ZELProcessorOversampling::computeLatency (3, 2, 0.0f), 2);     // 1.5
    EXPECT_EQ (ZELProcessorOversampling::computeLatency (5, 4, 31.0f), 32);   // 32.25
    EXPECT_EQ (ZELProcessorOversampling::computeLatency (10, 4, 31.0f), 34);  // 33.5
    EXPECT_EQ (ZELProcessorOversampling::computeLatency (-3, 2, 0.0f), -2);   // -1.5
}

//==============================================================================
juce::MidiBuffer events (std::initializer_list<int> positions)
{
    juce::MidiBuffer midi;
    // Each event takes the next note number up from 60, so the events stay distinct.
    int note = 60;

    for (int position : positions)
        midi.addEvent (juce::MidiMessage::noteOn (1, note++, (juce::uint8) 100), position);

    return midi;
}

std::vector<int> positionsOf (const juce::MidiBuffer& midi)
{
    std::vector<int> result;

    for (const auto metadata : midi)
        result.push_back (metadata.samplePosition);

    return result;
}

TEST (MidiRetiming, WithoutOversamplingEventsKeepTheirPlaceAndLateOnesAreDropped)
{
    ZELProcessorOversampling oversampler (nullptr);
    // Zero stages means factor 1, so the graph block equals the 64-sample host block.
    oversampler.prepare (48000.0, 64, 0);

    // At factor 1, the events at 64 and 100 lie past the block and are dropped rather than
    // carried.
    oversampler.retimeMidiIn (events ({ 0, 10, 63, 64, 100 }), 64);
    EXPECT_EQ (positionsOf (oversampler.getGraphMidi()), (std::vector<int> { 0, 10, 63 }));
    EXPECT_TRUE (oversampler.getInputCarry().isEmpty());

    juce::MidiBuffer host;
    oversampler.retimeMidiOut (host, 64);
    EXPECT_EQ (positionsOf (host), (std::vector<int> { 0, 10, 63 }));
}

TEST (MidiRetiming, OversampledEventsAreDelayedScaledAndCarried)
{
    ZELProcessorOversampling oversampler (nullptr);
    // One stage gives factor 2, so a 64-sample host block becomes 128 graph samples.
    oversampler.prepare (48000.0, 64, 1);
    const int k = oversampler.getInputMidiOffset();
    ASSERT_EQ (oversampler.getFactor(), 2);

    // t -> 2 (t + k) while below 128, else carried to the next block at 2 (t + k) - 128.
    oversampler.retimeMidiIn (events ({ 0, 40, 63 }), 128);
    EXPECT_EQ (positionsOf (oversampler.getGraphMidi()), (std::vector<int> { 2 * k, 2 * (40 + k) }));
    EXPECT_EQ (positionsOf (oversampler.getInputCarry()), (std::vector<int> { 2 * (63 + k) - 128 }));

    // An empty next block still releases the carried event at its position less 128, and leaves
    // the carry empty.
    oversampler.retimeMidiIn ({}, 128);
    EXPECT_EQ (positionsOf (oversampler.getGraphMidi()), (std::vector<int> { 2 * (63 + k) - 128 }));
    EXPECT_TRUE (oversampler.getInputCarry().isEmpty());

    // Out: t / 2 + the output offset, carried past the host block.
    const int j = oversampler.getOutputMidiOffset();
    // Cleared first so only the two hand-placed events go out.
    oversampler.getGraphMidi().clear();
    oversampler.getGraphMidi().addEvent (juce::MidiMessage::noteOff (1, 60), 10);
    oversampler.getGraphMidi().addEvent (juce::MidiMessage::noteOff (1, 61), 127);
    juce::MidiBuffer host;
    oversampler.retimeMidiOut (host, 64);
    // Position 10 halves to 5. Position 127 halves to 63 by integer division, and 63 plus the
    // offset passes the 64-sample host block, so that event waits in the output carry at 63 + j -
    // 64.
    EXPECT_EQ (positionsOf (host), (std::vector<int> { 5 + j }));
    EXPECT_EQ (positionsOf (oversampler.getOutputCarry()), (std::vector<int> { 63 + j - 64 }));
}
} // namespace
