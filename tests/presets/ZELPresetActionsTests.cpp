/*
 * Tests how preset actions apply a saved state tree, both from a host's saved state and from a
 * preset file on disk, using a PresetTestRig built fresh for each test inside its own scoped
 * folder root. Most tests follow one pattern: move the rig's state to known values, build or save
 * a preset, move the state away again, apply the preset, and then compare the result. The rig
 * records the events the processor interface receives, the versions a recorder sees, graph rebuild
 * holds, analytics events and the issues raised for the user. Together these checks pin down load
 * order, version refusal, locks, fallbacks for missing or bad sections, clamping, and how
 * unreadable or hostile files are reported.
 */
#include "constants/ZELParameterIdentifiers.h"
#include "platform/ZELExternalOpener.h"
#include "services/ZELIssueIcons.h"
#include "tests/presets/PresetTestRig.h"
#include "tests/support/HostileFiles.h"

#include <gtest/gtest.h>

namespace
{
using presettest::EventLog;
using presettest::PresetTestRig;

// Row indices into ZELParameters, used both with rig.parameter and with StringID; in the lock test
// cutoff is the locked row and morph the unlocked one.
constexpr int inputGain = 0, cutoff = 3, morph = 6;

const juce::Identifier colour ("Colour");
const juce::Identifier filterMode ("FilterMode");

// root is declared before rig, so it is built first and the rig's folders fall inside it;
// destruction runs in reverse order.
class PresetActionsTest : public ::testing::Test
{
protected:
    /** Moves everything a preset covers away from the start values. */
    void changeEverything (float normalised, const juce::String& colourName, int mode, int factor, int blockSize)
    {
        // Every row gets the same normalised value, so any one parameter shows whether the
        // Parameters section was applied.
        for (int row = 0; row < ZELParameters::NumParameters; ++row)
            rig.parameter (row).setValue (normalised);

        rig.node->getPropertyTree().setProperty (colour, colourName, nullptr);
        rig.node->getPropertyTree().setProperty (filterMode, mode, nullptr);
        // For example, a factor of 1 and a block size of 2 differ from the start values 0 and 5,
        // so applying them later raises the changed flags.
        rig.settings.mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, factor, nullptr);
        rig.settings.mSettingsTree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, blockSize, nullptr);
    }

    juce::ValueTree sections()
    {
        // createCopy takes a deep snapshot; a plain ValueTree copy would share data and follow
        // later changes.
        return rig.stateTree().getChildWithName ("App_State").createCopy();
    }

    /** Parameters restore from their mapped values, so their normalised values come back within
        float rounding; everything else must come back exactly. */
    static void expectSameState (const juce::ValueTree& actual, const juce::ValueTree& expected)
    {
        // Copies, because the Parameters children are removed below and the callers' trees must
        // stay whole.
        auto actualRest = actual.createCopy(), expectedRest = expected.createCopy();
        const auto actualParameters = actualRest.getChildWithName ("Parameters");
        const auto expectedParameters = expectedRest.getChildWithName ("Parameters");

        ASSERT_EQ (actualParameters.getNumChildren(), expectedParameters.getNumChildren());

        for (int i = 0; i < expectedParameters.getNumChildren(); ++i)
        {
            const auto a = actualParameters.getChild (i), e = expectedParameters.getChild (i);
            EXPECT_EQ (a.getType(), e.getType());

            // The tolerance is relative to the size of the value: a mapped value of 20000 may
            // differ by 0.2, while 0.3 may differ only by 1e-5.
            for (const auto* property : { "unmapped_value", "mapped_value" })
                EXPECT_NEAR ((double) a[property], (double) e[property], 1.0e-5 * juce::jmax (1.0, std::abs ((double) e[property])))
                    << e.getType().toString() << " " << property;
        }

        // With the parameters compared loosely above, everything that remains must match exactly.
        actualRest.removeChild (actualParameters, nullptr);
        expectedRest.removeChild (expectedParameters, nullptr);
        EXPECT_TRUE (actualRest.isEquivalentTo (expectedRest)) << actualRest.toXmlString() << "\nexpected\n" << expectedRest.toXmlString();
    }

    // ValueTree copies share their data, so removing the section here also changes the tree the
    // caller passed in.
    static juce::ValueTree withoutSection (juce::ValueTree preset, const juce::String& section)
    {
        auto appState = preset.getChildWithName ("App_State");
        appState.removeChild (appState.getChildWithName (section), nullptr);
        return preset;
    }

    void apply (const juce::ValueTree& preset, bool fromHostState)
    {
        // Fixed file, name, uid and pack, which the tests then expect to find in the current
        // preset info.
        rig.actions().setCurrentPresetData (preset, fromHostState, juce::File ("/presets/User/Warm.xml"), "Warm", "uid-7", "User");
    }

    orveltest::ScopedVarnockRoot root;
    PresetTestRig rig;
};

