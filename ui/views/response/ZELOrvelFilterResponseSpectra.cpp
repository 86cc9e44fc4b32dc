#include "ui/views/response/ZELOrvelFilterResponseSpectra.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#if defined(__SSE__) || defined(_M_X64)
#include <immintrin.h>
#endif

bool ZELOrvelFilterResponseSpectra::Look::operator== (const Look& other) const
{
    return width == other.width && height == other.height && pixelScale == other.pixelScale && gradient == other.gradient
           && edgeColour == other.edgeColour && edgeWidth == other.edgeWidth && background == other.background && outline == other.outline;
}

bool ZELOrvelFilterResponseSpectra::setLook (const Look& look)
{
    if (look == mLook)
        return false;

    mLook = look;
    mWidth = juce::jmax (1, look.width);
    mHeight = juce::jmax (1, look.height);
    mEdgeHalfWidth = look.edgeWidth * 0.5f;
    mEdgePixel = look.edgeColour.getPixelARGB();
    mBackgroundPixel = look.background.withAlpha (1.0f).getPixelARGB();

    if (mImage.getWidth() != mWidth || mImage.getHeight() != mHeight)
        mImage = juce::Image (juce::Image::RGB, mWidth, mHeight, false);

    // The gradient as JUCE's linear gradient fills a row: the colour at the row's top edge.
    const auto& gradient = look.gradient;
    const auto top = gradient.point1.y, span = gradient.point2.y - gradient.point1.y;
    // Three rows more than the picture's, never drawn: rows are read four at a time.
    mRowColour.assign ((size_t) mHeight + 3, juce::PixelARGB (0, 0, 0, 0));

    for (auto& rows : mRowUnderFills)
        rows.resize ((size_t) mHeight);

    for (int row = 0; row < mHeight; ++row)
    {
        const auto position = span != 0.0f ? ((float) row / look.pixelScale - top) / span : 0.0f;
        const auto colour = gradient.getColourAtPosition (juce::jlimit (0.0, 1.0, (double) position)).getPixelARGB();
        mRowColour[(size_t) row] = colour;

        // The fills blend with each other first, then over the background: the order in which
        // layers of their own would be drawn, to the same rounding.
        juce::PixelARGB fills (0, 0, 0, 0);

        for (auto& rows : mRowUnderFills)
        {
            auto under = mBackgroundPixel;
            under.blend (fills);
            rows[(size_t) row] = under;
            fills.blend (colour);
        }
    }

    measureOutline();
    mDrawnRows.assign ((size_t) mWidth, {});
    mRewritten.assign ((size_t) mWidth, {});
    mOverlay = {};
    measureOverlay();

    for (auto& edge : mEdges)
        edge.shown = false;

    mAllDirty = true;
    return true;
}

namespace
{
/** Takes an edge table's levels into a buffer of one byte per pixel. */
struct LevelRecorder
{
    juce::uint8* levels;
    int width;
    int y = 0;

    void setEdgeTableYPos (int newY) noexcept { y = newY; }
    void handleEdgeTablePixel (int x, int alpha) noexcept { levels[y * width + x] = (juce::uint8) alpha; }
    void handleEdgeTablePixelFull (int x) noexcept { levels[y * width + x] = 255; }
    void handleEdgeTableLine (int x, int count, int alpha) noexcept { std::fill_n (levels + y * width + x, count, (juce::uint8) alpha); }
    void handleEdgeTableLineFull (int x, int count) noexcept { std::fill_n (levels + y * width + x, count, (juce::uint8) 255); }
};
} // namespace

void ZELOrvelFilterResponseSpectra::measureOutline()
{
    // The levels JUCE's clip to the outline would give each pixel; without an outline, all
    // lies inside.
    mInside.assign ((size_t) (mWidth * mHeight), mLook.outline.isEmpty() ? (juce::uint8) 255 : (juce::uint8) 0);

    if (! mLook.outline.isEmpty())
    {
        const juce::EdgeTable table ({ 0, 0, mWidth, mHeight }, mLook.outline, juce::AffineTransform::scale (mLook.pixelScale));
        LevelRecorder recorder { mInside.data(), mWidth };
        table.iterate (recorder);
    }

    // Per column its longest run of rows wholly inside, drawn without a look at each pixel's
    // level. (JUCE's clip gives the display's last column a level just short of whole, so no
    // whole row lies inside.)
    mColumnInside.assign ((size_t) mWidth, {});

    for (int column = 0; column < mWidth; ++column)
    {
        auto& longest = mColumnInside[(size_t) column];

        for (int row = 0; row < mHeight;)
        {
            if (mInside[(size_t) (row * mWidth + column)] != 255)
            {
                ++row;
                continue;
            }

            const auto start = row;

            while (row < mHeight && mInside[(size_t) (row * mWidth + column)] == 255)
                ++row;

            if (row - start > longest.last - longest.first + 1)
                longest = { start, row - 1 };
        }
    }
}

void ZELOrvelFilterResponseSpectra::setOverlay (const juce::Image& overlay)
{
    jassert (! overlay.isValid() || (overlay.getWidth() == mWidth && overlay.getHeight() == mHeight));
    mOverlay = overlay.isValid() && overlay.getWidth() == mWidth && overlay.getHeight() == mHeight ? overlay.convertedToFormat (juce::Image::ARGB)
                                                                                                   : juce::Image();
    measureOverlay();
    mAllDirty = true;
}

