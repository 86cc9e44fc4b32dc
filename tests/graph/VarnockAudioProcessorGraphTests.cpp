/*
 * Checks the graph's observable behaviour: IO nodes passing audio and MIDI, long blocks split into
 * chunks of the prepared size, latency compensation, connection rules and ordering, node id rules,
 * when and on which thread the render sequence is rebuilt, bypass, suspension and render gates,
 * rendering without waiting on locks, buffer reuse, cycles, and the in-place render of the
 * standard chain. GraphTest sets a CountingGraph to stereo at 44.1 kHz and 256 samples, and offers
 * helpers that add IO and test nodes by id and connect them channel for channel. Each test then
 * prepares the graph, renders a known ramp and compares the result. The graph owns every added
 * node; tests keep raw pointers only to read the test processors' counters.
 */
#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/VarnockAudioProcessorGraph.h"
#include "graph/VarnockGraphRenderSequence.h"
#include "graph/VarnockRenderSequenceBuilder.h"
#include "tests/graph/GraphTestNodes.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

using Graph = VarnockAudio::AudioProcessorGraph;
using IO = Graph::AudioGraphIOProcessor;
using orveltest::GraphTestProcessor;

namespace
{
// The channel index that stands for a node's MIDI, rather than an audio channel, in a connection.
constexpr int midiChannel = Graph::midiChannelIndex;

// Builds a connection from channel sc of node s to channel dc of node d; link (1, 0, 3, 0) joins
// the audio input's left channel to node 3's first input.
Graph::Connection link (juce::uint32 s, int sc, juce::uint32 d, int dc)
{
    return { { Graph::NodeID (s), sc }, { Graph::NodeID (d), dc } };
}

/** A graph that counts its rebuilds. */
class CountingGraph : public Graph
{
public:
    // Counted atomically because a rebuild may run on the audio thread during offline rendering,
    // while tests read the count on the main thread.
    void renderingSequenceRebuilt() override { ++rebuilds; }

    // Suspending lowers mRebuildSuspendCount and resuming raises it, so calls must pair; while
    // suspended, preparing leaves the graph without a render sequence, as the tests below expect.
    void suspendRebuilds() { --mRebuildSuspendCount; }
    void resumeRebuilds() { ++mRebuildSuspendCount; }

    std::atomic<int> rebuilds { 0 };
};

class GraphTest : public ::testing::Test
{
protected:
    // Set before any node is added, so the IO nodes take their channel counts (two in, two out)
    // from it, as IONodeChannelsFollowTheGraph checks.
    void SetUp() override { graph.setPlayConfigDetails (2, 2, 44100.0, 256); }

    GraphTestProcessor* addTestNode (juce::uint32 id, int ins = 2, int outs = 2, bool midiIn = false, bool midiOut = false)
    {
        auto processor = std::make_unique<GraphTestProcessor> (ins, outs, midiIn, midiOut);
        auto* raw = processor.get();
        // Returns null when addNode refuses the node, so the id rules can be checked through the
        // return value.
        return graph.addNode (std::move (processor), Graph::NodeID (id)) != nullptr ? raw : nullptr;
    }

    void addIONode (juce::uint32 id, IO::IODeviceType type)
    {
        // A failing ASSERT here ends only this helper, not the calling test; the failure is still
        // recorded.
        ASSERT_NE (graph.addNode (std::make_unique<IO> (type), Graph::NodeID (id)), nullptr);
    }

    void connectStereo (juce::uint32 s, juce::uint32 d)
    {
        // Left to left and right to right; both connections must be accepted.
        ASSERT_TRUE (graph.insertConnection (link (s, 0, d, 0)));
        ASSERT_TRUE (graph.insertConnection (link (s, 1, d, 1)));
    }

    /** Audio in (1), one stereo test node (2) and audio out (3), connected in a line. */
    GraphTestProcessor* addThroughChain()
    {
        // Ids are added as 1, 2, 3 in order, because the graph expects each new node at the next
        // position.
        addIONode (1, IO::audioInputNode);
        auto* node = addTestNode (2);
        addIONode (3, IO::audioOutputNode);
        connectStereo (1, 2);
        connectStereo (2, 3);
        return node;
    }

    static juce::AudioBuffer<float> makeRamp (int numSamples)
    {
        // Left holds 1, 2, 3, … and right -1, -2, -3, …, nonzero everywhere, so silence, gain or
        // swapped channels show up in every sample.
        juce::AudioBuffer<float> buffer (2, numSamples);

        for (int i = 0; i < numSamples; ++i)
        {
            buffer.setSample (0, i, (float) (i + 1));
            buffer.setSample (1, i, -(float) (i + 1));
        }

        return buffer;
    }

    CountingGraph graph;
};
} // namespace

