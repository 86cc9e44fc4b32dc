// The parameter object: values, ramp, texts through the host's calls, mapping switches and
// listener calls on the message thread.
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterTable.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <utility>

namespace
{
// Row numbers from the parameter table; only the rows these tests build are named.
enum Row { Input = 0, DryWet = 2, Cutoff = 3, Resonance = 4, Spread = 5, Morph = 6, LowBand = 8 };

struct ParameterFixture : ::testing::Test
{
    orveltest::TestProcessorInterface processor;

    // Each call builds a new parameter from the table row, sharing the fixture's processor
    // interface.
    std::unique_ptr<ZELParameter> make (int row)
    {
        return std::make_unique<ZELParameter> (row, &processor, ZELParameters::getParameterInfo (row));
    }
};

//==============================================================================
using ParameterValues = ParameterFixture;

// One rule for every value from outside: a value that is not finite changes nothing (value,
// mapped value, ramp and new-value flag), any other is clamped to 0..1.
struct HostValueCase
{
    const char* name;
    float given;
    float expected;   // from a value of 0.4
};

TEST_F (ParameterValues, HostValuesAreClampedAndNonFiniteOnesChangeNothing)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();

    for (const auto& c : { HostValueCase { "NaN", nan, 0.4f }, HostValueCase { "+inf", inf, 0.4f },
                           HostValueCase { "-inf", -inf, 0.4f }, HostValueCase { "-1", -1.0f, 0.0f },
                           HostValueCase { "2", 2.0f, 1.0f }, HostValueCase { "1e30", 1.0e30f, 1.0f },
                           HostValueCase { "0.75", 0.75f, 0.75f } })
    {
        SCOPED_TRACE (c.name);
        auto p = make (Input);
        // Set 0.4, advance the ramp by 64 samples, remember the mapped value and clear the flag,
        // so that each check below sees only the change under test.
        p->setValue (0.4f);
        p->getNextSmoothMappedValue (64);
        const auto mappedBefore = p->getMappedValue();
        p->clearNewValue();

        p->setValue (c.given);

        EXPECT_EQ (p->getValue(), c.expected);
        // A rejected value keeps the earlier mapped value exactly, while an accepted one maps
        // afresh.
        EXPECT_EQ (p->getMappedValue(), c.expected == 0.4f ? mappedBefore : p->mapValue (c.expected));
        EXPECT_EQ (p->hasNewValue(), c.expected != 0.4f);
        // The ramp must still yield a finite value after a non-finite set.
        EXPECT_TRUE (std::isfinite (p->getNextSmoothMappedValue (64)));
    }
}

TEST_F (ParameterValues, TheValueAHostIsToldOfIsTheOneTaken)
{
    struct Heard : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float value) override { values.push_back (value); }
        void parameterGestureChanged (int, bool) override {}
        std::vector<float> values;
    } heard;

    auto p = make (Cutoff);
    // The base class is named because ZELParameter has its own addListener for its own Listener
    // type.
    p->juce::AudioProcessorParameter::addListener (&heard);
    // 1e9 Hz and -5 Hz lie outside Cutoff's 20..20000 range, so the host must hear 1.0 and 0.0.
    p->setMappedValueIgnoringListenerNotifyingHost (1.0e9f);
    p->setMappedValueIgnoringListenerNotifyingHost (-5.0f);
    p->juce::AudioProcessorParameter::removeListener (&heard);

    EXPECT_EQ (heard.values, (std::vector<float> { 1.0f, 0.0f }));
}

TEST_F (ParameterValues, EverySetRaisesTheNewValueFlag)
{
    auto p = make (DryWet);
    p->clearNewValue();
    p->setValue (0.3f);
    EXPECT_TRUE (p->hasNewValue());
    p->clearNewValue();
    // A modulator connection message raises the flag as well.
    p->sendModulatorConnectionChangedMessage (2);
    EXPECT_TRUE (p->hasNewValue());
}

