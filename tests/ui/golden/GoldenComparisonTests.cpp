// The comparison that keeps the main view's look from drifting: its limits, and what a failure
// leaves behind for a person to look at.
#include "tests/support/GoldenImages.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace
{
// withChangedPixels places pixel i at column i % side and row i / side, so any count up to side *
// side stays inside the image, and a percentage of pixels is count / 100.
constexpr int side = 100;   // 10 000 pixels: 25 of them are 0.25 %

// The default size is the reference that every comparison case is checked against; only the
// "AnotherSize" case asks for a taller image.
juce::Image greyImage (int width = side, int height = side)
{
    // Passing false skips clearing at creation, since the next line fills every pixel with the
    // grey anyway.
    juce::Image image (juce::Image::RGB, width, height, false);
    image.clear (image.getBounds(), juce::Colour (100, 100, 100));
    return image;
}

/** The first count pixels (row by row) with one channel raised by delta. */
juce::Image withChangedPixels (int count, int delta, int channel = 0)
{
    auto image = greyImage();

    for (int i = 0; i < count; ++i)
    {
        const int value = 100 + delta;
        // Only the chosen channel changes and the other two stay at 100: with count 150 and delta
        // 30 on channel 0, the last pixel set is (50, 1) with colour (130, 100, 100).
        image.setPixelAt (i % side, i / side, juce::Colour ((juce::uint8) (channel == 0 ? value : 100),
                                                            (juce::uint8) (channel == 1 ? value : 100),
                                                            (juce::uint8) (channel == 2 ? value : 100)));
    }

    return image;
}

// passes, share and mean are the expected verdict, the fraction of pixels over the threshold and
// the mean difference, and PrintTo gives failure messages the case name instead of a byte dump.
struct ComparisonCase
{
    const char* name;
    juce::Image actual;
    bool passes;
    double share;
    double mean;
    friend void PrintTo (const ComparisonCase& c, std::ostream* os) { *os << c.name; }
};

class GoldenComparison : public ::testing::TestWithParam<ComparisonCase> {};

TEST_P (GoldenComparison, PassesWithinTheLimitsOnly)
{
    const auto& c = GetParam();
    // The expected image is always the plain grey image, so every statistic counts only the pixels
    // that withChangedPixels raised.
    const auto comparison = orveltest::compareImages (c.actual, greyImage());

    EXPECT_EQ (comparison.passes(), c.passes);
    EXPECT_NEAR (comparison.shareOverThreshold, c.share, 1.0e-9);
    EXPECT_NEAR (comparison.meanDifference, c.mean, 1.0e-9);
}

// The limits come from the numbers: 25 pixels raised by 25 give share 25 / 10000 = 0.0025 and mean
// 25 * 25 / 10000 = 0.0625 and pass, while 26 give 0.0026 and fail; 5000 pixels raised by 3 give
// mean 1.5 and pass, while 5001 give 1.5003 and fail; a difference of 24 is not over the
// threshold, yet its mean of 24 fails.
INSTANTIATE_TEST_SUITE_P (Cases, GoldenComparison, ::testing::Values (
    ComparisonCase { "Identical", greyImage(), true, 0.0, 0.0 },
    ComparisonCase { "EveryPixelAtTheThreshold", withChangedPixels (side * side, 24), false, 0.0, 24.0 },
    ComparisonCase { "AQuarterPercentOverTheThreshold", withChangedPixels (25, 25), true, 0.0025, 0.0625 },
    ComparisonCase { "OnePixelMoreOverTheThreshold", withChangedPixels (26, 25), false, 0.0026, 0.065 },
    ComparisonCase { "TheLargestChannelCounts", withChangedPixels (26, 25, 2), false, 0.0026, 0.065 },
    ComparisonCase { "MeanAtItsLimit", withChangedPixels (side * side / 2, 3), true, 0.0, 1.5 },
    ComparisonCase { "MeanJustOver", withChangedPixels (side * side / 2 + 1, 3), false, 0.0, 1.5003 },
    ComparisonCase { "AnotherSize", greyImage (side, side + 1), false, 0.0, 0.0 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (GoldenImage, AFailureLeavesTheCaptureAndItsDifferencesAndSaysWhere)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-golden");
    const auto golden = folder.getChildFile ("golden.png");
    ASSERT_TRUE (orveltest::writePng (greyImage(), golden));

    // For this scope ORVEL_REGENERATE_GOLDEN is held at nullptr, which keeps these calls on the
    // comparison path and off the regeneration path tested below.
    const orveltest::ScopedEnvironmentVariable noRegeneration ("ORVEL_REGENERATE_GOLDEN", nullptr);
    // 25 pixels raised by 30 sit at the share limit (0.25 %) with mean 0.075, so this call passes;
    // 100 such pixels below give 1 % and fail.
    EXPECT_TRUE (orveltest::matchesGoldenImage (withChangedPixels (25, 30), golden, folder.getChildFile ("failures"), "view"));

    const auto result = orveltest::matchesGoldenImage (withChangedPixels (100, 30), golden, folder.getChildFile ("failures"), "view");
    ASSERT_FALSE (result);

    const auto capture = orveltest::readPng (folder.getChildFile ("failures/view-capture.png"));
    const auto differences = orveltest::readPng (folder.getChildFile ("failures/view-difference.png"));
    ASSERT_TRUE (capture.isValid());
    ASSERT_TRUE (differences.isValid());
    // Pixel (0, 0) is one of the changed ones, so the saved capture is the actual image (red 100 +
    // 30), not the golden one.
    EXPECT_EQ (capture.getPixelAt (0, 0).getRed(), 130);
    // The difference image marks changed pixels red and leaves unchanged ones such as (50, 50)
    // black.
    EXPECT_EQ (differences.getPixelAt (0, 0), juce::Colours::red);
    EXPECT_EQ (differences.getPixelAt (50, 50), juce::Colour (0, 0, 0));
    EXPECT_TRUE (juce::String (result.message()).contains ("view-difference.png")) << result.message();

    folder.deleteRecursively();
}

TEST (GoldenImage, RegeneratingWritesTheCaptureAsTheGoldenImage)
{
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-golden");
    const auto golden = folder.getChildFile ("data/golden.png");

    {
        const orveltest::ScopedEnvironmentVariable regenerate ("ORVEL_REGENERATE_GOLDEN", "1");
        // The golden file sits in a data folder that does not exist yet, and this call still
        // returns true.
        EXPECT_TRUE (orveltest::matchesGoldenImage (withChangedPixels (500, 60), golden, folder, "view"));
    }

    // The braces above ended the regeneration scope, so these two calls compare again: the
    // rewritten golden matches the same capture, while plain grey differs in 500 pixels by 60
    // (share 5 %, mean 3.0) and fails.
    EXPECT_TRUE (orveltest::matchesGoldenImage (withChangedPixels (500, 60), golden, folder, "view"));
    EXPECT_FALSE (orveltest::matchesGoldenImage (greyImage(), golden, folder, "view"));
    folder.deleteRecursively();
}
} // namespace