void ZELOrvelFilterResponseSpectra::measureOverlay()
{
    // The curves' fill is a vertical gradient: deep below the curves a row of the overlay has
    // one colour. Rows of a column from where it has that colour down to the bottom take the
    // overlay from a table of rows instead of a blend per pixel. The colour is read in the
    // column whose overlay starts highest (its top lies above every other column's).
    mOverlayPlainFrom.assign ((size_t) mWidth, mHeight);

    for (auto& rows : mRowUnderFillsAndOverlay)
        rows.clear();

    if (! mOverlay.isValid())
        return;

    const juce::Image::BitmapData data (mOverlay, juce::Image::BitmapData::readOnly);
    const auto pixel = [&data] (int column, int row)
    { return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (column, row))->getNativeARGB(); };

    int reference = 0, highest = mHeight;

    for (int column = 0; column < mWidth; ++column)
    {
        int row = 0;

        while (row < highest && pixel (column, row) == 0)
            ++row;

        if (row < highest)
        {
            highest = row;
            reference = column;
        }
    }

    for (auto& rows : mRowUnderFillsAndOverlay)
        rows.resize ((size_t) mHeight);

    for (int row = 0; row < mHeight; ++row)
    {
        const auto* over = reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (reference, row));

        for (size_t fills = 0; fills < mRowUnderFills.size(); ++fills)
        {
            auto value = mRowUnderFills[fills][(size_t) row];
            value.blend (*over);
            mRowUnderFillsAndOverlay[fills][(size_t) row] = value;
        }
    }

    for (int column = 0; column < mWidth; ++column)
    {
        int row = mHeight;

        while (row > 0 && pixel (column, row - 1) == pixel (reference, row - 1))
            --row;

        mOverlayPlainFrom[(size_t) column] = row;
    }
}

void ZELOrvelFilterResponseSpectra::setOutline (Outline which, const std::vector<juce::Point<float>>& line, float cornerRadius)
{
    sampleEdge (line, cornerRadius, mEdges[(size_t) which], which == output);
    mEdgeChanged[(size_t) which] = true;
    mChanged = true;
}

namespace
{
/** A segment's length as glibc's hypotf computes it (in double, rounded once to float), without
    the call: the same either way along the segment. */
float segmentLength (juce::Point<float> from, juce::Point<float> to) noexcept
{
    const auto dx = (double) (to.x - from.x), dy = (double) (to.y - from.y);
    return (float) std::sqrt (dx * dx + dy * dy);
}

/** The point a corner's curve starts or ends at: from the corner towards a neighbour by the
    radius, at most half the way (length, the way's). */
juce::Point<float> cornerCut (juce::Point<float> corner, juce::Point<float> neighbour, float length, float radius) noexcept
{
    return length > 0.0f ? corner + (neighbour - corner) * std::min (0.5f, radius / length) : corner;
}
} // namespace

ZELOrvelFilterResponseSpectra::Piece ZELOrvelFilterResponseSpectra::segment (juce::Point<float> from, juce::Point<float> to) noexcept
{
    const auto dx = to.x - from.x;
    return { from.x, to.x, from.y, dx > 0.0f ? (to.y - from.y) / dx : 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, false };
}

ZELOrvelFilterResponseSpectra::Piece ZELOrvelFilterResponseSpectra::curve (juce::Point<float> from, juce::Point<float> control,
                                                                           juce::Point<float> to) noexcept
{
    const auto a = from - control * 2.0f + to;
    const auto b = (control - from) * 2.0f;
    return { from.x, to.x, from.y, 0.0f, a.x, b.x, a.y, b.y, true };
}

