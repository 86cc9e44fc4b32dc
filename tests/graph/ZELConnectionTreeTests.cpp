#include "graph/ZELNodeNames.h"
#include "tests/graph/InstanceGraph.h"
#include "tests/graph/LogCheck.h"

#include <gtest/gtest.h>

namespace
{
struct Row
{
    juce::String sourceNode, sourceChannel, destinationNode, destinationChannel;

    bool operator== (const Row& other) const
    {
        return sourceNode == other.sourceNode && sourceChannel == other.sourceChannel
            && destinationNode == other.destinationNode && destinationChannel == other.destinationChannel;
    }
};

std::ostream& operator<< (std::ostream& os, const Row& r)
{
    return os << r.sourceNode << ":" << r.sourceChannel << " -> " << r.destinationNode << ":" << r.destinationChannel;
}

juce::ValueTree makeTree (const std::vector<Row>& rows, const juce::String& type = "Connections")
{
    juce::ValueTree tree { juce::Identifier (type) };

    for (const auto& row : rows)
    {
        juce::ValueTree child { "Connection" };
        child.setProperty ("SourceNode", row.sourceNode, nullptr);
        child.setProperty ("SourceChannel", row.sourceChannel, nullptr);
        child.setProperty ("DestinationNode", row.destinationNode, nullptr);
        child.setProperty ("DestinationChannel", row.destinationChannel, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

std::vector<Row> readTree (const juce::ValueTree& tree)
{
    std::vector<Row> rows;

    for (const auto& child : tree)
        rows.push_back ({ child["SourceNode"].toString(), child["SourceChannel"].toString(),
                          child["DestinationNode"].toString(), child["DestinationChannel"].toString() });

    return rows;
}

const std::vector<Row> standardRows {
    { "AudioInputNode", "0", "ZELOrvelFilterNode_Main", "AudioIn0" },
    { "AudioInputNode", "1", "ZELOrvelFilterNode_Main", "AudioIn1" },
    { "ZELOrvelFilterNode_Main", "AudioOut0", "AudioOutputNode", "0" },
    { "ZELOrvelFilterNode_Main", "AudioOut1", "AudioOutputNode", "1" }
};

class ConnectionTreeTest : public orveltest::InstanceGraphTest
{
protected:
    void connectStandard()
    {
        graph.createAndAddConnection (1, 0, 3, 0, true);
        graph.createAndAddConnection (3, 0, 4, 0, true);
    }

    void removeAll()
    {
        for (const auto& c : graph.getConnections())
            graph.findAndRemoveConnection ((int) c.source.nodeID.uid, c.source.channelIndex,
                                           (int) c.destination.nodeID.uid, c.destination.channelIndex, false);
    }

    std::vector<Row> saved() { return readTree (graph.getConnectionsValueTree ("Connections")); }
};
} // namespace

TEST (ZELNodeNamesTest, NamesAndIdsMatchTheTables)
{
    EXPECT_EQ (ZELNodeDefines::getNodeID ("ZELOrvelFilterNode_Main"), 3);
    EXPECT_EQ (ZELNodeDefines::getNodeID ("zelorvelfilternode_main"), -1);
    EXPECT_EQ (ZELNodeDefines::getNodeID ("Nothing"), -1);
    EXPECT_EQ (ZELNodeDefines::getNodeName (5), "MidiOutputNode");
    EXPECT_EQ (ZELNodeDefines::getNodeName (6), "ERROR");
}

TEST_F (ConnectionTreeTest, TheStandardGraphIsWrittenAsFourNamedChildren)
{
    connectStandard();
    const auto tree = graph.getConnectionsValueTree ("Connections");

    EXPECT_TRUE (tree.hasType ("Connections"));
    EXPECT_EQ (tree.getNumProperties(), 0);
    EXPECT_EQ (readTree (tree), standardRows);
    EXPECT_EQ (tree.getChild (0).getPropertyName (0).toString(), "SourceNode");
    EXPECT_EQ (tree.getChild (0).getPropertyName (3).toString(), "DestinationChannel");
}

TEST_F (ConnectionTreeTest, RestoringWhatWasWrittenRoundTripsByNames)
{
    connectStandard();
    graph.createAndAddConnection (2, 4096, 3, 4096, false);
    const auto tree = graph.getConnectionsValueTree ("Connections");
    const auto before = saved();

    removeAll();
    ASSERT_TRUE (graph.getConnections().empty());

    graph.setConnectionsValueTree (tree);
    graph.setConnectionsValueTree (tree);

    EXPECT_EQ (saved(), before);
    EXPECT_EQ (graph.getConnections().size(), 5u);
    EXPECT_EQ (node->getInputChannelDetails()[0].connections.size(), 1u);
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
}

TEST_F (ConnectionTreeTest, ChannelTextsFollowTheLeadingIntegerRule)
{
    graph.setConnectionsValueTree (makeTree ({
        { "AudioInputNode", "abc", "ZELOrvelFilterNode_Main", "AudioIn0" },  // reads as 0
        { "AudioInputNode", " +1x", "ZELOrvelFilterNode_Main", "AudioIn1" }, // reads as 1
        { "AudioInputNode", "-1", "ZELOrvelFilterNode_Main", "AudioIn1" },   // skipped
        { "ZELOrvelFilterNode_Main", "AudioOut0", "AudioOutputNode", "0" },
        { "ZELOrvelFilterNode_Main", "AudioOut1", "AudioOutputNode", "1" },
        { "ZELOrvelFilterNode_Main", "AudioOut1", "AudioOutputNode", "AudioIn7" } // reads as 0
    }));

    EXPECT_TRUE (graph.connectionExists (1, 0, 3, 0));
    EXPECT_TRUE (graph.connectionExists (1, 1, 3, 1));
    EXPECT_TRUE (graph.connectionExists (3, 1, 4, 0));
    EXPECT_EQ (graph.getConnections().size(), 5u);
}

TEST_F (ConnectionTreeTest, UnknownNamesAndChannelsSkipOnlyTheirChild)
{
    graph.setConnectionsValueTree (makeTree ({
        { "AudioInputNode", "0", "ZELOrvelFilterNode_Main", "AudioIn7" },     // unknown filter channel
        { "AudioInputNode", "1", "ZELOrvelFilterNode_Main", "AudioIn1" },
        { "SideChainNode", "0", "ZELOrvelFilterNode_Main", "AudioIn0" },      // unknown node
        { "AudioInputNode", "0", "zelorvelfilternode_main", "AudioIn0" }      // names are exact
    }));

    ASSERT_EQ (graph.getConnections().size(), 1u);
    EXPECT_TRUE (graph.connectionExists (1, 1, 3, 1));
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "unknown node \"SideChainNode\""));
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "unknown node \"zelorvelfilternode_main\""));
}