//==============================================================================
TEST_F (GraphTest, IONodesPassAudioAndMidiThrough)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::midiInputNode);
    addIONode (3, IO::audioOutputNode);
    addIONode (4, IO::midiOutputNode);
    connectStereo (1, 3);
    // MIDI connections use midiChannel on both ends.
    ASSERT_TRUE (graph.insertConnection (link (2, midiChannel, 4, midiChannel)));

    graph.prepareToPlay (44100.0, 256);
    ASSERT_TRUE (graph.isRenderSequencePrepared());

    auto buffer = makeRamp (200);
    const auto original = makeRamp (200);
    juce::MidiBuffer midi;
    // The event's position, 17, must come through the pass unchanged.
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 17);

    graph.processBlock (buffer, midi);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 200; ++i)
            ASSERT_EQ (buffer.getSample (c, i), original.getSample (c, i)) << c << ":" << i;

    ASSERT_EQ (midi.getNumEvents(), 1);
    EXPECT_EQ ((*midi.begin()).samplePosition, 17);
    EXPECT_TRUE ((*midi.begin()).getMessage().isNoteOn());
}

TEST_F (GraphTest, UnconnectedOutputIsSilentAndMidiIsDropped)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::audioOutputNode);
    graph.prepareToPlay (44100.0, 256);

    auto buffer = makeRamp (64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);
    graph.processBlock (buffer, midi);

    // The caller's buffer held the ramp on entry, so all 64 samples reading 0 shows the
    // unconnected output wrote silence over it; the unconnected MIDI is cleared likewise.
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (midi.isEmpty());
}

TEST_F (GraphTest, IONodeChannelsFollowTheGraph)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::audioOutputNode);
    addIONode (3, IO::midiInputNode);

    auto* in = graph.getNodeForId (Graph::NodeID (1))->getProcessor();
    auto* out = graph.getNodeForId (Graph::NodeID (2))->getProcessor();
    auto* midiIn = graph.getNodeForId (Graph::NodeID (3))->getProcessor();

    EXPECT_EQ (in->getTotalNumInputChannels(), 0);
    EXPECT_EQ (in->getTotalNumOutputChannels(), 2);
    EXPECT_EQ (out->getTotalNumInputChannels(), 2);
    EXPECT_EQ (out->getTotalNumOutputChannels(), 0);
    EXPECT_EQ (midiIn->getTotalNumOutputChannels(), 0);
    EXPECT_TRUE (midiIn->producesMidi());
    EXPECT_EQ (in->getName(), "Audio Input");
    EXPECT_EQ (midiIn->getName(), "MIDI Input");

    // An audio input's plugin description uses the hash of its name as unique id, so any two audio
    // inputs describe themselves alike.
    juce::PluginDescription a, b;
    static_cast<IO*> (in)->fillInPluginDescription (a);
    IO other (IO::audioInputNode);
    other.fillInPluginDescription (b);
    EXPECT_EQ (a.uniqueId, b.uniqueId);
    EXPECT_EQ (a.uniqueId, juce::String ("Audio Input").hashCode());
    EXPECT_EQ (a.numOutputChannels, 2);
}

//==============================================================================
TEST_F (GraphTest, LongBlocksRenderInChunksOfThePreparedSize)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::midiInputNode);
    // This node accepts and produces MIDI, so it sits on the MIDI path as well as the audio path.
    auto* node = addTestNode (3, 2, 2, true, true);
    addIONode (4, IO::audioOutputNode);
    addIONode (5, IO::midiOutputNode);
    connectStereo (1, 3);
    connectStereo (3, 4);
    ASSERT_TRUE (graph.insertConnection (link (2, midiChannel, 3, midiChannel)));
    ASSERT_TRUE (graph.insertConnection (link (3, midiChannel, 5, midiChannel)));
    node->gain = 2.0f;

    graph.prepareToPlay (44100.0, 256);

    auto buffer = makeRamp (600);
    const auto original = makeRamp (600);
    juce::MidiBuffer midi;

    // Positions 255, 256 and 599 are the last sample of the first chunk, the first of the second,
    // and the last of the block; after the render each must be back at its place in the whole
    // block.
    for (int position : { 0, 255, 256, 300, 599 })
        midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), position);

    // 600 samples against a prepared 256 split into chunks of 256, 256 and 600 - 512 = 88.
    graph.processBlock (buffer, midi);

    EXPECT_EQ (node->blockSizes, (std::vector<int> { 256, 256, 88 }));

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 600; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 2.0f * original.getSample (c, i)) << c << ":" << i;

    std::vector<int> positions;

    for (const auto meta : midi)
        positions.push_back (meta.samplePosition);

    EXPECT_EQ (positions, (std::vector<int> { 0, 255, 256, 300, 599 }));
    // Each of the five events reached the node exactly once across the three chunks.
    EXPECT_EQ (node->eventsSeen, 5);
}

TEST_F (GraphTest, BlocksUpToThePreparedSizeRenderInOnePass)
{
    auto* node = addThroughChain();
    graph.prepareToPlay (44100.0, 256);

    juce::MidiBuffer midi;
    auto exact = makeRamp (256);
    // 256 equals the prepared size and 17 is below it; neither block is split.
    graph.processBlock (exact, midi);
    auto shorter = makeRamp (17);
    graph.processBlock (shorter, midi);

    EXPECT_EQ (node->blockSizes, (std::vector<int> { 256, 17 }));
    EXPECT_EQ (node->preparedBlock, 256);
}

