#pragma once

#include "graph/VarnockAudioProcessorGraph.h"

namespace VarnockAudio
{
/** The processor of the graph's four IO nodes, through which the graph's own audio and MIDI
    input and output enter and leave the network. Its channel counts come only from the graph it
    is added to. */
class AudioProcessorGraph::AudioGraphIOProcessor : public juce::AudioPluginInstance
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

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool supportsDoublePrecisionProcessing() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return mType == midiOutputNode; }
    bool producesMidi() const override { return mType == midiInputNode; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 0; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

private:
    const IODeviceType mType;
    AudioProcessorGraph* mGraph = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioGraphIOProcessor)
};
} // namespace VarnockAudio
