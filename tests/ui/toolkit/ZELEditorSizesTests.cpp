// The editor's sizes as functions of the display list and the stored scale factor: opening,
// the default factor, shrinking to a display, and the menu's sizes.
#include "ui/toolkit/ZELEditorSizes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
using namespace ZELEditorSizes;

Display screen (int width, int height, int x = 0, int y = 0)
{
    return { { x, y, width, height }, { x, y, width, height } };
}

std::string describe (juce::Point<int> size)
{
    return std::to_string (size.x) + "x" + std::to_string (size.y);
}

TEST (EditorSizes, OpeningAndMenuSizesForAFactor)
{
    struct Case
    {
        double factor;
        const char* opening; // truncated
        const char* menu; // rounded, halves up
    };

    const Case cases[] = {
        { 0.5, "373x215", "373x216" },
        { 0.6, "447x258", "448x259" },
        { 1.0, "746x431", "746x431" },
        { 1.25, "932x538", "933x539" },
        { 2.0, "1492x862", "1492x862" },
        { 4.0, "2984x1724", "2984x1724" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.factor);
        EXPECT_EQ (describe (openingSize (c.factor)), c.opening);
        EXPECT_EQ (describe (roundedSize (c.factor)), c.menu);
    }
}

TEST (EditorSizes, AFactorStoredFromAWidthReopensAtThatWidth)
{
    // Every width the corner can give: the stored width / 746 must give the width back, or an
    // editor shrinks by a pixel each time it opens (447 / 746 * 746 is 446.99999999999994).
    for (int width = 373; width <= 2984; ++width)
    {
        const auto size = openingSize (factorForWidth (width));
        ASSERT_EQ (size.x, width);
    }

    auto width = 447;

    for (int reopening = 0; reopening < 20; ++reopening)
        width = openingSize (factorForWidth (width)).x;

    EXPECT_EQ (width, 447);
}

