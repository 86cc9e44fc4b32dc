/*
 * Tests ZELProcessorNodeBase through ZELTestNode, which records each hook the base runs. The
 * fixture points one test processor interface at a session and a graph manager. It then adds one
 * node with ID 1 to a stereo graph and renders by calling that node's processBlock on a 32-sample
 * buffer, outside the graph. The tests check the order of hooks on the first and later blocks,
 * that pending events run their hooks once, how equal connections are counted, and that meter
 * lookups never insert. They also check how copyValueTree keeps or overrides properties listed in
 * the session's lock list for the node, LOCKED_PROPS_1.
 */
#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/ZELAudioGraphManager.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "core/ZELSessionInfo.h"
#include "tests/graph/ZELTestNode.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

using NodeID = VarnockAudio::AudioProcessorGraph::NodeID;
using orveltest::ZELTestNode;

namespace
{
class NodeBaseTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        pi.graphManager = &graph;
        pi.sessionInfo = &session;
        session._setDefaultValues();
        graph.setPlayConfigDetails (2, 2, 44100.0, 512);
        auto testNode = std::make_unique<ZELTestNode> (&pi, 1);
        // Ownership moves to the graph on the next line, so this raw pointer is valid only while
        // graph lives.
        node = testNode.get();
        graph.addNode (std::move (testNode), NodeID (1));
    }

    void renderNodeDirectly()
    {
        juce::AudioBuffer<float> buffer (2, 32);
        buffer.clear();
        juce::MidiBuffer midi;
        // Called on the node directly, so calls holds only what this node and its base ran for one
        // block.
        node->processBlock (buffer, midi);
    }

    orveltest::TestProcessorInterface pi;
    // pi is declared before session and graph, so it exists when both are given its address here.
    ZELSessionInfo session { &pi, juce::ValueTree (ZELSessionInfo::mSessionInfoChunkName) };
    ZELAudioGraphManager graph { &pi };
    ZELTestNode* node = nullptr;
};
} // namespace

TEST_F (NodeBaseTest, ANewNodeHasItsTreeChannelsAndMeters)
{
    // Built outside the graph and never rendered, so it is expected to report not prepared; its ID
    // of 3 gives an empty display name, while the fixture's node with ID 1 is expected to be
    // named.
    ZELTestNode filter (&pi, 3);

    EXPECT_TRUE (filter.getPropertyTree().hasType ("ZELOrvelFilterNode_Main"));
    EXPECT_EQ (filter.getPropertyTree().getProperty ("SubPresetName").toString(), "DEFAULT");
    EXPECT_EQ (filter.getInputChannelDetails().size(), 2u);
    EXPECT_EQ (filter.getOutputChannelDetails().size(), 2u);
    EXPECT_EQ (filter.getParameterHandler().getNumSlots(), 11);
    EXPECT_EQ (filter.getCustomizableDisplayName(), "");
    EXPECT_EQ (node->getCustomizableDisplayName(), "AudioInputNode");
    EXPECT_FALSE (filter.isPrepared());
}

TEST_F (NodeBaseTest, MeterValuesAreReadAndWrittenWithoutInserting)
{
    node->setMeterValue (ZELProcessorNodeBase::INPUT_AMP_RIGHT, 0.75f);
    // An unknown meter name is expected to be ignored on write and read back as 0, as is a known
    // meter that was never set.
    node->setMeterValue ("NOT_A_METER", 1.0f);

    EXPECT_EQ (node->getMeterValue (ZELProcessorNodeBase::INPUT_AMP_RIGHT), 0.75f);
    EXPECT_EQ (node->getMeterValue (ZELProcessorNodeBase::INPUT_AMP_LEFT), 0.0f);
    EXPECT_EQ (node->getMeterValue ("NOT_A_METER"), 0.0f);
}

TEST_F (NodeBaseTest, AFreshNodePreparesItselfAndSyncsBeforeAnyOtherHook)
{
    renderNodeDirectly();

    // The first block prepares the node itself and runs the start hooks before the mapped
    // parameters and the audio; the second block runs only the per-block hooks.
    const std::vector<std::string> expected { "prepare", "assert", "initMapped", "startSync", "mapped", "process" };
    EXPECT_EQ (node->calls, expected);

    node->calls.clear();
    renderNodeDirectly();
    EXPECT_EQ (node->calls, (std::vector<std::string> { "assert", "mapped", "process" }));
}

TEST_F (NodeBaseTest, PendingFlagsRunTheirHooksOnceAtTheNextBlock)
{
    renderNodeDirectly();
    node->calls.clear();

    // Each call only marks work as pending; the expected list shows all of it run in the next
    // block in the base's own order, with ended after mapped even though playback stopped first.
    node->playbackChanged (ZELPlaybackStopped);
    node->reset();
    node->setTempoChangePending();
    renderNodeDirectly();

    const std::vector<std::string> expected { "assert", "initMapped", "startSync", "resync", "mapped", "ended", "process" };
    EXPECT_EQ (node->calls, expected);

    node->calls.clear();
    renderNodeDirectly();
    EXPECT_EQ (node->calls, (std::vector<std::string> { "assert", "mapped", "process" }));
}

