// The button painters: colours, gradients and geometry probed in the pixels they draw, at scale 1
// and 2, on a parent's snapshot that holds the button's shadow too.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/controls/ZELButton.h"
#include "ui/controls/ZELButtonStyleTable.h"
#include "ui/controls/ZELButtonStylesNeumorphic.h"
#include "ui/controls/ZELButtonStylesRows.h"
#include "ui/controls/ZELButtonStylesText.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;
using orveltest::colourNear;
using orveltest::pixel;

/** A 10 x 10 square whose fill the painters recolour. */
const char squareIcon[] = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10" viewBox="0 0 10 10" fill="none">)"
                          R"(<rect x="0" y="0" width="10" height="10" fill="#000000"/></svg>)";

/** A button of one style in a parent with room for its shadow. */
struct StyledButton
{
    StyledButton (ZELButtonStyle style, juce::Rectangle<int> bounds, juce::Rectangle<int> parentArea = { 0, 0, 140, 90 })
    {
        // The default 140 x 90 parent leaves room for the shadow of the common case: a button at
        // (30, 30, 80, 24) with a 20 px margin spans 10 to 130 across and 10 to 74 down.
        parent.setBounds (parentArea);
        parent.addAndMakeVisible (button);
        // The style is set before the bounds, so the bounds set next reach a style already in
        // place.
        button.setButtonStyle (style);
        button.setBounds (bounds);
    }

    // The style object the button holds; tests dynamic_cast it to the concrete painter class to
    // reach that class's fields, and a wrong style throws std::bad_cast and fails the test.
    ZELButtonStyleBase& style() { return button.getButtonStyle(); }

    /** The parent's snapshot at the scale: the button over its shadow sibling. */
    juce::Image snapshot (float scale) { return parent.createComponentSnapshot (parent.getLocalBounds(), true, scale); }

    /** The painter alone in an image of the button's size. */
    juce::Image paintStyle (bool highlighted, bool down, float scale = 1.0f)
    {
        // Calls the painter directly instead of snapshotting the parent, so nothing drawn outside
        // the button, such as its shadow, is in the image. Highlighted and down come from the
        // arguments rather than the button's state, while toggle state and the ancestors'
        // enablement are still read through the button.
        return orveltest::paintImage (button.getWidth(), button.getHeight(),
                                      [&] (juce::Graphics& g) { style().paint (g, highlighted, down); }, scale);
    }

    // Declared before the button, which takes its address, so it is built first and destroyed
    // last.
    orveltest::UiTestProcessor pi;
    // Declared before the button, so the button is destroyed first and leaves a parent that still
    // exists.
    juce::Component parent;
    ZELButton button { &pi };
};

/** The pixel at a logical point of an image painted at the scale. */
juce::Colour at (const juce::Image& image, float scale, int x, int y)
{
    // Scales the logical point and rounds it: at scale 2 the point (70, 42) reads pixel (140, 84).
    return pixel (image, juce::roundToInt ((float) x * scale), juce::roundToInt ((float) y * scale));
}

// Each test of this fixture runs once per scale given at its instantiation, here 1 and 2.
class AtBothScales : public ::testing::TestWithParam<float> {};

//==============================================================================
// The raised text pill, style 0: 80 x 24 at (30, 30) in a 140 x 90 parent.
using NeumorphicText = AtBothScales;

TEST_P (NeumorphicText, FillsTheBodyByStateAndReversesTheGradientWhilePressed)
{
    const auto scale = GetParam();
    StyledButton b (ZELButtonStyle::NeumorphicText, { 30, 30, 80, 24 });

    // (70, 42) is the button's centre, 30 + 80 / 2 across and 30 + 24 / 2 down, well inside the
    // body and away from any edge gradient.
    EXPECT_TRUE (colourNear (at (b.snapshot (scale), scale, 70, 42), juce::Colour (0xFF3B4450u), 3));

    b.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_TRUE (colourNear (at (b.snapshot (scale), scale, 70, 42), juce::Colour (0xFF7A6BF4u), 3));

    // The pressed look is checked both untoggled and toggled, and each failure reports which.
    for (const auto toggled : { false, true })
    {
        b.button.setToggleState (toggled, juce::dontSendNotification);
        // setState puts the button in its down state without any mouse event, so no click is sent.
        b.button.setState (juce::Button::buttonDown);
        const auto pressed = b.snapshot (scale);
        // (36, 36) lies 6 px inside the top-left corner, and (103, 48) lies 7 px from the right
        // and 6 px from the bottom, so the two probes sit at opposite ends of the gradient.
        EXPECT_TRUE (colourNear (at (pressed, scale, 36, 36), Colors::PURPS_200, 3)) << toggled;
        EXPECT_TRUE (colourNear (at (pressed, scale, 103, 48), Colors::BLUE_300, 3)) << toggled;
    }
}

