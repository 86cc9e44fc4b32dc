#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include <functional>

namespace orveltest
{
/** Paints into a new, cleared ARGB image of (width, height) logical pixels at the given scale
    (the image is scale times larger; the painter sees logical coordinates). */
juce::Image paintImage (int width, int height, const std::function<void (juce::Graphics&)>& painter, float scale = 1.0f);

/** Whether every channel, alpha included, is within tolerance of the expected colour. */
::testing::AssertionResult colourNear (juce::Colour actual, juce::Colour expected, int tolerance = 2);

/** How far apart two colours are: the sum of their red, green and blue differences (alpha left
    out), 0 to 765. */
int colourDistance (juce::Colour a, juce::Colour b);

/** The pixel as a plain (not premultiplied) colour. */
juce::Colour pixel (const juce::Image& image, int x, int y);

/** The smallest rectangle holding every pixel whose alpha exceeds the threshold; empty when none. */
juce::Rectangle<int> paintedBounds (const juce::Image& image, int alphaThreshold = 0);

/** The sum of the alpha of every pixel. */
double totalAlpha (const juce::Image& image);

/** Whether two images have the same size and every channel of every pixel within tolerance. */
::testing::AssertionResult imagesNear (const juce::Image& a, const juce::Image& b, int tolerance = 0);

/** The colour of the pixel in the area that differs most from the background: where text or a
    thin shape covers a pixel fully (draw at a scale of 4 to be sure), its own colour. */
juce::Colour mostDistinctColour (const juce::Image& image, juce::Rectangle<int> area, juce::Colour background);

/** Whether the face has a glyph of its own for the character: its outline differs from that of a
    character no font has (JUCE draws the face's missing-glyph box for both). */
bool hasGlyph (const juce::Typeface& typeface, juce::juce_wchar character);
} // namespace orveltest
