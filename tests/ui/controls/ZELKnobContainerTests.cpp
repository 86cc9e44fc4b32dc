// The knob container without a window: its layouts per style, the label's display types and
// lock marker, the options menu's items and choices, hosts' out-of-range values, and the inert
// modulation display with a graph that reports a connection.
#include "core/ZELSessionInfo.h"
#include "tests/ui/controls/KnobTestSupport.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/controls/ZELModulationContainer.h"
#include "ui/controls/ZELParameterOptionsPopupMenu.h"

namespace
{
using orveltest::KnobContainerTest;

constexpr int inputIndex = 0, dryWetIndex = 2, cutoffIndex = 3;

/** A click at the container's centre, as the container hears it from a child. */
juce::MouseEvent pressOn (juce::Component& component, juce::ModifierKeys mods)
{
    // The position is in the component's own coordinates, so a 110 by 89 container is pressed at
    // (55, 44.5), and the same point is passed again as the press's down position.
    const auto centre = component.getLocalBounds().toFloat().getCentre();
    // Event component and originator are both the component, the pressure is 1, orientation,
    // rotation and tilts are 0, and the click count is 1 with no drag.
    return { juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
             &component, &component, juce::Time::getCurrentTime(), centre, juce::Time::getCurrentTime(), 1, false };
}

//==============================================================================
struct LayoutCase
{
    // An int rather than the enum type, so the test name can print it and the value can be cast
    // back when the style is set.
    int style;
    // Expected bounds of the knob and the parameter label, relative to the container's top-left
    // corner.
    juce::Rectangle<int> knob, label;
};

// One row per style index from 0 to 5; styles 4 and 5 expect the same knob and label bounds.
const LayoutCase layoutCases[] = {
    { 0, { 20, 0, 104, 90 }, { 15, 88, 115, 16 } },
    { 1, { 30, 0, 158, 134 }, { 22, 132, 174, 16 } },
    { 2, { 17, 26, 46, 46 }, { 6, 65, 68, 16 } },
    { 3, { 0, 0, 110, 72 }, { 11, 69, 88, 16 } },
    { 4, { 21, 7, 46, 46 }, { 7, 50, 74, 13 } },   // the steel minis' label sits 4 px lower, 3 px shorter
    { 5, { 21, 7, 46, 46 }, { 7, 50, 74, 13 } },
};

class ContainerLayout : public ::testing::TestWithParam<LayoutCase>
{
protected:
    // Supplies the recorder that each container in this suite is built with.
    orveltest::RecordedProcessor recorded;
};

TEST_P (ContainerLayout, TakesTheStyleSizeAroundItsCentreAndPlacesKnobAndLabel)
{
    // Structured binding of the row's three fields, in their declaration order.
    const auto& [style, knob, label] = GetParam();
    ZELKnobContainer container (&recorded.recorder);
    container.setTopLeftPosition (200, 100);
    // Binding to Dry Wet gives the label a name to check at the end, and checks that binding
    // leaves the layout untouched.
    container.connectToParameter (dryWetIndex);

    container.setKnobStyle ((ZELParameterKnobStyle) style);   // keeps the position

    // The expected size comes from the style table itself, so only the position arithmetic is
    // fixed here.
    const auto size = findRotaryKnobStyle (style)->containerSize;
    EXPECT_EQ (container.getBounds(), size.withPosition (200, 100));

    // With a style size of 110 by 89, the centre (350, 330) gives a top-left of (350 - 55, 330 -
    // 44) = (295, 286), because the halves use integer division.
    container.setBounds (300, 300, 100, 60);   // a view's other size: the style's, on that centre (350, 330)
    EXPECT_EQ (container.getBounds(), size.withPosition (350 - size.getWidth() / 2, 330 - size.getHeight() / 2));
    // getComponentAt only finds visible components, so the container has to be shown before the
    // hit at the knob's centre can reach mKnob.
    container.setVisible (true);
    EXPECT_EQ (container.getComponentAt (knob.getCentre()), &container.mKnob);   // the drawing takes no input
    EXPECT_EQ (container.mKnob.getBounds(), knob);
    EXPECT_EQ (container.mParameterLabel->getBounds(), label);
    EXPECT_TRUE (container.mParameterLabel->isVisible());
    // Only the parameter label is shown: the property label and both modulation controls stay
    // hidden, since no modulator is selected.
    EXPECT_FALSE (container.mPropertyLabel->isVisible());
    EXPECT_FALSE (container.mModSlider->isVisible());
    EXPECT_FALSE (container.mModAssignmentDropdown->isVisible());
    EXPECT_EQ (container.mParameterLabel->getText(), "Dry Wet");
}

// Names each instance after its row's style, Style0 to Style5, so a failing row can be told apart.
INSTANTIATE_TEST_SUITE_P (Styles, ContainerLayout, ::testing::ValuesIn (layoutCases),
                          [] (const auto& info) { return "Style" + std::to_string (info.param.style); });

TEST (ContainerStyles, GearByDefaultAndAStyleWithoutGroupKeepsTheLook)
{
    orveltest::RecordedProcessor recorded;
    ZELKnobContainer container (&recorded.recorder);
    // A new container starts in the Gear style at 110 by 89, before any style has been set.
    EXPECT_EQ (container.mKnob.mKnobStyle, Gear);
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (0, 0, 110, 89));