//==============================================================================
TEST_F (PresetActionsTest, RoundTripThroughXmlGivesBackEverySection)
{
    changeEverything (0.3f, "green", 21, 1, 2);
    // Passing through XML turns the values into text, as a file would.
    const auto saved = PresetTestRig::throughXml (rig.stateTree());
    const auto expected = sections();

    changeEverything (0.8f, "red", 3, 0, 5);
    // Drops one connection so that the Connections section has something to restore.
    rig.graph.findAndRemoveConnection (3, 0, 4, 0, true);
    apply (saved, false);

    expectSameState (sections(), expected);
    // Both flags are set because the restored factor and block size (1 and 2) differ from the
    // values just before (0 and 5).
    EXPECT_TRUE (rig.settings.mOversamplingChanged);
    EXPECT_TRUE (rig.settings.mBlockSizeChanged);
    EXPECT_EQ (rig.info()->mPresetName, "Warm");
    EXPECT_EQ (rig.info()->mPresetUid, "uid-7");
    EXPECT_EQ (rig.info()->mPresetPack, "User");
    EXPECT_EQ (rig.info()->mPresetFile.getFullPathName(), "/presets/User/Warm.xml");
    EXPECT_EQ (rig.info()->mPresetVersion, "1.4.0");
    EXPECT_TRUE (rig.info()->mIsLoaded);
}

TEST_F (PresetActionsTest, SavedSectionsAreTreesOfTheirOwn)
{
    // The Global_Properties section is appended to another tree; this works only because the
    // section is a copy with no parent, as the two checks below confirm.
    auto settingsSection = rig.actions()._getPresetSection (PresetSection::Global_Properties);
    juce::ValueTree ("App_State").appendChild (settingsSection, nullptr);

    EXPECT_FALSE (rig.settings.mSettingsTree.getParent().isValid());
    EXPECT_TRUE (settingsSection.isEquivalentTo (rig.settings.mSettingsTree));

    for (auto section : { PresetSection::Processor_Group_States, PresetSection::Processor_Group_Bank_States })
    {
        const auto tree = rig.actions()._getPresetSection (section);
        // Group sections come back empty, typed with their entry in PresetSectionStrings.
        EXPECT_EQ (tree.getType().toString(), PresetSectionStrings[(int) section]);
        EXPECT_EQ (tree.getNumChildren(), 0);
    }

    const auto nodes = rig.actions()._getPresetSection (PresetSection::Node_Properties);
    ASSERT_EQ (nodes.getNumChildren(), 1);
    EXPECT_EQ (nodes.getChild (0).getType().toString(), "ZELOrvelFilterNode_Main");
    // The node is asked to prepare its state before its section is read.
    EXPECT_TRUE (rig.node->called ("prepareState"));
}

//==============================================================================
class PresetLoadSequence : public PresetActionsTest,
                           public ::testing::WithParamInterface<bool> {};

// Messages, fade, rebuild hold and reset come in this order, whoever loads.
TEST_P (PresetLoadSequence, FollowsTheFixedOrder)
{
    const bool fromHostState = GetParam();
    const auto preset = rig.stateTree ("1.2.0");
    // Cleared so that only the events of this apply are compared.
    rig.pi.events.clear();

    apply (preset, fromHostState);

    const std::string flag = fromHostState ? "true" : "false";
    // The flag suffix shows that fromHostState reaches both the validation step and the finish
    // message.
    EXPECT_EQ (rig.pi.events, (EventLog { "PRESET_LOAD_STARTED", "fadeOut", "resetGraph",
                                          "PERFORM_PRESET_LOAD_STATE_VALIDATIONS:" + flag,
                                          "PRESET_LOAD_FINISHED:" + flag, "fadeIn" }));
    // The running version, then the preset's 1.2.0 while it is applied, then the running version
    // again.
    EXPECT_EQ (rig.recorder.versionsSeen, (std::vector<std::string> { "1.4.0", "1.2.0", "1.4.0" }));
    // Zero means every rebuild hold taken during the load has been released.
    EXPECT_EQ (rig.graph.holdDepth, 0);
    // Only a load from a file records an analytics event, 5 here; a host's restore records none.
    EXPECT_EQ (rig.analytics.sessionEvents, fromHostState ? std::vector<int> {} : std::vector<int> { 5 });
    EXPECT_TRUE (rig.node->suspendedDuringChange);
    EXPECT_FALSE (rig.node->isSuspended());
}

