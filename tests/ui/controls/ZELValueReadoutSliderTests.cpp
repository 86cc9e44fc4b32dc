// The value readout: its text, drags, the editor, resets and menus, bound to a node property or
// to a host parameter of the real processor.
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/controls/SliderTestSupport.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "parameters/ZELTextToValue.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELValueReadoutSlider.h"
#include "tests/ui/toolkit/MenuPresenterTestSupport.h"

#include <gtest/gtest.h>

namespace test_zel_value_readout_slider_tests
{
namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::mouseEvent;

// The node whose release property the fixture binds to.
constexpr int filterNode = 3;
// The parameter ID used by the last test, which appears as the 2 in the recorded log lines.
constexpr int dryWet = 2;
const juce::Identifier& releaseId = ZELOrvelFilterNodeInfo::FollowReleasePropertyIdentifier;

/** The release readout as the filter view builds it. */
class ValueReadout : public ::testing::Test
{
protected:
    ValueReadout()
    {
        // The range runs from 1 ms to 1 s with skew 0.25 and an interval of 0, so it is continuous
        // and heavily weighted toward short times.
        const juce::NormalisableRange<double> range (0.001, 1.0, 0.0, 0.25);
        const ZELTextToValue_Time time (range);
        readout.setSize (120, 16);
        readout.mSlider.setNormalisableRange (range);
        // Both directions of the text conversion go through one time converter, copied into each
        // lambda so the lambdas do not depend on this constructor's locals.
        readout.setMappingType ([time] (float v, bool unit) { return time (v, unit); }, [time] (const juce::String& t) { return time (t); });
        readout.mLookAndFeel.mLabelText = "Release";
        readout.mLookAndFeel.mLabelColour = Colors::MONO_300;
        // This default is the value that a double-click and the menu's Reset restore.
        readout.mDefaultValue = 0.25f;
        readout.mHasDefaultValue = true;
        readout.setNodePropertyID (filterNode, releaseId);
        // Menus are answered at once: each menu's item texts are recorded joined with "|", and the
        // ID of the item whose text equals choice is returned, or 0 (no selection) when nothing
        // matches.
        orveltest::answerMenusAtOnce ([this] (const juce::PopupMenu& menu, const ZELMenuPresenter::Placement&)
                                      {
                                          juce::StringArray items;
                                          int chosen = 0;

                                          for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
                                          {
                                              items.add (it.getItem().text);

                                              if (it.getItem().text == choice)
                                                  chosen = it.getItem().itemID;
                                          }

                                          menus.add (items.joinIntoString ("|"));
                                          return chosen; });
    }

    // Clears the menu hook, whose lambda captures this fixture, so no later test can call into a
    // destroyed fixture.
    ~ValueReadout() override { ZELMenuPresenter::presentForTests = nullptr; }

    double stored() { return (double) tree().getProperty (releaseId); }
    juce::ValueTree& tree() { return recorded.processor.getParameterManagerInterface()->getNodeValueTree (filterNode); }
    void store (double seconds) { readout.setCurrentPropertyValue (seconds); }

    /** Opens the editor with a click, replaces its text (unless null) and commits it. */
    void typeAndCommit (const char* text)
    {
        // A release with no drag opens the text editor.
        readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }));
        ASSERT_TRUE (readout.mLabel->isBeingEdited());

        if (text != nullptr)
            readout.mLabel->getCurrentTextEditor()->setText (text, false);

        // Passing false keeps the editor's contents, so the text is committed instead of
        // discarded.
        readout.mLabel->hideEditor (false);
        // The predicate never holds, so messages are pumped for the whole limit, which lets any
        // asynchronous commit run before the test checks the result.
        orveltest::pumpMessagesUntil ([] { return false; }, 30);
    }

    orveltest::RecordedProcessor recorded;
    // Declared after recorded, so the readout is destroyed before the processor it was given.
    ZELValueReadoutSlider readout { &recorded.processor };
    juce::StringArray menus;
    juce::String choice;
};

// The format is the label, two spaces, then the value; locking the property puts brackets around
// the label, and with no label the brackets go around the value instead.
TEST_F (ValueReadout, ShowsTheLabelTwoSpacesAndTheValueAndBracketsTheLabelWhileLocked)
{
    EXPECT_EQ (readout.mLookAndFeel.createText (0.005f).getText(), "Release  5.00 ms");

    auto* session = recorded.processor.getSessionInfo();
    session->setPropertyLocked (filterNode, releaseId, true);
    EXPECT_EQ (readout.mLookAndFeel.createText (0.005f).getText(), "[Release]  5.00 ms");

    readout.mLookAndFeel.mLabelText = {};
    EXPECT_EQ (readout.mLookAndFeel.createText (0.005f).getText(), "[5.00 ms]");
}

