// The label's own text layout, the lock marker of a dropdown's text box, the inline editor's
// look, the property label's editing, and the text field's set-up.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELParameterIdentifiers.h"
#include "core/ZELSessionInfo.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/controls/ZELDropdownBase.h"
#include "ui/controls/ZELLabel.h"
#include "ui/controls/ZELPropertyLabel.h"
#include "ui/controls/ZELTextEditor.h"

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

const juce::String sharp = juce::CharPointer_UTF8 ("\xe2\x99\xaf");

struct LabelRig
{
    LabelRig()
    {
        // The parent gives the label somewhere to live and can be disabled, which the darkening
        // case below relies on.
        parent.setSize (200, 40);
        parent.addAndMakeVisible (label);
        label.setBounds (10, 9, 180, 22);
    }

    orveltest::UiTestProcessor pi;
    juce::Component parent;
    ZELLabel label { &pi };
};

//==============================================================================
struct ShownTextCase
{
    const char* name;
    // Changes the rig's label, or its parent, before the shown text is built.
    std::function<void (LabelRig&)> setUp;
    // The mouse-over flag passed to createShownText.
    bool mouseOver;
    juce::String expectedText;
    juce::Colour expectedTextColour;   // of the last run: the label's own text
};

class LabelShownText : public ::testing::TestWithParam<ShownTextCase> {};

TEST_P (LabelShownText, LaysOutTheTextAsPaintDrawsIt)
{
    LabelRig rig;
    GetParam().setUp (rig);

    // Builds the same attributed string that painting draws, so text, colours and justification
    // can be checked without rendering pixels.
    const auto shown = rig.label.createShownText (GetParam().mouseOver);
    EXPECT_EQ (shown.getText(), GetParam().expectedText);
    ASSERT_GT (shown.getNumAttributes(), 0);
    EXPECT_EQ (shown.getAttribute (shown.getNumAttributes() - 1).colour, GetParam().expectedTextColour);
    EXPECT_EQ (shown.getJustification(), rig.label.getJustificationType());
}

