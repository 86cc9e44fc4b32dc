// The response display's picture, its spectra drawn column by column over its background and
// under the curves' image: it must look as the paths and the image drawn by JUCE look, and a new
// outline that rewrites only the rows its edges moved through must leave the same image as
// drawing it afresh. Its pixels, to the bit, are recorded (the comparisons with JUCE's drawing
// allow a step of rounding, which a faster path could otherwise take unseen).
#include "ui/views/response/ZELOrvelFilterResponseSpectra.h"
#include "tests/support/GoldenImages.h"
#include "tests/support/RecordedHashes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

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
    edges, closed below the bottom, every corner rounded; as its top line and as the path. */
struct Outline
{
    std::vector<juce::Point<float>> line;
    float radius = 0.0f;
    juce::Path path;
};

Outline makeOutline (const std::vector<float>& heights)
{
    Outline outline;
    const float r = std::ceil (width / 50.0f), left = -2.0f * r, right = width + 2.0f * r, base = height + 2.0f * r;
    outline.radius = r;
    outline.line.emplace_back (left, heights.front());

    for (size_t i = 0; i < heights.size(); ++i)
    {
        const auto position = (float) (i + 1) / (float) heights.size();
        outline.line.emplace_back (width * std::log10 (1.0f + 9.0f * position), heights[i]);
    }

    outline.line.emplace_back (right, heights.back());

    juce::Path path;
    path.startNewSubPath (left, base);

    for (const auto& point : outline.line)
        path.lineTo (point);

    path.lineTo (right, base);
    path.lineTo (left, base);
    path.closeSubPath();
    outline.path = path.createPathWithRoundedCorners (r);
    return outline;
}

/** Noise-like heights around a level: a spectrum's jagged top. */
std::vector<float> noisyHeights (juce::Random& random, float level, float spread, int points = 260)
{
    std::vector<float> heights ((size_t) points);

    for (auto& h : heights)
        h = level + spread * (random.nextFloat() - 0.5f);

    return heights;
}

const juce::Colour backgroundColour (0xff202228);

/** The display's shape: its bottom corners rounded. */
juce::Path displayOutline()
{
    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, width, height, 7.0f, 7.0f, false, false, true, true);
    return outline;
}

/** A curve's image as the display makes one: a line with a gradient fill below it, over a
    transparent image in device pixels. */
juce::Image curvesImage (float scale, float level)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));
    juce::Path curve;
    curve.startNewSubPath (-5.0f, level);

    for (float x = 0.0f; x <= width; x += 2.0f)
        curve.lineTo (x, level + 20.0f * std::sin (x / 30.0f));

    g.setColour (juce::Colour (0xffc0a0f0));
    g.strokePath (curve, juce::PathStrokeType (1.0f));
    curve.lineTo (width + 1.0f, height);
    curve.lineTo (-5.0f, height + 5.0f);
    curve.closeSubPath();
    g.setGradientFill (juce::ColourGradient (juce::Colour (0x80c0a0f0), 0.0f, 0.0f, juce::Colour (0x00c0a0f0), 0.0f, height, false));
    g.fillPath (curve);
    return image;
}

/** What the display drew before: the background, then under a clip to its outline the paths
    filled and stroked by JUCE and the curves' image over them. */
juce::Image drawnAsPaths (const Outline& in, const Outline& out, float scale, const juce::Image& curves = {})
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (width * scale), juce::roundToInt (height * scale), true);
    juce::Graphics g (image);
    g.fillAll (backgroundColour);
    g.reduceClipRegion (displayOutline(), juce::AffineTransform::scale (scale));

    {
        juce::Graphics::ScopedSaveState state (g);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setGradientFill (gradient());
        g.fillPath (in.path);

        if (! out.path.isEmpty())
        {
            g.setColour (edgeColour);
            g.strokePath (out.path, juce::PathStrokeType (1.0f));
            g.setGradientFill (gradient());
            g.fillPath (out.path);
        }
    }

    if (curves.isValid())
        g.drawImageAt (curves, 0, 0);

    return image;
}

