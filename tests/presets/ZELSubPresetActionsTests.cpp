/*
 * Checks the sub-preset actions on a test rig. getStandardSubPreset builds a Meta, Node_Properties
 * and Parameters tree for a node and stamps its name on that node. loadSubPreset reads a file, may
 * fade, runs the given load function and then posts a finished message carrying the caller's text.
 * The fixture saves the state, changes it, reloads, and checks restored values, event order,
 * bypass, locked values and the handling of unknown entries. Bad, hostile, deeply nested or
 * section-less files must be refused before any fade, with nothing posted and the load function
 * not run.
 */
#include "constants/ZELParameterIdentifiers.h"
#include "core/ZELFolderManager.h"
#include "tests/presets/PresetTestRig.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

namespace test_zel_sub_preset_actions_tests
{
namespace
{
using presettest::EventLog;
using presettest::PresetTestRig;

// Row indices into the node's parameter list, used both with rig.parameter and as child positions
// in the Parameters section.
constexpr int cutoff = 3, morph = 6;

// Names the user sub-preset folder and is passed as the text that ends the
// "SUB_PRESET_LOAD_FINISHED:" message.
const juce::String group ("Orvel Filter");
const juce::Identifier colour ("Colour");
const juce::Identifier bypassed ("Bypassed");
const juce::Identifier subPresetName ("SubPresetName");

class SubPresetActionsTest : public ::testing::Test
{
protected:
    juce::File userFile (const juce::String& name) const
    {
        // Each test writes its files into the user sub-presets folder for group.
        return ZELFolderManager::getUserSubPresetsFolder (group).getChildFile (name);
    }

    /** Saves the node's state as the preset bar does: the standard tree with Meta filled in. */
    juce::File save (const juce::String& name)
    {
        // Building the tree also stamps name into the node's property tree (checked further down),
        // so save changes the live node as well as writing the file.
        auto tree = rig.subPresets().getStandardSubPreset (3, name);
        auto meta = tree.getChildWithName ("Meta");
        meta.setProperty ("PRODUCT_ID", "orvel-filter", nullptr);
        meta.setProperty ("VERSION", "1.4.0", nullptr);
        return rig.writePreset (userFile (name + ".xml"), tree);
    }

    void setState (float normalised, const juce::String& colourName)
    {
        // Sets every parameter to the same value, so any row tells saved state from current state,
        // for example 0.3 saved against 0.8 current.
        for (int row = 0; row < ZELParameters::NumParameters; ++row)
            rig.parameter (row).setValue (normalised);

        rig.node->getPropertyTree().setProperty (colour, colourName, nullptr);
    }

    void load (juce::File file, bool fade = true)
    {
        // Uses the standard load function for node 3, with a fade unless the caller asks
        // otherwise.
        rig.subPresets().loadSubPreset (file, rig.subPresets().getStandardSubPresetLoadFunction (3), group, fade);
    }

    // Declared before rig, so it is constructed before the rig and destroyed after it.
    orveltest::ScopedVarnockRoot root;
    PresetTestRig rig;
};

//==============================================================================
TEST_F (SubPresetActionsTest, StandardTreeHoldsTheNodeWithoutBypassAndItsParameters)
{
    // Bypasses the node first, to show that the tree leaves Bypassed out while the node keeps it
    // set.
    rig.graph.setNodeBypassed (3, true);

    const auto tree = rig.subPresets().getStandardSubPreset (3, "Warm Sweep");

    EXPECT_EQ (tree.getType().toString(), "ZELOrvelFilterNode");
    ASSERT_EQ (tree.getNumChildren(), 3);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "Meta");
    // Meta starts with no properties; save fills in PRODUCT_ID and VERSION.
    EXPECT_EQ (tree.getChild (0).getNumProperties(), 0);
    EXPECT_EQ (tree.getChild (1).getType().toString(), "Node_Properties");
    EXPECT_EQ (tree.getChild (2).getType().toString(), "Parameters");

    const auto properties = tree.getChild (1);
    EXPECT_FALSE (properties.hasProperty (bypassed));
    EXPECT_EQ (properties[subPresetName].toString(), "Warm Sweep");
    EXPECT_EQ (properties[colour].toString(), "blue");

    const auto parameters = tree.getChild (2);
    ASSERT_EQ (parameters.getNumChildren(), ZELParameters::NumParameters);
    // Row cutoff (3) of the Parameters section is the child typed "Cutoff", which ties the index
    // to the parameter.
    EXPECT_EQ (parameters.getChild (cutoff).getType().toString(), "Cutoff");

