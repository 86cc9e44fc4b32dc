/*
 * Exercises the graph manager through the InstanceGraphTest fixture, whose graph holds one node
 * base, ID 3, among plain endpoint nodes. The tests cover adding and removing connections and the
 * channel records the node keeps, refused input, lookups, bypass, nested rebuild suspension,
 * listeners, rebuild requests from another thread, and a gain pass-through render. Most tests
 * build the stereo links 1→3 and 3→4 with connectStandard, prepare at 44100 Hz with 64-sample
 * blocks, and then read the node's channel records through input and output. Rebuilds are observed
 * through wasSequenceRebuilt and getRebuildSuspendCount, so the order of prepare,
 * clearSequenceRebuilt and suspension calls matters in each test.
 */
#include "tests/graph/InstanceGraph.h"
#include "tests/graph/LogCheck.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <thread>


namespace
{
// Counts rebuild notices so a test can check that one rebuild is reported once, even when the same
// listener was added twice.
class CountingGraphListener : public ZELAudioGraphManagerInterface::GraphListener
{
public:
    void renderingSequenceRebuilt() override { ++calls; }
    int calls = 0;
};

class GraphManagerTest : public orveltest::InstanceGraphTest
{
protected:
    // Brackets the two stereo adds in one suspension, so the graph rebuilds once, when the last
    // call brings the suspension count back to zero, and not after each add.
    void connectStandard()
    {
        graph.setRebuildGraphOnChange (false);
        // The final true makes one call link channel 1 to channel 1 as well, as the first test
        // checks.
        graph.createAndAddConnection (1, 0, 3, 0, true);
        graph.createAndAddConnection (3, 0, 4, 0, true);
        graph.setRebuildGraphOnChange (true);
    }

    // Runs one block of silent stereo audio with an empty MIDI buffer, only to drive the node's
    // process or bypassed path so that tests can read node->calls.
    void render (int numSamples = 64)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        juce::MidiBuffer midi;
        graph.processBlock (buffer, midi);
    }

    // The node keeps one record per channel on each side, and these read it by index; tests pass
    // only 0 or 1, the channels the stereo links touch.
    const ZELChannelDetails& input (int channel) const { return node->getInputChannelDetails()[(size_t) channel]; }
    const ZELChannelDetails& output (int channel) const { return node->getOutputChannelDetails()[(size_t) channel]; }
};
} // namespace

//==============================================================================
TEST_F (GraphManagerTest, StereoConnectionAddsBothPairsAndTellsTheNodeBase)
{
    // The stereo flag makes one call add both the 1:0→3:0 and the 1:1→3:1 pair, and each input
    // record of the node lists exactly its own source.
    graph.createAndAddConnection (1, 0, 3, 0, true);

    EXPECT_TRUE (graph.connectionExists (1, 0, 3, 0));
    EXPECT_TRUE (graph.connectionExists (1, 1, 3, 1));
    ASSERT_EQ (input (0).connections.size(), 1u);
    EXPECT_EQ (input (0).connections[0], (ZELNodeAndChannel { 1, 0 }));
    EXPECT_EQ (input (1).connections[0], (ZELNodeAndChannel { 1, 1 }));
    EXPECT_TRUE (graph.destinationContainsAnyConnections (3, 1));
    // Only the node's input side is linked so far, so output channel 0 must still read as
    // unconnected.
    EXPECT_FALSE (output (0).connected);

    graph.createAndAddConnection (3, 0, 4, 0, true);
    // Once 3→4 is added, the node's output 1 records node 4's channel 1 as its destination.
    EXPECT_EQ (output (1).connections[0], (ZELNodeAndChannel { 4, 1 }));
}

