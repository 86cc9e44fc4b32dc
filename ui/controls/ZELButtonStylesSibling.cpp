/*
 * Paints the tab, navigation, toggle and text looks of the product-line sets. Each paint gets its
 * geometry either from the current size or from fixed coordinates laid out for one set size.
 * Colours come from isToggled, the hover flag and, in some styles, the press flag or a position or
 * mode field set on the style. A few styles reach past the style object: the left-bar button turns
 * its shadow on and off and sets the shadow's path during paint, and the nav button reads the
 * button's position in its parent. Local helpers provide the half-pixel inset, a dimmed colour, a
 * clamped corner, and filling and stroking in one colour.
 */
#include "ui/controls/ZELButtonStylesSibling.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/controls/ZELButton.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
juce::Rectangle<float> insetArea (int width, int height)
{
    // As with the other looks, a 1-px stroke on this rectangle covers whole pixels, and jmax keeps
    // a 0 x 0 button from getting a negative size.
    return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
}

/** The colour with its red, green and blue multiplied by 1 / 1.4 and truncated. */
juce::Colour dimmed (juce::Colour colour)
{
    return colour.darker (0.4f);
}

/** The partner line's corner: 5, no more than half the width or the height. */
float hestalCorner (int width, int height)
{
    // On an 8 x 30 button the corner is 4. On a 40 x 20 button it stays 5.
    return juce::jmin (5.0f, (float) width * 0.5f, (float) height * 0.5f);
}

// Fill and stroke share one colour, so the stroke grows the shape by half its thickness rather
// than outlining it in a contrasting colour.
void fillAndOutline (juce::Graphics& g, const juce::Path& path, juce::Colour colour, float thickness)
{
    g.setColour (colour);
    g.fillPath (path);
    g.strokePath (path, juce::PathStrokeType (thickness));
}
} // namespace

//==============================================================================
ZELBSSkarn_MBWidgetTab::ZELBSSkarn_MBWidgetTab (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = Fonts::INTERTEXT_SM();
    // paint clamps this 24-px radius to half the button's width and height.
    mCornerRadius = 24.0f;
}

ZELBSSkarn_MBWidgetTab::~ZELBSSkarn_MBWidgetTab() = default;

void ZELBSSkarn_MBWidgetTab::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The position is clamped to 0..6. At 0 no corner is rounded; 1 rounds the top-left, 2 the
    // top-right, 3 both top corners, 4 the bottom-left, 5 the bottom-right and 6 all four.
    const auto position = juce::jlimit (0, 6, mTabPosition);
    const bool topLeft = position == 1 || position == 3 || position == 6;
    const bool topRight = position == 2 || position == 3 || position == 6;
    const bool bottomLeft = position == 4 || position == 6;
    const bool bottomRight = position == 5 || position == 6;
    // On a 24-px-tall tab, the 24-px radius drops to 12, which rounds the ends fully.
    const auto corner = juce::jmin (mCornerRadius, w * 0.5f, h * 0.5f);

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, w, h, corner, corner, topLeft, topRight, bottomLeft, bottomRight);

    const auto toggled = isToggled();
    auto content = Colors::MONO_100;

    // A toggled tab is filled with PURPS_200, at alpha 191 of 255 while hovered, and its content
    // turns MONO_000. An off tab gets a MONO_800 fill only while hovered. Otherwise nothing is
    // filled.
    if (toggled)
    {
        g.setColour (highlighted ? Colors::PURPS_200.withAlpha ((juce::uint8) 191) : Colors::PURPS_200);
        g.fillPath (outline);
        content = Colors::MONO_000;
    }
    else if (highlighted)
    {
        g.setColour (Colors::MONO_800);
        g.fillPath (outline);
    }

    auto textArea = juce::Rectangle<float> (w, h);

    // With an icon, the icon is centred in the left square plus 4 px. On a 24-px-tall tab it sits
    // at (16, 12), and the text area then starts at x 28.
    if (hasIcon())
    {
        mIcon1.setColour (content);
        drawIconAt (g, mIcon1, { h * 0.5f + 4.0f, h * 0.5f });
        textArea.removeFromLeft (h + 4.0f);
    }

    g.setColour (content);
    g.setFont (mFont);
    g.drawText (getText(), textArea, juce::Justification::centred, true);
}

