// The drawing helpers, by pixels and geometry.
#include "ui/toolkit/ZELGraphicHelpers.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "tests/support/PixelProbes.h"

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::colourNear;
using orveltest::paintImage;
using orveltest::pixel;

TEST (DividerLine, FadesFromTransparentEndsToFullMono400InTheMiddleFifth)
{
    // The line is drawn at y 1.5 across the full 200 px width, so a one-pixel line fills only row
    // 1 of this 3-row image. That leaves rows 0 and 2 free to show whether it bleeds.
    const auto image = paintImage (200, 3, [] (juce::Graphics& g)
    {
        // The colour passed in has alpha 0, yet the middle must come out as opaque MONO_400. So
        // the helper's own fade decides the opacity, not the alpha of the colour it is given.
        ZELGraphicHelpers::drawHorizontalDividerLine (g, 1.5f, 0.0f, 200.0f, Colors::MONO_400.withAlpha ((juce::uint8) 0));
    });

    // A limit of 2 rather than 0 leaves room for antialiasing at the very ends.
    EXPECT_LE (pixel (image, 0, 1).getAlpha(), 2);
    EXPECT_LE (pixel (image, 199, 1).getAlpha(), 2);
    // Alpha must rise between x 20 and x 40, so the fade is a ramp and not a step from clear to
    // solid.
    EXPECT_GT (pixel (image, 40, 1).getAlpha(), pixel (image, 20, 1).getAlpha());

    // The middle fifth of 200 px is x 80 to 120. The loop checks 81 to 118, keeping a pixel clear
    // of each edge where the ramp begins.
    for (int x = 81; x < 119; ++x)
        EXPECT_TRUE (colourNear (pixel (image, x, 1), Colors::MONO_400)) << "x " << x;

    EXPECT_EQ (pixel (image, 100, 0).getAlpha(), 0);   // one pixel thick
}

//==============================================================================
struct SweepCase
{
    // Used only as the suffix of each instantiated test's name.
    const char* name;
    // Passed straight to fillAngleGradient as its rotation argument.
    float rotation;
    // These are the expected colours at (2, 31) and (2, 33), the pixels just above and just below
    // the radius that runs left from the centre.
    juce::Colour aboveLeftRadius, belowLeftRadius;
};

// Runs RunsClockwiseFromNineOClock once for each SweepCase listed in the Rotations instantiation.
class SweepGradient : public ::testing::TestWithParam<SweepCase> {};

TEST_P (SweepGradient, RunsClockwiseFromNineOClock)
{
    // A plain linear fill of this gradient would make both (2, 31) and (2, 33) almost red. The
    // None case expects blue below the left radius, so the helper maps gradient position to angle
    // instead. The sweep starts red at nine o'clock and comes back round to blue just below it.
    const juce::ColourGradient redToBlue (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 64.0f, 0.0f, false);
    const auto image = paintImage (64, 64, [&] (juce::Graphics& g)
    {
        ZELGraphicHelpers::fillAngleGradient (g, redToBlue, { 0, 0, 64, 64 }, GetParam().rotation);
    });

    // The centre is (32, 32): just above and just below the left-hand radius, then the right.
    EXPECT_TRUE (colourNear (pixel (image, 2, 31), GetParam().aboveLeftRadius, 8));
    // Above and below the left radius differ by only two rows, so with rotation 0 this pair
    // straddles the seam where the sweep's end meets its start.
    EXPECT_TRUE (colourNear (pixel (image, 2, 33), GetParam().belowLeftRadius, 8));
    // A fully opaque pixel on the right shows the sweep covers the whole square, with no gap
    // opposite the seam.
    EXPECT_EQ (pixel (image, 62, 32).getAlpha(), 255);
}