// The node's records change only when the graph's connection list really changes: a duplicate add
// and the removal of an absent link both leave them as they were.
TEST_F (GraphManagerTest, NodesHearOnlyOfConnectionsTheGraphReallyChanged)
{
    graph.createAndAddConnection (1, 0, 3, 0, false);
    graph.createAndAddConnection (1, 0, 3, 0, false); // duplicate: refused
    EXPECT_EQ (input (0).connections.size(), 1u);

    graph.findAndRemoveConnection (1, 1, 3, 1, false); // never existed
    EXPECT_FALSE (input (1).connected);

    // Removing the one real link must clear both the connected flag and the source list of input
    // 0.
    graph.findAndRemoveConnection (1, 0, 3, 0, false);
    EXPECT_FALSE (input (0).connected);
    EXPECT_TRUE (input (0).connections.empty());
}

TEST_F (GraphManagerTest, MidiConnectionsChangeTheGraphButNotTheChannelRecords)
{
    // Connections on channel 4096 appear in the graph's list, yet neither audio input record of
    // the node is marked as connected.
    graph.createAndAddConnection (2, 4096, 3, 4096, false);

    EXPECT_TRUE (graph.connectionExists (2, 4096, 3, 4096));
    EXPECT_FALSE (input (0).connected);
    EXPECT_FALSE (input (1).connected);
}

// One refused connection: a gtest name, then source node, source channel, destination node and
// destination channel, in the argument order of createAndAddConnection.
struct BadConnection
{
    const char* name;
    int s, sc, d, dc;
};

// Lets gtest print a case by its name instead of dumping the struct's bytes.
void PrintTo (const BadConnection& c, std::ostream* os) { *os << c.name; }

class GraphManagerBadInputTest : public GraphManagerTest,
                                 public ::testing::WithParamInterface<BadConnection>
{
};

// Each case is tried as a stereo add and then as a stereo remove; the graph must end with no
// connections and every channel record on both sides of the node unconnected.
TEST_P (GraphManagerBadInputTest, RefusedConnectionsNeitherThrowNorTouchTheNode)
{
    const auto& c = GetParam();

    EXPECT_NO_THROW (graph.createAndAddConnection (c.s, c.sc, c.d, c.dc, true));
    EXPECT_NO_THROW (graph.findAndRemoveConnection (c.s, c.sc, c.d, c.dc, true));
    EXPECT_TRUE (graph.getConnections().empty());

    for (auto& details : node->getInputChannelDetails())
        EXPECT_FALSE (details.connected);

    for (auto& details : node->getOutputChannelDetails())
        EXPECT_FALSE (details.connected);
}

// The cases join channel 4096 at one end to an audio channel at the other, use filter input 2 past
// the node's two inputs, a negative channel, node -1 and node 9, which the graph does not hold;
// the lambda names each instance after its case.
INSTANTIATE_TEST_SUITE_P (
    Refused, GraphManagerBadInputTest,
    ::testing::Values (
        BadConnection { "FilterMidiToAudio", 3, 4096, 4, 0 },
        BadConnection { "AudioToFilterMidi", 1, 0, 3, 4096 },
        BadConnection { "PastTheFilterInputs", 1, 0, 3, 2 },
        BadConnection { "NegativeChannel", 1, 0, 3, -1 },
        BadConnection { "ModulatorNode", -1, 0, 3, 0 },
        BadConnection { "UnknownNode", 9, 0, 3, 0 }),
    [] (const auto& info) { return std::string (info.param.name); });

// Calling connectionChanged directly with channels the node lacks, input 7 and output -1, must log
// an error naming node and channel and leave the graph's query false; node 1 is no node base, so
// asking about its destination gives false too.
TEST_F (GraphManagerTest, ANodeIgnoresAChannelItDoesNotHave)
{
    EXPECT_NO_THROW (node->connectionChanged (ZELInputSide, ZELAddConnection, 7, { 1, 0 }));
    EXPECT_NO_THROW (node->connectionChanged (ZELOutputSide, ZELRemoveConnection, -1, { 1, 0 }));
    EXPECT_TRUE (orveltest::instanceLogged (logger, "ERROR", "Node 3 has no input channel 7"));
    EXPECT_TRUE (orveltest::instanceLogged (logger, "ERROR", "Node 3 has no output channel -1"));
    EXPECT_FALSE (graph.destinationContainsAnyConnections (3, 7));
    EXPECT_FALSE (graph.destinationContainsAnyConnections (1, 0)); // not a node base
}