//==============================================================================
TEST_F (GraphTest, DelayCompensationLinesUpSourcesAndReportsTheLatency)
{
    addIONode (1, IO::audioInputNode);
    addTestNode (2);
    auto* late = addTestNode (3);
    addIONode (4, IO::audioOutputNode);
    // Node 3 really delays its audio by 64 and node 2 does not, so the output sums the same
    // impulse arriving by two paths.
    late->setRealLatency (64);

    connectStereo (1, 2);
    connectStereo (1, 3);
    connectStereo (2, 4);
    connectStereo (3, 4);

    graph.prepareToPlay (44100.0, 256);
    // The graph reports the latency of its slowest path, 64.
    EXPECT_EQ (graph.getLatencySamples(), 64);

    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    // An impulse at 0 on the left and at 10 on the right. Each path contributes 1, so the lined-up
    // sum is 2, at 0 + 64 and 10 + 64.
    buffer.setSample (0, 0, 1.0f);
    buffer.setSample (1, 10, 1.0f);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);

    // Both paths arrive together: the direct one delayed by the graph, the late one by itself.
    for (int i = 0; i < 256; ++i)
    {
        EXPECT_EQ (buffer.getSample (0, i), i == 64 ? 2.0f : 0.0f) << i;
        EXPECT_EQ (buffer.getSample (1, i), i == 74 ? 2.0f : 0.0f) << i;
    }
}

TEST_F (GraphTest, GraphLatencyIsTheLargestPathToANodeWithoutOutputs)
{
    addIONode (1, IO::audioInputNode);
    auto* a = addTestNode (2);
    auto* b = addTestNode (3);
    addIONode (4, IO::audioOutputNode);
    // Reported latencies only; that is enough for the graph's figure.
    a->setLatencySamples (30);
    b->setLatencySamples (70);
    connectStereo (1, 2);
    connectStereo (2, 3);
    connectStereo (3, 4);

    graph.prepareToPlay (44100.0, 128);
    // Latencies in series add up: 30 + 70.
    EXPECT_EQ (graph.getLatencySamples(), 100);
}

TEST_F (GraphTest, MidiFromAFastSourceIsDelayedToMatchASlowOne)
{
    addIONode (1, IO::midiInputNode);
    addTestNode (2, 0, 0, true, true);
    auto* slow = addTestNode (3, 0, 0, true, true);
    addIONode (4, IO::midiOutputNode);
    // Only a reported latency: the node passes events at once, so the graph must delay the fast
    // path's copy by 100 to line it up.
    slow->setLatencySamples (100);

    ASSERT_TRUE (graph.insertConnection (link (1, midiChannel, 2, midiChannel)));
    ASSERT_TRUE (graph.insertConnection (link (1, midiChannel, 3, midiChannel)));
    ASSERT_TRUE (graph.insertConnection (link (2, midiChannel, 4, midiChannel)));
    ASSERT_TRUE (graph.insertConnection (link (3, midiChannel, 4, midiChannel)));

    graph.prepareToPlay (44100.0, 64);
    EXPECT_EQ (graph.getLatencySamples(), 100);

    juce::AudioBuffer<float> audio (2, 64);
    juce::MidiBuffer first;
    first.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 10);
    graph.processBlock (audio, first);

    // The slow path passes its event at once; the fast path's copy waits 100 samples.
    std::vector<int> firstPositions;
    for (const auto meta : first)
        firstPositions.push_back (meta.samplePosition);
    EXPECT_EQ (firstPositions, (std::vector<int> { 10 }));

    juce::MidiBuffer second;
    graph.processBlock (audio, second);

    std::vector<int> secondPositions;
    for (const auto meta : second)
        secondPositions.push_back (meta.samplePosition);
    // The fast copy was at 10 in the first block; delayed by 100 it lands at 110, which in blocks
    // of 64 is 110 - 64 = 46 in the second block.
    EXPECT_EQ (secondPositions, (std::vector<int> { 46 }));
}

//==============================================================================
struct ConnectionCase
{
    // name labels the case in test output; accepted says whether insertConnection must return
    // true.
    const char* name;
    Graph::Connection connection;
    bool accepted;
};

// Lets gtest print a case by its name instead of dumping its bytes.
void PrintTo (const ConnectionCase& c, std::ostream* os) { *os << c.name; }

class GraphLegalityTest : public GraphTest,
                          public ::testing::WithParamInterface<ConnectionCase>
{
};

TEST_P (GraphLegalityTest, ConnectionIsAcceptedOnlyWhenLegal)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::midiInputNode);
    // Node 3 has stereo in and out and accepts MIDI but produces none; node 4 is an audio output,
    // with no MIDI.
    addTestNode (3, 2, 2, true, false);
    addIONode (4, IO::audioOutputNode);

    EXPECT_EQ (graph.insertConnection (GetParam().connection), GetParam().accepted);
    // A refused connection leaves no trace in the list.
    EXPECT_EQ (graph.getConnections().size(), GetParam().accepted ? 1u : 0u);
}

