/*
 * Builds six gallery sheets for the shared interface toolkit: palette and fonts, look-and-feel
 * surfaces, drawing helpers, shadow modes, embedded icons, and widget dimming with the CPU meter.
 * Sheets that only draw do all their work in paintSamples, calling look-and-feel and helper
 * routines with fixed rectangles. The shadow, icon and widget sheets build their samples in the
 * constructor, own them in OwnedArrays, and label them in paintSamples from computed cells or
 * recorded label arrays. ShadowSample and DimmingSample derive from ZELComponent, so they carry
 * its mShadow object. Factory functions at the end return each sheet as a juce::Component and
 * ignore the processor when a sheet has no use for it.
 */
#include "host/GalleryToolkitSheets.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "host/GallerySheet.h"
#include "ui/toolkit/ZELCPUMeter.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELSvg.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace orvelhost
{
namespace
{
const juce::String sharp = juce::CharPointer_UTF8 ("\xe2\x99\xaf");
const juce::String flat = juce::CharPointer_UTF8 ("\xe2\x99\xad");
const juce::String doubleSharp = juce::CharPointer_UTF8 ("\xf0\x9d\x84\xaa");
const juce::String doubleFlat = juce::CharPointer_UTF8 ("\xf0\x9d\x84\xab");

juce::String hexOf (juce::Colour colour)
{
    // The unsigned ARGB value is cast to int64, so it stays positive and prints without a
    // sign-extended prefix. Padding to eight digits keeps low alphas visible: ARGB 0x0F00FF00
    // gives 0x0F00FF00, not 0xF00FF00.
    return "0x" + juce::String::toHexString ((juce::int64) colour.getARGB()).paddedLeft ('0', 8).toUpperCase();
}

//==============================================================================
/** The palette as swatches and the eight fonts with a sample line each. */
class ThemeSheet : public GallerySheetBase
{
public:
    // A fixed 1000 × 830 page. All its content is painted; it has no child components.
    ThemeSheet() : GallerySheetBase ("Theme: palette and fonts", 1000, 830) {}

    void paintSamples (juce::Graphics& g) override
    {
        struct Swatch { const char* name; juce::Colour colour; };
        // The 39 swatches fill five rows of eight. The font section below starts after exactly
        // five cell rows, so more than 40 swatches would overlap it.
        const Swatch swatches[] = {
            { "MONO_000", Colors::MONO_000 }, { "MONO_100", Colors::MONO_100 }, { "MONO_200", Colors::MONO_200 },
            { "MONO_300", Colors::MONO_300 }, { "MONO_400", Colors::MONO_400 }, { "MONO_500", Colors::MONO_500 },
            { "MONO_600", Colors::MONO_600 }, { "MONO_700", Colors::MONO_700 }, { "MONO_800", Colors::MONO_800 },
            { "MONO_900", Colors::MONO_900 }, { "MONO_1000", Colors::MONO_1000 }, { "PURPS_100", Colors::PURPS_100 },
            { "PURPS_200", Colors::PURPS_200 }, { "PURPS_300", Colors::PURPS_300 }, { "PURPS_400", Colors::PURPS_400 },
            { "YELLOW_100", Colors::YELLOW_100 }, { "YELLOW_200", Colors::YELLOW_200 }, { "ORANGE_100", Colors::ORANGE_100 },
            { "ORANGE_200", Colors::ORANGE_200 }, { "ORANGE_300", Colors::ORANGE_300 }, { "ORANGE_400", Colors::ORANGE_400 },
            { "BLUE_100", Colors::BLUE_100 }, { "BLUE_200", Colors::BLUE_200 }, { "BLUE_300", Colors::BLUE_300 },
            { "BLUE_400", Colors::BLUE_400 }, { "TEAL_100", Colors::TEAL_100 }, { "TEAL_200", Colors::TEAL_200 },
            { "TEAL_300", Colors::TEAL_300 }, { "TEAL_400", Colors::TEAL_400 }, { "PINK_100", Colors::PINK_100 },
            { "PINK_200", Colors::PINK_200 }, { "PINK_300", Colors::PINK_300 }, { "PINK_400", Colors::PINK_400 },
            { "RED_100", Colors::RED_100 }, { "RED_200", Colors::RED_200 }, { "GREEN_100", Colors::GREEN_100 },
            { "GREEN_200", Colors::GREEN_200 }, { "BLACK", Colors::BLACK }, { "WHITE", Colors::WHITE },
        };

        constexpr int columns = 8, cellWidth = 120, cellHeight = 64;
        int index = 0;

        for (const auto& swatch : swatches)
        {
            // For example, index 9 lands in column 1 of row 1: x = 16 + 120 = 136, y = 40 + 64 =
            // 104.
            const juce::Rectangle<int> cell (margin + (index % columns) * cellWidth, titleHeight + (index / columns) * cellHeight,
                                             cellWidth, cellHeight);
            auto inner = cell.reduced (4);
            g.setColour (swatch.colour);
            // removeFromTop fills the colour strip and shrinks inner, leaving the space below for
            // the caption.
            g.fillRect (inner.removeFromTop (28));
            g.setColour (Colors::MONO_500);
            // The outline uses a freshly reduced cell, because inner has already lost the strip.
            g.drawRect (cell.reduced (4).withHeight (28));
            // The name and hex value go on two lines, which is what drawLabel's two-line limit
            // allows.
            drawLabel (g, juce::String (swatch.name) + "\n" + hexOf (swatch.colour), inner);
            ++index;
        }

        struct FontSample { const char* name; const juce::Font& font; };
        const FontSample fonts[] = {
            { "INTERTEXT_XSM", Fonts::INTERTEXT_XSM() },   { "INTERTEXT_SM", Fonts::INTERTEXT_SM() },
            { "INTERTEXT_BASE", Fonts::INTERTEXT_BASE() }, { "INTERTEXT_LG", Fonts::INTERTEXT_LG() },
            { "INTERTEXT_JUMBO", Fonts::INTERTEXT_JUMBO() }, { "DISPLAYTEXT_SM", Fonts::DISPLAYTEXT_SM() },
            { "DISPLAYTEXT_BASE", Fonts::DISPLAYTEXT_BASE() }, { "Hestal::A2RGMono12pt", ZELInterfaceDefines::Hestal::A2RGMono12pt() },
        };

        // Fonts start below the five swatch rows plus 12 pixels: 40 + 5*64 + 12 = 372.
        auto area = getLocalBounds().withTrimmedTop (titleHeight + 5 * cellHeight + 12).reduced (margin, 0);
        drawHeading (g, "Fonts (name, point height, extra kerning; typeface family and style)", area.removeFromTop (24));

        for (const auto& sample : fonts)
        {
            // Fonts taller than 30 get 64-pixel rows and the rest get 38, so the jumbo sizes don't
            // clip.
            auto row = area.removeFromTop (sample.font.getHeight() > 30.0f ? 64 : 38);
            const auto typeface = sample.font.getTypefacePtr();
            // The caption gives the name, the height in points to one decimal and the kerning
            // factor to four, then the typeface's family and style on a second line.
            drawLabel (g, juce::String (sample.name) + "  " + juce::String (sample.font.getHeightInPoints(), 1) + " pt  k "
                              + juce::String (sample.font.getExtraKerningFactor(), 4) + "\n" + typeface->getName() + ", "
                              + typeface->getStyle(),
                       row.removeFromLeft (260), juce::Justification::centredLeft);
            g.setColour (Colors::MONO_000);
            g.setFont (sample.font);
            g.drawText ("Orvel Filter 0123456789 Cutoff 2.50 kHz Morph 24", row, juce::Justification::centredLeft);
        }

        auto symbols = area.removeFromTop (40);
        drawLabel (g, "MPLUS_ROUNDED (symbols)\n" + Fonts::MPLUS_ROUNDED()->getName() + ", " + Fonts::MPLUS_ROUNDED()->getStyle(),
                   symbols.removeFromLeft (260), juce::Justification::centredLeft);
        g.setColour (Colors::MONO_000);
        // Builds a Font from the symbol typeface at 20 pt, so the signs are compared at a set size
        // rather than the typeface's default.
        g.setFont (juce::Font (Fonts::MPLUS_ROUNDED()).withPointHeight (20.0f));
        g.drawText (sharp + "  " + flat + "  (double signs have no glyph: " + doubleSharp + " " + doubleFlat + ")", symbols,
                    juce::Justification::centredLeft);

        auto music = area.removeFromTop (40);
        drawLabel (g, "MUSIC_SIGNS (double signs)\n" + Fonts::MUSIC_SIGNS()->getName() + ", " + Fonts::MUSIC_SIGNS()->getStyle(),
                   music.removeFromLeft (260), juce::Justification::centredLeft);
        g.setColour (Colors::MONO_000);
        g.setFont (juce::Font (Fonts::MUSIC_SIGNS()).withPointHeight (20.0f));
        // The double signs go in the MUSIC_SIGNS face in a 60-pixel strip. The single signs follow
        // at the same 20 pt in the MPLUS face, so both faces sit side by side.
        g.drawText (doubleSharp + "  " + doubleFlat, music.removeFromLeft (60), juce::Justification::centredLeft);
        g.setFont (juce::Font (Fonts::MPLUS_ROUNDED()).withPointHeight (20.0f));
        g.drawText (sharp + "  " + flat + "  (the symbol face's, same point height)", music, juce::Justification::centredLeft);
    }
};

//==============================================================================
/** Popup-menu items in every state, the popup background, scrollbars, tooltips and the other
    surfaces of the look-and-feel. */
class LookAndFeelSheet : public GallerySheetBase
{
public:
    // The icon is the Drawable for the icon row. The viewport is given the preset-list scrollbar
    // style for the list style sample. The editor and lasso are sized because their look-and-feel
    // calls read these sizes.
    LookAndFeelSheet() : GallerySheetBase ("Look-and-feel: popup menus, scrollbars, tooltips", 1000, 720)
    {
        mIcon = juce::Drawable::createFromImageData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);
        ZELGraphicHelpers::setPresetScrollBarStyle (mPresetViewport);
        mEditor.setSize (160, 24);
        mLasso.setSize (140, 60);
    }

    void paintSamples (juce::Graphics& g) override
    {
        // Whichever look-and-feel this sheet resolves to, so the samples follow the one the
        // gallery installs.
        auto& lf = getLookAndFeel();

        // The rows below name only the fields that differ from an item's defaults.
       #pragma GCC diagnostic push
       #pragma GCC diagnostic ignored "-Wmissing-field-initializers"
        struct Item
        {
            // Positional aggregate order: text, label, separator, active, highlighted, ticked,
            // subMenu, shortcut, icon. The rows below fill these left to right, so reordering the
            // fields changes every row's meaning.
            juce::String text, label;
            bool separator = false, active = true, highlighted = false, ticked = false, subMenu = false;
            juce::String shortcut;
            bool icon = false;
        };

        // For example, { "Highlighted item", ..., false, true, true } means not a separator,
        // active and highlighted. Fields left out keep their defaults.
        const Item menuItems[] = {
            { "HEADER_Section header", "section header (HEADER_ prefix)" },
            { "Normal item", "active" },
            { "Highlighted item", "active, highlighted", false, true, true },
            { "Inactive item", "inactive", false, false },
            { "Inactive highlighted", "inactive, highlighted: no highlight", false, false, true },
            { "Ticked item", "ticked: dot, MONO_000 text", false, true, false, true },
            { "Ticked highlighted", "ticked, highlighted", false, true, true, true },
            { "", "separator", true },
            { "Has a sub-menu", "sub-menu arrow", false, true, false, false, true },
            { "Sub-menu highlighted", "sub-menu, highlighted", false, true, true, false, true },
            { "With an icon", "icon, ticked: icon, no dot", false, true, false, true, false, {}, true },
            { "With a shortcut", "shortcut text", false, true, false, false, false, "Ctrl+S" },
            { "Note C" + sharp + "4 and E" + flat + "3, F" + doubleSharp, "sharp and flat in the symbol face", false, true },
        };

        // Works in two passes. The first sums each item's ideal height plus a 2-pixel border top
        // and bottom to size the background. The second asks for the same heights again and draws
        // each item at a running y. Both passes must use the same arguments, or the items would
        // drift from their background.
        auto paintMenu = [&] (juce::Point<int> origin, int width, int standardHeight, const Item* items, int numItems, bool withLabels)
        {
            constexpr int border = 2;
            int height = 2 * border;

            for (int i = 0; i < numItems; ++i)
            {
                int w = 0, h = 0;
                lf.getIdealPopupMenuItemSize (items[i].text, items[i].separator, standardHeight, w, h);
                height += h;
            }

            {
                // The saved state restores the origin after the background is drawn at the menu's
                // origin.
                const juce::Graphics::ScopedSaveState state (g);
                g.setOrigin (origin);
                lf.drawPopupMenuBackground (g, width, height);
            }

            int y = origin.y + border;

            for (int i = 0; i < numItems; ++i)
            {
                const auto& item = items[i];
                int w = 0, h = 0;
                lf.getIdealPopupMenuItemSize (item.text, item.separator, standardHeight, w, h);
                const juce::Rectangle<int> row (origin.x, y, width, h);

                {
                    const juce::Graphics::ScopedSaveState state (g);
                    // The row's origin is moved to (0, 0), so the look-and-feel draws in row-local
                    // coordinates within a width × h rectangle.
                    g.setOrigin (row.getPosition());

                    // Detected by prefix only. The full text, prefix included, is passed to the
                    // header painter.
                    if (item.text.startsWith ("HEADER_"))
                        lf.drawPopupMenuSectionHeader (g, row.withZeroOrigin(), item.text);
                    else
                        lf.drawPopupMenuItem (g, row.withZeroOrigin(), item.separator, item.active, item.highlighted, item.ticked,
                                              item.subMenu, item.text, item.shortcut, item.icon ? mIcon.get() : nullptr, nullptr);
                }

                if (withLabels)
                    drawLabel (g, item.label + "  (" + juce::String (h) + " high)",
                               row.withX (origin.x + width + 10).withWidth (260), juce::Justification::centredLeft);

                y += h;
            }

            return height;
        };

        drawHeading (g, "Popup menu (no standard item height; corners see-through)", { margin, titleHeight, 520, 20 });
        // The menu's labels run from x 266 to 526: 16 + 240 + 10 and 260 wide. That keeps them
        // clear of the combo menu at 560.
        paintMenu ({ margin, titleHeight + 24 }, 240, 0, menuItems, (int) std::size (menuItems), true);

        const Item comboItems[] = {
            { "LP 12", "" }, { "LP 24", "", false, true, true }, { "Morph 24", "", false, true, false, true },
            { "", "", true }, { "Vowel Mid 12", "" }, { "Comb +", "", false, false },
        };
       #pragma GCC diagnostic pop

        drawHeading (g, "Combo-box menu (item height 21)", { 560, titleHeight, 300, 20 });
        // Passes a standard height of 21, and leaves out labels, unlike the menu above.
        paintMenu ({ 560, titleHeight + 24 }, 200, 21, comboItems, (int) std::size (comboItems), false);

        // Scrollbars.
        const int scrollTop = 400;
        drawHeading (g, "Scrollbars (6 px; PURPS_200 on MONO_000)", { margin, scrollTop, 420, 20 });

        // The thumb starts a quarter of the track in and spans a third of it. For the 140-pixel
        // bars at y 428 it runs from 463 for 46 pixels.
        auto paintBar = [&] (juce::ScrollBar& bar, juce::Rectangle<int> area, bool vertical, bool over, const juce::String& label)
        {
            const auto length = vertical ? area.getHeight() : area.getWidth();
            lf.drawScrollbar (g, bar, area.getX(), area.getY(), area.getWidth(), area.getHeight(), vertical,
                              (vertical ? area.getY() : area.getX()) + length / 4, length / 3, over, false);
            // An 80-pixel caption starting 30 pixels left of the bar, so it is centred under a
            // narrow vertical bar.
            drawLabel (g, label, { area.getX() - 30, area.getBottom() + 4, 80, 30 });
        };

        paintBar (mVertical, { margin + 30, scrollTop + 28, 6, 140 }, true, false, "vertical");
        paintBar (mVertical, { margin + 110, scrollTop + 28, 6, 140 }, true, true, "mouse over");
        // The viewport's own scrollbar, styled in the constructor, at 4 pixels wide.
        paintBar (mPresetViewport.getVerticalScrollBar(), { margin + 190, scrollTop + 28, 4, 140 }, true, false, "list style");
        paintBar (mHorizontal, { margin + 250, scrollTop + 90, 160, 6 }, false, false, "");
        // The horizontal bar passes an empty caption and gets its own, wider label here, because
        // paintBar's 80-pixel box offset by -30 fits only a narrow vertical bar.
        drawLabel (g, "horizontal", { margin + 250, scrollTop + 100, 160, 16 });

        // Tooltips.
        const int tipLeft = 480;
        drawHeading (g, "Tooltips (INTERTEXT_SM, MONO_100; wraps at 350)", { tipLeft, scrollTop, 480, 20 });

        const juce::String tips[] = {
            "Cutoff",
            "Resonance\n\nEmphasises the frequencies around the cutoff; at high settings the filter rings and "
            "long texts wrap by word at 350 units.",
        };

        int tipY = scrollTop + 28;

        for (const auto& tip : tips)
        {
            // Only the size is used. The tooltip is measured against a 2000 × 2000 area at the
            // origin, then drawn at tipLeft, tipY by moving the origin.
            const auto bounds = lf.getTooltipBounds (tip, { 0, 0 }, { 0, 0, 2000, 2000 });
            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (tipLeft, tipY);
            lf.drawTooltip (g, tip, bounds.getWidth(), bounds.getHeight());
            // Tooltips stack downwards with 12 pixels between them, so the wrapped second tip
            // starts below the first.
            tipY += bounds.getHeight() + 12;
        }

        // Text editor, lasso, tick.
        const int otherTop = 610;
        drawHeading (g, "Text editor background, lasso, tick", { margin, otherTop, 400, 20 });

        {
            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (margin, otherTop + 28);
            // Drawn at the editor's size of 160 × 24, set in the constructor.
            lf.fillTextEditorBackground (g, mEditor.getWidth(), mEditor.getHeight(), mEditor);
        }
        {
            const juce::Graphics::ScopedSaveState state (g);
            g.setOrigin (margin + 200, otherTop + 24);
            // The lasso is drawn for the 140 × 60 mLasso component, positioned by the moved
            // origin.
            lf.drawLasso (g, mLasso);
        }

        g.setColour (Colors::MONO_000);
        const auto tick = lf.getTickShape (12.0f);
        // A 12-pixel tick shape moved into place by the transform, not by the origin.
        g.fillPath (tick, juce::AffineTransform::translation ((float) margin + 380.0f, (float) otherTop + 34.0f));
    }

private:
    // These members exist only as arguments to look-and-feel calls. None of them is added as a
    // child.
    std::unique_ptr<juce::Drawable> mIcon;
    juce::ScrollBar mVertical { true }, mHorizontal { false };
    juce::Viewport mPresetViewport;
    juce::TextEditor mEditor;
    juce::Component mLasso;
};

//==============================================================================
/** The shared drawing routines. */
class HelpersSheet : public GallerySheetBase
{
public:
    // A fixed 1000 × 600 page, drawn entirely in paintSamples.
    HelpersSheet() : GallerySheetBase ("Drawing helpers", 1000, 600) {}

    void paintSamples (juce::Graphics& g) override
    {
        // Divider lines.
        int y = titleHeight;
        drawHeading (g, "Divider line (edge MONO_400 at alpha 0; full MONO_400 over 40-60 %)", { margin, y, 600, 20 });
        // Both lines span 300 pixels. The first uses transparent MONO_400 and the second PURPS_200
        // as the colour passed in, ten pixels apart.
        ZELGraphicHelpers::drawHorizontalDividerLine (g, (float) y + 34.5f, (float) margin, (float) margin + 300.0f,
                                                      Colors::MONO_400.withAlpha ((juce::uint8) 0));
        ZELGraphicHelpers::drawHorizontalDividerLine (g, (float) y + 44.5f, (float) margin, (float) margin + 300.0f, Colors::PURPS_200);
        drawLabel (g, "transparent edges / PURPS_200 edges", { margin + 310, y + 28, 240, 24 }, juce::Justification::centredLeft);

        // Sweep gradients.
        y += 64;
        drawHeading (g, "Sweep gradient (fillAngleGradient; stop 0 at 9 o'clock, clockwise)", { margin, y, 600, 20 });
        // Red to blue across 96 pixels horizontally. The sheen runs MONO_500 at both ends with
        // MONO_100 bands at 0.25 and 0.75.
        const juce::ColourGradient redToBlue (juce::Colours::red, 0.0f, 0.0f, juce::Colours::blue, 96.0f, 0.0f, false);
        juce::ColourGradient sheen (Colors::MONO_500, 0.0f, 0.0f, Colors::MONO_500, 48.0f, 0.0f, false);
        sheen.addColour (0.25, Colors::MONO_100);
        sheen.addColour (0.75, Colors::MONO_100);

        // Holds references to the gradients above, which live until paintSamples returns.
        struct Sweep { const juce::ColourGradient& gradient; int size; float rotation; const char* label; };
        const Sweep sweeps[] = {
            { redToBlue, 96, 0.0f, "red to blue, 0" },
            { redToBlue, 96, 0.625f, "rotation 0.625 (half turn)" },
            { sheen, 48, 0.0f, "sheen 48, 0" },
            { sheen, 48, 0.3125f, "sheen 48, 0.3125" },
            { sheen, 24, 0.0f, "sheen 24 (knob)" },
        };

        int x = margin;

        for (const auto& sweep : sweeps)
        {
            // Centres each square in a 110 × 96 slot. For size 48 the offsets are (110 - 48)/2 =
            // 31 and (96 - 48)/2 = 24.
            const juce::Rectangle<int> area (x + (110 - sweep.size) / 2, y + 28 + (96 - sweep.size) / 2, sweep.size, sweep.size);
            ZELGraphicHelpers::fillAngleGradient (g, sweep.gradient, area, sweep.rotation);
            drawLabel (g, sweep.label, { x, y + 128, 110, 28 });
            // Slots step by 130, so the five sweeps run from x 16 to 666.
            x += 130;
        }

        // Crescents and inner shadows.
        y += 168;
        drawHeading (g, "Crescent (100 points) and inner shadow", { margin, y, 600, 20 });

        struct Crescent { float rx, r, angle; const char* label; };
        const Crescent crescents[] = {
            { 30.0f, 22.0f, 0.0f, "rx 30, r 22" },
            { 30.0f, 22.0f, juce::MathConstants<float>::halfPi, "turned pi/2" },
            { 22.0f, 22.0f, 0.0f, "rx = r: no area" },
            { 16.0f, 22.0f, 0.0f, "rx < r" },
        };

        x = margin;

        for (const auto& crescent : crescents)
        {
            // Each crescent is centred 40 pixels into its 110-pixel slot, at y + 76.
            const auto path = ZELGraphicHelpers::createCrescent ((float) x + 40.0f, (float) y + 76.0f, crescent.rx, crescent.r, crescent.angle);
            g.setColour (Colors::PURPS_200);
            g.fillPath (path);
            g.setColour (Colors::MONO_000);
            g.strokePath (path, juce::PathStrokeType (0.5f));
            drawLabel (g, crescent.label, { x, y + 124, 100, 16 });
            x += 110;
        }

        // After the four crescents x = 16 + 4*110 = 456. The rounded rectangle goes at x + 10 and
        // the circle at x + 170.
        juce::Path rounded;
        rounded.addRoundedRectangle ((float) x + 10.0f, (float) y + 36.0f, 120.0f, 80.0f, 12.0f);
        g.setColour (Colors::MONO_700);
        g.fillPath (rounded);
        // The shape is filled first and the inner shadow is painted over the fill, clipped to the
        // same path.
        ZELGraphicHelpers::drawInnerShadow (g, rounded, juce::Colours::black.withAlpha (0.8f));
        drawLabel (g, "inner shadow (stronger on top)", { x, y + 124, 140, 16 });

        juce::Path circle;
        circle.addEllipse ((float) x + 170.0f, (float) y + 36.0f, 80.0f, 80.0f);
        g.setColour (Colors::MONO_700);
        g.fillPath (circle);
        ZELGraphicHelpers::drawInnerShadow (g, circle, juce::Colours::black.withAlpha (0.8f));

        // Panels.
        y += 150;
        drawHeading (g, "Popup panel backplate, dark popup fill", { margin, y, 600, 20 });
        // A 200 × 110 backplate with 8-pixel corners.
        ZELGraphicHelpers::paintPopupPanelBackplate (g, { margin, y + 28, 200, 110 }, 8.0f);
        g.setColour (Colors::MONO_500);
        // A lighter MONO_500 ground that reaches 10 pixels past the dark fill on the left and 8
        // above it, so the fill's edges show.
        g.fillRect (margin + 220, y + 20, 220, 126);
        ZELGraphicHelpers::paintPopupDarkFill (g, { margin + 230, y + 28, 200, 110 }, 8.0f);
        drawLabel (g, "backplate 200 x 110, corner 8", { margin, y + 140, 200, 16 });
        drawLabel (g, "dark fill (top 8 px shaded)", { margin + 230, y + 148, 200, 16 });

        // Accidentals.
        const int textLeft = 500;
        drawHeading (g, "Note names (display and ASCII forms)", { textLeft, y, 460, 20 });
        const auto notes = "C" + sharp + "4  E" + flat + "3  F" + doubleSharp + "  B" + doubleFlat;

        // The same note string is drawn at two font sizes and colours, then in its escaped ASCII
        // form below.
        auto text = ZELGraphicHelpers::escapeMusicalNotes (notes, Fonts::INTERTEXT_LG(), Colors::MONO_000);
        text.draw (g, { (float) textLeft, (float) y + 28.0f, 440.0f, 30.0f });
        auto small = ZELGraphicHelpers::escapeMusicalNotes (notes, Fonts::INTERTEXT_SM(), Colors::MONO_100);
        small.draw (g, { (float) textLeft, (float) y + 62.0f, 440.0f, 20.0f });

        g.setColour (Colors::MONO_300);
        g.setFont (Fonts::INTERTEXT_BASE());
        g.drawText ("ASCII: " + ZELGraphicHelpers::getEscapedMusicNoteString (notes), textLeft, y + 90, 440, 20,
                    juce::Justification::centredLeft);
    }
};

//==============================================================================
/** A pill or a circle with its shadow in one mode: outer shadows from the component shadow
    behind it, inner ones painted over its fill, as the painters that use them do. */
class ShadowSample : public ZELComponent
{
public:
    // Whether a mode is inner depends on the first layer of its recipe, and mode must index that
    // recipe list. Inner modes are rendered over the fill by this sample's own ZELNewShadows.
    // Outer ones are given to the component's mShadow and drawn behind it.
    ShadowSample (ZELProcessorInterface* processorInterface, int mode, bool circle, juce::Colour fill)
        : ZELComponent (processorInterface), mCircle (circle), mFill (fill)
    {
        const auto& recipe = ZELNewShadows::getModeRecipes()[(size_t) mode];
        mInner = recipe.layers[0].inner;

        if (mInner)
        {
            mInnerShadow.setShadowMode (mode);
        }
        else
        {
            mShadow->setShadowEnabled (true);
            mShadow->setShadowMode (mode);
        }
    }

    // The outer shadow's path follows the current size, and the inner shadow's cache is marked
    // stale so it is rebuilt at the new bounds.
    void resized() override
    {
        mShadow->setCustomPath (getShape());
        mInnerShadow.mCacheValid = false;
    }

    // The fill comes first, so the inner shadow lies on top of it.
    void paint (juce::Graphics& g) override
    {
        g.setColour (mFill);
        g.fillPath (getShape());

        if (mInner)
            mInnerShadow.renderForPath (g, getLocalBounds(), getShape());
    }

private:
    // The pill's corner radius is half its height. An 80 × 24 pill gets 12-pixel corners, which
    // makes the ends full semicircles.
    juce::Path getShape() const
    {
        juce::Path shape;
        const auto bounds = getLocalBounds().toFloat();

        if (mCircle)
            shape.addEllipse (bounds);
        else
            shape.addRoundedRectangle (bounds, bounds.getHeight() * 0.5f);

        return shape;
    }

    bool mCircle;
    bool mInner = false;
    juce::Colour mFill;
    ZELNewShadows mInnerShadow;
};

/** The 32 shadow modes on a pill and a circle, on a dark and on a light ground. */
class ShadowsSheet : public GallerySheetBase
{
public:
    // Eight columns of 136 plus margins give 1120 pixels. Two blocks of a 24-pixel heading and
    // four 130-pixel rows, plus the title and margin, give 40 + 2*544 + 16 = 1144.
    explicit ShadowsSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Shadows: the 32 modes (pill 80 x 24, circle 40 x 40; outer ones behind with margin 20, inner ones 2, 16, 17, 26 over the fill)", columns * cellWidth + 2 * margin,
                            titleHeight + 2 * (blockHeading + rows * cellHeight) + margin)
    {
        for (int block = 0; block < 2; ++block)
        {
            const auto fill = block == 0 ? Colors::MONO_600 : Colors::MONO_000;

            // The layout has 8 × 4 = 32 cells per block, so a NumModes above 32 would run past the
            // block.
            for (int mode = 0; mode < ZELNewShadows::NumModes; ++mode)
            {
                const auto cell = getCell (block, mode);
                // Both shapes are centred horizontally in the 136-pixel cell: (136 - 80)/2 = 28
                // for the pill and (136 - 40)/2 = 48 for the circle.
                addSample (processorInterface, mode, false, fill, { cell.getX() + 28, cell.getY() + 20, 80, 24 });
                addSample (processorInterface, mode, true, fill, { cell.getX() + 48, cell.getY() + 62, 40, 40 });
            }
        }
    }

    void paintSamples (juce::Graphics& g) override
    {
        for (int block = 0; block < 2; ++block)
        {
            const auto top = titleHeight + block * (blockHeading + rows * cellHeight);
            g.setColour (block == 0 ? Colors::MONO_700 : Colors::MONO_100);
            // The ground is painted before the children, so each sample's outer shadow falls on
            // it.
            g.fillRect (margin, top + blockHeading, columns * cellWidth, rows * cellHeight);
            drawHeading (g, block == 0 ? "On MONO_700 (shapes MONO_600)" : "On MONO_100 (shapes MONO_000)",
                         { margin, top, 400, blockHeading });

            for (int mode = 0; mode < ZELNewShadows::NumModes; ++mode)
            {
                auto cell = getCell (block, mode);
                g.setColour (block == 0 ? Colors::MONO_300 : Colors::MONO_500);
                g.setFont (Fonts::INTERTEXT_SM());
                // The caption takes the bottom labelHeight strip of the cell, below both shapes.
                g.drawText ("mode " + juce::String (mode), cell.removeFromBottom (labelHeight), juce::Justification::centred);
            }
        }
    }

private:
    static constexpr int columns = 8, rows = 4, cellWidth = 136, cellHeight = 130, blockHeading = 24;

    juce::Rectangle<int> getCell (int block, int mode) const
    {
        // For example, mode 9 in block 1: top = 40 + 544 + 24 = 608, giving x = 16 + 136 = 152 and
        // y = 608 + 130 = 738.
        const auto top = titleHeight + block * (blockHeading + rows * cellHeight) + blockHeading;
        return { margin + (mode % columns) * cellWidth, top + (mode / columns) * cellHeight, cellWidth, cellHeight };
    }

    void addSample (ZELProcessorInterface* processorInterface, int mode, bool circle, juce::Colour fill, juce::Rectangle<int> bounds)
    {
        // The OwnedArray keeps ownership. The returned pointer is used only to add and place the
        // sample.
        auto* sample = mSamples.add (std::make_unique<ShadowSample> (processorInterface, mode, circle, fill));
        addAndMakeVisible (sample);
        sample->setBounds (bounds);
    }

    juce::OwnedArray<ShadowSample> mSamples;
};

