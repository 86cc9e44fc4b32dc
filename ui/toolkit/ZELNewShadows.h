#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** One shadow layer: the shape, moved by the offset, blurred by the radius and tinted with the
    colour (whose alpha scales the whole layer). An inner layer is an outline drawn only inside
    the shape, so it darkens the shape's inner edge. */
struct ZELStackShadow
{
    juce::uint32 colour = 0;   // ARGB
    int xOffset = 0;
    int yOffset = 0;
    int radius = 0;            // Stack Blur radius, held within 2..254 by the blur
    int spread = 0;            // grows (outer) or shrinks (inner) the shape
    bool inner = false;
};

/** A shadow of a path: a short list of layers, rendered once into a cached image and then only
    drawn. Thirty-two fixed recipes are chosen by mode; owners may also add layers of their own.
    The cache is rebuilt after a mode change, after addLayer, or when the owner clears
    mCacheValid (which owners do when the shape changes); otherwise a later call draws the old
    image stretched into the new bounds. Message thread only (paint code). */
class ZELNewShadows
{
public:
    /** A mode: 0..31 select a recipe; any other value draws nothing. */
    using ZELNewShadowsMode = int;
    static constexpr ZELNewShadowsMode NumModes = 32;

    /** The layers of a mode, in drawing order: one or two. */
    struct ModeRecipe
    {
        int numLayers;
        std::array<ZELStackShadow, 2> layers;
    };

    static const std::array<ModeRecipe, NumModes>& getModeRecipes();

    /** Replaces the layers with those of the mode and drops the cache; the mode already set
        does nothing. */
    void setShadowMode (ZELNewShadowsMode mode);
    ZELNewShadowsMode getShadowMode() const noexcept { return mShadowMode; }

    /** Appends a layer of the owner's own (the knob bodies use single layers) and drops the cache. */
    void addLayer (const ZELStackShadow& layer);
    const juce::Array<ZELStackShadow>& getLayers() const noexcept { return mLayers; }

    /** Renders the shadow of the path into a cache of the bounds' size while the cache is not
        valid, the path moved by the margins, then draws the cache into the bounds. */
    void renderForPath (juce::Graphics& g, juce::Rectangle<int> bounds, juce::Path path);

    const juce::Image& getCachedImage() const noexcept { return mCachedImage; }

    bool mCacheValid = false;
    int mMarginX = 0;
    int mMarginY = 0;

private:
    void renderLayer (const juce::Path& path, const ZELStackShadow& layer);
    void compositeMask (const juce::Image& mask, const juce::Image& limit, juce::Point<int> origin, juce::Colour colour);

    juce::Image mCachedImage;
    juce::Path mLastPath;
    ZELNewShadowsMode mShadowMode = NumModes;
    juce::Array<ZELStackShadow> mLayers;
};