TEST_F (ParameterValues, MappedSetsNormaliseThroughTheCurve)
{
    auto p = make (Cutoff);
    // 160 Hz normalises to log10(160/20)/3 = 0.30103 and maps back to 160 within rounding.
    p->setMappedValueIgnoringListenerNotifyingHost (160.0f);
    EXPECT_NEAR (p->getValue(), 0.30103f, 1.0e-5f);
    EXPECT_NEAR (p->getMappedValue(), 160.0f, 1.0e-2f);
}

TEST_F (ParameterValues, NumberOfStepsFollowsTheMappingInterval)
{
    auto p = make (Cutoff);
    // The Hz mapping has no interval and reports the library default of 2^31 - 1 steps; the note
    // mapping, 0..127 in steps of 1, reports 128.
    EXPECT_EQ (p->getNumSteps(), 2147483647);
    p->setCurrentMappingSkipModel (1);
    EXPECT_EQ (p->getNumSteps(), 128);
}

//==============================================================================
using ParameterRamp = ParameterFixture;

TEST_F (ParameterRamp, RunsLinearlyOverItsLengthAndLandsExactly)
{
    auto p = make (Cutoff);
    p->setValue (0.0f);
    p->setRampLength (512);
    p->setValue (1.0f);

    // The ramp is linear in normalised value and is mapped afterwards. After 128 of 512 samples it
    // stands at 0.25, which maps to 20 × 10^0.75 ≈ 112.47 Hz.
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (128), p->mapValue (0.25f));
    // Reading zero samples returns the current point without advancing it.
    EXPECT_NEAR (p->getNextSmoothMappedValue (0), 112.47f, 0.01f);
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (128), p->mapValue (0.5f));
    // The last 256 samples land exactly on 20000 Hz, and smoothing stops there.
    EXPECT_EQ (p->getNextSmoothMappedValue (256), 20000.0f);
    EXPECT_EQ (p->getSmoothedValue().getCurrentValue(), 1.0f);
    EXPECT_FALSE (p->getSmoothedValue().isSmoothing());
}

TEST_F (ParameterRamp, SameValueAgainStartsNoNewRamp)
{
    auto p = make (DryWet);
    p->setValue (0.0f);
    p->setRampLength (100);
    p->setValue (1.0f);
    p->getNextSmoothMappedValue (50);
    // Setting the target again, or a value one step of float rounding below it, must not restart
    // the ramp. After 50 + 25 of 100 samples it reads 0.75, as if it had never been interrupted.
    p->setValue (1.0f);
    p->setValue (std::nextafter (1.0f, 0.0f));   // within float rounding of the target
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (25), 0.75f);
}

TEST_F (ParameterRamp, WithoutALengthEverySetJumps)
{
    auto p = make (DryWet);
    // With length 0, each set takes effect at the next read.
    p->setRampLength (0);
    p->setValue (0.2f);
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (1), 0.2f);
    p->setValue (0.9f);
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (1), 0.9f);
}

TEST_F (ParameterRamp, ResetJumpsToThePresentValue)
{
    auto p = make (DryWet);
    p->setValue (0.0f);
    p->setRampLength (1000);
    p->setValue (0.8f);
    // The reset drops the ramp in progress, so the next read is already the target, 0.8.
    p->resetRamp();
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (1), 0.8f);
}

TEST_F (ParameterRamp, ASetAfterAResetStillRampsFromTheValueAtTheReset)
{
    // The reset is handed to the reading thread with the value it restarts at.
    auto p = make (DryWet);
    p->setValue (0.2f);
    p->setRampLength (100);
    p->setValue (0.6f);
    p->getNextSmoothMappedValue (0);
    p->resetRamp();
    p->setValue (1.0f);
    // Trace: the reset restarts at 0.6, and the set to 1.0 ramps from there, so 50 of 100 samples
    // gives 0.6 + 0.4 × 0.5 = 0.8.
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (50), 0.8f);
}

