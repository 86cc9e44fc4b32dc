/*
 * Checks how the graph saves its connections into a ValueTree and restores them, along with the
 * node name table that the saved rows use. Each saved child is a Connection holding SourceNode,
 * SourceChannel, DestinationNode and DestinationChannel as text; makeTree and readTree turn lists
 * of Row into such trees and back, so expected and saved states compare as vectors. Restoring
 * accepts only the four standard stereo links, in any order. A damaged section makes the graph
 * restore the standard links and log one warning naming the first fault, while a missing or empty
 * section keeps the present links, or restores the standard ones when there are none.
 */
#include "graph/ZELNodeNames.h"
#include "tests/graph/InstanceGraph.h"
#include "tests/graph/LogCheck.h"

#include <gtest/gtest.h>

namespace
{
// One saved connection as the four strings a child carries; equality compares all four, so whole
// saves compare with ==.
struct Row
{
    juce::String sourceNode, sourceChannel, destinationNode, destinationChannel;

    bool operator== (const Row& other) const
    {
        return sourceNode == other.sourceNode && sourceChannel == other.sourceChannel
            && destinationNode == other.destinationNode && destinationChannel == other.destinationChannel;
    }
};

// Lets gtest print a mismatched row as node:channel -> node:channel.
std::ostream& operator<< (std::ostream& os, const Row& r)
{
    return os << r.sourceNode << ":" << r.sourceChannel << " -> " << r.destinationNode << ":" << r.destinationChannel;
}

// Builds a section of the given type with one Connection child per row, setting the properties in
// the order the save writes them and using no undo manager.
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

// Reads every child as a Row whatever the child's type, so foreign children show up in
// comparisons.
std::vector<Row> readTree (const juce::ValueTree& tree)
{
    std::vector<Row> rows;

    for (const auto& child : tree)
        rows.push_back ({ child["SourceNode"].toString(), child["SourceChannel"].toString(),
                          child["DestinationNode"].toString(), child["DestinationChannel"].toString() });

    return rows;
}

// The four rows the standard stereo graph saves, in the order the save writes them: input to
// filter for channels 0 and 1, then filter to output; endpoint channels are plain numbers, while
// filter channels are names.
const std::vector<Row> standardRows {
    { "AudioInputNode", "0", "ZELOrvelFilterNode_Main", "AudioIn0" },
    { "AudioInputNode", "1", "ZELOrvelFilterNode_Main", "AudioIn1" },
    { "ZELOrvelFilterNode_Main", "AudioOut0", "AudioOutputNode", "0" },
    { "ZELOrvelFilterNode_Main", "AudioOut1", "AudioOutputNode", "1" }
};

class ConnectionTreeTest : public orveltest::InstanceGraphTest
{
protected:
    // The same two stereo links as the standard rows, added here without suspending rebuilds.
    void connectStandard()
    {
        graph.createAndAddConnection (1, 0, 3, 0, true);
        graph.createAndAddConnection (3, 0, 4, 0, true);
    }

    // Removes every link one at a time, turning the graph's node IDs and channel indices back into
    // the int arguments that findAndRemoveConnection takes.
    void removeAll()
    {
        for (const auto& c : graph.getConnections())
            graph.findAndRemoveConnection ((int) c.source.nodeID.uid, c.source.channelIndex,
                                           (int) c.destination.nodeID.uid, c.destination.channelIndex, false);
    }

    // Saves under the type Connections and reads the result back as rows.
    std::vector<Row> saved() { return readTree (graph.getConnectionsValueTree ("Connections")); }
};
} // namespace

// getNodeID matches names with exact case and gives -1 for any name it lacks, and getNodeName
// gives ERROR for an ID outside the table, here 6.
TEST (ZELNodeNamesTest, NamesAndIdsMatchTheTables)
{
    EXPECT_EQ (ZELNodeDefines::getNodeID ("ZELOrvelFilterNode_Main"), 3);
    EXPECT_EQ (ZELNodeDefines::getNodeID ("zelorvelfilternode_main"), -1);
    EXPECT_EQ (ZELNodeDefines::getNodeID ("Nothing"), -1);
    EXPECT_EQ (ZELNodeDefines::getNodeName (5), "MidiOutputNode");
    EXPECT_EQ (ZELNodeDefines::getNodeName (6), "ERROR");
}

// The section itself carries no properties, and each child lists SourceNode first and
// DestinationChannel fourth.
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