TEST_P (NeumorphicText, OutlinesTheHoveredOffBodyInTheAccent)
{
    const auto scale = GetParam();
    StyledButton b (ZELButtonStyle::NeumorphicText, { 30, 30, 80, 24 });
    // buttonOver is the hovered state, with the toggle left off.
    b.button.setState (juce::Button::buttonOver);

    // y = 30 is the body's top row, where an outline is drawn rather than the fill.
    EXPECT_TRUE (colourNear (at (b.snapshot (scale), scale, 70, 30), Colors::PURPS_200, 3));
}

TEST_P (NeumorphicText, CastsItsShadowWithinTheMarginAndHidesItUnderADisabledAncestor)
{
    const auto scale = GetParam();
    StyledButton b (ZELButtonStyle::NeumorphicText, { 30, 30, 80, 24 });

    auto image = b.snapshot (scale);
    EXPECT_GT (at (image, scale, 70, 60).getAlpha(), 0);    // 6 px below
    EXPECT_EQ (at (image, scale, 70, 79).getAlpha(), 0);    // 25 px below: past the margin of 20

    // Outer is declared after b, so it is destroyed first and lets go of b.parent before b is torn
    // down. Only the ancestor is disabled; the button and its parent keep their own enabled flags.
    juce::Component outer;
    outer.addAndMakeVisible (b.parent);
    outer.setEnabled (false);
    image = b.snapshot (scale);
    EXPECT_EQ (at (image, scale, 70, 60).getAlpha(), 0);
    EXPECT_NEAR (at (image, scale, 70, 42).getAlpha(), 191, 2);   // the body dimmed to 0.75
}

INSTANTIATE_TEST_SUITE_P (Scales, NeumorphicText, ::testing::Values (1.0f, 2.0f));

TEST (NeumorphicTextGeometry, APillInsetByHalfAPixelOnAShadow120By64)
{
    StyledButton b (ZELButtonStyle::NeumorphicText, { 30, 30, 80, 24 });
    // The cast to a reference fails the test by throwing if the style is not the pill class.
    auto& pill = dynamic_cast<ZELBS_NeumorphicText&> (b.style());

    juce::Path expected;
    // Inset by half a pixel on each side: 80 - 1 = 79 wide, 24 - 1 = 23 high, and a radius of
    // 11.5, half of 23, gives fully round ends.
    expected.addRoundedRectangle (0.5f, 0.5f, 79.0f, 23.0f, 11.5f);
    EXPECT_EQ (pill.mBodyPath, expected);
    // In the parent's coordinates: the button's (30, 30, 80, 24) grown by 20 on every side, 30 -
    // 20 = 10, 80 + 40 = 120 and 24 + 40 = 64.
    EXPECT_EQ (b.style().mShadow->getBounds(), juce::Rectangle<int> (10, 10, 120, 64));
    EXPECT_EQ (b.style().mShadow->getShadowMode(), 10);
}

TEST (NeumorphicTextGeometry, TheShadowKeepsItsCacheUnlessTheSizeChanges)
{
    StyledButton b (ZELButtonStyle::NeumorphicText, { 30, 30, 80, 24 });
    // The first snapshot paints, which fills the renderer's cache; the rest of the test means
    // nothing if it stays invalid, hence ASSERT.
    b.snapshot (1.0f);
    auto& renderer = b.style().mShadow->getRenderer();
    ASSERT_TRUE (renderer.mCacheValid);

    // Re-setting the same bounds and then moving without resizing must both keep the cache; only
    // the width change to 81 below must drop it.
    b.button.setBounds (30, 30, 80, 24);
    b.button.setTopLeftPosition (40, 32);
    EXPECT_TRUE (renderer.mCacheValid);

    b.button.setSize (81, 24);
    EXPECT_FALSE (renderer.mCacheValid);
}