INSTANTIATE_TEST_SUITE_P (Presets, PresetLoadSequence, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? std::string ("FromHostState") : std::string ("FromFile"); });

TEST_F (PresetActionsTest, TreeWithoutMetaIsAppliedAsVersionZero)
{
    auto preset = rig.stateTree();
    preset.removeChild (preset.getChildWithName ("Meta"), nullptr);
    rig.recorder.versionsSeen.clear();

    apply (preset, true);

    // Without Meta, the version seen during the apply is "0.0.0".
    EXPECT_EQ (rig.recorder.versionsSeen, (std::vector<std::string> { "1.4.0", "0.0.0", "1.4.0" }));
}

//==============================================================================
struct VersionCase
{
    const char* version;
    bool applied;
};

void PrintTo (const VersionCase& c, std::ostream* os) { *os << '"' << c.version << '"'; }

class PresetVersionGate : public PresetActionsTest,
                          public ::testing::WithParamInterface<VersionCase> {};

// Only the major number is compared: a major above 1 is refused, while versions that are not three
// numeric parts pass the gate.
TEST_P (PresetVersionGate, RefusesOnlyANewerMajorVersion)
{
    changeEverything (0.3f, "green", 21, 1, 2);
    auto preset = rig.stateTree (GetParam().version);
    changeEverything (0.8f, "red", 3, 0, 5);
    rig.pi.events.clear();

    apply (preset, false);

    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), GetParam().applied ? "green" : "red");
    EXPECT_EQ (rig.info()->mIsLoaded, GetParam().applied);

    if (GetParam().applied)
    {
        EXPECT_EQ (rig.issues.getNumIssues(), 0);
    }
    else
    {
        // A refused preset stops before any event or fade wait, so nothing is heard and the name
        // stays "Default".
        EXPECT_TRUE (rig.pi.events.empty());
        EXPECT_EQ (rig.pi.waitForFadeoutCalls, 0);
        EXPECT_EQ (rig.info()->mPresetName, "Default");

        if (const auto issue = rig.onlyIssue<ZELIssues::Notification>())
        {
            EXPECT_EQ (issue->getMessageToUser(), "Update required");
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Presets, PresetVersionGate, ::testing::Values (
    VersionCase { "2.0.0", false },
    VersionCase { "99999999999.0.0", false },
    VersionCase { "1.9.9", true },
    VersionCase { "1.4.0", true },
    VersionCase { "0.0.0", true },
    // Not three numeric parts: passes the gate, as stored presets may rely on.
    VersionCase { "2.0", true },
    VersionCase { "two", true },
    VersionCase { "../../2.0.0", true }));

TEST_F (PresetActionsTest, NewerMajorVersionAsksForThatMajorVersion)
{
    apply (rig.stateTree ("2.1.3"), false);

    const auto issue = rig.onlyIssue<ZELIssues::Notification>();
    ASSERT_NE (issue, nullptr);
    EXPECT_EQ (issue->getMessageToUser(), "Update required");
    // The major number is taken from the preset's version: "2.1.3" gives v2.
    EXPECT_EQ (issue->getSubMessageToUser(), "This preset requires Orvel Filter v2 or later to load.");
    EXPECT_EQ (issue->getPromptToUser(), "Please update and try again.");
    EXPECT_EQ (issue->getPanelIconData(), ZELIssueIcons::bell());

    const auto buttons = issue->getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 1u);
    EXPECT_EQ (buttons[0].label, "Dismiss");
}