TEST (EditorSizes, AnyWindowShapeHoldsTheLargestCentredContentOfTheBaseRatio)
{
    struct Case
    {
        int width, height;
        double factor; // of the content
        juce::Rectangle<float> area; // where it lies, at whole-pixel offsets
    };

    // Wider than 746 : 431 the height limits it, taller the width does; the sizes the editor
    // makes itself (a width and its truncated or rounded height) are filled by their width.
    const Case cases[] = {
        { 746, 431, 1.0, { 0.0f, 0.0f, 746.0f, 431.0f } },
        { 447, 258, 447 / 746.0, { 0.0f, 0.0f, 447.0f, 258.26f } },
        { 448, 259, 448 / 746.0, { 0.0f, 0.0f, 448.0f, 258.84f } },
        { 373, 215, 0.5, { 0.0f, 0.0f, 373.0f, 215.5f } },
        { 1400, 900, 1400 / 746.0, { 0.0f, 45.0f, 1400.0f, 808.85f } },
        { 1500, 700, 700 / 431.0, { 144.0f, 0.0f, 1211.6f, 700.0f } },
        { 2000, 300, 300 / 431.0, { 740.0f, 0.0f, 519.26f, 300.0f } },
        { 373, 800, 0.5, { 0.0f, 292.0f, 373.0f, 215.5f } },
        { 0, 0, 0.0, { 0.0f, 0.0f, 0.0f, 0.0f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe ({ c.width, c.height }));
        EXPECT_DOUBLE_EQ (factorForSize ({ c.width, c.height }), c.factor);

        const auto area = contentArea ({ c.width, c.height });
        EXPECT_EQ (area.getX(), c.area.getX());
        EXPECT_EQ (area.getY(), c.area.getY());
        EXPECT_NEAR (area.getWidth(), c.area.getWidth(), 0.01f);
        EXPECT_NEAR (area.getHeight(), c.area.getHeight(), 0.01f);

        // Never more than the window, but for the part of a pixel a rounded height lacks.
        EXPECT_LE (area.getRight(), (float) c.width + 0.001f);
        EXPECT_LT (area.getBottom(), (float) c.height + 1.0f);
    }
}

TEST (EditorSizes, AFactorChosenInTheMenuIsShownInALargerWindowAndFilledWithinAPixel)
{
    struct Case
    {
        int width, height;
        double held;
        double factor; // of the content
        juce::Rectangle<float> area;
    };

    const Case cases[] = {
        { 1492, 862, 1.0, 1.0, { 373.0f, 215.0f, 746.0f, 431.0f } }, // jalv kept its window at 200 %
        { 1492, 862, 1.75, 1.75, { 93.0f, 53.0f, 1305.5f, 754.25f } }, // Ardour's answer one choice late
        { 448, 259, 0.6, 448 / 746.0, { 0.0f, 0.0f, 448.0f, 258.84f } }, // the rounded size fills
        { 374, 217, 0.5, 374 / 746.0, { 0.0f, 0.0f, 374.0f, 216.08f } }, // a pixel more still does
        { 382, 216, 0.5, 216 / 431.0, { 4.0f, 0.0f, 373.87f, 216.0f } }, // Ardour's narrowest plug-in window
        { 376, 300, 0.5, 0.5, { 1.0f, 42.0f, 373.0f, 215.5f } },
        { 746, 431, 2.0, 1.0, { 0.0f, 0.0f, 746.0f, 431.0f } }, // smaller than chosen: all of it
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (describe ({ c.width, c.height }) + " held " + std::to_string (c.held));
        EXPECT_DOUBLE_EQ (shownFactor ({ c.width, c.height }, c.held), c.factor);

        const auto area = contentArea ({ c.width, c.height }, c.held);
        EXPECT_EQ (area.getX(), c.area.getX());
        EXPECT_EQ (area.getY(), c.area.getY());
        EXPECT_NEAR (area.getWidth(), c.area.getWidth(), 0.01f);
        EXPECT_NEAR (area.getHeight(), c.area.getHeight(), 0.01f);
    }
}

TEST (EditorSizes, StoredSettingsThatAreNoFactorCountAsMissing)
{
    const struct
    {
        juce::var stored;
        std::optional<double> factor;
    } cases[] = {
        { juce::var(), std::nullopt },
        { juce::var ("abc"), std::nullopt },
        { juce::var (""), std::nullopt },
        { juce::var ("1.25x"), std::nullopt },
        { juce::var (0.0), std::nullopt },
        { juce::var (0.49), std::nullopt },
        { juce::var (4.01), std::nullopt },
        { juce::var (-1.0), std::nullopt },
        { juce::var (std::numeric_limits<double>::quiet_NaN()), std::nullopt },
        { juce::var (std::numeric_limits<double>::infinity()), std::nullopt },
        { juce::var ("1e400"), std::nullopt },
        { juce::var ("nan"), std::nullopt },
        { juce::var (true), std::nullopt },
        { juce::var (0.5), 0.5 },
        { juce::var (4.0), 4.0 },
        { juce::var (2), 2.0 },
        { juce::var ("1.25"), 1.25 },
        { juce::var ("0.59919571045576413"), 0.59919571045576413 },
    };

    for (const auto& c : cases)
    {
        // JUCE turns a NaN into text through an int conversion: describe it without that.
        SCOPED_TRACE (c.stored.isDouble() && std::isnan ((double) c.stored) ? juce::String ("NaN") : c.stored.toString());
        EXPECT_EQ (readStoredFactor (c.stored), c.factor);
    }
}

TEST (EditorSizes, TheDefaultFactorIsThePreferredOneNearestOneThatFits)
{
    const struct
    {
        int width, height;
        double factor;
    } cases[] = {
        { 1920, 1080, 1.0 },
        { 754, 454, 1.0 }, // the smallest area 1.0 fits
        { 753, 454, 0.9 },
        { 754, 453, 0.9 },
        { 679, 409, 0.9 },
        { 678, 409, 0.8 },
        { 679, 408, 0.8 },
        { 377, 227, 0.5 },
        { 300, 200, 0.5 }, // nothing fits: the smallest anyway
        { 0, 0, 0.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.width) + "x" + std::to_string (c.height));
        const auto display = screen (c.width, c.height);
        EXPECT_EQ (snapToPreferredFactor (1.0, &display), c.factor);
    }

    EXPECT_EQ (snapToPreferredFactor (1.0, nullptr), 1.0);
    EXPECT_EQ (snapToPreferredFactor (3.0, nullptr), 2.0); // without a display, up to 2.0
    EXPECT_EQ (snapToPreferredFactor (1.375, nullptr), 1.25); // a tie keeps the earlier entry
}

