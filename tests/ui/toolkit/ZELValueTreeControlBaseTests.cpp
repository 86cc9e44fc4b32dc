// Binding a control to a property of the session, global or a node's tree.
#include "parameters/ZELParameterManagerInterface.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
/** Node trees by id; an unknown id gives an invalid tree, as the parameter manager does. */
struct NodeTrees : ZELParameterManagerInterface
{
    // Only getNodeValueTree is used by these tests; the other overrides return null, zero or empty
    // trees.
    ZELParameter* getParameterForID (int) override { return nullptr; }
    float getLiveParameterValue (int) override { return 0.0f; }
    float getLiveParameterMappedValue (int) override { return 0.0f; }
    ZELParameter* getParameterForIdString (juce::String) override { return nullptr; }
    juce::ValueTree getParameterValueTree() override { return {}; }
    juce::ValueTree getParameterSubPresetValueTree (int) override { return {}; }
    void setParameterValueTree (juce::ValueTree, bool) override {}
    void setParameterSubPresetValueTree (juce::ValueTree, int) override {}

    // Returns by reference, so an unknown id needs a member to refer to. missing is reset to an
    // invalid tree on every call; e.g. id 9 gives an invalid tree, which
    // AMissingPropertyReadsAsTheIntZero checks stays invalid after a write.
    juce::ValueTree& getNodeValueTree (int nodeId) override
    {
        if (nodeId == 3)
            return filterNode;

        missing = {};
        return missing;
    }

    juce::ValueTree filterNode { "ZELOrvelFilterNode" }, missing;
};

/** Records every refresh and the thread it ran on; the log outlives the control. */
struct RecordingControl : ZELValueTreeControlBase
{
    // The log is shared, so a control can be deleted while its refreshes are still queued and the
    // test can still read the log afterwards.
    RecordingControl (ZELProcessorInterface* pi, std::shared_ptr<juce::StringArray> logToUse)
        : ZELValueTreeControlBase (pi), log (std::move (logToUse)) {}

    void updateFromValueTree (const juce::Identifier& property) override
    {
        // Each entry is the thread prefix plus the property, e.g. "message:Level"; a refresh for
        // an empty identifier logs just "message:".
        log->add ((juce::MessageManager::existsAndIsCurrentThread() ? "message:" : "other:") + property.toString());
    }

    std::shared_ptr<juce::StringArray> log;
};

/** Logs the fade calls in order with the refreshes. */
struct FadeLoggingProcessor : orveltest::UiTestProcessor
{
    // Appending to the controls' log puts fades and refreshes into one ordered sequence.
    void waitForFadeout() override { log->add ("fade-out"); }
    void fadeIn() override { log->add ("fade-in"); }
    std::shared_ptr<juce::StringArray> log = std::make_shared<juce::StringArray>();
};

class ValueTreeBinding : public ::testing::Test
{
protected:
    // The body runs after every member, the control included, is constructed. So the node trees
    // are installed before any test binds the control, not before the control exists.
    ValueTreeBinding() { pi.parameterManager = &nodes; }

    FadeLoggingProcessor pi;
    NodeTrees nodes;
    // Declared after pi, so the log it refers to already exists when control copies it on the next
    // line.
    std::shared_ptr<juce::StringArray>& log = pi.log;
    RecordingControl control { &pi, log };
};

//==============================================================================
struct TreeCase
{
    const char* name;
    int nodeId;
    // Gives the tree the node id should resolve to, so the case can write to it directly and read
    // back what the control wrote.
    juce::ValueTree& (*tree) (FadeLoggingProcessor&, NodeTrees&);
};

class BoundTrees : public ValueTreeBinding, public ::testing::WithParamInterface<TreeCase> {};

TEST_P (BoundTrees, TheNodeIdChoosesTheTreeThatIsReadWrittenAndHeard)
{
    auto& tree = GetParam().tree (pi, nodes);
    control.setNodePropertyID (GetParam().nodeId, "Level");
    EXPECT_EQ (*log, juce::StringArray ("message:Level"));   // at once, before any change

    tree.setProperty ("Level", 7, nullptr);
    // A change made on the tree itself gives a second refresh, on the message thread.
    EXPECT_EQ (*log, juce::StringArray ({ "message:Level", "message:Level" }));
    EXPECT_EQ (control.getCurrentPropertyValue(), juce::var (7));

    control.setCurrentPropertyValue (8);
    EXPECT_EQ (tree.getProperty ("Level"), juce::var (8));
    // The control's own write of a new value is heard as well, giving the third entry.
    EXPECT_EQ (log->size(), 3);
}