    // The node shows the name at once, even if the tree is never written.
    EXPECT_EQ (rig.node->getPropertyTree()[subPresetName].toString(), "Warm Sweep");
    EXPECT_TRUE ((bool) rig.node->getPropertyTree()[bypassed]);
    // Building the tree asks the node to prepare its state first.
    EXPECT_TRUE (rig.node->called ("prepareState"));
}

TEST_F (SubPresetActionsTest, FileRoundTripRestoresNodeAndParametersInsideTheFade)
{
    setState (0.3f, "green");
    auto file = save ("Bright Lead");
    // Taken while the node still holds the saved state, so the Node_Properties after load can be
    // compared against it.
    const auto expected = rig.subPresets().getStandardSubPreset (3, "Bright Lead");

    setState (0.8f, "red");
    rig.node->getPropertyTree().setProperty (subPresetName, "Other", nullptr);
    // Clears earlier events, so only those caused by the load are compared.
    rig.pi.events.clear();

    load (file);

    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "green");
    EXPECT_EQ (rig.node->getPropertyTree()[subPresetName].toString(), "Bright Lead");
    EXPECT_NEAR (rig.parameter (morph).getValue(), 0.3f, 1.0e-4f);
    // Compares only child 1 (Node_Properties) as XML text, so every node property must come back,
    // not only the colour.
    EXPECT_EQ (rig.subPresets().getStandardSubPreset (3, "Bright Lead").getChild (1).toXmlString(), expected.getChild (1).toXmlString());
    // Order matters: the fade out and fade in both happen before the finished message is posted.
    EXPECT_EQ (rig.pi.events, (EventLog { "fadeOut", "fadeIn", "SUB_PRESET_LOAD_FINISHED:Orvel Filter" }));
    EXPECT_EQ (rig.analytics.sessionEvents, std::vector<int> { 7 });
    // The node was suspended while its state changed and is running again afterwards.
    EXPECT_TRUE (rig.node->suspendedDuringChange);
    EXPECT_FALSE (rig.node->isSuspended());
    EXPECT_TRUE (rig.node->called ("stateUpdated"));
}

TEST_F (SubPresetActionsTest, WithoutFadeTheMessageStillCarriesTheCallersText)
{
    auto file = save ("Quiet");
    rig.pi.events.clear();

    // With no fade, the only event is the message, and its suffix is the text given here, not a
    // group name.
    rig.subPresets().loadSubPreset (file, rig.subPresets().getStandardSubPresetLoadFunction (3), "any text", false);

    EXPECT_EQ (rig.pi.events, (EventLog { "SUB_PRESET_LOAD_FINISHED:any text" }));
}

TEST_F (SubPresetActionsTest, BypassedNodeStaysBypassedWhateverTheFileSays)
{
    auto file = save ("Plain");
    auto tree = juce::ValueTree::fromXml (file.loadFileAsString());
    // Rewrites the saved file to say the node is not bypassed.
    tree.getChildWithName ("Node_Properties").setProperty (bypassed, false, nullptr);
    rig.writePreset (file, tree);
    rig.graph.setNodeBypassed (3, true);

    load (file);

    // Loading does not clear a bypass already set on the node.
    EXPECT_TRUE ((bool) rig.node->getPropertyTree()[bypassed]);
}

TEST_F (SubPresetActionsTest, LockedPropertyAndParameterKeepTheirValues)
{
    setState (0.3f, "green");
    auto file = save ("Locked");
    setState (0.8f, "red");
    rig.session.setPropertyLocked (3, colour, true);
    // Parameter locks live in the session tree under "PARAM_LOCK_" plus the parameter's string ID.
    rig.session.mSessionTree.setProperty ("PARAM_LOCK_" + ZELParameters::StringID[cutoff], true, nullptr);

    load (file);

    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "red");
    // The locked cutoff keeps 0.8, while the unlocked morph takes 0.3 from the file.
    EXPECT_NEAR (rig.parameter (cutoff).getValue(), 0.8f, 1.0e-4f);
    EXPECT_NEAR (rig.parameter (morph).getValue(), 0.3f, 1.0e-4f);
}

