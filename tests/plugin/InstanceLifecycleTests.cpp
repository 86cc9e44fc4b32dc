// Instances made and destroyed on a host's thread while the plug-in's message thread runs, as a
// host opens and closes a session of several instances: through the VST3 and LV2 wrappers and
// the built bundles, driven by the small contract hosts. Both wrappers and the processor hold the
// message thread still with JUCE's MessageManagerLock while an instance is built and torn down;
// the hosts hold the message thread up inside each hand-over of that lock
// (tests/support/stall), where a lock released and destroyed while the message thread still
// signals it is a use after free. A sanitizer's report ends the host with an exit code of its
// own, which fails the row, as does a host that does not end.
#include "tests/support/HostRunner.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace test_instance_lifecycle_tests
{
struct LifecycleHost
{
    const char* format;
    const char* host;
    juce::StringArray arguments;   // ending with the step that makes and destroys the instances
    friend void PrintTo (const LifecycleHost& h, std::ostream* os) { *os << h.format; }
};

constexpr int instances = 4;

// A few seconds under a sanitizer; a host whose message thread was left inside a freed lock may
// hang instead of crashing (broadcasting a condition variable made anew at the same address).
constexpr int timeLimitMs = 60000;

class InstanceLifecycle : public ::testing::TestWithParam<LifecycleHost>
{
};

TEST_P (InstanceLifecycle, MadeAndDestroyedOffTheMessageThreadWhileItRuns)
{
    const orveltest::ScopedVarnockRoot root;
    const auto run = orveltest::runHost (GetParam().host, GetParam().arguments, timeLimitMs);
    const auto shown = GetParam().arguments.joinIntoString (" ") + "\n" + run.output.getLastCharacters (3000);

    ASSERT_EQ (run.exitCode, 0) << shown;

    const auto answer = run.output.fromFirstOccurrenceOf ("instances: ", false, false).upToFirstOccurrenceOf ("\n", false, false);
    EXPECT_TRUE (answer.startsWith (juce::String (instances) + " made and destroyed, ")) << shown;

    // The hand-overs of each instance's locks were held up: at least one per instance.
    EXPECT_GE (answer.fromFirstOccurrenceOf (", ", false, false).getIntValue(), instances) << shown;
}

INSTANTIATE_TEST_SUITE_P (
    Formats, InstanceLifecycle,
    ::testing::Values (
        LifecycleHost { "VST3", ORVEL_VST3_CONTRACT_HOST, { ORVEL_VST3_BUNDLE, "instances", juce::String (instances) } },
        // The host's own instance keeps the plug-in's message thread running meanwhile.
        LifecycleHost { "LV2", ORVEL_LV2_CONTRACT_HOST,
                        { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI, "instantiate", "48000", "256", "int", "instances", juce::String (instances) } }),
    [] (const auto& info) { return std::string (info.param.format); });
} // namespace test_instance_lifecycle_tests