    // Index 14 has no entry in the style table; the container keeps the Gear look and its 110
    // width, and the knob keeps 110 by 72.
    container.setKnobStyle ((ZELParameterKnobStyle) 14);   // no such style
    EXPECT_EQ (container.mKnob.mKnobStyle, Gear);
    EXPECT_EQ (container.getWidth(), 110);
    EXPECT_EQ (container.mKnob.getBounds(), juce::Rectangle<int> (0, 0, 110, 72));

    // A named slider style does change the look, to a 115 by 46 container with a 20-pixel-high
    // knob placed 4 pixels down.
    container.setKnobStyle (SliderHorizontalSmall);
    EXPECT_EQ (container.mKnob.mKnobStyle, SliderHorizontalSmall);
    EXPECT_EQ (container.getBounds(), juce::Rectangle<int> (0, 0, 115, 46));
    EXPECT_EQ (container.mKnob.getBounds(), juce::Rectangle<int> (0, 4, 115, 20));
}

TEST (ContainerBinding, ReachesKnobAndLabelAndRebindingLeavesTheOldParameter)
{
    orveltest::RecordedProcessor recorded;
    auto& manager = *recorded.processor.getParameterManagerInterface();
    auto& cutoff = *manager.getParameterForID (cutoffIndex);
    auto& dryWet = *manager.getParameterForID (dryWetIndex);
    // Dry Wet is set before any container binds to it, so the later rebinding has to read the
    // current value instead of waiting for a change.
    dryWet.setValue (0.25f);

    // Two containers on one parameter: both must follow it, and rebinding one must not detach the
    // other.
    ZELKnobContainer container (&recorded.recorder), twin (&recorded.recorder);
    container.connectToParameter (cutoffIndex);
    twin.connectToParameter (cutoffIndex);
    EXPECT_EQ (container.mKnob.mParameterIndex, cutoffIndex);
    EXPECT_EQ (container.mParameterLabel->mParameterIndex, cutoffIndex);

    // normaliseValue turns 1000 Hz into the 0 to 1 range for setValue; the knob holds the mapped
    // value, so the check allows 0.5 Hz of rounding.
    cutoff.setValue (cutoff.normaliseValue (1000.0f));
    EXPECT_NEAR (container.mKnob.getValue(), 1000.0, 0.5);
    EXPECT_NEAR (twin.mKnob.getValue(), 1000.0, 0.5);

    // Rebinding has to drop the cutoff listener as well as add the Dry Wet one, as the check on
    // 300 Hz below confirms.
    container.connectToParameter (dryWetIndex);
    EXPECT_DOUBLE_EQ (container.mKnob.getValue(), 0.25);   // shown at once
    EXPECT_EQ (container.mParameterLabel->getText(), "Dry Wet");

    cutoff.setValue (cutoff.normaliseValue (300.0f));   // the old parameter reaches it no more
    EXPECT_DOUBLE_EQ (container.mKnob.getValue(), 0.25);
    // The twin is still bound to cutoff, so only the rebound container ignores the change.
    EXPECT_NEAR (twin.mKnob.getValue(), 300.0, 0.5);

    {
        // This container is destroyed at the end of the block while bound; its listener on Dry Wet
        // must go with it, or the setValue below would call into freed memory.
        ZELKnobContainer doomed (&recorded.recorder);
        doomed.connectToParameter (dryWetIndex);
    }
    dryWet.setValue (0.5f);   // the destroyed container is not called
    EXPECT_DOUBLE_EQ (container.mKnob.getValue(), 0.5);
}

