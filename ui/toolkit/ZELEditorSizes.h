#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>
#include <vector>

/** The editor's sizes as plain functions of the display list and the stored scale factor, so
    that every rule can be checked without a window.

    The editor's content has a fixed base size; the editor is that size times a scale factor
    kept in the global settings. Opening sizes from the stored factor (a missing one becomes the
    preferred factor nearest 1.0 that fits the display under the editor), then shrinks to the
    nearest fitting preferred factor when the result is too large for that display. */
namespace ZELEditorSizes
{
inline constexpr int baseWidth = 746;
inline constexpr int baseHeight = 431;

/** The range a stored factor must lie in; the size limits are these times the base size. */
inline constexpr double minimumFactor = 0.5;
inline constexpr double maximumFactor = 4.0;

/** The share of a display's user area an editor may cover. */
inline constexpr double usableWidthShare = 0.99;
inline constexpr double usableHeightShare = 0.95;

/** One display: its whole area and the part windows may use (without panels and docks). */
struct Display
{
    juce::Rectangle<int> totalArea;
    juce::Rectangle<int> userArea;
};

using DisplayList = std::vector<Display>;

/** JUCE's display list as plain rectangles. Message thread. */
DisplayList getDesktopDisplays();

/** The display under the centre of a rectangle in screen coordinates: the first whose total area
    holds the centre, else the one whose total area's centre is nearest (truncated distance; the
    later one on a tie). Null for an empty list. */
const Display* findDisplay (const DisplayList& displays, juce::Rectangle<int> screenBounds);

/** Whether a factor's size fits the display (99 % of the user area's width, 95 % of its height);
    with no display every factor up to 2.0 fits. */
bool factorFits (double factor, const Display* display);

/** The preferred factor (ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS) nearest the target that
    fits the display; the earlier one on a tie; the smallest when none fits. */
double snapToPreferredFactor (double target, const Display* display);

/** A stored setting as a factor: only a finite number within minimumFactor ... maximumFactor
    counts; anything else (a missing setting, text, 0, NaN, 100) is no factor. */
std::optional<double> readStoredFactor (const juce::var& stored);

/** The size an editor opens at for a factor: each side the base side times the factor,
    truncated. The product is nudged up by 1e-6 first, so that a factor stored from a width
    (447 / 746) gives that width back instead of one pixel less. */
juce::Point<int> openingSize (double factor);

/** The size for a factor chosen in the settings menu: each side rounded, halves up. */
juce::Point<int> roundedSize (double factor);

/** Whether a size fits the display (always, with no display). */
bool sizeFits (juce::Point<int> size, const Display* display);

/** The factor the editor stores for its width. */
double factorForWidth (int width);

/** The factor the content is shown at in an editor of any size: that of the largest rectangle of
    the base aspect ratio that fits inside it. A size of that ratio, rounded or truncated from
    its width, counts as filled by its width (its factor is factorForWidth), though its height
    may be up to a pixel short. */
double factorForSize (juce::Point<int> size);

/** The factor the content is shown at in an editor of any size when a factor is held (the one
    chosen in the settings menu, while the host keeps a window of another size): the held
    factor where factorForSize would show the content more than a pixel wider, otherwise
    factorForSize (a host's window smaller than the held size shows all of the content). */
double shownFactor (juce::Point<int> size, std::optional<double> held);

/** Where the content lies in an editor of any size: the rectangle of shownFactor, centred at
    whole pixels (never above or left of the editor's origin). The editor paints the rest. */
juce::Rectangle<float> contentArea (juce::Point<int> size, std::optional<double> held = std::nullopt);

/** What opening decides. */
struct Opening
{
    /** The factor to store before sizing, when the stored one was missing or unusable. */
    std::optional<double> factorToStore;

    /** The editor's size after opening (its stored factor then follows from the width). */
    juce::Point<int> size;
};

/** The opening of an editor whose top-left corner lies at topLeft on the screen, whose present
    size is currentSize, from the stored setting: the default factor is chosen for the display
    under the editor as it is now; the fit is checked for the display under it at its new size. */
Opening open (const DisplayList& displays, juce::Point<int> topLeft, juce::Point<int> currentSize, const juce::var& stored);
} // namespace ZELEditorSizes
