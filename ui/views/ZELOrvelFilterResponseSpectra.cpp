/*
 * Draws two spectrum edges into a cached ARGB image, one device column at a time, from
 * samplesPerPixel height samples per column. setLook fixes size, scale and colours and marks
 * everything dirty; setOutline flattens a path into per-sample heights (and, for the output, the
 * line's reach above and below them); render then rewrites only the rows whose coverage can have
 * changed, using each column's rows recorded in mDrawnRows at the last render. After setLook
 * returns true both outlines must be set again, since it hides both edges.
 */
#include "ui/views/ZELOrvelFilterResponseSpectra.h"

#include <algorithm>
#include <cmath>
#include <limits>

bool ZELOrvelFilterResponseSpectra::setLook (int width, int height, float pixelScale, const juce::ColourGradient& gradient,
                                             juce::Colour edgeColour, float edgeWidth)
{
    if (width == mWidth && height == mHeight && pixelScale == mPixelScale && gradient == mGradient
        && edgeColour == mEdgeColour && edgeWidth * 0.5f == mEdgeHalfWidth)
        return false;

    // Clamped to at least 1, so the image and the per-row and per-column vectors are never empty.
    mWidth = juce::jmax (1, width);
    mHeight = juce::jmax (1, height);
    mPixelScale = pixelScale;
    mGradient = gradient;
    mEdgeColour = edgeColour;
    mEdgeHalfWidth = edgeWidth * 0.5f;

    // A new image is made only on a size change and starts fully transparent.
    if (mImage.getWidth() != mWidth || mImage.getHeight() != mHeight)
        mImage = juce::Image (juce::Image::ARGB, mWidth, mHeight, true);

    // The gradient as JUCE's linear gradient fills a row: the colour at the row's top edge.
    const auto top = gradient.point1.y, span = gradient.point2.y - gradient.point1.y;
    mRowColour.resize ((size_t) mHeight);

    for (int row = 0; row < mHeight; ++row)
    {
        // Rows are device pixels, so dividing by the scale gives display units: with scale 2, top
        // 0 and span 100, row 100 gives position 0.5. A zero span gives every row the gradient's
        // start colour.
        const auto position = span != 0.0f ? ((float) row / pixelScale - top) / span : 0.0f;
        mRowColour[(size_t) row] = gradient.getColourAtPosition (juce::jlimit (0.0, 1.0, (double) position)).getPixelARGB();
    }

    // Every column's drawn rows become the empty run, first 0 and last -1.
    mDrawnRows.assign ((size_t) mWidth, {});

    for (auto& edge : mEdges)
        edge.shown = false;

    mAllDirty = true;
    return true;
}

void ZELOrvelFilterResponseSpectra::setOutline (Outline which, const juce::Path& outline)
{
    // Only the output keeps the line's reach.
    sampleEdge (outline, mEdges[(size_t) which], which == output);
    mEdgeChanged[(size_t) which] = true;
    mChanged = true;
}