TEST (ContainerBinding, ATooltipGoesToTheKnobAndTheLabels)
{
    orveltest::RecordedProcessor recorded;
    ZELKnobContainer container (&recorded.recorder);
    // The single setter reaches the container, its knob and the parameter label, as the three
    // checks show.
    container.setTooltip ("Cutoff frequency");

    EXPECT_EQ (container.getTooltip(), "Cutoff frequency");
    EXPECT_EQ (container.mKnob.getTooltip(), "Cutoff frequency");
    EXPECT_EQ (container.mParameterLabel->getTooltip(), "Cutoff frequency");
}

//==============================================================================
class ContainerLabel : public KnobContainerTest
{
protected:
    // Every test in this fixture starts with the container bound to cutoff, whose default the
    // reset tests expect to map to 2500 Hz.
    ContainerLabel() { container.connectToParameter (cutoffIndex); }

    juce::String text() const { return container.mParameterLabel->getText(); }
    ZELSessionInfo& session() { return *recorded.processor.getSessionInfo(); }

    // Sets choice so that the menu is answered with id, builds the options menu with its matrix
    // entry allowed, and opens it with a right click at the container's centre.
    void chooseFromMenu (ZELParameterControlBase& control, int id)
    {
        // Id 0 stands for a dismissed menu in the reset test below.
        choice = [id] (const juce::StringArray&) { return id; };
        ZELParameterOptionsPopupMenu menu (&control, true);
        menu.show (&container, pressOn (container, juce::ModifierKeys::rightButtonModifier));
    }

    ZELKnobContainer container { &recorded.recorder };
};

TEST_F (ContainerLabel, ShowsTheNameWhenIdleAndTheValueTextOnRequest)
{
    EXPECT_EQ (text(), "Cutoff");

    parameter (cutoffIndex).setValue (parameter (cutoffIndex).normaliseValue (1000.0f));
    // Arguments are the display type, a modulator slot of -1 for none, and a scale of 1.
    container.mParameterLabel->update (ZELParameterLabel::Value, -1, 1.0f);
    EXPECT_EQ (text(), "1.00 kHz");

    // ValueWithModAmount needs a slot, and with -1 the label falls back to the parameter's name.
    container.mParameterLabel->update (ZELParameterLabel::ValueWithModAmount, -1, 1.0f);   // no slot: the name
    EXPECT_EQ (text(), "Cutoff");

    // RandomizationPercentage needs a companion that this container does not have, so the last
    // text stays.
    container.mParameterLabel->update (ZELParameterLabel::RandomizationPercentage, -1, 1.0f);   // no companion: unchanged
    EXPECT_EQ (text(), "Cutoff");
}

TEST_F (ContainerLabel, AHostsOutOfRangeValueShowsAsTheNearestEnd)
{
    // A NaN changes nothing, so the label keeps the value it showed.
    parameter (cutoffIndex).setValue (parameter (cutoffIndex).normaliseValue (1000.0f));
    // The NaN is written after a valid 1000 Hz, so the test can tell that the label kept the
    // earlier value rather than printing a NaN.
    parameter (cutoffIndex).setValue (std::numeric_limits<float>::quiet_NaN());
    container.mParameterLabel->update (ZELParameterLabel::Value, -1, 1.0f);
    EXPECT_EQ (text(), "1.00 kHz");
    EXPECT_FALSE (text().containsIgnoreCase ("nan"));

    // A normalised 1.5 is past the top of the range, and the label shows the top end, 20.0 kHz.
    parameter (cutoffIndex).setValue (1.5f);
    container.mParameterLabel->update (ZELParameterLabel::Value, -1, 1.0f);
    EXPECT_EQ (text(), "20.0 kHz");
}

