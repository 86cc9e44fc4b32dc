#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

/** The response display's picture in device pixels, kept as one opaque image: its background
    colour, the input's spectrum filled with a vertical gradient, the output's edged with a line
    and filled with the same gradient over it (as the display would draw the paths), and an
    overlay image over both (the curves). The display draws it with one untransformed copy: an
    image with transparency costs JUCE a blend per pixel, one per layer.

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

    /** How the picture looks, all but the outlines and the overlay. */
    struct Look
    {
        int width = 0, height = 0; // device pixels
        float pixelScale = 1.0f; // device pixels per unit of the display
        juce::ColourGradient gradient; // the fills', from the display's top to its bottom, in its units
        juce::Colour edgeColour; // the output's line
        float edgeWidth = 1.0f; // in the display's units
        juce::Colour background; // opaque
        juce::Path outline; // the display's shape, in its units: outside it the background shows

        bool operator== (const Look& other) const;
        bool operator!= (const Look& other) const { return ! operator== (other); }
    };

    /** A new look draws everything again and forgets the outlines and the overlay: returns
        whether the look changed, and then they must be set again. */
    bool setLook (const Look& look);

    /** An ARGB image of the same size drawn over the spectra, or an invalid image for none.
        Every call draws the whole picture again: call it when the overlay changed. */
    void setOverlay (const juce::Image& overlay);

    /** An outline's top line in the display's units, left to right, with every corner between
        two of its segments rounded with the radius as juce::Path::createPathWithRoundedCorners
        rounds it; an empty line shows nothing. The line must span the display's width: what
        lies beyond its ends (the outline's sides) is not drawn. */
    void setOutline (Outline which, const std::vector<juce::Point<float>>& line, float cornerRadius);

    /** Brings the image up to the outlines set. */
    const juce::Image& render();

    /** Where the renders since the last call rewrote pixels, in device pixels: per band of
        columns (bandWidth wide) the rows from the first to the last rewritten, neighbouring
        bands joined where that adds little area; the whole image after a render of all of it.
        Then forgets them. */
    juce::RectangleList<int> takeRewritten (int bandWidth);

    const juce::Image& getImage() const noexcept { return mImage; }

    static constexpr int samplesPerPixel = 4;

    /** The area (in the display's pixels) that joining two bands of takeRewritten may add. */
    static constexpr int joinSlack = 1000;

private:
    struct Edge
    {
        bool shown = false;
        std::vector<float> y; // per sample across the columns
        std::vector<float> lineTop, lineBottom; // the line's reach above and below y (output only)
    };

    /** A run of rows, first to last; none when last < first. */
    struct Rows
    {
        int first = 0, last = -1;
    };

    /** A stretch of the rounded line in device pixels, from x0 to x1: a straight segment,
        y = y0 + k (x - x0), or a corner's quadratic curve, x = x0 + bx t + ax t^2 and
        y = y0 + by t + ay t^2 for t from 0 to 1. */
    struct Piece
    {
        float x0, x1, y0;
        float k; // the segment's slope
        float ax, bx, ay, by; // the curve's
        bool curve;
    };

    static Piece segment (juce::Point<float> from, juce::Point<float> to) noexcept;
    static Piece curve (juce::Point<float> from, juce::Point<float> control, juce::Point<float> to) noexcept;

    void sampleEdge (const std::vector<juce::Point<float>>& line, float cornerRadius, Edge& edge, bool withLine);

    /** The rounded line's height at each sample across the columns, and its slope there when
        asked for, from the pieces made of it. */
    template <bool withSlopes>
    void samplePieces (float* heights, float* slopes, size_t count) const noexcept;

    /** The rows a column's edge (with its line, for the output) shares with the space above it. */
    Rows edgeRows (Outline which, int column) const;

    /** A column's samples of the edges shown (null for an edge not shown) and its edges' rows. */
    struct ColumnSamples
    {
        const float *in, *out, *outTop, *outBottom;
        Rows inRows, outRows;
    };

    /** Draws rows of a column, whose edges lie across the rows given. */
    void renderRows (juce::Image::BitmapData& data, const juce::Image::BitmapData* overlay, int column, Rows rows,
                     const std::array<Rows, 2>& edges);

    /** Draws a run of rows of a column wholly inside the outline, over which which fills and
        edges cover a pixel and whether the overlay is plain stay the same: from row on, count
        rows, dest and over (null for no overlay) pointing at the first. */
    void renderRun (juce::uint8* dest, int stride, const juce::uint8* over, int overStride, const ColumnSamples& samples, int row,
                    int count, int plainFrom) const noexcept;

#if defined(__SSE2__) || defined(_M_X64)
    /** renderRun's rows across an edge from row on, four at once, of which count (1 to 4) are
        stored. */
    forcedinline void renderAcrossFour (juce::uint8* dest, int stride, const juce::uint8* over, int overStride, const ColumnSamples& samples,
                                        int row, int count) const noexcept;
#endif

    /** The spectra's pixel over a transparent one: the fills and the line, each whole, absent,
        or in the share of the pixel the column's samples give (across the edges' rows). */
    forcedinline juce::PixelARGB blendSpectra (const ColumnSamples& samples, int row, juce::PixelARGB colour) const noexcept;

    /** The share of each pixel inside the outline, 0 to 255, and each column's longest run of
        rows wholly inside. */
    void measureOutline();

    /** Where in each column the overlay has its rows' plain colour, down to the bottom. */
    void measureOverlay();

    Look mLook;
    int mWidth = 0, mHeight = 0;
    float mEdgeHalfWidth = 0.5f;
    juce::PixelARGB mEdgePixel, mBackgroundPixel;
    juce::Image mImage, mOverlay;
    std::vector<juce::uint8> mInside; // per pixel, row by row
    std::vector<Rows> mColumnInside; // per column, its longest run of rows wholly inside
    std::array<Edge, 2> mEdges;
    std::vector<juce::PixelARGB> mRowColour; // the gradient per row
    // Per row no fill, one and both over the background: a row clear of both edges has one of these.
    std::array<std::vector<juce::PixelARGB>, 3> mRowUnderFills;
    // The same with the overlay's plain colour over them, and per column the first row from
    // which the overlay has its plain colour down to the bottom.
    std::array<std::vector<juce::PixelARGB>, 3> mRowUnderFillsAndOverlay;
    std::vector<int> mOverlayPlainFrom;
    std::vector<std::array<Rows, 2>> mDrawnRows; // per column, each edge's rows when drawn
    std::vector<std::array<Rows, 2>> mRewritten; // per column, the runs rewritten since taken
    bool mAllRewritten = true;
    std::vector<Piece> mPieces; // scratch: a line's straight and curved stretches
    std::vector<float> mSlopes; // scratch: the edge's slope per sample
    bool mDrawnShown[2] = { false, false };
    std::array<bool, 2> mEdgeChanged { false, false };
    bool mAllDirty = true, mChanged = true;
};
