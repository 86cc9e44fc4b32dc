#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One embedded SVG icon: its text, the drawable parsed from it, a colour written into the
    document itself and a rotation applied when drawing. Recolouring rewrites the fill and/or
    stroke attributes that the root's children and grandchildren already carry, and nothing else,
    so owners call setColour from paint code: an unchanged colour costs one comparison.
    Message thread only. */
class ZELSvg
{
public:
    enum RecolourTarget
    {
        recolourFill = 0,
        recolourStroke = 1,
        recolourFillAndStroke = 2
    };

    /** Loads a document (not owned: an embedded resource). The pointer already loaded does
        nothing; a new document takes the colour given to the old one. */
    void setData (const void* data, size_t size);

    /** Writes the colour into the document, unless it is the colour already written and neither
        force nor mForceRecolour asks for it again. */
    void setColour (juce::Colour colour, bool force = false);

    /** Draws the icon at its natural size (its view box), centred on the area's centre and turned
        by mRotation about it. The justification and the number are not used: callers pass a
        large rectangle centred on the point where the icon belongs. */
    void paintSVG (juce::Graphics& g, juce::Rectangle<float> area, juce::Justification, float) const;

    /** Draws the icon scaled to fit the area, centred, turned by mRotation about its centre. */
    void paintSVG (juce::Graphics& g, juce::Rectangle<float> area) const;

    const juce::String& getSvgText() const noexcept { return mSvgText; }
    juce::Colour getColour() const noexcept { return mColour; }
    /** The view box of the document; empty when nothing could be parsed. */
    juce::Rectangle<float> getViewBox() const;

    int mRecolourTarget = recolourFillAndStroke;
    bool mForceRecolour = false;
    float mRotation = 0.0f;   // radians

private:
    void rebuildDrawable();
    void draw (juce::Graphics& g, juce::AffineTransform placement, juce::Point<float> centre) const;

    const void* mSourceData = nullptr;
    juce::uint64 mSourceSize = 0;
    juce::String mSvgText;
    std::unique_ptr<juce::Drawable> mDrawable;
    bool mColourApplied = false;
    juce::Colour mColour { juce::Colours::hotpink };
};