TEST_F (SubPresetActionsTest, RootTypeIsNotRead)
{
    setState (0.3f, "green");
    auto tree = rig.subPresets().getStandardSubPreset (3, "Renamed");
    juce::ValueTree renamed ("SomethingElse");
    // The same sections under a different root type.
    renamed.copyPropertiesAndChildrenFrom (tree, nullptr);
    auto file = rig.writePreset (userFile ("Renamed.xml"), renamed);
    setState (0.8f, "red");

    load (file);

    // The file still loads, so only the sections are read and the root type is ignored.
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "green");
}

//==============================================================================
struct BadSubPresetCase
{
    const char* name;
    const char* content; // null: no file
    const char* logText; // null: nothing logged
};

void PrintTo (const BadSubPresetCase& c, std::ostream* os) { *os << c.name; }

class SubPresetBadFiles : public SubPresetActionsTest,
                          public ::testing::WithParamInterface<BadSubPresetCase> {};

// Nothing is faded, posted or counted, and the load function never sees an invalid tree.
TEST_P (SubPresetBadFiles, LoadNothing)
{
    auto file = userFile ("Bad.xml");

    if (GetParam().content != nullptr)
        presettest::writeText (file, GetParam().content);

    int calls = 0;
    rig.pi.events.clear();
    // Adds 100 for a valid tree and 1 for an invalid one, so any call at all, with either kind of
    // tree, makes calls non-zero.
    rig.subPresets().loadSubPreset (file, [&calls] (juce::ValueTree& tree) { calls += tree.isValid() ? 100 : 1; }, group, true);

    EXPECT_EQ (calls, 0);

    // Marks the colour red before a second load through the standard function, to detect any
    // property the file might have changed.
    rig.node->getPropertyTree().setProperty (colour, "red", nullptr);
    load (file);

    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 0);
    EXPECT_TRUE (rig.analytics.sessionEvents.empty());
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "red");

    if (GetParam().logText == nullptr)
    {
        // A missing file is neither logged nor raised as an issue.
        EXPECT_EQ (rig.issues.getNumIssues(), 0);
        return;
    }

    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { GetParam().logText }));

    // The issue text is checked only when exactly one such issue is found; it quotes the file
    // name.
    if (const auto issue = rig.onlyIssue<ZELIssues::YesNo>())
    {
        EXPECT_EQ (issue->getSubMessageToUser(), "\"Bad.xml\" is either corrupted or unknown file format.");
    }
}

INSTANTIATE_TEST_SUITE_P (SubPresets, SubPresetBadFiles, ::testing::Values (
    BadSubPresetCase { "missing", nullptr, nullptr },
    BadSubPresetCase { "empty", "", "Bad.xml not loaded" },
    BadSubPresetCase { "not_xml", "\x89PNG\r\n\x1a\n binary", "Bad.xml not loaded" },
    BadSubPresetCase { "truncated", "<ZELOrvelFilterNode><Node_Properties Colour=\"green\"", "Bad.xml not loaded" }));

// A sub-preset the user picks may be anything: each hostile thing is refused with the guarded
// reader's reason, before any fade, and the load function never runs.
class SubPresetHostileFiles : public SubPresetActionsTest,
                              public ::testing::WithParamInterface<orveltest::HostileFile> {};

TEST_P (SubPresetHostileFiles, AreRefusedWithTheirReason)
{
    auto file = userFile ("Hostile.xml");
    // make writes the file directly, so the folder has to exist first.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (GetParam().make (file));

    int calls = 0;
    rig.pi.events.clear();
    rig.subPresets().loadSubPreset (file, [&calls] (juce::ValueTree&) { ++calls; }, group, true);

    EXPECT_EQ (calls, 0);
    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 0);
    // The logged line carries the full path and the guarded reader's reason for that hostile case.
    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "Sub-preset " + file.getFullPathName() + " not loaded: " + juce::String (GetParam().reason) }));
}

// Each instance is named after its case, so failures identify the hostile file.
INSTANTIATE_TEST_SUITE_P (Files, SubPresetHostileFiles, ::testing::ValuesIn (orveltest::hostileXmlFilesToOpen()),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST_F (SubPresetActionsTest, DeeplyNestedFileIsRefusedWithoutCrashing)
{
    // 300000 levels is far above the reader's nesting limit.
    auto file = presettest::writeText (userFile ("Deep.xml"), juce::String::repeatedString ("<a>", 300000)
                                                                  + juce::String::repeatedString ("</a>", 300000));
    load (file);

    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "nested deeper" }));
}

