// A knob container in a window, driven through its peer: what the host hears of drags, wheel
// turns, double and Alt clicks, typed values and the options menu; the knob under the pointer
// during automation; hovering; and the modulation slider's relative drags with a graph that
// reports a connection; the per-frame refresh and its cached image.
#include "tests/support/PeerMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/controls/KnobTestSupport.h"
#include "ui/controls/ZELParameterOptionsPopupMenu.h"

namespace
{
// Parameter indices as the recorder logs them: a gesture on the cutoff reads "begin 3", "value 3
// …", "end 3", so expected strings are built from these numbers.
constexpr int inputIndex = 0, dryWetIndex = 2, cutoffIndex = 3;

/** A Gear container in a window; the knob's centre is (55, 36). */
class KnobInWindow : public orveltest::KnobContainerTest
{
protected:
    // A negative index leaves the unit unbound. The log is cleared after the window exists, so
    // each test's expectations start from an empty log whatever connecting and showing reported.
    void bindAndShow (ZELKnobContainer& unit, int parameterIndex)
    {
        if (parameterIndex >= 0)
            unit.connectToParameter (parameterIndex);

        // The window takes the unit's own size, so the unit's local coordinates, such as
        // knobCentre, land on it directly.
        window = std::make_unique<orveltest::TestWindow> (unit, unit.getWidth(), unit.getHeight());
        recorded.log.clear();
    }

    juce::Point<float> knobCentre() const { return { 55.0f, 36.0f }; }

    // Keeps only the "value …" lines and drops the begin and end lines, so drag tests can count
    // how many writes a gesture made.
    juce::StringArray valuesOnly() const
    {
        juce::StringArray values;

        for (const auto& line : recorded.log)
            if (line.startsWith ("value"))
                values.add (line);

        return values;
    }