TEST_F (ConnectionTreeTest, ATreeOfAnotherTypeIsReadAndOtherChildrenIgnored)
{
    auto tree = makeTree ({ { "AudioInputNode", "0", "ZELOrvelFilterNode_Main", "AudioIn0" } }, "Whatever");
    tree.appendChild (juce::ValueTree ("NotAConnection"), nullptr);

    graph.setConnectionsValueTree (tree);
    EXPECT_EQ (graph.getConnections().size(), 1u);
}

TEST_F (ConnectionTreeTest, MidiChildrenRestoreMidiConnectionsWithoutTellingTheNode)
{
    graph.setConnectionsValueTree (makeTree ({ { "MidiInputNode", "4096", "ZELOrvelFilterNode_Main", "MidiChannelIndex" } }));

    EXPECT_TRUE (graph.connectionExists (2, 4096, 3, 4096));
    EXPECT_FALSE (node->getInputChannelDetails()[0].connected);
}

//==============================================================================
class ConnectionTreeFallbackTest : public ConnectionTreeTest,
                                   public ::testing::WithParamInterface<const char*>
{
protected:
    juce::ValueTree makeBadTree() const
    {
        const juce::String kind (GetParam());

        if (kind == "Missing")
            return {};

        if (kind == "Empty")
            return juce::ValueTree ("Connections");

        if (kind == "NoUsableChild")
            return makeTree ({ { "Nowhere", "0", "AudioOutputNode", "0" } });

        // Names the filter node's MIDI channel feeding an audio channel: refused by the graph.
        return makeTree ({ { "ZELOrvelFilterNode_Main", "MidiChannelIndex", "AudioOutputNode", "0" },
                           { "AudioInputNode", "0", "ZELOrvelFilterNode_Main", "MidiChannelIndex" } });
    }
};

TEST_P (ConnectionTreeFallbackTest, AnUnusableSectionKeepsThePresentConnections)
{
    connectStandard();
    graph.prepareToPlay (44100.0, 64);

    EXPECT_NO_THROW (graph.setConnectionsValueTree (makeBadTree()));

    EXPECT_EQ (saved(), standardRows);
    EXPECT_EQ (node->getInputChannelDetails()[0].connections.size(), 1u);
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
    EXPECT_TRUE (graph.isRenderSequencePrepared());
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "present connections were kept"));
}

TEST_P (ConnectionTreeFallbackTest, AnUnusableSectionOnAnEmptyGraphRestoresTheStandardConnections)
{
    EXPECT_NO_THROW (graph.setConnectionsValueTree (makeBadTree()));

    EXPECT_EQ (saved(), standardRows);
    EXPECT_TRUE (node->getOutputChannelDetails()[1].connected);
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "standard connections were restored"));
}

INSTANTIATE_TEST_SUITE_P (Sections, ConnectionTreeFallbackTest,
                          ::testing::Values ("Missing", "Empty", "NoUsableChild", "RefusedByTheGraph"));

TEST_F (ConnectionTreeTest, TheRestoredBypassPropertyTakesEffect)
{
    connectStandard();
    graph.prepareToPlay (44100.0, 64);
    node->getPropertyTree().setProperty ("Bypassed", true, nullptr);

    graph.setConnectionsValueTree (graph.getConnectionsValueTree ("Connections"));

    EXPECT_FALSE (node->isPrepared());
    EXPECT_TRUE (node->isNodeBypassed());
}

TEST_F (ConnectionTreeTest, OneRebuildForAWholeRestoreInsideAnOuterSuspension)
{
    connectStandard();
    graph.prepareToPlay (44100.0, 64);
    const auto tree = graph.getConnectionsValueTree ("Connections");
    graph.clearSequenceRebuilt();

    graph.setRebuildGraphOnChange (false);
    graph.setConnectionsValueTree (tree);
    EXPECT_FALSE (graph.wasSequenceRebuilt());
    graph.setRebuildGraphOnChange (true);
    EXPECT_TRUE (graph.wasSequenceRebuilt());
}
