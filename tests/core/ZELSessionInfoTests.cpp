/*
 * Tests ZELSessionInfo on a bare SessionInfo tree, with defaults applied in SetUp. It checks the
 * four default properties in their order and a fresh 32-hex-digit session id for each processor.
 * Restoring a saved tree must keep its values and add the missing defaults. Parameter locks are
 * prefixed properties on the root, and property locks live in one LOCKED_PROPS_<index> child per
 * node. Clearing the new-session flag notifies listeners only once, and the audio thread reads the
 * tempo factor from an atomic copy that follows every way the tree changes.
 */
#include "constants/ZELBrowserSortType.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELSessionInfoDefines.h"
#include "processor/OrvelFilterAudioProcessor.h"
#include "core/ZELSessionInfo.h"

#include <gtest/gtest.h>

#include <regex>

namespace
{
namespace Keys = ZELSessionInfoDefines;

class SessionSettingsTest : public ::testing::Test
{
protected:
    // The processor pointer is null, and the tree's type comes from the class's own chunk name,
    // which the first test expects to read SessionInfo.
    ZELSessionInfo session { nullptr, juce::ValueTree (juce::Identifier (ZELSessionInfo::mSessionInfoChunkName)) };

    void SetUp() override { session._setDefaultValues(); }
};

TEST_F (SessionSettingsTest, AFreshSessionHoldsExactlyTheDefaults)
{
    const auto& tree = session.mSessionTree;

    EXPECT_EQ (tree.getType().toString(), "SessionInfo");
    // An ASSERT stops the test here, because the index-based getPropertyName checks below only
    // make sense with exactly four properties.
    ASSERT_EQ (tree.getNumProperties(), 4);
    EXPECT_EQ (tree.getPropertyName (0), Keys::GlobalBPMScalar);
    EXPECT_EQ (tree.getPropertyName (1), BROWSER_SORT_TYPE_PROP);
    EXPECT_EQ (tree.getPropertyName (2), Keys::IsNewSession);
    EXPECT_EQ (tree.getPropertyName (3), Keys::SessionID);

    EXPECT_TRUE (tree[Keys::GlobalBPMScalar].isDouble());
    EXPECT_EQ ((double) tree[Keys::GlobalBPMScalar], 1.0);
    EXPECT_EQ ((int) tree[BROWSER_SORT_TYPE_PROP], 2);
    EXPECT_TRUE ((bool) tree[Keys::IsNewSession]);
    // The id must be exactly 32 lowercase hex digits, with no dashes or braces.
    EXPECT_TRUE (std::regex_match (tree[Keys::SessionID].toString().toStdString(), std::regex ("[0-9a-f]{32}")));
    EXPECT_EQ (tree.getNumChildren(), 0);
}

TEST_F (SessionSettingsTest, EveryInstanceDrawsItsOwnSessionId)
{
    // Two processors built in the same process must not share a session id.
    OrvelFilterAudioProcessor first, second;
    EXPECT_NE (first.getSessionInfo()->mSessionTree[Keys::SessionID], second.getSessionInfo()->mSessionTree[Keys::SessionID]);
}

TEST_F (SessionSettingsTest, ARestoredSessionKeepsItsValuesAndGainsMissingDefaults)
{
    juce::ValueTree saved ("SessionInfo");
    saved.setProperty (Keys::SessionID, "0123456789abcdef0123456789abcdef", nullptr);
    // A lock is saved in each of its two forms: a prefixed root property for a parameter and a
    // LOCKED_PROPS_3 child for a node property. Both must survive the restore.
    saved.setProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_Cutoff", true, nullptr);
    saved.appendChild (juce::ValueTree ("LOCKED_PROPS_3").setProperty ("FilterMode", true, nullptr), nullptr);

    session.restoreFrom (saved);

    EXPECT_EQ (session.mSessionTree[Keys::SessionID].toString(), "0123456789abcdef0123456789abcdef");
    // The saved tree had no tempo factor, sort type or new-session flag, so these three come back
    // as their defaults.
    EXPECT_EQ ((double) session.mSessionTree[Keys::GlobalBPMScalar], 1.0);
    EXPECT_EQ ((int) session.mSessionTree[BROWSER_SORT_TYPE_PROP], 2);
    EXPECT_TRUE ((bool) session.mSessionTree[Keys::IsNewSession]);
    EXPECT_TRUE (session.isParameterLocked ("ZELOrvelFilterNode_Main_Cutoff"));
    EXPECT_TRUE (session.isPropertyLocked (3, ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier));
}

TEST_F (SessionSettingsTest, ParameterLocksToggleThroughTheTree)
{
    const juce::String cutoff = "ZELOrvelFilterNode_Main_Cutoff";
    EXPECT_FALSE (session.isParameterLocked (cutoff));

    for (bool expected : { true, false })
    {
        // Each pass writes the negation of the current lock, so the first pass locks and the
        // second unlocks; the property then stays in the tree as false rather than being removed.
        session.mSessionTree.setProperty (ZELSessionInfo::PARAM_LOCK_PREFIX + cutoff, ! session.isParameterLocked (cutoff), nullptr);
        EXPECT_EQ (session.isParameterLocked (cutoff), expected);
    }

    EXPECT_TRUE (session.mSessionTree.hasProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_Cutoff"));
}

TEST_F (SessionSettingsTest, PropertyLocksLiveInOneChildPerNode)
{
    const auto& filterMode = ZELOrvelFilterNodeInfo::FilterModePropertyIdentifier;

    // A query on its own creates the node's empty LOCKED_PROPS_3 child, because the fresh session
    // had no children.
    EXPECT_FALSE (session.isPropertyLocked (3, filterMode));
    const auto child = session.mSessionTree.getChildWithName ("LOCKED_PROPS_3");
    ASSERT_TRUE (child.isValid());
    EXPECT_EQ (child.getNumProperties(), 0);

    session.setPropertyLocked (3, filterMode, true);
    EXPECT_TRUE (session.isPropertyLocked (3, filterMode));
    EXPECT_FALSE (session.isPropertyLocked (4, filterMode));

    session.setPropertyLocked (3, filterMode, false);
    EXPECT_FALSE (child.hasProperty (filterMode));   // removed, not set to false

    // Node indices are not range checked, so -2 gets its own child. With the children made for 3
    // and 4 by the earlier calls, that makes three.
    session.setPropertyLocked (-2, filterMode, true);
    EXPECT_TRUE (session.mSessionTree.getChildWithName ("LOCKED_PROPS_-2").isValid());
    EXPECT_EQ (session.mSessionTree.getNumChildren(), 3);
}

TEST_F (SessionSettingsTest, ClearingTheNewSessionFlagTellsListenersOnce)
{
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    } counter;

    session.mSessionTree.addListener (&counter);
    // The second call finds the flag already false and must not notify again; a count of one
    // covers both calls.
    session.clearNewSessionFlag();
    session.clearNewSessionFlag();
    session.mSessionTree.removeListener (&counter);

    EXPECT_EQ (counter.changes, 1);
    EXPECT_FALSE ((bool) session.mSessionTree[Keys::IsNewSession]);
}

TEST_F (SessionSettingsTest, TheAudioThreadReadsTheTempoFactorFromAnAtomicCopy)
{
    EXPECT_EQ (session.getGlobalBPMScalar(), 1.0f);

    session.mSessionTree.setProperty (Keys::GlobalBPMScalar, 2.0, nullptr);
    EXPECT_EQ (session.getGlobalBPMScalar(), 2.0f);

    juce::ValueTree saved ("SessionInfo");
    // Restoring must refresh the atomic copy as well and convert the string read from XML to a
    // number.
    saved.setProperty (Keys::GlobalBPMScalar, "0.25", nullptr);   // as read back from XML
    session.restoreFrom (saved);
    EXPECT_EQ (session.getGlobalBPMScalar(), 0.25f);

    // With the property gone, the copy falls back to 1.0 rather than keeping 0.25.
    session.mSessionTree.removeProperty (Keys::GlobalBPMScalar, nullptr);
    EXPECT_EQ (session.getGlobalBPMScalar(), 1.0f);
}

TEST_F (SessionSettingsTest, TheProcessorBuildsItsSession)
{
    OrvelFilterAudioProcessor processor;
    ASSERT_NE (processor.getSessionInfo(), nullptr);
    EXPECT_EQ (processor.getSessionInfo()->mSessionTree.getNumProperties(), 4);
}
} // namespace