template <bool withSlopes>
void ZELOrvelFilterResponseSpectra::samplePieces (float* heights, float* slopes, size_t count) const noexcept
{
    const auto sampleX = [] (size_t i)
    { return ((float) (int) i + 0.5f) / (float) samplesPerPixel; };
    size_t i = 0;

    // Piece by piece, each over the samples up to its end (the last, all that are left), with
    // its figures held for them.
    for (size_t piece = 0; piece < mPieces.size() && i < count; ++piece)
    {
        const auto& p = mPieces[piece];
        auto end = i;

        if (piece + 1 == mPieces.size())
        {
            end = count;
        }
        else
        {
            // The last sample at or before x1 as the samples' spacing places it, then made
            // exact by the samples' own positions (a NaN end takes all that are left).
            const auto guess = (float) samplesPerPixel * p.x1 - 0.5f;
            end = ! (guess < (float) count) ? count : guess < (float) (int) i ? i
                                                                              : std::min (count, (size_t) guess + 1);

            while (end < count && ! (p.x1 < sampleX (end)))
                ++end;

            while (end > i && p.x1 < sampleX (end - 1))
                --end;
        }

        if (p.curve)
        {
            // x (t) rises from x0 to x1 (bx >= 0): its root in [0, 1], in the form that stays
            // exact as ax goes to 0.
            const auto bx2 = p.bx * p.bx, ax4 = 4.0f * p.ax, ax2 = 2.0f * p.ax, ay2 = 2.0f * p.ay;

#if defined(__SSE__) || defined(_M_X64)
            // Four samples at once, each step as the plain loop below takes it (std::max (0, v)
            // is 0 < v ? v : 0, as _mm_max_ps (v, 0); jlimit (0, 1, v) as _mm_min_ps (1,
            // _mm_max_ps (0, v))). Samples past the piece's end are written, and then again by
            // the pieces they belong to.
            const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);

            for (; i < end && i + 4 <= count; i += 4)
            {
                const auto index = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 ((int) i), _mm_set_epi32 (3, 2, 1, 0)));
                const auto x = _mm_div_ps (_mm_add_ps (index, _mm_set1_ps (0.5f)), _mm_set1_ps ((float) samplesPerPixel));
                const auto c = _mm_sub_ps (_mm_set1_ps (p.x0), x);
                const auto root = _mm_sqrt_ps (_mm_max_ps (_mm_sub_ps (_mm_set1_ps (bx2), _mm_mul_ps (_mm_set1_ps (ax4), c)), zero));
                const auto denominator = _mm_add_ps (_mm_set1_ps (p.bx), root);
                const auto ratio = _mm_div_ps (_mm_mul_ps (_mm_set1_ps (-2.0f), c), denominator);
                const auto t = _mm_and_ps (_mm_cmpgt_ps (denominator, zero), _mm_min_ps (one, _mm_max_ps (zero, ratio)));
                _mm_storeu_ps (heights + i, _mm_add_ps (_mm_set1_ps (p.y0), _mm_mul_ps (t, _mm_add_ps (_mm_set1_ps (p.by), _mm_mul_ps (t, _mm_set1_ps (p.ay))))));

                if constexpr (withSlopes)
                {
                    const auto dx = _mm_add_ps (_mm_set1_ps (p.bx), _mm_mul_ps (_mm_set1_ps (ax2), t));
                    const auto dy = _mm_add_ps (_mm_set1_ps (p.by), _mm_mul_ps (_mm_set1_ps (ay2), t));
                    _mm_storeu_ps (slopes + i, _mm_and_ps (_mm_cmpneq_ps (dx, zero), _mm_div_ps (dy, dx)));
                }
            }
#endif

            for (; i < end; ++i)
            {
                const auto c = p.x0 - sampleX (i);
                const auto denominator = p.bx + std::sqrt (std::max (0.0f, bx2 - ax4 * c));
                const auto t = denominator > 0.0f ? juce::jlimit (0.0f, 1.0f, -2.0f * c / denominator) : 0.0f;
                heights[i] = p.y0 + t * (p.by + t * p.ay);

                if constexpr (withSlopes)
                {
                    const auto dx = p.bx + ax2 * t;
                    slopes[i] = dx != 0.0f ? (p.by + ay2 * t) / dx : 0.0f;
                }
            }
        }
        else
        {
            const auto width = p.x1 - p.x0;

            for (; i < end; ++i)
            {
                heights[i] = p.y0 + p.k * juce::jlimit (0.0f, width, sampleX (i) - p.x0);

                if constexpr (withSlopes)
                    slopes[i] = p.k;
            }
        }

        i = end;
    }
}