    // Shared by most tests; its recorder appends every begin, value and end to recorded.log.
    ZELKnobContainer container { &recorded.recorder };
    // Reset before the container it shows when a test destroys a container itself, as the
    // deleted-menu test does.
    std::unique_ptr<orveltest::TestWindow> window;
    // Delivers presses, drags, wheels and clicks through the window's peer rather than by calling
    // the component directly.
    orveltest::PeerPointer pointer;
};

//==============================================================================
struct DragCase
{
    const char* name;
    int parameter;
    // In the parameter's own units (dB, Hz, fraction); the test normalises it before binding.
    float startMapped;
    float distance;   // px, down positive
    // How many motion events the distance is split into; it also caps the number of value lines
    // the drag may log.
    int steps;
    bool shift;
    // -2 is read differently, as the start value plus 0.2. -1 also demands that no value line is
    // logged at all.
    float expectedNormalised;   // < 0: the start value, unchanged
};

// InputDown92px goes from 0 dB to a normalised 1/3, which is then also checked as -36 dB.
// ShiftTenStepsOf10px expects only about 0.02 from 100 px with Shift held. Ten 1 px Shift steps
// must leave the value unchanged and log nothing.
const DragCase dragCases[] = {
    { "InputDown92px", inputIndex, 0.0f, 92.5f, 5, false, 1.0f / 3.0f },   // 0 dB to -36 dB
    { "CutoffUp37px", cutoffIndex, 2500.0f, -37.0f, 4, false, -2.0f },      // p0 + 0.2, checked below
    { "DryWetBeyondTheTop", dryWetIndex, 0.5f, -400.0f, 4, false, 1.0f },
    { "ShiftTenStepsOf10px", dryWetIndex, 0.5f, -100.0f, 10, true, 0.5f + 0.019953f },
    { "ShiftTenStepsOf1px", dryWetIndex, 0.5f, -10.0f, 10, true, -1.0f },
};

class KnobDrag : public KnobInWindow, public ::testing::WithParamInterface<DragCase>
{
};

TEST_P (KnobDrag, IsOneGestureWithAValuePerChangedStep)
{
    ORVEL_REQUIRE_DISPLAY();
    const auto& c = GetParam();
    auto& p = parameter (c.parameter);
    // The start value is written before binding, so the container reads it when it connects and
    // the drag starts from it.
    p.setValue (p.normaliseValue (c.startMapped));
    const auto p0 = p.getValue();
    bindAndShow (container, c.parameter);

    // The same keys go to the press and the drag; the release is sent without them.
    const auto keys = c.shift ? juce::ModifierKeys (juce::ModifierKeys::shiftModifier) : juce::ModifierKeys();
    pointer.press (container, knobCentre(), keys);
    pointer.dragBy (container, knobCentre(), c.distance, c.steps, keys);
    // Released where the drag ended, so the release adds no movement of its own.
    pointer.release (container, knobCentre().translated (0.0f, c.distance));

    const auto index = juce::String (c.parameter);
    // Every case, even one that changes nothing, must still open and close exactly one gesture
    // around its writes.
    ASSERT_GE (recorded.log.size(), 2);
    EXPECT_EQ (recorded.log[0], "begin " + index);
    EXPECT_EQ (recorded.log[recorded.log.size() - 1], "end " + index);

    // Decodes the sentinel. For CutoffUp37px the expected value is p0 + 0.2. A value of -1 yields
    // p0, and any value of 0 or above is used as given.
    const auto expected = c.expectedNormalised == -2.0f ? p0 + 0.2f : (c.expectedNormalised < 0.0f ? p0 : c.expectedNormalised);
    EXPECT_NEAR (p.getValue(), expected, 2.0e-4f);

    if (c.expectedNormalised == -1.0f)
    {
        EXPECT_TRUE (valuesOnly().isEmpty()) << recorded.log.joinIntoString (", ");
    }
    else
    {
        // Motion steps that don't change the value write nothing, so at most one value per step.
        EXPECT_LE (valuesOnly().size(), c.steps);
    }

    // The input case is also checked in dB, so the 1/3 maps back to -36.
    if (c.parameter == inputIndex)
    {
        EXPECT_NEAR (p.getMappedValue(), -36.0f, 0.01f);
    }
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P (Cases, KnobDrag, ::testing::ValuesIn (dragCases), [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (KnobInWindow, TheWheelIsOneGestureOf015PerUnitAndNothingWithAButtonHeld)
{
    ORVEL_REQUIRE_DISPLAY();
    auto& p = parameter (dryWetIndex);
    p.setValue (0.5f);
    bindAndShow (container, dryWetIndex);

    // 0.15 per wheel unit: half a unit adds 0.075, so 0.5 becomes 0.575, logged to four places
    // inside one gesture.
    pointer.wheel (container, knobCentre(), 0.5f);
    EXPECT_EQ (recorded.log, juce::StringArray ({ "begin 2", "value 2 0.5750", "end 2" }));

    pointer.wheel (container, knobCentre(), 0.5f, true);
    EXPECT_NEAR (p.getValue(), 0.5f, 1.0e-5f);

    // The press holds the left button; the log is cleared so the press's own gesture doesn't
    // count.
    pointer.press (container, knobCentre());
    recorded.log.clear();
    // A wheel event that reports the left button held must start no gesture and write nothing.
    pointer.wheel (container, knobCentre(), 0.5f, false, juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (recorded.log.isEmpty());
    pointer.release (container, knobCentre());
}

TEST_F (KnobInWindow, ADoubleClickResetsInAGestureAndTheContainerStoresTheDefaultAgain)
{
    ORVEL_REQUIRE_DISPLAY();
    parameter (dryWetIndex).setValue (0.5f);
    bindAndShow (container, dryWetIndex);

    pointer.doubleClick (container.mKnob);

    // Each click of the double click opens and closes an empty gesture. The reset then writes 1.0
    // inside a third gesture, and the container writes the default once more outside any gesture.
    const char* const expected[] = { "begin 2", "end 2", "begin 2", "end 2", "begin 2", "value 2 1.0000", "end 2", "value 2 1.0000" };
    EXPECT_EQ (recorded.log, juce::StringArray (expected, 8)) << recorded.log.joinIntoString (", ");
}

TEST_F (KnobInWindow, AnAltClickResetsInAGesture)
{
    ORVEL_REQUIRE_DISPLAY();
    parameter (cutoffIndex).setValue (0.9f);
    bindAndShow (container, cutoffIndex);

    pointer.click (container.mKnob, juce::ModifierKeys (juce::ModifierKeys::altModifier));

    // Formatted to four places, as the recorder prints values.
    const auto expected = juce::String (parameter (cutoffIndex).getDefaultValue(), 4);
    EXPECT_EQ (recorded.log, juce::StringArray (juce::String ("begin 3"), "value 3 " + expected, juce::String ("end 3")));
    // The cutoff's default reads 2500 Hz in its own units.
    EXPECT_FLOAT_EQ (parameter (cutoffIndex).getMappedValue(), 2500.0f);
}

TEST_F (KnobInWindow, TheRightButtonOpensTheMenuWithoutAGestureAndResetWritesTheDefault)
{
    ORVEL_REQUIRE_DISPLAY();
    parameter (cutoffIndex).setValue (0.9f);
    bindAndShow (container, cutoffIndex);
    // Answers the menu as if the user had picked Reset.
    choice = [] (const juce::StringArray&) { return (int) ZELParameterOptionsPopupMenu::resetId; };

    // The third argument makes it a right-button click.
    pointer.click (container.mKnob, {}, true);

    // One menu was shown, its items recorded as "Reset|Lock".
    EXPECT_EQ (menus, juce::StringArray ("Reset|Lock"));
    // The reset from the menu writes the default without a begin or end around it.
    EXPECT_EQ (recorded.log, juce::StringArray ("value 3 " + juce::String (parameter (cutoffIndex).getDefaultValue(), 4)));

    // Ctrl with the left button is the same menu click; a press on the label too.
    recorded.log.clear();
    // Returning 0 picks nothing, so neither click below may write.
    choice = [] (const juce::StringArray&) { return 0; };
    pointer.click (container.mKnob, juce::ModifierKeys (juce::ModifierKeys::ctrlModifier));
    pointer.click (*container.mParameterLabel, {}, true);
    // Three menus in all: the right click above, the Ctrl click, and the right click on the label.
    EXPECT_EQ (menus.size(), 3);
    EXPECT_TRUE (recorded.log.isEmpty());
    // A right click on the label opens the menu, not the text editor.
    EXPECT_FALSE (container.mParameterLabel->isBeingEdited());
}

TEST_F (KnobInWindow, AContainerDeletedWhileItsMenuIsOpenIsNotTouched)
{
    ORVEL_REQUIRE_DISPLAY();
    // A container of its own, so it can be destroyed while its menu is still open.
    auto doomed = std::make_unique<ZELKnobContainer> (&recorded.recorder);
    bindAndShow (*doomed, cutoffIndex);
    ZELMenuPresenter::Chosen answer;
    // Keeps the menu's callback instead of showing a menu, so the test decides when the choice
    // arrives.
    ZELMenuPresenter::presentForTests = [&] (const juce::PopupMenu&, const ZELMenuPresenter::Placement&, ZELMenuPresenter::Chosen onChosen)
    { answer = std::move (onChosen); };

    // A right-button press on the knob.
    pointer.press (doomed->mKnob, { 55.0f, 36.0f }, {}, true); // returns with the menu open
    ASSERT_TRUE (answer);

    // The host's loop deletes the container and its window while the menu is open; the choice
    // arrives afterwards.
    window.reset();
    doomed.reset();
    // Lock is chosen only after the container is gone.
    answer ((int) ZELParameterOptionsPopupMenu::lockId);

    // The late choice must not reach the session: the cutoff stays unlocked.
    EXPECT_FALSE (recorded.processor.getSessionInfo()->isParameterLocked (ZELParameters::StringID[cutoffIndex]));
    // The right-button press never had a release; the global modifier state is cleared so later
    // tests don't start with a button held.
    juce::ModifierKeys::currentModifiers = {};
}

TEST_F (KnobInWindow, AnUnboundContainerWritesNothing)
{
    ORVEL_REQUIRE_DISPLAY();
    // -1 leaves the container unconnected.
    bindAndShow (container, -1);

    pointer.press (container, knobCentre());
    pointer.dragBy (container, knobCentre(), -50.0f, 5);
    pointer.release (container, knobCentre().translated (0.0f, -50.0f));
    pointer.wheel (container, knobCentre(), 0.5f);
    pointer.doubleClick (container.mKnob);

    // Drag, wheel and double click together must not reach the recorder at all.
    EXPECT_TRUE (recorded.log.isEmpty()) << recorded.log.joinIntoString (", ");
}

TEST_F (KnobInWindow, AutomationNeverMovesTheKnobUnderThePointerAndTheReleaseLandsOnTheSnappedNote)
{
    ORVEL_REQUIRE_DISPLAY();
    auto& cutoff = parameter (cutoffIndex);
    cutoff.setCurrentMappingSkipModel (1);   // note numbers, interval 1
    cutoff.setValue (cutoff.normaliseValue (60.0f));
    bindAndShow (container, cutoffIndex);

    // Dragging 7 px up in two steps leaves the knob at a value of the pointer's making.
    pointer.press (container, knobCentre());
    pointer.dragBy (container, knobCentre(), -7.0f, 2);
    const auto underPointer = container.mKnob.getValue();

    cutoff.setValue (cutoff.normaliseValue (100.0f));   // the host automates meanwhile
    // Listeners are told explicitly so the container sees the automated value.
    cutoff.sendValueChangedMessageToListeners (cutoff.getValue());
    // While the pointer holds the knob, automation must not move it.
    EXPECT_EQ (container.mKnob.getValue(), underPointer);

    // A further 0.6 px drag leaves the knob between notes before the release.
    pointer.dragBy (container, knobCentre().translated (0.0f, -7.0f), -0.6f, 1);
    pointer.release (container, knobCentre().translated (0.0f, -7.6f));

    // After release the knob shows the parameter's value, and that value is a whole note number.
    EXPECT_EQ (container.mKnob.getValue(), (double) cutoff.getMappedValue());
    EXPECT_EQ (container.mKnob.getValue(), std::round (container.mKnob.getValue()));
}

//==============================================================================
struct TypedCase
{
    const char* name;
    int parameter;
    // The skip model set before binding: 1 reads the cutoff as note numbers, 0 as Hz.
    int mapping;
    const char* text;
    float expectedMapped;
};

// Unreadable text ("abc", "nan") expects 20, and numbers beyond the range expect its ends, 20000
// and -60. With note names, A3 reads as 69 and C#3 as 61.
const TypedCase typedCases[] = {
    { "CutoffOneK", cutoffIndex, 0, "1k", 1000.0f },
    { "CutoffLetters", cutoffIndex, 0, "abc", 20.0f },
    { "CutoffNaN", cutoffIndex, 0, "nan", 20.0f },
    { "CutoffAboveTheTop", cutoffIndex, 0, "99999", 20000.0f },
    { "NoteA3", cutoffIndex, 1, "A3", 69.0f },
    { "NoteCSharp3", cutoffIndex, 1, "C#3", 61.0f },
    { "InputBelowTheBottom", inputIndex, 0, "-100", -60.0f },
};

class LabelTyping : public KnobInWindow, public ::testing::WithParamInterface<TypedCase>
{
};

TEST_P (LabelTyping, ReturnWritesTheParametersReadingAsOneGesture)
{
    ORVEL_REQUIRE_DISPLAY();
    const auto& c = GetParam();
    parameter (c.parameter).setCurrentMappingSkipModel (c.mapping);
    bindAndShow (container, c.parameter);

    // A left click on the label opens its text editor.
    pointer.click (*container.mParameterLabel);
    auto* editor = container.mParameterLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);

    // The true argument sends the change notification, as typing would.
    editor->setText (c.text, true);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // reaches the label asynchronously
    // Pumps until the editor has closed, since Return is handled asynchronously.
    orveltest::pumpMessagesUntil ([&] { return container.mParameterLabel->getCurrentTextEditor() == nullptr; });

    EXPECT_EQ (container.mParameterLabel->getCurrentTextEditor(), nullptr);
    // Exactly begin, one value, end: a typed value is written once, in its own gesture.
    ASSERT_EQ (recorded.log.size(), 3) << recorded.log.joinIntoString (", ");
    EXPECT_EQ (recorded.log[0], "begin " + juce::String (c.parameter));
    EXPECT_EQ (recorded.log[2], "end " + juce::String (c.parameter));
    // Relative plus absolute tolerance: for 1000 Hz that is 0.1 + 0.001.
    EXPECT_NEAR (parameter (c.parameter).getMappedValue(), c.expectedMapped, std::abs (c.expectedMapped) * 1.0e-4f + 1.0e-3f);
}

INSTANTIATE_TEST_SUITE_P (Texts, LabelTyping, ::testing::ValuesIn (typedCases), [] (const auto& info) { return std::string (info.param.name); });

TEST_F (KnobInWindow, EscapeAndUntouchedTextWriteNothingAndTheLockedEditorOpensWithoutBrackets)
{
    ORVEL_REQUIRE_DISPLAY();
    auto& cutoff = parameter (cutoffIndex);
    cutoff.setValue (cutoff.normaliseValue (2537.0f));
    // Locks the cutoff by setting its lock property directly in the session tree.
    recorded.processor.getSessionInfo()->mSessionTree.setProperty ("PARAM_LOCK_" + ZELParameters::StringID[cutoffIndex], true, nullptr);
    bindAndShow (container, cutoffIndex);
    // Forces the label to show the value. A locked parameter's value is shown in brackets, as the
    // next line checks.
    container.mParameterLabel->update (ZELParameterLabel::Value, -1, 1.0f);
    ASSERT_EQ (container.mParameterLabel->getText(), "[2.54 kHz]");
    const auto before = cutoff.getValue();

    pointer.click (*container.mParameterLabel);
    auto* editor = container.mParameterLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    // The editor opens on the bare reading, without the brackets.
    EXPECT_EQ (editor->getText(), "2.54 kHz");
    editor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));   // untouched
    orveltest::pumpMessagesUntil ([&] { return container.mParameterLabel->getCurrentTextEditor() == nullptr; });

    // The second edit is typed and then abandoned with Escape.
    pointer.click (*container.mParameterLabel);
    editor = container.mParameterLabel->getCurrentTextEditor();
    ASSERT_NE (editor, nullptr);
    editor->setText ("1k", true);
    editor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    orveltest::pumpMessagesUntil ([&] { return container.mParameterLabel->getCurrentTextEditor() == nullptr; });

    EXPECT_EQ (container.mParameterLabel->getCurrentTextEditor(), nullptr);
    // Neither the untouched Return nor Escape reached the recorder or the parameter.
    EXPECT_TRUE (recorded.log.isEmpty()) << recorded.log.joinIntoString (", ");
    EXPECT_EQ (cutoff.getValue(), before);
}

//==============================================================================
TEST_F (KnobInWindow, HoverShowsTheValueEveryFrameUnderAutomationAndLeavingShowsTheName)
{
    ORVEL_REQUIRE_DISPLAY();
    auto& dryWet = parameter (dryWetIndex);
    dryWet.setValue (0.5f);
    bindAndShow (container, dryWetIndex);

    // isMouseOver asks X where the pointer is: move it there too.
    const auto screenCentre = container.localPointToGlobal (knobCentre().toInt());
    orveltest::warpPointer (screenCentre.x, screenCentre.y);
    // A move event as well, since the container learns of hovering only from an event.
    pointer.send (container, knobCentre(), {});
    EXPECT_EQ (container.mParameterLabel->getText(), "50%");

    dryWet.setValue (0.25f);
    // One frame is enough for the label under the pointer to follow the new value.
    container.onVBlankCallback();
    EXPECT_EQ (container.mParameterLabel->getText(), "25%");

    const auto outside = container.localPointToGlobal (juce::Point<int> (300, 300));
    orveltest::warpPointer (outside.x, outside.y);
    pointer.send (container, { 300.0f, 300.0f }, {});
    // With the pointer outside, the label shows the parameter's name again.
    EXPECT_EQ (container.mParameterLabel->getText(), "Dry Wet");
}

//==============================================================================
/** Frames reach only a showing container: one in a window. */
class ContainerFrames : public KnobInWindow
{
protected:
    // Skips the case without a display instead of failing, before any window is made.
    void SetUp() override
    {
        if (! orveltest::isDisplayAvailable())
            GTEST_SKIP() << "needs an X display (run under xvfb-run -a)";

        bindAndShow (container, dryWetIndex);
    }
};

TEST_F (ContainerFrames, AValueChangeTurnsTheCacheOffForOneFrameAndBackWhenItSettles)
{
    ASSERT_NE (container.getCachedComponentImage(), nullptr);   // the style buffers

    container.onVBlankCallback();   // the first frame takes the snapshot
    container.onVBlankCallback();
    EXPECT_FALSE (container.isImageBufferingSuspended());
    EXPECT_NE (container.getCachedComponentImage(), nullptr);

    // A change of value suspends buffering and paints the new value live for that frame.
    parameter (dryWetIndex).setValue (0.3f);
    container.onVBlankCallback();
    EXPECT_TRUE (container.isImageBufferingSuspended());
    EXPECT_EQ (container.getCachedComponentImage(), nullptr);
    EXPECT_FLOAT_EQ (container.mKnob.mPaintableState.mLiveValue, 0.3f);

    parameter (dryWetIndex).setValue (0.4f);
    container.onVBlankCallback();   // still moving
    EXPECT_TRUE (container.isImageBufferingSuspended());

    // A frame with no change brings the cached image back.
    container.onVBlankCallback();   // settled
    EXPECT_FALSE (container.isImageBufferingSuspended());
    EXPECT_NE (container.getCachedComponentImage(), nullptr);
}

TEST_F (ContainerFrames, ANaNFromTheHostMovesNothing)
{
    container.onVBlankCallback();
    const auto shown = container.mKnob.mPaintableState.mValue;
    // The host writes NaN; the next frame must ignore it.
    parameter (dryWetIndex).setValue (std::numeric_limits<float>::quiet_NaN());

    container.onVBlankCallback();
    EXPECT_FALSE (container.isImageBufferingSuspended());
    // Neither buffering nor the shown value changes.
    EXPECT_EQ (container.mKnob.mPaintableState.mValue, shown);
}

TEST_F (ContainerFrames, DisabledOrUnboundContainersIgnoreFrames)
{
    container.onVBlankCallback();   // the first frame always repaints
    container.onVBlankCallback();
    parameter (dryWetIndex).setValue (0.3f);
    // Disabled after a change: the next frame must not react to that change.
    container.setEnabled (false);
    container.onVBlankCallback();
    EXPECT_FALSE (container.isImageBufferingSuspended());

    // Shown in the same window, but never connected to a parameter.
    ZELKnobContainer unbound (&recorded.recorder);
    window->getWindow().addAndMakeVisible (unbound);
    unbound.setTopLeftPosition (0, 0);
    ASSERT_TRUE (unbound.isShowing());
    unbound.onVBlankCallback();
    EXPECT_FALSE (unbound.isImageBufferingSuspended());
    // Its painted value stays -1, so no frame has set it.
    EXPECT_EQ (unbound.mKnob.mPaintableState.mValue, -1.0f);
}

//==============================================================================
/** A container with the modulation display of slot 0 shown, on a graph that reports it. */
class ModulationSliderDrag : public KnobInWindow
{
protected:
    // Selecting modulator slot 0 makes the container show its modulation slider.
    ModulationSliderDrag()
    {
        recorded.processor.getModulationManager()->getHighlightState().setSelectedModulator (0);
    }

    // The amount as the modulation manager stores it for the cutoff and slot 0.
    float amount() { return recorded.processor.getModulationManager()->getModulationAmount (cutoffIndex, 0); }

    // Press at the slider's centre, five motion steps, and release where the drag ended.
    void dragSlider (float distance)
    {
        const auto centre = connectedUnit.mModSlider->getBounds().toFloat().getCentre();
        pointer.press (connectedUnit, centre);
        pointer.dragBy (connectedUnit, centre, distance, 5);
        pointer.release (connectedUnit, centre.translated (0.0f, distance));
    }

    // Reports a connection on the graph and writes to the same log as the recorder.
    orveltest::ConnectedInterface connected { recorded.processor, recorded.log };
    // Declared after connected, which it points to, so connected is built first.
    ZELKnobContainer connectedUnit { &connected };
};

TEST_F (ModulationSliderDrag, EachDragStartsFromTheStoredAmountAndTheAmountStaysInRange)
{
    ORVEL_REQUIRE_DISPLAY();
    bindAndShow (connectedUnit, cutoffIndex);
    ASSERT_TRUE (connectedUnit.mModSlider->isVisible());

    // Each drag adds to the stored amount: two equal drags reach 0.5 and then 1.0.
    dragSlider (-62.5f);
    EXPECT_NEAR (amount(), 0.5f, 1.0e-4f);
    EXPECT_EQ (connectedUnit.mModSlider->getValue(), 0.0);   // back to 0 between drags

    dragSlider (-62.5f);
    EXPECT_NEAR (amount(), 1.0f, 1.0e-4f);

    dragSlider (125.0f);   // -2 from 1, clamped
    EXPECT_EQ (amount(), -1.0f);
    EXPECT_TRUE (recorded.log.isEmpty());   // the host hears nothing of modulation amounts
}

TEST_F (ModulationSliderDrag, ADoubleClickClearsTheAmountAndShiftAltTogglesBipolarWithoutADrag)
{
    ORVEL_REQUIRE_DISPLAY();
    bindAndShow (connectedUnit, cutoffIndex);
    auto& modulation = *recorded.processor.getModulationManager();
    // A non-zero amount, so that the later double click has something to clear.
    modulation.setModulationAmount (cutoffIndex, 0, 0.7f);

    // This product names no modulator properties, so every kind of a slot shares one property:
    // the toggle is read back as such.
    const auto bipolarBefore = modulation.isModulationBiPolar (cutoffIndex, 0);
    // Shift+Alt click on the slider.
    pointer.click (*connectedUnit.mModSlider, juce::ModifierKeys (juce::ModifierKeys::shiftModifier | juce::ModifierKeys::altModifier));
    EXPECT_NE (modulation.isModulationBiPolar (cutoffIndex, 0), bipolarBefore);
    // The toggle must not also start a drag of the amount.
    EXPECT_FALSE (connectedUnit.mModSlider->mIsDragging);
    // The amount is set again so that the double click's clearing is seen on its own.
    modulation.setModulationAmount (cutoffIndex, 0, 0.7f);
    pointer.doubleClick (*connectedUnit.mModSlider);
    EXPECT_EQ (amount(), 0.0f);
}
} // namespace
