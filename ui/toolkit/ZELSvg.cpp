/*
 * Holds an SVG icon as text that is parsed into a Drawable. setColour rewrites fill and stroke
 * colours in that text and reparses it. Both paintSVG overloads place the drawable by its view box
 * and pass it to draw, which adds the rotation about the area's centre. Without text from setData,
 * colouring changes nothing and painting draws nothing. A colour applied once is applied again to
 * new data.
 */
#include "ui/toolkit/ZELSvg.h"

namespace
{
/** Writes the value into the attribute where the element already carries it. */
void replaceIfPresent (juce::XmlElement& element, const char* attribute, const juce::String& value)
{
    if (element.hasAttribute (attribute))
        element.setAttribute (attribute, value);
}
} // namespace

void ZELSvg::setData (const void* data, size_t size)
{
    // The same pointer counts as the same icon, so a repeated call keeps the recoloured text
    // instead of reloading the bytes.
    if (data == mSourceData)
        return;

    mSourceData = data;
    mSourceSize = (juce::uint64) size;
    mSvgText = data != nullptr ? juce::String::fromUTF8 (static_cast<const char*> (data), (int) size) : juce::String();
    rebuildDrawable();

    // The new text carries the file's own colours, so the last colour set is written into it
    // again.
    if (mColourApplied)
        setColour (mColour, true);
}

void ZELSvg::setColour (juce::Colour colour, bool force)
{
    // A call with the colour already set returns early unless force or mForceRecolour is set; that
    // flag is cleared at the end.
    if (! force && colour == mColour && ! mForceRecolour)
        return;

    mColour = colour;

    if (mSvgText.isNotEmpty())
    {
        if (auto xml = juce::parseXML (mSvgText))
        {
            // The colour is written without alpha as #RRGGBB: 0x80FF8000 gives #FF8000, and its
            // alpha gives an opacity of 128 / 255.
            const auto colourText = "#" + juce::String::toHexString ((int) (colour.getARGB() & 0xFFFFFFu)).paddedLeft ('0', 6).toUpperCase();
            const auto opacityText = juce::var ((double) colour.getAlpha() / 255.0).toString();
            const auto fills = mRecolourTarget == recolourFill || mRecolourTarget == recolourFillAndStroke;
            const auto strokes = mRecolourTarget == recolourStroke || mRecolourTarget == recolourFillAndStroke;

            // Only attributes an element already has are rewritten; a shape that relies on an
            // inherited or default colour keeps that colour.
            auto recolour = [&] (juce::XmlElement& element)
            {
                if (fills)
                {
                    replaceIfPresent (element, "fill", colourText);
                    replaceIfPresent (element, "fill-opacity", opacityText);
                }

                if (strokes)
                {
                    replaceIfPresent (element, "stroke", colourText);
                    replaceIfPresent (element, "stroke-opacity", opacityText);
                }
            };

            // Two levels below the root: the icons keep their colours there and nowhere else.
            for (auto* child : xml->getChildIterator())
            {
                recolour (*child);

                for (auto* grandchild : child->getChildIterator())
                    recolour (*grandchild);
            }

            // The rewritten text replaces the stored one, so the next recolour starts from this
            // one.
            mSvgText = xml->toString();
            rebuildDrawable();
        }
    }

    mColourApplied = true;
    mForceRecolour = false;
}

void ZELSvg::rebuildDrawable()
{
    mDrawable.reset();

    // Text that is not XML (the embedded icons always are) leaves the icon empty: nothing drawn.
    if (mSvgText.isNotEmpty())
        if (auto xml = juce::parseXML (mSvgText))
            mDrawable = juce::Drawable::createFromSVG (*xml);
}

juce::Rectangle<float> ZELSvg::getViewBox() const
{
    // A composite's drawable bounds are the union of its shapes; the view box is its content area.
    if (auto* composite = dynamic_cast<juce::DrawableComposite*> (mDrawable.get()))
        return composite->getContentArea();

    return mDrawable != nullptr ? mDrawable->getDrawableBounds() : juce::Rectangle<float>();
}

// Keeps the drawable at its own size and centres its view box in the area; the justification and
// the last argument are ignored.
void ZELSvg::paintSVG (juce::Graphics& g, juce::Rectangle<float> area, juce::Justification, float) const
{
    if (mSvgText.isEmpty() || mDrawable == nullptr)
        return;

    const auto box = getViewBox();
    const auto placement = box.getWidth() > 0.0f && box.getHeight() > 0.0f
                             ? juce::AffineTransform::translation (area.getCentre() - box.getCentre())
                             : juce::AffineTransform();

    draw (g, placement, area.getCentre());
}

void ZELSvg::paintSVG (juce::Graphics& g, juce::Rectangle<float> area) const
{
    if (mSvgText.isEmpty() || mDrawable == nullptr)
        return;

    const auto box = getViewBox();
    auto placement = juce::AffineTransform();

    if (box.getWidth() > 0.0f && box.getHeight() > 0.0f)
    {
        // Fits the view box inside the area and keeps its aspect: a 24 by 24 box in a 48 by 32
        // area scales by min(2, 32 / 24), about 1.33.
        const auto scale = juce::jmin (area.getWidth() / box.getWidth(), area.getHeight() / box.getHeight());
        // Moves the box centre to the origin, scales about it, then moves it to the area's centre.
        placement = juce::AffineTransform::translation (-box.getCentre())
                        .scaled (scale)
                        .translated (area.getCentre());
    }

    draw (g, placement, area.getCentre());
}

void ZELSvg::draw (juce::Graphics& g, juce::AffineTransform placement, juce::Point<float> centre) const
{
    // The rotation is applied after the placement, around the area's centre.
    mDrawable->draw (g, 1.0f, placement.rotated (mRotation, centre.x, centre.y));
}