const juce::Image& drawnAsColumns (ZELOrvelFilterResponseSpectra& spectra, const Outline& in, const Outline& out, float scale,
                                   const juce::Image& curves = {})
{
    const int w = juce::roundToInt (width * scale), h = juce::roundToInt (height * scale);

    ZELOrvelFilterResponseSpectra::Look look;
    look.width = w;
    look.height = h;
    look.pixelScale = scale;
    look.gradient = gradient();
    look.edgeColour = edgeColour;
    look.edgeWidth = 1.0f;
    look.background = backgroundColour;
    look.outline = displayOutline();

    if (spectra.setLook (look) || curves.isValid())
        spectra.setOverlay (curves);

    spectra.setOutline (ZELOrvelFilterResponseSpectra::input, in.line, in.radius);
    spectra.setOutline (ZELOrvelFilterResponseSpectra::output, out.line, out.radius);
    return spectra.render();
}

struct LookCase
{
    const char* name;
    float scale;
    float inputLevel, outputLevel, spread; // heights in the display's units
    float curveLevel = -1.0f; // no curves below 0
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
    const auto out = c.outputLevel > 0.0f ? makeOutline (noisyHeights (random, c.outputLevel, c.spread)) : Outline();

    const auto curves = c.curveLevel >= 0.0f ? curvesImage (c.scale, c.curveLevel) : juce::Image();