TEST_F (NodeBaseTest, RemovingOneOfTwoEqualConnectionsKeepsTheChannelConnected)
{
    // Adding the same far end twice and removing it once leaves one entry, so equal connections
    // are counted. The channel stays connected until its list is empty.
    node->connectionChanged (ZELInputSide, ZELAddConnection, 0, { 2, 0 });
    node->connectionChanged (ZELInputSide, ZELAddConnection, 0, { 2, 0 });
    node->connectionChanged (ZELInputSide, ZELRemoveConnection, 0, { 2, 0 });

    EXPECT_TRUE (node->getInputChannelDetails()[0].connected);
    EXPECT_EQ (node->getInputChannelDetails()[0].connections.size(), 1u);

    // Removing a far end that is not in the list changes nothing.
    node->connectionChanged (ZELInputSide, ZELRemoveConnection, 0, { 2, 1 }); // no such far end
    EXPECT_TRUE (node->getInputChannelDetails()[0].connected);
    node->connectionChanged (ZELInputSide, ZELRemoveConnection, 0, { 2, 0 });
    EXPECT_FALSE (node->getInputChannelDetails()[0].connected);
}

TEST_F (NodeBaseTest, AnyConnectionChangeClearsTheModulatedSlots)
{
    // Slot 4 is marked modulated so the following output-side change can be seen to clear it.
    node->getParameterHandler().setSlotModulated (4, true);
    node->connectionChanged (ZELOutputSide, ZELAddConnection, 1, { 4, 1 });
    EXPECT_FALSE (node->getParameterHandler().isSlotModulated (4));
}

//==============================================================================
TEST_F (NodeBaseTest, LockedPropertiesKeepTheirValueUnlessLocksAreIgnored)
{
    auto& tree = node->getPropertyTree();
    tree.setProperty ("Mode", 4, nullptr);
    tree.setProperty ("Depth", 0.5, nullptr);
    tree.setProperty ("Shape", "sine", nullptr);

    session.setPropertyLocked (1, "Mode", true);
    session.setPropertyLocked (1, "Depth", true);
    session.setPropertyLocked (1, "Depth", false);
    // Writes false straight into the node's lock list, so Shape is listed but unlocked; Depth is
    // locked then unlocked, and only Mode stays locked.
    session.mSessionTree.getChildWithName ("LOCKED_PROPS_1").setProperty ("Shape", false, nullptr);

    juce::ValueTree incoming { tree.getType() };
    incoming.setProperty ("Depth", 0.9, nullptr);
    incoming.setProperty ("Shape", "saw", nullptr);
    incoming.appendChild (juce::ValueTree ("Child"), nullptr);

    // With locks respected, Mode keeps 4 though incoming lacks it, Depth and Shape take 0.9 and
    // "saw", and the child is copied.
    node->copyValueTree (incoming.createCopy(), false);

    EXPECT_EQ ((int) tree.getProperty ("Mode"), 4); // locked, and missing from the incoming tree
    EXPECT_EQ ((double) tree.getProperty ("Depth"), 0.9);
    EXPECT_EQ (tree.getProperty ("Shape").toString(), "saw");
    EXPECT_EQ (tree.getNumChildren(), 1);

    // With locks ignored, the tree becomes the incoming one, so Mode is removed.
    node->copyValueTree (incoming.createCopy(), true);
    EXPECT_FALSE (tree.hasProperty ("Mode"));
}

TEST_F (NodeBaseTest, ACopyWithoutALockListCreatesAnEmptyOne)
{
    ASSERT_FALSE (session.mSessionTree.getChildWithName ("LOCKED_PROPS_1").isValid());

    juce::ValueTree incoming { node->getPropertyTree().getType() };
    incoming.setProperty ("Mode", 2, nullptr);
    // The copy is expected to create an empty lock list for node 1 and still apply Mode.
    node->copyValueTree (incoming, false);

    const auto lockList = session.mSessionTree.getChildWithName ("LOCKED_PROPS_1");
    ASSERT_TRUE (lockList.isValid());
    EXPECT_EQ (lockList.getNumProperties(), 0);
    EXPECT_EQ ((int) node->getPropertyTree().getProperty ("Mode"), 2);
}

TEST_F (NodeBaseTest, AnInvalidTreeLeavesThePropertiesAlone)
{
    node->getPropertyTree().setProperty ("Mode", 4, nullptr);
    // A default, invalid tree is expected to be ignored without throwing.
    EXPECT_NO_THROW (node->copyValueTree ({}, false));
    EXPECT_EQ ((int) node->getPropertyTree().getProperty ("Mode"), 4);
}
