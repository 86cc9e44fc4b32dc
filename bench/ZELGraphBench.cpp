// Cost of the graph itself: a stereo block of 512 samples through the instance's five-node graph
// (audio in, MIDI in, one stereo node, audio out, MIDI out) whose middle node only applies a
// gain, so that the figure is the render sequence's own work. The internal block size is the
// argument, so blocks below 512 are rendered in chunks.

#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/VarnockAudioProcessorGraph.h"
#include "graph/ZELNeutralProcessor.h"

#include <benchmark/benchmark.h>

namespace
{
using Graph = VarnockAudio::AudioProcessorGraph;
using IO = Graph::AudioGraphIOProcessor;

constexpr int hostBlock = 512;

class GainNode : public ZELNeutralProcessor<juce::AudioProcessor>
{
public:
    GainNode()
        : ZELNeutralProcessor (BusesProperties().withInput ("In", juce::AudioChannelSet::stereo(), true)
                                                 .withOutput ("Out", juce::AudioChannelSet::stereo(), true))
    {
    }

    const juce::String getName() const override { return "Gain"; }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override { buffer.applyGain (0.5f); }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
};

Graph::Connection link (juce::uint32 s, int sc, juce::uint32 d, int dc)
{
    return { { Graph::NodeID (s), sc }, { Graph::NodeID (d), dc } };
}

void GraphRender (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    Graph graph;
    graph.setPlayConfigDetails (2, 2, 48000.0, hostBlock);
    graph.addNode (std::make_unique<IO> (IO::audioInputNode), Graph::NodeID (1));
    graph.addNode (std::make_unique<IO> (IO::midiInputNode), Graph::NodeID (2));
    graph.addNode (std::make_unique<GainNode>(), Graph::NodeID (3));
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode), Graph::NodeID (4));
    graph.addNode (std::make_unique<IO> (IO::midiOutputNode), Graph::NodeID (5));

    for (int channel : { 0, 1 })
    {
        graph.insertConnection (link (1, channel, 3, channel));
        graph.insertConnection (link (3, channel, 4, channel));
    }

    graph.prepareToPlay (48000.0, (int) state.range (0));

    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;

    for (auto _ : state)
    {
        for (int channel = 0; channel < 2; ++channel)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (channel), 0.25f, hostBlock);

        graph.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) hostBlock,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}
} // namespace

BENCHMARK (GraphRender)->Arg (8)->Arg (64)->Arg (256)->Arg (512);