// Node 9 does not exist and id 0 is never a node; channel 2 is out of range on these stereo nodes,
// whose channels are 0 and 1. The last argument names each instance after its case.
INSTANTIATE_TEST_SUITE_P (
    Rules, GraphLegalityTest,
    ::testing::Values (
        ConnectionCase { "AudioToAudio", link (1, 0, 3, 0), true },
        ConnectionCase { "MidiToMidi", link (2, midiChannel, 3, midiChannel), true },
        ConnectionCase { "MissingSource", link (9, 0, 3, 0), false },
        ConnectionCase { "MissingDestination", link (1, 0, 0, 0), false },
        ConnectionCase { "AudioToMidi", link (1, 0, 3, midiChannel), false },
        ConnectionCase { "SelfConnection", link (3, 0, 3, 1), false },
        ConnectionCase { "NegativeSource", link (1, -1, 3, 0), false },
        ConnectionCase { "NegativeDestination", link (1, 0, 3, -1), false },
        ConnectionCase { "SourceChannelTooHigh", link (1, 2, 3, 0), false },
        ConnectionCase { "DestinationChannelTooHigh", link (1, 0, 3, 2), false },
        ConnectionCase { "SourceProducesNoMidi", link (3, midiChannel, 4, midiChannel), false },
        ConnectionCase { "DestinationAcceptsNoMidi", link (2, midiChannel, 4, midiChannel), false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (GraphTest, DuplicateConnectionIsRefusedAndKeptOnce)
{
    addIONode (1, IO::audioInputNode);
    addTestNode (2);

    EXPECT_TRUE (graph.insertConnection (link (1, 0, 2, 0)));
    EXPECT_FALSE (graph.insertConnection (link (1, 0, 2, 0)));
    EXPECT_EQ (graph.getConnections().size(), 1u);
    // The refused duplicate added no second input to the node either.
    EXPECT_EQ (graph.getNodeForId (Graph::NodeID (2))->getInputs().size(), 1u);

    EXPECT_TRUE (graph.eraseConnection (link (1, 0, 2, 0)));
    // Erasing a connection that is already gone returns false.
    EXPECT_FALSE (graph.eraseConnection (link (1, 0, 2, 0)));
    EXPECT_TRUE (graph.getConnections().empty());
}

TEST_F (GraphTest, ConnectionsAreSortedBySourceThenDestination)
{
    addIONode (1, IO::audioInputNode);
    addTestNode (2);
    addTestNode (3);
    addIONode (4, IO::audioOutputNode);

    // Inserted out of order. The list comes back sorted by source node, then destination node,
    // then channel: (1,1)→2 precedes (1,0)→3 because destination 2 sorts before 3, even though its
    // source channel is higher.
    ASSERT_TRUE (graph.insertConnection (link (3, 1, 4, 1)));
    ASSERT_TRUE (graph.insertConnection (link (3, 0, 4, 0)));
    ASSERT_TRUE (graph.insertConnection (link (1, 0, 3, 0)));
    ASSERT_TRUE (graph.insertConnection (link (1, 1, 2, 0)));

    const auto connections = graph.getConnections();
    ASSERT_EQ (connections.size(), 4u);
    EXPECT_EQ (connections[0], link (1, 1, 2, 0));
    EXPECT_EQ (connections[1], link (1, 0, 3, 0));
    EXPECT_EQ (connections[2], link (3, 0, 4, 0));
    EXPECT_EQ (connections[3], link (3, 1, 4, 1));
}

TEST_F (GraphTest, AddingANodeAnywhereButTheNextPositionOrTwiceIsRefused)
{
    // Ids are positions: lookups index the node list by id.
    EXPECT_EQ (addTestNode (0), nullptr);
    // Id 2 is refused because the first node must take id 1.
    EXPECT_EQ (addTestNode (2), nullptr);
    ASSERT_NE (addTestNode (1), nullptr);
    // A second node at 1 is refused, and so is 3, which skips position 2.
    EXPECT_EQ (addTestNode (1), nullptr);
    EXPECT_EQ (addTestNode (3), nullptr);

    auto* existing = graph.getNodeForId (Graph::NodeID (1))->getProcessor();
    // A processor already in the graph is refused under a new id, as is a null processor;
    // getNumNodes staying at 1 confirms neither was added.
    EXPECT_EQ (graph.addNode (std::unique_ptr<juce::AudioProcessor> (existing), Graph::NodeID (2)), nullptr);
    EXPECT_EQ (graph.addNode (nullptr, Graph::NodeID (2)), nullptr);
    EXPECT_EQ (graph.getNumNodes(), 1);
    EXPECT_EQ (graph.getNodeForId (Graph::NodeID (0)), nullptr);
    EXPECT_EQ (graph.getNodeForId (Graph::NodeID (2)), nullptr);
}

//==============================================================================
TEST_F (GraphTest, EditsOnTheMessageThreadRebuildAtOnce)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::audioOutputNode);
    EXPECT_EQ (graph.rebuilds.load(), 0); // unprepared: edits trigger nothing

    graph.prepareToPlay (44100.0, 256);
    EXPECT_EQ (graph.rebuilds.load(), 1);
    // wasSequenceRebuilt reports the rebuild made by the preparation.
    EXPECT_TRUE (graph.wasSequenceRebuilt());

    graph.insertConnection (link (1, 0, 2, 0));
    // A connection made on the test's own thread rebuilds the sequence before insertConnection
    // returns.
    EXPECT_EQ (graph.rebuilds.load(), 2);
}

TEST_F (GraphTest, EditsOnAnotherThreadPostTheRebuildToTheMessageThread)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::audioOutputNode);
    graph.prepareToPlay (44100.0, 256);
    ASSERT_EQ (graph.rebuilds.load(), 1);

    // The same edit from another thread does not rebuild there: the count stays at 1 until the
    // message loop is run.
    std::thread editor ([this] { graph.insertConnection (link (1, 0, 2, 0)); });
    editor.join();

    EXPECT_EQ (graph.rebuilds.load(), 1);
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([this] { return graph.rebuilds.load() == 2; }));
}

