/*
 * Shared paint and text helpers that act only through the juce::Graphics, Viewport or Font they
 * are given, with colours from ZELInterfaceDefines::Colors. paintPopupPanelBackplate feeds
 * paintPopupSurface an outline inset by half a pixel; the other functions stand alone.
 * drawInnerShadow alone changes the clip, and restores it before returning.
 */
#include "ui/toolkit/ZELGraphicHelpers.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "constants/ZELSpecialCharacters.h"

#include <cmath>

namespace Colors = ZELInterfaceDefines::Colors;

namespace ZELGraphicHelpers
{
void drawInnerShadow (juce::Graphics& g, juce::Path path, juce::Colour colour)
{
    // Restores the clip on return, so the caller's later drawing is not confined to the path.
    const juce::Graphics::ScopedSaveState state (g);

    auto band = path;
    // The added outer rectangle with even-odd filling makes the band: the region between the path
    // and its grown bounds, with a hole where the path is.
    band.addRectangle (path.getBounds().expanded (10.0f));
    band.setUsingNonZeroWinding (false);

    g.reduceClipRegion (path);
    // The band's shadow, radius 3 and one pixel down, falls inward across the path's edge and is
    // clipped to the path.
    juce::DropShadow (colour, 3, { 0, 1 }).drawForPath (g, band);
}

void paintPopupSurface (juce::Graphics& g, juce::Rectangle<float> fillArea, juce::Rectangle<float> outlineArea,
                        float cornerSize, float top, float bottom)
{
    auto verticalGradient = [&] (juce::Colour from, juce::Colour to)
    {
        // Both gradient points share x = 0, so only y varies the colour.
        return juce::ColourGradient (from, 0.0f, top, to, 0.0f, bottom, false);
    };

    juce::Path fill;
    fill.addRoundedRectangle (fillArea, cornerSize);
    g.setGradientFill (verticalGradient (Colors::MONO_500, Colors::MONO_700));
    g.fillPath (fill);

    juce::Path outline;
    outline.addRoundedRectangle (outlineArea, cornerSize);
    g.setGradientFill (verticalGradient (Colors::MONO_400, Colors::MONO_600));
    // A 1-px stroke is centred on the outline; the caller's half-pixel inset lines it up with
    // whole pixel rows and columns.
    g.strokePath (outline, juce::PathStrokeType (1.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

void paintPopupPanelBackplate (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    const auto a = area.toFloat();
    // jmax keeps the outline from a negative size when the area is under one pixel.
    const juce::Rectangle<float> outline (a.getX() + 0.5f, a.getY() + 0.5f,
                                          juce::jmax (a.getWidth() - 1.0f, 0.0f), juce::jmax (a.getHeight() - 1.0f, 0.0f));

    paintPopupSurface (g, a, outline, cornerSize, a.getY(), a.getBottom());
}

void paintPopupDarkFill (juce::Graphics& g, juce::Rectangle<int> area, float cornerSize)
{
    const auto a = area.toFloat();

    g.setColour (Colors::MONO_900);
    g.fillRoundedRectangle (a, cornerSize);

    // Alpha 0x40 fades to 0 over 8 px; below that the gradient holds its transparent end, so the
    // rest of the fill stays MONO_900.
    g.setGradientFill (juce::ColourGradient (Colors::BLACK.withAlpha ((juce::uint8) 0x40), 0.0f, a.getY(),
                                             Colors::BLACK.withAlpha ((juce::uint8) 0), 0.0f, a.getY() + 8.0f, false));
    g.fillRoundedRectangle (a, cornerSize);
}

void fillAngleGradient (juce::Graphics& g, const juce::ColourGradient& gradient, juce::Rectangle<int> area, float rotation)
{
    if (area.isEmpty())
        return;

    juce::HeapBlock<juce::PixelARGB> table;
    // The entry count depends on the gradient, so the index range is derived from it rather than
    // fixed.
    const auto numEntries = gradient.createLookupTable (juce::AffineTransform(), table);
    const auto lastEntry = (float) (numEntries - 1);

    const auto centreX = (float) (area.getX() + area.getWidth() / 2);
    const auto centreY = (float) (area.getY() + area.getHeight() / 2);
    const auto offset = 0.8f * rotation;
    constexpr float inverseTwoPi = 0.15915494f;

    // Left uncleared because the loop writes every pixel.
    juce::Image image (juce::Image::ARGB, area.getWidth(), area.getHeight(), false);

    {
        // Scoped so the bitmap access ends before the image is drawn.
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::writeOnly);

        for (int row = 0; row < area.getHeight(); ++row)
        {
            auto* line = reinterpret_cast<juce::PixelARGB*> (pixels.getLinePointer (row));
            const auto dy = (float) (area.getY() + row) - centreY;

            for (int column = 0; column < area.getWidth(); ++column)
            {
                const auto dx = (float) (area.getX() + column) - centreX;
                // atan2 spans -pi to pi, so u runs 0 to 1: a pixel straight left gives pi, u = 1,
                // which wraps to 0; straight up (screen y down) gives -pi / 2, u = 0.25, which
                // makes the sweep clockwise from 9 o'clock.
                auto u = (std::atan2 (dy, dx) + juce::MathConstants<float>::pi) * inverseTwoPi + offset;
                // The fraction wraps any rotation offset back into one turn; the cap below 1 keeps
                // the rounded index at most lastEntry.
                u = juce::jlimit (0.0f, 0.9999999f, u - std::floor (u));

                // The table holds premultiplied entries; they are written as plain colours, so
                // a see-through stop is premultiplied once more (opaque stops are unchanged).
                auto pixel = table[juce::roundToInt (u * lastEntry)];
                pixel.premultiply();
                line[column] = pixel;
            }
        }
    }

    g.drawImageAt (image, area.getX(), area.getY());
}

void drawHorizontalDividerLine (juce::Graphics& g, float y, float x1, float x2, juce::Colour edgeColour)
{
    juce::ColourGradient gradient (edgeColour, x1, y, edgeColour, x2, y, false);
    // Between the stops at 0.4 and 0.6 the colour stays MONO_400.
    gradient.addColour (0.4, Colors::MONO_400);
    gradient.addColour (0.6, Colors::MONO_400);

    g.setGradientFill (gradient);
    g.drawLine (x1, y, x2, y, 1.0f);
}

juce::AttributedString escapeMusicalNotes (const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    // Two thirds of the given font's point height; the double-sign font copies that height.
    const auto symbolFont = juce::Font (ZELInterfaceDefines::Fonts::MPLUS_ROUNDED())
                                .withPointHeight (2.0f * (font.getHeightInPoints() / 3.0f));
    // The given face has no double signs and JUCE 7 looks in no other face for a missing glyph.
    const auto doubleSignFont = juce::Font (ZELInterfaceDefines::Fonts::MUSIC_SIGNS()).withPointHeight (symbolFont.getHeightInPoints());
    // Only the first code unit of each symbol string is compared with the text's characters.
    const auto sharp = ZELSpecialCharacters::SharpSymbol[0];
    const auto flat = ZELSpecialCharacters::FlatSymbol[0];
    const auto doubleSharp = ZELSpecialCharacters::DoubleSharpSymbol[0];
    const auto doubleFlat = ZELSpecialCharacters::DoubleFlatSymbol[0];

    juce::AttributedString result;

    for (auto character = text.getCharPointer(); ! character.isEmpty(); ++character)
    {
        const auto c = *character;
        const auto& runFont = c == sharp || c == flat ? symbolFont : (c == doubleSharp || c == doubleFlat ? doubleSignFont : font);
        // Each character is appended as its own run, whichever font it takes.
        result.append (juce::String::charToString (c), runFont, colour);
    }

    return result;
}

juce::Path createCrescent (float x, float y, float rx, float r, float angle)
{
    // 100 steps per turn; 50 of them make half a turn.
    constexpr float step = juce::MathConstants<float>::twoPi / 100.0f;
    constexpr int halfSteps = 50;

    juce::Path path;
    // From (0, r) the first loop walks the ellipse x = rx sin, y = r cos down towards (0, -r); the
    // second walks the circle back from (0, -r) to just short of (0, r), and closeSubPath joins
    // the ends, for 1 + 49 + 50 points.
    path.startNewSubPath (0.0f, r);

    for (int k = 1; k < halfSteps; ++k)
        path.lineTo (rx * std::sin ((float) k * step), r * std::cos ((float) k * step));

    for (int k = 0; k < halfSteps; ++k)
    {
        const auto a = juce::MathConstants<float>::pi - (float) k * step;
        path.lineTo (r * std::sin (a), r * std::cos (a));
    }

    path.closeSubPath();
    // Rotation first, about the origin the crescent was built around, then the move to (x, y).
    path.applyTransform (juce::AffineTransform::rotation (angle).translated (x, y));
    return path;
}

void setPresetScrollBarStyle (juce::Viewport& viewport)
{
    auto& bar = viewport.getVerticalScrollBar();
    bar.setColour (juce::ScrollBar::backgroundColourId, Colors::MONO_100);
    bar.setColour (juce::ScrollBar::thumbColourId, Colors::MONO_400);

    // The viewport lays its area out again only when the thickness changes.
    viewport.setScrollBarThickness (4);
}

float getTextWidth (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    // Indices 0 to -1 take every glyph, and true counts whitespace, so trailing spaces add to the
    // width.
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}
} // namespace ZELGraphicHelpers
