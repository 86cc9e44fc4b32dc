/*
 * Implements the graph's boundary nodes. By its IODeviceType, each node names itself, fills a
 * plugin description, and takes channel counts, rate and block size from its parent graph. In
 * processBlock it moves audio or MIDI between its own buffer and the graph's current render
 * sequence: input nodes copy from the sequence into the block, and output nodes add the block into
 * the sequence. Nothing happens in processBlock unless setParentGraph has given a graph and that
 * graph has a current sequence at that moment.
 */
#include "graph/VarnockAudioGraphIOProcessor.h"

#include "graph/VarnockGraphRenderSequence.h"

namespace VarnockAudio
{
AudioProcessorGraph::AudioGraphIOProcessor::AudioGraphIOProcessor (IODeviceType type) : mType (type)
{
}

AudioProcessorGraph::AudioGraphIOProcessor::~AudioGraphIOProcessor() = default;

const juce::String AudioProcessorGraph::AudioGraphIOProcessor::getName() const
{
    switch (mType)
    {
        case audioInputNode:  return "Audio Input";
        case audioOutputNode: return "Audio Output";
        case midiInputNode:   return "MIDI Input";
        case midiOutputNode:  return "MIDI Output";
        default:              break;
    }

    return {};
}

void AudioProcessorGraph::AudioGraphIOProcessor::fillInPluginDescription (juce::PluginDescription& d) const
{
    d.name = getName();
    d.category = "I/O devices";
    d.pluginFormatName = "Internal";
    d.manufacturerName = "JUCE";
    d.version = "1.0";
    d.isInstrument = false;
    // Both IDs are the hash of the name, so all nodes of one type share them, and a type outside
    // the four hashes the empty name.
    d.uniqueId = d.deprecatedUid = d.name.hashCode();

    // Start from the processor's own counts; the graph's counts then override the side facing
    // outside the graph.
    d.numInputChannels = getTotalNumInputChannels();

    if (mType == audioOutputNode && mGraph != nullptr)
        d.numInputChannels = mGraph->getTotalNumInputChannels();

    d.numOutputChannels = getTotalNumOutputChannels();

    if (mType == audioInputNode && mGraph != nullptr)
        d.numOutputChannels = mGraph->getTotalNumOutputChannels();
}

void AudioProcessorGraph::AudioGraphIOProcessor::setParentGraph (AudioProcessorGraph* graph)
{
    mGraph = graph;

    if (mGraph == nullptr)
        return;

    // Only the side facing into the graph gets channels. An output node takes the graph's output
    // count as its inputs, an input node takes the graph's input count as its outputs, and MIDI
    // nodes get none.
    const int numIns = mType == audioOutputNode ? mGraph->getTotalNumOutputChannels() : 0;
    const int numOuts = mType == audioInputNode ? mGraph->getTotalNumInputChannels() : 0;

    // The values are copied, so a later change to the graph's layout, rate or block size reaches
    // the node only through another call.
    setPlayConfigDetails (numIns, numOuts, mGraph->getSampleRate(), mGraph->getBlockSize());
    updateHostDisplay();
}

void AudioProcessorGraph::AudioGraphIOProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    if (mGraph == nullptr)
        return;

    auto* sequence = mGraph->getCurrentSequence();

    if (sequence == nullptr)
        return;

    switch (mType)
    {
        case audioInputNode:
        {
            auto* input = sequence->getCurrentInput();
            // Only channels both buffers have are copied; with no current input, common is 0 and
            // the loop below clears every channel.
            const int common = input != nullptr ? juce::jmin (input->getNumChannels(), buffer.getNumChannels()) : 0;

            for (int i = common; --i >= 0;)
                buffer.copyFrom (i, 0, *input, i, 0, buffer.getNumSamples());

            // Channels the caller did not bring would otherwise keep whatever their slots held.
            for (int i = common; i < buffer.getNumChannels(); ++i)
                buffer.clear (i, 0, buffer.getNumSamples());

            break;
        }

        case audioOutputNode:
        {
            auto& output = sequence->getOutputBuffer();

            // addFrom adds to what the output buffer already holds, and channels beyond the shared
            // count are dropped.
            for (int i = juce::jmin (output.getNumChannels(), buffer.getNumChannels()); --i >= 0;)
                output.addFrom (i, 0, buffer, i, 0, buffer.getNumSamples());

            break;
        }

        case midiInputNode:
            // Events in [0, numSamples) are appended with no time shift, and the block's own
            // events stay.
            if (auto* midiInput = sequence->getCurrentMidiInput())
                midi.addEvents (*midiInput, 0, buffer.getNumSamples(), 0);

            break;

        case midiOutputNode:
            // The block's incoming events in range are appended to the sequence's MIDI output,
            // adding to whatever it already holds.
            sequence->getMidiOutputBuffer().addEvents (midi, 0, buffer.getNumSamples(), 0);
            break;

        default:
            break;
    }
}
} // namespace VarnockAudio
