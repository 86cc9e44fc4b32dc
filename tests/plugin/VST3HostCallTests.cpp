// What a VST3 host gets back from the plug-in while it restores a state. A host may hold a lock
// around its state calls that its own callbacks take too (Ardour 7.3 holds its plug-in's
// process lock while it loads a preset, and its restartComponent waits on it): the plug-in must
// not call the host's component handler from inside IComponent::setState or
// IEditController::setComponentState, and the restored values must still reach the host once
// the message thread runs. Both state calls must answer ok: Ardour reads the controller's values
// within its preset load only when setComponentState does, and counts values that reach it after
// the load as edits (the preset then shows as modified), as it does any edit, gesture or "dirty"
// call the plug-in makes after it. A small host on the SDK's interface headers
// (tests/plugin/VST3HandlerHost.cpp) records the calls, with the editor attached to its run loop
// (its thread is then JUCE's message thread, as Ardour's GUI thread is once a plug-in window has
// opened) and without one (the plug-in's own message thread, from which nothing may reach the
// host).
#include "tests/support/HostRunner.h"
#include "tests/support/XDisplaySupport.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace test_vst3_host_call_tests
{
struct HostCallCase
{
    const char* name;
    bool withEditor;
    friend void PrintTo (const HostCallCase& c, std::ostream* os) { *os << c.name; }
};

/** The text a step answered, or an empty one when it did not answer. */
juce::String answerOf (const juce::String& output, const juce::String& step)
{
    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith (step + ": "))
            return line.fromFirstOccurrenceOf (": ", false, false);

    return {};
}

class VST3HostCalls : public ::testing::TestWithParam<HostCallCase>
{
};

TEST_P (VST3HostCalls, ARestoredStateReachesTheHostAfterTheStateCallsNotFromInside)
{
    if (GetParam().withEditor)
    {
        ORVEL_REQUIRE_DISPLAY();
    }

    const juce::TemporaryFile stateFile (".vstpreset");
    const auto state = stateFile.getFile();
    juce::StringArray steps { ORVEL_VST3_BUNDLE };

    if (GetParam().withEditor)
        steps.add ("view");

    // The state holds Cutoff at 0.25; the host then turns it to 0.75 and loads the state, as a
    // user who saved a preset, turned a knob and loads the preset again.
    // With the editor the host's thread is the plug-in's message thread and the change is told
    // after the call; without it, the plug-in's message thread is its own, and a call from there
    // would reach the host on a thread it does not expect: the host re-reads the values after its
    // own state call instead, so nothing comes (a second is long enough for the plug-in's thread).
    const auto withEditor = GetParam().withEditor;
    steps.addArray ({ "control", "Cutoff", "0.25", "getstate", state.getFullPathName(), "control", "Cutoff", "0.75",
                      "setstate", state.getFullPathName(), "await", "4", withEditor ? "10000" : "1000", "after", "500",
                      "value", "Cutoff" });

    const auto run = orveltest::runHost (ORVEL_VST3_HANDLER_HOST, steps, 60000);
    SCOPED_TRACE (run.output);

    ASSERT_EQ (run.exitCode, 0);

    if (GetParam().withEditor)
    {
        ASSERT_EQ (answerOf (run.output, "view"), "ok");
    }

    const auto restore = answerOf (run.output, "setstate");
    EXPECT_TRUE (restore.startsWith ("ok ")) << "the component refused the state";
    EXPECT_TRUE (restore.startsWith ("ok ok ")) << "the controller did not answer ok: a host takes its values only after the load";
    EXPECT_TRUE (restore.endsWith ("inside: none"))
        << "the plug-in called the host from inside a state call: a host holding a lock there waits for ever";
    if (withEditor)
        EXPECT_TRUE (answerOf (run.output, "await").startsWith ("arrived")) << "the host never learnt that the parameters' values changed";
    else
        EXPECT_TRUE (answerOf (run.output, "await").startsWith ("missing")) << "the plug-in called the host from its own thread";
    EXPECT_EQ (answerOf (run.output, "after"), withEditor ? "restartComponent(0x4)" : "none")
        << "after the load the host heard more than that the values changed: it counts an edit there as a change of the preset";
    EXPECT_NEAR (answerOf (run.output, "value").getDoubleValue(), 0.25, 1.0e-6) << "the controller does not hold the restored value";
}

INSTANTIATE_TEST_SUITE_P (Hosts, VST3HostCalls,
                          ::testing::Values (HostCallCase { "WithTheEditorOnTheHostsRunLoop", true },
                                             HostCallCase { "WithoutAnEditor", false }),
                          [] (const auto& info)
                          { return std::string (info.param.name); });
} // namespace test_vst3_host_call_tests