TEST_F (ParameterRamp, SetsAndResetsFromAnotherThreadReachTheReadingThreadAtItsNextRead)
{
    auto p = make (DryWet);
    p->setValue (0.0f);
    p->setRampLength (100);
    // The first read takes the 0.0 set; with 0 samples it stays there.
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (0), 0.0f);

    std::thread host ([&p] { p->setValue (1.0f); });
    host.join();
    // The set made on another thread is picked up at this read and ramps: 50 of 100 samples gives
    // 0.5.
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (50), 0.5f);
    // consumeNewValue returns the flag and clears it, so a second call returns false.
    EXPECT_TRUE (p->consumeNewValue());
    EXPECT_FALSE (p->consumeNewValue());

    std::thread preparation ([&p] { p->setRampLength (10); });
    preparation.join();
    // A new length ends the ramp in progress, so one sample later the read is already at the
    // target 1.0.
    EXPECT_FLOAT_EQ (p->getNextSmoothMappedValue (1), 1.0f);
    EXPECT_FALSE (p->getSmoothedValue().isSmoothing());
}

//==============================================================================
// A value shown to the host and typed back comes back within the display rounding.
struct RoundTripCase
{
    const char* label;
    int row;
    int mappingIndex;
    float normalised;
    float tolerance;   // in mapped units
    friend void PrintTo (const RoundTripCase& c, std::ostream* os) { *os << c.label << " at " << c.normalised; }
};

class TextRoundTrip : public ParameterFixture, public ::testing::WithParamInterface<RoundTripCase> {};

TEST_P (TextRoundTrip, ValueToTextToValue)
{
    const auto& c = GetParam();
    auto p = make (c.row);
    p->setCurrentMappingSkipModel (c.mappingIndex);

    const auto text = p->getText (c.normalised, 100);
    const auto back = p->getValueForText (text);
    const auto mappedBefore = p->mapValue (c.normalised);
    const auto mappedAfter = p->mapValue (back);

    EXPECT_TRUE (text.isNotEmpty());
    // The comparison is in mapped units so each case's tolerance can match its unit's display
    // rounding; the value read back must also stay within 0..1.
    EXPECT_NEAR (mappedAfter, mappedBefore, c.tolerance) << "text: " << text;
    EXPECT_GE (back, 0.0f);
    EXPECT_LE (back, 1.0f);
}

// 0.05 dB is half of the last shown decimal, as in "0.0 dB". The ends use 0 because they must read
// back exactly.
INSTANTIATE_TEST_SUITE_P (Decibel, TextRoundTrip, ::testing::Values (
    RoundTripCase { "dB", Input, 0, 0.0f, 0.0f },              // "-inf dB" reads back as the minimum
    RoundTripCase { "dB", Input, 0, 0.0005f, 0.05f },
    RoundTripCase { "dB", Input, 0, 0.3f, 0.05f },
    RoundTripCase { "dB", Input, 0, 60.0f / 72.0f, 0.05f },
    RoundTripCase { "dB", Input, 0, 0.9f, 0.05f },
    RoundTripCase { "dB", Input, 0, 1.0f, 0.0f }));

// Percent texts show whole per cent, as in "25%", so 0.005 is half a step in 0..1 units. Morph's
// mapping 1 is bipolar.
INSTANTIATE_TEST_SUITE_P (Percent, TextRoundTrip, ::testing::Values (
    RoundTripCase { "percent", DryWet, 0, 0.0f, 0.0f },
    RoundTripCase { "percent", DryWet, 0, 0.337f, 0.005f },
    RoundTripCase { "percent", DryWet, 0, 1.0f, 0.0f },
    RoundTripCase { "bipolar percent", Spread, 0, 0.0f, 0.0f },
    RoundTripCase { "bipolar percent", Spread, 0, 0.4981f, 0.005f },
    RoundTripCase { "bipolar percent", Morph, 1, 0.75f, 0.005f },
    RoundTripCase { "bipolar percent", Spread, 0, 1.0f, 0.0f }));