void ZELOrvelFilterResponseSpectra::sampleEdge (const std::vector<juce::Point<float>>& line, float cornerRadius, Edge& edge, bool withLine)
{
    edge.shown = line.size() >= 2;

    if (! edge.shown)
        return;

    // The rounded line as straight stretches between the corners' curves, in device pixels.
    // The corners at its two ends join the outline's sides, beyond the display.
    const auto scale = mLook.pixelScale;
    const auto radius = cornerRadius * scale;
    // A segment and a curve per corner, and the last segment: written in place.
    mPieces.resize (2 * line.size() - 3);
    auto* piece = mPieces.data();
    auto from = line.front() * scale;
    // Each segment's length serves the corners at both its ends: taken once, carried along.
    auto previous = from;
    auto corner = line[1] * scale;
    auto lengthBefore = segmentLength (corner, previous);

    for (size_t i = 1; i + 1 < line.size(); ++i)
    {
        const auto next = line[i + 1] * scale;
        const auto lengthAfter = segmentLength (corner, next);
        const auto start = cornerCut (corner, previous, lengthBefore, radius);
        const auto end = cornerCut (corner, next, lengthAfter, radius);
        *piece++ = segment (from, start);
        *piece++ = curve (start, corner, end);
        from = end;
        previous = corner;
        corner = next;
        lengthBefore = lengthAfter;
    }

    *piece = segment (from, line.back() * scale);

    const auto count = (size_t) mWidth * samplesPerPixel;
    edge.y.resize (count);

    // The input's edge needs no slopes: a division per sample less.
    if (withLine)
    {
        mSlopes.resize (count);
        samplePieces<true> (edge.y.data(), mSlopes.data(), count);
    }
    else
    {
        samplePieces<false> (edge.y.data(), nullptr, count);
    }

    if (! withLine)
        return;

    // A line of half width w covers, on a vertical through a point of a straight edge of slope k,
    // w * sqrt (1 + k^2) either way. Where the edge turns within w of the point (a drop between
    // two bins) that would reach far past the drop: the line covers no more than the edge's own
    // heights within w sideways, plus w.
    const auto& slope = mSlopes;
    const auto halfWidth = mEdgeHalfWidth * mLook.pixelScale;
    const auto window = (size_t) std::ceil (halfWidth * samplesPerPixel);
    edge.lineTop.resize (count);
    edge.lineBottom.resize (count);

    // The heights within the window either way: the window is a few samples, so plain loops
    // over its offsets (the compiler takes several samples at once) beat a search per sample.
    auto& lowest = edge.lineTop;
    auto& highest = edge.lineBottom;
    std::copy (edge.y.begin(), edge.y.end(), lowest.begin());
    std::copy (edge.y.begin(), edge.y.end(), highest.begin());

    for (size_t offset = 1; offset <= window && offset < count; ++offset)
    {
        for (size_t i = 0; i + offset < count; ++i)
        {
            lowest[i] = std::min (lowest[i], edge.y[i + offset]);
            highest[i] = std::max (highest[i], edge.y[i + offset]);
        }

        for (size_t i = offset; i < count; ++i)
        {
            lowest[i] = std::min (lowest[i], edge.y[i - offset]);
            highest[i] = std::max (highest[i], edge.y[i - offset]);
        }
    }

    size_t i = 0;

#if defined(__SSE__) || defined(_M_X64)
    // Four samples at once, each step as the plain loop below takes it (std::min (a, b) is
    // b < a ? b : a, as _mm_min_ps (b, a)): one pass per new outline of the output.
    const auto half = _mm_set1_ps (halfWidth);

    for (; i + 4 <= count; i += 4)
    {
        const auto k = _mm_loadu_ps (slope.data() + i);
        const auto y = _mm_loadu_ps (edge.y.data() + i);
        const auto straight = _mm_mul_ps (half, _mm_sqrt_ps (_mm_add_ps (_mm_set1_ps (1.0f), _mm_mul_ps (k, k))));
        const auto up = _mm_min_ps (_mm_add_ps (_mm_sub_ps (y, _mm_loadu_ps (lowest.data() + i)), half), straight);
        const auto down = _mm_min_ps (_mm_add_ps (_mm_sub_ps (_mm_loadu_ps (highest.data() + i), y), half), straight);
        _mm_storeu_ps (lowest.data() + i, _mm_sub_ps (y, up));
        _mm_storeu_ps (highest.data() + i, _mm_add_ps (y, down));
    }
#endif

    for (; i < count; ++i)
    {
        const auto straight = halfWidth * std::sqrt (1.0f + slope[i] * slope[i]);
        lowest[i] = edge.y[i] - std::min (straight, edge.y[i] - lowest[i] + halfWidth);
        highest[i] = edge.y[i] + std::min (straight, highest[i] - edge.y[i] + halfWidth);
    }
}

ZELOrvelFilterResponseSpectra::Rows ZELOrvelFilterResponseSpectra::edgeRows (Outline which, int column) const
{
    const auto& edge = mEdges[(size_t) which];

    if (! edge.shown)
        return {};

    const auto first = (size_t) (column * samplesPerPixel);
    const auto& tops = which == output ? edge.lineTop : edge.y;
    const auto& bottoms = which == output ? edge.lineBottom : edge.y;
    static_assert (samplesPerPixel == 4);

#if defined(__SSE__) || defined(_M_X64)
    // The lowest and highest of the column's four samples at once: every render asks this of
    // both edges in every column.
    auto low = _mm_loadu_ps (tops.data() + first);
    auto high = _mm_loadu_ps (bottoms.data() + first);
    low = _mm_min_ps (low, _mm_shuffle_ps (low, low, _MM_SHUFFLE (2, 3, 0, 1)));
    high = _mm_max_ps (high, _mm_shuffle_ps (high, high, _MM_SHUFFLE (2, 3, 0, 1)));
    low = _mm_min_ps (low, _mm_shuffle_ps (low, low, _MM_SHUFFLE (1, 0, 3, 2)));
    high = _mm_max_ps (high, _mm_shuffle_ps (high, high, _MM_SHUFFLE (1, 0, 3, 2)));
    const auto top = _mm_cvtss_f32 (low);
    const auto bottom = _mm_cvtss_f32 (high);
#else
    const auto top = *std::min_element (tops.begin() + (long) first, tops.begin() + (long) first + samplesPerPixel);
    const auto bottom = *std::max_element (bottoms.begin() + (long) first, bottoms.begin() + (long) first + samplesPerPixel);
#endif

    return { (int) juce::jlimit (-1.0f, (float) mHeight, std::floor (top)),
             (int) juce::jlimit (-1.0f, (float) mHeight, std::floor (bottom)) };
}

namespace
{
juce::uint32 toAlpha (float coverage) noexcept
{
    return (juce::uint32) juce::jlimit (0, 255, juce::roundToInt (coverage * 255.0f));
}

/** Of a pixel row ending at rowEnd, the shares below each of a column's sample heights, summed:
    written plainly, so the compiler can take the four samples at once. */
float sharesBelow (const float* heights, float rowEnd) noexcept
{
    static_assert (ZELOrvelFilterResponseSpectra::samplesPerPixel == 4);

#if defined(__SSE__) || defined(_M_X64)
    // The four shares at once, each as std::min (1, std::max (0, share)) gives it (a share that
    // is not a number counts 0), summed in the same order as one at a time.
    const auto shares = _mm_min_ps (_mm_max_ps (_mm_sub_ps (_mm_set1_ps (rowEnd), _mm_loadu_ps (heights)), _mm_setzero_ps()),
                                    _mm_set1_ps (1.0f));
    auto sum = _mm_add_ss (_mm_setzero_ps(), shares);
    sum = _mm_add_ss (sum, _mm_shuffle_ps (shares, shares, _MM_SHUFFLE (1, 1, 1, 1)));
    sum = _mm_add_ss (sum, _mm_shuffle_ps (shares, shares, _MM_SHUFFLE (2, 2, 2, 2)));
    sum = _mm_add_ss (sum, _mm_shuffle_ps (shares, shares, _MM_SHUFFLE (3, 3, 3, 3)));
    return _mm_cvtss_f32 (sum);
#else
    float sum = 0.0f;

    for (int j = 0; j < ZELOrvelFilterResponseSpectra::samplesPerPixel; ++j)
        sum += std::min (1.0f, std::max (0.0f, rowEnd - heights[j]));

    return sum;
#endif
}
} // namespace

