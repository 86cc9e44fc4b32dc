// Stack Blur and the layered shadow renderer.
#include "tests/support/PixelProbes.h"
#include "ui/toolkit/ZELNewShadows.h"
#include "ui/toolkit/ZELStackBlur.h"

#include <gtest/gtest.h>

namespace
{
using orveltest::paintImage;
using orveltest::pixel;

juce::Image makeMask (int width, int height, juce::Rectangle<int> white)
{
    // The single-channel image is cleared to zero and the white rectangle sets its alpha to 255.
    juce::Image mask (juce::Image::SingleChannel, width, height, true);
    juce::Graphics g (mask);
    g.setColour (juce::Colours::white);
    g.fillRect (white);
    return mask;
}

juce::Image blurred (juce::Image mask, unsigned int radius)
{
    // juce::Image copies share pixel data, so the blur works on a fresh copy and the caller's mask
    // keeps its pixels.
    mask = mask.createCopy();
    ZELStackBlur::applyStackBlurBW (mask, radius);
    return mask;
}

//==============================================================================
TEST (StackBlurTables, AreThePublishedTables)
{
    // Spot checks of the multiplier table, indexed by radius.
    const std::pair<int, int> spots[] = { { 0, 512 }, { 1, 512 }, { 2, 456 }, { 4, 328 }, { 22, 496 }, { 100, 412 }, { 254, 259 } };

    for (const auto& [radius, mul] : spots)
        EXPECT_EQ (ZELStackBlur::stackblur_mul[(size_t) radius], mul) << "radius " << radius;

    EXPECT_EQ (ZELStackBlur::stackblur_shr[0], 9);
    EXPECT_EQ (ZELStackBlur::stackblur_shr[254], 24);

    // Each pair divides by (r + 1)^2: a full-white stack stays full white.
    for (size_t r = 0; r < 255; ++r)
    {
        // (r + 1)^2 is the total weight of a stack of radius r, and mul >> shr must divide by it:
        // r = 0 gives 255 * 1 * 512 >> 9 = 255, and r = 254 gives 255 * 65025 * 259 = 4294576125,
        // which >> 24 is 255.
        const auto weight = (std::uint64_t) (r + 1) * (r + 1);
        EXPECT_EQ ((255 * weight * ZELStackBlur::stackblur_mul[r]) >> ZELStackBlur::stackblur_shr[r], 255u) << "radius " << r;
    }
}

TEST (StackBlur, HoldsTheRadiusWithinTwoAnd254)
{
    const auto mask = makeMask (40, 30, { 10, 10, 12, 8 });

    // Radii 0 and 1 must give the same image as 2, while 3 must differ, so the radius is raised to
    // 2.
    EXPECT_TRUE (orveltest::imagesNear (blurred (mask, 0), blurred (mask, 2)));
    EXPECT_TRUE (orveltest::imagesNear (blurred (mask, 1), blurred (mask, 2)));
    EXPECT_FALSE (orveltest::imagesNear (blurred (mask, 3), blurred (mask, 2)));

    // The 600-pixel-wide image gives room for a radius above 254 to matter, and 300 must still
    // match 254.
    const auto wide = makeMask (600, 20, { 200, 5, 100, 10 });
    EXPECT_TRUE (orveltest::imagesNear (blurred (wide, 300), blurred (wide, 254)));
}

TEST (StackBlur, SpreadsAPointSymmetricallyAndKeepsFlatAreas)
{
    // A single white pixel at (10, 10) blurred with radius 4.
    const auto point = blurred (makeMask (21, 21, { 10, 10, 1, 1 }), 4);
    EXPECT_GT (pixel (point, 10, 10).getAlpha(), pixel (point, 12, 10).getAlpha());
    // Pixels 4 to the left and right, and 3 above and below, must match, so the spread is the same
    // in both directions.
    EXPECT_EQ (pixel (point, 6, 10).getAlpha(), pixel (point, 14, 10).getAlpha());
    EXPECT_EQ (pixel (point, 10, 7).getAlpha(), pixel (point, 10, 13).getAlpha());
    EXPECT_EQ (pixel (point, 5, 10).getAlpha(), 0);   // beyond the radius

    // Full white must stay exactly 255 everywhere, borders included, and empty must stay 0, so the
    // table division loses nothing on a flat area.
    const auto full = blurred (makeMask (30, 30, { 0, 0, 30, 30 }), 9);
    const auto empty = blurred (makeMask (30, 30, {}), 9);

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x)
            ASSERT_TRUE (pixel (full, x, y).getAlpha() == 255 && pixel (empty, x, y).getAlpha() == 0) << x << ", " << y;
}