// Hertz texts keep three significant figures, as in "2.50 kHz", so the tolerance grows with
// frequency: 2.5 kHz may be off by up to 5 Hz.
INSTANTIATE_TEST_SUITE_P (Hertz, TextRoundTrip, ::testing::Values (
    RoundTripCase { "Hz", Cutoff, 0, 0.0f, 0.05f },            // 20 Hz, the minimum
    RoundTripCase { "Hz", Cutoff, 0, 0.1f, 0.05f },            // 39.9 Hz
    RoundTripCase { "Hz", Cutoff, 0, 0.3f, 0.5f },             // 159 Hz
    RoundTripCase { "Hz", LowBand, 0, 0.6f, 5.0f },            // 1.2 kHz
    RoundTripCase { "Hz", Cutoff, 0, 0.69897f, 5.0f },         // 2.5 kHz
    RoundTripCase { "Hz", Cutoff, 0, 0.9f, 50.0f },            // 10 kHz
    RoundTripCase { "Hz", Cutoff, 0, 1.0f, 0.0f }));           // 20 kHz, the maximum

// The zero tolerances depend on the note mapping's step of 1: a whole note reads back as that same
// note.
INSTANTIATE_TEST_SUITE_P (Note, TextRoundTrip, ::testing::Values (
    RoundTripCase { "note", Cutoff, 1, 0.0f, 0.0f },           // C-2
    RoundTripCase { "note", Cutoff, 1, 1.0f / 127.0f, 0.0f },  // C#-2 with a sharp
    RoundTripCase { "note", Cutoff, 1, 61.0f / 127.0f, 0.0f }, // C#3
    RoundTripCase { "note", Cutoff, 1, 0.7f, 0.0f },
    RoundTripCase { "note", Cutoff, 1, 1.0f, 0.0f }));         // G8

TEST_F (ParameterValues, HostTextsWriteAccidentalsInAscii)
{
    auto p = make (Cutoff);
    p->setCurrentMappingSkipModel (1);
    // Note 61 is written with an ASCII sharp. At 782 a flat spelling of the same note reads back
    // to the same value.
    EXPECT_EQ (p->getText (61.0f / 127.0f, 100), "C#3");
    EXPECT_EQ (p->getText (0.0f, 100), "C-2");
    EXPECT_EQ (p->getText (1.0f, 100), "G8");
    EXPECT_FLOAT_EQ (p->getValueForText ("Db3"), 61.0f / 127.0f);
    EXPECT_EQ (p->getValueForText ("C9"), 0.0f);   // outside the range: the range start
}

TEST_F (ParameterValues, HostTextsOfTheDefaults)
{
    auto input = make (Input);
    EXPECT_EQ (input->getText (60.0f / 72.0f, 100), "0.0 dB");
    // Normalised 0 has its own text, built here from UTF-8 bytes, and that text reads back as 0.
    EXPECT_EQ (input->getText (0.0f, 100), juce::String (juce::CharPointer_UTF8 ("-\xe2\x88\x9e dB")));
    EXPECT_EQ (input->getValueForText (juce::CharPointer_UTF8 ("-\xe2\x88\x9e dB")), 0.0f);

    auto cutoff = make (Cutoff);
    // Both ends of Cutoff show one decimal: 20.0 Hz and 20.0 kHz.
    EXPECT_EQ (cutoff->getText (0.0f, 100), "20.0 Hz");
    EXPECT_EQ (cutoff->getText (1.0f, 100), "20.0 kHz");
}

TEST_F (ParameterValues, TypedTextNeverLeavesTheRange)
{
    for (int row = 0; row < ZELParameters::NumParameters; ++row)
    {
        auto p = make (row);

        // Empty, non-numeric, infinite and overflowing texts must all give a value within 0..1 on
        // every row.
        for (const juce::String text : { "", "abc", "nan", "-inf", "1e999", "-1e999", "99999999999999999999999999999999999999999" })
        {
            const auto value = p->getValueForText (text);
            EXPECT_TRUE (value >= 0.0f && value <= 1.0f) << row << " \"" << text << "\" gave " << value;
        }
    }
}