forcedinline juce::PixelARGB ZELOrvelFilterResponseSpectra::blendSpectra (const ColumnSamples& samples, int row,
                                                                          juce::PixelARGB colour) const noexcept
{
    const auto rowEnd = (float) (row + 1);
    constexpr auto share = 1.0f / (float) samplesPerPixel;
    juce::PixelARGB value (0, 0, 0, 0);

    // Each edge's fill is whole below its rows, absent above them; only across them is a
    // pixel shared, and there the samples across the column say how much.
    if (samples.in != nullptr && row >= samples.inRows.first)
    {
        if (row > samples.inRows.last)
            value.blend (colour);
        else
            value.blend (colour, toAlpha (sharesBelow (samples.in, rowEnd) * share));
    }

    if (samples.out != nullptr && row >= samples.outRows.first)
    {
        if (row > samples.outRows.last)
        {
            value.blend (colour);
        }
        else
        {
            const auto line = sharesBelow (samples.outTop, rowEnd) - sharesBelow (samples.outBottom, rowEnd);
            value.blend (mEdgePixel, toAlpha (line * share));
            value.blend (colour, toAlpha (sharesBelow (samples.out, rowEnd) * share));
        }
    }

    return value;
}

namespace
{
#if JUCE_LITTLE_ENDIAN && ! JUCE_ANDROID
/** Stores an opaque pixel's ARGB word into an RGB image's pixel: the word's three low bytes in
    memory are the RGB pixel's own order, stored as two and one instead of three. */
forcedinline void storeRGB (juce::uint8* dest, juce::uint32 word) noexcept
{
    const auto low = (juce::uint16) word;
    std::memcpy (dest, &low, sizeof (low));
    dest[2] = (juce::uint8) (word >> 16);
}
#endif

forcedinline void storeRGB (juce::uint8* dest, juce::PixelARGB value) noexcept
{
#if JUCE_LITTLE_ENDIAN && ! JUCE_ANDROID
    storeRGB (dest, value.getNativeARGB());
#else
    reinterpret_cast<juce::PixelRGB*> (dest)->set (value);
#endif
}
} // namespace

void ZELOrvelFilterResponseSpectra::renderRows (juce::Image::BitmapData& data, const juce::Image::BitmapData* overlay, int column,
                                                Rows rows, const std::array<Rows, 2>& edges)
{
    const auto first = std::max (0, rows.first), last = std::min (mHeight - 1, rows.last);

    if (first > last)
        return;

    // Everything a pixel reads, in locals: the stores into the image are bytes, which may alias
    // any member, so the compiler would load each again after every pixel.
    const auto& in = edges[input];
    const auto& out = edges[output];
    const bool inShown = mEdges[input].shown, outShown = mEdges[output].shown;
    const auto base = (size_t) (column * samplesPerPixel);
    const ColumnSamples samples { inShown ? mEdges[input].y.data() + base : nullptr,
                                  outShown ? mEdges[output].y.data() + base : nullptr,
                                  outShown ? mEdges[output].lineTop.data() + base : nullptr,
                                  outShown ? mEdges[output].lineBottom.data() + base : nullptr,
                                  in,
                                  out };
    const auto plainFrom = mOverlayPlainFrom[(size_t) column];
    const auto background = mBackgroundPixel;
    const auto* rowColour = mRowColour.data();
    const auto inside = mColumnInside[(size_t) column];
    const auto stride = data.lineStride;
    auto* dest = data.getPixelPointer (column, first);
    const auto overStride = overlay != nullptr ? overlay->lineStride : 0;
    const auto* over = overlay != nullptr ? overlay->getPixelPointer (column, first) : nullptr;

    // The column's rows in runs over which nothing a pixel depends on but its row changes: the
    // edges' rows begin or end, the overlay turns plain, the column's run inside the outline
    // starts or stops.
    // The rows where a run ends, in order: at most seven, sorted in place.
    std::array<int, 8> ends;
    size_t endCount = 0;
    const auto addEnd = [&] (int boundary)
    {
        if (boundary <= first || boundary > last)
            return;

        auto k = endCount++;

        for (; k > 0 && ends[k - 1] > boundary; --k)
            ends[k] = ends[k - 1];

        ends[k] = boundary;
    };

    if (inShown)
    {
        addEnd (in.first);
        addEnd (in.last + 1);
    }

    if (outShown)
    {
        addEnd (out.first);
        addEnd (out.last + 1);
    }

    addEnd (plainFrom);
    addEnd (inside.first);
    addEnd (inside.last + 1);
    ends[endCount++] = last + 1;

    auto row = first;

    for (size_t next = 0; next < endCount; ++next)
    {
        const auto end = ends[next];

        if (end == row)
            continue;

        const auto count = end - row;

        if (row >= inside.first && row <= inside.last)
        {
            renderRun (dest, stride, over, overStride, samples, row, count, plainFrom);
            dest += (ptrdiff_t) count * stride;
            over += (ptrdiff_t) count * overStride;
            row = end;
            continue;
        }

        // At the rounded corners each layer covers the share of the pixel inside the outline,
        // as JUCE draws a layer under a clip to the outline.
        for (; row < end; ++row, dest += stride, over += overStride)
        {
            const auto level = (juce::uint32) mInside[(size_t) (row * mWidth + column)];

            if (level == 255)
            {
                renderRun (dest, stride, over, overStride, samples, row, 1, plainFrom);
                continue;
            }

            auto value = background;
            value.blend (blendSpectra (samples, row, rowColour[(size_t) row]), level);

            if (over != nullptr)
                value.blend (*reinterpret_cast<const juce::PixelARGB*> (over), level);

            storeRGB (dest, value);
        }
    }
}