TEST (StackBlur, LeavesImagesItCannotBlurAlone)
{
    juce::Image nothing;
    // A default image is invalid, and the call must leave it so.
    ZELStackBlur::applyStackBlurBW (nothing, 4);
    EXPECT_FALSE (nothing.isValid());

    auto colour = paintImage (10, 10, [] (juce::Graphics& g) { g.fillAll (juce::Colours::red); g.setColour (juce::Colours::blue); g.fillRect (0, 0, 5, 10); });
    const auto before = colour.createCopy();
    // The blur must leave a coloured image as it was.
    ZELStackBlur::applyStackBlurBW (colour, 4);
    EXPECT_TRUE (orveltest::imagesNear (colour, before));
}

//==============================================================================
struct Layer
{
    // The expected colour as a packed 32-bit ARGB value, compared directly with the layer's
    // colour.
    juce::uint32 colour;
    int x, y, radius;
    bool inner;
};

struct ModeRow
{
    // The mode number passed to setShadowMode; the layers are what that mode must produce.
    int mode;
    std::vector<Layer> layers;
};

class ShadowModes : public ::testing::TestWithParam<ModeRow> {};

TEST_P (ShadowModes, HaveTheLayersOfTheirRecipe)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (GetParam().mode);

    const auto& layers = shadows.getLayers();
    // The count is checked first so the loop below never indexes past either list.
    ASSERT_EQ (layers.size(), (int) GetParam().layers.size());

    for (int i = 0; i < layers.size(); ++i)
    {
        const auto& expected = GetParam().layers[(size_t) i];
        EXPECT_EQ (layers[i].colour, expected.colour) << "layer " << i;
        EXPECT_EQ (layers[i].xOffset, expected.x) << "layer " << i;
        EXPECT_EQ (layers[i].yOffset, expected.y) << "layer " << i;
        EXPECT_EQ (layers[i].radius, expected.radius) << "layer " << i;
        // No mode in the table uses spread.
        EXPECT_EQ (layers[i].spread, 0) << "layer " << i;
        EXPECT_EQ (layers[i].inner, expected.inner) << "layer " << i;
    }
}