TEST (NeumorphicSVG, TheIconIsMono000InEveryStateAndPressesChangeNothing)
{
    StyledButton b (ZELButtonStyle::NeumorphicSVG, { 30, 30, 28, 28 });
    // The length leaves out the string literal's terminating null.
    b.style().mIcon1.setData (squareIcon, sizeof (squareIcon) - 1);

    for (const auto toggled : { false, true })
    {
        b.button.setToggleState (toggled, juce::dontSendNotification);

        for (const auto highlighted : { false, true })
        {
            // Each toggle and hover combination is painted released; the pressed paint of the same
            // combination must match it within imagesNear's tolerance. (14, 14) is the centre of
            // the 28 x 28 button, inside the icon.
            const auto released = b.paintStyle (highlighted, false);
            EXPECT_EQ (b.style().mIcon1.getColour(), Colors::MONO_000);
            EXPECT_TRUE (colourNear (pixel (released, 14, 14), Colors::MONO_000, 1));
            EXPECT_TRUE (orveltest::imagesNear (b.paintStyle (highlighted, true), released));
        }
    }
}

//==============================================================================
// The flat icon styles, 5 and 6, with a square icon on a 25 x 25 button.
struct FlatCase
{
    // Used by the instantiation's name generator as the test's suffix, so it must be unique and a
    // valid gtest name.
    const char* name;
    ZELButtonStyle style;
    bool toggled, highlighted, down;
    juce::Colour expected;
};

class FlatColours : public ::testing::TestWithParam<FlatCase> {};

TEST_P (FlatColours, TheIconTakesTheStateColour)
{
    const auto& c = GetParam();
    // At the parent's origin, inside the default 140 x 90 parent.
    StyledButton b (c.style, { 0, 0, 25, 25 });
    b.style().mIcon1.setData (squareIcon, sizeof (squareIcon) - 1);
    b.button.setToggleState (c.toggled, juce::dontSendNotification);

    // (12, 12) lies inside the centred icon, so it reads the icon's colour rather than the
    // background.
    EXPECT_TRUE (colourNear (pixel (b.paintStyle (c.highlighted, c.down), 12, 12), c.expected, 1));
}

// FlatSVG and FlatSVGAlt each get off, hovered, on and hovered-on rows plus pressed rows; a
// pressed FlatSVG looks off, while a pressed FlatSVGAlt looks like its hovered-on colour whatever
// its toggle.
INSTANTIATE_TEST_SUITE_P (States, FlatColours, ::testing::Values (
    FlatCase { "FlatOff", ZELButtonStyle::FlatSVG, false, false, false, Colors::MONO_000 },
    FlatCase { "FlatOffHover", ZELButtonStyle::FlatSVG, false, true, false, Colors::MONO_300 },
    FlatCase { "FlatOn", ZELButtonStyle::FlatSVG, true, false, false, Colors::MONO_400 },
    FlatCase { "FlatOnHover", ZELButtonStyle::FlatSVG, true, true, false, Colors::PURPS_200 },
    FlatCase { "FlatPressedIsNotShown", ZELButtonStyle::FlatSVG, false, false, true, Colors::MONO_000 },
    FlatCase { "AltOff", ZELButtonStyle::FlatSVGAlt, false, false, false, Colors::MONO_100 },
    FlatCase { "AltOffHover", ZELButtonStyle::FlatSVGAlt, false, true, false, Colors::MONO_300 },
    FlatCase { "AltOn", ZELButtonStyle::FlatSVGAlt, true, false, false, Colors::YELLOW_100 },
    FlatCase { "AltOnHover", ZELButtonStyle::FlatSVGAlt, true, true, false, Colors::YELLOW_200 },
    FlatCase { "AltPressedOff", ZELButtonStyle::FlatSVGAlt, false, false, true, Colors::YELLOW_200 },
    FlatCase { "AltPressedOn", ZELButtonStyle::FlatSVGAlt, true, false, true, Colors::YELLOW_200 }),
    [] (const auto& info) { return std::string (info.param.name); });

using FlatGeometry = AtBothScales;