//==============================================================================
class PresetLocks : public PresetActionsTest,
                    public ::testing::WithParamInterface<bool> {};

// A preset file keeps what the user locked; the host's saved state restores it.
TEST_P (PresetLocks, HoldForFilesAndGiveWayToTheHostState)
{
    const bool fromHostState = GetParam();

    // The factor and block size stay 0 and 5 in both calls, so only parameters and node properties
    // differ between the preset and the current state.
    changeEverything (0.3f, "green", 21, 0, 5);
    const auto preset = PresetTestRig::throughXml (rig.stateTree());
    changeEverything (0.8f, "red", 3, 0, 5);

    // Cutoff is locked through its session key and the colour through the session's lock on node
    // 3; morph and filterMode stay unlocked.
    rig.session.mSessionTree.setProperty ("PARAM_LOCK_" + ZELParameters::StringID[cutoff], true, nullptr);
    rig.session.setPropertyLocked (3, colour, true);

    apply (preset, fromHostState);

    // A file keeps the locked values 0.8 and "red"; the host's state restores 0.3 and "green",
    // while unlocked morph and filterMode take the preset's values either way.
    EXPECT_NEAR (rig.parameter (cutoff).getValue(), fromHostState ? 0.3f : 0.8f, 1.0e-4f);
    EXPECT_NEAR (rig.parameter (morph).getValue(), 0.3f, 1.0e-4f);
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), fromHostState ? "green" : "red");
    EXPECT_EQ ((int) rig.node->getPropertyTree()[filterMode], 21);
}

INSTANTIATE_TEST_SUITE_P (Presets, PresetLocks, ::testing::Bool(),
                          [] (const auto& info) { return info.param ? std::string ("FromHostState") : std::string ("FromFile"); });

//==============================================================================
TEST_F (PresetActionsTest, MissingNodePropertiesResetTheNodeButKeepLockedProperties)
{
    // The preset lacks Node_Properties, so the node goes back to its defaults; "blue" is the
    // default colour these checks expect.
    const auto preset = withoutSection (rig.stateTree(), "Node_Properties");
    rig.node->getPropertyTree().setProperty (colour, "red", nullptr);
    rig.node->getPropertyTree().setProperty (filterMode, 9, nullptr);
    rig.session.setPropertyLocked (3, filterMode, true);

    apply (preset, false);

    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "blue");
    // From a file the locked mode 9 survives the reset; from the host's state the lock gives way
    // and the default 0 is set.
    EXPECT_EQ ((int) rig.node->getPropertyTree()[filterMode], 9);
    EXPECT_FALSE (rig.node->isSuspended());

    apply (preset, true);
    EXPECT_EQ ((int) rig.node->getPropertyTree()[filterMode], 0);
}

TEST_F (PresetActionsTest, MissingParametersAndGlobalPropertiesFallBackToTheirDefaults)
{
    changeEverything (0.3f, "green", 21, 2, 1);
    auto preset = withoutSection (withoutSection (rig.stateTree(), "Parameters"), "Global_Properties");
    changeEverything (0.8f, "red", 3, 2, 1);

    apply (preset, false);

    // Without a Parameters section, cutoff keeps the 0.8 set just before, while the missing
    // Global_Properties bring back factor 0 and block size 5 rather than 2 and 1.
    EXPECT_NEAR (rig.parameter (cutoff).getValue(), 0.8f, 1.0e-4f);
    EXPECT_EQ ((int) rig.settings.mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 0);
    EXPECT_EQ ((int) rig.settings.mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 5);
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "green");
}

// Connections that are missing, empty or unusable never leave the filter without its wiring.
TEST_F (PresetActionsTest, UnusableConnectionsKeepTheGraphWired)
{
    const auto wired = rig.graph.getConnectionsValueTree ("Connections");

    juce::ValueTree unusable ("Connections");
    juce::ValueTree connection ("Connection");
    connection.setProperty ("SourceNode", "NoSuchNode", nullptr);
    connection.setProperty ("DestinationNode", "AudioOutputNode", nullptr);
    unusable.appendChild (connection, nullptr);

    // Three cases: no section, an empty one, and one whose only connection names a node that does
    // not exist; after each, the graph's connections must equal the original ones.
    for (const auto& section : { juce::ValueTree(), juce::ValueTree ("Connections"), unusable })
    {
        auto preset = withoutSection (rig.stateTree(), "Connections");

        if (section.isValid())
            preset.getChildWithName ("App_State").appendChild (section.createCopy(), nullptr);

        apply (preset, false);
        EXPECT_TRUE (rig.graph.getConnectionsValueTree ("Connections").isEquivalentTo (wired));
    }
}