// Restores a reordered section into an emptied graph twice; the second restore must not double any
// link, the suspension count must return to zero and no warning may be logged.
TEST_F (ConnectionTreeTest, TheStandardConnectionsRestoreInAnyOrderWithoutALine)
{
    connectStandard();
    auto tree = graph.getConnectionsValueTree ("Whatever");   // the section's own name is not read
    // Moving the first child to the end checks that restoring does not depend on row order.
    tree.moveChild (0, 3, nullptr);

    removeAll();
    ASSERT_TRUE (graph.getConnections().empty());

    graph.setConnectionsValueTree (tree);
    graph.setConnectionsValueTree (tree);

    EXPECT_EQ (saved(), standardRows);
    EXPECT_EQ (node->getInputChannelDetails()[0].connections.size(), 1u);
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
    EXPECT_FALSE (orveltest::instanceLogged (logger, "WARN ", "Saved connections"));
}

//==============================================================================
// Saved connections other than exactly the standard ones are not used, whatever the graph held
// before (here: the inputs crossed): the graph ends with the standard connections and one line
// names the first thing that is wrong.
namespace test_zel_connection_tree_tests
{
// One damaged section: the gtest name, the rows to restore, and the text expected inside the
// warning's parentheses.
struct DamagedTreeCase
{
    const char* name;
    std::vector<Row> rows;
    const char* logged;

    friend void PrintTo (const DamagedTreeCase& c, std::ostream* os) { *os << c.name; }
};

class ConnectionTreeDamageTest : public ConnectionTreeTest,
                                 public ::testing::WithParamInterface<DamagedTreeCase>
{
};

// The graph starts with crossed inputs and is prepared, so the test sees the standard links
// replace them, the node's records follow, and the render sequence is prepared again afterwards.
TEST_P (ConnectionTreeDamageTest, EndsWithTheStandardConnectionsAndOneLine)
{
    graph.createAndAddConnection (1, 0, 3, 1, false);
    graph.createAndAddConnection (1, 1, 3, 0, false);
    graph.createAndAddConnection (3, 0, 4, 0, true);
    graph.prepareToPlay (44100.0, 64);

    EXPECT_NO_THROW (graph.setConnectionsValueTree (makeTree (GetParam().rows)));

    EXPECT_EQ (saved(), standardRows);
    EXPECT_EQ (node->getInputChannelDetails()[0].connections, (std::vector<ZELNodeAndChannel> { { 1, 0 } }));
    EXPECT_EQ (node->getInputChannelDetails()[1].connections, (std::vector<ZELNodeAndChannel> { { 1, 1 } }));
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
    EXPECT_TRUE (graph.isRenderSequencePrepared());
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", juce::String ("Saved connections not used (") + GetParam().logged
                                                                 + "); the standard connections were restored."));
}

// Copies of the standard rows by position, for building damaged sections that differ in a single
// row.
const Row in0 = standardRows[0], in1 = standardRows[1], out0 = standardRows[2], out1 = standardRows[3];

