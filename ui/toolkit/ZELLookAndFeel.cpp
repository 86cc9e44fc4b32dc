/*
 * Draws the editor's scrollbars, text editors, caret, lasso, popup menus and tooltips in the
 * palette's colours and Inter fonts, on top of JUCE's fourth-generation look. Popup menus are
 * drawn in layers. The constructor makes the menu background transparent,
 * drawPopupMenuBackgroundWithOptions paints an opaque fill only where windows can't be
 * semi-transparent, and drawPopupMenuBackground paints the rounded surface that items and section
 * headers are then drawn on. Section headers are recognised by sectionHeaderPrefix both when sized
 * and when drawn. getTooltipBounds and drawTooltip share one text layout, so the box that is
 * measured is the box that gets painted.
 */
#include "ui/toolkit/ZELLookAndFeel.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
// Shared by the menu surface and the highlighted item, so a highlighted row's corners match the
// menu's own.
constexpr float popupCornerSize = 8.0f;
// The width at which tooltip text wraps by word; shorter tips give a narrower layout.
constexpr float tooltipMaximumWidth = 350.0f;

// Returns what follows the first occurrence of the prefix, matched without regard to case and
// anywhere in the text, or an empty string when it is absent: "HEADER_Filters" gives "Filters".
juce::String textAfterSectionPrefix (const juce::String& text)
{
    return text.containsIgnoreCase (ZELLookAndFeel::sectionHeaderPrefix)
             ? text.fromFirstOccurrenceOf (ZELLookAndFeel::sectionHeaderPrefix, false, true)
             : juce::String();
}

/** The rectangle inset by half a pixel, so a 1-px outline falls on whole pixels. */
juce::Rectangle<float> halfPixelInset (int width, int height)
{
    // The sizes are clamped at zero, so a component 0 or 1 px across gives an empty rectangle
    // rather than one of negative size.
    return { 0.5f, 0.5f, juce::jmax ((float) width - 1.0f, 0.0f), juce::jmax ((float) height - 1.0f, 0.0f) };
}
} // namespace

ZELLookAndFeel::ZELLookAndFeel()
{
    juce::Typeface::clearTypefaceCache();

    // A see-through background lets drawPopupMenuBackground paint the rounded shape.
    setColour (juce::PopupMenu::backgroundColourId, juce::Colours::transparentWhite);
    // drawScrollbar reads both colours back through findColour, so a single scrollbar can still
    // override them.
    setColour (juce::ScrollBar::thumbColourId, Colors::PURPS_200);
    setColour (juce::ScrollBar::backgroundColourId, Colors::MONO_000);
}

//==============================================================================
void ZELLookAndFeel::drawScrollbar (juce::Graphics& g, juce::ScrollBar& scrollbar, int x, int y, int width, int height,
                                    bool isScrollbarVertical, int thumbStartPosition, int thumbSize, bool isMouseOver, bool)
{
    // The radius is half the bar's width: the default 6 px gives 3 px, which fully rounds the ends
    // of a vertical bar.
    const auto corner = 0.5f * (float) width;
    const juce::Rectangle<float> track ((float) x, (float) y, (float) width, (float) height);

    g.setColour (scrollbar.findColour (juce::ScrollBar::backgroundColourId));
    g.fillRoundedRectangle (track, corner);

    // The clip set below is undone when this object leaves scope at return, so it never reaches
    // later drawing with g.
    const juce::Graphics::ScopedSaveState state (g);

    juce::Path trackShape;
    trackShape.addRoundedRectangle (track, corner);
    // Clipping to the rounded track keeps a thumb at either end inside the track's rounded ends.
    g.reduceClipRegion (trackShape);

    // The thumb spans the bar's full cross width and runs thumbSize along the scroll axis from
    // thumbStartPosition.
    const auto thumb = isScrollbarVertical ? juce::Rectangle<int> (x, thumbStartPosition, width, thumbSize)
                                           : juce::Rectangle<int> (thumbStartPosition, y, thumbSize, height);

    auto thumbColour = scrollbar.findColour (juce::ScrollBar::thumbColourId);

    if (isMouseOver)
        thumbColour = thumbColour.brighter (0.25f);

    g.setColour (thumbColour);
    g.fillRoundedRectangle (thumb.toFloat(), corner);
}

// Scrollbars are 6 px thick wherever JUCE uses the default width, which also gives drawScrollbar
// its 3 px corner.
int ZELLookAndFeel::getDefaultScrollbarWidth()
{
    return 6;
}

