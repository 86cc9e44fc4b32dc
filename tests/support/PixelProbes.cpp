/*
 * Pixel checks for painting tests. paintImage renders into an offscreen image, and the other
 * functions read it back with getPixelAt. Some compare colours or whole images within a
 * per-channel tolerance and return gtest assertion results that say where they fail. Others sum up
 * where and how much was painted. hasGlyph compares glyph outlines rather than pixels.
 */
#include "tests/support/PixelProbes.h"

#include <cmath>

namespace orveltest
{
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter, float scale)
{
    // The size is rounded to whole pixels: 10 x 6 at scale 1.5 gives 15 x 9. The final true clears
    // the image to transparent.
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) width * scale), juce::roundToInt ((float) height * scale), true);
    juce::Graphics g (image);
    // The transform maps the painter's logical coordinates onto the scaled pixels.
    g.addTransform (juce::AffineTransform::scale (scale));
    painter (g);
    return image;
}

::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance)
{
    // The tolerance is inclusive: with 2, channels 100 and 102 match, 100 and 103 do not.
    const auto off = [tolerance] (juce::uint8 a, juce::uint8 b) { return std::abs ((int) a - (int) b) > tolerance; };

    if (off (actual.getAlpha(), expected.getAlpha()) || off (actual.getRed(), expected.getRed())
        || off (actual.getGreen(), expected.getGreen()) || off (actual.getBlue(), expected.getBlue()))
        return ::testing::AssertionFailure() << "colour 0x" << actual.toDisplayString (true) << " is not within "
                                             << tolerance << " of 0x" << expected.toDisplayString (true);

    return ::testing::AssertionSuccess();
}

int colourDistance (juce::Colour a, juce::Colour b)
{
    // A sum of absolute differences, at most 3 × 255 = 765 for black against white.
    return std::abs ((int) a.getRed() - (int) b.getRed()) + std::abs ((int) a.getGreen() - (int) b.getGreen())
         + std::abs ((int) a.getBlue() - (int) b.getBlue());
}

juce::Colour pixel (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y);
}

juce::Rectangle<int> paintedBounds (const juce::Image& image, int alphaThreshold)
{
    // The bounds start inverted, so the first hit sets all four; right stays -1 when no pixel
    // counts.
    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        for (int x = 0; x < image.getWidth(); ++x)
        {
            // Strictly greater: with the default threshold of 0, any pixel that is not fully
            // transparent counts.
            if (image.getPixelAt (x, y).getAlpha() > alphaThreshold)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }
        }
    }

    // With hits only at (3, 2) and (5, 4), the result is x 3, y 2, 3 wide, 3 high.
    return right < 0 ? juce::Rectangle<int>() : juce::Rectangle<int> (left, top, right - left + 1, bottom - top + 1);
}

double totalAlpha (const juce::Image& image)
{
    // Each pixel adds up to 255, so the sum is kept in a double.
    double sum = 0.0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt (x, y).getAlpha();

    return sum;
}

::testing::AssertionResult imagesNear (const juce::Image& a, const juce::Image& b, int tolerance)
{
    // The sizes are checked first, so the pixel loop never reads past the smaller image.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return ::testing::AssertionFailure() << "sizes differ: " << a.getWidth() << " x " << a.getHeight() << " and "
                                             << b.getWidth() << " x " << b.getHeight();

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (const auto near = colourNear (a.getPixelAt (x, y), b.getPixelAt (x, y), tolerance); ! near)
                return ::testing::AssertionFailure() << "at (" << x << ", " << y << "): " << near.message();

    return ::testing::AssertionSuccess();
}

juce::Colour mostDistinctColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background)
{
    auto best = background;
    // Starting below any distance means the first pixel is always taken. An empty area returns the
    // background itself.
    int bestDistance = -1;

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt (x, y);
            // Alpha is added here, unlike in colourDistance, so a pixel of the background's RGB
            // but other alpha still stands out.
            const auto distance = colourDistance (c, background) + std::abs ((int) c.getAlpha() - (int) background.getAlpha());

            // Strictly greater: among equally distant pixels the first in row order wins.
            if (distance > bestDistance)
            {
                bestDistance = distance;
                best = c;
            }
        }
    }

    return best;
}
bool hasGlyph (const juce::Typeface& typeface, juce::juce_wchar character)
{
    // The outline query is made through a non-const reference to the face.
    auto& face = const_cast<juce::Typeface&> (typeface);
    juce::Path glyph, missing;
    face.getOutlineForGlyph ((int) character, glyph);
    // The outline drawn for a character the face lacks, to compare against.
    face.getOutlineForGlyph (0x10FFFD, missing);
    // An empty outline also fails, so a character drawn as nothing, such as a space, reports no
    // glyph.
    return ! glyph.isEmpty() && glyph != missing;
}
} // namespace orveltest
