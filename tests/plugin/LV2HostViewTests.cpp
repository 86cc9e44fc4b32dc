// What an LV2 host sees of the built bundle. Its metadata validates (lv2_validate). Every
// parameter is an input control port, so that hosts which keep a value of their own for it
// (Ardour's generic controls, automation and session) start from the plug-in's real value,
// send the plug-in theirs, and learn of the editor's changes through the UI's port writes and
// ui:touch, as they do from every LV2 plug-in. A host that showed a property as 0 while the
// audio used the real value, or an editor change that never reached the host, fails here.
#include "tests/plugin/LV2TestHost.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"

#include "processor/OrvelFilterAudioProcessor.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
using orveltest::LV2TestUi;
using orveltest::ParameterValues;

constexpr double rate = 48000.0;
const std::string cutoff = "ZELOrvelFilterNode_Main_Cutoff";
const std::string dryWet = "ZELOrvelFilterNode_Main_DryWet";

// Values away from every default as a host writes them to the ports: in the units the editor
// shows (hertz, per cent, decibels). Each keeps the value a state saves and restores to float
// precision at least (none of the parameters is stepped).
const ParameterValues changedValues {
    { cutoff, 500.0f },
    { dryWet, 50.0f },
    { "ZELOrvelFilterNode_Main_InputGain", -12.0f },
    { "ZELOrvelFilterNode_Main_Morph", 75.0f },
    { "ZELOrvelFilterNode_Main_Spread", -50.0f },
};

/** The parameters' values inside the plug-in: its own saved state, read by our processor. */
ParameterValues pluginValues (orveltest::LV2TestInstance& instance)
{
    juce::MemoryBlock chunk;
    EXPECT_TRUE (chunk.fromBase64Encoding (instance.savePluginChunk()));

    OrvelFilterAudioProcessor processor;
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    orveltest::pumpMessages (50);

    ParameterValues values;

    for (auto* parameter : processor.getParameters())
        if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter))
            values[withId->paramID.toStdString()] = parameter->getValue();

    return values;
}

void expectValues (const ParameterValues& actual, const ParameterValues& expected, const char* whose)
{
    ASSERT_EQ (actual.size(), expected.size()) << whose;

    for (const auto& [name, value] : expected)
    {
        const auto found = actual.find (name);
        ASSERT_NE (found, actual.end()) << name << " missing from " << whose;
        EXPECT_NEAR (found->second, value, 1.0e-5f) << name << " in " << whose;
    }
}

class LV2HostView : public ::testing::Test
{
protected:
    orveltest::LV2TestHost host { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI };

    void SetUp() override
    {
        ASSERT_TRUE (host.hasPlugin()) << ORVEL_LV2_BUNDLE;
        ASSERT_EQ (defaults.size(), 11u);
    }

    const std::map<std::string, orveltest::LV2TestHost::PortDeclaration> declared = host.getDeclaredPorts();
    ParameterValues defaults = host.getDeclaredDefaults();
    OrvelFilterAudioProcessor editorsProcessor;

    ParameterValues withChanges() const
    {
        auto values = defaults;

        for (const auto& [parameter, value] : changedValues)
            values[parameter] = value;

        return values;
    }

    juce::AudioProcessorParameter& parameterOf (const std::string& symbol)
    {
        for (auto* parameter : editorsProcessor.getParameters())
            if (auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (parameter); withId != nullptr && withId->paramID.toStdString() == symbol)
                return *parameter;

        throw std::runtime_error ("no parameter " + symbol);
    }

    /** The normalised value a user reaches by typing a port's value with the port's unit into
        the editor ("500 Hz", "-12 dB", "50%"): the parameter's own text conversion, not the
        ports' one. */
    float typedInEditor (const std::string& symbol, float portValue)
    {
        static const std::map<std::string, juce::String> suffixes { { "hz", " Hz" }, { "db", " dB" }, { "pc", "%" } };
        const auto unit = suffixes.find (declared.at (symbol).unit);
        return parameterOf (symbol).getValueForText (juce::String (portValue) + (unit != suffixes.end() ? unit->second : juce::String()));
    }