    ZELOrvelFilterResponseSpectra spectra;
    const auto paths = drawnAsPaths (in, out, c.scale, curves);
    const auto& columns = drawnAsColumns (spectra, in, out, c.scale, curves);
    ASSERT_EQ (columns.getFormat(), juce::Image::RGB); // opaque: drawn by copying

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

INSTANTIATE_TEST_SUITE_P (Outlines, ResponseSpectraLook, ::testing::Values (LookCase { "a jagged input over a smooth output", 1.0f, 60.0f, 110.0f, 4.0f }, LookCase { "a jagged input over a smooth output", 2.0f, 60.0f, 110.0f, 4.0f }, LookCase { "both jagged and crossing", 1.0f, 80.0f, 85.0f, 15.0f }, LookCase { "both jagged and crossing", 2.0f, 80.0f, 85.0f, 15.0f }, LookCase { "drops of a seventh of the height", 1.0f, 90.0f, 80.0f, 25.0f }, LookCase { "no output", 1.0f, 70.0f, 0.0f, 20.0f }, LookCase { "above the top", 3.0f, -20.0f, -10.0f, 10.0f }, LookCase { "under the curves", 1.0f, 60.0f, 90.0f, 15.0f, 70.0f }, LookCase { "under the curves", 2.0f, 60.0f, 90.0f, 15.0f, 70.0f }));

TEST (ResponseSpectraCorners, OutsideTheOutlineTheBackgroundShowsAndAlongItTheLayersBlendAsUnderJucesClip)
{
    // Without spectra the picture is the curves over the background, which JUCE draws exactly
    // alike: a share of a pixel at the corners' edge, or a fully covered pixel taken as a share,
    // differs in its value.
    for (const float scale : { 1.0f, 2.0f })
    {
        const auto curves = curvesImage (scale, 40.0f);
        ZELOrvelFilterResponseSpectra spectra;
        const auto& picture = drawnAsColumns (spectra, {}, {}, scale, curves);
        const auto paths = drawnAsPaths ({}, {}, scale, curves);
        int differing = 0;

        for (int y = 0; y < paths.getHeight(); ++y)
            for (int x = 0; x < paths.getWidth(); ++x)
                differing += picture.getPixelAt (x, y) != paths.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "scale " << scale;
        EXPECT_EQ (picture.getPixelAt (0, picture.getHeight() - 1), backgroundColour) << "outside the outline";
    }
}

TEST (ResponseSpectraRewrite, RewritingTheRowsThatMovedLeavesTheImageOfAFreshDrawing)
{
    juce::Random random (9);
    ZELOrvelFilterResponseSpectra running;
    const float scale = 2.0f;
    const auto steps = {
        std::pair { makeOutline (noisyHeights (random, 70.0f, 30.0f)), makeOutline (noisyHeights (random, 100.0f, 30.0f)) },
        std::pair { makeOutline (noisyHeights (random, 72.0f, 30.0f)), makeOutline (noisyHeights (random, 98.0f, 30.0f)) },
        std::pair { makeOutline (noisyHeights (random, 140.0f, 10.0f)), makeOutline (noisyHeights (random, 20.0f, 10.0f)) }, // they cross
        std::pair { makeOutline (noisyHeights (random, 140.0f, 10.0f)), Outline() }, // the output goes
        std::pair { Outline(), makeOutline (noisyHeights (random, 60.0f, 80.0f)) }, // and comes back
        std::pair { makeOutline (noisyHeights (random, 200.0f, 1.0f)), makeOutline (noisyHeights (random, 190.0f, 1.0f)) }, // below the bottom
    };

    // The curves come in at the third step and stay: the rows rewritten later blend them in.
    const auto curves = curvesImage (scale, 90.0f);
    int step = 0;

    for (const auto& [in, out] : steps)
    {
        const auto& overlay = step >= 2 ? curves : juce::Image();
        ZELOrvelFilterResponseSpectra fresh;

        if (step == 2)
            running.setOverlay (overlay);

        drawnAsColumns (running, in, out, scale);
        const auto& alone = drawnAsColumns (fresh, in, out, scale, overlay);

        int differing = 0;

        for (int y = 0; y < alone.getHeight(); ++y)
            for (int x = 0; x < alone.getWidth(); ++x)
                differing += running.getImage().getPixelAt (x, y) != alone.getPixelAt (x, y) ? 1 : 0;

        EXPECT_EQ (differing, 0) << "step " << step;
        ++step;
    }
}
TEST (ResponseSpectraRewrite, TheAreasTakenHoldEveryPixelTheRendersChanged)
{
    // A first picture is new everywhere; after it, the outlines move as noise moves them, cross,
    // go and come back, and each time every pixel that differs from the last picture must lie in
    // the areas the picture names (the display repaints only those).
    for (const float scale : { 1.0f, 2.0f })
    {
        juce::Random random (11);
        ZELOrvelFilterResponseSpectra spectra;
        const int bandWidth = juce::roundToInt (width * scale) / 24 + 1;
        drawnAsColumns (spectra, makeOutline (noisyHeights (random, 70.0f, 30.0f)), makeOutline (noisyHeights (random, 100.0f, 30.0f)), scale);

        const auto first = spectra.takeRewritten (bandWidth);
        EXPECT_TRUE (first.containsRectangle (spectra.getImage().getBounds())) << "scale " << scale;
        EXPECT_TRUE (spectra.takeRewritten (bandWidth).isEmpty()) << "taken once";

        const std::vector<std::pair<Outline, Outline>> steps {
            { makeOutline (noisyHeights (random, 72.0f, 30.0f)), makeOutline (noisyHeights (random, 98.0f, 30.0f)) },
            { makeOutline (noisyHeights (random, 71.0f, 4.0f)), makeOutline (noisyHeights (random, 99.0f, 4.0f)) },
            { makeOutline (noisyHeights (random, 140.0f, 10.0f)), makeOutline (noisyHeights (random, 20.0f, 10.0f)) }, // they cross
            { makeOutline (noisyHeights (random, 140.0f, 10.0f)), Outline() }, // the output goes
            { makeOutline (noisyHeights (random, 139.0f, 10.0f)), makeOutline (noisyHeights (random, 60.0f, 80.0f)) }, // and comes back
            { makeOutline (noisyHeights (random, 200.0f, 1.0f)), makeOutline (noisyHeights (random, 190.0f, 1.0f)) }, // below the bottom
        };
        int step = 0;

        for (const auto& [in, out] : steps)
        {
            const auto before = spectra.getImage().createCopy();
            drawnAsColumns (spectra, in, out, scale);
            const auto areas = spectra.takeRewritten (bandWidth);
            int outside = 0, changed = 0;

            for (int y = 0; y < before.getHeight(); ++y)
            {
                for (int x = 0; x < before.getWidth(); ++x)
                {
                    if (spectra.getImage().getPixelAt (x, y) == before.getPixelAt (x, y))
                        continue;

                    ++changed;
                    outside += areas.containsPoint ({ x, y }) ? 0 : 1;
                }
            }

            EXPECT_GT (changed, 0) << "scale " << scale << ", step " << step;
            EXPECT_EQ (outside, 0) << "scale " << scale << ", step " << step;
            ++step;
        }
    }
}
//==============================================================================
// The pictures to the bit, against hashes recorded in data/spectra_hashes.txt. After a change
// that is meant to change pixels (and only after looking at them),
// ORVEL_REGENERATE_GOLDEN=1 writes the file anew.
struct PixelCase
{
    float scale, edgeWidth;
    bool curves;

