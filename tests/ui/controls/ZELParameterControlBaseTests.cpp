// Binding a control to one host parameter of the real processor by its table index.
#include "constants/ZELParameterIdentifiers.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "ui/controls/ZELParameterControlBase.h"

#include <gtest/gtest.h>

namespace test_zel_parameter_control_base_tests
{
namespace
{
/** Writes every hook into a log that outlives the control. */
struct RecordingControl : ZELParameterControlBase
{
    // The log is shared and reference-counted, so lines from several controls land in one array in
    // call order, and the array outlives any control that writes to it.
    RecordingControl (ZELProcessorInterface* pi, std::shared_ptr<juce::StringArray> logToUse, juce::String nameToUse)
        : ZELParameterControlBase (pi), log (std::move (logToUse)), name (std::move (nameToUse)) {}

    // Only the mapped value is recorded, to two decimals, so a test compares plain strings such as
    // "a value 0.25"; the first (normalised) argument is ignored.
    void updateFromParameter (float, float mapped) override { log->add (name + " value " + juce::String (mapped, 2)); }
    // Each of the other hooks writes the control's name and one fixed word, so one string
    // comparison shows which hook ran and on which control.
    void connectedParameterChanged() override { log->add (name + " connected"); }
    void updateParameterMapping() override { log->add (name + " mapping"); }
    void updateDisplayedModulators() override { log->add (name + " modulators"); }
    void updateLockedParameterDisplay() override { log->add (name + " lock"); }

    std::shared_ptr<juce::StringArray> log;
    juce::String name;
};

// These are table indices of two different parameters, so a test can show that a change to one
// never reaches a control bound to the other.
constexpr int dryWet = 2, cutoff = 3;

class ParameterBinding : public ::testing::Test
{
protected:
    // The lookup uses the same integer index the controls bind to and dereferences the result
    // without a check, so only indices present in the table may be passed here.
    ZELParameter& parameter (int index) { return *rig.processor.getParameterManagerInterface()->getParameterForID (index); }

    /** Sets the value on the message thread, as a host's automation reaches the controls. */
    void setMapped (int index, float mapped) { parameter (index).setValueNotifyingHost (parameter (index).normaliseValue (mapped)); }

