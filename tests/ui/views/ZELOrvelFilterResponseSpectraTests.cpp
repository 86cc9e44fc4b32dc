// The response display's spectra drawn column by column: they must look as the paths drawn by
// JUCE look, and a new outline that rewrites only the rows its edges moved through must leave
// the same image as drawing it afresh.
#include "ui/views/ZELOrvelFilterResponseSpectra.h"

#include <gtest/gtest.h>

#include <cmath>

namespace test_zel_orvel_filter_response_spectra_tests
{
constexpr float width = 374.0f, height = 171.0f;

const juce::ColourGradient& gradient()
{
    static const juce::ColourGradient g (juce::Colour (0x80a0a4b8), 0.0f, 0.0f, juce::Colour (0x00a0a4b8), 0.0f, height, false);
    return g;
}

const juce::Colour edgeColour (0xffa0a4b8);

/** An outline as the analyser builds one: a line through the heights, spread over the width
    logarithmically like its points (close together at the right), run level out past both
    edges, closed below the bottom, every corner rounded. */
juce::Path makeOutline (const std::vector<float>& heights)
{
    const float r = std::ceil (width / 50.0f), left = -2.0f * r, right = width + 2.0f * r, base = height + 2.0f * r;
    juce::Path path;
    path.startNewSubPath (left, base);
    path.lineTo (left, heights.front());

    for (size_t i = 0; i < heights.size(); ++i)
    {
        const auto position = (float) (i + 1) / (float) heights.size();
        path.lineTo (width * std::log10 (1.0f + 9.0f * position), heights[i]);
    }

    path.lineTo (right, heights.back());
    path.lineTo (right, base);
    path.lineTo (left, base);
    path.closeSubPath();
    return path.createPathWithRoundedCorners (r);
}

/** Noise-like heights around a level: a spectrum's jagged top. */
std::vector<float> noisyHeights (juce::Random& random, float level, float spread, int points = 260)
{
    std::vector<float> heights ((size_t) points);

    for (auto& h : heights)
        h = level + spread * (random.nextFloat() - 0.5f);

    return heights;
}

juce::Image background (int w, int h)
{
    juce::Image image (juce::Image::ARGB, w, h, true);
    juce::Graphics g (image);
    g.fillAll (juce::Colour (0xff202228));
    return image;
}

/** What the display drew before: the paths filled and stroked by JUCE. */
juce::Image drawnAsPaths (const juce::Path& in, const juce::Path& out, float scale)
{
    auto image = background (juce::roundToInt (width * scale), juce::roundToInt (height * scale));
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    g.setGradientFill (gradient());
    g.fillPath (in);

    if (! out.isEmpty())
    {
        g.setColour (edgeColour);
        g.strokePath (out, juce::PathStrokeType (1.0f));
        g.setGradientFill (gradient());
        g.fillPath (out);
    }

    return image;
}

juce::Image drawnAsColumns (ZELOrvelFilterResponseSpectra& spectra, const juce::Path& in, const juce::Path& out, float scale)
{
    const int w = juce::roundToInt (width * scale), h = juce::roundToInt (height * scale);
    spectra.setLook (w, h, scale, gradient(), edgeColour, 1.0f);
    spectra.setOutline (ZELOrvelFilterResponseSpectra::input, in);
    spectra.setOutline (ZELOrvelFilterResponseSpectra::output, out);
    auto image = background (w, h);
    juce::Graphics g (image);
    g.drawImageAt (spectra.render(), 0, 0);
    return image;
}

struct LookCase
{
    const char* name;
    float scale;
    float inputLevel, outputLevel, spread; // heights in the display's units
    friend void PrintTo (const LookCase& c, std::ostream* os) { *os << c.name << " at " << c.scale; }
};

class ResponseSpectraLook : public ::testing::TestWithParam<LookCase>
{
};

TEST_P (ResponseSpectraLook, LooksAsThePathsDrawnByJuce)
{
    const auto& c = GetParam();
    juce::Random random (5);
    const auto in = makeOutline (noisyHeights (random, c.inputLevel, c.spread));
    const auto out = c.outputLevel > 0.0f ? makeOutline (noisyHeights (random, c.outputLevel, c.spread)) : juce::Path();

    ZELOrvelFilterResponseSpectra spectra;
    const auto paths = drawnAsPaths (in, out, c.scale);
    const auto columns = drawnAsColumns (spectra, in, out, c.scale);

    // Anti-aliasing differs a little along the edges, most at the tips of a jagged edge (JUCE
    // mitres the line's corners, the columns follow the edge's heights): compared as the eye sees
    // them, by the mean of each three by three block of device pixels. A line or a fill a pixel
    // off, or missing, differs along the whole edge.
    int over = 0, largest = 0;
    double total = 0.0, blocks = 0.0;

    for (int by = 0; by + 3 <= paths.getHeight(); by += 3)
        for (int bx = 0; bx + 3 <= paths.getWidth(); bx += 3)
        {
            int d = 0;

            for (int channel = 0; channel < 3; ++channel)
            {
                int a = 0, b = 0;

                for (int y = by; y < by + 3; ++y)
                    for (int x = bx; x < bx + 3; ++x)
                    {
                        const auto p = paths.getPixelAt (x, y), q = columns.getPixelAt (x, y);
                        a += channel == 0 ? p.getRed() : channel == 1 ? p.getGreen()
                                                                      : p.getBlue();
                        b += channel == 0 ? q.getRed() : channel == 1 ? q.getGreen()
                                                                      : q.getBlue();
                    }

                d = juce::jmax (d, std::abs (a - b) / 9);
            }

            largest = juce::jmax (largest, d);
            total += d;
            over += d > 24 ? 1 : 0;
            blocks += 1.0;
        }

    EXPECT_LT (over / blocks, 0.005) << "largest difference " << largest;
    EXPECT_LT (total / blocks, 0.75);
}

INSTANTIATE_TEST_SUITE_P (Outlines, ResponseSpectraLook, ::testing::Values (LookCase { "a jagged input over a smooth output", 1.0f, 60.0f, 110.0f, 4.0f }, LookCase { "a jagged input over a smooth output", 2.0f, 60.0f, 110.0f, 4.0f }, LookCase { "both jagged and crossing", 1.0f, 80.0f, 85.0f, 15.0f }, LookCase { "both jagged and crossing", 2.0f, 80.0f, 85.0f, 15.0f }, LookCase { "drops of a seventh of the height", 1.0f, 90.0f, 80.0f, 25.0f }, LookCase { "no output", 1.0f, 70.0f, 0.0f, 20.0f }, LookCase { "above the top", 3.0f, -20.0f, -10.0f, 10.0f }));

TEST (ResponseSpectraRewrite, RewritingTheRowsThatMovedLeavesTheImageOfAFreshDrawing)
{
    juce::Random random (9);
    ZELOrvelFilterResponseSpectra running;
    const float scale = 2.0f;
    const auto steps = {
        std::pair { makeOutline (noisyHeights (random, 70.0f, 30.0f)), makeOutline (noisyHeights (random, 100.0f, 30.0f)) },
        std::pair { makeOutline (noisyHeights (random, 72.0f, 30.0f)), makeOutline (noisyHeights (random, 98.0f, 30.0f)) },
        std::pair { makeOutline (noisyHeights (random, 140.0f, 10.0f)), makeOutline (noisyHeights (random, 20.0f, 10.0f)) }, // they cross
        std::pair { makeOutline (noisyHeights (random, 140.0f, 10.0f)), juce::Path() }, // the output goes
        std::pair { juce::Path(), makeOutline (noisyHeights (random, 60.0f, 80.0f)) }, // and comes back
        std::pair { makeOutline (noisyHeights (random, 200.0f, 1.0f)), makeOutline (noisyHeights (random, 190.0f, 1.0f)) }, // below the bottom
    };

    int step = 0;

    for (const auto& [in, out] : steps)
    {
        ZELOrvelFilterResponseSpectra fresh;
        const auto afterOthers = drawnAsColumns (running, in, out, scale);
        const auto alone = drawnAsColumns (fresh, in, out, scale);

        int differing = 0;

        for (int y = 0; y < alone.getHeight(); ++y)
            for (int x = 0; x < alone.getWidth(); ++x)
                differing += running.getImage().getPixelAt (x, y) != fresh.getImage().getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "step " << step;
        ++step;
    }
}
} // namespace test_zel_orvel_filter_response_spectra_tests