    std::string label() const
    {
        return "scale" + juce::String (scale).replaceCharacter ('.', '_').toStdString() + "_edge" + juce::String (edgeWidth).replaceCharacter ('.', '_').toStdString()
               + (curves ? "_curves" : "_bare");
    }
};

/** A running picture over outlines that move as noise moves them, cross, go, come back and
    leave the display: every picture's pixels and the areas it names as rewritten. */
juce::uint64 hashOfARun (const PixelCase& c)
{
    juce::Random random (23);
    ZELOrvelFilterResponseSpectra spectra;

    ZELOrvelFilterResponseSpectra::Look look;
    look.width = juce::roundToInt (width * c.scale);
    look.height = juce::roundToInt (height * c.scale);
    look.pixelScale = c.scale;
    look.gradient = gradient();
    look.edgeColour = edgeColour;
    look.edgeWidth = c.edgeWidth;
    look.background = backgroundColour;
    look.outline = displayOutline();
    spectra.setLook (look);

    if (c.curves)
        spectra.setOverlay (curvesImage (c.scale, 90.0f));

    const struct
    {
        float in, out, spread;
    } steps[] = { { 70, 100, 30 }, { 72, 98, 30 }, { 71, 99, 4 }, { 140, 20, 10 }, { 140, -1, 10 }, { -1, 60, 80 },
                  { 139, 60, 80 }, { 200, 190, 1 }, { -20, -10, 10 }, { 60, 90, 15 } };
    orveltest::Fnv1a hash;

    for (const auto& step : steps)
    {
        const auto in = step.in >= 0 ? makeOutline (noisyHeights (random, step.in, step.spread)) : Outline();
        const auto out = step.out >= 0 ? makeOutline (noisyHeights (random, step.out, step.spread)) : Outline();
        spectra.setOutline (ZELOrvelFilterResponseSpectra::input, in.line, in.radius);
        spectra.setOutline (ZELOrvelFilterResponseSpectra::output, out.line, out.radius);

        const auto& image = spectra.render();
        const juce::Image::BitmapData pixels (image, juce::Image::BitmapData::readOnly);

        for (int y = 0; y < image.getHeight(); ++y)
            hash.add (pixels.getLinePointer (y), (size_t) (image.getWidth() * pixels.pixelStride));

        for (const auto& area : spectra.takeRewritten (look.width / 24 + 1))
        {
            const int corners[] = { area.getX(), area.getY(), area.getRight(), area.getBottom() };
            hash.add (corners, sizeof (corners));
        }
    }

    return hash.value;
}

TEST (ResponseSpectraPixels, EveryPictureIsTheRecordedOneToTheBit)
{
    const std::string path = std::string (ORVEL_SOURCE_DIR) + "/tests/ui/views/response/data/spectra_hashes.txt";
    std::vector<PixelCase> cases;

    for (const float scale : { 1.0f, 1.25f, 2.0f, 3.0f })
        for (const float edgeWidth : { 1.0f, 2.5f })
            for (const bool curves : { false, true })
                cases.push_back ({ scale, edgeWidth, curves });

    if (orveltest::shouldRegenerateGoldenImages())
    {
        std::ofstream file (path);
        file << "# label hash (FNV-1a 64 of the pictures and rewritten areas of a run; see ZELOrvelFilterResponseSpectraTests.cpp)\n";

        for (const auto& c : cases)
            file << c.label() << " " << juce::String::toHexString ((juce::int64) hashOfARun (c)).toStdString() << "\n";

        ASSERT_TRUE (file.good()) << "could not write " << path;
        return;
    }

    auto recorded = orveltest::readRecordedHashes (path);

    ASSERT_EQ (recorded.size(), cases.size()) << "missing or stale " << path;

    for (const auto& c : cases)
        EXPECT_EQ (juce::String::toHexString ((juce::int64) hashOfARun (c)).toStdString(), recorded[c.label()]) << c.label();
}
} // namespace test_zel_orvel_filter_response_spectra_tests