//==============================================================================
ZELBSLumerin_InstrumentTabButton::ZELBSLumerin_InstrumentTabButton (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // Hovering swaps the two greys, lighter to darker when off and darker to lighter when on. The
    // press flag is not read.
    mColours = { Colors::MONO_300, Colors::MONO_100, Colors::MONO_100, Colors::MONO_300 };
    mFont = Fonts::INTERTEXT_SM();
}

ZELBSLumerin_InstrumentTabButton::~ZELBSLumerin_InstrumentTabButton() = default;

void ZELBSLumerin_InstrumentTabButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto colour = mColours.getToggleColour (isToggled(), highlighted);

    mIcon1.setColour (colour);
    // Fixed layout: the icon is centred at (16, 15), and the text is centred in a 31-px band at
    // the top across the full width.
    drawIconAt (g, mIcon1, { 16.0f, 15.0f });

    g.setColour (colour);
    g.setFont (mFont);
    g.drawText (getText(), juce::Rectangle<float> ((float) getWidth(), 31.0f), juce::Justification::centred, true);
}

//==============================================================================
ZELBSLumerin_LeftBarNavButton::ZELBSLumerin_LeftBarNavButton (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // The button is painted directly each time rather than from a cached image.
    mButton->setBufferedToImage (false);
    mFont = Fonts::INTERTEXT_SM();

    // The constructor switches the mode on and takes that mode's colours.
    mModeFlag = true;
    // All four state colours are the two greys, so the toggle is shown by the background and the
    // bar rather than by the content colour.
    mColours = { Colors::MONO_100, Colors::MONO_300, Colors::MONO_100, Colors::MONO_300 };

    // The shadow is attached to the button itself, starts off and is hidden while disabled. Paint
    // turns it on and off only while mModeFlag is false. With the flag left true, as set here, it
    // stays off.
    mShadow->attachToComponent (mButton);
    mShadow->setShadowEnabled (false);
    mShadow->setHideWhenDisabled (true);
}

ZELBSLumerin_LeftBarNavButton::~ZELBSLumerin_LeftBarNavButton() = default;

void ZELBSLumerin_LeftBarNavButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto text = getText();
    // Both names match anywhere in the text, ignoring case. A Play button gets the rounded clip
    // and no top line, and a Stream button gets a 2-px bottom line.
    const auto isPlay = text.containsIgnoreCase ("Play");
    const auto isStream = text.containsIgnoreCase ("Stream");
    const auto toggled = isToggled();
    // The saved state drops the Play clip when paint returns, so it does not leak into later
    // painting.
    const juce::Graphics::ScopedSaveState state (g);

    if (! mModeFlag)
    {
        // While the flag is off, the shadow follows the toggle on each paint.
        mShadow->setShadowEnabled (toggled);
        mShadow->setHideWhenDisabled (true);

        if (isPlay)
        {
            juce::Path clip;
            // Only the top-right corner is rounded, with a radius of 8. The same path both clips
            // the painting and shapes the shadow.
            clip.addRoundedRectangle (0.0f, 0.0f, w, h, 8.0f, 8.0f, false, true, false, false);
            mShadow->setCustomPath (clip);
            g.reduceClipRegion (clip);
        }
    }

    if (toggled)
    {
        // Over the button's x range as its parent sees it, so neighbouring buttons continue the sweep.
        const auto x = (float) mButton->getX();
        g.setGradientFill (juce::ColourGradient (Colors::MONO_500.withAlpha ((juce::uint8) 0x80), x, 0.0f,
                                                 Colors::MONO_700.withAlpha ((juce::uint8) 0x80), x + w, 0.0f, false));
        g.fillRect (juce::Rectangle<float> (w, h));
    }

    g.setColour (Colors::MONO_600);

    // Every button except Play gets a 1-px top line.
    if (! isPlay)
        g.fillRect (0.0f, 0.0f, w, 1.0f);

    const auto bottomThickness = isStream ? 2.0f : 1.0f;
    // The bottom line is 2 px for Stream and 1 px for every other button, drawn flush with the
    // bottom edge.
    g.fillRect (0.0f, h - bottomThickness, w, bottomThickness);

    if (toggled)
    {
        juce::Path bar;
        // The bar starts at x −5 with a width of 10, so half of it lies outside the button. Only a
        // 5-px strip with a rounded right side shows along the left edge, from y 1 to h − 1.
        bar.addRoundedRectangle (-5.0f, 1.0f, 10.0f, juce::jmax (0.0f, h - 2.0f), 5.0f);

        if (! mModeFlag)
        {
            // The modes are set again on each paint, and mShadows then renders the bar's shadow
            // straight into this Graphics over the button's local bounds. The bar's own fill
            // follows, so it sits on top of that shadow.
            mShadows.setShadowMode (25);
            mShadow->setShadowMode (24);
            mShadows.renderForPath (g, mButton->getLocalBounds(), bar);
        }

        g.setColour (Colors::PURPS_200);
        g.fillPath (bar);
    }

    const auto colour = mColours.getToggleColour (toggled, highlighted);
    mIcon1.setColour (colour);
    // The icon is centred 8 px above the middle. The text band starts 6 px below the middle and is
    // 14 px tall.
    drawIconAt (g, mIcon1, { w * 0.5f, h * 0.5f - 8.0f });

    g.setColour (colour);
    g.setFont (mFont);
    g.drawText (text, juce::Rectangle<float> (0.0f, h * 0.5f + 6.0f, w, 14.0f), juce::Justification::centred, true);
}