    /** What the editor reaches for each of the ports' values. */
    ParameterValues typedInEditor (const ParameterValues& portValues)
    {
        ParameterValues values;

        for (const auto& [symbol, value] : portValues)
            values[symbol] = typedInEditor (symbol, value);

        return values;
    }

    /** What a host saves of an instance whose ports it set to the changed values; free it with
        lilv_state_free. */
    LilvState* stateWithChanges()
    {
        const auto original = host.instantiate (rate);
        original->run (changedValues);
        return original->saveState();
    }

    ParameterValues controlsOf (const orveltest::LV2TestInstance& instance) const
    {
        ParameterValues controls;

        for (const auto& [symbol, value] : instance.getControls())
            if (defaults.count (symbol) != 0)
                controls[symbol] = value;

        return controls;
    }
};

//==============================================================================
TEST_F (LV2HostView, EveryParameterIsAPortThatStartsAtTheInstancesOwnValue)
{
    EXPECT_TRUE (host.getWritableProperties().empty()) << "a parameter declared as a property as well shows twice";

    const auto instance = host.instantiate (rate);
    ASSERT_NE (instance, nullptr);

    EXPECT_TRUE (instance->run().empty()) << "no values reported as properties";
    expectValues (pluginValues (*instance), typedInEditor (defaults), "the plug-in");
}

// A host shows a port's value with its unit and offers its range: the editor's. The range's ends
// reach the parameter's ends through the editor's own text and the default its default, and the
// frequencies lie on a logarithmic scale, as on the editor's knobs.
TEST_F (LV2HostView, EveryPortDeclaresTheUnitRangeAndDefaultTheEditorShows)
{
    for (const auto& [symbol, port] : declared)
    {
        SCOPED_TRACE (symbol);
        EXPECT_FALSE (port.unit.empty());
        EXPECT_EQ (port.logarithmic, port.unit == "hz");
        EXPECT_NEAR (typedInEditor (symbol, port.minimum), 0.0f, 1.0e-6f);
        EXPECT_NEAR (typedInEditor (symbol, port.maximum), 1.0f, 1.0e-6f);
        EXPECT_NEAR (typedInEditor (symbol, port.defaultValue), parameterOf (symbol).getDefaultValue(), 1.0e-6f);
    }
}

TEST_F (LV2HostView, PortsTheHostChangesReachThePlugIn)
{
    const auto instance = host.instantiate (rate);
    instance->run();
    instance->run (changedValues);

    expectValues (pluginValues (*instance), typedInEditor (withChanges()), "the plug-in");
}

// The instance looks again only at ports whose value moved since the last block: a port that
// goes away and comes back, or takes a value it held two blocks earlier, reaches the plug-in each
// time, and a value it cannot take (NaN) leaves the last one standing.
TEST_F (LV2HostView, PortsTheHostMovesBackAndForthReachThePlugInEveryTime)
{
    const auto instance = host.instantiate (rate);
    instance->run();

    const ParameterValues cutoffAt500 { { cutoff, 500.0f } }, cutoffAt2k { { cutoff, 2000.0f } },
        cutoffNaN { { cutoff, std::numeric_limits<float>::quiet_NaN() } };
    const struct
    {
        const ParameterValues& written;
        float expectedPortValue;
    } steps[] = { { cutoffAt500, 500.0f }, { cutoffAt2k, 2000.0f }, { cutoffAt500, 500.0f }, { cutoffNaN, 500.0f }, { cutoffAt2k, 2000.0f }, { cutoffAt2k, 2000.0f }, { cutoffAt500, 500.0f } };

    for (size_t i = 0; i < std::size (steps); ++i)
    {
        SCOPED_TRACE ("step " + std::to_string (i));
        instance->run (steps[i].written);
        EXPECT_NEAR (pluginValues (*instance).at (cutoff), typedInEditor (cutoff, steps[i].expectedPortValue), 1.0e-5f);
    }
}

std::string momentName (const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "WhileRunning" : "BeforeTheFirstBlock";
}

// The plug-in's own state restored (a host that keeps no port values), before the first block or
// while the instance runs: the ports the host never changed leave it as it is.
class LV2HostViewOwnState : public LV2HostView, public ::testing::WithParamInterface<bool> {};