// Faults are reported as an unknown node (names are case-exact), an unknown channel (text that is
// not a plain number, no number at all, or a filter channel of the wrong side), a row that parses
// but is not a standard link, or a missing link; in1 alone reports in0 as missing, the first
// standard link not found.
INSTANTIATE_TEST_SUITE_P (Trees, ConnectionTreeDamageTest, ::testing::Values (
    DamagedTreeCase { "CrossedInputs",
                      { { "AudioInputNode", "0", "ZELOrvelFilterNode_Main", "AudioIn1" }, { "AudioInputNode", "1", "ZELOrvelFilterNode_Main", "AudioIn0" }, out0, out1 },
                      "not a standard connection: AudioInputNode 0 -> ZELOrvelFilterNode_Main AudioIn1" },
    DamagedTreeCase { "NumberWithText", { in0, { "AudioInputNode", " +1x", "ZELOrvelFilterNode_Main", "AudioIn1" }, out0, out1 },
                      "unknown channel \" +1x\" of AudioInputNode" },
    DamagedTreeCase { "NoNumber", { in0, in1, out0, { "ZELOrvelFilterNode_Main", "AudioOut1", "AudioOutputNode", "" } },
                      "unknown channel \"\" of AudioOutputNode" },
    DamagedTreeCase { "NegativeNumber", { { "AudioInputNode", "-1", "ZELOrvelFilterNode_Main", "AudioIn0" }, in1, out0, out1 },
                      "not a standard connection: AudioInputNode -1 -> ZELOrvelFilterNode_Main AudioIn0" },
    DamagedTreeCase { "NamesInAnotherCase", { { "AudioInputNode", "0", "zelorvelfilternode_main", "AudioIn0" }, in1, out0, out1 },
                      "unknown node \"zelorvelfilternode_main\"" },
    DamagedTreeCase { "AFilterChannelOfTheWrongSide", { in0, in1, out0, { "ZELOrvelFilterNode_Main", "AudioIn1", "AudioOutputNode", "1" } },
                      "unknown channel \"AudioIn1\" of ZELOrvelFilterNode_Main" },
    DamagedTreeCase { "RefusedByTheGraph", { in0, in1, out0, out1, { "ZELOrvelFilterNode_Main", "MidiChannelIndex", "AudioOutputNode", "0" } },
                      "not a standard connection: ZELOrvelFilterNode_Main MidiChannelIndex -> AudioOutputNode 0" },
    DamagedTreeCase { "NoUsableChild", { { "Nowhere", "0", "AudioOutputNode", "0" } }, "unknown node \"Nowhere\"" },
    DamagedTreeCase { "OnlyOneConnection", { in1 }, "missing connection AudioInputNode 0 -> ZELOrvelFilterNode_Main AudioIn0" }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace test_zel_connection_tree_tests

// A child whose type is not Connection and a child lacking SourceChannel each count as damage,
// even though all four standard rows are also present.
TEST_F (ConnectionTreeTest, ChildrenOfAnotherTypeOrWithAttributesMissingAreDamage)
{
    auto tree = makeTree (standardRows);
    tree.appendChild (juce::ValueTree ("NotAConnection"), nullptr);
    graph.setConnectionsValueTree (tree);

    auto partial = makeTree (standardRows);
    partial.getChild (2).removeProperty ("SourceChannel", nullptr);
    graph.setConnectionsValueTree (partial);

    EXPECT_EQ (saved(), standardRows);
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "(unknown element <NotAConnection>)"));
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "(no attribute SourceChannel)"));
}

//==============================================================================
class ConnectionTreeFallbackTest : public ConnectionTreeTest,
                                   public ::testing::WithParamInterface<const char*>
{
protected:
    // Missing gives an invalid ValueTree; Empty gives a valid Connections section with no
    // children.
    juce::ValueTree makeBadTree() const
    {
        const juce::String kind (GetParam());

        if (kind == "Missing")
            return {};

        return juce::ValueTree ("Connections");
    }
};

// A section that is missing or empty names no connection at all.
TEST_P (ConnectionTreeFallbackTest, AnUnusableSectionKeepsThePresentConnections)
{
    // The present standard links and the prepared state must survive an unusable section, with the
    // render sequence still prepared.
    connectStandard();
    graph.prepareToPlay (44100.0, 64);

    EXPECT_NO_THROW (graph.setConnectionsValueTree (makeBadTree()));

    EXPECT_EQ (saved(), standardRows);
    EXPECT_EQ (node->getInputChannelDetails()[0].connections.size(), 1u);
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
    EXPECT_TRUE (graph.isRenderSequencePrepared());
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "present connections were kept"));
}

// With nothing connected, the same unusable section falls back to restoring the standard links, so
// the node's output 1 ends connected.
TEST_P (ConnectionTreeFallbackTest, AnUnusableSectionOnAnEmptyGraphRestoresTheStandardConnections)
{
    EXPECT_NO_THROW (graph.setConnectionsValueTree (makeBadTree()));

    EXPECT_EQ (saved(), standardRows);
    EXPECT_TRUE (node->getOutputChannelDetails()[1].connected);
    EXPECT_EQ (graph.getRebuildSuspendCount(), 0);
    EXPECT_TRUE (orveltest::instanceLogged (logger, "WARN ", "standard connections were restored"));
}

INSTANTIATE_TEST_SUITE_P (Sections, ConnectionTreeFallbackTest,
                          ::testing::Values ("Missing", "Empty"));

// A Bypassed property already set on the node's tree is applied during the restore, so the
// prepared node is released and reports itself bypassed.
TEST_F (ConnectionTreeTest, TheRestoredBypassPropertyTakesEffect)
{
    connectStandard();
    graph.prepareToPlay (44100.0, 64);
    node->getPropertyTree().setProperty ("Bypassed", true, nullptr);

    graph.setConnectionsValueTree (graph.getConnectionsValueTree ("Connections"));

    EXPECT_FALSE (node->isPrepared());
    EXPECT_TRUE (node->isNodeBypassed());
}

// Inside an outer suspension the whole restore does not rebuild; the one rebuild comes when the
// outer suspension ends.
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
