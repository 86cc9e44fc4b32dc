/*
 * Builds a component's shadow from stacked layers, each blurred and tinted into one cached ARGB
 * image that is drawn at the given bounds. A mode copies a fixed recipe of one or two layers from
 * a table, and addLayer appends more; either change marks the cache stale. renderForPath shifts
 * the path by the margin. Only while the cache is stale, it draws each layer into a single-channel
 * mask, blurs it, limits inner layers to the shape's own coverage, and blends the result into the
 * cache; later calls only draw the cached image.
 */
#include "ui/toolkit/ZELNewShadows.h"
#include "ui/toolkit/ZELStackBlur.h"

namespace
{
// The unused second slot stays default; a count of 1 means only the first layer is copied.
ZELNewShadows::ModeRecipe one (ZELStackShadow layer)                       { return { 1, { layer, {} } }; }
ZELNewShadows::ModeRecipe two (ZELStackShadow first, ZELStackShadow second) { return { 2, { first, second } }; }

// colour, x offset, y offset, radius, spread, inner
ZELStackShadow outer (juce::uint32 colour, int x, int y, int radius) { return { colour, x, y, radius, 0, false }; }
// The same as outer, but marked inner, so renderLayer strokes the outline and keeps the result
// inside the shape.
ZELStackShadow inside (juce::uint32 colour, int x, int y, int radius) { return { colour, x, y, radius, 0, true }; }
} // namespace

// The table is built once, on first call, and shared by every instance. Each entry lists its
// layers in drawing order, so a second layer is blended over the first.
const std::array<ZELNewShadows::ModeRecipe, ZELNewShadows::NumModes>& ZELNewShadows::getModeRecipes()
{
    // 9-15 and 27-30: a light layer to the top left and a dark one to the bottom right (raised
    // surfaces); 3-8 and 18-23: soft drop shadows of growing depth.
    static const std::array<ModeRecipe, NumModes> recipes {{
        /*  0 */ two (outer (0x40606170, 3, 3, 6), outer (0xFFFFFFFF, -3, -3, 4)),
        /*  1 */ two (outer (0x40606170, 2, 2, 4), outer (0xFFFFFFFF, -2, -2, 4)),
        /*  2 */ one (inside (0x52606170, 0, 1, 4)),
        /*  3 */ two (outer (0x29606170, 0, 1, 2), outer (0x1428293D, 0, 0, 1)),
        /*  4 */ two (outer (0x29606170, 0, 2, 4), outer (0x0A28293D, 0, 0, 1)),
        /*  5 */ two (outer (0x29606170, 0, 4, 8), outer (0x0A28293D, 0, 0, 2)),
        /*  6 */ two (outer (0x29606170, 0, 8, 16), outer (0x0A28293D, 0, 2, 4)),
        /*  7 */ two (outer (0x29606170, 0, 16, 24), outer (0x0A28293D, 0, 2, 8)),
        /*  8 */ two (outer (0x29606170, 0, 20, 32), outer (0x0A28293D, 0, 2, 8)),
        /*  9 */ two (outer (0xBF434B55, -2, -2, 10), outer (0x45060809, 3, 3, 10)),
        /* 10 */ two (outer (0xCC434B55, -4, -4, 11), outer (0x40060809, 4, 5, 11)),
        /* 11 */ two (outer (0x75060809, 5, 8, 20), outer (0x0AFFFFFF, -8, -6, 24)),
        /* 12 */ two (outer (0xFF535B69, -2, -2, 10), outer (0x4C060809, 3, 3, 10)),
        /* 13 */ two (outer (0xCC535B69, -5, -5, 11), outer (0x42060809, 5, 6, 11)),
        /* 14 */ two (outer (0xFF535B69, -8, -6, 24), outer (0x7A060809, 5, 8, 20)),
        /* 15 */ two (outer (0x876C788C, -2, -2, 4), outer (0x59272C33, 2, 2, 4)),
        /* 16 */ one (inside (0x52000000, 0, 1, 4)),
        /* 17 */ one (inside (0x52000000, 0, 1, 1)),
        /* 18 */ two (outer (0x52000000, 0, 1, 2), outer (0x1428293D, 0, 0, 1)),
        /* 19 */ two (outer (0x52000000, 0, 2, 4), outer (0x0A000000, 0, 0, 1)),
        /* 20 */ two (outer (0x52000000, 0, 4, 8), outer (0x0A000000, 0, 0, 2)),
        /* 21 */ two (outer (0x52000000, 0, 8, 16), outer (0x0A000000, 0, 2, 4)),
        /* 22 */ two (outer (0x52000000, 0, 16, 24), outer (0x0A000000, 0, 2, 8)),
        /* 23 */ two (outer (0x52000000, 0, 20, 32), outer (0x0A000000, 0, 2, 8)),
        /* 24 */ two (outer (0x29000000, 0, 2, 4), outer (0x29000000, 0, -2, 4)),
        /* 25 */ one (outer (0x33000000, 1, 0, 4)),
        /* 26 */ two (inside (0x52000000, 0, -2, 2), inside (0x52000000, 0, 2, 2)),
        /* 27 */ two (outer (0xBF535B69, -1, -1, 4), outer (0x540A0B0D, 2, 2, 4)),
        /* 28 */ two (outer (0xBF535B69, -1, -1, 4), outer (0x540A0B0D, 1, 1, 5)),
        /* 29 */ two (outer (0x66535B69, -2, -2, 3), outer (0x5C090A0C, 3, 3, 4)),
        /* 30 */ two (outer (0x66535B69, -1, -1, 4), outer (0x5C090A0C, 2, 2, 5)),
        /* 31 */ one (outer (0xA1000000, 0, 1, 2)),
    }};

    return recipes;
}