//==============================================================================
struct GlobalCase
{
    const char* name;
    juce::var factor;
    juce::var blockSize;
    int expectedFactor;
    int expectedBlockSize;
};

void PrintTo (const GlobalCase& c, std::ostream* os) { *os << c.name; }

class PresetGlobalProperties : public PresetActionsTest,
                               public ::testing::WithParamInterface<GlobalCase> {};

// The factor is clamped to 0..2 and the block size has no upper bound: 7 gives 2, -1 gives 0,
// 1e300 gives 2, "99999999999999999999" gives 2147483647, text that is not a number gives 0, and a
// non-finite or missing value keeps the start value.
TEST_P (PresetGlobalProperties, AreClampedOrKeptUnbounded)
{
    juce::ValueTree section ("Global_Properties");

    if (! GetParam().factor.isVoid())
        section.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, GetParam().factor, nullptr);

    if (! GetParam().blockSize.isVoid())
        section.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, GetParam().blockSize, nullptr);

    // Calls the section setter directly, as a file load would, without a whole preset around it.
    rig.actions()._setPresetSection (PresetSection::Global_Properties, section, false);

    EXPECT_EQ ((int) rig.settings.mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], GetParam().expectedFactor);
    EXPECT_EQ ((int) rig.settings.mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], GetParam().expectedBlockSize);
    // The changed flags are compared with the start values 0 and 5, so the "unchanged" case must
    // leave both flags clear.
    EXPECT_EQ (rig.settings.mOversamplingChanged.load(), GetParam().expectedFactor != 0);
    EXPECT_EQ (rig.settings.mBlockSizeChanged.load(), GetParam().expectedBlockSize != 5);
}

INSTANTIATE_TEST_SUITE_P (Presets, PresetGlobalProperties, ::testing::Values (
    GlobalCase { "factor_above_range", 7, 5, 2, 5 },
    GlobalCase { "factor_below_range", -1, 5, 0, 5 },
    GlobalCase { "block_size_unbounded", 0, 9, 0, 9 },
    GlobalCase { "texts_from_a_file", "2", "3", 2, 3 },
    GlobalCase { "garbage_texts", "abc", "x7", 0, 0 },
    GlobalCase { "huge_numbers", 1.0e300, "99999999999999999999", 2, 2147483647 },
    GlobalCase { "not_finite", std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity(), 0, 5 },
    GlobalCase { "missing", juce::var(), juce::var(), 0, 5 },
    GlobalCase { "unchanged", 0, 5, 0, 5 }));

//==============================================================================
TEST_F (PresetActionsTest, UnknownParametersAreSkippedAndValuesClamped)
{
    const auto& range = rig.parameter (cutoff).getCurrentMapping().range;
    auto preset = rig.stateTree();
    auto parameters = preset.getChildWithName ("App_State").getChildWithName ("Parameters");
    parameters.appendChild (juce::ValueTree ("ZELOrvelFilterNode_Main_NoSuchParameter"), nullptr);
    // 1.0e9 lies far above cutoff's range and is clamped to range.end; the text "not a number"
    // gives a mapped value of 0.
    parameters.getChildWithName (ZELParameters::StringID[cutoff]).setProperty ("mapped_value", 1.0e9, nullptr);
    parameters.getChildWithName (ZELParameters::StringID[inputGain]).setProperty ("mapped_value", "not a number", nullptr);

    // Passing through XML stores the values as text, so the log quotes them as written, for
    // example "1.0e9".
    apply (PresetTestRig::throughXml (preset), false);

    EXPECT_FLOAT_EQ (rig.parameter (cutoff).getMappedValue(), (float) range.end);
    EXPECT_NEAR (rig.parameter (inputGain).getMappedValue(), 0.0f, 1.0e-4f);

    bool unknownLogged = false, clampedLogged = false;

    for (const auto& line : orveltest::readLogLines())
    {
        unknownLogged = unknownLogged || line.text.contains ("no such parameter): ZELOrvelFilterNode_Main_NoSuchParameter");
        // One log line lists every clamped parameter with its original text; Morph, which was in
        // range, must not appear in it.
        clampedLogged = clampedLogged || (line.text.contains ("clamped: ") && line.text.contains ("Cutoff (\"1.0e9\")")
                                          && line.text.contains ("InputGain (\"not a number\")") && ! line.text.contains ("Morph"));
    }

    EXPECT_TRUE (unknownLogged);
    EXPECT_TRUE (clampedLogged);
}