// Attribute 0 is the label and the last attribute is the value; hovering darkens the value by 0.4,
// and darkens the label only when its colour matches the value's base colour, MONO_100.
TEST_F (ValueReadout, HoverDarkensTheValueAndTheLabelOnlyWhenItHasTheBaseColour)
{
    const auto colours = [this]
    {
        const auto text = readout.mLookAndFeel.createText (0.005f);
        return std::pair { text.getAttribute (0).colour, text.getAttribute (text.getNumAttributes() - 1).colour };
    };

    EXPECT_EQ (colours(), (std::pair { Colors::MONO_300, Colors::MONO_100 }));
    readout.mouseEnter (mouseEvent (readout, { 5.0f, 5.0f }));
    EXPECT_EQ (colours(), (std::pair { Colors::MONO_300, Colors::MONO_100.darker (0.4f) }));

    readout.mLookAndFeel.mLabelColour = Colors::MONO_100;
    EXPECT_EQ (colours(), (std::pair { Colors::MONO_100.darker (0.4f), Colors::MONO_100.darker (0.4f) }));
    readout.mouseExit (mouseEvent (readout, { 5.0f, 5.0f }));
    EXPECT_EQ (colours().second, Colors::MONO_100);
}

TEST_F (ValueReadout, A125PixelDragUpFromTheBottomCoversHalfTheSkewedRange)
{
    // At the range's start (the property's float would sit a fraction of a pixel above it).
    store (0.001);
    auto& slider = readout.mSlider;
    slider.setValue (0.001, juce::dontSendNotification);
    slider.mouseDown (mouseEvent (slider, { 10.0f, 200.0f }, juce::ModifierKeys::leftButtonModifier));
    // Arguments after the position are the modifiers, click count, press position and a
    // was-dragged flag.
    slider.mouseDrag (mouseEvent (slider, { 10.0f, 75.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 10.0f, 200.0f }, true));
    slider.mouseUp (mouseEvent (slider, { 10.0f, 75.0f }, {}, 1, { 10.0f, 200.0f }, true));

    EXPECT_NEAR (stored(), 0.0634, 1.0e-4);
    EXPECT_EQ (readout.mLookAndFeel.createText ((float) stored()).getText(), "Release  63.4 ms");
    // Binding to a property means no begin, value or end entries reach the host.
    EXPECT_TRUE (recorded.log.isEmpty());   // a property: nothing for the host
}

TEST_F (ValueReadout, AClickOpensTheEditorWithTheValueSelectedAndAnUnchangedCommitWritesNothing)
{
    store (1.0);
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }));
    ASSERT_TRUE (readout.mLabel->isBeingEdited());
    EXPECT_FALSE (readout.mSlider.isVisible());
    auto* editor = readout.mLabel->getCurrentTextEditor();
    EXPECT_EQ (editor->getText(), "1.00 sec");
    // The whole text is selected, so typing replaces it.
    EXPECT_EQ (editor->getHighlightedRegion().getLength(), editor->getText().length());

    // "1.00 sec" read back would be 1 ms: committing it untouched keeps 1 s.
    readout.mLabel->hideEditor (false);
    orveltest::pumpMessagesUntil ([] { return false; }, 30);
    EXPECT_EQ (stored(), 1.0);
    // After the commit the slider shows again and the label hides.
    EXPECT_TRUE (readout.mSlider.isVisible());
    EXPECT_FALSE (readout.mLabel->isVisible());

    // A press that dragged opens nothing.
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }, {}, 1, { 10.0f, 30.0f }, true));
    EXPECT_FALSE (readout.mLabel->isBeingEdited());
}

// A bare number is read as milliseconds ("100" → 0.1 s); values above the range clamp to 1 s; text
// that cannot be parsed, NaN or a negative number gives the 1 ms start; and "1.5 sec" gives
// 0.0015.
TEST_F (ValueReadout, TypedTextIsReadByTheTimeRuleAndClampedAndARetypedValueIsWrittenAgain)
{
    struct Case { const char* text; double seconds; };
    for (const auto& c : { Case { "100", 0.1 }, Case { "5000", 1.0 }, Case { "abc", 0.001 }, Case { "nan", 0.001 },
                           Case { "1.5 sec", 0.0015 }, Case { "-3", 0.001 } })
    {
        store (0.5);
        typeAndCommit (c.text);
        EXPECT_NEAR (stored(), c.seconds, 1.0e-7) << c.text;
    }

    typeAndCommit ("100");
    ASSERT_NEAR (stored(), 0.1, 1.0e-7);
    // The stored value changes in between, so typing the same "100" again must still write 0.1
    // instead of being skipped as unchanged.
    store (0.7);
    typeAndCommit ("100");
    EXPECT_NEAR (stored(), 0.1, 1.0e-7);
}