void ZELNewShadows::setShadowMode (ZELNewShadowsMode mode)
{
    // Choosing the current mode again keeps everything, including layers added with addLayer and
    // the cache.
    if (mode == mShadowMode)
        return;

    // Layers from addLayer are dropped along with the old mode's, and the storage is released.
    mLayers.clearQuick();
    mLayers.minimiseStorageOverheads();

    // A mode outside 0 to NumModes - 1 is stored with no layers, so the cache is built empty and
    // draws nothing visible.
    if (juce::isPositiveAndBelow (mode, NumModes))
    {
        const auto& recipe = getModeRecipes()[(size_t) mode];

        for (int i = 0; i < recipe.numLayers; ++i)
            mLayers.add (recipe.layers[(size_t) i]);
    }

    mShadowMode = mode;
    // The cache is rebuilt on the next renderForPath.
    mCacheValid = false;
}

void ZELNewShadows::addLayer (const ZELStackShadow& layer)
{
    mLayers.add (layer);
    // Layers are appended after the mode's, so they draw over them.
    mCacheValid = false;
}

void ZELNewShadows::renderForPath (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path path)
{
    // Moves the path into the cache image's space, leaving mMarginX and mMarginY of room for
    // shadow around the shape.
    path.applyTransform (juce::AffineTransform::translation ((float) mMarginX, (float) mMarginY));

    if (! mCacheValid)
    {
        if (bounds.isEmpty())
        {
            // With empty bounds the cache still counts as valid, and nothing is drawn until a
            // layer change marks it stale again.
            mCachedImage = {};   // JUCE refuses images of no size
        }
        else if (mCachedImage.isValid() && mCachedImage.getWidth() == bounds.getWidth() && mCachedImage.getHeight() == bounds.getHeight())
        {
            // Same size: the existing image is cleared and reused rather than allocated anew.
            mCachedImage.clear (mCachedImage.getBounds());
        }
        else
        {
            mCachedImage = juce::Image (juce::Image::ARGB, bounds.getWidth(), bounds.getHeight(), true);
        }

        // An empty path leaves the cleared image, so nothing shows.
        if (mCachedImage.isValid() && ! path.isEmpty())
            for (const auto& layer : mLayers)
                renderLayer (path, layer);

        mCacheValid = true;
    }

    // The cache is built even when clipped out; only the drawing is skipped.
    if (mCachedImage.isValid() && g.clipRegionIntersects (bounds))
    {
        // A size mismatch happens only when bounds change while the cache is still valid. The old
        // image is then stretched to the new bounds rather than rebuilt.
        if (mCachedImage.getWidth() == bounds.getWidth() && mCachedImage.getHeight() == bounds.getHeight())
            g.drawImageAt (mCachedImage, bounds.getX(), bounds.getY());
        else
            g.drawImage (mCachedImage, bounds.toFloat());
    }

    // Keeps the path as shifted by the margin.
    mLastPath = std::move (path);
}