//==============================================================================
/** Every embedded icon at its natural size in four colours and turned by a quarter, on a faint
    outline of its view box. */
class IconsSheet : public GallerySheetBase
{
public:
    // Starts at 100 × 100 and is resized at the end once every icon's row has been measured.
    IconsSheet() : GallerySheetBase ("Icons (natural size, view box outlined 2 px out; MONO_000, PURPS_200, RED_100, YELLOW_100; turned pi/2 and fitted)", 100, 100)
    {
        for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        {
            const juce::String name (BinaryData::namedResourceList[i]);

            // Only resources whose names end in _svg are loaded.
            if (! name.endsWith ("_svg"))
                continue;

            int size = 0;
            const auto* data = BinaryData::getNamedResource (name.toRawUTF8(), size);
            auto* icon = mIcons.add (std::make_unique<ZELSvg>());
            icon->setData (data, (size_t) size);
            // Icons and names are appended together, so the same index finds an icon and its name.
            mNames.add (name);
        }

        int height = titleHeight;
        int width = 0;

        for (auto* icon : mIcons)
        {
            height += rowHeightFor (*icon);
            // A row needs the label column, four coloured cells and the square for the turned
            // sample, which is as wide as the row is high.
            width = juce::jmax (width, labelWidth + 4 * cellWidthFor (*icon) + rowHeightFor (*icon));
        }

        setSize (width + 2 * margin, height + margin);
    }

