#pragma once

#include "graph/VarnockAudioProcessorGraph.h"

namespace VarnockAudio
{
/** The processor of the graph's four IO nodes, through which the graph's own audio and MIDI
    input and output enter and leave the network. Its channel counts come only from the graph it
    is added to. */
class AudioProcessorGraph::AudioGraphIOProcessor : public ZELNeutralProcessor<juce::AudioPluginInstance>
{
public:
    enum IODeviceType
    {
        audioInputNode = 0,
        audioOutputNode = 1,
        midiInputNode = 2,
        midiOutputNode = 3
    };

    explicit AudioGraphIOProcessor (IODeviceType type);
    ~AudioGraphIOProcessor() override;

    IODeviceType getType() const noexcept { return mType; }
    AudioProcessorGraph* getParentGraph() const noexcept { return mGraph; }

    /** Stores the graph and sizes the channels from the graph's own channel counts. */
    void setParentGraph (AudioProcessorGraph* graph);

    const juce::String getName() const override;
    void fillInPluginDescription (juce::PluginDescription& description) const override;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool supportsDoublePrecisionProcessing() const override { return false; }
    bool acceptsMidi() const override { return mType == midiOutputNode; }
    bool producesMidi() const override { return mType == midiInputNode; }
    int getNumPrograms() override { return 0; }

private:
    const IODeviceType mType;
    AudioProcessorGraph* mGraph = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioGraphIOProcessor)
};
} // namespace VarnockAudio