INSTANTIATE_TEST_SUITE_P (Cases, LabelShownText, ::testing::Values (
    ShownTextCase { "StringsRemovedThenTrimmed",
                    [] (LabelRig& r) { r.label.setText ("  a (X) b  ", juce::dontSendNotification); r.label.mStringsToRemove.add ("(X)"); },
                    false, "a  b", Colors::MONO_400 },
    ShownTextCase { "EachStringRemovedInTurn",
                    [] (LabelRig& r) { r.label.setText ("ab cab", juce::dontSendNotification); r.label.mStringsToRemove.addArray ({ "b", "a" }); },
                    false, "c", Colors::MONO_400 },
    ShownTextCase { "PrefixThenExactlyTwoSpaces",
                    [] (LabelRig& r) { r.label.setText ("2.50 kHz", juce::dontSendNotification); r.label.mPrefixText = "Freq"; },
                    false, "Freq  2.50 kHz", Colors::MONO_400 },
    ShownTextCase { "EmptyPrefixNoLeadingSpaces",
                    [] (LabelRig& r) { r.label.setText ("2.50 kHz", juce::dontSendNotification); },
                    false, "2.50 kHz", Colors::MONO_400 },
    ShownTextCase { "UpperCase",
                    [] (LabelRig& r) { r.label.setText ("2.50 kHz", juce::dontSendNotification); r.label.mPrefixText = "Freq"; r.label.mUpperCase = true; },
                    false, "FREQ  2.50 KHZ", Colors::MONO_400 },
    ShownTextCase { "DarkenedUnderTheMouse",
                    [] (LabelRig& r) { r.label.setText ("Cutoff", juce::dontSendNotification); r.label.mDarkenOnHover = true; },
                    true, "Cutoff", juce::Colour (0xFF4F5562u) },   // MONO_400 times 1 / 1.4, truncated
    ShownTextCase { "NotDarkenedWithoutTheFlag",
                    [] (LabelRig& r) { r.label.setText ("Cutoff", juce::dontSendNotification); },
                    true, "Cutoff", Colors::MONO_400 },
    ShownTextCase { "NotDarkenedUnderADisabledParent",
                    [] (LabelRig& r) { r.label.setText ("Cutoff", juce::dontSendNotification); r.label.mDarkenOnHover = true; r.parent.setEnabled (false); },
                    true, "Cutoff", Colors::MONO_400 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (LabelShownText, UpperCaseRewritesThePrefixForGood)
{
    LabelRig rig;
    rig.label.mPrefixText = "Freq";
    rig.label.mUpperCase = true;
    // Building the shown text in upper case rewrites mPrefixText itself, so clearing mUpperCase
    // afterwards leaves "FREQ".
    rig.label.createShownText (false);
    rig.label.mUpperCase = false;

    EXPECT_EQ (rig.label.mPrefixText, "FREQ");
    EXPECT_TRUE (rig.label.createShownText (false).getText().startsWith ("FREQ  "));
}

TEST (LabelShownText, PrefixAndTextTakeTheirColoursAndTheSpacesNoneOfTheirOwn)
{
    LabelRig rig;
    rig.label.setText ("B", juce::dontSendNotification);
    rig.label.mPrefixText = "A";
    rig.label.mPrefixColour = Colors::PURPS_200;

    // Text appended without attributes continues the prefix's run.
    const auto shown = rig.label.createShownText (false);
    // The prefix "A" plus its two spaces fill range 0 to 3 in the prefix colour, and "B" takes
    // range 3 to 4 in MONO_400.
    ASSERT_EQ (shown.getNumAttributes(), 2);
    EXPECT_EQ (shown.getAttribute (0).range, juce::Range<int> (0, 3));
    EXPECT_EQ (shown.getAttribute (0).colour, Colors::PURPS_200);
    EXPECT_EQ (shown.getAttribute (1).range, juce::Range<int> (3, 4));
    EXPECT_EQ (shown.getAttribute (1).colour, Colors::MONO_400);
    // A prefix makes the text wrap by word; without one, it does not wrap at all.
    EXPECT_EQ (shown.getWordWrap(), juce::AttributedString::byWord);

    rig.label.mPrefixText = {};
    EXPECT_EQ (rig.label.createShownText (false).getWordWrap(), juce::AttributedString::none);
}

TEST (LabelShownText, SharpAndFlatSignsAreSetInTheSymbolFace)
{
    LabelRig rig;
    rig.label.setText ("C" + sharp + "4", juce::dontSendNotification);

    const auto shown = rig.label.createShownText (false);
    // The sign splits the text into three runs: "C", the sign, and "4".
    ASSERT_EQ (shown.getNumAttributes(), 3);
    EXPECT_EQ (shown.getAttribute (1).font.getTypefaceName(), Fonts::MPLUS_ROUNDED()->getName());
    // The sign run is two thirds of the height of the label's small text face.
    EXPECT_NEAR (shown.getAttribute (1).font.getHeightInPoints(), Fonts::INTERTEXT_SM().getHeightInPoints() * 2.0f / 3.0f, 0.01f);
    EXPECT_EQ (shown.getAttribute (0).font.getTypefaceName(), Fonts::INTERTEXT_SM().getTypefaceName());
}

//==============================================================================
/** A text box inside a dropdown base, as the dropdown's look-and-feel makes it. */
struct TextBoxRig
{
    TextBoxRig()
    {
        // The label is made a child of the dropdown, because the lock marker depends on the
        // label's parent being a dropdown.
        dropdown.addAndMakeVisible (textBox);
        textBox.setText ("Morph 24", juce::dontSendNotification);
    }

    juce::String shown() { return textBox.createShownText (false).getText(); }
    ZELSessionInfo& session() { return *recorded.processor.getSessionInfo(); }

    orveltest::RecordedProcessor recorded;
    ZELDropdownBase dropdown { &recorded.processor };
    ZELLabel textBox { &recorded.processor };
};

TEST (LabelLockMarker, ADropdownsLockedPropertyShowsBetweenBrackets)
{
    TextBoxRig rig;
    // The dropdown is bound to property "FilterMode" of node 3, whose lock state the brackets
    // follow.
    rig.dropdown.setNodePropertyID (3, "FilterMode");
    EXPECT_EQ (rig.shown(), "Morph 24");

    rig.session().setPropertyLocked (3, "FilterMode", true);
    EXPECT_EQ (rig.shown(), "[Morph 24]");

    // Turning off mLockable hides the brackets while the property is still locked.
    rig.dropdown.mLockable = false;
    EXPECT_EQ (rig.shown(), "Morph 24");

    rig.dropdown.mLockable = true;
    rig.session().setPropertyLocked (3, "FilterMode", false);
    EXPECT_EQ (rig.shown(), "Morph 24");
}

TEST (LabelLockMarker, ADropdownsLockedParameterShowsBetweenBrackets)
{
    TextBoxRig rig;
    rig.dropdown.connectToParameter (2);
    EXPECT_EQ (rig.shown(), "Morph 24");

    // A parameter lock is written straight into the session tree under the prefixed string ID,
    // just as the menu's Lock item does.
    rig.session().mSessionTree.setProperty (ZELSessionInfo::PARAM_LOCK_PREFIX + ZELParameters::StringID[2], true, nullptr);
    EXPECT_EQ (rig.shown(), "[Morph 24]");
}

TEST (LabelLockMarker, ALabelOutsideADropdownNeverShowsBrackets)
{
    TextBoxRig rig;
    // The lock is set on node 0, to which neither parent below is bound.
    rig.session().setPropertyLocked (0, "FilterMode", true);

    juce::Component plain;
    plain.addAndMakeVisible (rig.textBox);
    EXPECT_EQ (rig.shown(), "Morph 24");

    // Moving the label back into the unbound dropdown still shows no brackets.
    rig.dropdown.addAndMakeVisible (rig.textBox);   // an unbound dropdown: nothing is locked
    EXPECT_EQ (rig.shown(), "Morph 24");
}

//==============================================================================
TEST (LabelEditing, WhileEditingOnlyTheEditorShowsOnAMono800Pill)
{
    LabelRig rig;
    rig.label.setText ("Bright", juce::dontSendNotification);
    rig.label.setEditable (true);
    rig.label.showEditor();
    ASSERT_NE (rig.label.getCurrentTextEditor(), nullptr);

    auto* editor = rig.label.getCurrentTextEditor();
    // The editor covers the whole label, and its right-click menu is switched off.
    EXPECT_EQ (editor->getBounds(), rig.label.getLocalBounds());
    EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), Colors::MONO_000);
    EXPECT_FALSE (editor->isPopupMenuEnabled());

    // The label's own painting stops; the editor draws the pill with its shadow.
    const auto own = orveltest::paintImage (180, 22, [&] (juce::Graphics& g) { rig.label.paintLabel (g, false); });
    // While the editor is open, the label's own paint call draws nothing at all.
    EXPECT_TRUE (orveltest::paintedBounds (own).isEmpty());

    // The text opens selected (typing replaces it), on a selection that shows.
    EXPECT_EQ (editor->getHighlightedRegion(), juce::Range<int> (0, 6));
    EXPECT_EQ (editor->findColour (juce::TextEditor::highlightColourId), Colors::PURPS_400);

    const auto shown = rig.label.createComponentSnapshot (rig.label.getLocalBounds(), true, 1.0f);
    // The pill shows through the middle of the label, within a colour distance of 8 from MONO_800.
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (shown, 150, 11), Colors::MONO_800, 8));
    EXPECT_LT (orveltest::pixel (shown, 0, 0).getAlpha(), 40);   // the pill's rounded end

    std::unique_ptr<juce::CaretComponent> caret (rig.label.mLabelLookAndFeel.createCaretComponent (editor));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), Colors::MONO_200);
    EXPECT_EQ (rig.label.mLabelLookAndFeel.mShadows.getShadowMode(), 16);
}