//==============================================================================
using MappingSwitch = ParameterFixture;

TEST_F (MappingSwitch, IndexIsClamped)
{
    auto p = make (Cutoff);
    // Index 5 clamps to the last mapping, 1, and -1 clamps to 0. A row with one mapping stays at
    // 0.
    p->setCurrentMappingSkipModel (5);
    EXPECT_EQ (p->getCurrentMappingIndex(), 1);
    p->setCurrentMappingSkipModel (-1);
    EXPECT_EQ (p->getCurrentMappingIndex(), 0);

    auto single = make (Input);
    single->setCurrentMappingSkipModel (3);
    EXPECT_EQ (single->getCurrentMappingIndex(), 0);
}

TEST_F (MappingSwitch, WithoutKeepingTheNormalisedPositionStays)
{
    auto p = make (Cutoff);
    // Without keeping, the normalised position carries over and is read again in the new mapping.
    p->setCurrentMappingSkipModel (1);
    EXPECT_EQ (p->getMappedValue(), 89.0f);                     // 0.69897 of 0..127 is 88.77, snapped
    // The normalised value then moves to the snapped note, 89/127, not 0.69897.
    EXPECT_FLOAT_EQ (p->getValue(), 89.0f / 127.0f);

    auto resonance = make (Resonance);
    resonance->setCurrentMappingSkipModel (1);
    EXPECT_FLOAT_EQ (resonance->getMappedValue(), -0.5f);      // 0.25 of 0..1 becomes -0.5 of -1..1
}

TEST_F (MappingSwitch, KeepingConvertsBetweenHertzAndNotes)
{
    auto p = make (Cutoff);
    p->setKeepsValueAcrossMappings (true);
    p->setCurrentMappingSkipModel (0);    // records the mapping in force

    p->setCurrentMappingSkipModel (1);
    EXPECT_EQ (p->getMappedValue(), 99.0f);                     // 2500 Hz is note 99.08
    // The conversion remembers the mapping and value now in force, for use at the next switch.
    EXPECT_EQ (p->getMappingConversion().getLastMapping().toString(), "NoteNameToMidiNote");
    EXPECT_EQ (p->getMappingConversion().getLastMappedValue(), 99.0f);

    p->setCurrentMappingSkipModel (0);
    // Going back from note 99 gives 440 × 2^((99 - 69)/12) ≈ 2489.02 Hz, not 2500, because the
    // note was rounded.
    EXPECT_NEAR (p->getMappedValue(), 2489.02f, 0.01f);
}

TEST_F (MappingSwitch, KeepingLimitsConvertedValuesToTheNewRange)
{
    auto p = make (Cutoff);
    p->setKeepsValueAcrossMappings (true);
    p->setCurrentMappingSkipModel (0);
    p->setValue (1.0f);                   // 20 kHz is note 135.08
    p->setCurrentMappingSkipModel (1);
    // A converted value outside the new mapping is clamped to its range: note 135.08 becomes 127.
    // At 866, 8.18 Hz becomes 20.
    EXPECT_EQ (p->getMappedValue(), 127.0f);

    p->setValue (0.0f);                   // note 0 is 8.18 Hz
    p->setCurrentMappingSkipModel (0);
    EXPECT_EQ (p->getMappedValue(), 20.0f);
}

TEST_F (MappingSwitch, FirstKeepingSwitchOnlyRecords)
{
    auto p = make (Cutoff);
    p->setKeepsValueAcrossMappings (true);
    // With no mapping recorded yet, the switch changes the index but converts nothing. The
    // conversion records the note mapping with 127.
    p->setCurrentMappingSkipModel (1);
    EXPECT_EQ (p->getCurrentMappingIndex(), 1);
    EXPECT_EQ (p->getMappedValue(), 2500.0f);                   // still in the old units
    EXPECT_EQ (p->getMappingConversion().getLastMapping().toString(), "NoteNameToMidiNote");
    EXPECT_EQ (p->getMappingConversion().getLastMappedValue(), 127.0f);
}

