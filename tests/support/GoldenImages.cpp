/*
 * Compares a captured image with a golden PNG pixel by pixel and turns the outcome into a
 * GoogleTest assertion. compareImages takes each pixel's largest channel difference, counts those
 * past the threshold, averages all of them and paints a difference image; passes applies the three
 * limits to those figures. matchesGoldenImage either rewrites the golden file when regeneration is
 * asked for, or reads it and compares; on a failed comparison it saves the capture and the
 * difference image and names both in the message.
 */
#include "tests/support/GoldenImages.h"

#include <cstdlib>

namespace orveltest
{
bool ImageComparison::passes() const
{
    // For a 1000x1000 capture at most 2500 pixels may exceed the threshold, and the mean over all
    // million pixels must stay at or below 1.5.
    return sameSize && shareOverThreshold <= maximumShareOverThreshold && meanDifference <= maximumMeanDifference;
}

ImageComparison compareImages (const juce::Image& actual, const juce::Image& expected)
{
    ImageComparison result;
    // Invalid images or differing bounds stop here, leaving differences invalid and both figures
    // at 0, so passes fails on sameSize alone.
    result.sameSize = actual.isValid() && expected.isValid() && actual.getBounds() == expected.getBounds();

    if (! result.sameSize)
        return result;

    const int width = actual.getWidth(), height = actual.getHeight();
    result.differences = juce::Image (juce::Image::RGB, width, height, true);
    const juce::Image::BitmapData a (actual, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData e (expected, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData out (result.differences, juce::Image::BitmapData::writeOnly);

    juce::int64 over = 0;
    double sum = 0.0;

    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            const auto p = a.getPixelColour (x, y);
            const auto q = e.getPixelColour (x, y);
            // d is the largest of the three channel differences, not their sum: (100, 50, 50)
            // against (90, 50, 80) gives 30.
            const int d = juce::jmax (std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                      std::abs (p.getBlue() - q.getBlue()));
            sum += d;

            if (d > ImageComparison::threshold)
            {
                ++over;
                out.setPixelColour (x, y, juce::Colours::red);
            }
            else
            {
                // Amplified eightfold so small differences show: d 10 gives grey 80, and d 24, the
                // largest that reaches this branch, gives 192; anything above is painted red
                // instead.
                const auto grey = (juce::uint8) juce::jmin (255, d * 8);
                out.setPixelColour (x, y, juce::Colour (grey, grey, grey));
            }
        }
    }

    const double count = (double) width * height;
    // An area of zero pixels gives 0 for both figures rather than dividing by zero.
    result.shareOverThreshold = count > 0.0 ? (double) over / count : 0.0;
    result.meanDifference = count > 0.0 ? sum / count : 0.0;
    return result;
}

bool shouldRegenerateGoldenImages()
{
    const char* value = std::getenv ("ORVEL_REGENERATE_GOLDEN");
    // Only the exact value 1 asks for regeneration; an unset variable or any other value leaves
    // the golden images as they are.
    return value != nullptr && juce::String (value) == "1";
}

juce::Image readPng (const juce::File& file)
{
    juce::FileInputStream stream (file);
    // A file that cannot be opened and data that cannot be decoded both yield an invalid image,
    // which callers test with isValid.
    return stream.openedOk() ? juce::PNGImageFormat().decodeImage (stream) : juce::Image();
}

bool writePng (const juce::Image& image, const juce::File& file)
{
    juce::MemoryOutputStream png;

    // Stops at the first step that fails, and the target file is replaced only after the whole PNG
    // has been encoded in memory.
    return file.getParentDirectory().createDirectory()
           && juce::PNGImageFormat().writeImageToStream (image, png)
           && file.replaceWithData (png.getData(), png.getDataSize());
}

::testing::AssertionResult matchesGoldenImage (const juce::Image& capture, const juce::File& golden,
                                               const juce::File& failureFolder, const juce::String& name)
{
    // Regenerating succeeds without any comparison, so with the variable set every golden check
    // whose file could be written passes.
    if (shouldRegenerateGoldenImages())
    {
        if (! writePng (capture, golden))
            return ::testing::AssertionFailure() << "could not write " << golden.getFullPathName();

        return ::testing::AssertionSuccess() << "regenerated " << golden.getFullPathName();
    }

    const auto expected = readPng (golden);

    if (! expected.isValid())
        return ::testing::AssertionFailure() << "no golden image readable at " << golden.getFullPathName();

    const auto comparison = compareImages (capture, expected);

    if (comparison.passes())
        return ::testing::AssertionSuccess();

    const auto captureFile = failureFolder.getChildFile (name + "-capture.png");
    const auto differenceFile = failureFolder.getChildFile (name + "-difference.png");
    writePng (capture, captureFile);

    // Only a same-size comparison has a difference image to save.
    if (comparison.differences.isValid())
        writePng (comparison.differences, differenceFile);

    auto failure = ::testing::AssertionFailure();

    if (! comparison.sameSize)
        failure << name << ": the capture is " << capture.getWidth() << "x" << capture.getHeight()
                << ", the golden image " << expected.getWidth() << "x" << expected.getHeight();
    else
        failure << name << ": " << comparison.shareOverThreshold * 100.0 << " % of the pixels differ by more than "
                << ImageComparison::threshold << " (at most " << ImageComparison::maximumShareOverThreshold * 100.0
                << " %), mean difference " << comparison.meanDifference << " (at most "
                << ImageComparison::maximumMeanDifference << ")";

    return failure << "; capture: " << captureFile.getFullPathName()
                   << (comparison.differences.isValid() ? "; differences: " + differenceFile.getFullPathName() : juce::String())
                   << "; ORVEL_REGENERATE_GOLDEN=1 writes the capture as the golden image";
}
} // namespace orveltest
