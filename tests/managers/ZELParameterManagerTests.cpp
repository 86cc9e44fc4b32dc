/*
 * Tests the parameter manager of a rig with eleven rows (0 to 10). It covers lookups by index,
 * host id and string id, live values, and the "Parameters" tree saved and restored. It also covers
 * locks kept as session properties, sub-preset trees with short ids, and node trees. The child and
 * parametersTree helpers build restore input: each child's type is a host id, or a short id for
 * sub-presets, with an optional mapped_value.
 */
#include "tests/parameters/ParameterTestRig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_zel_parameter_manager_tests
{
using orveltest::HostNotificationCounter;
using orveltest::ParameterTestRig;

namespace
{
constexpr int inputGain = 0, cutoff = 3, resonance = 4, morph = 6;

// A void value leaves mapped_value out, so a test can restore a child that carries no value.
juce::ValueTree child (const juce::String& type, const juce::var& mapped)
{
    juce::ValueTree tree { juce::Identifier (type) };

    if (! mapped.isVoid())
        tree.setProperty ("mapped_value", mapped, nullptr);

    return tree;
}

juce::ValueTree parametersTree (std::initializer_list<juce::ValueTree> children)
{
    juce::ValueTree tree { "Parameters" };

    for (const auto& c : children)
        tree.appendChild (c, nullptr);

    return tree;
}
} // namespace

TEST (ZELParameterManagerTest, LooksParametersUpByIndexAndHostId)
{
    ParameterTestRig rig;

    // Ids -1 and 11 fall outside rows 0 to 10.
    EXPECT_EQ (rig.parameters.getParameterForID (-1), nullptr);
    EXPECT_EQ (rig.parameters.getParameterForID (11), nullptr);
    EXPECT_EQ (rig.parameters.getParameterForID (6), &rig.parameter (morph));
    EXPECT_EQ (rig.parameters.getParameterForIdString ("ZELOrvelFilterNode_Main_Morph"), &rig.parameter (morph));
    // String lookup needs the full host id with its node prefix; the short id alone finds nothing.
    EXPECT_EQ (rig.parameters.getParameterForIdString ("Morph"), nullptr);
    EXPECT_EQ (rig.parameters.getParameterForIdString ("ZELOrvelFilterNode_Main_Nothing"), nullptr);
}

TEST (ZELParameterManagerTest, LiveValuesAddTheNodeOffsetAndStayInRange)
{
    ParameterTestRig rig;
    rig.parameter (morph).setValue (0.4f);

    EXPECT_FLOAT_EQ (rig.parameters.getLiveParameterValue (morph), 0.4f);
    EXPECT_FLOAT_EQ (rig.parameters.getLiveParameterMappedValue (morph), rig.parameter (morph).mapValue (0.4f));
    // An index with no parameter reads 0.
    EXPECT_EQ (rig.parameters.getLiveParameterValue (42), 0.0f);
}

TEST (ZELParameterManagerTest, SavedTreeHoldsEveryParameterInRowOrder)
{
    ParameterTestRig rig;
    const auto tree = rig.parameters.getParameterValueTree();

    ASSERT_TRUE (tree.hasType ("Parameters"));
    ASSERT_EQ (tree.getNumChildren(), 11);

    for (int row = 0; row < 11; ++row)
    {
        const auto c = tree.getChild (row);
        EXPECT_EQ (c.getType().toString(), rig.parameter (row).getParamInfo().hostId);
        // Each child holds exactly two properties, unmapped_value then mapped_value.
        ASSERT_EQ (c.getNumProperties(), 2);
        EXPECT_EQ (c.getPropertyName (0).toString(), "unmapped_value");
        EXPECT_EQ (c.getPropertyName (1).toString(), "mapped_value");
    }

    const auto input = tree.getChild (inputGain);
    // Input gain's default lies at 60/72 of its normalised range and maps to 0.
    EXPECT_NEAR ((double) input["unmapped_value"], 60.0 / 72.0, 1.0e-6);
    EXPECT_NEAR ((double) input["mapped_value"], 0.0, 1.0e-6);
}

TEST (ZELParameterManagerTest, RestoredValuesAreClampedToTheCurrentMapping)
{
    ParameterTestRig rig;
    rig.parameter (morph).setValue (0.3f);
    // 30 clamps to input gain's top of 12. Cutoff, given no mapped_value, lands at 20 instead of
    // keeping the 2500 default seen in the sub-preset test. The unknown host id is skipped.
    rig.parameters.setParameterValueTree (parametersTree ({
        child ("ZELOrvelFilterNode_Main_InputGain", 30.0),
        child ("ZELOrvelFilterNode_Main_Cutoff", {}),
        child ("ZELOrvelFilterNode_Main_Morph", std::nan ("")),
        child ("ZELOrvelFilterNode_Main_Unknown", 1.0)
    }), true);

    EXPECT_NEAR (rig.parameter (inputGain).getMappedValue(), 12.0f, 1.0e-4f);
    EXPECT_NEAR (rig.parameter (cutoff).getMappedValue(), 20.0f, 1.0e-3f);
    EXPECT_EQ (rig.parameter (morph).getValue(), 0.3f); // a value that is not finite changes nothing
}

TEST (ZELParameterManagerTest, TheHostHearsOnlyOfValuesThatChanged)
{
    ParameterTestRig rig;
    HostNotificationCounter counter (rig.parameter (inputGain));
    const auto tree = parametersTree ({ child ("ZELOrvelFilterNode_Main_InputGain", -6.0) });

    // With false, a change notifies the host once; the same tree again changes nothing and sends
    // nothing.
    rig.parameters.setParameterValueTree (tree, false);
    EXPECT_EQ (counter.changes, 1);

    rig.parameters.setParameterValueTree (tree, false);
    EXPECT_EQ (counter.changes, 1);

    // With true, the value is set to 3 but the count stays at 1.
    rig.parameters.setParameterValueTree (parametersTree ({ child ("ZELOrvelFilterNode_Main_InputGain", 3.0) }), true);
    EXPECT_EQ (counter.changes, 1);
    EXPECT_NEAR (rig.parameter (inputGain).getMappedValue(), 3.0f, 1.0e-4f);
}

TEST (ZELParameterManagerTest, RoundTripKeepsALockedParameterUnlessTheHostRestores)
{
    ParameterTestRig rig;
    rig.parameter (cutoff).setValue (0.3f);
    rig.parameter (resonance).setValue (0.6f);
    const auto saved = rig.parameters.getParameterValueTree().createCopy();

    rig.parameter (cutoff).setValue (0.9f);
    rig.parameter (resonance).setValue (0.1f);
    // A lock is the session property "PARAM_LOCK_" plus the host id.
    rig.session.mSessionTree.setProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_Cutoff", true, nullptr);

    // With false, locked cutoff keeps 0.9 while resonance gets its saved value back; with true,
    // the lock is overridden.
    rig.parameters.setParameterValueTree (saved, false);
    EXPECT_FLOAT_EQ (rig.parameter (cutoff).getValue(), 0.9f);
    EXPECT_NEAR (rig.parameter (resonance).getValue(), 0.6f, 1.0e-6f);

    rig.parameters.setParameterValueTree (saved, true);
    EXPECT_NEAR (rig.parameter (cutoff).getValue(), 0.3f, 1.0e-5f);
}

TEST (ZELParameterManagerTest, SubPresetTreesUseShortIdsOfTheNodesParameters)
{
    ParameterTestRig rig;
    // Only node 3 holds the rig's parameters, so node 1 yields an empty tree.
    const auto subPreset = rig.parameters.getParameterSubPresetValueTree (3);

    ASSERT_EQ (subPreset.getNumChildren(), 11);
    EXPECT_EQ (subPreset.getChild (cutoff).getType().toString(), "Cutoff");
    EXPECT_EQ (rig.parameters.getParameterSubPresetValueTree (1).getNumChildren(), 0);

    const auto tree = parametersTree ({ child ("Cutoff", 1000.0) });
    // The full restore matches children by host id only, so cutoff keeps its default of 2500.
    rig.parameters.setParameterValueTree (tree, false); // short ids mean nothing here
    EXPECT_NEAR (rig.parameter (cutoff).getMappedValue(), 2500.0f, 0.5f);

    rig.parameters.setParameterSubPresetValueTree (tree, 3);
    EXPECT_NEAR (rig.parameter (cutoff).getMappedValue(), 1000.0f, 0.5f);

    rig.session.mSessionTree.setProperty ("PARAM_LOCK_ZELOrvelFilterNode_Main_Cutoff", true, nullptr);
    // Sub-preset restores also respect the lock, so cutoff stays at 1000.
    rig.parameters.setParameterSubPresetValueTree (parametersTree ({ child ("Cutoff", 400.0) }), 3);
    EXPECT_NEAR (rig.parameter (cutoff).getMappedValue(), 1000.0f, 0.5f);
}

TEST (ZELParameterManagerTest, NodeTreesOfMissingNodesAreInvalid)
{
    ParameterTestRig rig;

    // Node 3's tree has the node's type; a node without parameters, or -1, yields an invalid tree.
    EXPECT_TRUE (rig.parameters.getNodeValueTree (3).hasType ("ZELOrvelFilterNode_Main"));
    EXPECT_FALSE (rig.parameters.getNodeValueTree (1).isValid());
    EXPECT_FALSE (rig.parameters.getNodeValueTree (-1).isValid());
}
} // namespace test_zel_parameter_manager_tests