#if defined(__SSE2__) || defined(_M_X64)
namespace
{
/** Four rows' alphas from a column's four samples of one height: the shares below each sample,
    summed, as sharesBelow and toAlpha take them one row at a time. */
forcedinline __m128 sharesBelowFour (const float* heights, __m128 rowEnds) noexcept
{
    static_assert (ZELOrvelFilterResponseSpectra::samplesPerPixel == 4);
    // The four samples in one load, each spread over the lanes. The sum starts at the first
    // share: 0 plus a share in [0, 1] (never -0, which _mm_max_ps turns to +0) is that share.
    const auto samples = _mm_loadu_ps (heights);
    const auto zero = _mm_setzero_ps(), one = _mm_set1_ps (1.0f);
    const auto share = [&] (__m128 height)
    { return _mm_min_ps (_mm_max_ps (_mm_sub_ps (rowEnds, height), zero), one); };
    auto sum = share (_mm_shuffle_ps (samples, samples, _MM_SHUFFLE (0, 0, 0, 0)));
    sum = _mm_add_ps (sum, share (_mm_shuffle_ps (samples, samples, _MM_SHUFFLE (1, 1, 1, 1))));
    sum = _mm_add_ps (sum, share (_mm_shuffle_ps (samples, samples, _MM_SHUFFLE (2, 2, 2, 2))));
    return _mm_add_ps (sum, share (_mm_shuffle_ps (samples, samples, _MM_SHUFFLE (3, 3, 3, 3))));
}

/** toAlpha of four coverages, as 16-bit lanes: each pixel's alpha in its own four lanes, for
    the first two pixels and for the last two. */
struct AlphasFour
{
    __m128i low, high;
};

forcedinline AlphasFour alphasFour (__m128 coverage) noexcept
{
    // juce::roundToInt rounds to even, as the conversion does; clamped after it, in 16 bits.
    const auto rounded = _mm_cvtps_epi32 (_mm_mul_ps (coverage, _mm_set1_ps (255.0f)));
    auto alphas = _mm_packs_epi32 (rounded, rounded);
    alphas = _mm_min_epi16 (_mm_max_epi16 (alphas, _mm_setzero_si128()), _mm_set1_epi16 (255));
    const auto pairs = _mm_unpacklo_epi16 (alphas, alphas);
    return { _mm_unpacklo_epi32 (pairs, pairs), _mm_unpackhi_epi32 (pairs, pairs) };
}

/** juce::PixelARGB::blend (src) of two pixels in 16-bit lanes: each component the source's
    plus the destination's times 256 less the source's alpha, over 256, at most 255. */
forcedinline __m128i blendTwo (__m128i dest, __m128i src) noexcept
{
    const auto alpha = _mm_shufflehi_epi16 (_mm_shufflelo_epi16 (src, _MM_SHUFFLE (3, 3, 3, 3)), _MM_SHUFFLE (3, 3, 3, 3));
    const auto kept = _mm_srli_epi16 (_mm_mullo_epi16 (dest, _mm_sub_epi16 (_mm_set1_epi16 (256), alpha)), 8);
    return _mm_min_epi16 (_mm_add_epi16 (src, kept), _mm_set1_epi16 (255));
}

/** juce::PixelARGB::blend (src, extraAlpha): the source's components scaled first. */
forcedinline __m128i blendTwo (__m128i dest, __m128i src, __m128i extraAlpha) noexcept
{
    return blendTwo (dest, _mm_srli_epi16 (_mm_mullo_epi16 (src, extraAlpha), 8));
}

/** Blends four rows' overlay pixels (those of the first count rows) over four pixels in 16-bit
    lanes and stores the first count: a transparent overlay pixel leaves the one under it as it
    is, so all are blended. */
forcedinline void blendOverlayAndStore (__m128i low, __m128i high, juce::uint8* dest, int stride, const juce::uint8* over,
                                        int overStride, int count) noexcept
{
    const auto zero = _mm_setzero_si128();

    if (over != nullptr)
    {
        const auto pixel = [over, overStride, count] (int k)
        {
            juce::uint32 value = 0;

            if (k < count)
                std::memcpy (&value, over + (ptrdiff_t) k * overStride, sizeof (value));

            return _mm_cvtsi32_si128 ((int) value);
        };
        low = blendTwo (low, _mm_unpacklo_epi8 (_mm_unpacklo_epi32 (pixel (0), pixel (1)), zero));
        high = blendTwo (high, _mm_unpacklo_epi8 (_mm_unpacklo_epi32 (pixel (2), pixel (3)), zero));
    }

    auto pixels = _mm_packus_epi16 (low, high);

    for (int k = 0; k < count; ++k, dest += stride, pixels = _mm_srli_si128 (pixels, 4))
        storeRGB (dest, (juce::uint32) _mm_cvtsi128_si32 (pixels));
}
} // namespace