// Modes 0 to 31 each have a recipe, while 32 and -1 fall outside it and give no layers; names add
// one, so -1 becomes "Mode0" and 32 "Mode33".
INSTANTIATE_TEST_SUITE_P (TheThirtyTwo, ShadowModes, ::testing::Values (
    ModeRow { 0, { { 0x40606170, 3, 3, 6, false }, { 0xFFFFFFFF, -3, -3, 4, false } } },
    ModeRow { 1, { { 0x40606170, 2, 2, 4, false }, { 0xFFFFFFFF, -2, -2, 4, false } } },
    ModeRow { 2, { { 0x52606170, 0, 1, 4, true } } },
    ModeRow { 3, { { 0x29606170, 0, 1, 2, false }, { 0x1428293D, 0, 0, 1, false } } },
    ModeRow { 4, { { 0x29606170, 0, 2, 4, false }, { 0x0A28293D, 0, 0, 1, false } } },
    ModeRow { 5, { { 0x29606170, 0, 4, 8, false }, { 0x0A28293D, 0, 0, 2, false } } },
    ModeRow { 6, { { 0x29606170, 0, 8, 16, false }, { 0x0A28293D, 0, 2, 4, false } } },
    ModeRow { 7, { { 0x29606170, 0, 16, 24, false }, { 0x0A28293D, 0, 2, 8, false } } },
    ModeRow { 8, { { 0x29606170, 0, 20, 32, false }, { 0x0A28293D, 0, 2, 8, false } } },
    ModeRow { 9, { { 0xBF434B55, -2, -2, 10, false }, { 0x45060809, 3, 3, 10, false } } },
    ModeRow { 10, { { 0xCC434B55, -4, -4, 11, false }, { 0x40060809, 4, 5, 11, false } } },
    ModeRow { 11, { { 0x75060809, 5, 8, 20, false }, { 0x0AFFFFFF, -8, -6, 24, false } } },
    ModeRow { 12, { { 0xFF535B69, -2, -2, 10, false }, { 0x4C060809, 3, 3, 10, false } } },
    ModeRow { 13, { { 0xCC535B69, -5, -5, 11, false }, { 0x42060809, 5, 6, 11, false } } },
    ModeRow { 14, { { 0xFF535B69, -8, -6, 24, false }, { 0x7A060809, 5, 8, 20, false } } },
    ModeRow { 15, { { 0x876C788C, -2, -2, 4, false }, { 0x59272C33, 2, 2, 4, false } } },
    ModeRow { 16, { { 0x52000000, 0, 1, 4, true } } },
    ModeRow { 17, { { 0x52000000, 0, 1, 1, true } } },
    ModeRow { 18, { { 0x52000000, 0, 1, 2, false }, { 0x1428293D, 0, 0, 1, false } } },
    ModeRow { 19, { { 0x52000000, 0, 2, 4, false }, { 0x0A000000, 0, 0, 1, false } } },
    ModeRow { 20, { { 0x52000000, 0, 4, 8, false }, { 0x0A000000, 0, 0, 2, false } } },
    ModeRow { 21, { { 0x52000000, 0, 8, 16, false }, { 0x0A000000, 0, 2, 4, false } } },
    ModeRow { 22, { { 0x52000000, 0, 16, 24, false }, { 0x0A000000, 0, 2, 8, false } } },
    ModeRow { 23, { { 0x52000000, 0, 20, 32, false }, { 0x0A000000, 0, 2, 8, false } } },
    ModeRow { 24, { { 0x29000000, 0, 2, 4, false }, { 0x29000000, 0, -2, 4, false } } },
    ModeRow { 25, { { 0x33000000, 1, 0, 4, false } } },
    ModeRow { 26, { { 0x52000000, 0, -2, 2, true }, { 0x52000000, 0, 2, 2, true } } },
    ModeRow { 27, { { 0xBF535B69, -1, -1, 4, false }, { 0x540A0B0D, 2, 2, 4, false } } },
    ModeRow { 28, { { 0xBF535B69, -1, -1, 4, false }, { 0x540A0B0D, 1, 1, 5, false } } },
    ModeRow { 29, { { 0x66535B69, -2, -2, 3, false }, { 0x5C090A0C, 3, 3, 4, false } } },
    ModeRow { 30, { { 0x66535B69, -1, -1, 4, false }, { 0x5C090A0C, 2, 2, 5, false } } },
    ModeRow { 31, { { 0xA1000000, 0, 1, 2, false } } },
    ModeRow { 32, {} },
    ModeRow { -1, {} }),
    [] (const auto& info) { return "Mode" + std::to_string (info.param.mode + 1); });

//==============================================================================
juce::Path rectangle (float x, float y, float w, float h)
{
    juce::Path path;
    path.addRectangle (x, y, w, h);
    return path;
}

/** Renders the shadow into a cleared image of the bounds' size. */
juce::Image render (ZELNewShadows& shadows, int width, int height, const juce::Path& path, float scale = 1.0f)
{
    // The whole image is the bounds, and scale gives the image more pixels per logical unit.
    return paintImage (width, height, [&] (juce::Graphics& g) { shadows.renderForPath (g, { 0, 0, width, height }, path); }, scale);
}