TEST_F (MappingSwitch, SameNamedMappingsConvertNothingWhenKeeping)
{
    auto p = make (Morph);
    p->setKeepsValueAcrossMappings (true);
    // Both Morph mappings are named Percent, so keeping finds nothing to convert and 0.75 stays.
    p->setValue (0.75f);
    p->setCurrentMappingSkipModel (0);
    p->setCurrentMappingSkipModel (1);
    EXPECT_EQ (p->getValue(), 0.75f);
    EXPECT_EQ (p->getCurrentMappingIndex(), 1);
}

TEST_F (MappingSwitch, ResetsTheRampToTheNewValue)
{
    auto p = make (Cutoff);
    p->setValue (0.0f);
    p->setRampLength (512);
    p->setValue (1.0f);
    // The switch ends the ramp in progress: the first read is already the target, which is 127 in
    // the note mapping.
    p->setCurrentMappingSkipModel (1);
    EXPECT_EQ (p->getNextSmoothMappedValue (1), 127.0f);
    EXPECT_FALSE (p->getSmoothedValue().isSmoothing());
}

//==============================================================================
struct RecordingListener : ZELParameter::Listener
{
    std::vector<juce::String> calls;
    // Grows in step with calls: entry i tells whether call i ran on the message thread.
    std::vector<bool> onMessageThread;

    void record (const juce::String& call)
    {
        calls.push_back (call);
        onMessageThread.push_back (juce::MessageManager::getInstance()->isThisTheMessageThread());
    }

    void parameterChanged (const juce::String& id) override                 { record ("value " + id); }
    void parameterMappingChanged (const juce::String& id) override          { record ("mapping " + id); }
    void modulatorConnectionChanged (const juce::String& id, int s) override { record ("modulator " + id + " " + juce::String (s)); }
    void lockStateChanged (const juce::String& id) override                 { record ("lock " + id); }
};

using ParameterListeners = ParameterFixture;

TEST_F (ParameterListeners, CallsOnTheMessageThreadArriveBeforeTheSetterReturns)
{
    auto p = make (Morph);
    RecordingListener a, b;
    // a is added twice and a null pointer once. Each listener is still told once per call, and the
    // null is ignored.
    p->addListener (&a);
    p->addListener (&b);
    p->addListener (&a);
    p->addListener (nullptr);

    p->setValueIgnoringListener (0.5f, &a);   // the listener passed is told too
    p->setCurrentMappingSkipModel (1);
    p->sendModulatorConnectionChangedMessage (3);
    p->sendLockStateChangedMessage();

    const std::vector<juce::String> expected {
        "value ZELOrvelFilterNode_Main_Morph",
        "mapping ZELOrvelFilterNode_Main_Morph",
        "value ZELOrvelFilterNode_Main_Morph",    // the switch re-expresses the value
        "modulator ZELOrvelFilterNode_Main_Morph 3",
        "lock ZELOrvelFilterNode_Main_Morph"
    };
    EXPECT_EQ (a.calls, expected);
    EXPECT_EQ (b.calls, expected);

    p->removeListener (&a);
    p->removeListener (&b);
}