forcedinline void ZELOrvelFilterResponseSpectra::renderAcrossFour (juce::uint8* dest, int stride, const juce::uint8* over, int overStride,
                                                                   const ColumnSamples& samples, int row, int count) const noexcept
{
    // Four rows at once (of which the first count are stored), each pixel's arithmetic as
    // blendSpectra and juce::PixelARGB's blends take it one at a time (they work on two
    // components at once in 32 bits, each in 16). mRowColour runs three rows past the bottom.
    const auto& in = samples.inRows;
    const auto& out = samples.outRows;
    const auto zero = _mm_setzero_si128();
    const auto rowEnds = _mm_cvtepi32_ps (_mm_add_epi32 (_mm_set1_epi32 (row + 1), _mm_set_epi32 (3, 2, 1, 0)));
    const auto share = _mm_set1_ps (1.0f / (float) samplesPerPixel);
    const auto colours = _mm_loadu_si128 (reinterpret_cast<const __m128i*> (mRowColour.data() + row));
    const auto colourLow = _mm_unpacklo_epi8 (colours, zero), colourHigh = _mm_unpackhi_epi8 (colours, zero);
    auto low = zero, high = zero; // the spectra's pixels, rows 0 and 1, rows 2 and 3

    if (samples.in != nullptr && row >= in.first)
    {
        if (row > in.last)
        {
            low = blendTwo (low, colourLow);
            high = blendTwo (high, colourHigh);
        }
        else
        {
            const auto [alphaLow, alphaHigh] = alphasFour (_mm_mul_ps (sharesBelowFour (samples.in, rowEnds), share));
            low = blendTwo (low, colourLow, alphaLow);
            high = blendTwo (high, colourHigh, alphaHigh);
        }
    }

    if (samples.out != nullptr && row >= out.first)
    {
        if (row > out.last)
        {
            low = blendTwo (low, colourLow);
            high = blendTwo (high, colourHigh);
        }
        else
        {
            const auto edge = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) mEdgePixel.getNativeARGB()), zero);
            const auto line = _mm_sub_ps (sharesBelowFour (samples.outTop, rowEnds), sharesBelowFour (samples.outBottom, rowEnds));
            const auto [lineLow, lineHigh] = alphasFour (_mm_mul_ps (line, share));
            low = blendTwo (low, edge, lineLow);
            high = blendTwo (high, edge, lineHigh);
            const auto [alphaLow, alphaHigh] = alphasFour (_mm_mul_ps (sharesBelowFour (samples.out, rowEnds), share));
            low = blendTwo (low, colourLow, alphaLow);
            high = blendTwo (high, colourHigh, alphaHigh);
        }
    }

    const auto background = _mm_unpacklo_epi8 (_mm_set1_epi32 ((int) mBackgroundPixel.getNativeARGB()), zero);
    low = blendTwo (background, low);
    high = blendTwo (background, high);

    blendOverlayAndStore (low, high, dest, stride, over, overStride, count);
}
#endif

void ZELOrvelFilterResponseSpectra::renderRun (juce::uint8* dest, int stride, const juce::uint8* over, int overStride,
                                               const ColumnSamples& samples, int row, int count, int plainFrom) const noexcept
{
    const auto& in = samples.inRows;
    const auto& out = samples.outRows;
    const bool inShown = samples.in != nullptr, outShown = samples.out != nullptr;
    const auto end = row + count;

    // Rows across an edge take its samples' shares; rows clear of both edges' rows lie under no
    // fill, one or both: one of three colours, with the overlay's, deep below the curves,
    // already over them.
    if ((inShown && row >= in.first && row <= in.last) || (outShown && row >= out.first && row <= out.last))
    {
#if defined(__SSE2__) || defined(_M_X64)
        for (; row < end; row += 4, dest += 4 * (ptrdiff_t) stride, over += 4 * (ptrdiff_t) overStride)
            renderAcrossFour (dest, stride, over, overStride, samples, row, std::min (4, end - row));
#else
        const auto background = mBackgroundPixel;
        const auto* rowColour = mRowColour.data();

        for (; row < end; ++row, dest += stride, over += overStride)
        {
            auto value = background;
            value.blend (blendSpectra (samples, row, rowColour[(size_t) row]));

            if (over != nullptr && reinterpret_cast<const juce::PixelARGB*> (over)->getNativeARGB() != 0)
                value.blend (*reinterpret_cast<const juce::PixelARGB*> (over));

            storeRGB (dest, value);
        }
#endif

        return;
    }

    const auto fills = (size_t) ((inShown && row > in.last ? 1 : 0) + (outShown && row > out.last ? 1 : 0));

    if (row >= plainFrom)
    {
        const auto* colours = mRowUnderFillsAndOverlay[fills].data();

        for (; row < end; ++row, dest += stride)
            storeRGB (dest, colours[row]);

        return;
    }

    const auto* colours = mRowUnderFills[fills].data();

    if (over == nullptr)
    {
        for (; row < end; ++row, dest += stride)
            storeRGB (dest, colours[row]);

        return;
    }

    for (; row < end; ++row, dest += stride, over += overStride)
    {
        auto value = colours[row];
        const auto& overPixel = *reinterpret_cast<const juce::PixelARGB*> (over);

        if (overPixel.getNativeARGB() != 0)
            value.blend (overPixel);

        storeRGB (dest, value);
    }
}

