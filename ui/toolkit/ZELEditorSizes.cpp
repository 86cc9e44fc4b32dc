/*
 * Turns a display list and a stored scale factor into editor sizes and content placement, and only
 * getDesktopDisplays reads JUCE's desktop. open runs the chain: readStoredFactor, else
 * snapToPreferredFactor near 1.0 for the display under the current bounds, then openingSize, then
 * a second display lookup at the new size and, when that size is too large, roundedSize of the
 * nearest fitting preferred factor. factorForSize, shownFactor and contentArea go the other way,
 * from any window size back to the factor and offset the content is drawn at.
 */
#include "ui/toolkit/ZELEditorSizes.h"

#include "constants/ZELGlobalInfoDefines.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cmath>
#include <limits>

namespace ZELEditorSizes
{
namespace
{
// Without display information the largest preferred factor is the limit.
constexpr double factorLimitWithoutDisplay = 2.0;

// Lifts a product that should be whole but lies a rounding error below it (447 / 746 * 746).
constexpr double truncationNudge = 1e-6;

int roundHalfUp (double value)
{
    // floor (x + 0.5) sends every half upwards, negatives too: -2.5 gives -2 where std::round
    // gives -3.
    return (int) std::floor (value + 0.5);
}
} // namespace

DisplayList getDesktopDisplays()
{
    DisplayList list;

    for (const auto& display : juce::Desktop::getInstance().getDisplays().displays)
        list.push_back ({ display.totalArea, display.userArea });

    return list;
}

const Display* findDisplay (const DisplayList& displays, juce::Rectangle<int> screenBounds)
{
    // Integer halves, so a 5-pixel-wide rectangle at x = 100 has its centre at 102.
    const juce::Point<int> centre (screenBounds.getX() + screenBounds.getWidth() / 2,
                                   screenBounds.getY() + screenBounds.getHeight() / 2);

    for (const auto& display : displays)
        if (display.totalArea.contains (centre))
            return &display;

    // Stays null only when the list is empty, since every display passes the first comparison
    // against int max.
    const Display* nearest = nullptr;
    int nearestDistance = std::numeric_limits<int>::max();

    for (const auto& display : displays)
    {
        // Truncation makes distances of 10.2 and 10.9 equal, and the later display wins through
        // the <= below.
        const auto distance = (int) centre.getDistanceFrom (display.totalArea.getCentre());

        if (distance <= nearestDistance)
        {
            nearest = &display;
            nearestDistance = distance;
        }
    }

    return nearest;
}

bool factorFits (double factor, const Display* display)
{
    if (display == nullptr)
        return factor <= factorLimitWithoutDisplay;

    // For a 1920 x 1040 user area the limits are 1920 / 746 * 0.99 = 2.548 and 1040 / 431 * 0.95 =
    // 2.292, so factors up to 2.292 fit.
    return factor <= display->userArea.getWidth() / (double) baseWidth * usableWidthShare
           && factor <= display->userArea.getHeight() / (double) baseHeight * usableHeightShare;
}

double snapToPreferredFactor (double target, const Display* display)
{
    const auto& table = ZELGlobalInfoDefines::EDITOR_SCALE_FACTORS;
    // Falls back to the table's first entry when nothing fits; the table must not be empty.
    auto best = table.front();
    auto bestDifference = std::numeric_limits<double>::max();

    for (const auto factor : table)
    {
        const auto difference = std::abs (target - factor);

        if (difference < bestDifference && factorFits (factor, display))
        {
            best = factor;
            bestDifference = difference;
        }
    }

    return best;
}

std::optional<double> readStoredFactor (const juce::var& stored)
{
    // Bools, arrays, objects and void are rejected here before any conversion.
    if (! (stored.isDouble() || stored.isInt() || stored.isInt64() || stored.isString()))
        return std::nullopt;

    // Text must be a number as a whole ("1.25", not "1.25x" or "abc", which read as a number
    // or as 0); the settings file stores every value as text.
    if (stored.isString())
    {
        const auto text = stored.toString().trim();

        // The character filter rejects text with suffixes or letters; text that trims to nothing
        // is rejected too.
        if (text.isEmpty() || ! text.containsOnly ("0123456789.-+eE"))
            return std::nullopt;
    }

    const auto factor = (double) stored;

    // "0" fails as below 0.5, "100" as above 4.0, and NaN or infinity fails std::isfinite.
    if (! std::isfinite (factor) || factor < minimumFactor || factor > maximumFactor)
        return std::nullopt;

    return factor;
}

juce::Point<int> openingSize (double factor)
{
    // 447 / 746 * 746 can come out as 446.999..., which would truncate to 446; the nudge keeps
    // 447. At 1.25 the height 538.75 still truncates to 538.
    return { (int) (factor * baseWidth + truncationNudge), (int) (factor * baseHeight + truncationNudge) };
}

juce::Point<int> roundedSize (double factor)
{
    // At 1.25 this gives 932.5 to 933 and 538.75 to 539.
    return { roundHalfUp (factor * baseWidth), roundHalfUp (factor * baseHeight) };
}

bool sizeFits (juce::Point<int> size, const Display* display)
{
    if (display == nullptr)
        return true;

    // The limits are fractional: on a 1920-wide user area 1920 * 0.99 = 1900.8, so 1900 fits and
    // 1901 does not.
    return size.x <= display->userArea.getWidth() * usableWidthShare
           && size.y <= display->userArea.getHeight() * usableHeightShare;
}

double factorForWidth (int width)
{
    return width / (double) baseWidth;
}

double factorForSize (juce::Point<int> size)
{
    // Less than a pixel short of the width's height is still the width's size: the sizes this
    // editor makes itself truncate or round the height.
    if (size.x * (double) baseHeight / baseWidth < size.y + 1.0)
        return factorForWidth (size.x);

    return size.y / (double) baseHeight;
}

double shownFactor (juce::Point<int> size, std::optional<double> held)
{
    const auto filling = factorForSize (size);

    // Up to a pixel beyond the held factor's size is that size rounded: the content fills it.
    if (held.has_value() && filling * baseWidth > *held * baseWidth + 1.0)
        return *held;

    return filling;
}

juce::Rectangle<float> contentArea (juce::Point<int> size, std::optional<double> held)
{
    const auto factor = shownFactor (size, held);
    const auto width = factor * baseWidth, height = factor * baseHeight;
    // The width rule may leave the content up to a pixel taller than the window; the max keeps
    // that negative offset at 0, and floor puts the content on whole pixels.
    const auto x = std::floor (std::max (0.0, (size.x - width) / 2.0));
    const auto y = std::floor (std::max (0.0, (size.y - height) / 2.0));
    return { (float) x, (float) y, (float) width, (float) height };
}

Opening open (const DisplayList& displays, juce::Point<int> topLeft, juce::Point<int> currentSize, const juce::var& stored)
{
    Opening opening;
    auto factor = readStoredFactor (stored);

    if (! factor.has_value())
    {
        // The default factor is chosen for the display under the editor's present bounds.
        const auto* display = findDisplay (displays, { topLeft.x, topLeft.y, currentSize.x, currentSize.y });
        factor = snapToPreferredFactor (1.0, display);
        // Set only here, so a usable stored factor leaves factorToStore empty.
        opening.factorToStore = factor;
    }

    opening.size = openingSize (*factor);

    // Looked up again because the new size moves the centre, possibly onto another display.
    const auto* display = findDisplay (displays, { topLeft.x, topLeft.y, opening.size.x, opening.size.y });

    if (! sizeFits (opening.size, display))
        opening.size = roundedSize (snapToPreferredFactor (*factor, display));

    return opening;
}
} // namespace ZELEditorSizes