juce::Typeface::Ptr ZELLookAndFeel::getTypefaceForFont (const juce::Font& font)
{
    // Only one Inter weight is embedded; "Semi Bold" is how the embedded face names itself.
    if (font.getTypefaceName() == "Inter")
    {
        const auto style = font.getTypefaceStyle();

        // Regular and Medium requests also draw Semi Bold. Other styles of "Inter", and every
        // other family, go through JUCE's usual lookup.
        if (style == "SemiBold" || style == "Medium" || style == "Regular" || style == "Semi Bold")
            return Fonts::INTER_SEMIBOLD();
    }

    return juce::LookAndFeel::getTypefaceForFont (font);
}

// A filled circle replaces the check mark. It is built 10 units across and scaled into a
// height-by-height square at the origin; for zero or negative height it stays 10 units across.
juce::Path ZELLookAndFeel::getTickShape (float height)
{
    juce::Path dot;
    dot.addEllipse (0.0f, 0.0f, 10.0f, 10.0f);

    if (height > 0.0f)
        dot.applyTransform (dot.getTransformToScaleToFit (0.0f, 0.0f, height, height, true));

    return dot;
}

void ZELLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height, juce::TextEditor&)
{
    g.setColour (Colors::MONO_000);
    // A pill shape: the corner radius is half the height, so a field 24 px tall has 12 px round
    // ends.
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, (float) height * 0.5f);
}

// Draws nothing, so text editors show only the background filled above.
void ZELLookAndFeel::drawTextEditorOutline (juce::Graphics&, int, int, juce::TextEditor&)
{
}

// Only the colour differs from JUCE's default caret; the text editor that asked for it takes
// ownership of the returned component.
juce::CaretComponent* ZELLookAndFeel::createCaretComponent (juce::Component* keyFocusOwner)
{
    auto* caret = new juce::CaretComponent (keyFocusOwner);
    caret->setColour (juce::CaretComponent::caretColourId, Colors::MONO_300);
    return caret;
}

void ZELLookAndFeel::drawLasso (juce::Graphics& g, juce::Component& lasso)
{
    // The translucent fill and the 1 px outline share this half-pixel inset shape and its 4 px
    // corners, so the outline sits on whole pixels.
    const auto shape = halfPixelInset (lasso.getWidth(), lasso.getHeight());

    g.setColour (Colors::RED_100.withAlpha ((juce::uint8) 0x26));
    g.fillRoundedRectangle (shape, 4.0f);
    g.setColour (Colors::RED_100);
    g.drawRoundedRectangle (shape, 4.0f, 1.0f);
}

//==============================================================================
void ZELLookAndFeel::drawPopupMenuBackground (juce::Graphics& g, int width, int height)
{
    const auto shape = halfPixelInset (width, height);
    // Painted on the half-pixel inset, so the surface's rounded edge lands on whole pixels along
    // every side of the menu window.
    ZELGraphicHelpers::paintPopupSurface (g, shape, shape, popupCornerSize, 0.0f, (float) height);
}

void ZELLookAndFeel::drawPopupMenuBackgroundWithOptions (juce::Graphics& g, int width, int height, const juce::PopupMenu::Options&)
{
    // Without a compositing window system JUCE makes popup windows opaque and fills them white
    // first; the corners outside the rounded shape then take the editor's background instead.
    if (! juce::Desktop::canUseSemiTransparentWindows())
    {
        g.setColour (Colors::MONO_900);
        g.fillRect (0, 0, width, height);
    }

    drawPopupMenuBackground (g, width, height);
}