TEST_F (PresetActionsTest, TreeWithoutAppStateIsRefusedAndLogged)
{
    // The root's type does not matter to readers; it is the missing App_State child that gets the
    // tree refused.
    juce::ValueTree notAPreset ("ZELOrvelFilterNode");
    notAPreset.appendChild (juce::ValueTree ("Node_Properties"), nullptr);
    rig.node->getPropertyTree().setProperty (colour, "red", nullptr);
    rig.pi.events.clear();

    apply (notAPreset, false);

    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "red");
    EXPECT_FALSE (rig.info()->mIsLoaded);

    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "has no App_State" }));
}

struct RefusalCase
{
    const char* name;
    const char* version;
    bool hasAppState;
    ZELPresetActions::Refusal refusal;
};

void PrintTo (const RefusalCase& c, std::ostream* os) { *os << c.name; }

class PresetRefusal : public PresetActionsTest,
                      public ::testing::WithParamInterface<RefusalCase> {};

// The host's state restores its session only when refusalOf says the preset actions will apply
// the tree: its answer and what the apply then does must be the same.
TEST_P (PresetRefusal, RefusalOfAnswersAsTheApplyActs)
{
    using Refusal = ZELPresetActions::Refusal;
    const auto& c = GetParam();
    auto preset = rig.stateTree (c.version);

    if (! c.hasAppState)
        preset.removeChild (preset.getChildWithName ("App_State"), nullptr);

    // refusalOf is asked before the apply and must predict the outcome the apply checks below
    // show.
    EXPECT_EQ (ZELPresetActions::refusalOf (preset), c.refusal);

    apply (preset, true);

    EXPECT_EQ (rig.info()->mIsLoaded, c.refusal == Refusal::none);
    EXPECT_EQ (rig.issues.getNumIssues(), c.refusal == Refusal::newerVersion ? 1 : 0);
    EXPECT_EQ (orveltest::logHasLine ("ERROR", { "has no App_State" }), c.refusal == Refusal::noAppState);
}

// Shared by the host-state and disk refusal tests.
const RefusalCase refusalCases[] = {
    RefusalCase { "an accepted version", "1.4.0", true, ZELPresetActions::Refusal::none },
    RefusalCase { "a newer major version", "2.0.0", true, ZELPresetActions::Refusal::newerVersion },
    RefusalCase { "no App_State", "1.4.0", false, ZELPresetActions::Refusal::noAppState },
    // The version is asked first: such a tree asks for the update.
    RefusalCase { "a newer major version without App_State", "2.0.0", false, ZELPresetActions::Refusal::newerVersion }
};

INSTANTIATE_TEST_SUITE_P (Presets, PresetRefusal, ::testing::ValuesIn (refusalCases));

// A node hook that throws half-way must still leave the audio faded in, the node running and
// graph rebuilds free.
TEST_F (PresetActionsTest, FailureInsideTheLoadEndsFadeSuspensionAndRebuildHold)
{
    // A hook that throws during the update; the exception reaches the caller, yet the fade, the
    // suspension and the hold must all be undone.
    rig.node->throwOnUpdate = true;

    EXPECT_THROW (apply (rig.stateTree(), false), std::runtime_error);

    EXPECT_EQ (rig.pi.waitForFadeoutCalls, 1);
    EXPECT_TRUE (rig.pi.fadeIsBalanced());
    EXPECT_FALSE (rig.node->isSuspended());
    EXPECT_EQ (rig.graph.holdDepth, 0);
}

//==============================================================================
class DiskPresetTest : public PresetActionsTest
{
protected:
    juce::File presetFile (const juce::String& name) const
    {
        // Files go under the scoped root's Presets/Artist folder.
        return root.getFolder().getChildFile ("Presets/Artist/" + name);
    }
};

