/*
 * Keeps, for each of the columns across the drawing area, the height range in which an outline
 * changed, and turns those ranges into the pixel rectangles to repaint. addChange walks the line's
 * segments and marks the columns each moved segment spans through markColumns; anything it cannot
 * place, such as a NaN height or an area without width, falls back to mAll, which is the whole
 * area. moveTo folds one record into another, and take builds the rectangle list; both then clear
 * the source. A column is unmarked while its top lies above its bottom, the state that clearMarks
 * sets up.
 */
#include "dsp/filter/ZELOutlineChanges.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

ZELOutlineChanges::ZELOutlineChanges() noexcept
{
    // Starts fully marked, so the first take repaints the whole area.
    clearMarks();
    mAll = true;
}

void ZELOutlineChanges::setArea (juce::Rectangle<float> area) noexcept
{
    mArea = area;
    markAll();
}

void ZELOutlineChanges::markAll() noexcept
{
    mAll = true;
}

void ZELOutlineChanges::clearMarks() noexcept
{
    mAll = false;
    mAnyMarked = false;
    // With top at the largest float and bottom at the lowest, the first min/max in markColumns
    // takes the new range as it is, and take skips the column until then.
    mTop.fill (std::numeric_limits<float>::max());
    mBottom.fill (std::numeric_limits<float>::lowest());
}

juce::Rectangle<float> ZELOutlineChanges::columnArea (int column) const noexcept
{
    const auto width = mArea.getWidth() / (float) numColumns;
    const auto left = mArea.getX() + width * (float) column;
    return { left, mTop[(size_t) column], width, mBottom[(size_t) column] - mTop[(size_t) column] };
}

void ZELOutlineChanges::markColumns (float x0, float x1, float top, float bottom) noexcept
{
    const auto width = mArea.getWidth();

    // A zero, negative or NaN width (NaN fails the comparison) cannot map x to a column, and
    // neither can a NaN x, so the whole area is marked instead.
    if (! (width > 0.0f) || std::isnan (x0) || std::isnan (x1))
    {
        mAll = true;
        return;
    }

    const auto toColumn = [this, width] (float x)
    {
        // Example: an area at x 100 and 240 wide gives x = 135 the column floor (35 / 240 × 24) =
        // 3; positions outside the area, infinities included, clamp to the first or last column.
        const auto column = std::floor ((x - mArea.getX()) / width * (float) numColumns);
        return (int) juce::jlimit (0.0f, (float) (numColumns - 1), column);
    };

    // The ends are ordered first, so a segment given right to left still covers its columns.
    for (int column = toColumn (std::min (x0, x1)), last = toColumn (std::max (x0, x1)); column <= last; ++column)
    {
        mTop[(size_t) column] = std::min (mTop[(size_t) column], top);
        mBottom[(size_t) column] = std::max (mBottom[(size_t) column], bottom);
    }

    mAnyMarked = true;
}

void ZELOutlineChanges::addChange (const float* x, const float* oldY, const float* newY, size_t numPoints) noexcept
{
    if (mAll)
        return;

    for (size_t i = 1; i < numPoints; ++i)
    {
        // A corner's curve lies between its point and its two neighbours: the segment counts
        // when a point from two before it to one after moved, and takes their heights.
        auto top = std::numeric_limits<float>::max(), bottom = std::numeric_limits<float>::lowest();
        bool moved = false;

        // Segment i runs from point i - 1 to point i and looks at points i - 2 .. i + 1, clipped
        // to the array: with 5 points, i = 1 reads 0..2 and i = 4 reads 2..4.
        for (size_t p = i > 1 ? i - 2 : 0, last = std::min (i + 1, numPoints - 1); p <= last; ++p)
        {
            const auto before = oldY[p], after = newY[p];

            // Never from a sound outline; one that had such a height is drawn whole.
            if (std::isnan (before) || std::isnan (after))
            {
                mAll = true;
                return;
            }

            moved = moved || before != after;
            // The range takes the old and new heights of every point in the window, moved or not,
            // since the rounded curve passes through all of them.
            top = std::min (top, std::min (before, after));
            bottom = std::max (bottom, std::max (before, after));
        }

        if (moved)
            markColumns (x[i - 1], x[i], top, bottom);
    }
}

void ZELOutlineChanges::moveTo (ZELOutlineChanges& target) noexcept
{
    if (target.mArea != mArea)
        target.setArea (mArea);

    target.mAll = target.mAll || mAll;
    target.mAnyMarked = target.mAnyMarked || mAnyMarked;

    // A per-column union; an unmarked source column (largest top, lowest bottom) leaves the
    // target's column as it was.
    for (size_t column = 0; column < (size_t) numColumns; ++column)
    {
        target.mTop[column] = std::min (target.mTop[column], mTop[column]);
        target.mBottom[column] = std::max (target.mBottom[column], mBottom[column]);
    }

    clearMarks();
}

juce::RectangleList<int> ZELOutlineChanges::take (float margin)
{
    juce::RectangleList<int> result;

    if (mAll)
    {
        result.add (mArea.expanded (margin).getSmallestIntegerContainer());
    }
    else
    {
        std::optional<juce::Rectangle<float>> pending;

        for (int column = 0; column < numColumns; ++column)
        {
            // Unmarked columns are skipped without closing the pending rectangle, so a merge can
            // span them.
            if (mTop[(size_t) column] > mBottom[(size_t) column])
                continue;

            const auto area = columnArea (column).expanded (margin);

            if (! pending.has_value())
            {
                pending = area;
                continue;
            }

            // Two columns drawn as one rectangle cost the area between their ranges; as two,
            // a further copy to the screen. Merged while the union adds at most a quarter.
            const auto merged = pending->getUnion (area);

            // Example, both 10 wide: ranges 0..20 and 0..20 give a union of 400, within 1.25 × 400
            // = 500, so they merge; ranges 0..10 and 90..100 give 2000 against 250, so they stay
            // apart.
            if (merged.getWidth() * merged.getHeight() <= 1.25f * (pending->getWidth() * pending->getHeight() + area.getWidth() * area.getHeight()))
            {
                pending = merged;
            }
            else
            {
                result.add (pending->getSmallestIntegerContainer());
                pending = area;
            }
        }

        if (pending.has_value())
            result.add (pending->getSmallestIntegerContainer());
    }

    clearMarks();
    return result;
}