void ZELLookAndFeel::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area, bool isSeparator, bool isActive,
                                        bool isHighlighted, bool isTicked, bool hasSubMenu, const juce::String& text,
                                        const juce::String& shortcutKeyText, const juce::Drawable* icon, const juce::Colour*)
{
    // The area is inset by 5% of its size on each side. A 200×30 item loses 10 px and 2 px (1.5
    // rounded) per side, leaving 180×26.
    auto r = area.reduced (juce::roundToInt ((float) area.getWidth() * 0.05f),
                           juce::roundToInt ((float) area.getHeight() * 0.05f));

    if (isSeparator)
    {
        ZELGraphicHelpers::drawHorizontalDividerLine (g, (float) (r.getY() + r.getHeight() / 2), (float) r.getX(),
                                                      (float) r.getRight(), Colors::MONO_400.withAlpha ((juce::uint8) 0));
        return;
    }

    auto textColour = isActive ? Colors::MONO_100 : Colors::MONO_300;
    // A disabled item is never highlighted, even under the mouse.
    const auto highlighted = isActive && isHighlighted;

    if (highlighted)
    {
        g.setColour (Colors::MONO_000);
        g.fillRoundedRectangle (r.toFloat(), popupCornerSize);
        // On the highlight fill, the text switches to a colour that stays readable.
        textColour = Colors::MONO_400;
    }

    // The margin is a twentieth of the full item width, at most 5 px: a 200 px item gets 5 px, an
    // 80 px one 4 px. It is trimmed from both sides of the already reduced area.
    const auto margin = juce::jmin (area.getWidth() / 20, 5);
    r.removeFromLeft (margin);
    r.removeFromRight (margin);

    const auto baseFont = getPopupMenuFont();
    // The font is capped at the row height divided by 1.3, so a 26 px row allows at most 20 px.
    // The same value sizes the icon column.
    const auto maximumHeight = (float) r.getHeight() / 1.3f;
    auto font = baseFont;

    if (font.getHeight() > maximumHeight)
        font.setHeight (maximumHeight);

    g.setFont (font);

    // The icon column is taken out of every item, with or without an icon or tick, so all item
    // texts start at the same x.
    const auto iconArea = r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt (maximumHeight)));

    if (icon != nullptr)
    {
        icon->drawWithin (g, iconArea.toFloat(), juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);
        // After an icon, a further gap of half the capped font height separates it from the text.
        r.removeFromLeft (juce::jmin (r.getWidth(), juce::roundToInt (maximumHeight * 0.5f)));
    }
    else if (isTicked)
    {
        // A ticked item that is not highlighted draws both its dot and its text in this colour, so
        // the chosen entry stands out.
        if (! highlighted)
            textColour = Colors::MONO_000;

        // A 20×20 column becomes 12×12 after the 4 px inset, then 8×12 after a fifth of its width
        // comes off each side. The circle is then fitted to an 8 px dot, centred.
        auto tickArea = iconArea.reduced (4);
        tickArea = tickArea.reduced (tickArea.getWidth() / 5, 0);

        // A circle of unit size, scaled into tickArea with its proportions kept.
        const auto tick = getTickShape (1.0f);
        g.setColour (textColour);
        g.fillPath (tick, tick.getTransformToScaleToFit (tickArea.toFloat(), true));
    }

    if (hasSubMenu)
    {
        // The arrow is sized from the uncapped font's ascent. Its width is taken from the right of
        // the row so the text doesn't run under it, and the chevron itself is half as wide as it
        // is tall.
        const auto arrowHeight = 0.6f * baseFont.getAscent();
        const auto arrowX = (float) r.removeFromRight (juce::jmin (r.getWidth(), (int) arrowHeight)).getX();
        const auto centreY = (float) (r.getY() + r.getHeight() / 2);

        juce::Path arrow;
        arrow.startNewSubPath (arrowX, centreY - arrowHeight * 0.5f);
        arrow.lineTo (arrowX + arrowHeight * 0.5f, centreY);
        arrow.lineTo (arrowX, centreY + arrowHeight * 0.5f);

        g.setColour (textColour);
        g.strokePath (arrow, juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::rounded));
    }

    // A 3 px gap before the right edge; jmin keeps a row narrower than that from going negative.
    r.removeFromRight (juce::jmin (r.getWidth(), 3));

    // The item text carries its own font and colour from this call. The font set on g earlier
    // governs only the shortcut text drawn below.
    auto itemText = ZELGraphicHelpers::escapeMusicalNotes (text, Fonts::INTERTEXT_SM(), textColour);
    itemText.setJustification (juce::Justification::centredLeft);
    itemText.draw (g, r.toFloat());

    if (shortcutKeyText.isNotEmpty())
    {
        auto shortcutFont = font;
        // The shortcut is drawn at 75% of the capped height and 95% width, right-aligned in the
        // same area as the item text.
        shortcutFont.setHeight (font.getHeight() * 0.75f);
        shortcutFont.setHorizontalScale (0.95f);

        g.setFont (shortcutFont);
        g.setColour (textColour);
        g.drawText (shortcutKeyText, r, juce::Justification::centredRight, true);
    }
}

void ZELLookAndFeel::drawPopupMenuSectionHeader (juce::Graphics& g, const juce::Rectangle<int>& area, const juce::String& sectionName)
{
    g.setFont (Fonts::INTERTEXT_BASE());
    g.setColour (Colors::MONO_000);
    // The header is indented 28 px and shrunk to fit on one line.
    g.drawFittedText (textAfterSectionPrefix (sectionName), area.withTrimmedLeft (28), juce::Justification::centredLeft, 1);
}