TEST_F (ContainerLabel, LockAndUnlockMarkNameAndValueAndEveryControlOfTheParameter)
{
    // A second container on the same parameter shows that a lock reaches every control of that
    // parameter, not only the one whose menu was used.
    ZELKnobContainer other (&recorded.recorder);
    other.connectToParameter (cutoffIndex);
    const auto valueBefore = parameter (cutoffIndex).getValue();

    chooseFromMenu (container, ZELParameterOptionsPopupMenu::lockId);
    // menus records one entry per shown menu, with its item texts joined by "|"; the first menu
    // offers Lock because nothing is locked yet.
    EXPECT_EQ (menus, juce::StringArray ("Reset|Lock"));
    EXPECT_TRUE (session().isParameterLocked (ZELParameters::StringID[cutoffIndex]));
    EXPECT_EQ (text(), "[Cutoff]");
    EXPECT_EQ (other.mParameterLabel->getText(), "[Cutoff]");   // told through lockStateChanged

    container.mParameterLabel->update (ZELParameterLabel::Value, -1, 1.0f);
    // The value has not moved from its default of 2500 Hz, so the value text also appears in
    // brackets while the lock holds.
    EXPECT_EQ (text(), "[2.50 kHz]");

    chooseFromMenu (container, ZELParameterOptionsPopupMenu::lockId);
    // The second menu, shown on a locked parameter, offers Unlock in the same place as Lock.
    EXPECT_EQ (menus[1], "Reset|Unlock");
    // The lock is stored as a session-tree property named by PARAM_LOCK_PREFIX followed by the
    // parameter's string ID.
    const auto property = session().mSessionTree[juce::Identifier (ZELSessionInfo::PARAM_LOCK_PREFIX + ZELParameters::StringID[cutoffIndex])];
    EXPECT_TRUE (property.isBool());
    EXPECT_FALSE ((bool) property);   // false, not removed
    EXPECT_EQ (other.mParameterLabel->getText(), "Cutoff");
    EXPECT_EQ (parameter (cutoffIndex).getValue(), valueBefore);   // neither changes the value
}

TEST_F (ContainerLabel, ResetWritesTheDefaultWithoutAGestureAndDismissingChangesNothing)
{
    // Cutoff is moved away from its default so the reset has something to change, and the log is
    // cleared so that only the menu's writes are counted.
    parameter (cutoffIndex).setValue (0.9f);
    recorded.log.clear();

    // A dismissed menu, answered with 0, writes nothing and leaves 0.9 in place.
    chooseFromMenu (container, 0);
    EXPECT_TRUE (recorded.log.isEmpty());
    EXPECT_FLOAT_EQ (parameter (cutoffIndex).getValue(), 0.9f);

    chooseFromMenu (container, ZELParameterOptionsPopupMenu::resetId);
    // Exactly one log line, the value for index 3 with the default to four decimals, and no
    // gesture entries around it.
    EXPECT_EQ (recorded.log, juce::StringArray ("value 3 " + juce::String (parameter (cutoffIndex).getDefaultValue(), 4)));
    EXPECT_FLOAT_EQ (parameter (cutoffIndex).getMappedValue(), 2500.0f);
}

TEST_F (ContainerLabel, AnUnboundControlsMenuResetsNothingAndLocksNothing)
{
    // A container that was never bound: its menu has no parameter to reset or to lock.
    ZELKnobContainer unbound (&recorded.recorder);
    // The number of session-tree properties is taken beforehand, so a lock entry written under any
    // name would still show up.
    const auto propertiesBefore = session().mSessionTree.getNumProperties();
    recorded.log.clear();

    // Both reset and lock are tried, each with a fresh menu on the unbound container.
    for (const int id : { (int) ZELParameterOptionsPopupMenu::resetId, (int) ZELParameterOptionsPopupMenu::lockId })
    {
        choice = [id] (const juce::StringArray&) { return id; };
        ZELParameterOptionsPopupMenu menu (&unbound, true);
        menu.show (&unbound, pressOn (unbound, juce::ModifierKeys::rightButtonModifier));
    }

    EXPECT_TRUE (recorded.log.isEmpty());
    EXPECT_EQ (session().mSessionTree.getNumProperties(), propertiesBefore);
}