    void paintSamples (juce::Graphics& g) override
    {
        // The fifth colour belongs to the turned sample.
        const juce::Colour colours[] = { Colors::MONO_000, Colors::PURPS_200, Colors::RED_100, Colors::YELLOW_100, Colors::MONO_000 };
        int y = titleHeight;

        for (int i = 0; i < mIcons.size(); ++i)
        {
            auto& icon = *mIcons[i];
            const auto box = icon.getViewBox();
            const auto rowHeight = rowHeightFor (icon);
            const auto cellWidth = cellWidthFor (icon);

            drawLabel (g, mNames[i] + "\n" + juce::String (box.getWidth()) + " x " + juce::String (box.getHeight()),
                       { margin, y, labelWidth - 8, rowHeight }, juce::Justification::centredLeft);

            for (int c = 0; c < 4; ++c)
            {
                const auto cell = juce::Rectangle<int> (margin + labelWidth + c * cellWidth, y, cellWidth, rowHeight).toFloat();
                g.setColour (Colors::MONO_700);
                // Outlines the view box centred on the cell and 2 pixels larger all round.
                g.drawRect (box.withCentre (cell.getCentre()).expanded (2.0f), 1.0f);

                icon.setColour (colours[c]);
                // Painted centred on the cell in a 20000-unit square, so the area never limits the
                // icon's size.
                icon.paintSVG (g, cell.withSizeKeepingCentre (20000.0f, 20000.0f), juce::Justification::centred, 1.0f);
            }

            // Turned, and fitted into a square so that wide icons stay within their row.
            const auto square = juce::Rectangle<int> (margin + labelWidth + 4 * cellWidth, y, rowHeight, rowHeight).toFloat().reduced (4.0f);
            g.setColour (Colors::MONO_700);
            g.drawRect (square, 1.0f);
            // The rotation is set only for this sample and reset to 0 below. The icon objects
            // persist between paints, so leaving it set would also turn the coloured cells the
            // next time.
            icon.mRotation = juce::MathConstants<float>::halfPi;
            icon.setColour (colours[4]);
            icon.paintSVG (g, square);

            icon.mRotation = 0.0f;
            y += rowHeight;
        }
    }

private:
    static constexpr int labelWidth = 300;