TEST_F (GraphTest, SuspendedRebuildsLeaveAPreparedGraphSilentUntilPreparedAgain)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::audioOutputNode);
    connectStereo (1, 2);

    // Suspended before preparing, so prepareToPlay builds no sequence.
    graph.suspendRebuilds();
    graph.prepareToPlay (44100.0, 256);
    EXPECT_FALSE (graph.isRenderSequencePrepared());

    auto buffer = makeRamp (64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 60, 0.5f), 3);

    // Rendered from another thread, as an audio callback would; with no sequence, the output is
    // silence and the MIDI is cleared.
    std::thread audio ([&] { graph.processBlock (buffer, midi); });
    audio.join();
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
    EXPECT_TRUE (midi.isEmpty());

    graph.resumeRebuilds();
    // Called directly, as the message thread would after the resume's post, since no message loop
    // runs here.
    graph.handleAsyncUpdate();
    EXPECT_TRUE (graph.isRenderSequencePrepared());
}

TEST_F (GraphTest, PreparingWithTheSameSettingsKeepsNodesPreparedAndRebuilds)
{
    auto* node = addTestNode (1);
    graph.prepareToPlay (44100.0, 256);
    graph.prepareToPlay (44100.0, 256);

    // With the same rate and block size, the node is neither prepared again nor released, yet the
    // sequence is still rebuilt, for two rebuilds in all.
    EXPECT_EQ (node->prepareCalls, 1);
    EXPECT_EQ (node->releaseCalls, 0);
    EXPECT_EQ (graph.rebuilds.load(), 2);

    // A new rate releases the node and prepares it again at 48 kHz.
    graph.prepareToPlay (48000.0, 256);
    EXPECT_EQ (node->prepareCalls, 2);
    EXPECT_EQ (node->releaseCalls, 1);
    EXPECT_EQ (node->preparedRate, 48000.0);
}

TEST_F (GraphTest, NonRealtimeRenderingRebuildsAnUnpreparedGraphOnTheAudioThread)
{
    addIONode (1, IO::audioInputNode);
    addIONode (2, IO::audioOutputNode);
    connectStereo (1, 2);
    graph.prepareToPlay (44100.0, 256);
    // Releasing resources leaves no sequence; in non-realtime mode, the render is expected to
    // build one itself rather than output silence.
    graph.releaseResources();
    graph.setNonRealtime (true);

    auto buffer = makeRamp (32);
    juce::MidiBuffer midi;
    std::thread audio ([&] { graph.processBlock (buffer, midi); });
    audio.join();

    EXPECT_TRUE (graph.isRenderSequencePrepared());
    // The ramp's last left sample, 32, arrives unchanged from input to output.
    EXPECT_EQ (buffer.getSample (0, 31), 32.0f);
}

/** In to out, prepared for offline rendering while rebuilds are suspended: no sequence yet. */
struct SuspendedOfflineGraphTest : GraphTest
{
    void SetUp() override
    {
        // An ASSERT failure in SetUp skips the test body, so each test starts with no sequence.
        GraphTest::SetUp();
        addIONode (1, IO::audioInputNode);
        addIONode (2, IO::audioOutputNode);
        connectStereo (1, 2);
        graph.suspendRebuilds();
        graph.prepareToPlay (44100.0, 256);
        graph.setNonRealtime (true);
        ASSERT_FALSE (graph.isRenderSequencePrepared());
    }
};

TEST_F (SuspendedOfflineGraphTest, AnOfflineRenderBuildsTheSequenceOnceSuspendedRebuildsResume)
{

    auto buffer = makeRamp (32);
    juce::MidiBuffer midi;
    // This render starts while rebuilds are still suspended, and is expected to wait for them to
    // resume.
    std::thread audio ([&] { graph.processBlock (buffer, midi); });

    // The resume posts its rebuild to the message thread, which this test does not pump: the
    // waiting render builds the sequence itself.
    graph.resumeRebuilds();
    audio.join();

    EXPECT_TRUE (graph.isRenderSequencePrepared());
    EXPECT_EQ (buffer.getSample (0, 31), 32.0f);
}

TEST_F (SuspendedOfflineGraphTest, AnOfflineRenderGivesUpOnRebuildsThatStaySuspended)
{
    // Used to wait for ever; after the bound the block is silent.
    auto buffer = makeRamp (32);
    juce::MidiBuffer midi;
    // Nobody resumes rebuilds, so the render's wait must run out; join returning at all shows the
    // wait is bounded.
    std::thread audio ([&] { graph.processBlock (buffer, midi); });
    audio.join();

    EXPECT_FALSE (graph.isRenderSequencePrepared());
    EXPECT_EQ (buffer.getMagnitude (0, 32), 0.0f);
}

TEST_F (GraphTest, ClearOnAnEmptyGraphTriggersNothing)
{
    graph.prepareToPlay (44100.0, 256);
    const int before = graph.rebuilds.load();
    // There is nothing to remove, so clear must not count as an edit and must not trigger a
    // rebuild.
    graph.clear();
    EXPECT_EQ (graph.rebuilds.load(), before);
}

