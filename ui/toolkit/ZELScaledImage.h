#pragma once

#include <juce_graphics/juce_graphics.h>

/** An embedded bitmap (PNG, JPEG or GIF) drawn into given bounds, kept as a copy rescaled to the
    physical pixels it covers, so that it stays sharp at every editor scale. The copy is rebuilt
    only when the bounds or the context's pixel scale change. Message thread only. */
class ZELScaledImage
{
public:
    /** The embedded bytes (not owned); the owner sets them once. */
    void setSource (const void* data, int size);

    /** Bounds to draw into, in the owner's coordinates; rebuilds an existing copy when they change. */
    void setBounds (juce::Rectangle<float> bounds);

    /** Rebuilds the copy when the context's physical pixel scale differs from the last one or
        there is no copy yet, then draws it stretched exactly into the bounds. */
    void draw (juce::Graphics& g);

    /** Rebuilds the copy from the source, the bounds and the display scale. A source that no
        decoder understands leaves it empty. */
    void _updateImage();

    const juce::Image& getImage() const noexcept { return mScaledImage; }
    juce::Rectangle<float> getBounds() const noexcept { return mBounds; }
    float getDisplayScale() const noexcept { return mDisplayScale; }

private:
    juce::Image mScaledImage;
    juce::Rectangle<float> mBounds;
    float mDisplayScale = 1.0f;
    const void* mSourceData = nullptr;
    int mSourceSize = 0;
};