//==============================================================================
ZELBSLumerin_InstrumentPowerButton::ZELBSLumerin_InstrumentPowerButton (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // Off and off-hover are the same grey, so hovering an off button leaves its content unchanged.
    mColours = { Colors::MONO_400, Colors::MONO_400, Colors::PURPS_200, Colors::PURPS_100 };
    mFont = Fonts::INTERTEXT_SM();
}

ZELBSLumerin_InstrumentPowerButton::~ZELBSLumerin_InstrumentPowerButton() = default;

void ZELBSLumerin_InstrumentPowerButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    if (highlighted)
    {
        const auto bounds = mButton->getBounds().toFloat();   // in the parent's coordinates

        juce::Path body;
        // Only the top-left corner can be rounded, with a radius of 7, and only when
        // mTopLeftRounded is set. The body is drawn only while the button is hovered.
        body.addRoundedRectangle (0.0f, 0.0f, bounds.getWidth(), bounds.getHeight(), 7.0f, 7.0f,
                                  mTopLeftRounded, false, false, false);

        g.setGradientFill (juce::ColourGradient (Colors::MONO_700, bounds.getBottomRight(), Colors::MONO_800, bounds.getTopLeft(), false));
        g.fillPath (body);
    }

    const auto colour = mColours.getToggleColour (isToggled(), highlighted);
    mIcon1.setColour (colour);
    // Fixed layout: the icon is centred at (11, 10.5), and the text sits in a 60 x 9 box starting
    // at (22, 6).
    drawIconAt (g, mIcon1, { 11.0f, 10.5f });

    g.setColour (colour);
    g.setFont (mFont);
    g.drawText (getText(), juce::Rectangle<float> (22.0f, 6.0f, 60.0f, 9.0f), juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBSLumerin_CurveCursorModeButton::ZELBSLumerin_CurveCursorModeButton (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // Only the off and off-hover slots are set, and paint reads them for the outline.
    mColours.off = Colors::MONO_700;
    mColours.offHover = Colors::PURPS_200;
    attachShadow (true, 19);
}

ZELBSLumerin_CurveCursorModeButton::~ZELBSLumerin_CurveCursorModeButton() = default;

void ZELBSLumerin_CurveCursorModeButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto area = insetArea (getWidth(), getHeight());

    g.setColour (Colors::MONO_800);
    // The body is always MONO_800, and only its outline follows the hover.
    g.fillRoundedRectangle (area, 5.0f);
    g.setColour (highlighted ? mColours.offHover : mColours.off);
    g.drawRoundedRectangle (area, 5.0f, 1.0f);

    // The icon shows the toggle and ignores the hover.
    mIcon1.setColour (isToggled() ? Colors::PURPS_200 : Colors::MONO_100);
    drawIconAt (g, mIcon1, { (float) getWidth() * 0.5f, (float) getHeight() * 0.5f });
}

//==============================================================================
ZELBSLumerin_MBWidgetTab::ZELBSLumerin_MBWidgetTab (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = Fonts::INTERTEXT_SM();
}

ZELBSLumerin_MBWidgetTab::~ZELBSLumerin_MBWidgetTab() = default;

