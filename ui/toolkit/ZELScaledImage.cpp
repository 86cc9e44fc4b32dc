/*
 * Decodes the embedded bytes once per source pointer through the shared image cache, and keeps a
 * copy resampled to the bounds times the context's physical pixel scale; setBounds and draw decide
 * when that copy is rebuilt.
 */
#include "ui/toolkit/ZELScaledImage.h"

namespace
{
juce::Image decode (const void* data, int size)
{
    // Four bytes or fewer are treated as no image at all.
    if (size <= 4)
        return {};

    juce::PNGImageFormat png;
    juce::JPEGImageFormat jpeg;
    juce::GIFImageFormat gif;

    for (juce::ImageFileFormat* format : { static_cast<juce::ImageFileFormat*> (&png),
                                           static_cast<juce::ImageFileFormat*> (&jpeg),
                                           static_cast<juce::ImageFileFormat*> (&gif) })
    {
        // A fresh stream for each format, because canUnderstand reads from the probe; the decoder
        // then gets its own stream from the start.
        juce::MemoryInputStream probe (data, (size_t) size, false);

        if (format->canUnderstand (probe))
        {
            juce::MemoryInputStream stream (data, (size_t) size, false);
            return format->decodeImage (stream);
        }
    }

    return {};
}
} // namespace

void ZELScaledImage::setSource (const void* data, int size)
{
    mSourceData = data;
    mSourceSize = size;
}

void ZELScaledImage::setBounds (juce::Rectangle<float> bounds)
{
    if (bounds == mBounds)
        return;

    mBounds = bounds;

    // Only an existing copy is rebuilt here; before the first draw the pixel scale is unknown, so
    // draw builds the first copy.
    if (mScaledImage.isValid())
        _updateImage();
}

void ZELScaledImage::draw (juce::Graphics& g)
{
    const auto scale = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (scale != mDisplayScale || ! mScaledImage.isValid())
    {
        mDisplayScale = scale;
        _updateImage();
    }

    if (mScaledImage.isValid())
        g.drawImage (mScaledImage, mBounds);
}

void ZELScaledImage::_updateImage()
{
    if (mSourceData == nullptr || mBounds.getWidth() <= 0.0f || mBounds.getHeight() <= 0.0f)
        return;

    // The source address is the cache key, so every instance set to the same embedded bytes shares
    // one decoded image.
    const auto hash = (juce::int64) (juce::pointer_sized_int) mSourceData;
    auto source = juce::ImageCache::getFromHashCode (hash);

    if (! source.isValid())
    {
        source = decode (mSourceData, mSourceSize);

        if (source.isValid())
            juce::ImageCache::addImageToCache (source, hash);
    }

    // For bounds of 40 by 20 at scale 2, the copy is 80 by 40 pixels.
    const auto width = juce::roundToInt (mBounds.getWidth() * mDisplayScale);
    const auto height = juce::roundToInt (mBounds.getHeight() * mDisplayScale);

    mScaledImage = source.isValid() && width > 0 && height > 0
                     ? source.rescaled (width, height, juce::Graphics::highResamplingQuality)
                     : juce::Image();
}