    // Each test gets a fresh processor and an empty log, so hook lines from one test never carry
    // into the next.
    orveltest::RecordedProcessor rig;
    std::shared_ptr<juce::StringArray> log = std::make_shared<juce::StringArray>();
};

TEST_F (ParameterBinding, BindingTellsTheControlAndShowsTheValueAtOnce)
{
    RecordingControl control (&rig.processor, log, "a");
    // The value is set before the control binds, so the later "a value 0.25" line can only come
    // from connectToParameter reading the current value.
    setMapped (dryWet, 0.25f);
    control.connectToParameter (dryWet);

    // Exact equality also fixes the order: the connected hook runs before the first value update.
    EXPECT_EQ (*log, juce::StringArray ({ "a connected", "a value 0.25" }));
    EXPECT_TRUE (control.mIsConnected);
    EXPECT_EQ (control.mParameterIndex, dryWet);
    EXPECT_EQ (control.mParameter, &parameter (dryWet));
    // Binding to dry/wet leaves mIsLockable false.
    EXPECT_FALSE (control.mIsLockable);
}

TEST_F (ParameterBinding, EveryControlOfAParameterHearsItAndNoOtherDoes)
{
    // All three controls write to one log; the third is bound elsewhere and must stay silent.
    RecordingControl first (&rig.processor, log, "a"), second (&rig.processor, log, "b"), other (&rig.processor, log, "c");
    first.connectToParameter (dryWet);
    second.connectToParameter (dryWet);
    other.connectToParameter (cutoff);
    // Each bind writes its own connected and value lines, so clearing here leaves only what
    // setMapped causes.
    log->clear();

    setMapped (dryWet, 0.5f);

    // This sorts case-sensitively, so the check does not depend on the order in which the
    // parameter notifies its two listeners.
    log->sort (false);
    EXPECT_EQ (*log, juce::StringArray ({ "a value 0.50", "b value 0.50" }));
}

TEST_F (ParameterBinding, ARebindingHearsOnlyTheNewParameterAndShowsItAtOnce)
{
    RecordingControl control (&rig.processor, log, "a");
    control.connectToParameter (dryWet);
    // Cutoff changes while the control still watches dry/wet, so nothing is logged, and the 1000
    // can only appear through the rebinding.
    setMapped (cutoff, 1000.0f);
    log->clear();

    // Rebinding writes the same pair of lines as a first bind, with the new parameter's current
    // value.
    control.connectToParameter (cutoff);
    EXPECT_EQ (*log, juce::StringArray ({ "a connected", "a value 1000.00" }));

    log->clear();
    // Silence after a dry/wet change shows that the rebinding stopped listening to the old
    // parameter.
    setMapped (dryWet, 0.1f);
    EXPECT_TRUE (log->isEmpty());
}

TEST_F (ParameterBinding, AnUnboundControlIgnoresEveryCallEvenForTheFirstParameter)
{
    RecordingControl control (&rig.processor, log, "a");
    // The control is unbound (index -1), so neither the ID of table entry 0 nor a
    // default-constructed ID may be taken as its parameter.
    control.parameterChanged (ZELParameters::StringID[0]);
    control.parameterChanged ({});
    control.lockStateChanged (ZELParameters::StringID[0]);

    EXPECT_TRUE (log->isEmpty());
    // The calls left the index at -1, the value that marks an unbound control.
    EXPECT_EQ (control.mParameterIndex, -1);
}

TEST_F (ParameterBinding, ADestroyedControlIsNotCalled)
{
    {
        // The control is destroyed at the end of this scope while still bound; its shared log
        // pointer keeps the array alive for the checks below.
        RecordingControl doomed (&rig.processor, log, "gone");
        doomed.connectToParameter (dryWet);
    }

    log->clear();
    setMapped (dryWet, 0.75f);
    // A value change and a lock message both follow the destruction, and an empty log shows that
    // neither reached the dead control.
    parameter (dryWet).sendLockStateChangedMessage();
    EXPECT_TRUE (log->isEmpty());
}

TEST_F (ParameterBinding, MappingLockAndModulationChangesReachTheirHooks)
{
    // The second control sits on dry/wet, so any line it wrote after a cutoff message would break
    // the exact comparisons below.
    RecordingControl control (&rig.processor, log, "a"), other (&rig.processor, log, "b");
    control.connectToParameter (cutoff);
    other.connectToParameter (dryWet);
    log->clear();

    parameter (cutoff).setCurrentMappingSkipModel (1);   // Hz to note numbers
    // This guards the index below; a mapping change may log more lines after the mapping hook, so
    // only the first line is checked.
    ASSERT_FALSE (log->isEmpty());
    EXPECT_EQ ((*log)[0], "a mapping");

    log->clear();
    parameter (cutoff).sendLockStateChangedMessage();
    // The lock and modulator messages each reach exactly one hook, in the order they are sent, and
    // nothing reaches the control on dry/wet.
    parameter (cutoff).sendModulatorConnectionChangedMessage (2);
    EXPECT_EQ (*log, juce::StringArray ({ "a lock", "a modulators" }));
}

TEST_F (ParameterBinding, AnUnknownIndexLeavesTheControlUnboundAndIsLogged)
{
    RecordingControl control (&rig.processor, log, "a");
    control.connectToParameter (dryWet);
    log->clear();

    // Index 42 has no entry in the table, so this bind must fail.
    control.connectToParameter (42);

    EXPECT_FALSE (control.mIsConnected);
    EXPECT_EQ (control.mParameterIndex, -1);
    EXPECT_EQ (control.mParameter, nullptr);
    EXPECT_TRUE (log->isEmpty());
    // The failure is reported as an ERROR line in the log file that names the index and the word
    // "unbound".
    EXPECT_TRUE (orveltest::logHasLine ("ERROR", { "parameter 42", "unbound" }));

    setMapped (dryWet, 0.3f);   // the earlier binding is gone
    // An empty log here shows that the failed call also dropped the listener of the earlier
    // dry/wet binding.
    EXPECT_TRUE (log->isEmpty());
}
} // namespace
} // namespace test_zel_parameter_control_base_tests