TEST_P (FlatGeometry, The25By25ButtonCentresItsIconOnTwelveAndAHalf)
{
    const auto scale = GetParam();
    StyledButton b (ZELButtonStyle::FlatSVG, { 0, 0, 25, 25 });
    b.style().mIcon1.setData (squareIcon, sizeof (squareIcon) - 1);

    const auto painted = orveltest::paintedBounds (b.paintStyle (false, false, scale));
    // The 10 x 10 icon centred on 12.5 covers 7.5 to 17.5. At 1x the half-covered edge pixels make
    // it 7 to 17 inclusive, 11 wide; at 2x it covers 15 to 35 exactly, 20 wide.
    const auto expected = scale == 1.0f ? juce::Rectangle<int> (7, 7, 11, 11) : juce::Rectangle<int> (15, 15, 20, 20);
    EXPECT_EQ (painted, expected);
}

INSTANTIATE_TEST_SUITE_P (Scales, FlatGeometry, ::testing::Values (1.0f, 2.0f));

//==============================================================================
// The text styles, 15 to 17.
juce::Image paintReferenceLines (const juce::StringArray& lines, float scale)
{
    // Builds the expected image by hand: each line centred in its own 15 px band of a 100 x 31
    // image, in the font and colour the text style is expected to use.
    return orveltest::paintImage (100, 31, [&] (juce::Graphics& g)
    {
        g.setColour (Colors::MONO_100);
        g.setFont (Fonts::INTERTEXT_SM());

        for (int i = 0; i < lines.size(); ++i)
            g.drawText (lines[i], juce::Rectangle<float> (0.0f, 15.0f * (float) i, 100.0f, 15.0f), juce::Justification::centred, true);
    }, scale);
}

struct LinesCase
{
    const char* name;
    const char* text;
    // The lines the reference draws, one per 15 px band from the top.
    juce::StringArray expectedLines;
};

class TextOneLines : public ::testing::TestWithParam<std::tuple<LinesCase, float>> {};

TEST_P (TextOneLines, LineBreaksSplitTheButtonIntoTwoHalves)
{
    // The parameter is a case and a scale combined, unpacked by a structured binding.
    const auto& [c, scale] = GetParam();
    StyledButton b (ZELButtonStyle::TextOne, { 0, 0, 100, 31 });
    // fromUTF8 keeps the control characters in the text as they are.
    b.button.setButtonText (juce::String::fromUTF8 (c.text));

    EXPECT_TRUE (orveltest::imagesNear (b.paintStyle (false, false, scale), paintReferenceLines (c.expectedLines, scale)));
}

// A lone carriage return is expected to leave only the text before it on the button. Each text
// runs at both scales, its name suffixed At1x or At2x.
INSTANTIATE_TEST_SUITE_P (Texts, TextOneLines, ::testing::Combine (::testing::Values (
    LinesCase { "LineFeed", "Alpha\nBeta", { "Alpha", "Beta" } },
    LinesCase { "CarriageReturnLineFeed", "Alpha\r\nBeta", { "Alpha", "Beta" } },
    LinesCase { "CarriageReturnAlone", "Alpha\rBeta", { "Alpha" } }),
    ::testing::Values (1.0f, 2.0f)),
    [] (const auto& info) { return std::string (std::get<0> (info.param).name) + (std::get<1> (info.param) == 1.0f ? "At1x" : "At2x"); });

TEST (TextOne, VerticalTextIsOneRotatedLine)
{
    // A tall, narrow button, 31 across and 100 down, with the vertical flag set straight on the
    // style.
    StyledButton b (ZELButtonStyle::TextOne, { 0, 0, 31, 100 });
    dynamic_cast<ZELBS_TextOne&> (b.style()).mVerticalText = true;
    b.button.setButtonText ("Alpha\nBeta");

    const auto painted = orveltest::paintedBounds (b.paintStyle (false, false));
    EXPECT_LE (painted.getWidth(), 14);       // one line's height across
    EXPECT_GT (painted.getHeight(), 40);      // the whole text along
    // 15 is the middle of the 31 px width.
    EXPECT_NEAR (painted.getCentreX(), 15, 2);
}

TEST (TextOne, AnInsetOverHalfTheButtonDrawsNothing)
{
    StyledButton b (ZELButtonStyle::TextOne, { 0, 0, 100, 31 });
    // 51 px taken from each side of a 100 px button leaves a negative width, so no text fits.
    dynamic_cast<ZELBS_TextOne&> (b.style()).mTextInset = { 51, 0 };
    b.button.setButtonText ("Alpha");

    EXPECT_TRUE (orveltest::paintedBounds (b.paintStyle (false, false)).isEmpty());
}