TEST_F (DiskPresetTest, AppliesTheFileWithItsNameAndUid)
{
    changeEverything (0.3f, "green", 21, 1, 2);
    auto preset = rig.stateTree();
    // An extra root property and a renamed root are both ignored; the UUID in Meta becomes the
    // uid, and the file name without its extension becomes the name.
    preset.setProperty ("ignored", 1, nullptr);
    preset.getChildWithName ("Meta").setProperty ("UUID", "abc-123", nullptr);

    // Readers do not look at the root's type.
    juce::ValueTree renamed ("NotOrvelFilter");
    renamed.copyPropertiesAndChildrenFrom (preset, nullptr);
    const auto saved = rig.writePreset (presetFile ("Glass Pad.xml"), renamed);
    changeEverything (0.8f, "red", 3, 0, 5);

    rig.actions().loadDiskBasedPresetFile (saved, "Artist");

    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "green");
    EXPECT_EQ (rig.info()->mPresetName, "Glass Pad");
    EXPECT_EQ (rig.info()->mPresetUid, "abc-123");
    EXPECT_EQ (rig.info()->mPresetPack, "Artist");
    // The same single analytics event as any load from a file.
    EXPECT_EQ (rig.analytics.sessionEvents, std::vector<int> { 5 });
}

// A preset file is refused for the reasons a host's state is, in the same order: the file's own
// answer (the reveal question) only when it holds no preset at all.
class DiskPresetRefusal : public DiskPresetTest,
                          public ::testing::WithParamInterface<RefusalCase> {};

TEST_P (DiskPresetRefusal, IsDecidedAsTheHostsStateIs)
{
    using Refusal = ZELPresetActions::Refusal;
    const auto& c = GetParam();
    auto preset = rig.stateTree (c.version);

    if (! c.hasAppState)
        preset.removeChild (preset.getChildWithName ("App_State"), nullptr);

    const auto file = rig.writePreset (presetFile ("Decided.xml"), preset);
    rig.actions().loadDiskBasedPresetFile (file, "Artist");

    EXPECT_EQ (rig.info()->mIsLoaded, c.refusal == Refusal::none);

    if (c.refusal == Refusal::none)
    {
        EXPECT_EQ (rig.issues.getNumIssues(), 0);
    }
    else if (c.refusal == Refusal::newerVersion)
    {
        const auto issue = rig.onlyIssue<ZELIssues::Notification>();
        ASSERT_NE (issue, nullptr);
        EXPECT_EQ (issue->getMessageToUser(), "Update required");
    }
    else
    {
        // Only a file without App_State gets the reveal question and the log line naming the file.
        const auto issue = rig.onlyIssue<ZELIssues::YesNo>();
        ASSERT_NE (issue, nullptr);
        EXPECT_EQ (issue->getMessageToUser(), "Error loading preset");
        EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "Preset file " + file.getFullPathName() + " not loaded: no App_State" }));
    }
}

INSTANTIATE_TEST_SUITE_P (Presets, DiskPresetRefusal, ::testing::ValuesIn (refusalCases));

struct BadFileCase
{
    const char* name;
    const char* content;   // null: no file at all
    const char* message;
};

void PrintTo (const BadFileCase& c, std::ostream* os) { *os << c.name; }

class DiskPresetBadFiles : public DiskPresetTest,
                           public ::testing::WithParamInterface<BadFileCase> {};