// The ids are the reserved session and global ids (see StartsUnboundWithTheReservedIds) and the
// filter node's 3.
INSTANTIATE_TEST_SUITE_P (NodeIds, BoundTrees, ::testing::Values (
    TreeCase { "Session101010101", 101010101, [] (FadeLoggingProcessor& p, NodeTrees&) -> juce::ValueTree& { return p.session.mSessionTree; } },
    TreeCase { "Global2130440", 2130440, [] (FadeLoggingProcessor& p, NodeTrees&) -> juce::ValueTree& { return p.global.tree; } },
    TreeCase { "FilterNode3", 3, [] (FadeLoggingProcessor&, NodeTrees& n) -> juce::ValueTree& { return n.filterNode; } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (ValueTreeBinding, ANamedPropertyIgnoresItsNeighboursAndAnEmptyOneHearsAll)
{
    control.setNodePropertyID (3, "Level");
    // "Other" changes on the node the control listens to, but the control refreshes only for
    // "Level", so the log keeps its single binding entry.
    nodes.filterNode.setProperty ("Other", 1, nullptr);
    EXPECT_EQ (log->size(), 1);

    RecordingControl any (&pi, log);
    any.setNodePropertyID (3, {});
    nodes.filterNode.setProperty ("Other", 2, nullptr);
    // In order, the entries are the control's binding, the binding of any with the empty id, and
    // any hearing the change to "Other".
    EXPECT_EQ (log->joinIntoString (","), "message:Level,message:,message:Other");
}

TEST_F (ValueTreeBinding, AWriteOnAnotherThreadRefreshesLaterOnTheMessageThread)
{
    control.setNodePropertyID (3, "Level");
    // The write has finished when join returns, yet its refresh is only queued and not run on the
    // writing thread.
    std::thread ([this] { nodes.filterNode.setProperty ("Level", 5, nullptr); }).join();
    EXPECT_EQ (log->size(), 1);

    // pumpMessagesUntil runs the message loop until the queued refresh lands.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([this] { return log->size() == 2; }));
    EXPECT_EQ ((*log)[1], "message:Level");
}

TEST_F (ValueTreeBinding, ARefreshQueuedForADeletedControlDoesNothing)
{
    auto doomed = std::make_unique<RecordingControl> (&pi, log);
    doomed->setNodePropertyID (3, "Level");
    std::thread ([this] { nodes.filterNode.setProperty ("Level", 5, nullptr); }).join();
    // Deleted while the refresh from the other thread is still queued.
    doomed.reset();

    // After pumping, the log holds only the binding entry from before the deletion.
    orveltest::pumpMessages (50);
    EXPECT_EQ (*log, juce::StringArray ("message:Level"));
}

TEST_F (ValueTreeBinding, AMissingPropertyReadsAsTheIntZero)
{
    control.setNodePropertyID (3, "Absent");
    const auto value = control.getCurrentPropertyValue();
    // Checked as an int and not only as 0, for a property the tree does not have.
    EXPECT_TRUE (value.isInt());
    EXPECT_EQ ((int) value, 0);

    RecordingControl unbound (&pi, log);
    // Unbound, and bound to an unknown node, give the same int default.
    EXPECT_TRUE (unbound.getCurrentPropertyValue().isInt());

    RecordingControl missingNode (&pi, log);
    missingNode.setNodePropertyID (9, "Level");
    EXPECT_TRUE (missingNode.getCurrentPropertyValue().isInt());
    missingNode.setCurrentPropertyValue (4);   // an invalid tree takes nothing
    EXPECT_FALSE (nodes.missing.isValid());
}

TEST_F (ValueTreeBinding, WritingTheStoredValueTellsNobody)
{
    nodes.filterNode.setProperty ("Level", 3, nullptr);
    control.setNodePropertyID (3, "Level");

    // 3 is already stored, so nothing changes and no refresh runs; 4 differs and adds one.
    control.setCurrentPropertyValue (3);
    EXPECT_EQ (log->size(), 1);
    control.setCurrentPropertyValue (4);
    EXPECT_EQ (log->size(), 2);
}

TEST_F (ValueTreeBinding, AFadingWriteFadesOutWritesAndFadesIn)
{
    control.setNodePropertyID (3, "Level");
    control.mFadeOnWrite = true;
    // Cleared after binding, so the log shows only what the write does.
    log->clear();

    control.setCurrentPropertyValue (2);
    EXPECT_EQ (log->joinIntoString (","), "fade-out,message:Level,fade-in");

    control.mFadeOnWrite = false;
    // With the flag off, the second write only refreshes, without fades.
    control.setCurrentPropertyValue (3);
    EXPECT_EQ (log->joinIntoString (","), "fade-out,message:Level,fade-in,message:Level");
}

TEST_F (ValueTreeBinding, DisconnectingStopsListeningAndForgetsTheBinding)
{
    control.setNodePropertyID (3, "Level");
    control.disconnectFromNodes();

    EXPECT_TRUE (control.mNodeIDs.isEmpty());
    EXPECT_FALSE (control.mPropertyID.isValid());

    nodes.filterNode.setProperty ("Level", 1, nullptr);
    // A change after disconnecting leaves only the entry from binding.
    EXPECT_EQ (log->size(), 1);
}

TEST_F (ValueTreeBinding, StartsUnboundWithTheReservedIds)
{
    EXPECT_TRUE (control.mNodeIDs.isEmpty());
    EXPECT_EQ (control.mSessionInfoNodeID, 101010101);
    EXPECT_EQ (control.mGlobalInfoNodeID, 2130440);
    EXPECT_FALSE (control.mFadeOnWrite);
    EXPECT_FALSE (control.mPropertyLockable);
}
} // namespace