TEST (TextOne, ADisabledButtonDrawsItsBackgroundAtAlpha191AndKeepsItsTextColour)
{
    StyledButton b (ZELButtonStyle::TextOne, { 0, 0, 100, 31 });
    auto& style = dynamic_cast<ZELBS_TextOne&> (b.style());
    style.mDrawBackground = true;
    style.mBackgroundColor = Colors::RED_100;

    // (3, 15) is near the left edge at mid-height, on the background and clear of the centred
    // text; while enabled the colour must match exactly.
    EXPECT_TRUE (colourNear (pixel (b.paintStyle (false, false), 3, 15), Colors::RED_100, 0));
    // Read while enabled, to compare with the colour after the parent is disabled.
    const auto enabledText = style._getTextColor (false, false);

    // Disabling the parent, not the button, is enough for the painter to draw disabled. 191 is
    // 0.75 x 255 = 191.25 rounded down.
    b.parent.setEnabled (false);
    EXPECT_TRUE (colourNear (pixel (b.paintStyle (false, false), 3, 15), Colors::RED_100.withAlpha ((juce::uint8) 191), 2));
    EXPECT_EQ (style._getTextColor (false, false), enabledText);
}

TEST (TextOne, HoverChangesTheTextColourAndAPressAloneDoesNot)
{
    StyledButton one (ZELButtonStyle::TextOne, { 0, 0, 100, 31 });
    auto& style = dynamic_cast<ZELBS_TextOne&> (one.style());
    // Per the test's name, the first argument is hover and the second press: a press alone keeps
    // MONO_100, while hover gives MONO_300.
    EXPECT_EQ (style._getTextColor (false, true), Colors::MONO_100);
    EXPECT_EQ (style._getTextColor (true, false), Colors::MONO_300);

    // TextTwo is painted by a ZELBS_TextOne too (the cast must succeed); toggled and hovered, it
    // also gives MONO_300.
    StyledButton two (ZELButtonStyle::TextTwo, { 0, 0, 100, 31 });
    two.button.setToggleState (true, juce::dontSendNotification);
    EXPECT_EQ (dynamic_cast<ZELBS_TextOne&> (two.style())._getTextColor (true, false), Colors::MONO_300);
}

TEST (TextOneLabelled, StartsWithTwoSpacesEvenWithoutALabel)
{
    StyledButton b (ZELButtonStyle::TextOneLabelled, { 0, 0, 160, 22 });
    b.button.setButtonText ("Init");
    // The attributed string is built while painting, so it is read only after a paint.
    b.paintStyle (false, false);

    auto& style = dynamic_cast<ZELBS_TextOneLabelled&> (b.style());
    EXPECT_EQ (style.mAttributedString.getText(), "  Init");

    // A label set later takes the place before the two spaces; painting again rebuilds the string.
    style.setLabel ("Preset:", Colors::MONO_300);
    b.paintStyle (false, false);
    EXPECT_EQ (style.mAttributedString.getText(), "Preset:  Init");
}

//==============================================================================
// The issue-card button, style 19, 120 x 36.
struct CornerCase
{
    const char* name;
    bool roundLeft, roundRight;
};

class IssueButtonCorners : public ::testing::TestWithParam<CornerCase> {};

TEST_P (IssueButtonCorners, OnlyTheFlaggedBottomCornersAreRounded)
{
    // The flags are set straight on the style before the single paint.
    StyledButton b (ZELButtonStyle::ActionableIssuePanelButton, { 0, 0, 120, 36 });
    auto& style = dynamic_cast<ZELBS_ActionableIssuePanelButton&> (b.style());
    style.mRoundBottomLeft = GetParam().roundLeft;
    style.mRoundBottomRight = GetParam().roundRight;

    const auto image = b.paintStyle (false, false);
    // (1, 1) sits just inside the top-left corner and must be the body's fill.
    EXPECT_TRUE (colourNear (pixel (image, 1, 1), Colors::MONO_900, 1));      // the top corners stay square
    EXPECT_GT (pixel (image, 0, 0).getAlpha(), 250);
    EXPECT_GT (pixel (image, 119, 0).getAlpha(), 250);

    // The bottom corners: square ones are filled to the corner pixel, rounded ones leave it empty.
    EXPECT_EQ (pixel (image, 0, 35).getAlpha() > 250, ! GetParam().roundLeft);
    EXPECT_EQ (pixel (image, 119, 35).getAlpha() > 250, ! GetParam().roundRight);
    EXPECT_EQ (pixel (image, 0, 35).getAlpha() == 0, GetParam().roundLeft);
    EXPECT_EQ (pixel (image, 119, 35).getAlpha() == 0, GetParam().roundRight);
}