//==============================================================================
TEST_F (GraphTest, BypassedNodesAreNotPreparedAndGetTheBypassedCall)
{
    auto* node = addThroughChain();

    // Bypassed before preparation, so the preparation skips this node.
    graph.getNodeForId (Graph::NodeID (2))->setBypassedFlag (true);
    graph.prepareToPlay (44100.0, 256);
    EXPECT_EQ (node->prepareCalls, 0);

    auto buffer = makeRamp (32);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);
    // The bypassed node gets processBlockBypassed in place of processBlock.
    EXPECT_EQ (node->bypassedCalls, 1);
    EXPECT_EQ (node->processCalls, 0);

    graph.getNodeForId (Graph::NodeID (2))->setBypassedFlag (false);
    // Unbypassed and prepared again, the node has now been prepared once.
    graph.prepareToPlay (44100.0, 256);
    EXPECT_EQ (node->prepareCalls, 1);

    // A node that becomes bypassed is released by the next rebuild.
    graph.getNodeForId (Graph::NodeID (2))->setBypassedFlag (true);
    graph.prepareToPlay (44100.0, 256);
    EXPECT_EQ (node->releaseCalls, 1);
}

TEST_F (GraphTest, ABypassParameterOverridesTheNodeFlag)
{
    auto* node = addTestNode (1);
    orveltest::TestBypassParameter bypass;
    node->bypassParameter = &bypass;
    auto* graphNode = graph.getNodeForId (Graph::NodeID (1));

    // With a bypass parameter present the flag is ignored: value 0 reads as not bypassed with the
    // flag set, and 0.5 as bypassed with the flag cleared.
    graphNode->setBypassedFlag (true);
    EXPECT_FALSE (graphNode->isBypassed());

    bypass.value = 0.5f;
    graphNode->setBypassedFlag (false);
    EXPECT_TRUE (graphNode->isBypassed());
}

TEST_F (GraphTest, ASuspendedProcessorIsNotCalledAndItsSlotsAreSilent)
{
    auto* node = addThroughChain();
    graph.prepareToPlay (44100.0, 256);

    // suspendProcessing is the processor's own switch; the graph then skips the node, and its
    // output slots stay at zero.
    node->suspendProcessing (true);
    auto buffer = makeRamp (32);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);

    EXPECT_EQ (node->processCalls, 0);
    EXPECT_EQ (buffer.getMagnitude (0, 32), 0.0f);
}

// The audio thread takes no lock another thread can hold: a block renders while the message
// thread holds the graph's, the node's and the node's processor's locks.
TEST_F (GraphTest, ABlockRendersWhileOtherThreadsHoldEveryLock)
{
    auto* node = addThroughChain();
    graph.prepareToPlay (44100.0, 256);
    auto* graphNode = graph.getNodeForId (Graph::NodeID (2));

    std::atomic<bool> rendered { false };
    std::thread audio;

    {
        // Taken in the order graph, node, processor, and held until the end of this block scope.
        const juce::ScopedLock graphLock (graph.getCallbackLock());
        const juce::ScopedLock nodeLock (graphNode->getProcessorLock());
        const juce::ScopedLock processorLock (node->getCallbackLock());

        // rendered becomes true only once the block has finished and passed the ramp through;
        // sample 31 of the ramp is 32.
        audio = std::thread ([&]
                             {
            auto buffer = makeRamp (32);
            juce::MidiBuffer midi;
            graph.processBlock (buffer, midi);
            rendered = buffer.getSample (0, 31) == 32.0f; });

        // A render that waited for one of the locks would end only once they are released.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (20);

        // Yields until the render ends or 20 s pass, so a render stuck on a lock fails the test
        // instead of hanging it. The locks are released at the end of the scope, so the render can
        // finish and join returns.
        while (! rendered && std::chrono::steady_clock::now() < deadline)
            std::this_thread::yield();

        EXPECT_TRUE (rendered) << "the block waited for a lock";
    }

    audio.join();
    EXPECT_EQ (node->processCalls, 1);
}

// A node switched while the audio thread renders: the switch waits for the block in
// progress, and the blocks meanwhile are silent rather than late.
TEST_F (GraphTest, ANodeReleasedDuringABlockWaitsForItAndLaterBlocksAreSilent)
{
    auto* node = addThroughChain();
    graph.prepareToPlay (44100.0, 256);
    auto* graphNode = graph.getNodeForId (Graph::NodeID (2));

    std::atomic<bool> inside { false }, letGo { false }, released { false };
    // Holds the audio thread inside the node's block until letGo is set; inside tells the test it
    // got there.
    node->onProcess = [&]
    {
        inside = true;

        while (! letGo)
            std::this_thread::yield();
    };

    std::thread audio ([&]
                       {
        auto buffer = makeRamp (32);
        juce::MidiBuffer midi;
        graph.processBlock (buffer, midi); });

    // Waits until the audio thread is inside the node before closing the gate.
    while (! inside)
        std::this_thread::yield();

    std::thread message ([&]
                         {
        // Closing the gate must wait for the block in progress to leave the node.
        graphNode->getRenderGate().close();
        released = true; });

    // 50 ms gives a close that did not wait time to finish; released still false shows it is
    // waiting.
    std::this_thread::sleep_for (std::chrono::milliseconds (50));
    EXPECT_FALSE (released) << "the close did not wait for the block";

    letGo = true;
    audio.join();
    message.join();
    EXPECT_TRUE (released);

    // With the gate closed the graph skips the node, so processCalls stays at 1 and its slots read
    // silence.
    node->onProcess = nullptr;
    auto buffer = makeRamp (32);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);
    EXPECT_EQ (node->processCalls, 1);
    EXPECT_EQ (buffer.getMagnitude (0, 32), 0.0f);

    // Reopened, the gate lets the node render again.
    graphNode->getRenderGate().open();
    buffer = makeRamp (32);
    graph.processBlock (buffer, midi);
    EXPECT_EQ (node->processCalls, 2);
}

