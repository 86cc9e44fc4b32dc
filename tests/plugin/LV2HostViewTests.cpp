// What an LV2 host sees of the built bundle. Its metadata validates (lv2_validate), and a host
// learns every parameter's real value from the plug-in itself: after instantiation and after a
// state restore (a session reload), not only once the parameter is moved. Hosts otherwise show
// 0 for each parameter while the audio uses the real value.
#include "tests/plugin/LV2TestHost.h"
#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace
{
using orveltest::ParameterValues;

constexpr double rate = 48000.0;
const std::string parameterPrefix = ORVEL_LV2_URI ":ZELOrvelFilterNode_Main_";

// Normalised values away from every default. Each parameter keeps the value a state saves and
// restores to float precision at least (none of them is stepped).
const ParameterValues changedValues {
    { parameterPrefix + "Cutoff", 0.25f },
    { parameterPrefix + "DryWet", 0.5f },
    { parameterPrefix + "Morph", 0.75f },
    { parameterPrefix + "Spread", 0.125f },
};

void expectValues (const ParameterValues& reported, const ParameterValues& expected)
{
    ASSERT_EQ (reported.size(), expected.size());

    for (const auto& [parameter, value] : expected)
    {
        const auto found = reported.find (parameter);
        ASSERT_NE (found, reported.end()) << parameter << " is not reported";
        EXPECT_NEAR (found->second, value, 1.0e-5f) << parameter;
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

    ParameterValues defaults = host.getDeclaredDefaults();

    ParameterValues withChanges() const
    {
        auto values = defaults;

        for (const auto& [parameter, value] : changedValues)
            values[parameter] = value;

        return values;
    }
};

//==============================================================================
TEST_F (LV2HostView, AnInstanceReportsEveryParameterAtItsDeclaredDefault)
{
    const auto instance = host.instantiate (rate);
    ASSERT_NE (instance, nullptr);

    expectValues (instance->run(), defaults);
    EXPECT_TRUE (instance->run().empty());   // reported once, not in every block
}

// A host restores a saved state into a fresh instance either before running it (a session
// reload) or while it runs.
class LV2HostViewRestore : public LV2HostView, public ::testing::WithParamInterface<bool> {};

TEST_P (LV2HostViewRestore, ARestoredStateReportsEveryParameterAtItsRestoredValue)
{
    const bool runsBeforeRestore = GetParam();

    LilvState* saved = nullptr;
    {
        const auto original = host.instantiate (rate);
        original->run (changedValues);
        saved = original->saveState();
    }
    ASSERT_NE (saved, nullptr);

    const auto restored = host.instantiate (rate);

    if (runsBeforeRestore)
        expectValues (restored->run(), defaults);

    restored->restoreState (*saved);
    lilv_state_free (saved);

    expectValues (restored->run(), withChanges());
}

INSTANTIATE_TEST_SUITE_P (Moments, LV2HostViewRestore, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "WhileRunning" : "BeforeTheFirstBlock"; });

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