// The names give the place in a row: the first button rounds only its left corner, the last only
// its right.
INSTANTIATE_TEST_SUITE_P (Flags, IssueButtonCorners, ::testing::Values (
    CornerCase { "Neither", false, false }, CornerCase { "Both", true, true },
    CornerCase { "FirstButton", true, false }, CornerCase { "LastButton", false, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (IssueButton, APressWithoutHoverIsActiveAndAClickNeverToggles)
{
    StyledButton b (ZELButtonStyle::ActionableIssuePanelButton, { 0, 0, 120, 36 });
    b.button.setButtonText ("Close");

    // At scale 4, pixel (8, 8) is logical (2, 2) near the corner, and the region (160, 40, 160,
    // 64) is logical (40, 10, 40, 16) in the middle, where the text is drawn.
    const auto image = b.paintStyle (false, true, 4.0f);
    EXPECT_TRUE (colourNear (pixel (image, 8, 8), Colors::PURPS_200, 1));
    EXPECT_TRUE (colourNear (orveltest::mostDistinctColour (image, { 160, 40, 160, 64 }, Colors::PURPS_200), Colors::MONO_000, 2));

    // pumpMessages lets any message the click posts run before the toggle state is read.
    EXPECT_FALSE (b.button.getClickingTogglesState());
    b.button.triggerClick();
    orveltest::pumpMessages (20);
    EXPECT_FALSE (b.button.getToggleState());
}

TEST (PresetBrowserTag, AToggledTagBeingPressedLooksOff)
{
    StyledButton toggled (ZELButtonStyle::PresetBrowserTag, { 0, 0, 70, 22 });
    StyledButton off (ZELButtonStyle::PresetBrowserTag, { 0, 0, 70, 22 });
    toggled.button.setButtonText ("Bass");
    off.button.setButtonText ("Bass");
    toggled.button.setToggleState (true, juce::dontSendNotification);

    // A toggled tag pressed without hover must look the same as an untoggled tag that is hovered.
    const auto pressed = toggled.paintStyle (false, true);
    EXPECT_TRUE (orveltest::imagesNear (pressed, off.paintStyle (true, false)));
    EXPECT_TRUE (colourNear (pixel (pressed, 6, 11), Colors::MONO_400, 1));   // the off-hover fill
}

TEST (PackBrowserRow, CapitalisesTheNameAndKeepsMPInCapitals)
{
    StyledButton row (ZELButtonStyle::PackBrowserRow, { 0, 0, 220, 42 });
    row.button.setButtonText ("mp - deep bass");

    StyledButton blank (ZELButtonStyle::PackBrowserRow, { 0, 0, 220, 42 });
    // The reference paints an empty row of the same style, then the expected text on top:
    // capitalised words, "mp" as "MP", at (50, 13, 150, 16).
    const auto reference = orveltest::paintImage (220, 42, [&] (juce::Graphics& g)
    {
        blank.style().paint (g, false, false);
        g.setColour (Colors::MONO_300);
        g.setFont (Fonts::INTERTEXT_LG());
        g.drawText ("MP - Deep Bass", juce::Rectangle<float> (50.0f, 13.0f, 150.0f, 16.0f), juce::Justification::centredLeft, true);
    });

    EXPECT_TRUE (orveltest::imagesNear (row.paintStyle (false, false), reference));
}

//==============================================================================
// The sibling products' looks: fixed geometry, and every value painting at both scales.
TEST (TagChoicePresetPopup, DrawsAPillOf124By30WhateverTheButtonsSize)
{
    // A 200 x 50 button in a 220 x 60 parent: inside a 124 x 30 pill (5, 15) is filled, while
    // (150, 15) past its width and (60, 40) past its height stay empty.
    StyledButton large (ZELButtonStyle::Lumerin_TagChoicePresetPopup, { 0, 0, 200, 50 }, { 0, 0, 220, 60 });
    const auto image = large.paintStyle (false, false);
    EXPECT_TRUE (colourNear (pixel (image, 5, 15), Colors::MONO_900, 1));
    EXPECT_EQ (pixel (image, 150, 15).getAlpha(), 0);
    EXPECT_EQ (pixel (image, 60, 40).getAlpha(), 0);
    EXPECT_EQ (large.button.getBounds(), juce::Rectangle<int> (0, 0, 200, 50));   // the size is never taken

    // At 80 x 20 the fill still reaches (78, 18), near the image's bottom-right corner.
    StyledButton small (ZELButtonStyle::Lumerin_TagChoicePresetPopup, { 0, 0, 80, 20 });
    EXPECT_TRUE (colourNear (pixel (small.paintStyle (false, false), 78, 18), Colors::MONO_900, 1));
}

TEST (OnlineOfflineButton, PaintsItsTabsAtZeroAnd105WithTheSelectedOneLit)
{
    // A 212 px wide button; x = 3 falls in the tab at 0 and x = 208 in the tab at 105.
    StyledButton b (ZELButtonStyle::Lumerin_OnlineOfflineButton, { 0, 0, 212, 22 }, { 0, 0, 260, 60 });

    auto image = b.paintStyle (false, false);
    EXPECT_TRUE (colourNear (pixel (image, 3, 11), Colors::PURPS_200, 2));    // offline selected
    EXPECT_TRUE (colourNear (pixel (image, 208, 11), Colors::MONO_700, 2));

    // Toggled on, the two tabs swap which one is lit.
    b.button.setToggleState (true, juce::dontSendNotification);
    image = b.paintStyle (false, false);
    EXPECT_TRUE (colourNear (pixel (image, 3, 11), Colors::MONO_700, 2));
    EXPECT_TRUE (colourNear (pixel (image, 208, 11), Colors::PURPS_200, 2));

    image = b.paintStyle (true, false);   // the unselected tab darkened while hovered
    EXPECT_TRUE (colourNear (pixel (image, 3, 11), Colors::MONO_700.darker (0.4f), 2));
}

class EveryStyle : public ::testing::TestWithParam<int> {};

TEST_P (EveryStyle, PaintsInEveryStateAtBothScales)
{
    const auto value = GetParam();
    // Each value of the enum in turn, as a 120 x 40 button at (20, 20) in a 160 x 80 parent, with
    // text and both icons set, so that every painter has something to draw.
    StyledButton b ((ZELButtonStyle) value, { 20, 20, 120, 40 }, { 0, 0, 160, 80 });
    b.button.setButtonText ("Test");
    b.style().mIcon1.setData (squareIcon, sizeof (squareIcon) - 1);
    b.style().mIcon2.setData (squareIcon, sizeof (squareIcon) - 1);

    // The style must point back at the button that holds it.
    EXPECT_EQ (b.style().mButton, &b.button);
    EXPECT_EQ ((int) ZELButtonStyleTable::getRows()[(size_t) value].value, value);   // the rows stand in value order

    for (const auto toggled : { false, true })
    {
        b.button.setToggleState (toggled, juce::dontSendNotification);

        for (const auto scale : { 1.0f, 2.0f })
        {
            const auto image = b.snapshot (scale);
            // The snapshot is 160 logical px across, so 160 at 1x and 320 at 2x.
            EXPECT_EQ (image.getWidth(), (int) (160 * scale));
            EXPECT_FALSE (orveltest::paintedBounds (image).isEmpty()) << "toggled " << toggled << " scale " << scale;
        }
    }
}

// Runs every value from 0 up to but not including numStyles; each test is named by the value
// padded to two digits, an underscore and the class name from that value's table row, so value 5
// is named 05_ followed by its row's class name.
INSTANTIATE_TEST_SUITE_P (Values, EveryStyle, ::testing::Range (0, ZELButtonStyleTable::numStyles),
                          [] (const auto& info) { return juce::String (info.param).paddedLeft ('0', 2).toStdString() + "_"
                                                         + ZELButtonStyleTable::getRows()[(size_t) info.param].className; });
} // namespace