void ZELBSLumerin_MBWidgetTab::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The corner is at most 16 and no more than half the width or the height.
    const auto corner = juce::jmin (16.0f, w * 0.5f, h * 0.5f);

    if (isToggled())
    {
        juce::Path segment;
        // A toggled tab at position 0 rounds its top-left corner and one at position 2 its
        // top-right. Any other position has square corners.
        segment.addRoundedRectangle (0.0f, 0.0f, w, h, corner, corner, mTabPosition == 0, mTabPosition == 2, false, false);
        g.setColour (Colors::PURPS_300);
        g.fillPath (segment);
    }

    g.setColour (Colors::MONO_600);

    // Divider lines: position 1 gets both side edges and position 2 only its left edge. Every
    // position gets the 1-px bottom line.
    if (mTabPosition == 1)
    {
        g.fillRect (0.0f, 0.0f, 1.0f, h);
        g.fillRect (w - 1.0f, 0.0f, 1.0f, h);
    }
    else if (mTabPosition == 2)
    {
        g.fillRect (0.0f, 0.0f, 1.0f, h);
    }

    g.fillRect (0.0f, h - 1.0f, w, 1.0f);

    const auto colour = highlighted ? Colors::MONO_300 : Colors::MONO_100;

    // An icon replaces the text. Its colour shows only the hover, and the toggle shows only
    // through the fill.
    if (hasIcon())
    {
        mIcon1.setColour (colour);
        drawIconAt (g, mIcon1, { w * 0.5f, h * 0.5f });
        return;
    }

    g.setColour (colour);
    g.setFont (mFont);
    g.drawText (getText(), juce::Rectangle<float> (w, h), juce::Justification::centred, true);
}

//==============================================================================
namespace
{
/** A tab with one curved, slanted side edge: on the right for the left tab of a pair, on the
    left for the right one. */
juce::Path distortionTab (float w, float h, bool slantOnRight)
{
    // The slant is at most a quarter of the width and at most 0.6 of the height. For an 80 x 30
    // tab that is min(20, 18) = 18.
    const auto slant = juce::jmin (w * 0.25f, h * 0.6f);
    juce::Path tab;

    if (slantOnRight)
    {
        // Every point is inset by 1 px, so the 2-px stroke laid over the fill stays on the button.
        // The right edge curves from the top-right corner down to a point 18 px further left at
        // the bottom.
        tab.startNewSubPath (1.0f, 1.0f);
        tab.lineTo (w - 1.0f, 1.0f);
        tab.quadraticTo (w - 1.0f - slant * 0.15f, h * 0.75f, w - 1.0f - slant, h - 1.0f);
        tab.lineTo (1.0f, h - 1.0f);
    }
    else
    {
        // This is the mirror image: the left edge curves from the bottom-left corner up to a point
        // at slant + 1 along the top.
        tab.startNewSubPath (1.0f + slant, 1.0f);
        tab.lineTo (w - 1.0f, 1.0f);
        tab.lineTo (w - 1.0f, h - 1.0f);
        tab.lineTo (1.0f, h - 1.0f);
        tab.quadraticTo (1.0f + slant * 0.85f, h * 0.25f, 1.0f + slant, 1.0f);
    }

    tab.closeSubPath();
    return tab;
}
} // namespace

ZELBSLumerin_DistortionTabLeft::ZELBSLumerin_DistortionTabLeft (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
}

ZELBSLumerin_DistortionTabLeft::~ZELBSLumerin_DistortionTabLeft() = default;

void ZELBSLumerin_DistortionTabLeft::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The left tab is PURPS_200 unless it is hovered while off, when it is MONO_400. A toggled tab
    // ignores the hover.
    fillAndOutline (g, distortionTab (w, h, true), highlighted && ! isToggled() ? Colors::MONO_400 : Colors::PURPS_200, 2.0f);

    mIcon1.setColour (Colors::MONO_000);
    // The icon sits at 60 % of the inner width, away from the slanted side: x 47.8 on an 80-px
    // tab.
    drawIconAt (g, mIcon1, { 0.6f * (w - 2.0f) + 1.0f, h * 0.5f });
}

ZELBSLumerin_DistortionTabRight::ZELBSLumerin_DistortionTabRight (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
}