TEST_F (ContainerLabel, TheModMatrixEntryNeedsTheSwitchAndAModulatableParameter)
{
    auto& modulation = *recorded.processor.getModulationManager();
    // With the matrix switch off, the menu has only its two items.
    EXPECT_EQ (ZELParameterOptionsPopupMenu (&container, true).getNumItems(), 2);   // switch off: "Reset", "Lock"

    // The switch is read when each menu is built, so it is set only while the two menus below are
    // constructed and then cleared at once.
    modulation.mModMatrixEnabled = true;
    const ZELParameterOptionsPopupMenu withMatrix (&container, true);
    const ZELParameterOptionsPopupMenu dropdownStyle (&container, false);
    modulation.mModMatrixEnabled = false;

    juce::StringArray items;
    for (juce::PopupMenu::MenuItemIterator it (withMatrix); it.next();)
        items.add (it.getItem().text);

    // The empty text is the separator between the matrix entry and the two usual items.
    EXPECT_EQ (items, juce::StringArray ({ "View in Mod Matrix", "", "Reset", "Lock" }));
    // A menu built with false leaves the matrix entry out even when the switch is on.
    EXPECT_EQ (dropdownStyle.getNumItems(), 2);
}

TEST_F (ContainerLabel, TheDropdownHookShowsTheMenuWithoutTheMatrixEntryOnTheDropdownsParent)
{
    // Clearing the hook first makes the assertion prove that installDropdownHook is what sets it.
    ZELDropdownBase::parameterMenuHook = nullptr;
    ZELParameterOptionsPopupMenu::installDropdownHook();
    ASSERT_TRUE (ZELDropdownBase::parameterMenuHook);

    // The dropdown sits inside a parent component, so the menu is shown on the dropdown's parent.
    ZELComponent parent (&recorded.recorder);
    ZELDropdownBase dropdown (&recorded.recorder);
    parent.addAndMakeVisible (dropdown);
    dropdown.connectToParameter (cutoffIndex);
    parameter (cutoffIndex).setValue (0.9f);

    // The answer picks reset, so the cutoff of 0.9 set above should go back to its default of 2500
    // Hz.
    choice = [] (const juce::StringArray&) { return (int) ZELParameterOptionsPopupMenu::resetId; };
    ZELDropdownBase::parameterMenuHook (dropdown, pressOn (dropdown, juce::ModifierKeys::rightButtonModifier));

    // Joining with "," shows that exactly one menu opened, with only Reset and Lock.
    EXPECT_EQ (menus.joinIntoString (","), "Reset|Lock");   // never the matrix entry
    EXPECT_FLOAT_EQ (parameter (cutoffIndex).getMappedValue(), 2500.0f);
}

TEST_F (ContainerLabel, APresetLoadLeavesTheModulationDisplayHidden)
{
    recorded.processor.getMessageManagerInterface()->postMessage ("PRESET_LOAD_FINISHED");
    // The condition never holds, so the pump runs to its limit of 50 and the posted message has
    // time to arrive before the checks.
    orveltest::pumpMessagesUntil ([] { return false; }, 50);

    EXPECT_FALSE (container.mModSlider->isVisible());
    EXPECT_FALSE (container.mModAssignmentDropdown->isVisible());
    EXPECT_EQ (container.mKnob.getDisplayedModulatorSlot(), -1);
}

//==============================================================================
/** The modulation display as it would be with a modulator: a graph that reports every
    connection, and slot 0 selected. */
class ConnectedContainer : public KnobContainerTest
{
protected:
    ConnectedContainer()
    {
        // The modulator is selected before binding, so the container finds slot 0 when it
        // connects.
        recorded.processor.getModulationManager()->getHighlightState().setSelectedModulator (0);
        container.connectToParameter (cutoffIndex);
    }

    // Declared before the container, so that it is fully built when the container takes its
    // address; members are initialised in declaration order.
    orveltest::ConnectedInterface connected { recorded.processor, recorded.log };
    ZELKnobContainer container { &connected };
};

TEST_F (ConnectedContainer, ShowsTheSliderAndDropdownBoundToTheSlotsAmount)
{
    EXPECT_TRUE (container.mModSlider->isVisible());
    EXPECT_TRUE (container.mModAssignmentDropdown->isVisible());
    EXPECT_EQ (container.mModSlider->mModulatorSlot, 0);
    EXPECT_EQ (container.mModSlider->mParameterIndex, cutoffIndex);
    EXPECT_EQ (container.mKnob.getDisplayedModulatorSlot(), 0);
    // The slider edits the slot-0 ModAmount identifier of cutoff's parameter info.
    EXPECT_EQ (container.mModSlider->mPropertyID, parameter (cutoffIndex).getParamInfo().getModIdentifier (ZELParamInfo::ModAmount, 0));

    // Clearing the selection hides the slider and sets its slot back to -1, and this test observes
    // it without any explicit refresh call.
    recorded.processor.getModulationManager()->getHighlightState().setSelectedModulator (-1);
    EXPECT_FALSE (container.mModSlider->isVisible());
    EXPECT_EQ (container.mModSlider->mModulatorSlot, -1);
}

