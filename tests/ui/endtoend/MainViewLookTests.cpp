// The main view as a user first sees it (default state, offline, a fresh folder root, silence,
// the VST3 editor at scales 1 and 2), read from the screen of an X server of the test's own:
// its golden images, and probes of what it must show wherever the golden image may drift.
#include "constants/ZELInterfaceColors.h"
#include "tests/support/GoldenImages.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/endtoend/EndToEndTest.h"

#include <cmath>

namespace
{
using namespace ZELInterfaceDefines::Colors;
using orveltest::colourNear;

// The response display's area in the unscaled main view.
constexpr double displayX = 186.0, displayY = 56.0, displayHeight = 171.0;


class MainViewLook : public orveltest::EndToEndTest, public ::testing::WithParamInterface<int>
{
protected:
    void SetUp() override
    {
        if (! productHasEditor())
            GTEST_SKIP() << "Orvel Filter has no editor yet";

        EndToEndTest::SetUp();
    }

    int scale() const { return GetParam(); }

    juce::Image capture (const juce::String& name, juce::StringArray arguments = {})
    {
        // A second for the editor to settle (the meters ease in) even on a busy machine.
        arguments.addArray ({ "--scale", juce::String (scale()), "--frames", "60" });
        return screenshot (name + "-scale" + juce::String (scale()), arguments);
    }

    /** Whether a pixel within one unscaled pixel of the point has the colour: thin or slanted
        strokes share their colour with their neighbours where they cross a pixel's edge. */
    bool colourAround (const juce::Image& image, double x, double y, juce::Colour colour) const
    {
        for (int dy = -scale(); dy <= scale(); ++dy)
            for (int dx = -scale(); dx <= scale(); ++dx)
                if (colourNear (image.getPixelAt ((int) std::floor (x * scale()) + dx, (int) std::floor (y * scale()) + dy), colour, 3))
                    return true;

        return false;
    }

    /** The pixel under an unscaled main-view point. */
    juce::Colour at (const juce::Image& image, double x, double y) const
    {
        return image.getPixelAt ((int) std::floor (x * scale()), (int) std::floor (y * scale()));
    }

    /** The row, in the column of the unscaled x and within 8 unscaled pixels of y, whose pixel
        comes nearest the curve's colour (a 1 px line shares its colour between two rows where
        it falls between them; the pad handle, of the same colour, lies further away); -1 when
        no pixel there is near enough to be the curve. */
    int curveRow (const juce::Image& image, double x, double y) const
    {
        const int column = (int) std::floor (x * scale());
        int nearestRow = -1, nearestDistance = 64;   // the fill below the curve lies further

        for (int row = (int) ((y - 8.0) * scale()); row <= (int) ((y + 8.0) * scale()); ++row)
        {
            const auto c = image.getPixelAt (column, row);
            const int distance = juce::jmax (std::abs (c.getRed() - PURPS_200.getRed()), std::abs (c.getGreen() - PURPS_200.getGreen()),
                                             std::abs (c.getBlue() - PURPS_200.getBlue()));

            if (distance < nearestDistance)
            {
                nearestDistance = distance;
                nearestRow = row;
            }
        }

        return nearestRow;
    }
};

TEST_P (MainViewLook, MatchesItsGoldenImage)
{
    const auto golden = juce::File (ORVEL_GOLDEN_DIR).getChildFile ("main-view-scale" + juce::String (scale()) + ".png");

    if (! golden.existsAsFile() && ! orveltest::shouldRegenerateGoldenImages())
        GTEST_SKIP() << "no golden image yet (" << golden.getFullPathName()
                     << "); ORVEL_REGENERATE_GOLDEN=1 writes it from the capture";

    step ("capture the main view");
    const auto image = capture ("main-view");
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), 746 * scale());
    EXPECT_EQ (image.getHeight(), 431 * scale());

    step ("compare it with its golden image");
    EXPECT_TRUE (orveltest::matchesGoldenImage (image, golden, getArtifacts(), "main-view-scale" + juce::String (scale())));
}

// "LP 12" at 1000 Hz without resonance: -3.01 dB at the cutoff, 0 dB at 100 Hz.
const juce::StringArray lowPass { "--mode", "LP 12", "--param", "Cutoff=1000 Hz", "--param", "Resonance=0%" };

TEST_P (MainViewLook, ShowsTheFilterAndItsControls)
{
    step ("capture a low-pass at 1000 Hz");
    const auto image = capture ("low-pass", lowPass);
    ASSERT_TRUE (image.isValid());
    ASSERT_EQ (image.getWidth(), 746 * scale());

    step ("the corners");
    for (const auto& corner : { juce::Point<int> (0, 0), { image.getWidth() - 1, 0 }, { 0, image.getHeight() - 1 },
                                { image.getWidth() - 1, image.getHeight() - 1 } })
        EXPECT_TRUE (colourNear (image.getPixelAt (corner.x, corner.y), MONO_900, 3)) << corner.toString();

    step ("the response curve");
    for (const auto& [x, y] : { std::pair<double, double> (393.0, 160.0), { 276.0, 152.0 } })
    {
        const int row = curveRow (image, x, y);
        ASSERT_GE (row, 0) << "no curve in the column of x " << x;
        EXPECT_LE (std::abs (row - y * scale()), 1.5 * scale()) << "x " << x << ": the curve lies at row " << row;
    }

    step ("the pad handle");
    // Cutoff 1000 Hz on the frequency axis; resonance 0 over -0.05 ... 1.05 from the bottom.
    const double handleX = displayX + 374.0 * std::log10 (1.0 + 994.0 * 999.0 / 21994.0) / 3.0;
    const double handleY = displayY + displayHeight * 1.05 / 1.1;
    EXPECT_TRUE (colourNear (at (image, handleX, handleY), PURPS_200, 24)) << at (image, handleX, handleY).toString();

    step ("the input meter in silence");
    EXPECT_TRUE (colourAround (image, 186, 416, MONO_400)) << at (image, 186, 416).toString();

    step ("capture it with the low band active");
    auto withLowBand = lowPass;
    withLowBand.addArray ({ "--property", "LowBandBypass=0" });
    const auto lowBand = capture ("low-band", withLowBand);
    ASSERT_TRUE (lowBand.isValid());

    step ("the low-band shade");
    const auto shaded = at (image, 160, 50), unshaded = at (lowBand, 160, 50);
    const auto expected = unshaded.interpolatedWith (MONO_900, 0.251f);
    EXPECT_TRUE (colourNear (shaded, expected, 3)) << "shaded " << shaded.toString() << ", unshaded " << unshaded.toString();

    step ("the crossover's grab bar");
    EXPECT_TRUE (colourAround (lowBand, 298, 140, MONO_000)) << at (lowBand, 298, 140).toString();
}

INSTANTIATE_TEST_SUITE_P (Scales, MainViewLook, ::testing::Values (1, 2),
                          [] (const auto& info) { return "Scale" + std::to_string (info.param); });
} // namespace
