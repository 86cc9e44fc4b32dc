// The look-and-feel's sizes, popup-menu drawing, typeface mapping and tooltip layout.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "tests/support/PixelProbes.h"
#include "ui/toolkit/ZELLookAndFeel.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::colourNear;
using orveltest::paintImage;
using orveltest::pixel;

class LookAndFeelTest : public ::testing::Test
{
protected:
    // A fresh look-and-feel for every test, so colours or state set in one test cannot leak into
    // another.
    ZELLookAndFeel lf;
};

//==============================================================================
TEST_F (LookAndFeelTest, StartsWithThePaletteColoursAndThinScrollbars)
{
    EXPECT_EQ (lf.getDefaultScrollbarWidth(), 6);
    EXPECT_EQ (lf.findColour (juce::PopupMenu::backgroundColourId), juce::Colours::transparentWhite);
    EXPECT_EQ (lf.findColour (juce::ScrollBar::thumbColourId), Colors::PURPS_200);
    EXPECT_EQ (lf.findColour (juce::ScrollBar::backgroundColourId), Colors::MONO_000);
    // The pointer starts null and stays so until something assigns it.
    EXPECT_EQ (lf.mProcessorInterface, nullptr);

    juce::Component owner;
    // The caret is owned by the test through unique_ptr and is deleted at the end of the scope.
    const std::unique_ptr<juce::CaretComponent> caret (lf.createCaretComponent (&owner));
    EXPECT_EQ (caret->findColour (juce::CaretComponent::caretColourId), Colors::MONO_300);
}

//==============================================================================
struct ItemSizeCase
{
    const char* name;
    const char* text;
    bool separator;
    // 0 means an ordinary popup menu. A positive value is the standard item height that a combo
    // box menu passes in.
    int standardHeight;
    int height;
    const char* measuredText;   // the text whose width (plus twice the height) is the width; null: 50
};

class IdealItemSize : public LookAndFeelTest, public ::testing::WithParamInterface<ItemSizeCase> {};

TEST_P (IdealItemSize, FollowsTheFontAndTheStandardHeight)
{
    const auto& item = GetParam();
    int width = 0, height = 0;
    // Expected width is the ceiling of the measured text width plus twice the item height. When a
    // standard height is given, the font is first capped at standardHeight / 1.3, which for 21 is
    // about 16.15.
    lf.getIdealPopupMenuItemSize (item.text, item.separator, item.standardHeight, width, height);

    EXPECT_EQ (height, item.height);

    if (item.measuredText == nullptr)
    {
        EXPECT_EQ (width, 50);
    }
    else
    {
        auto font = lf.getPopupMenuFont();

        if (item.standardHeight > 0)
            font.setHeight (juce::jmin (font.getHeight(), (float) item.standardHeight / 1.3f));

        EXPECT_EQ (width, (int) std::ceil (font.getStringWidthFloat (item.measuredText)) + 2 * item.height);
    }
}