void ZELOrvelFilterResponseSpectra::sampleEdge (const juce::Path& outline, Edge& edge, bool withLine)
{
    mSegments.clear();

    // Scaled into device pixels; only segments moving right are kept, so the sides and bottom of
    // the outline drop out and the top edge remains.
    for (juce::PathFlatteningIterator it (outline, juce::AffineTransform::scale (mPixelScale)); it.next();)
        if (it.x2 > it.x1)
            mSegments.emplace_back (it.x1, it.y1, it.x2, it.y2);

    edge.shown = ! mSegments.empty();

    if (! edge.shown)
        return;

    // Sorted by start so that one forward scan below finds each sample's segment.
    std::sort (mSegments.begin(), mSegments.end(), [] (const auto& a, const auto& b)
               { return a.getStartX() < b.getStartX(); });

    const auto count = (size_t) mWidth * samplesPerPixel;
    edge.y.resize (count);
    auto& slope = mSlopes;

    if (withLine)
        slope.resize (count);

    size_t segment = 0;

    for (size_t i = 0; i < count; ++i)
    {
        // Sample centres across a column: i = 0 lies at 0.125, i = 3 at 0.875 of column 0.
        const auto x = ((float) i + 0.5f) / (float) samplesPerPixel;

        while (segment + 1 < mSegments.size() && mSegments[segment].getEndX() < x)
            ++segment;

        const auto& s = mSegments[segment];
        const auto dx = s.getEndX() - s.getStartX();
        // dx is positive since only rightward segments were kept; the clamp holds heights flat
        // left of the first segment and right of the last.
        const auto t = juce::jlimit (0.0f, 1.0f, (x - s.getStartX()) / dx);
        edge.y[i] = s.getStartY() + t * (s.getEndY() - s.getStartY());

        if (withLine)
            slope[i] = (s.getEndY() - s.getStartY()) / dx;
    }

    if (! withLine)
        return;

    // A line of half width w covers, on a vertical through a point of a straight edge of slope k,
    // w * sqrt (1 + k^2) either way. Where the edge turns within w of the point (a drop between
    // two bins) that would reach far past the drop: the line covers no more than the edge's own
    // heights within w sideways, plus w.
    const auto halfWidth = mEdgeHalfWidth * mPixelScale;
    // The window in samples each side: an edge width of 1.5 at scale 2 gives halfWidth 1.5 device
    // pixels and ceil (6) = 6 samples.
    const auto window = (size_t) std::ceil (halfWidth * samplesPerPixel);
    edge.reachUp.resize (count);
    edge.reachDown.resize (count);

    for (size_t i = 0; i < count; ++i)
    {
        const auto from = i >= window ? i - window : 0;
        const auto to = std::min (count - 1, i + window);
        // y grows downward, so the lowest value is the highest point on screen.
        const auto [lowest, highest] = std::minmax_element (edge.y.begin() + (long) from, edge.y.begin() + (long) to + 1);
        const auto straight = halfWidth * std::sqrt (1.0f + slope[i] * slope[i]);
        // The reach never falls below halfWidth: with slope 3 and halfWidth 1, straight is about
        // 3.16, but if nothing in the window lies more than 1 above y, reachUp is 2.
        edge.reachUp[i] = std::min (straight, edge.y[i] - *lowest + halfWidth);
        edge.reachDown[i] = std::min (straight, *highest - edge.y[i] + halfWidth);
    }
}

ZELOrvelFilterResponseSpectra::Rows ZELOrvelFilterResponseSpectra::edgeRows (Outline which, int column) const
{
    const auto& edge = mEdges[(size_t) which];

    if (! edge.shown)
        return {};

    // The column's highest and lowest points over its samples, the output widened by its line's
    // reach.
    auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();

    for (int j = 0; j < samplesPerPixel; ++j)
    {
        const auto i = (size_t) (column * samplesPerPixel + j);
        const auto up = which == output ? edge.reachUp[i] : 0.0f;
        const auto down = which == output ? edge.reachDown[i] : 0.0f;
        top = std::min (top, edge.y[i] - up);
        bottom = std::max (bottom, edge.y[i] + down);
    }

    // Floored to the row holding each point and clamped to -1 (above the image) or mHeight (below
    // it): heights 10.2 to 11.7 give rows 10 to 11.
    return { (int) juce::jlimit (-1.0f, (float) mHeight, std::floor (top)),
             (int) juce::jlimit (-1.0f, (float) mHeight, std::floor (bottom)) };
}

namespace
{
juce::uint32 toAlpha (float coverage) noexcept
{
    // Coverage 0 to 1 becomes alpha 0 to 255: 0.25 gives 64.
    return (juce::uint32) juce::jlimit (0, 255, juce::roundToInt (coverage * 255.0f));
}

/** Of the pixel row [row, row + 1], the part below a height. */
float below (float height, int row) noexcept
{
    // Row 10 with height 10.25 gives 0.75; a height of 12 gives 0 and one of 9 gives 1.
    return juce::jlimit (0.0f, 1.0f, (float) (row + 1) - height);
}
} // namespace