TEST (SweepGradient, MixesBothEndsOnTheRight)
{
    const juce::ColourGradient redToBlue (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 64.0f, 0.0f, false);
    const auto image = paintImage (64, 64, [&] (juce::Graphics& g)
    {
        ZELGraphicHelpers::fillAngleGradient (g, redToBlue, { 0, 0, 64, 64 }, 0.0f);
    });

    // The right-hand radius is halfway round the sweep from nine o'clock, so it expects the even
    // red and blue mix. The top, at (32, 2), is a quarter of the way round clockwise, so it is
    // mostly red.
    EXPECT_TRUE (colourNear (pixel (image, 62, 32), juce::Colour (0xFF7F0080), 8));
    EXPECT_TRUE (colourNear (pixel (image, 32, 2), juce::Colour (0xFFBF0040), 8));    // a quarter: the top
}

// The name lambda turns each case's name into the test suffix, giving SweepGradient tests ending
// in None and HalfTurnAt0_625.
INSTANTIATE_TEST_SUITE_P (Rotations, SweepGradient, ::testing::Values (
    SweepCase { "None", 0.0f, juce::Colours::red, juce::Colours::blue },
    SweepCase { "HalfTurnAt0_625", 0.625f, juce::Colour (0xFF7F0080), juce::Colour (0xFF7F0080) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (SweepGradient, HalfATurnMovesEveryColourToTheOppositeSide)
{
    const juce::ColourGradient redToBlue (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 64.0f, 0.0f, false);
    // Both images come from the same gradient and square, so rotation is the only difference
    // between them.
    const auto draw = [&] (float rotation)
    {
        return paintImage (64, 64, [&] (juce::Graphics& g) { ZELGraphicHelpers::fillAngleGradient (g, redToBlue, { 0, 0, 64, 64 }, rotation); });
    };

    const auto plain = draw (0.0f);
    const auto turned = draw (0.625f);

    // Left of the centre after half a turn shows what the right showed before, and so on.
    EXPECT_TRUE (colourNear (pixel (turned, 2, 31), pixel (plain, 62, 33), 8));
    EXPECT_TRUE (colourNear (pixel (turned, 32, 2), pixel (plain, 32, 62), 8));
    // The plain image's (2, 32) sits right beside the red/blue seam on the left radius. It can
    // therefore hold an antialiased blend, so this comparison gets a wider tolerance of 40 instead
    // of 8.
    EXPECT_TRUE (colourNear (pixel (turned, 62, 32), pixel (plain, 2, 32), 40));
}

//==============================================================================
int countPoints (const juce::Path& path, bool& closed)
{
    // Counts the vertices of a polyline. Only subpath starts and straight segments count, so a
    // path built from quadratic or cubic curves would report fewer points.
    int points = 0;
    closed = false;

    for (juce::Path::Iterator it (path); it.next();)
    {
        if (it.elementType == juce::Path::Iterator::startNewSubPath || it.elementType == juce::Path::Iterator::lineTo)
            ++points;

        // This flag is overwritten on every element, so it ends up true only when the very last
        // element closes the path.
        closed = it.elementType == juce::Path::Iterator::closePath;
    }

    return points;
}

TEST (Crescent, IsAClosedPathOfOneHundredPoints)
{
    bool closed = false;
    // Arguments are centre x, centre y, the ellipse's x radius, the circle radius and a rotation.
    // The crescent must be a closed polyline of exactly 100 vertices, with no curve segments.
    EXPECT_EQ (countPoints (ZELGraphicHelpers::createCrescent (0.0f, 0.0f, 30.0f, 20.0f, 0.0f), closed), 100);
    EXPECT_TRUE (closed);
}

TEST (Crescent, LiesBetweenTheHalfEllipseAndTheHalfCircle)
{
    // The centre is (50, 40), the ellipse's x radius is 30 and the circle radius is 20. The shape
    // is the area between the right half of the ellipse and the right half of the circle.
    const auto crescent = ZELGraphicHelpers::createCrescent (50.0f, 40.0f, 30.0f, 20.0f, 0.0f);

    EXPECT_TRUE (crescent.contains (50.0f + 25.0f, 40.0f));   // between r 20 and rx 30 on the x axis
    EXPECT_FALSE (crescent.contains (50.0f + 10.0f, 40.0f));  // inside the circle
    EXPECT_FALSE (crescent.contains (50.0f - 25.0f, 40.0f));  // nothing on the -x side
    // The right edge is 50 + 30 = 80. The height is the circle's diameter, 2 × 20 = 40, so the
    // shape spans y 20 to 60.
    EXPECT_NEAR (crescent.getBounds().getRight(), 80.0f, 0.1f);
    EXPECT_NEAR (crescent.getBounds().getHeight(), 40.0f, 0.1f);

    // Here the x radius of 12 is smaller than the circle radius of 20. The test needs the band
    // between them, such as x 16 on the axis, to still be filled.
    const auto inner = ZELGraphicHelpers::createCrescent (0.0f, 0.0f, 12.0f, 20.0f, 0.0f);
    EXPECT_TRUE (inner.contains (16.0f, 0.0f));   // the ellipse lies inside the circle
}

// With both radii 20 the two half-outlines coincide, so filling the path should paint almost
// nothing.
TEST (Crescent, WithEqualRadiiHasNoArea)
{
    const auto image = paintImage (60, 60, [] (juce::Graphics& g)
    {
        g.setColour (juce::Colours::white);
        g.fillPath (ZELGraphicHelpers::createCrescent (30.0f, 30.0f, 20.0f, 20.0f, 0.0f));
    });

    // The limit 255 × 3 allows about three fully opaque pixels' worth of antialiasing along the
    // doubled edge.
    EXPECT_LT (orveltest::totalAlpha (image), 255.0 * 3.0);
}

TEST (Crescent, TurnsAboutItsOriginBeforeItMoves)
{
    // A quarter turn clockwise on screen: the bulge points down.
    const auto turned = ZELGraphicHelpers::createCrescent (50.0f, 40.0f, 30.0f, 20.0f, juce::MathConstants<float>::halfPi);
    // The quarter turn is applied about the crescent's own centre before it is moved to (50, 40).
    // That turns the bulge that reached x 80 into one reaching y 40 + 30 = 70. Rotating after the
    // move would instead swing the centre round (0, 0) to (-40, 50).
    EXPECT_TRUE (turned.contains (50.0f, 40.0f + 25.0f));
    EXPECT_NEAR (turned.getBounds().getBottom(), 70.0f, 0.1f);
}

//==============================================================================
TEST (MusicalNotes, SetSharpAndFlatInTheSymbolFaceAtTwoThirdsOfThePointHeight)
{
    const auto& font = ZELInterfaceDefines::Fonts::INTERTEXT_BASE();
    // The input is four characters: two letters, each followed by an accidental. Every accidental
    // must get its own run in another face, while the letters keep the base font.
    const auto text = ZELGraphicHelpers::escapeMusicalNotes (juce::CharPointer_UTF8 ("F\xe2\x99\xaf" "E\xe2\x99\xad"), font, Colors::MONO_100);

    // Asserting the count first stops the loop from reading attributes that do not exist.
    ASSERT_EQ (text.getNumAttributes(), 4);
    // Escaping changes only the font runs; the characters of the text stay exactly as given.
    EXPECT_EQ (text.getText(), juce::String (juce::CharPointer_UTF8 ("F\xe2\x99\xaf" "E\xe2\x99\xad")));

    for (int i = 0; i < 4; ++i)
    {
        const auto& attribute = text.getAttribute (i);
        EXPECT_EQ (attribute.colour, Colors::MONO_100);
        // Each run covers exactly one character, so the ranges are (0, 1), (1, 2), (2, 3) and (3,
        // 4).
        EXPECT_EQ (attribute.range, juce::Range<int> (i, i + 1));

        // Even indexes are the letters and odd indexes are the accidentals.
        if (i % 2 == 0)
        {
            EXPECT_EQ (attribute.font, font);
        }
        else
        {
            EXPECT_EQ (attribute.font.getTypefacePtr().get(), ZELInterfaceDefines::Fonts::MPLUS_ROUNDED().get());
            // The accidental runs are fixed at 8 pt here. The next test checks the same two-thirds
            // rule against the base font's own point height.
            EXPECT_NEAR (attribute.font.getHeightInPoints(), 8.0f, 1.0e-3f);
            EXPECT_EQ (attribute.font.getExtraKerningFactor(), 0.0f);
        }
    }

    EXPECT_EQ (text.getJustification(), juce::Justification (juce::Justification::left));
    EXPECT_EQ (text.getWordWrap(), juce::AttributedString::byWord);
}

TEST (MusicalNotes, SetDoubleSignsInTheMusicFaceAtTwoThirdsOfThePointHeight)
{
    const auto& font = ZELInterfaceDefines::Fonts::INTERTEXT_SM();
    // These two accidentals are four-byte UTF-8 sequences, outside the Basic Multilingual Plane.
    // The length of 4 shows that each one still counts as a single character of the String.
    const auto text = ZELGraphicHelpers::escapeMusicalNotes (juce::CharPointer_UTF8 ("F\xf0\x9d\x84\xaa" "B\xf0\x9d\x84\xab"), font, Colors::MONO_000);

    ASSERT_EQ (text.getNumAttributes(), 4);
    EXPECT_EQ (text.getText().length(), 4);

    for (int i = 0; i < 4; ++i)
    {
        const auto& attribute = text.getAttribute (i);
        EXPECT_EQ (attribute.colour, Colors::MONO_000);

        if (i % 2 == 0)
        {
            EXPECT_EQ (attribute.font, font);
        }
        else
        {
            EXPECT_EQ (attribute.font.getTypefacePtr().get(), ZELInterfaceDefines::Fonts::MUSIC_SIGNS().get());
            // The height is checked against two thirds of the base font's point height rather than
            // a fixed number, so it holds whichever base size is used.
            EXPECT_NEAR (attribute.font.getHeightInPoints(), font.getHeightInPoints() * 2.0f / 3.0f, 1.0e-3f);
        }
    }
}

struct NoteTextCase
{
    // Used only as the instantiated test's name suffix.
    const char* name;
    // The UTF-8 bytes of the label to escape.
    const char* utf8;
};

class NoteTextGlyphs : public ::testing::TestWithParam<NoteTextCase> {};

TEST_P (NoteTextGlyphs, EveryCharacterHasAGlyphInItsRunsFace)
{
    // What JUCE 7 draws as a missing-glyph box: a character its run's face does not have.
    for (const auto* base : { &ZELInterfaceDefines::Fonts::INTERTEXT_SM(), &ZELInterfaceDefines::Fonts::INTERTEXT_LG() })
    {
        // Both small and large base fonts are tried, because the face an accidental is moved into
        // must cover it at either size.
        const auto text = ZELGraphicHelpers::escapeMusicalNotes (juce::CharPointer_UTF8 (GetParam().utf8), *base, Colors::MONO_000);

        for (int i = 0; i < text.getNumAttributes(); ++i)
        {
            const auto& attribute = text.getAttribute (i);
            // Only the first character of each run is probed. That covers every accidental,
            // because the earlier tests show each one gets a one-character run of its own.
            const auto character = text.getText()[attribute.range.getStart()];
            EXPECT_TRUE (orveltest::hasGlyph (*attribute.font.getTypefacePtr(), character))
                << "U+" << juce::String::toHexString ((int) character) << " in " << attribute.font.getTypefaceName();
        }
    }
}

// The cases cover each accidental after a letter, some followed by a digit, and all four in a row,
// so that runs of different faces sit next to each other.
INSTANTIATE_TEST_SUITE_P (Notes, NoteTextGlyphs, ::testing::Values (
    NoteTextCase { "Sharp", "C\xe2\x99\xaf" "4" },
    NoteTextCase { "Flat", "E\xe2\x99\xad" },
    NoteTextCase { "DoubleSharp", "F\xf0\x9d\x84\xaa" "3" },
    NoteTextCase { "DoubleFlat", "B\xf0\x9d\x84\xab" },
    NoteTextCase { "AllFourInARow", "G\xe2\x99\xaf" "A\xe2\x99\xad" "B\xf0\x9d\x84\xaa" "C\xf0\x9d\x84\xab" }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST (InnerShadow, DarkensInsideAlongTheTopAndNeverOutside)
{
    juce::Path box;
    // The box spans x 10 to 50 and y 10 to 40.
    box.addRectangle (10.0f, 10.0f, 40.0f, 30.0f);

    const auto image = paintImage (60, 50, [&] (juce::Graphics& g)
    {
        ZELGraphicHelpers::drawInnerShadow (g, box, juce::Colours::black);
    });

    // The top inside row, y 10, must be darker than the bottom inside row, y 39, so the shadow
    // falls from the top edge.
    EXPECT_GT (pixel (image, 30, 10).getAlpha(), pixel (image, 30, 39).getAlpha());
    EXPECT_GT (pixel (image, 30, 10).getAlpha(), 40);
    // The probe at y 25 is 15 px from both the top and the bottom, so the shadow must reach less
    // than that far in.
    EXPECT_EQ (pixel (image, 30, 25).getAlpha(), 0);   // the middle stays clear
    // Every painted pixel must lie within the box, so the shadow never spills outside the path.
    EXPECT_TRUE (juce::Rectangle<int> (10, 10, 40, 30).contains (orveltest::paintedBounds (image)));
}

TEST (PopupPanels, TheBackplateIsTheOutlinedGradientAndTheDarkFillShadesItsTop)
{
    const auto backplate = paintImage (120, 80, [] (juce::Graphics& g)
    {
        ZELGraphicHelpers::paintPopupPanelBackplate (g, { 10, 10, 100, 60 }, 8.0f);
    });

    // Row 11, just inside the outline, shows the top colour of the fill gradient, and row 68 shows
    // its bottom colour. Row 10 is the MONO_400 outline itself.
    EXPECT_TRUE (colourNear (pixel (backplate, 60, 11), Colors::MONO_500, 3));
    EXPECT_TRUE (colourNear (pixel (backplate, 60, 68), Colors::MONO_700, 3));
    EXPECT_TRUE (colourNear (pixel (backplate, 60, 10), Colors::MONO_400, 3));
    // With an 8 px corner radius, the pixel at the box's own corner (10, 10) falls outside the
    // rounded shape.
    EXPECT_EQ (pixel (backplate, 10, 10).getAlpha(), 0);   // rounded corner
    EXPECT_EQ (pixel (backplate, 60, 9).getAlpha(), 0);

    const auto dark = paintImage (120, 80, [] (juce::Graphics& g)
    {
        ZELGraphicHelpers::paintPopupDarkFill (g, { 10, 10, 100, 60 }, 8.0f);
    });

    // At the top edge the dark fill is darker than MONO_900, but 10 px down it is plain MONO_900,
    // so only its top is shaded.
    EXPECT_LT (pixel (dark, 60, 10).getRed(), Colors::MONO_900.getRed());
    EXPECT_TRUE (colourNear (pixel (dark, 60, 20), Colors::MONO_900));
}

TEST (ListScrollbar, IsThinWithAPaleTrackAndAGreyThumb)
{
    juce::Viewport viewport;
    ZELGraphicHelpers::setPresetScrollBarStyle (viewport);

    // Only the vertical bar gets colours. The horizontal thumb colour stays unspecified, so it
    // falls back to whatever the look-and-feel supplies.
    EXPECT_EQ (viewport.getScrollBarThickness(), 4);
    EXPECT_EQ (viewport.getVerticalScrollBar().findColour (juce::ScrollBar::backgroundColourId), Colors::MONO_100);
    EXPECT_EQ (viewport.getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), Colors::MONO_400);
    EXPECT_FALSE (viewport.getHorizontalScrollBar().isColourSpecified (juce::ScrollBar::thumbColourId));
}
} // namespace