// getSourceNodeToDestination gives -1 while nothing feeds 3:0, and
// sourceHasConnectionToDestination is directional, so 1→3 is true but 3→1 and a source of -1 are
// false.
TEST_F (GraphManagerTest, SourceQueriesAnswerByConnectionOrder)
{
    EXPECT_EQ (graph.getSourceNodeToDestination (3, 0), -1);

    graph.createAndAddConnection (1, 0, 3, 0, false);
    EXPECT_EQ (graph.getSourceNodeToDestination (3, 0), 1);
    EXPECT_TRUE (graph.sourceHasConnectionToDestination (1, 3));
    EXPECT_FALSE (graph.sourceHasConnectionToDestination (3, 1));
    EXPECT_FALSE (graph.sourceHasConnectionToDestination (-1, 3));

    // Clearing every link into 3:0 must also clear the node's record for input 0, not just the
    // graph's list.
    graph.removeAllConnectionsToDestination (3, 0);
    EXPECT_FALSE (graph.connectionExists (1, 0, 3, 0));
    EXPECT_FALSE (input (0).connected);
}

// Only node 3 is a node base, so endpoint ID 1, -1 and ID 6 all give nullptr, and group and bank
// lookups give nullptr for indices 0 and -1.
TEST_F (GraphManagerTest, NodeLookupsFindOnlyNodeBases)
{
    EXPECT_EQ (graph.getNodeProcessor (3), node);
    EXPECT_EQ (graph.getNodeProcessor (1), nullptr);
    EXPECT_EQ (graph.getNodeProcessor (-1), nullptr);
    EXPECT_EQ (graph.getNodeProcessor (6), nullptr);
    ASSERT_EQ (graph.getNodeProcessors().size(), 1);
    EXPECT_EQ (graph.getNodeProcessors()[0], node);
    EXPECT_EQ (graph.getProcessorGroup (0), nullptr);
    EXPECT_EQ (graph.getProcessorGroup (-1), nullptr);
    EXPECT_EQ (graph.getProcessorGroupBank (0), nullptr);
}

//==============================================================================
TEST_F (GraphManagerTest, BypassReleasesTheNodeAndTheNextBlocksCallTheBypassedPath)
{
    // Bypassing a prepared node releases it and writes Bypassed on its property tree; the next
    // block then takes only the bypassed path.
    connectStandard();
    graph.prepareToPlay (44100.0, 64);
    ASSERT_TRUE (node->isPrepared());

    graph.setNodeBypassed (3, true);
    EXPECT_FALSE (node->isPrepared());
    EXPECT_TRUE (graph.getNodeBypassed (3));
    EXPECT_TRUE ((bool) node->getPropertyTree().getProperty ("Bypassed"));

    node->calls.clear();
    render();
    EXPECT_EQ (node->calls, (std::vector<std::string> { "bypassed" }));

    graph.setNodeBypassed (3, true); // again: only the property is written
    EXPECT_FALSE (node->isPrepared());

    // Switching back on prepares the node and resyncs it at its next block.
    pi.timelineJustSkipped = true;
    graph.setNodeBypassed (3, false);
    EXPECT_TRUE (node->isPrepared());
    node->calls.clear();
    render();
    EXPECT_TRUE (node->called ("resync:jumped"));
    EXPECT_TRUE (node->called ("process"));
}

// Toggling bypass on a graph that was never prepared must not call prepare or release on the node,
// and the flag ends false.
TEST_F (GraphManagerTest, BypassBeforeTheFirstPreparationNeitherPreparesNorReleases)
{
    graph.setNodeBypassed (3, true);
    graph.setNodeBypassed (3, false);

    EXPECT_FALSE (node->called ("prepare"));
    EXPECT_FALSE (node->called ("release"));
    EXPECT_FALSE (graph.getNodeBypassed (3));
}