TEST (ShadowRender, ModeThirtyOneIsASoftBlackCopyOneDownThatKeepsItsAlpha)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (31);
    const auto image = render (shadows, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f));

    // Mode 31 is one black layer with alpha 0xA1, offset 1 down and radius 2, so the inside of the
    // shape has that alpha and no red.
    EXPECT_NEAR (pixel (image, 60, 32).getAlpha(), 0xA1, 3);
    EXPECT_EQ (pixel (image, 60, 32).getRed(), 0);

    // The shape covers rows 20 to 43; the blur reaches 2 pixels and the offset 1 more down, so
    // rows 18 to 46 may be painted and 17 and 48 must be clear.
    for (int x = 0; x < 120; ++x)
        for (const int y : { 0, 17, 48, 63 })
            ASSERT_EQ (pixel (image, x, y).getAlpha(), 0) << x << ", " << y;

    // Columns 20 to 99 with 2 pixels of blur give 18 to 101, so 17 and 102 must be clear.
    for (int y = 0; y < 64; ++y)
        for (const int x : { 0, 17, 102, 119 })
            ASSERT_EQ (pixel (image, x, y).getAlpha(), 0) << x << ", " << y;

    // The blur moves alpha without losing it: the total stays close to area times alpha, 80 * 24 *
    // 161, within 2%.
    EXPECT_NEAR (orveltest::totalAlpha (image), 80.0 * 24.0 * 0xA1, 0.02 * 80.0 * 24.0 * 0xA1);
    // Row 45 lies one pixel below the shape and row 18 two above it, so the downward offset
    // darkens the lower one more.
    EXPECT_GT (pixel (image, 60, 45).getAlpha(), pixel (image, 60, 18).getAlpha());   // moved down by one
}

TEST (ShadowRender, InnerLayersStayInsideTheShape)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (16);
    const auto image = render (shadows, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f));

    // Everything mode 16 paints must lie inside the rectangle, since its only layer is inner.
    const auto painted = orveltest::paintedBounds (image);
    ASSERT_FALSE (painted.isEmpty());
    EXPECT_TRUE (juce::Rectangle<int> (20, 20, 80, 24).contains (painted)) << painted.toString();
    // An inner layer darkens the band along the edge (row 21) more than the middle (row 32).
    EXPECT_GT (pixel (image, 60, 21).getAlpha(), pixel (image, 60, 32).getAlpha());   // a band along the edge
}

TEST (ShadowRender, AModeOutsideTheTableDrawsNothing)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (32);
    EXPECT_TRUE (orveltest::paintedBounds (render (shadows, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f))).isEmpty());
}

TEST (ShadowRender, TheMarginsMoveTheShapeInsideTheCache)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (31);
    // The margins place the shape 20 pixels into the cache, so a path at the origin must give the
    // same image as one at (20, 20) without margins.
    shadows.mMarginX = 20;
    shadows.mMarginY = 20;

    ZELNewShadows reference;
    reference.setShadowMode (31);

    EXPECT_TRUE (orveltest::imagesNear (render (shadows, 120, 64, rectangle (0.0f, 0.0f, 80.0f, 24.0f)),
                                        render (reference, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f))));
}

TEST (ShadowCache, IsKeptForTheSameModeAndRebuiltForAnother)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (31);
    const auto first = render (shadows, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f));
    EXPECT_TRUE (shadows.mCacheValid);

    // Setting the mode it already has keeps the cache.
    shadows.setShadowMode (31);
    EXPECT_TRUE (shadows.mCacheValid);

    // Without clearing, another shape draws the old shadow.
    EXPECT_TRUE (orveltest::imagesNear (render (shadows, 120, 64, rectangle (0.0f, 0.0f, 30.0f, 30.0f)), first));

    // Another mode invalidates the cache, and the new shadow differs from the old one.
    shadows.setShadowMode (21);
    EXPECT_FALSE (shadows.mCacheValid);
    EXPECT_FALSE (orveltest::imagesNear (render (shadows, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f)), first));
}