TEST_F (ConnectedContainer, TheLabelShowsTheValueWithTheSlotsAmount)
{
    // An amount of 0.25 on slot 0 added to a value of 0.5 gives the expected text for 0.75.
    recorded.processor.getModulationManager()->setModulationAmount (cutoffIndex, 0, 0.25f);
    parameter (cutoffIndex).setValue (0.5f);
    const auto expected = parameter (cutoffIndex).getText (0.75f, 1);

    container.mParameterLabel->update (ZELParameterLabel::ValueWithModAmount, 0, 1.0f);
    EXPECT_EQ (container.mParameterLabel->getText(), expected);

    // With a scale of 2, the amount counts twice: 0.5 + 0.25 × 2 = 1.0.
    container.mParameterLabel->update (ZELParameterLabel::ValueWithScaledModAmount, 0, 2.0f);
    EXPECT_EQ (container.mParameterLabel->getText(), parameter (cutoffIndex).getText (1.0f, 1));
}

TEST_F (ConnectedContainer, CustomModMessagesShowTheAnnouncedValueForTheDisplayedSlotOnly)
{
    auto& bus = *recorded.processor.getMessageManagerInterface();
    parameter (cutoffIndex).setValue (0.5f);
    recorded.processor.getModulationManager()->setModulationAmount (cutoffIndex, 0, 0.5f);

    // This message names slot 1 while the container shows slot 0, so the label keeps the
    // parameter's name.
    bus.postMessage ("BEGIN_CUSTOM_MOD_CHANGES", 1, 0.5f, 3, {});   // another slot
    orveltest::pumpMessagesUntil ([] { return false; }, 30);
    EXPECT_EQ (container.mParameterLabel->getText(), "Cutoff");

    bus.postMessage ("BEGIN_CUSTOM_MOD_CHANGES", 0, 0.5f, 3, {});
    // Waits until the container has handled the message, so the label check cannot run before it
    // arrives.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return container.mIsShowingCustomModChange; }));
    EXPECT_EQ (container.mParameterLabel->getText(), parameter (cutoffIndex).getText (0.75f, 1));

    bus.postMessage ("END_CUSTOM_MOD_CHANGES");
    // After the end message, the label goes back to the parameter's name.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return ! container.mIsShowingCustomModChange; }));
    EXPECT_EQ (container.mParameterLabel->getText(), "Cutoff");
}

TEST (ModulationAssignmentDropdown, TheTriangleOfATwelvePixelButton)
{
    // On a 12 by 12 button, the triangle is inset 2 pixels from the top and sides, and its tip is
    // at the centre x of 6 and at y 8.
    const auto corners = ZELModulationAssignmentDropdown::getArrowCorners (12.0f, 12.0f);
    EXPECT_EQ (corners[0], juce::Point<float> (2.0f, 2.0f));
    EXPECT_EQ (corners[1], juce::Point<float> (10.0f, 2.0f));
    EXPECT_EQ (corners[2], juce::Point<float> (6.0f, 8.0f));

    const auto bounds = ZELModulationAssignmentDropdown::createArrowPath (12.0f, 12.0f).getBounds();
    // The path's bounds must stay inside the 8 by 6 box spanned by those three corners.
    EXPECT_TRUE (juce::Rectangle<float> (2.0f, 2.0f, 8.0f, 6.0f).contains (bounds));
}