    // Rows are at least 44 high, or the view box height plus 20: a 24-high icon gets 44 and a
    // 40-high one gets 60.
    static int rowHeightFor (const ZELSvg& icon) { return juce::jmax (44, (int) icon.getViewBox().getHeight() + 20); }
    // Cells are at least 56 wide, or the view box width plus 20.
    static int cellWidthFor (const ZELSvg& icon) { return juce::jmax (56, (int) icon.getViewBox().getWidth() + 20); }

    juce::OwnedArray<ZELSvg> mIcons;
    juce::StringArray mNames;
};

//==============================================================================
/** A coloured box, to show a ZELComponent's dimming. */
class DimmingSample : public ZELComponent
{
public:
    // Just a rounded box in one colour; any dimming comes from ZELComponent.
    DimmingSample (ZELProcessorInterface* processorInterface, juce::Colour colour) : ZELComponent (processorInterface), mColour (colour) {}

    void paint (juce::Graphics& g) override
    {
        g.setColour (mColour);
        g.fillRoundedRectangle (getLocalBounds().toFloat(), 6.0f);
    }

private:
    juce::Colour mColour;
};

/** Base-widget dimming under a disabled ancestor, and the CPU meter at several loads. */
class WidgetsSheet : public GallerySheetBase
{
public:
    explicit WidgetsSheet (ZELProcessorInterface* processorInterface)
        : GallerySheetBase ("Widgets: dimming and the CPU meter", 900, 310)
    {
        struct Case { const char* label; bool parentEnabled, childEnabled; };
        // Each case sets the parent's and the child's enabled flags. The label states the alpha
        // expected for each pair.
        const Case cases[] = {
            { "enabled", true, true },
            { "child disabled: child 0.75", true, false },
            { "parent disabled: both 0.75 (child 0.56 on screen)", false, true },
        };

        int x = margin;

        for (const auto& each : cases)
        {
            auto* parent = mDimming.add (std::make_unique<DimmingSample> (processorInterface, Colors::MONO_500));
            // The child is owned by the same array as its parent, but it is attached as the
            // parent's child component rather than the sheet's.
            auto* child = mDimming.add (std::make_unique<DimmingSample> (processorInterface, Colors::PURPS_200));
            addAndMakeVisible (parent);
            parent->setBounds (x, titleHeight + 30, 200, 100);
            parent->addAndMakeVisible (child);
            child->setBounds (40, 25, 120, 50);
            parent->mShadow->setShadowEnabled (true);
            // The parent alone shows outer shadow mode 21.
            parent->mShadow->setShadowMode (21);
            child->setEnabled (each.childEnabled);
            parent->setEnabled (each.parentEnabled);
            mDimmingLabels.add (each.label);
            x += 260;
        }

        const float loads[] = { 0.0f, 0.004f, 0.456f, 0.75f, 0.875f, 1.0f };
        x = margin;

        for (const auto load : loads)
        {
            // The meter is added to the OwnedArray straight after new, so the array owns it.
            auto* meter = new ZELCPUMeter (processorInterface);
            mMeters.add (meter);
            meter->mIsActive = true;
            meter->mUsage = load;
            // The previous usage equals the current one, so each meter is shown holding the fixed
            // load.
            meter->mPreviousUsage = load;
            addAndMakeVisible (meter);
            meter->setBounds (x, 250, 80, 18);
            mMeterLabels.add ("load " + juce::String (load, 3));
            x += 110;
        }

        // Left with its default state; the label describes it as drawing nothing.
        auto* inactive = mMeters.add (std::make_unique<ZELCPUMeter> (processorInterface));
        addAndMakeVisible (inactive);
        inactive->setBounds (x, 250, 80, 18);
        mMeterLabels.add ("inactive: nothing");
    }