// Heights are 25 for an item and 10 for a separator in a plain menu, but 24 and 2 in a combo menu
// with standard height 21. A HEADER_ prefix is measured without the prefix and makes the item 21
// high. The prefix must be upper case to count.
INSTANTIATE_TEST_SUITE_P (Items, IdealItemSize, ::testing::Values (
    ItemSizeCase { "Item", "Low pass", false, 0, 25, "Low pass" },
    ItemSizeCase { "ComboItem", "Low pass", false, 21, 24, "Low pass" },
    ItemSizeCase { "Separator", "", true, 0, 10, nullptr },
    ItemSizeCase { "ComboSeparator", "", true, 21, 2, nullptr },
    ItemSizeCase { "Header", "HEADER_Filters", false, 0, 21, "Filters" },
    ItemSizeCase { "LowerCasePrefixIsNoHeader", "header_Filters", false, 0, 25, "header_Filters" }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (LookAndFeelTest, ComboBoxMenusAreWiderOneColumnAndOpenWithoutASelectedRow)
{
    juce::ComboBox box;
    box.addItem ("LP 12", 1);
    box.addItem ("LP 24", 2);
    box.setSelectedId (2, juce::dontSendNotification);
    // 101 px wide, so the menu's minimum width is 101 × 1.2 = 121.2, truncated to 121.
    box.setSize (101, 22);
    juce::Label label;

    const auto options = lf.getOptionsForComboBoxPopupMenu (box, label);

    EXPECT_EQ (options.getTargetComponent(), &box);
    // Item 2 is kept visible, yet no row starts out selected, because the initially selected ID is
    // 0.
    EXPECT_EQ (options.getItemThatMustBeVisible(), 2);
    EXPECT_EQ (options.getMinimumWidth(), 121);   // (int) (101 + 20.2)
    EXPECT_EQ (options.getMaximumNumColumns(), 1);
    // This 21 matches the standard height used in the combo cases of the item-size test.
    EXPECT_EQ (options.getStandardItemHeight(), 21);
    EXPECT_EQ (options.getInitiallySelectedItemId(), 0);
    EXPECT_EQ (lf.getComboBoxFont (box).getTypefacePtr().get(), ZELInterfaceDefines::Fonts::INTER_SEMIBOLD().get());
}

//==============================================================================
struct TypefaceCase
{
    const char* name;
    const char* family;
    const char* style;
    // True when the font must resolve to the same object as INTER_SEMIBOLD.
    bool embedded;
};

class TypefaceMapping : public LookAndFeelTest, public ::testing::WithParamInterface<TypefaceCase> {};

TEST_P (TypefaceMapping, SendsInterSemiBoldMediumAndRegularToTheEmbeddedFace)
{
    // All three of SemiBold, Medium and Regular, and the spelling "Semi Bold", must map to the
    // single embedded face. Bold does not, and the family must be written as "Inter" with that
    // exact case.
    const juce::Font font (GetParam().family, GetParam().style, 12.0f);
    const auto typeface = lf.getTypefaceForFont (font);

    // Asserting first keeps the comparison from calling get() on a null typeface.
    ASSERT_NE (typeface, nullptr);
    EXPECT_EQ (typeface.get() == ZELInterfaceDefines::Fonts::INTER_SEMIBOLD().get(), GetParam().embedded);
}

INSTANTIATE_TEST_SUITE_P (Fonts, TypefaceMapping, ::testing::Values (
    TypefaceCase { "InterSemiBold", "Inter", "SemiBold", true },
    TypefaceCase { "InterMedium", "Inter", "Medium", true },
    TypefaceCase { "InterRegular", "Inter", "Regular", true },
    TypefaceCase { "InterSemiBoldAsTheFaceNamesIt", "Inter", "Semi Bold", true },
    TypefaceCase { "InterBold", "Inter", "Bold", false },
    TypefaceCase { "LowerCaseInter", "inter", "SemiBold", false },
    TypefaceCase { "OtherFamily", "DejaVu Sans", "Book", false }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
TEST_F (LookAndFeelTest, PopupBackgroundIsAnOutlinedVerticalGradientWithSeeThroughCorners)
{
    constexpr int w = 200, h = 300;
    const auto image = paintImage (w, h, [&] (juce::Graphics& g) { lf.drawPopupMenuBackground (g, w, h); });

    // Rows 1 and h - 2 show the fill gradient running from MONO_500 to MONO_700. Rows 0 and h - 1
    // show that the outline itself runs from MONO_400 to MONO_600. That is why the left edge at
    // mid-height is the halfway blend of the outline colours.
    EXPECT_TRUE (colourNear (pixel (image, w / 2, 1), Colors::MONO_500));
    EXPECT_TRUE (colourNear (pixel (image, w / 2, h - 2), Colors::MONO_700));
    EXPECT_TRUE (colourNear (pixel (image, w / 2, 0), Colors::MONO_400));
    EXPECT_TRUE (colourNear (pixel (image, w / 2, h - 1), Colors::MONO_600));
    EXPECT_TRUE (colourNear (pixel (image, 0, h / 2), Colors::MONO_400.interpolatedWith (Colors::MONO_600, 0.5f), 3));

    for (const auto corner : { juce::Point<int> (0, 0), { w - 1, 0 }, { 0, h - 1 }, { w - 1, h - 1 } })
        EXPECT_EQ (pixel (image, corner.x, corner.y).getAlpha(), 0) << corner.toString();
}

TEST_F (LookAndFeelTest, OpaquePopupWindowsGetTheEditorBackgroundInTheirCorners)
{
    // Without a compositing X server (JUCE_USE_XRENDER=0) popup windows are opaque.
    ASSERT_FALSE (juce::Desktop::canUseSemiTransparentWindows());

    const auto image = paintImage (100, 60, [&] (juce::Graphics& g)
    {
        lf.drawPopupMenuBackgroundWithOptions (g, 100, 60, juce::PopupMenu::Options());
    });

    // The corner outside the rounded shape is filled with MONO_900 instead of left clear.
    EXPECT_TRUE (colourNear (pixel (image, 0, 0), Colors::MONO_900));
    EXPECT_TRUE (colourNear (pixel (image, 50, 1), Colors::MONO_500));
}

//==============================================================================
struct ItemStateCase
{
    const char* name;
    bool active, highlighted, ticked, icon;
    juce::uint32 textColour;
    bool highlight;       // a MONO_000 rounded highlight behind the item
    bool dot;             // a tick dot in the icon column, in the text colour
};

class PopupMenuItem : public LookAndFeelTest, public ::testing::WithParamInterface<ItemStateCase>
{
protected:
    // Item size in logical pixels. The image is rendered at 4x, so probe coordinates are
    // multiplied by scale.
    static constexpr int w = 200, h = 25, scale = 4;

    // Drawn at 4x, so that text and dot cover whole pixels in their own colour.
    juce::Image draw (const juce::Colour* textColourArgument = nullptr)
    {
        // The icon is decoded on every call and passed to the item only in cases whose icon flag
        // is set.
        const auto icon = juce::Drawable::createFromImageData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);
        const auto& item = GetParam();

        return paintImage (w, h, [&] (juce::Graphics& g)
        {
            // The MONO_700 fill makes a clear background distinguishable from a MONO_000
            // highlight.
            g.fillAll (Colors::MONO_700);
            // Arguments are area, separator false, active, highlighted, ticked, submenu false, the
            // text, an empty shortcut, the optional icon and the optional text colour.
            lf.drawPopupMenuItem (g, { 0, 0, w, h }, false, item.active, item.highlighted, item.ticked, false, "Cutoff",
                                  {}, item.icon ? icon.get() : nullptr, textColourArgument);
        }, (float) scale);
    }
};

TEST_P (PopupMenuItem, DrawsItsStateInThePaletteColours)
{
    const auto& item = GetParam();
    const auto image = draw();

    // Inset 5 % (10, 1), margin 5, icon column 18 px: text from x 33, dot centred at (24, 12.5).
    const auto highlightProbe = pixel (image, 150 * scale, 3 * scale);
    EXPECT_TRUE (colourNear (highlightProbe, item.highlight ? Colors::MONO_000 : Colors::MONO_700)) << "highlight";

    const auto background = item.highlight ? Colors::MONO_000 : Colors::MONO_700;
    // The colour furthest from the background within x 33 to 133 and y 2 to 23 is taken to be the
    // text colour.
    const auto text = orveltest::mostDistinctColour (image, { 33 * scale, 2 * scale, 100 * scale, 21 * scale }, background);
    EXPECT_TRUE (colourNear (text, juce::Colour (item.textColour), 3)) << "text";

    // The probe is at device (96, 50), which is logical (24, 12.5): the centre of the dot given by
    // the margins above.
    const auto dotProbe = pixel (image, 24 * scale, 12 * scale + 2);

    // When an icon is shown, the icon covers the probe, so that case checks neither a dot nor the
    // background.
    if (item.dot)
        EXPECT_TRUE (colourNear (dotProbe, juce::Colour (item.textColour))) << "dot";
    else if (! item.icon)
        EXPECT_TRUE (colourNear (dotProbe, background)) << "no dot";
}

TEST_P (PopupMenuItem, IgnoresTheItemsOwnTextColour)
{
    const auto red = juce::Colours::red;
    // Rendering with an explicit red text colour must match rendering without one.
    EXPECT_TRUE (orveltest::imagesNear (draw (&red), draw()));
}

// An inactive item gets no highlight even when highlighted. A ticked item with an icon shows the
// icon, no dot and the normal active text colour.
INSTANTIATE_TEST_SUITE_P (States, PopupMenuItem, ::testing::Values (
    ItemStateCase { "Active", true, false, false, false, 0xFFE4E4EB, false, false },
    ItemStateCase { "ActiveHighlighted", true, true, false, false, 0xFF6F788A, true, false },
    ItemStateCase { "Inactive", false, false, false, false, 0xFFA6AEC0, false, false },
    ItemStateCase { "InactiveHighlightedHasNoHighlight", false, true, false, false, 0xFFA6AEC0, false, false },
    ItemStateCase { "Ticked", true, false, true, false, 0xFFF2F2F5, false, true },
    ItemStateCase { "TickedHighlighted", true, true, true, false, 0xFF6F788A, true, true },
    ItemStateCase { "TickedWithIconShowsTheIconAndNormalText", true, false, true, true, 0xFFE4E4EB, false, false }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (LookAndFeelTest, ASeparatorIsAFadingLineAcrossNinetyPercentOfTheItem)
{
    constexpr int w = 200, h = 10;
    const auto image = paintImage (w, h, [&] (juce::Graphics& g)
    {
        // The arguments here make it a separator, so the text, shortcut and icon are all empty.
        lf.drawPopupMenuItem (g, { 0, 0, w, h }, true, true, false, false, false, {}, {}, nullptr, nullptr);
    });

    // Inset to (10, 1, 180, 8): the line lies on y = 5, from x 10 to 190.
    EXPECT_TRUE (colourNear (pixel (image, w / 2, 4).withAlpha ((juce::uint8) 255), Colors::MONO_400, 3));
    EXPECT_GT (pixel (image, w / 2, 4).getAlpha(), 100);
    // Near x 10 and x 190, the ends of the 180 px inset, the line has faded below alpha 12.
    EXPECT_LT (pixel (image, 11, 4).getAlpha(), 12);
    EXPECT_LT (pixel (image, 188, 4).getAlpha(), 12);
    EXPECT_TRUE (orveltest::paintedBounds (image).getX() >= 10);
    EXPECT_TRUE (orveltest::paintedBounds (image).getRight() <= 190);
}

TEST_F (LookAndFeelTest, ASectionNameWithoutThePrefixDrawsAnEmptyHeader)
{
    const auto draw = [&] (const juce::String& name)
    {
        return paintImage (200, 21, [&] (juce::Graphics& g) { lf.drawPopupMenuSectionHeader (g, { 0, 0, 200, 21 }, name); });
    };

    // Without the HEADER_ prefix nothing at all is painted. With it, the text starts at least 28
    // px in.
    EXPECT_TRUE (orveltest::paintedBounds (draw ("Filters")).isEmpty());

    const auto header = orveltest::paintedBounds (draw ("HEADER_Filters"));
    EXPECT_FALSE (header.isEmpty());
    EXPECT_GE (header.getX(), 28);
}

TEST_F (LookAndFeelTest, ScrollbarThumbLightensUnderTheMouseOnly)
{
    juce::ScrollBar bar (true);
    bar.setLookAndFeel (&lf);

    const auto draw = [&] (bool over, bool down)
    {
        // This is a vertical bar 6 px wide, with its thumb from y 20 and 40 long. So y 40 lies on
        // the thumb and y 80 on the track.
        return paintImage (6, 100, [&] (juce::Graphics& g) { lf.drawScrollbar (g, bar, 0, 0, 6, 100, true, 20, 40, over, down); });
    };

    EXPECT_TRUE (colourNear (pixel (draw (false, false), 3, 40), Colors::PURPS_200));
    EXPECT_TRUE (colourNear (pixel (draw (false, false), 3, 80), Colors::MONO_000));
    EXPECT_TRUE (colourNear (pixel (draw (true, false), 3, 40), Colors::PURPS_200.brighter (0.25f)));
    // Pressing without hovering must look exactly like the idle state.
    EXPECT_TRUE (orveltest::imagesNear (draw (false, true), draw (false, false)));
    bar.setLookAndFeel (nullptr);
}

TEST_F (LookAndFeelTest, TheTickIsADotOfTheGivenDiameter)
{
    // The dot fills a square of the given diameter at the origin. A diameter of 0 falls back to
    // 10.
    EXPECT_EQ (lf.getTickShape (20.0f).getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 20.0f, 20.0f));
    EXPECT_EQ (lf.getTickShape (0.0f).getBounds(), juce::Rectangle<float> (0.0f, 0.0f, 10.0f, 10.0f));
}

//==============================================================================
struct TooltipCase
{
    const char* name;
    juce::Point<int> mouse;
    // Which way the box should open relative to the mouse.
    bool opensLeft, opensAbove;
};

class TooltipPlacement : public LookAndFeelTest, public ::testing::WithParamInterface<TooltipCase> {};

TEST_P (TooltipPlacement, OpensAwayFromTheSideOfTheParentTheMouseIsOn)
{
    // The parent's centre is (746 / 2, 431 / 2) = (373, 215) in integer division.
    const juce::Rectangle<int> parent (0, 0, 746, 431);
    const auto& tip = GetParam();
    const auto bounds = lf.getTooltipBounds ("Cutoff", tip.mouse, parent);

    // Opening right puts the box's left edge 24 px right of the mouse. Opening left puts its right
    // edge 12 px left of it.
    if (tip.opensLeft)
        EXPECT_EQ (bounds.getRight(), tip.mouse.x - 12);
    else
        EXPECT_EQ (bounds.getX(), tip.mouse.x + 24);

    if (tip.opensAbove)
        EXPECT_EQ (bounds.getBottom(), tip.mouse.y - 6);
    else
        EXPECT_EQ (bounds.getY(), tip.mouse.y + 6);
}

// The AtTheCentre and one-pixel-past cases show that a mouse exactly on the centre opens right and
// below. Only x 374 or y 216 flips the direction.
INSTANTIATE_TEST_SUITE_P (Quadrants, TooltipPlacement, ::testing::Values (
    TooltipCase { "TopLeft", { 100, 100 }, false, false },
    TooltipCase { "AtTheCentre", { 373, 215 }, false, false },
    TooltipCase { "RightOfTheCentre", { 374, 100 }, true, false },
    TooltipCase { "BelowTheCentre", { 100, 216 }, false, true },
    TooltipCase { "BottomRight", { 600, 400 }, true, true }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST_F (LookAndFeelTest, TooltipBoxIsItsTextLayoutPlusMarginsKeptInsideTheParent)
{
    // The test builds the same layout the tooltip should use: INTERTEXT_SM with 3 px line spacing,
    // wrapped at 350 px.
    juce::AttributedString text;
    text.setLineSpacing (3.0f);
    text.append ("Cutoff", ZELInterfaceDefines::Fonts::INTERTEXT_SM(), Colors::MONO_100);
    juce::TextLayout layout;
    layout.createLayout (text, 350.0f);

    const auto bounds = lf.getTooltipBounds ("Cutoff", { 10, 10 }, { 0, 0, 746, 431 });
    // Fixed extra space of 23 px across and 15 px down is added to the text layout's size.
    EXPECT_EQ (bounds.getWidth(), (int) (layout.getWidth() + 23.0f));
    EXPECT_EQ (bounds.getHeight(), (int) (layout.getHeight() + 15.0f));

    // A parent smaller than the box: the box shrinks to it and stays inside.
    const juce::Rectangle<int> small (50, 50, 30, 12);
    EXPECT_EQ (lf.getTooltipBounds ("Cutoff", { 60, 55 }, small), small);

    const juce::Rectangle<int> parent (0, 0, 200, 100);
    // Even with the mouse 5 px from the parent's bottom, the box must be moved so it stays inside.
    EXPECT_TRUE (parent.contains (lf.getTooltipBounds ("Cutoff", { 10, 95 }, parent)));
}

TEST_F (LookAndFeelTest, LongTooltipsWrapAt350AndGrowInHeight)
{
    const juce::String longText ("Emphasises the frequencies around the cutoff; at high settings the filter rings, "
                                 "and a long help text wraps by word instead of growing wider than the editor.");
    const juce::Rectangle<int> screen (0, 0, 4000, 4000);

    const auto single = lf.getTooltipBounds ("Cutoff", {}, screen);
    const auto wrapped = lf.getTooltipBounds (longText, {}, screen);

    // The long text must wrap near the 350 px limit rather than widen. Width stays between 300 and
    // 350 + 23.
    EXPECT_LE (wrapped.getWidth(), 350 + 23);
    EXPECT_GT (wrapped.getWidth(), 300);
    // One line's box is line + 15, so two lines give 2 × single − 15. Any wrapped height must
    // reach at least that.
    EXPECT_GE (wrapped.getHeight(), 2 * single.getHeight() - 15);
}

TEST_F (LookAndFeelTest, TooltipBoxIsAGradientWithAnOutlineAndTextInset)
{
    const auto bounds = lf.getTooltipBounds ("Cutoff", {}, { 0, 0, 800, 800 });
    const auto image = paintImage (bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g)
    {
        lf.drawTooltip (g, "Cutoff", bounds.getWidth(), bounds.getHeight());
    });

    // Rows 1 and h − 2 show the fill gradient from MONO_600 to MONO_700. Row 0 shows the MONO_400
    // outline.
    EXPECT_TRUE (colourNear (pixel (image, 2, 1), Colors::MONO_600, 3));
    EXPECT_TRUE (colourNear (pixel (image, 2, bounds.getHeight() - 2), Colors::MONO_700, 3));
    EXPECT_TRUE (colourNear (pixel (image, bounds.getWidth() / 2, 0), Colors::MONO_400, 3));
    EXPECT_TRUE (colourNear (pixel (image, 0, 0), Colors::MONO_400, 3));   // square corners

    // The text starts 12 px in and 7 px down: where the tip differs from an empty one.
    const auto empty = paintImage (bounds.getWidth(), bounds.getHeight(), [&] (juce::Graphics& g)
    {
        lf.drawTooltip (g, {}, bounds.getWidth(), bounds.getHeight());
    });

    // These start at the far edges so that the first differing pixel lowers them. If no pixel
    // differs, left stays at the full width and fails the check against 14.
    int left = bounds.getWidth(), top = bounds.getHeight();

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! colourNear (pixel (image, x, y), pixel (empty, x, y), 8))
                left = juce::jmin (left, x), top = juce::jmin (top, y);

    EXPECT_GE (left, 12);
    EXPECT_LE (left, 14);
    EXPECT_GE (top, 7);
}
} // namespace