TEST_F (ParameterListeners, CallsFromAWorkerThreadArriveOnTheMessageThread)
{
    auto p = make (Cutoff);
    RecordingListener listener;
    p->addListener (&listener);

    std::thread worker ([&]
    {
        // 101 value sets, then a mapping switch and a lock message, all from the worker.
        for (int i = 0; i <= 100; ++i)
            p->setValue ((float) i / 100.0f);

        p->setCurrentMappingSkipModel (1);
        p->sendLockStateChangedMessage();
    });
    worker.join();

    EXPECT_TRUE (listener.calls.empty()) << "nothing may be called on the worker thread";
    // Pump until the value, mapping and lock calls have arrived, then pump more so that any extra
    // delivery would show in the counts.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return listener.calls.size() >= 3; }));
    orveltest::pumpMessages (50);

    // Value and mapping calls coalesce into one each, delivered with the latest state.
    EXPECT_EQ (std::count (listener.calls.begin(), listener.calls.end(), "mapping ZELOrvelFilterNode_Main_Cutoff"), 1);
    EXPECT_EQ (std::count (listener.calls.begin(), listener.calls.end(), "value ZELOrvelFilterNode_Main_Cutoff"), 1);
    EXPECT_EQ (std::count (listener.calls.begin(), listener.calls.end(), "lock ZELOrvelFilterNode_Main_Cutoff"), 1);

    for (bool onMessageThread : listener.onMessageThread)
        EXPECT_TRUE (onMessageThread);

    p->removeListener (&listener);
}

TEST_F (ParameterListeners, RemovedListenerHearsNothingMore)
{
    auto p = make (DryWet);
    RecordingListener listener;
    p->addListener (&listener);
    p->removeListener (&listener);

    std::thread ([&] { p->setValue (0.1f); }).join();
    p->setValue (0.2f);
    orveltest::pumpMessages (50);

    EXPECT_TRUE (listener.calls.empty());
}

TEST_F (ParameterListeners, EveryParameterWithListenersIsToldOfItsCallsFromAnotherThread)
{
    // One clock serves every parameter that has listeners: each still hears its own calls.
    std::vector<std::unique_ptr<ZELParameter>> parameters;
    // One listener per row. The vector is never resized after registration, so the listener
    // addresses stay valid.
    std::vector<RecordingListener> listeners (ZELParameters::NumParameters);

    for (int row = 0; row < ZELParameters::NumParameters; ++row)
    {
        parameters.push_back (make (row));
        parameters.back()->addListener (&listeners[(size_t) row]);
    }

    std::thread ([&]
                 {
                     for (auto& p : parameters)
                         p->setValue (0.25f);
                 })
        .join();

    const auto everyoneHeard = [&]
    {
        // Exactly one call each; a missed or repeated delivery keeps this false.
        return std::all_of (listeners.begin(), listeners.end(), [] (auto& l) { return l.calls.size() == 1; });
    };
    ASSERT_TRUE (orveltest::pumpMessagesUntil (everyoneHeard));

    for (size_t row = 0; row < parameters.size(); ++row)
    {
        EXPECT_EQ (listeners[row].calls.front(), "value " + parameters[row]->paramID);
        parameters[row]->removeListener (&listeners[row]);
    }
}

TEST_F (ParameterListeners, ADeliveryThatRemovesAnotherParametersListenerOrDeletesItTellsThemNothing)
{
    // Parameters are served in the order they gained a listener: the first one's listener
    // leaves the second parameter and deletes the third while their calls are still pending.
    auto first = make (Cutoff);
    auto second = make (DryWet);
    auto third = make (Morph);

    struct Interfering : RecordingListener
    {
        std::function<void()> onFirstCall;

        void parameterChanged (const juce::String& id) override
        {
            RecordingListener::parameterChanged (id);

            // std::exchange empties the member before the action runs, so the action runs only
            // once, even if called again from inside itself.
            if (auto action = std::exchange (onFirstCall, nullptr))
                action();
        }
    };

    Interfering firstListener;
    RecordingListener secondListener, thirdListener;
    first->addListener (&firstListener);
    second->addListener (&secondListener);
    third->addListener (&thirdListener);

    firstListener.onFirstCall = [&]
    {
        second->removeListener (&secondListener);
        // Deleting the third parameter while its call is still queued must drop that call.
        third.reset();
    };

    std::thread ([&]
                 {
                     first->setValue (0.5f);
                     second->setValue (0.5f);
                     third->setValue (0.5f);
                 })
        .join();

    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! firstListener.calls.empty(); }));
    orveltest::pumpMessages (50);

    // Only the first listener heard anything: the second had left and the third parameter was
    // gone.
    EXPECT_EQ (firstListener.calls.size(), 1u);
    EXPECT_TRUE (secondListener.calls.empty());
    EXPECT_TRUE (thirdListener.calls.empty());

    // The second parameter is served again once it has a listener again.
    second->addListener (&secondListener);
    std::thread ([&] { second->setValue (0.75f); }).join();
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return secondListener.calls.size() == 1; }));

    first->removeListener (&firstListener);
    second->removeListener (&secondListener);
}