void ZELOrvelFilterResponseSpectra::renderRows (juce::Image::BitmapData& data, int column, Rows rows)
{
    const auto edgePixel = mEdgeColour.getPixelARGB();
    const auto& in = mEdges[input];
    const auto& out = mEdges[output];
    const auto inRows = edgeRows (input, column);
    const auto outRows = edgeRows (output, column);
    const auto base = (size_t) (column * samplesPerPixel);
    constexpr auto share = 1.0f / (float) samplesPerPixel;

    // The requested rows are clipped to the image.
    for (int row = std::max (0, rows.first); row <= std::min (mHeight - 1, rows.last); ++row)
    {
        const auto& colour = mRowColour[(size_t) row];
        // Starts transparent, then layers input fill, output line and output fill in that order.
        juce::PixelARGB value (0, 0, 0, 0);

        // Each edge's fill is whole below its rows, absent above them; only across them is a
        // pixel shared, and there the samples across the column say how much.
        if (in.shown && row >= inRows.first)
        {
            if (row > inRows.last)
            {
                // Wholly below the input edge: the row's full colour.
                value.blend (colour);
            }
            else
            {
                float cover = 0.0f;

                for (int j = 0; j < samplesPerPixel; ++j)
                    cover += below (in.y[base + (size_t) j], row);

                // The average coverage of the samples: 1, 0.5, 0.5 and 0 give 2 × 0.25 = 0.5.
                value.blend (colour, toAlpha (cover * share));
            }
        }

        if (out.shown && row >= outRows.first)
        {
            if (row > outRows.last)
            {
                value.blend (colour);
            }
            else
            {
                float lineCover = 0.0f, cover = 0.0f;

                for (int j = 0; j < samplesPerPixel; ++j)
                {
                    const auto i = base + (size_t) j;
                    cover += below (out.y[i], row);
                    // The part of the row below the line's top minus the part below its bottom:
                    // the part inside the line.
                    lineCover += below (out.y[i] - out.reachUp[i], row) - below (out.y[i] + out.reachDown[i], row);
                }

                value.blend (edgePixel, toAlpha (lineCover * share));
                value.blend (colour, toAlpha (cover * share));
            }
        }

        *reinterpret_cast<juce::PixelARGB*> (data.getPixelPointer (column, row)) = value;
    }
}

const juce::Image& ZELOrvelFilterResponseSpectra::render()
{
    // Unchanged since the last render: the cached image as it stands.
    if (! (mChanged || mAllDirty))
        return mImage;

    // A change in which edges are shown affects every row of every column.
    const bool shownChanged = mDrawnShown[input] != mEdges[input].shown || mDrawnShown[output] != mEdges[output].shown;
    juce::Image::BitmapData data (mImage, juce::Image::BitmapData::readWrite);

    for (int column = 0; column < mWidth; ++column)
    {
        auto& drawn = mDrawnRows[(size_t) column];
        const std::array<Rows, 2> now { edgeRows (input, column), edgeRows (output, column) };

        // Otherwise each changed edge rewrites the union of its old and new rows: old 40..42 and
        // new 45..46 redraw 40..46, including 43..44, which go from filled to empty.
        if (mAllDirty || shownChanged)
        {
            renderRows (data, column, { 0, mHeight - 1 });
        }
        else
        {
            // A row's pixel depends only on the edges that cross it and on which lie above it:
            // rows outside both edges' old and new rows keep theirs.
            for (size_t which = 0; which < 2; ++which)
                if (mEdgeChanged[which])
                    renderRows (data, column, { std::min (now[which].first, drawn[which].first), std::max (now[which].last, drawn[which].last) });
        }

        // Recorded for every column, so the next partial render knows where the edges were drawn.
        drawn = now;
    }

    mDrawnShown[input] = mEdges[input].shown;
    mDrawnShown[output] = mEdges[output].shown;
    mAllDirty = false;
    mChanged = false;
    // Cleared only after the whole image is written, so the next call returns the cached image
    // until an outline or the look changes.
    mEdgeChanged = { false, false };
    return mImage;
}