ZELBSLumerin_DistortionTabRight::~ZELBSLumerin_DistortionTabRight() = default;

void ZELBSLumerin_DistortionTabRight::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The right tab's fill shows only the toggle, and the hover recolours only its icon.
    fillAndOutline (g, distortionTab (w, h, false), isToggled() ? Colors::PURPS_200 : Colors::MONO_900, 2.0f);

    mIcon1.setColour (highlighted ? Colors::MONO_300 : Colors::MONO_100);
    // The icon sits at 40 % of the inner width: x 32.2 on an 80-px tab.
    drawIconAt (g, mIcon1, { 0.4f * (w - 2.0f) + 1.0f, h * 0.5f });
}

//==============================================================================
ZELBSLumerin_TextAndSVGCentered::ZELBSLumerin_TextAndSVGCentered (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_100, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 };
    mFont = Fonts::INTERTEXT_SM();
    // Passes false together with the shadow's current mode, so only the first setting changes.
    attachShadow (false, mShadow->getShadowMode());
}

ZELBSLumerin_TextAndSVGCentered::~ZELBSLumerin_TextAndSVGCentered() = default;

void ZELBSLumerin_TextAndSVGCentered::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto colour = mColours.getToggleColour (isToggled(), highlighted);
    mIcon1.setColour (colour);
    g.setColour (colour);
    g.setFont (mFont);

    // Stacked layout: the text fills the top half using mJustification, and the icon is centred at
    // a quarter of the height, moved sideways by mShift.
    if (mStacked)
    {
        g.drawText (getText(), juce::Rectangle<float> (w, h * 0.5f), mJustification, true);
        drawIconAt (g, mIcon1, { w * 0.5f + mShift, h * 0.25f });
        return;
    }

    const auto iconWidth = mIcon1.getViewBox().getWidth();
    // Rounding up keeps the text box from being narrower than the text, and the extra pixel added
    // below gives some room.
    const auto textWidth = std::ceil (ZELGraphicHelpers::getTextWidth (mFont, getText()));
    // The icon, the gap and the text are centred together. For example, with w 120, a 16-wide
    // icon, a gap of 4 and text 40 wide, left is 30, the icon is centred at 38 and the text starts
    // at 50.
    const auto left = (w - (iconWidth + mGap + textWidth)) * 0.5f + mShift;

    drawIconAt (g, mIcon1, { left + iconWidth * 0.5f, h * 0.5f });
    g.drawText (getText(), juce::Rectangle<float> (left + iconWidth + mGap, 0.0f, textWidth + 1.0f, h), juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBSLumerin_OnlineOfflineButton::ZELBSLumerin_OnlineOfflineButton (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = Fonts::INTERTEXT_SM();
    // All four images are loaded once. The two icons get their colour here, and the tabs are
    // recoloured on every paint.
    mOfflineIcon.setData (BinaryData::Offline_Button_Icon_svg, BinaryData::Offline_Button_Icon_svgSize);
    mOnlineIcon.setData (BinaryData::Online_Button_Icon_svg, BinaryData::Online_Button_Icon_svgSize);
    mOfflineTab.setData (BinaryData::Offline_Button_Tab_svg, BinaryData::Offline_Button_Tab_svgSize);
    mOnlineTab.setData (BinaryData::Online_Button_Tab_svg, BinaryData::Online_Button_Tab_svgSize);
    mOfflineIcon.setColour (Colors::MONO_100);
    mOnlineIcon.setColour (Colors::MONO_100);
    attachShadow (false, mShadow->getShadowMode());
}

ZELBSLumerin_OnlineOfflineButton::~ZELBSLumerin_OnlineOfflineButton() = default;

void ZELBSLumerin_OnlineOfflineButton::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto paintTab = [&] (ZELSvg& tab, juce::Rectangle<float> area, bool selected)
    {
        // A selected tab is purple and an unselected one grey. Hovering dims only the unselected
        // tab, using the helper above.
        auto fill = selected ? Colors::PURPS_200 : Colors::MONO_700;
        auto outline = selected ? Colors::PURPS_300 : Colors::MONO_600;

        if (! selected && highlighted)
        {
            fill = dimmed (fill);
            outline = dimmed (outline);
        }

        // Fill and outline in the first colour, then the outline again in the second.
        tab.mRecolourTarget = ZELSvg::recolourFillAndStroke;
        tab.setColour (fill, true);
        tab.paintSVG (g, area);
        tab.mRecolourTarget = ZELSvg::recolourStroke;
        tab.setColour (outline, true);
        tab.paintSVG (g, area);
    };

    const auto online = isToggled();
    // The tabs overlap by 2 px, since the second starts at x 105 while the first is 107 wide.
    // While the button is off the Local tab is selected, and while it is on the Cloud tab is.
    paintTab (mOfflineTab, { 0.0f, 0.0f, 107.0f, 22.0f }, ! online);
    paintTab (mOnlineTab, { 105.0f, 0.0f, 107.0f, 22.0f }, online);

    drawIconAt (g, mOfflineIcon, { 31.5f, 10.75f });
    drawIconAt (g, mOnlineIcon, { 139.1f, 11.0f });

    g.setColour (Colors::MONO_100);
    g.setFont (mFont);
    // The labels are fixed strings, always in MONO_100, centred in boxes that start past each
    // tab's icon.
    g.drawText ("Local", juce::Rectangle<float> (10.0f, 0.0f, 97.0f, 22.0f), juce::Justification::centred, true);
    g.drawText ("Cloud", juce::Rectangle<float> (125.0f, 0.0f, 87.0f, 22.0f), juce::Justification::centred, true);
}