void ZELLookAndFeel::getIdealPopupMenuItemSize (const juce::String& text, bool isSeparator, int standardMenuItemHeight,
                                                int& idealWidth, int& idealHeight)
{
    if (isSeparator)
    {
        idealWidth = 50;
        // A tenth of the menu's standard height, or 10 px when the menu gives none: 21 gives 2 px
        // by integer division.
        idealHeight = standardMenuItemHeight > 0 ? standardMenuItemHeight / 10 : 10;
        return;
    }

    auto font = getPopupMenuFont();

    // For a standard height of 21 px, the font is capped at about 16.2 px.
    if (standardMenuItemHeight > 0 && font.getHeight() > (float) standardMenuItemHeight / 1.3f)
        font.setHeight ((float) standardMenuItemHeight / 1.3f);

    // Only text that begins with the prefix, matching case, counts as a header here.
    const auto isHeader = text.startsWith (sectionHeaderPrefix);
    const auto shownText = isHeader ? textAfterSectionPrefix (text) : text;

    // Rows are 1.5 times the font height, and headers 1.25 times. The width adds two row heights
    // to the text width: a 14 px font and a label 100 px wide give a 21 px row, 142 px wide.
    idealHeight = (int) (font.getHeight() * (isHeader ? 1.25f : 1.5f));
    idealWidth = (int) std::ceil (font.getStringWidthFloat (shownText)) + 2 * idealHeight;
}

juce::Font ZELLookAndFeel::getComboBoxFont (juce::ComboBox&)
{
    return Fonts::INTERTEXT_SM();
}

// The menu is at least 1.2 times the box's width, so a 150 px box opens a 180 px menu. It has one
// column of 21 px rows and is scrolled so the selected id is in view.
juce::PopupMenu::Options ZELLookAndFeel::getOptionsForComboBoxPopupMenu (juce::ComboBox& box, juce::Label&)
{
    const auto width = (float) box.getWidth();

    // No initially selected item: the menu opens without a highlighted row.
    return juce::PopupMenu::Options().withTargetComponent (&box)
                                     .withItemThatMustBeVisible (box.getSelectedId())
                                     .withMinimumWidth ((int) (width + 0.2f * width))
                                     .withMaximumNumColumns (1)
                                     .withStandardItemHeight (21);
}

//==============================================================================
juce::TextLayout ZELLookAndFeel::layoutTooltipText (const juce::String& text) const
{
    juce::AttributedString attributed;
    attributed.setJustification (juce::Justification::left);
    attributed.setWordWrap (juce::AttributedString::byWord);
    attributed.setLineSpacing (3.0f);
    attributed.append (text, Fonts::INTERTEXT_SM(), Colors::MONO_100);

    juce::TextLayout layout;
    // Word wrapping happens here, at tooltipMaximumWidth, so drawTooltip only has to place the
    // result.
    layout.createLayout (attributed, tooltipMaximumWidth);
    return layout;
}

juce::Rectangle<int> ZELLookAndFeel::getTooltipBounds (const juce::String& tipText, juce::Point<int> mousePosition,
                                                       juce::Rectangle<int> parentArea)
{
    const auto layout = layoutTooltipText (tipText);
    // The box is 23 px wider and 15 px taller than the text. drawTooltip starts the text 12 px in
    // and 7 px down, leaving 11 px and 8 px on the far sides.
    const auto width = (int) (layout.getWidth() + 23.0f);
    const auto height = (int) (layout.getHeight() + 15.0f);

    // Open away from the side the mouse is on, so the tip stays inside the parent.
    const auto x = mousePosition.x > parentArea.getX() + parentArea.getWidth() / 2 ? mousePosition.x - (width + 12)
                                                                                   : mousePosition.x + 24;
    // The same choice applies vertically. In a parent starting at 0 and 600 px tall, a pointer at
    // y 400 with a 40 px tip puts the tip's top at 354.
    const auto y = mousePosition.y > parentArea.getY() + parentArea.getHeight() / 2 ? mousePosition.y - (height + 6)
                                                                                    : mousePosition.y + 6;

    // Moves the box inside the parent; it is shrunk only when larger than the parent.
    return juce::Rectangle<int> (x, y, width, height).constrainedWithin (parentArea);
}

void ZELLookAndFeel::drawTooltip (juce::Graphics& g, const juce::String& text, int width, int height)
{
    const auto shape = halfPixelInset (width, height);
    const auto verticalGradient = [&] (juce::Colour from, juce::Colour to)
    {
        // Each gradient runs straight down, from the top centre to the bottom centre.
        return juce::ColourGradient (from, (float) (width / 2), 0.0f, to, (float) (width / 2), (float) height, false);
    };

    juce::Path box;
    box.addRectangle (shape);

    // Fill first, then a 1 px stroke with its own lighter gradient over the fill's edge.
    g.setGradientFill (verticalGradient (Colors::MONO_600, Colors::MONO_700));
    g.fillPath (box);
    g.setGradientFill (verticalGradient (Colors::MONO_400, Colors::MONO_600));
    g.strokePath (box, juce::PathStrokeType (1.0f));

    // The layout is already wrapped, so these bounds only place its top left at 12, 7 inside the
    // box.
    layoutTooltipText (text).draw (g, { 12.0f, 7.0f, (float) width, (float) height });
}

void ZELLookAndFeel::drawCornerResizer (juce::Graphics&, int, int, bool, bool)
{
}