TEST (ShadowCache, IsStretchedAfterAnUnclearedChangeOfSize)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (31);
    const auto small = render (shadows, 120, 64, rectangle (20.0f, 20.0f, 80.0f, 24.0f));
    // Twice the bounds, with the cache still valid, stretches the 120-wide cache instead of
    // rebuilding it.
    const auto stretched = render (shadows, 240, 128, rectangle (20.0f, 20.0f, 200.0f, 88.0f));

    EXPECT_EQ (shadows.getCachedImage().getWidth(), 120);
    // Stretched 2x, (120, 64) samples the cache at (60, 32), so both hold about the same alpha.
    EXPECT_NEAR (pixel (stretched, 120, 64).getAlpha(), pixel (small, 60, 32).getAlpha(), 3);
    // (30, 30) is inside the new shape, but the stretched cache maps it to (15, 15), outside the
    // old shadow, so it is empty.
    EXPECT_EQ (pixel (stretched, 30, 30).getAlpha(), 0);   // the old, stretched edge, not the new shape's

    // Only clearing the flag by hand makes the cache match the new size.
    shadows.mCacheValid = false;
    const auto rebuilt = render (shadows, 240, 128, rectangle (20.0f, 20.0f, 200.0f, 88.0f));
    EXPECT_EQ (shadows.getCachedImage().getWidth(), 240);
    EXPECT_GT (pixel (rebuilt, 30, 30).getAlpha(), 100);
}

TEST (ShadowCache, IsDrawnStretchedAtTwiceTheScale)
{
    ZELNewShadows shadows;
    shadows.setShadowMode (31);
    const auto path = rectangle (20.0f, 20.0f, 80.0f, 24.0f);
    const auto logical = render (shadows, 120, 64, path);
    const auto doubled = render (shadows, 120, 64, path, 2.0f);

    ASSERT_EQ (doubled.getWidth(), 240);
    // The drawing scale only changes the output image; the cache stays at the logical size.
    EXPECT_EQ (shadows.getCachedImage().getWidth(), 120);   // the cache keeps the logical size

    // Probes at the middle, the left edge, the top edge and the lower right, each compared at
    // twice its coordinates; the tolerance of 24 allows for the stretch blending the edges.
    for (const auto probe : { juce::Point<int> (60, 32), { 19, 30 }, { 60, 19 }, { 100, 45 } })
        EXPECT_NEAR (pixel (doubled, 2 * probe.x, 2 * probe.y).getAlpha(), pixel (logical, probe.x, probe.y).getAlpha(), 24)
            << probe.toString();
}

TEST (ShadowLayers, AnOwnersLayerIsAddedAndRebuildsTheCache)
{
    ZELNewShadows shadows;
    // With no mode set there are no layers, so the cache is empty.
    render (shadows, 60, 40, rectangle (10.0f, 10.0f, 40.0f, 20.0f));
    EXPECT_TRUE (orveltest::paintedBounds (shadows.getCachedImage()).isEmpty());

    shadows.addLayer ({ 0xFF000000, 0, 0, 3, 0, false });
    EXPECT_FALSE (shadows.mCacheValid);
    EXPECT_EQ (shadows.getLayers().size(), 1);
    EXPECT_FALSE (orveltest::paintedBounds (render (shadows, 60, 40, rectangle (10.0f, 10.0f, 40.0f, 20.0f))).isEmpty());
}

TEST (ShadowLayers, ALayerWithLessThanThreePixelsOfRoomIsSkipped)
{
    ZELNewShadows shadows;
    // An offset of 400 puts the layer beyond the 60-pixel cache.
    shadows.addLayer ({ 0xFF000000, 400, 0, 2, 0, false });   // moved far outside the cache
    EXPECT_TRUE (orveltest::paintedBounds (render (shadows, 60, 40, rectangle (10.0f, 10.0f, 40.0f, 20.0f))).isEmpty());

    ZELNewShadows empty;
    empty.setShadowMode (31);
    // An empty path gives no shadow even when the mode has a layer.
    EXPECT_TRUE (orveltest::paintedBounds (render (empty, 60, 40, juce::Path())).isEmpty());
}
} // namespace