void ZELNewShadows::renderLayer (const juce::Path& path, const ZELStackShadow& layer)
{
    const auto shapeBox = path.getBounds().getSmallestIntegerContainer();
    // The radius is clamped to 2..254 and one is added: radius 10 gives 11 px of room, radius 0
    // gives 3. The area is the offset shape box grown by that much, kept within the image grown by
    // the same amount.
    const auto reach = juce::jlimit (2, 254, layer.radius) + 1;
    const auto area = shapeBox.translated (layer.xOffset, layer.yOffset)
                          .expanded (reach)
                          .getIntersection (mCachedImage.getBounds().expanded (reach));

    // Masks under 3 px in either direction are skipped.
    if (area.getWidth() < 3 || area.getHeight() < 3)
        return;

    juce::Image mask (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);

    {
        // Maps the path into the mask with the layer's offset applied.
        auto toMask = juce::AffineTransform::translation ((float) (layer.xOffset - area.getX()),
                                                          (float) (layer.yOffset - area.getY()));

        // Spread 4 on a 100×50 box scales by 1.08 and 1.16 about its centre, adding 4 px to each
        // side; an inner layer shrinks by the same amount.
        if (layer.spread != 0 && ! shapeBox.isEmpty())
        {
            // The shape grows (or, inside, shrinks) about its own centre.
            const auto sign = layer.inner ? -1.0f : 1.0f;
            const auto centre = shapeBox.getCentre().toFloat().transformedBy (toMask);
            toMask = toMask.scaled (1.0f + sign * (float) layer.spread / (float) shapeBox.getWidth(),
                                    1.0f + sign * (float) layer.spread / (float) shapeBox.getHeight(),
                                    centre.x, centre.y);
        }

        juce::Graphics maskGraphics (mask);
        maskGraphics.setColour (juce::Colours::white);

        // An inner layer strokes the outline 2 × spread + 1 px wide (1 px at spread 0), so the
        // blur reaches in from the edge. An outer layer fills the whole shape.
        if (layer.inner)
            maskGraphics.strokePath (path, juce::PathStrokeType ((float) (2 * layer.spread + 1)), toMask);
        else
            maskGraphics.fillPath (path, toMask);
    }

    // Blurred with the layer's own radius, with negatives treated as 0.
    ZELStackBlur::applyStackBlurBW (mask, (unsigned int) juce::jmax (0, layer.radius));

    // An inner layer shows only inside the shape: its coverage limits the mask.
    juce::Image inside;

    if (layer.inner)
    {
        // The limit is the shape itself, without the layer's offset or spread, so an inner shadow
        // never shows outside the real shape.
        inside = juce::Image (juce::Image::SingleChannel, area.getWidth(), area.getHeight(), true);
        juce::Graphics insideGraphics (inside);
        insideGraphics.setColour (juce::Colours::white);
        insideGraphics.fillPath (path, juce::AffineTransform::translation ((float) -area.getX(), (float) -area.getY()));
    }

    // The mask is blended at the area's position in the cache.
    compositeMask (mask, inside, area.getPosition(), juce::Colour (layer.colour));
}

void ZELNewShadows::compositeMask (const juce::Image& mask, const juce::Image& limit, juce::Point<int> origin, juce::Colour colour)
{
    // The mask tints the cache as alpha. Done here pixel by pixel: JUCE fills a soft mask through
    // an edge table of every level, some 70 times slower for a blurred card.
    const auto target = mCachedImage.getBounds().getIntersection (mask.getBounds() + origin);

    if (target.isEmpty())
        return;

    const juce::Image::BitmapData maskPixels (mask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData cachePixels (mCachedImage, juce::Image::BitmapData::readWrite);
    std::unique_ptr<juce::Image::BitmapData> limitPixels;

    if (limit.isValid())
        limitPixels = std::make_unique<juce::Image::BitmapData> (limit, juce::Image::BitmapData::readOnly);

    // The colour becomes a premultiplied pixel; each covered pixel scales it by coverage and
    // blends it over the cache.
    const auto tint = colour.getPixelARGB();

    for (int y = target.getY(); y < target.getBottom(); ++y)
    {
        const auto* coverage = maskPixels.getPixelPointer (target.getX() - origin.x, y - origin.y);
        const auto* bound = limitPixels != nullptr ? limitPixels->getPixelPointer (target.getX() - origin.x, y - origin.y) : nullptr;
        auto* destination = reinterpret_cast<juce::PixelARGB*> (cachePixels.getPixelPointer (target.getX(), y));

        for (int x = 0; x < target.getWidth(); ++x)
        {
            auto amount = (juce::uint32) coverage[x * maskPixels.pixelStride];

            if (bound != nullptr)
                amount = (amount * bound[x * limitPixels->pixelStride] + 127) / 255;

            // Uncovered pixels are left untouched.
            if (amount == 0)
                continue;

            auto source = tint;
            source.multiplyAlpha ((int) amount);
            destination[x].blend (source);
        }
    }
}