//==============================================================================
TEST_F (GraphTest, ASharedOutputIsCopiedBeforeANodeWritesIt)
{
    addIONode (1, IO::audioInputNode);
    auto* doubler = addTestNode (2);
    auto* tripler = addTestNode (3);
    addIONode (4, IO::audioOutputNode);
    doubler->gain = 2.0f;
    tripler->gain = 3.0f;
    connectStereo (1, 2);
    // The input feeds both nodes. If the first node to render wrote over the shared input, the
    // second would scale that node's output instead of the ramp.
    connectStereo (1, 3);
    connectStereo (2, 4);
    connectStereo (3, 4);
    graph.prepareToPlay (44100.0, 256);

    auto buffer = makeRamp (100);
    const auto original = makeRamp (100);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);

    // Each node saw the untouched input: 2x + 3x.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 100; ++i)
            ASSERT_EQ (buffer.getSample (c, i), 5.0f * original.getSample (c, i));
}

TEST_F (GraphTest, AChainReusesItsBuffers)
{
    addIONode (1, IO::audioInputNode);
    juce::uint32 previous = 1;

    // Ten nodes, ids 2 to 11, each fed by the one before and scaling by 1.5.
    for (juce::uint32 id = 2; id < 12; ++id)
    {
        auto* node = addTestNode (id);
        node->gain = 1.5f;
        connectStereo (previous, id);
        previous = id;
    }

    addIONode (12, IO::audioOutputNode);
    connectStereo (previous, 12);

    Graph::RenderSequenceFloat sequence;
    // Builds a sequence directly, without preparing the graph, to read how many slots it needs.
    VarnockAudio::RenderSequenceBuilder builder (graph, sequence);

    // The silent slot plus the two channels carried in place through the chain.
    EXPECT_EQ (sequence.numAudioSlotsNeeded, 3);
    EXPECT_EQ (builder.getTotalLatency(), 0);

    graph.prepareToPlay (44100.0, 64);
    auto buffer = makeRamp (64);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);
    // Ten gains of 1.5 applied to the first sample, 1, give 1.5^10, about 57.67; EXPECT_FLOAT_EQ
    // allows for rounding.
    EXPECT_FLOAT_EQ (buffer.getSample (0, 0), std::pow (1.5f, 10.0f));
}

TEST_F (GraphTest, ACycleRendersTheBackEdgeAsSilenceAndTerminates)
{
    addIONode (1, IO::audioInputNode);
    auto* a = addTestNode (2);
    auto* b = addTestNode (3);
    addIONode (4, IO::audioOutputNode);
    connectStereo (1, 2);
    connectStereo (2, 3);
    connectStereo (3, 2); // back edge
    connectStereo (3, 4);

    graph.prepareToPlay (44100.0, 64);
    auto buffer = makeRamp (64);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);

    // Each node still renders exactly once, so the cycle does not loop.
    EXPECT_EQ (a->processCalls, 1);
    EXPECT_EQ (b->processCalls, 1);

    // Node 3 is ordered before node 2 (it is among node 2's ancestors), so the edge 2 -> 3 is the
    // one read before it was rendered, and reads silence.
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

TEST_F (GraphTest, NodesWithoutAudioChannelsGetOneSilentChannel)
{
    addIONode (1, IO::midiInputNode);
    // No audio buses, only MIDI in and out.
    auto* node = addTestNode (2, 0, 0, true, true);
    addIONode (3, IO::midiOutputNode);
    ASSERT_TRUE (graph.insertConnection (link (1, midiChannel, 2, midiChannel)));
    ASSERT_TRUE (graph.insertConnection (link (2, midiChannel, 3, midiChannel)));
    graph.prepareToPlay (44100.0, 64);

    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (1, 64, 0.5f), 5);
    graph.processBlock (buffer, midi);

    // Given one audio channel though it declares none.
    EXPECT_EQ (node->lastNumChannels, 1);
    EXPECT_EQ (midi.getNumEvents(), 1);
}

//==============================================================================
// The standard chain (input, one node, output, channel for channel) renders in the caller's
// buffer: the node processes it in place, with the bits the copies through the slots give.
namespace
{
/** Doubles its input, writes -0 into every fourth sample and notes the channels it was given. */
class SignedZeroWriter : public orveltest::GraphTestProcessor
{
public:
    // Applies gain 2 through the base class, then writes -0 at samples 0, 4, 8, …. Since -0 and +0
    // compare equal as floats, only the bit patterns tell the two renders apart.
    SignedZeroWriter() : GraphTestProcessor (2, 2) { gain = 2.0f; }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        GraphTestProcessor::processBlock (buffer, midi);