TEST_P (DiskPresetBadFiles, AreReportedAndChangeNothing)
{
    const auto file = presetFile ("Broken.xml");

    if (GetParam().content != nullptr)
        presettest::writeText (file, GetParam().content);

    rig.node->getPropertyTree().setProperty (colour, "red", nullptr);
    rig.pi.events.clear();

    // Each bad file is refused before any event, so the node keeps "red".
    rig.actions().loadDiskBasedPresetFile (file, "Artist");

    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "red");
    EXPECT_TRUE (orveltest::logHasLine ("", { GetParam().message }));

    if (GetParam().content == nullptr)
    {
        const auto issue = rig.onlyIssue<ZELIssues::Notification>();
        ASSERT_NE (issue, nullptr);
        EXPECT_EQ (issue->getMessageToUser(), "Unable to locate preset file");
        EXPECT_EQ (issue->getSubMessageToUser(), "\"Broken.xml\"");
        EXPECT_EQ (issue->getPromptToUser(), "Please check if preset exists and try again.");
        EXPECT_EQ (issue->getPanelIconData(), ZELIssueIcons::urgent());
        return;
    }

    const auto issue = rig.onlyIssue<ZELIssues::YesNo>();
    ASSERT_NE (issue, nullptr);
    EXPECT_EQ (issue->getMessageToUser(), "Error loading preset");
    EXPECT_EQ (issue->getSubMessageToUser(), "\"Broken.xml\" is either corrupted or unknown file format.");
    EXPECT_EQ (issue->getPromptToUser(), "Would you like to reveal the file?");
    EXPECT_EQ (issue->getPanelIconData(), ZELIssueIcons::urgent());

    // "Yes" shows the file's folder through the opener's argument list; "No" does nothing.
    std::vector<juce::StringArray> launched;
    // The launcher is replaced so that the command is recorded instead of run, and it is restored
    // before the ASSERT below so a failure cannot leave it installed.
    ZELExternalOpener::setLauncherForTesting ([&launched] (const juce::StringArray& command) { launched.push_back (command); return true; });
    const auto buttons = issue->getButtonDescriptions();
    ASSERT_EQ (buttons.size(), 2u);
    EXPECT_EQ (buttons[0].label, "Yes");
    EXPECT_EQ (buttons[1].label, "No");
    // "No" is pressed first, to show that it launches nothing.
    buttons[1].action();
    EXPECT_TRUE (launched.empty());
    buttons[0].action();
    ZELExternalOpener::setLauncherForTesting ({});

    ASSERT_EQ (launched.size(), 1u);
    // "Yes" opens the folder holding the file, not the file itself.
    EXPECT_EQ (launched[0], juce::StringArray ("xdg-open", file.getParentDirectory().getFullPathName()));
}

// A missing file gets the notification; binary bytes, a file without App_State, and a DOCTYPE that
// declares an entity all get the reveal question.
INSTANTIATE_TEST_SUITE_P (Presets, DiskPresetBadFiles, ::testing::Values (
    BadFileCase { "missing", nullptr, "Unable to locate preset file" },
    BadFileCase { "not_xml", "\x7f" "ELF garbage", "Error loading preset" },
    BadFileCase { "no_app_state", "<OrvelFilter><Meta VERSION=\"1.4.0\"/></OrvelFilter>", "Error loading preset" },
    BadFileCase { "doctype", "<!DOCTYPE r [<!ENTITY e \"x\">]><OrvelFilter><App_State/></OrvelFilter>", "Error loading preset" }));

// A preset the user picks may be anything: each hostile thing is refused with the guarded
// reader's reason before JUCE's parser sees it, the user is asked whether to reveal it, and
// nothing changes.
class DiskPresetHostileFiles : public DiskPresetTest,
                               public ::testing::WithParamInterface<orveltest::HostileFile> {};

TEST_P (DiskPresetHostileFiles, AreRefusedWithTheirReason)
{
    const auto file = presetFile ("Hostile.xml");
    // make writes the hostile content; each parameter also carries the reason that the refusal
    // should log.
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    ASSERT_TRUE (GetParam().make (file));
    rig.node->getPropertyTree().setProperty (colour, "red", nullptr);
    rig.pi.events.clear();

    rig.actions().loadDiskBasedPresetFile (file, "Artist");

    EXPECT_TRUE (rig.pi.events.empty());
    EXPECT_EQ (rig.node->getPropertyTree()[colour].toString(), "red");
    // The logged reason must be the one the hostile file case names, so each file is shown to be
    // refused for its own reason.
    EXPECT_TRUE (orveltest::logHasLine ("", { "Preset file " + file.getFullPathName() + " not loaded: " + juce::String (GetParam().reason) }));

    const auto issue = rig.onlyIssue<ZELIssues::YesNo>();
    ASSERT_NE (issue, nullptr);
    EXPECT_EQ (issue->getMessageToUser(), "Error loading preset");
}

INSTANTIATE_TEST_SUITE_P (Files, DiskPresetHostileFiles, ::testing::ValuesIn (orveltest::hostileXmlFilesToOpen()),
                          [] (const auto& info) { return std::string (info.param.name); });

} // namespace