TEST_F (ParameterListeners, WhileAnExternalClockLivesCallsWaitForItsDeliveries)
{
    auto p = make (Cutoff);
    RecordingListener listener;
    p->addListener (&listener);

    {
        // While this object lives, delivery waits for deliverPending instead of the shared timer.
        ZELPendingListenerCalls::ExternalClock frames;
        std::thread ([&] { p->setValue (0.3f); }).join();
        orveltest::pumpMessages (100);
        EXPECT_TRUE (listener.calls.empty()) << "no timer of its own delivers meanwhile";

        // deliverPending runs the queued call at once, with no pumping needed.
        frames.deliverPending();
        EXPECT_EQ (listener.calls.size(), 1u);
    }

    // Without one, the shared clock's timer delivers again.
    std::thread ([&] { p->setValue (0.6f); }).join();
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return listener.calls.size() == 2; }));

    p->removeListener (&listener);
}

TEST_F (ParameterListeners, HeldCallsRunNoClockAndWaitForAnExternalDeliveryOrTheLastRelease)
{
    auto held = make (Cutoff);
    auto other = make (DryWet);
    RecordingListener heldListener, otherListener;
    held->addListener (&heldListener);

    // Two holders: the first release must not undo the other's hold.
    held->getPendingListenerCalls().hold();
    held->getPendingListenerCalls().hold();
    // Two holds keep the shared clock stopped even though this parameter has a listener.
    EXPECT_FALSE (ZELPendingListenerCalls::isSharedClockTicking());

    std::thread ([&] { held->setValue (0.3f); }).join();
    orveltest::pumpMessages (100);
    EXPECT_TRUE (heldListener.calls.empty());

    // An external clock delivers held calls with the rest.
    {
        ZELPendingListenerCalls::ExternalClock frames;
        frames.deliverPending();
    }
    EXPECT_EQ (heldListener.calls.size(), 1u);

    // Another parameter's calls do not wait for the held one's holder.
    other->addListener (&otherListener);
    // A listener on a parameter that is not held starts the shared clock, even while another
    // parameter is held.
    EXPECT_TRUE (ZELPendingListenerCalls::isSharedClockTicking());
    std::thread ([&] { other->setValue (0.3f); }).join();
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return otherListener.calls.size() == 1; }));
    other->removeListener (&otherListener);

    held->getPendingListenerCalls().release();
    std::thread ([&] { held->setValue (0.5f); }).join();
    orveltest::pumpMessages (100);
    EXPECT_EQ (heldListener.calls.size(), 1u) << "one hold is left";
    EXPECT_FALSE (ZELPendingListenerCalls::isSharedClockTicking());

    held->getPendingListenerCalls().release();
    // The last release restarts the clock, which then delivers the waiting call.
    EXPECT_TRUE (ZELPendingListenerCalls::isSharedClockTicking());
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return heldListener.calls.size() == 2; }));

    held->removeListener (&heldListener);
    // With no listeners left on any parameter, the clock stops.
    EXPECT_FALSE (ZELPendingListenerCalls::isSharedClockTicking());
}

TEST_F (ParameterListeners, ParameterDeletedWithAValueCallPendingCallsNobody)
{
    auto p = make (DryWet);
    RecordingListener listener;
    p->addListener (&listener);

    std::thread ([&] { p->setValue (0.1f); }).join();
    // The parameter is deleted with a call still queued; pumping afterwards must reach nobody.
    p.reset();
    orveltest::pumpMessages (50);

    EXPECT_TRUE (listener.calls.empty());
}
} // namespace