//==============================================================================
struct PropertyLabelRig
{
    PropertyLabelRig()
    {
        // The property is set before the label binds, so the label has to read the current value
        // when it is bound.
        session().setProperty ("Tone", "mixed Case", nullptr);
        // Upper case applies to the shown text and to text that is typed, as the tests below
        // check.
        label.mTextCase = ZELTextCase::Upper;
        label.setEditable (true);
        label.setNodePropertyID (101010101, "Tone");
    }

    juce::ValueTree& session() { return pi.session.mSessionTree; }

    /** Opens the inline editor and returns it. */
    juce::TextEditor& openEditor()
    {
        // showEditor needs the label to be editable, which the constructor has already set.
        label.showEditor();

        if (auto* editor = label.getCurrentTextEditor())
            return *editor;

        // The failure is recorded, and a static empty editor is returned so the caller still gets
        // a reference and the test can go on.
        ADD_FAILURE() << "the editor did not open";
        static juce::TextEditor none;
        return none;
    }

    orveltest::UiTestProcessor pi;
    ZELPropertyLabel label { &pi };
};

TEST (PropertyLabel, ShowsThePropertyInItsCase)
{
    PropertyLabelRig rig;
    EXPECT_EQ (rig.label.getText(), "MIXED CASE");

    rig.session().setProperty ("Tone", "dark", nullptr);
    EXPECT_EQ (rig.label.getText(), "DARK");
}

