#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The response display's two spectra drawn into an image of the display in device pixels: the
    input's outline filled with a vertical gradient, the output's edged with a line and filled
    with the same gradient over it, as the display would draw the paths.

    Inside the display an outline has one edge, its top, and the gradient changes only with the
    height. So each device column needs the edges' heights at a few points across it; a row
    below both edges has one colour, a row above them none. A new spectrum rewrites, per column,
    only the rows between the old and the new edges: a small part of what filling and stroking
    the three paths with JUCE's edge tables costs, some 35 times a second.

    Message thread only. */
class ZELOrvelFilterResponseSpectra
{
public:
    enum Outline
    {
        input,
        output
    };

    /** The image's size in device pixels, the scale from the display's units, the gradient
        (from the display's top to its bottom, in the display's units) and the edge's colour and
        width (in the display's units). A change draws everything again and forgets the
        outlines: returns whether it changed, and then both must be set again. */
    bool setLook (int width, int height, float pixelScale, const juce::ColourGradient& gradient, juce::Colour edgeColour, float edgeWidth);

    /** An outline in the display's units, or an empty one (nothing shown). Only its top edge
        counts: the segments that run to the right. */
    void setOutline (Outline which, const juce::Path& outline);

    /** Brings the image up to the outlines set. */
    const juce::Image& render();

    const juce::Image& getImage() const noexcept { return mImage; }

    static constexpr int samplesPerPixel = 4;

private:
    struct Edge
    {
        bool shown = false;
        std::vector<float> y; // per sample across the columns
        std::vector<float> reachUp, reachDown; // the edge line's reach around y (output only)
    };

    /** A run of rows, first to last; none when last < first. */
    struct Rows
    {
        int first = 0, last = -1;
    };

    void sampleEdge (const juce::Path& outline, Edge& edge, bool withLine);

    /** The rows a column's edge (with its line, for the output) shares with the space above it. */
    Rows edgeRows (Outline which, int column) const;
    void renderRows (juce::Image::BitmapData& data, int column, Rows rows);

    int mWidth = 0, mHeight = 0;
    float mPixelScale = 1.0f;
    float mEdgeHalfWidth = 0.5f;
    juce::ColourGradient mGradient;
    juce::Colour mEdgeColour;
    juce::Image mImage;
    std::array<Edge, 2> mEdges;
    std::vector<juce::PixelARGB> mRowColour; // the gradient per row
    std::vector<std::array<Rows, 2>> mDrawnRows; // per column, each edge's rows when drawn
    std::vector<juce::Line<float>> mSegments; // scratch: an outline's rising segments
    std::vector<float> mSlopes; // scratch: the edge's slope per sample
    bool mDrawnShown[2] = { false, false };
    std::array<bool, 2> mEdgeChanged { false, false };
    bool mAllDirty = true, mChanged = true;
};