//==============================================================================
ZELBSLumerin_ContentPopupRow::ZELBSLumerin_ContentPopupRow (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // The off colour is fully transparent, so a row that is off and not hovered paints no
    // background. Hovering an off row gives a MONO_800 fill.
    mColours = { Colors::MONO_700.withAlpha ((juce::uint8) 0), Colors::MONO_800, Colors::MONO_700, Colors::MONO_700 };
    mFont = Fonts::INTERTEXT_SM();
    attachShadow (false, mShadow->getShadowMode());
}

ZELBSLumerin_ContentPopupRow::~ZELBSLumerin_ContentPopupRow() = default;

void ZELBSLumerin_ContentPopupRow::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto toggled = isToggled();

    g.setColour (mColours.getToggleColour (toggled, highlighted));
    g.fillRect (juce::Rectangle<float> (w, h));

    // An off row that is hovered also gets a 1-px frame in the on colour.
    if (highlighted && ! toggled)
    {
        g.setColour (mColours.on);
        g.drawRect (juce::Rectangle<float> (w, h), 1.0f);
    }

    const auto textColour = toggled ? Colors::MONO_100 : Colors::MONO_300;
    // With an icon, the text starts at x 25 and is 45 px narrower than the row. Without one it
    // starts at x 7 and is 26 px narrower.
    const auto textArea = hasIcon() ? juce::Rectangle<float> (25.0f, 0.0f, juce::jmax (0.0f, w - 45.0f), h)
                                    : juce::Rectangle<float> (7.0f, 0.0f, juce::jmax (0.0f, w - 26.0f), h);

    if (hasIcon())
    {
        mIcon1.setColour (textColour);
        drawIconAt (g, mIcon1, { 12.5f, h * 0.5f });
    }

    g.setColour (textColour);
    g.setFont (mFont);
    g.drawText (getText(), textArea, juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBSLumerin_TagChoicePresetPopup::ZELBSLumerin_TagChoicePresetPopup (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_300, Colors::MONO_100, Colors::MONO_100, Colors::MONO_300 };
    mFont = Fonts::INTERTEXT_SM();
    // The arrow is loaded once, and paint recolours it with the text.
    mArrow.setData (BinaryData::Arrow_Down_svg, BinaryData::Arrow_Down_svgSize);
    attachShadow (false, mShadow->getShadowMode());
}

ZELBSLumerin_TagChoicePresetPopup::~ZELBSLumerin_TagChoicePresetPopup() = default;

void ZELBSLumerin_TagChoicePresetPopup::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto pill = getButtonSize().toFloat();   // whatever the button's own size

    g.setColour (Colors::MONO_900);
    g.fillRoundedRectangle (pill, 15.0f);

    const auto colour = mColours.getToggleColour (isToggled(), highlighted);
    g.setColour (colour);
    g.setFont (mFont);
    // Fixed layout: the text fills x 11 to 102, and the arrow is drawn right after it, 12 x 7 at
    // (102, 12).
    g.drawText (getText(), juce::Rectangle<float> (11.0f, 8.0f, 91.0f, 14.0f), juce::Justification::centredLeft, true);

    mArrow.setColour (colour);
    mArrow.paintSVG (g, { 102.0f, 12.0f, 12.0f, 7.0f });
}