TEST_F (ValueReadout, DoubleClickResetsToTheDefault)
{
    store (0.9);
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }));
    // The single click opens the editor; the following release with a click count of 2 closes it
    // and resets the value to 0.25.
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }, {}, 2));
    EXPECT_FALSE (readout.mLabel->isVisible());
    EXPECT_NEAR (stored(), 0.25, 1.0e-7);
}

TEST_F (ValueReadout, TheRightClickMenuResetsAndLocksTheProperty)
{
    store (0.9);
    choice = "Lock";
    readout.mouseDown (mouseEvent (readout, { 10.0f, 8.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_TRUE (recorded.processor.getSessionInfo()->isPropertyLocked (filterNode, releaseId));

    choice = "Reset";
    readout.mouseDown (mouseEvent (readout, { 10.0f, 8.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_NEAR (stored(), 0.25, 1.0e-7);

    readout.mHasDefaultValue = false;
    choice = "Unlock";
    readout.mouseDown (mouseEvent (readout, { 10.0f, 8.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (recorded.processor.getSessionInfo()->isPropertyLocked (filterNode, releaseId));
    // Reset appears only while there is a default, and the lock item toggles between Lock and
    // Unlock according to the session's lock state.
    EXPECT_EQ (menus.joinIntoString (" / "), "Reset|Lock / Reset|Unlock / Unlock");

    // A right-click opens no editor.
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }, juce::ModifierKeys::rightButtonModifier));
    EXPECT_FALSE (readout.mLabel->isBeingEdited());
}

// A leading number is parsed even when text follows it; text that is not finite or has no number
// gives 0.
TEST (ValueReadoutDefaultTexts, NoTypedTextGivesANonFiniteValue)
{
    using LookAndFeel = ZELValueReadoutSlider::ZELLookAndFeel;
    EXPECT_EQ (LookAndFeel::defaultTextToValue ("2.5 units"), 2.5f);

    for (const auto* text : { "nan", "inf", "-inf", "abc", "" })
        EXPECT_EQ (LookAndFeel::defaultTextToValue (text), 0.0f) << text;

    // Values are formatted with two decimals.
    EXPECT_EQ (LookAndFeel::defaultValueToText (0.25f, true), "0.25");
}

//==============================================================================
TEST (ValueReadoutOnAParameter, ADragIsOneGestureAndTypedValuesAndResetsHaveNone)
{
    orveltest::RecordedProcessor recorded;
    ZELValueReadoutSlider readout (&recorded.processor);
    readout.setSize (120, 16);
    readout.connectToParameter (dryWet);
    auto& parameter = *recorded.processor.getParameterManagerInterface()->getParameterForID (dryWet);
    parameter.setValue (0.0f);
    recorded.log.clear();

    auto& slider = readout.mSlider;
    slider.mouseDown (mouseEvent (slider, { 10.0f, 200.0f }, juce::ModifierKeys::leftButtonModifier));
    slider.mouseDrag (mouseEvent (slider, { 10.0f, 150.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 10.0f, 200.0f }, true));
    slider.mouseDrag (mouseEvent (slider, { 10.0f, 100.0f }, juce::ModifierKeys::leftButtonModifier, 1, { 10.0f, 200.0f }, true));
    slider.mouseUp (mouseEvent (slider, { 10.0f, 100.0f }, {}, 1, { 10.0f, 200.0f }, true));
    // Each 50 px step adds 0.2, matching the 250 px full-range drag seen in the skewed test; the
    // whole drag is a single begin/end gesture.
    EXPECT_EQ (recorded.log.joinIntoString (", "), "begin 2, value 2 0.2000, value 2 0.4000, end 2");

    recorded.log.clear();
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }));
    ASSERT_TRUE (readout.mLabel->isBeingEdited());
    readout.mLabel->getCurrentTextEditor()->setText ("75", false);
    readout.mLabel->hideEditor (false);
    // Pumps messages until the asynchronous commit reaches the log; the typed "75" becomes 0.75
    // with no begin or end around it.
    orveltest::pumpMessagesUntil ([&] { return ! recorded.log.isEmpty(); });
    EXPECT_EQ (recorded.log.joinIntoString (", "), "value 2 0.7500");

    recorded.log.clear();
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }));
    readout.mouseUp (mouseEvent (readout, { 10.0f, 8.0f }, {}, 2));
    // A double-click reset writes this parameter's default, 1.0, as a single value with no gesture
    // around it.
    EXPECT_EQ (recorded.log.joinIntoString (", "), "value 2 1.0000");

    // A host's NaN changes nothing: the readout keeps showing the value.
    parameter.setValue (std::numeric_limits<float>::quiet_NaN());
    // The update is called directly after the NaN; the slider still holds 1.0 from the reset.
    readout.updateFromParameter (0.0f, 0.0f);
    EXPECT_EQ (readout.mSlider.getValue(), 1.0);
}
} // namespace
} // namespace test_zel_value_readout_slider_tests