TEST (EditorSizes, OpeningFromTheStoredSettingOnADisplay)
{
    const struct
    {
        const char* name;
        DisplayList displays;
        juce::var stored;
        std::optional<double> stores;
        const char* size;
    } cases[] = {
        { "stored 0.6", { screen (1920, 1080) }, 0.6, std::nullopt, "447x258" },
        { "stored 1.25", { screen (1920, 1080) }, 1.25, std::nullopt, "932x538" },
        { "stored from a 447 wide editor", { screen (1920, 1080) }, 447.0 / 746.0, std::nullopt, "447x258" },
        { "stored 4.0 on a large display", { screen (3840, 2160) }, 4.0, std::nullopt, "2984x1724" },
        { "missing on a large display", { screen (1920, 1080) }, juce::var(), 1.0, "746x431" },
        { "missing on a small display", { screen (700, 420) }, juce::var(), 0.9, "671x387" },
        { "text", { screen (1920, 1080) }, "abc", 1.0, "746x431" },
        { "zero", { screen (1920, 1080) }, 0.0, 1.0, "746x431" },
        { "too large", { screen (1920, 1080) }, 100.0, 1.0, "746x431" },
        { "stored 2.0 on 1280x1024 shrinks to 1.5", { screen (1280, 1024) }, 2.0, std::nullopt, "1119x647" },
        { "stored 4.0 on 1920x1080 shrinks to 2.0", { screen (1920, 1080) }, 4.0, std::nullopt, "1492x862" },
        { "stored 1.0 on a tiny display shrinks to 0.5", { screen (300, 200) }, 1.0, std::nullopt, "373x216" },
        { "no display: the stored factor stands", {}, 3.0, std::nullopt, "2238x1293" },
        { "no display, missing", {}, juce::var(), 1.0, "746x431" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto opening = open (c.displays, { 0, 0 }, { 373, 216 }, c.stored);
        EXPECT_EQ (opening.factorToStore, c.stores);
        EXPECT_EQ (describe (opening.size), c.size);
    }
}

TEST (EditorSizes, TheDisplayUnderTheEditorsCentre)
{
    // Side by side: a large one on the left, a small one on the right.
    const DisplayList displays { screen (1920, 1080), screen (800, 600, 1920, 0) };

    const struct
    {
        const char* name;
        juce::Rectangle<int> editor;
        int display; // index, -1 for none
    } cases[] = {
        { "on the left", { 100, 100, 746, 431 }, 0 },
        { "on the right", { 2000, 100, 400, 200 }, 1 },
        { "centre on the right, corner on the left", { 1700, 0, 746, 431 }, 1 },
        { "off every display, nearest the right one's centre", { 3000, 200, 100, 100 }, 1 },
        { "off every display, nearest the left one's centre", { -2000, 400, 100, 100 }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto* found = findDisplay (displays, c.editor);
        ASSERT_NE (found, nullptr);
        EXPECT_EQ (found - displays.data(), c.display);
    }

    EXPECT_EQ (findDisplay ({}, { 0, 0, 10, 10 }), nullptr);

    // Equally far from both centres: the later display.
    const DisplayList twins { screen (100, 100, 0, 0), screen (100, 100, 200, 0) };
    EXPECT_EQ (findDisplay (twins, { 140, 40, 20, 20 }), &twins[1]);

    // The default factor and the fit follow the display under the editor: opening on the
    // small display's side takes its size.
    const auto onTheRight = open (displays, { 2000, 100 }, { 373, 216 }, juce::var());
    EXPECT_EQ (onTheRight.factorToStore, 1.0);
    EXPECT_EQ (describe (onTheRight.size), "746x431");
    EXPECT_EQ (describe (open (displays, { 2000, 100 }, { 373, 216 }, 1.5).size), "746x431");
}
} // namespace