TEST_P (LV2HostViewOwnState, PortsTheHostLeavesAloneDoNotUndoWhatThePlugInRestored)
{
    LilvState* saved = stateWithChanges();
    ASSERT_NE (saved, nullptr);

    const auto instance = host.instantiate (rate);

    if (GetParam())
        instance->run();

    instance->restoreState (*saved, false);
    lilv_state_free (saved);
    instance->run();
    instance->run();

    expectValues (pluginValues (*instance), typedInEditor (withChanges()), "the plug-in");
}

INSTANTIATE_TEST_SUITE_P (Moments, LV2HostViewOwnState, ::testing::Values (false, true),
                          momentName);

// A host restores a saved state into a fresh instance either before running it (a session
// reload) or while it runs; its ports and the plug-in then agree.
class LV2HostViewRestore : public LV2HostView, public ::testing::WithParamInterface<bool> {};

TEST_P (LV2HostViewRestore, ARestoredStateLeavesHostAndPlugInAtTheSavedValues)
{
    const bool runsBeforeRestore = GetParam();

    LilvState* saved = stateWithChanges();
    ASSERT_NE (saved, nullptr);

    const auto restored = host.instantiate (rate);

    if (runsBeforeRestore)
        restored->run();

    restored->restoreState (*saved);
    lilv_state_free (saved);
    restored->run();

    expectValues (controlsOf (*restored), withChanges(), "the host");
    expectValues (pluginValues (*restored), typedInEditor (withChanges()), "the plug-in");
}

INSTANTIATE_TEST_SUITE_P (Moments, LV2HostViewRestore, ::testing::Values (false, true),
                          momentName);

// A session saved by a build whose ports held normalised values: the host sets the ports to those
// values as it loads it, before or after restoring the plug-in's state. Read in today's units they
// would undo the state (Cutoff 0.0 acting as 20 Hz); the plug-in keeps the state's values until
// the host changes a port. A state this build saved carries a mark, and a port the host changes
// after restoring it applies at the next block as any change does.
struct SessionCase
{
    const char* name;
    bool savedBeforePortUnits;
    bool portsSetBeforeRestore;
};

class LV2HostViewOldSession : public LV2HostView, public ::testing::WithParamInterface<SessionCase> {};

TEST_P (LV2HostViewOldSession, TheRestoredStateHoldsAgainstPortsFromAnOlderBuildOnly)
{
    const auto [name, savedBeforePortUnits, portsSetBeforeRestore] = GetParam();

    const auto original = host.instantiate (rate);
    original->run (changedValues);
    const auto chunk = original->savePluginChunk();
    LilvState* saved = original->saveState();
    ASSERT_NE (saved, nullptr);

    // What the host holds for the ports beside the state: an older build's normalised values, or
    // values a user set after loading a session of this build.
    ParameterValues hostPorts;

    for (const auto& [symbol, value] : changedValues)
        hostPorts[symbol] = savedBeforePortUnits ? typedInEditor (symbol, value) : declared.at (symbol).minimum;

    const auto restored = host.instantiate (rate);
    restored->run();

    if (portsSetBeforeRestore)
        restored->setControls (hostPorts);

    if (savedBeforePortUnits)
        restored->restorePluginChunk (chunk);
    else
        restored->restoreState (*saved, false);

    lilv_state_free (saved);

    if (! portsSetBeforeRestore)
        restored->setControls (hostPorts);

    restored->run();
    restored->run();

    if (savedBeforePortUnits)
    {
        expectValues (pluginValues (*restored), typedInEditor (withChanges()), "the plug-in");

        // The host's next change of a port reaches the plug-in.
        restored->run ({ { cutoff, 1000.0f } });
        EXPECT_NEAR (pluginValues (*restored).at (cutoff), typedInEditor (cutoff, 1000.0f), 1.0e-5f);
    }
    else
    {
        auto expected = withChanges();

        for (const auto& [symbol, value] : hostPorts)
            expected[symbol] = value;

        expectValues (pluginValues (*restored), typedInEditor (expected), "the plug-in");
    }
}