// Each suspension takes the count down by one, to -2 here; the first resume brings it only to -1,
// so nothing is rebuilt yet, and the second one, reaching zero, rebuilds at once.
TEST_F (GraphManagerTest, SuspensionsNestAndTheLastResumeRebuildsAtOnce)
{
    connectStandard();
    graph.prepareToPlay (44100.0, 64);
    // Clears the flag after prepareToPlay so that only rebuilds caused by the steps below are
    // seen.
    graph.clearSequenceRebuilt();

    graph.setRebuildGraphOnChange (false);
    graph.setRebuildGraphOnChange (false);
    graph.createAndAddConnection (2, 4096, 5, 4096, false);
    graph.setRebuildGraphOnChange (true);
    EXPECT_FALSE (graph.wasSequenceRebuilt());

    graph.setRebuildGraphOnChange (true);
    EXPECT_TRUE (graph.wasSequenceRebuilt());
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
}

// The guard's constructor suspends, giving a count of -1, and its destructor resumes, so leaving
// the scope brings the count back to zero.
TEST_F (GraphManagerTest, TheScopedSuspensionAlwaysResumes)
{
    {
        const ZELScopedGraphRebuildSuspension suspension (&graph);
        EXPECT_EQ (graph.getRebuildSuspendCount(), -1);
    }

    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
}

// isGraphPrepared is expected to record that prepareToPlay ran at least once, not the present
// prepared state, so it stays true after releaseResources.
TEST_F (GraphManagerTest, GraphStaysMarkedPreparedAfterRelease)
{
    EXPECT_FALSE (graph.isGraphPrepared());
    graph.prepareToPlay (44100.0, 64);
    graph.releaseResources();
    EXPECT_TRUE (graph.isGraphPrepared());
}

// A node's latency notice raises a graph-wide flag, and the next rebuildGraph clears it.
TEST_F (GraphManagerTest, LatencyFlagIsRaisedByNodesAndClearedByRebuilds)
{
    graph.prepareToPlay (44100.0, 64);
    graph.notifyLatencyChangeInGraphNode();
    EXPECT_TRUE (graph.didAnyNodeLatencyChanged());

    graph.rebuildGraph();
    EXPECT_FALSE (graph.didAnyNodeLatencyChanged());
}

// The listener is added twice but must be called once, and only later from the message loop:
// prepareToPlay returns with the count still at 0.
TEST_F (GraphManagerTest, GraphListenersHearOfARebuildAfterItReturned)
{
    CountingGraphListener listener;
    graph.addGraphListener (&listener);
    graph.addGraphListener (&listener);

    graph.prepareToPlay (44100.0, 64);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return listener.calls == 1; }));

    // Pumping more messages after the first call checks that no second notice was queued.
    orveltest::pumpMessages (20);
    EXPECT_EQ (listener.calls, 1);
    graph.removeGraphListener (&listener);
}

// A rebuild asked for on another thread is not run there: right after join nothing is rebuilt, and
// the rebuild happens only once the message loop is pumped.
TEST_F (GraphManagerTest, RebuildsRequestedOnAnotherThreadRunOnTheMessageThread)
{
    graph.prepareToPlay (44100.0, 64);
    graph.clearSequenceRebuilt();

    std::thread audio ([this] { graph.rebuildGraph(); });
    audio.join();

    EXPECT_FALSE (graph.wasSequenceRebuilt());
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([this] { return graph.wasSequenceRebuilt(); }));
}

TEST_F (GraphManagerTest, StandardGraphPassesAudioThroughTheNode)
{
    connectStandard();
    graph.prepareToPlay (44100.0, 64);
    node->gain = 0.5f;

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 3, 1.0f);
    buffer.setSample (1, 5, -1.0f);
    juce::MidiBuffer midi;
    graph.processBlock (buffer, midi);

    EXPECT_EQ (buffer.getSample (0, 3), 0.5f);
    EXPECT_EQ (buffer.getSample (1, 5), -0.5f);
    EXPECT_EQ (node->getMeterValue (ZELProcessorNodeBase::OUTPUT_AMP_LEFT), 0.5f);
}