TEST_F (SubPresetActionsTest, DocumentWithoutEitherSectionIsRefused)
{
    auto file = presettest::writeText (userFile ("Other.xml"), "<html><body>not a sub-preset</body></html>");
    rig.pi.events.clear();

    load (file);

    EXPECT_TRUE (rig.pi.events.empty());
    // A document with neither section is refused before any fade, with a logged error.
    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "neither Node_Properties nor Parameters" }));

    if (const auto issue = rig.onlyIssue<ZELIssues::YesNo>())
    {
        EXPECT_EQ (issue->getMessageToUser(), "Error loading preset");
    }
}

// A sub-preset with only one of its sections loads that one.
TEST_F (SubPresetActionsTest, MissingSectionLeavesThatPartAlone)
{
    setState (0.3f, "green");
    auto tree = rig.subPresets().getStandardSubPreset (3, "Half");
    // Removes only the Parameters section.
    tree.removeChild (tree.getChildWithName ("Parameters"), nullptr);
    auto file = rig.writePreset (userFile ("Half.xml"), tree);
    setState (0.8f, "red");

    load (file);

    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "green");
    // Node properties load from the file, while morph keeps its current 0.8.
    EXPECT_NEAR (rig.parameter (morph).getValue(), 0.8f, 1.0e-4f);
}

TEST_F (SubPresetActionsTest, UnknownParametersAreSkippedAndLogged)
{
    setState (0.3f, "green");
    auto tree = rig.subPresets().getStandardSubPreset (3, "Odd");
    auto parameters = tree.getChildWithName ("Parameters");
    parameters.appendChild (juce::ValueTree ("NoSuchParameter"), nullptr);
    // Sets a mapped value of -5.0, which is below the parameter's range: it ends up at 0
    // normalised and is logged as clamped.
    parameters.getChildWithName ("Morph").setProperty ("mapped_value", -5.0, nullptr);
    auto file = rig.writePreset (userFile ("Odd.xml"), tree);
    setState (0.8f, "red");

    load (file);

    EXPECT_NEAR (rig.parameter (morph).getValue(), 0.0f, 1.0e-6f);
    // Cutoff still loads, so one unknown or clamped entry does not stop the remaining ones.
    EXPECT_NEAR (rig.parameter (cutoff).getValue(), 0.3f, 1.0e-4f);
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "no such parameter): NoSuchParameter" }));
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "clamped: Morph (\"-5.0\")" }));
}

TEST_F (SubPresetActionsTest, NodeThatDoesNotExistLoadsNothingAndIsLogged)
{
    auto file = save ("Fine");
    rig.pi.events.clear();

    // No node 42 exists in the rig, so the load is logged and nothing is faded or posted.
    rig.subPresets().loadSubPreset (file, rig.subPresets().getStandardSubPresetLoadFunction (42), group, true);

    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "no node 42" }));

    // Called directly, the function only logs.
    juce::ValueTree tree ("ZELOrvelFilterNode");
    // Called directly on a tree, a function for a missing node only logs and does not throw.
    rig.subPresets().getStandardSubPresetLoadFunction (-1) (tree);
    // A tree requested for a missing node is invalid.
    EXPECT_FALSE (rig.subPresets().getStandardSubPreset (42, "x").isValid());

    // An empty load function is also refused before any fade.
    rig.subPresets().loadSubPreset (file, {}, group, true);
    EXPECT_TRUE (rig.pi.events.empty());
}

TEST_F (SubPresetActionsTest, FailingLoadFunctionStillFadesBackIn)
{
    auto file = save ("Fine");

    // The exception propagates out of loadSubPreset after one fade-out wait, yet the fade in and
    // out still balance.
    EXPECT_THROW (rig.subPresets().loadSubPreset (file, [] (juce::ValueTree&) { throw std::runtime_error ("boom"); }, group, true),
                  std::runtime_error);
    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 1);
    EXPECT_TRUE (rig.pi.fadeIsBalanced());

    // The node itself throws while updating; the fade still balances and the node is left
    // unsuspended.
    rig.node->throwOnUpdate = true;
    EXPECT_THROW (load (file), std::runtime_error);
    EXPECT_TRUE (rig.pi.fadeIsBalanced());
    EXPECT_FALSE (rig.node->isSuspended());
}
} // namespace
} // namespace test_zel_sub_preset_actions_tests