        for (int c = 0; c < 2; ++c)
        {
            // The pointer the node was given for channel c; compared with the caller's buffer, it
            // shows whether the node ran in place.
            given[c] = buffer.getReadPointer (c);

            for (int i = 0; i < buffer.getNumSamples(); i += 4)
                buffer.setSample (c, i, -0.0f);
        }
    }

    const float* given[2] = {};
};

struct ChainRender
{
    std::vector<juce::uint32> bits;   // of the first two channels, block after block
    bool inPlace = true;              // the node was given the caller's channels in every block
};

/** Input, the writer and output on a graph of two channels prepared for 64 samples, rendering
    blocks of the given lengths from a caller's buffer of callerChannels channels. */
ChainRender renderChain (int callerChannels, bool crossed, std::initializer_list<int> blockLengths)
{
    CountingGraph graph;
    // Prepared for 64 samples, so longer blocks render in chunks of 64.
    graph.setPlayConfigDetails (2, 2, 44100.0, 64);
    graph.addNode (std::make_unique<IO> (IO::audioInputNode), Graph::NodeID (1));
    auto writer = std::make_unique<SignedZeroWriter>();
    auto* node = writer.get();
    graph.addNode (std::move (writer), Graph::NodeID (2));
    graph.addNode (std::make_unique<IO> (IO::audioOutputNode), Graph::NodeID (3));
    // crossed swaps the input channels into the node, which the tests expect to take the render
    // off the in-place path.
    graph.insertConnection (link (1, 0, 2, crossed ? 1 : 0));
    graph.insertConnection (link (1, 1, 2, crossed ? 0 : 1));
    graph.insertConnection (link (2, 0, 3, 0));
    graph.insertConnection (link (2, 1, 3, 1));
    graph.prepareToPlay (44100.0, 64);

    ChainRender result;
    int start = 0;

    for (int length : blockLengths)
    {
        juce::AudioBuffer<float> buffer (callerChannels, length);

        for (int ch = 0; ch < callerChannels; ++ch)
            for (int i = 0; i < length; ++i)
                buffer.setSample (ch, i, (float) (start + i + 1) * (ch % 2 == 0 ? 1.0f : -0.5f));

        juce::MidiBuffer midi;
        graph.processBlock (buffer, midi);
        // The node's last chunk starts at (length - 1) / 64 * 64, e.g. 128 for 150 and 0 for 64.
        // In place, given[0] points at that sample of the caller's own buffer.
        result.inPlace = result.inPlace && node->given[0] == buffer.getReadPointer (0, (length - 1) / 64 * 64);

        // Only the first two channels' bits are kept, so renders with two and three caller
        // channels can be compared directly.
        for (int ch = 0; ch < 2; ++ch)
        {
            for (int i = 0; i < length; ++i)
            {
                juce::uint32 b;
                const float v = buffer.getSample (ch, i);
                std::memcpy (&b, &v, sizeof (b));
                result.bits.push_back (b);
            }
        }

        // A third caller channel has no graph channel to match and must come back zeroed.
        for (int ch = 2; ch < callerChannels; ++ch)
            EXPECT_EQ (buffer.getMagnitude (ch, 0, length), 0.0f) << "a channel the graph has not";

        start += length;
    }

    return result;
}
} // namespace

TEST_F (GraphTest, TheStandardChainRendersInTheCallersBufferWithTheBitsOfTheSlots)
{
    // Whole and partial chunks, the first render after the preparation among them: the slots'
    // output node keeps a -0 in some channels and not in others, and so must the render in place.
    for (auto blocks : { std::initializer_list<int> { 150, 64, 30, 64, 100 }, std::initializer_list<int> { 30, 64, 128 } })
    {
        // Three caller channels do not match the graph's two, so that render goes through the
        // slots; its bits must equal those of the in-place render.
        const auto inPlace = renderChain (2, false, blocks);
        const auto throughSlots = renderChain (3, false, blocks);

        EXPECT_TRUE (inPlace.inPlace);
        EXPECT_FALSE (throughSlots.inPlace);
        EXPECT_EQ (inPlace.bits, throughSlots.bits);
    }
}

TEST_F (GraphTest, ACrossedChainRendersThroughTheSlots)
{
    // The crossed chain must not run in place; the straight one is the reference.
    const auto crossed = renderChain (2, true, { 100 });
    const auto straight = renderChain (2, false, { 100 });
    EXPECT_FALSE (crossed.inPlace);

    auto value = [] (juce::uint32 bits)
    {
        float v;
        std::memcpy (&v, &bits, sizeof (v));
        return v;
    };

    // The crossed render's left matches the straight render's right and the other way round; bits
    // 0 to 99 hold channel 0 and 100 to 199 channel 1. They are compared as float values.
    for (int i = 0; i < 100; ++i)
    {
        ASSERT_EQ (value (crossed.bits[(size_t) i]), value (straight.bits[(size_t) (100 + i)])) << i;
        ASSERT_EQ (value (crossed.bits[(size_t) (100 + i)]), value (straight.bits[(size_t) i])) << i;
    }
}