//==============================================================================
ZELBS_HestalTab::ZELBS_HestalTab (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // The text uses this font in upper case.
    mFont = ZELInterfaceDefines::Hestal::A2RGMono12pt();
    mCornerRadius = 5.0f;
}

ZELBS_HestalTab::~ZELBS_HestalTab() = default;

void ZELBS_HestalTab::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // A press counts as on, so pressing an off tab shows the on look.
    const auto on = isToggled() || down;
    // The top byte of each value is the alpha. An off tab that is not hovered is fully
    // transparent, so only its text shows, and hovering gives it a faint fill.
    const auto colour = on ? juce::Colour (highlighted ? 0xFF646464u : 0xFF272727u)
                           : juce::Colour (highlighted ? 0x4C272727u : 0x00272727u);

    juce::Path body;
    body.addRoundedRectangle (insetArea (getWidth(), getHeight()), hestalCorner (getWidth(), getHeight()));
    // The body is inset by half a pixel, and its corner is 5, clamped by the size.
    fillAndOutline (g, body, colour, 1.0f);

    g.setColour (juce::Colour (on ? 0xFFD9D9D9u : 0x4CD9D9D9u));
    g.setFont (mFont);
    // The text is in upper case, left-aligned, with 9 px kept free on each side.
    g.drawText (getText().toUpperCase(), juce::Rectangle<float> (9.0f, 0.0f, (float) (getWidth() - 18), (float) getHeight()),
                juce::Justification::left, true);
}

ZELBS_HestalText::ZELBS_HestalText (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = ZELInterfaceDefines::Hestal::A2RGMono12pt();
    // The off colours are MONO_000 at reduced alpha. On is solid, and the fourth colour is its
    // dimmed form.
    mColours = { Colors::MONO_000.withAlpha ((juce::uint8) 0x4C), Colors::MONO_000.withAlpha ((juce::uint8) 0x80),
                 Colors::MONO_000, dimmed (Colors::MONO_000) };
}

ZELBS_HestalText::~ZELBS_HestalText() = default;

void ZELBS_HestalText::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // A press counts as on here too. The text alone shows the state, since nothing else is drawn.
    g.setColour (mColours.getToggleColour (isToggled() || down, highlighted));
    g.setFont (mFont);
    g.drawText (getText().toUpperCase(), juce::Rectangle<float> (9.0f, 0.0f, (float) (getWidth() - 18), (float) getHeight()),
                juce::Justification::left, true);
}

ZELBS_HestalPrimary::ZELBS_HestalPrimary (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = ZELInterfaceDefines::Hestal::A2RGMono12pt();
    mCornerRadius = 5.0f;
}

ZELBS_HestalPrimary::~ZELBS_HestalPrimary() = default;

void ZELBS_HestalPrimary::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    juce::Path body;
    body.addRoundedRectangle (insetArea (getWidth(), getHeight()), hestalCorner (getWidth(), getHeight()));
    // Hovering lowers the alpha of both the fill and the outline, so the button fades rather than
    // lights up.
    g.setColour (juce::Colour (highlighted ? 0x4C494949u : 0xFF494949u));
    g.fillPath (body);
    g.setColour (juce::Colour (highlighted ? 0x4CACACACu : 0xFFACACACu));
    g.strokePath (body, juce::PathStrokeType (1.0f));

    const auto text = getText();
    // Text that is empty or only whitespace counts as none.
    const auto hasText = text.trim().isNotEmpty();
    const juce::Colour light (0xFFD9D9D9u);

    mIcon1.setColour (light);
    // With text, the icon is centred in the left square plus 2 px. Without text, it is centred on
    // the button.
    drawIconAt (g, mIcon1, hasText ? juce::Point<float> (h * 0.5f + 2.0f, h * 0.5f) : juce::Point<float> (w * 0.5f, h * 0.5f));

    if (hasText)
    {
        g.setColour (light);
        g.setFont (mFont);
        // The text is centred across the whole width, in upper case.
        g.drawText (text.toUpperCase(), juce::Rectangle<float> (w, h), juce::Justification::centred, true);
    }
}