const juce::Image& ZELOrvelFilterResponseSpectra::render()
{
    if (! (mChanged || mAllDirty))
        return mImage;

    const bool shownChanged = mDrawnShown[input] != mEdges[input].shown || mDrawnShown[output] != mEdges[output].shown;
    juce::Image::BitmapData data (mImage, juce::Image::BitmapData::writeOnly);
    std::optional<juce::Image::BitmapData> overlay;

    if (mOverlay.isValid())
        overlay.emplace (mOverlay, juce::Image::BitmapData::readOnly);

    const auto* overlayData = overlay.has_value() ? &*overlay : nullptr;

    for (int column = 0; column < mWidth; ++column)
    {
        auto& drawn = mDrawnRows[(size_t) column];
        const std::array<Rows, 2> now { edgeRows (input, column), edgeRows (output, column) };

        if (mAllDirty || shownChanged)
        {
            renderRows (data, overlayData, column, { 0, mHeight - 1 }, now);
            mAllRewritten = true;
        }
        else
        {
            // A row's pixel depends only on the edges that cross it and on which lie above it:
            // rows outside both edges' old and new rows keep theirs. Where the two edges' runs
            // meet (the output's spectrum near the input's) they are drawn once.
            std::array<Rows, 2> runs;

            for (size_t which = 0; which < 2; ++which)
                if (mEdgeChanged[which])
                    runs[which] = { std::min (now[which].first, drawn[which].first), std::max (now[which].last, drawn[which].last) };

            const auto& a = runs[input];
            const auto& b = runs[output];

            auto& rewritten = mRewritten[(size_t) column];
            const auto note = [&rewritten] (size_t slot, Rows run)
            {
                if (run.last < run.first)
                    return;

                auto& r = rewritten[slot];
                r = r.last < r.first ? run : Rows { std::min (r.first, run.first), std::max (r.last, run.last) };
            };

            if (a.last >= a.first && b.last >= b.first && a.first <= b.last + 1 && b.first <= a.last + 1)
            {
                const Rows both { std::min (a.first, b.first), std::max (a.last, b.last) };
                renderRows (data, overlayData, column, both, now);
                note (input, both);
            }
            else
            {
                renderRows (data, overlayData, column, a, now);
                renderRows (data, overlayData, column, b, now);
                note (input, a);
                note (output, b);
            }
        }

        drawn = now;
    }

    mDrawnShown[input] = mEdges[input].shown;
    mDrawnShown[output] = mEdges[output].shown;
    mAllDirty = false;
    mChanged = false;
    mEdgeChanged = { false, false };
    return mImage;
}

juce::RectangleList<int> ZELOrvelFilterResponseSpectra::takeRewritten (int bandWidth)
{
    juce::RectangleList<int> areas;

    if (std::exchange (mAllRewritten, false))
    {
        std::fill (mRewritten.begin(), mRewritten.end(), std::array<Rows, 2> {});
        areas.add ({ 0, 0, mWidth, mHeight });
        return areas;
    }

    bandWidth = std::max (1, bandWidth);
    std::optional<juce::Rectangle<int>> pending;

    for (int start = 0; start < (int) mRewritten.size(); start += bandWidth)
    {
        const auto end = std::min ((int) mRewritten.size(), start + bandWidth);
        int top = mHeight, bottom = -1;

        for (int column = start; column < end; ++column)
        {
            for (auto& run : mRewritten[(size_t) column])
            {
                if (run.first <= run.last)
                {
                    top = std::min (top, std::max (0, run.first));
                    bottom = std::max (bottom, std::min (mHeight - 1, run.last));
                }

                run = {};
            }
        }

        if (top > bottom)
            continue;

        const juce::Rectangle<int> area (start, top, end - start, bottom - top + 1);

        if (! pending.has_value())
        {
            pending = area;
            continue;
        }

        // Two bands as one rectangle cost the pixels between their runs; as two, a clip of
        // their own in the repaint and a further copy to the screen (a paint waits for the X
        // server's completion of its last copy only). Joined while the union adds at most
        // joinSlack pixels of the display.
        const auto merged = pending->getUnion (area);
        const auto slack = (double) joinSlack * mLook.pixelScale * mLook.pixelScale;

        if ((double) merged.getWidth() * merged.getHeight() <= (double) pending->getWidth() * pending->getHeight() + (double) area.getWidth() * area.getHeight() + slack)
        {
            pending = merged;
        }
        else
        {
            areas.addWithoutMerging (*pending);
            pending = area;
        }
    }

    if (pending.has_value())
        areas.addWithoutMerging (*pending);

    return areas;
}
