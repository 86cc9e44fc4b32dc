#pragma once

#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

namespace orveltest
{
/** How far a captured image lies from its golden one. d is a pixel's largest channel
    difference (0 … 255); alpha is ignored, captures are opaque. */
struct ImageComparison
{
    bool sameSize = false;
    double shareOverThreshold = 0.0;   // of all pixels, those whose d exceeds the threshold (0 … 1)
    double meanDifference = 0.0;       // mean d over all pixels
    juce::Image differences;           // d per pixel: grey, amplified; red where d exceeds the threshold

    static constexpr int threshold = 24;
    static constexpr double maximumShareOverThreshold = 0.0025;
    static constexpr double maximumMeanDifference = 1.5;

    /** Same size, at most 0.25 % of the pixels over the threshold and a mean d of at most 1.5. */
    bool passes() const;
};

ImageComparison compareImages (const juce::Image& actual, const juce::Image& expected);

/** Whether ORVEL_REGENERATE_GOLDEN=1 asks the golden images to be written anew. */
bool shouldRegenerateGoldenImages();

/** Compares the capture with the golden PNG. Failing, it writes the capture and a difference
    image beside each other into failureFolder (name-capture.png, name-difference.png) and says
    where. When asked to regenerate, it writes the capture as the golden image instead. */
::testing::AssertionResult matchesGoldenImage (const juce::Image& capture, const juce::File& golden,
                                               const juce::File& failureFolder, const juce::String& name);

/** Reads a PNG; an invalid image when it cannot. */
juce::Image readPng (const juce::File& file);

/** Writes a PNG, creating its folder; whether it could. */
bool writePng (const juce::Image& image, const juce::File& file);
} // namespace orveltest