TEST (PropertyLabel, ReturnWritesTheTypedTextInItsCaseAndEndsTheEditing)
{
    PropertyLabelRig rig;
    auto& editor = rig.openEditor();
    editor.setText ("bright", false);
    // Return is sent to the editor itself, as a key press would arrive.
    editor.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));

    // The write reaches the session through messages, so the test pumps them until the tree holds
    // "BRIGHT", typed in lower case and stored in upper case.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return rig.session()["Tone"] == juce::var ("BRIGHT"); }));
    EXPECT_EQ (rig.label.getText(), "BRIGHT");
    EXPECT_EQ (rig.label.getCurrentTextEditor(), nullptr);   // JUCE 7.0.5's setText closes the editor
}

TEST (PropertyLabel, TheEditorShowsSharpSignsInAscii)
{
    PropertyLabelRig rig;
    // Unchanged case keeps the "C" and the "4" as they are, so only the sign's conversion is
    // checked.
    rig.label.mTextCase = ZELTextCase::Unchanged;
    rig.session().setProperty ("Tone", "C" + sharp + "4", nullptr);

    const auto& editor = rig.openEditor();
    // The editor shows the sign as an ASCII "#", and it keeps the label's justification.
    EXPECT_EQ (editor.getText(), "C#4");
    EXPECT_EQ (editor.getJustificationType(), rig.label.getJustificationType());
}

TEST (PropertyLabel, LosingTheFocusWritesTheText)
{
    PropertyLabelRig rig;
    auto& editor = rig.openEditor();
    editor.setText ("warm", false);
    // Calls focusLost directly through the Component base, since no window exists to move the
    // focus.
    static_cast<juce::Component&> (editor).focusLost (juce::Component::focusChangedDirectly);

    // JUCE's label takes the loss through its text-changed handling to its Return handling.
    ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return rig.session()["Tone"] == juce::var ("WARM"); }));
    EXPECT_EQ (rig.label.getText(), "WARM");
}

//==============================================================================
TEST (TextEditorWidget, IsASingleLineFieldThatWantsNoFocusUntilClicked)
{
    orveltest::UiTestProcessor pi;
    juce::Component parent;
    ZELTextEditor field (&pi);
    parent.addAndMakeVisible (field);
    field.setBounds (10, 10, 160, 24);

    // The wrapper sizes its inner editor to fill itself, as the bounds check shows.
    auto& editor = field.getEditor();
    EXPECT_EQ (editor.getBounds(), field.getLocalBounds());
    EXPECT_EQ (editor.findColour (juce::TextEditor::textColourId), Colors::MONO_400);
    EXPECT_EQ (editor.getJustificationType(), juce::Justification (juce::Justification::centred));
    EXPECT_FALSE (editor.isMultiLine());
    // The field takes no keyboard focus until it is clicked, so building it does not take the
    // focus away from anything.
    EXPECT_FALSE (editor.getWantsKeyboardFocus());
    EXPECT_EQ (editor.getLeftIndent(), 0);
    EXPECT_EQ (editor.getFont().getHeightInPoints(), Fonts::INTERTEXT_SM().getHeightInPoints());
    EXPECT_TRUE (field.mShadow->isShadowEnabled());
    // The shadow stays visible when the field is disabled.
    EXPECT_FALSE (field.mShadow->getHideWhenDisabled());

    // The shadow follows a pill of the field.
    field.mShadow->setShadowMode (31);
    const auto shadow = field.mShadow->createComponentSnapshot (field.mShadow->getLocalBounds(), true, 1.0f);
    // A pixel at (21, 21) of the shadow's snapshot must be fully transparent, because it falls
    // outside the pill's rounded end.
    EXPECT_EQ (orveltest::pixel (shadow, 21, 21).getAlpha(), 0);   // outside the rounded end
}
} // namespace