    void paintSamples (juce::Graphics& g) override
    {
        // 191/255 is about 0.75. A child under a disabled parent shows about 0.75² ≈ 0.56, as the
        // third case's label says.
        drawHeading (g, "Dimming (alpha 191/255 under a disabled ancestor)", { margin, titleHeight, 600, 20 });

        for (int i = 0; i < mDimmingLabels.size(); ++i)
            drawLabel (g, mDimmingLabels[i], { margin + i * 260, titleHeight + 140, 220, 30 });

        drawHeading (g, "CPU meter (PURPS_200; towards RED_100 from 0.75)", { margin, 220, 600, 20 });

        // Each label starts 10 pixels left of its meter and is 100 wide, so it is centred under
        // the 80-pixel meter.
        for (int i = 0; i < mMeterLabels.size(); ++i)
            drawLabel (g, mMeterLabels[i], { margin + i * 110 - 10, 274, 100, 16 });
    }

private:
    // The dimming samples and the meters are held as ZELComponents, which is enough for ownership.
    juce::OwnedArray<ZELComponent> mDimming, mMeters;
    juce::StringArray mDimmingLabels, mMeterLabels;
};
} // namespace

// These sheets need no processor; the pointer is ignored.
std::unique_ptr<juce::Component> createThemeSheet (ZELProcessorInterface*)       { return std::make_unique<ThemeSheet>(); }
std::unique_ptr<juce::Component> createLookAndFeelSheet (ZELProcessorInterface*) { return std::make_unique<LookAndFeelSheet>(); }
std::unique_ptr<juce::Component> createHelpersSheet (ZELProcessorInterface*)     { return std::make_unique<HelpersSheet>(); }
std::unique_ptr<juce::Component> createShadowsSheet (ZELProcessorInterface* p)   { return std::make_unique<ShadowsSheet> (p); }
std::unique_ptr<juce::Component> createIconsSheet (ZELProcessorInterface*)       { return std::make_unique<IconsSheet>(); }
std::unique_ptr<juce::Component> createWidgetsSheet (ZELProcessorInterface* p)   { return std::make_unique<WidgetsSheet> (p); }
} // namespace orvelhost
