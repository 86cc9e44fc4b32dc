#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

/** Where a spectrum outline changed since its display last took the changes: the outline is a
    line over a fill whose colour depends only on the height, so a pixel that lies inside (or
    outside) both the old and the new line keeps its colour. Only the band between the two lines
    must be drawn again; with noise playing that is a fraction of the display.

    The width is cut into columns, each keeping the height range that any segment of an old or a
    new line crossing it covered. Fixed storage: adding never allocates.

    Not locked: the analyser thread adds and the message thread takes, both under the analyser's
    outline lock. */
class ZELOutlineChanges
{
public:
    ZELOutlineChanges() noexcept;

    static constexpr int numColumns = 24;

    /** The area the lines are drawn in (its x range is cut into the columns); marks it all. */
    void setArea (juce::Rectangle<float> area) noexcept;

    /** Everything must be drawn again (a new area, an outline that appeared or went). */
    void markAll() noexcept;

    /** Adds where a line through the points (x ascending) went from the old heights to the new
        ones. A segment counts when one of its ends or their neighbours moved: the line's corners
        are rounded, and a corner's curve follows its two neighbours. */
    void addChange (const float* x, const float* oldY, const float* newY, size_t numPoints) noexcept;

    /** Adds these changes to another's (of the same area: the two analysers of one display,
        whose bands overlap) and forgets them here. */
    void moveTo (ZELOutlineChanges& target) noexcept;

    bool isEmpty() const noexcept { return ! mAll && ! mAnyMarked; }

    /** The changed area in whole pixels, each range widened by the margin (what a stroke and
        anti-aliasing reach beyond the line), neighbouring columns merged where that adds little
        area (each rectangle costs the host a copy to the screen); then forgets it. */
    juce::RectangleList<int> take (float margin);

private:
    void markColumns (float x0, float x1, float top, float bottom) noexcept;
    void clearMarks() noexcept;
    juce::Rectangle<float> columnArea (int column) const noexcept;

    juce::Rectangle<float> mArea;
    // Per column the range marked, empty (top above bottom) when unmarked.
    std::array<float, numColumns> mTop {}, mBottom {};
    bool mAnyMarked = false;
    bool mAll = true;
};