INSTANTIATE_TEST_SUITE_P (Sessions, LV2HostViewOldSession,
                          ::testing::Values (SessionCase { "OlderBuildPortsSetFirst", true, true },
                                             SessionCase { "OlderBuildPortsSetAfter", true, false },
                                             SessionCase { "ThisBuildPortsChangedAfter", false, false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });

//==============================================================================
// The editor in the host's window: a knob dragged there reaches the host as a gesture (touch
// begin, port writes, touch end) on that parameter's port only; the host's own changes are not
// sent back to it.
TEST_F (LV2HostView, TheEditorsKnobReachesTheHostAsAGestureOnItsPort)
{
    ORVEL_REQUIRE_DISPLAY();

    const auto instance = host.instantiate (rate);
    instance->run();
    const auto cutoffPort = (uint32_t) host.getPortIndex (cutoff);

    const auto ui = instance->openUi (200, 100);
    ASSERT_TRUE (ui->isOpen());
    ui->idle (1500);
    EXPECT_TRUE (ui->takeMessages().empty()) << "opening the editor told the host something";

    instance->run ({ { dryWet, 50.0f } });
    ui->idle (200);
    EXPECT_TRUE (ui->takeMessages().empty()) << "the host's own change came back to it";

    // The cutoff knob, dragged down 92 px at scale 1.
    ui->drag (373, 297, 0, 92);
    EXPECT_TRUE (ui->idleUntil (LV2TestUi::Message::touchEnd, 5000)) << "the gesture never ended";
    const auto messages = ui->takeMessages();

    ASSERT_GE (messages.size(), 3u);
    EXPECT_EQ (messages.front().kind, LV2TestUi::Message::touchBegin);
    EXPECT_EQ (messages.back().kind, LV2TestUi::Message::touchEnd);

    float lastWritten = -1.0f;

    for (const auto& message : messages)
    {
        EXPECT_EQ (message.port, cutoffPort);

        if (message.kind == LV2TestUi::Message::write)
            lastWritten = message.value;
    }

    // In hertz, as the port declares: the drag takes the default 2.5 kHz below 200 Hz.
    EXPECT_LT (lastWritten, 200.0f) << "the knob did not move far, or the value is not in hertz";

    // The host has not taken the value up yet: its stale port must not undo the drag.
    instance->run();
    const auto dragged = pluginValues (*instance).at (cutoff);
    EXPECT_NEAR (dragged, typedInEditor (cutoff, lastWritten), 1.0e-6f);

    instance->run ({ { cutoff, lastWritten } });
    ui->idle (200);
    EXPECT_TRUE (ui->takeMessages().empty()) << "the value the host took up came back to it";
    EXPECT_NEAR (pluginValues (*instance).at (cutoff), dragged, 1.0e-6f);
}

//==============================================================================
TEST (LV2Metadata, TheBundleValidatesWithoutErrors)
{
    // lv2_validate passes file names to sord_validate unquoted: a path with a space is split,
    // its parts skipped, and the rest reported as valid. The bundle is checked under a plain name.
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-lv2-validate");
    const auto bundle = folder.getChildFile ("orvel-filter.lv2");
    ASSERT_FALSE (bundle.getFullPathName().containsAnyOf (" \t\n")) << bundle.getFullPathName();
    ASSERT_TRUE (juce::File (ORVEL_LV2_BUNDLE).copyDirectoryTo (bundle));

    juce::StringArray command { "lv2_validate" };

    for (const auto& file : bundle.findChildFiles (juce::File::findFiles, false, "*.ttl"))
        command.add (file.getFullPathName());

    ASSERT_GE (command.size(), 3) << "manifest.ttl and dsp.ttl";

    juce::ChildProcess validator;
    ASSERT_TRUE (validator.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr));
    const auto output = validator.readAllProcessOutput();
    validator.waitForProcessToFinish (60000);
    folder.deleteRecursively();

    EXPECT_EQ (validator.getExitCode(), 0u) << output;
    EXPECT_TRUE (output.contains ("Found 0 errors")) << output;
    EXPECT_FALSE (output.contains ("Skipping file " + folder.getFullPathName())) << output;
}
} // namespace
