// The filter mode as it arrives from outside: a host's saved state (the stand-alone restores its
// own the same way), a preset file and a sub-preset file, each from any pack. A value that names
// no mode gives the default mode with a log line, whichever way it came, and what is saved next
// is a valid mode.
#include "constants/ZELNodeDefines.h"
#include "dsp/filter/ZELFilterModeValue.h"
#include "dsp/filter/ZELFilterModes.h"
#include "core/ZELFolderManager.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELPresetActions.h"
#include "presets/ZELSubPresetActions.h"
#include "processor/ZELProcessorStateChunk.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

namespace test_zel_filter_mode_intake_tests
{
using orveltest::ProcessorRig;
using Info = ZELOrvelFilterNodeInfo;

//==============================================================================
struct ValueCase
{
    const char* name;
    juce::var value;
    // The mode fromValue should return, or nullopt when the value names no mode.
    std::optional<int> mode;

    friend void PrintTo (const ValueCase& c, std::ostream* os) { *os << c.name; }
};

class ModeValues : public ::testing::TestWithParam<ValueCase> {};

TEST_P (ModeValues, NameAModeOnlyWhenTheyAreOneOfItsNumbersOrNames)
{
    // Compares the whole optional, so a value that should be refused fails the test if it yields
    // any mode at all, even 0.
    EXPECT_EQ (ZELFilterModeValue::fromValue (GetParam().value), GetParam().mode);
}

INSTANTIATE_TEST_SUITE_P (Values, ModeValues, ::testing::Values (
    ValueCase { "first_number", 0, 0 },
    ValueCase { "last_number", 58, 58 },
    ValueCase { "number_as_text", "18", 18 },
    ValueCase { "text_with_blanks", " 7 ", 7 },
    ValueCase { "whole_double", 3.0, 3 },
    ValueCase { "whole_double_as_juce_writes_it", "12.0", 12 },
    ValueCase { "menu_name", "LP 12", 1 },
    ValueCase { "menu_name_any_case", "phaser 6 -", 57 },
    ValueCase { "past_the_last", ZELFilterModes::numModes, std::nullopt },
    ValueCase { "past_the_last_as_text", juce::String (ZELFilterModes::numModes), std::nullopt },
    ValueCase { "negative", -1, std::nullopt },
    ValueCase { "negative_as_text", "-1", std::nullopt },
    ValueCase { "huge_as_text", "1e308", std::nullopt },
    ValueCase { "huge_double", 1.0e308, std::nullopt },
    ValueCase { "nan_as_text", "NaN", std::nullopt },
    ValueCase { "nan_double", std::numeric_limits<double>::quiet_NaN(), std::nullopt },
    ValueCase { "infinity", std::numeric_limits<double>::infinity(), std::nullopt },
    ValueCase { "fraction", 1.5, std::nullopt },
    ValueCase { "fraction_as_text", "1.5", std::nullopt },
    ValueCase { "number_then_text", "18 Hz", std::nullopt },
    ValueCase { "text", "text", std::nullopt },
    ValueCase { "empty_text", "", std::nullopt },
    ValueCase { "bool", true, std::nullopt },
    ValueCase { "void", juce::var(), std::nullopt },
    ValueCase { "far_beyond_int", (juce::int64) 1 << 40, std::nullopt }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
// Each way a mode reaches a running instance, as a function that loads the instance's own state
// with the filter node's FilterMode attribute set to the given text.
struct Path
{
    const char* name;
    // Loads the rig's own state with only the FilterMode text changed, so every other section
    // stays valid.
    void (*load) (ProcessorRig&, const juce::String& modeText);

    friend void PrintTo (const Path& p, std::ostream* os) { *os << p.name; }
};

// Follows App_State, then Node_Properties, then ZELOrvelFilterNode_Main without checking each
// step, so the state passed in must contain all three.
juce::XmlElement& nodeEntryOf (juce::XmlElement& state)
{
    return *state.getChildByName ("App_State")->getChildByName ("Node_Properties")->getChildByName ("ZELOrvelFilterNode_Main");
}

void loadHostState (ProcessorRig& rig, const juce::String& modeText)
{
    // Starts from the processor's current state so that FilterMode is the only thing that differs
    // from a state it would accept.
    auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
    nodeEntryOf (*xml).setAttribute ("FilterMode", modeText);

    juce::MemoryBlock chunk;
    // Wraps the XML in JUCE's binary state format, the same form a host passes back to
    // setStateInformation.
    juce::AudioProcessor::copyXmlToBinary (*xml, chunk);
    rig.processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
}

void loadPresetFile (ProcessorRig& rig, const juce::String& modeText)
{
    auto xml = ZELProcessorStateChunk::createStateXml (rig.processor);
    nodeEntryOf (*xml).setAttribute ("FilterMode", modeText);

    const auto file = ZELFolderManager::getPresetsFolder().getChildFile ("Their Pack/Odd.xml");
    // An ASSERT inside a void helper returns only from the helper; the calling test keeps running
    // and fails on its own checks.
    ASSERT_TRUE (file.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (xml->writeTo (file));
    // The pack name matches the folder the file was written to.
    rig.processor.getPresetManagerInterface()->getPresetActions()->loadDiskBasedPresetFile (file, "Their Pack");
}

void loadSubPresetFile (ProcessorRig& rig, const juce::String& modeText)
{
    auto& actions = *rig.processor.getPresetManagerInterface()->getSubPresetActions();
    const juce::String group ("Orvel Filter");
    // A standard sub-preset tree built by the actions, with Meta filled in so that its FilterMode
    // is the only unusual thing in the file.
    auto tree = actions.getStandardSubPreset (3, "Odd");
    auto meta = tree.getChildWithName ("Meta");
    meta.setProperty ("PRODUCT_ID", "orvel-filter", nullptr);
    meta.setProperty ("VERSION", "1.4.0", nullptr);
    tree.getChildWithName ("Node_Properties").setProperty (Info::FilterModePropertyIdentifier, modeText, nullptr);

    auto file = ZELFolderManager::getUserSubPresetsFolder (group).getChildFile ("Odd.xml");
    ASSERT_TRUE (tree.createXml()->writeTo (file));
    actions.loadSubPreset (file, actions.getStandardSubPresetLoadFunction (3), group, true);
}

// Each case runs once for each entry here: host state, preset file and sub-preset file.
const Path paths[] = {
    { "host_state", loadHostState },
    { "preset_file", loadPresetFile },
    { "sub_preset_file", loadSubPresetFile },
};

struct IntakeCase
{
    const char* name;
    const char* text;
    int mode;      // the mode in force afterwards
    bool refused;  // logged as no mode

    friend void PrintTo (const IntakeCase& c, std::ostream* os) { *os << c.name; }
};

// The first number past the table, whatever its length.
const std::string pastTheLast = std::to_string (ZELFilterModes::numModes);

// Refused texts all end at the default 18; accepted ones end at their own mode, such as "7" giving
// 7 and the menu name "Comb +" giving 38.
const IntakeCase intakeCases[] = {
    { "nan", "NaN", 18, true },
    { "huge", "1e308", 18, true },
    { "text", "text", 18, true },
    { "negative", "-1", 18, true },
    { "past_the_last", pastTheLast.c_str(), 18, true },
    { "fraction", "2.5", 18, true },
    { "number", "7", 7, false },
    { "menu_name", "Comb +", 38, false },
};

class ModeIntake : public ::testing::TestWithParam<std::tuple<Path, IntakeCase>> {};

TEST_P (ModeIntake, GivesTheDefaultModeForAnythingButAModeAndSavesAValidOne)
{
    // The scoped root is created before the rig, so the preset and sub-preset folders fall inside
    // it.
    const auto& [path, c] = GetParam();
    const orveltest::ScopedVarnockRoot root;

    ProcessorRig rig;
    rig.node->selectFilterMode (1); // not the default, so that the default shows
    rig.node->applyModeChangeRequests();

    path.load (rig, c.text);
    // A load may suspend the processor and finish on the message thread, so messages are pumped
    // until it runs again.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended(); }, 10000));

    // The stored value may be a number or text, so it is compared through fromValue, and then with
    // the live mode that the audio side uses.
    const auto stored = rig.node->getPropertyTree()[Info::FilterModePropertyIdentifier];
    EXPECT_EQ (ZELFilterModeValue::fromValue (stored), c.mode) << stored.toString();
    EXPECT_EQ (rig.node->getLiveProperties().filterMode.get(), c.mode);

    const auto refusal = juce::String ("Saved filter mode \"") + c.text + "\" is not one of the modes; the default mode 18 (Morph 24) is used.";
    // Compared both ways: an accepted mode must not leave this warning either.
    EXPECT_EQ (orveltest::logHasLine ("WARN ", { refusal }), c.refused);

    auto saved = ZELProcessorStateChunk::createStateXml (rig.processor);
    // The next save writes the mode as a plain integer, for example "18" after "NaN", never the
    // refused text.
    EXPECT_EQ (nodeEntryOf (*saved).getStringAttribute ("FilterMode"), juce::String (c.mode));
}

// Every path is combined with every case: 3 × 8 = 24 tests, named like host_state_nan.
INSTANTIATE_TEST_SUITE_P (Paths, ModeIntake, ::testing::Combine (::testing::ValuesIn (paths), ::testing::ValuesIn (intakeCases)),
                          [] (const auto& info)
                          { return std::string (std::get<0> (info.param).name) + "_" + std::get<1> (info.param).name; });

// A hostile file may hold megabytes where the mode goes: the log line shows only its beginning.
TEST (ModeIntakeLog, ShowsOnlyTheBeginningOfALongValue)
{
    const orveltest::ScopedVarnockRoot root;
    ProcessorRig rig;
    // 100000 characters, far more than a log line may hold.
    const auto longText = juce::String::repeatedString ("x", 100000);

    loadHostState (rig, longText);
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! rig.processor.isSuspended(); }, 10000));

    // A text of repeated letters is not a mode, so the default 18 is in force.
    EXPECT_EQ (rig.node->getLiveProperties().filterMode.get(), 18);

    // Every line is checked, not only the warning, so no other line may echo the whole value
    // either.
    for (const auto& line : orveltest::readLogLines())
        EXPECT_LT (line.text.length(), 1000);

    // The warning keeps the first 40 characters and then "...".
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { "Saved filter mode \"" + longText.substring (0, 40) + "...\" is not one of the modes" }));
}
} // namespace test_zel_filter_mode_intake_tests