TEST (ModulationAssignmentDropdown, APressWithTheMatrixOffOpensNothing)
{
    orveltest::RecordedProcessor recorded;
    ZELModulationAssignmentDropdown dropdown (&recorded.recorder);
    dropdown.setBounds (0, 0, 15, 15);
    auto shown = 0;
    // Counts each menu that is presented and answers it at once with 0, without opening a real
    // popup.
    orveltest::answerMenusAtOnce ([&] (const juce::PopupMenu&, const ZELMenuPresenter::Placement&)
                                  { return ++shown, 0; });
    auto viewed = 0;
    dropdown.onViewInModMatrix = [&] { ++viewed; };

    // With the matrix switch off, a left press opens no menu at all.
    dropdown.mouseDown (pressOn (dropdown, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (shown, 0);

    recorded.processor.getModulationManager()->mModMatrixEnabled = true;
    // The answer -1 leads to onViewInModMatrix, which the check on viewed confirms ran once.
    orveltest::answerMenusAtOnce ([&] (const juce::PopupMenu&, const ZELMenuPresenter::Placement&)
                                  { return ++shown, -1; });
    dropdown.mouseDown (pressOn (dropdown, juce::ModifierKeys::leftButtonModifier));
    EXPECT_EQ (shown, 1);
    EXPECT_EQ (viewed, 1);
    // Clears the presenter hook, so that later tests do not reach this answerer and the locals it
    // captures by reference, which go out of scope.
    ZELMenuPresenter::presentForTests = nullptr;
}
} // namespace

namespace
{
//==============================================================================
class ModulationDropLayer : public ::testing::Test
{
protected:
    ModulationDropLayer()
    {
        // The layer needs a size, and must be visible, for the hit tests at (10, 10) to mean
        // anything.
        layer.setBounds (0, 0, 80, 20);
        layer.setVisible (true);
    }

    // currentModifiers is global state; resetting it stops a held command key from leaking into
    // later tests.
    void TearDown() override { juce::ModifierKeys::currentModifiers = {}; }

    orveltest::RecordedProcessor recorded;
    ZELModulationContainer layer { &recorded.recorder };
};

TEST_F (ModulationDropLayer, IsTransparentToClicksUnlessCommandIsHeld)
{
    // With no modifiers, clicks pass through the layer to whatever lies beneath it.
    EXPECT_FALSE (layer.hitTest (10, 10));

    juce::ModifierKeys::currentModifiers = juce::ModifierKeys (juce::ModifierKeys::commandModifier);
    EXPECT_TRUE (layer.hitTest (10, 10));
}

TEST_F (ModulationDropLayer, ACommandClickSelectsTheParameterAndAsksForTheMatrix)
{
    // Records the id of each message it is told about, so the test can wait for the matrix
    // request.
    struct Bus : ZELMessageListener
    {
        using ZELMessageListener::ZELMessageListener;
        void messageReceived (const ZELMessage* message) override { ids.add (message->id); }
        juce::StringArray ids;
    } bus (&recorded.recorder);
    bus.listenToMessage ("OPEN_MOD_MATRIX");

    const auto& matrix = recorded.processor.getModulationManager()->getMatrixState();
    // Without a parameter, the press leaves the matrix selection at -1.
    layer.mouseDown (pressOn (layer, juce::ModifierKeys::leftButtonModifier));   // no parameter: ignored
    EXPECT_EQ (matrix.mSelectedParameter, -1);

    auto* cutoff = recorded.processor.getParameterManagerInterface()->getParameterForID (cutoffIndex);
    // The parameter is attached by hand, setting the member and registering the layer as its
    // listener.
    layer.mParameter = cutoff;
    cutoff->addListener (&layer);
    layer.mouseDown (pressOn (layer, juce::ModifierKeys::leftButtonModifier));

    EXPECT_EQ (matrix.mSelectedParameter, cutoffIndex);
    // The matrix request comes through the message bus, so the test pumps messages until the
    // listener has seen it.
    EXPECT_TRUE (orveltest::pumpMessagesUntil ([&] { return bus.ids.contains ("OPEN_MOD_MATRIX"); }));
}

TEST_F (ModulationDropLayer, RefusesDragsWithoutAParameterOrOfAnotherKind)
{
    juce::Component source;
    const auto details = [&] (juce::var description) { return juce::DragAndDropTarget::SourceDetails (description, &source, {}); };
    // A drag description is a two-element array of a kind string and a number.
    juce::Array<juce::var> modulator { "modulation source", 0 };

    // Even the right kind of drag is refused while no parameter is attached.
    EXPECT_FALSE (layer.isInterestedInDragSource (details (modulator)));

    layer.mParameter = recorded.processor.getParameterManagerInterface()->getParameterForID (cutoffIndex);
    layer.mParameter->addListener (&layer);
    // With a parameter attached, a bare string instead of an array is refused, and so is an array
    // of another kind.
    EXPECT_FALSE (layer.isInterestedInDragSource (details ("modulation source")));
    EXPECT_FALSE (layer.isInterestedInDragSource (details (juce::Array<juce::var> { "preset", 0 })));
}
} // namespace
