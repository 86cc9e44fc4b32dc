/*
 * Painters for the flat looks, each drawing straight into the button's local bounds; none attaches
 * the shadow. Several styles tint the first icon by toggle and hover state, two draw a white icon
 * on a filled circle or a rounded backplate, one swaps between two icons with the toggle state,
 * one lays out an icon and text in a row, and one draws an outlined rounded rectangle with icon
 * and text centred as a group. Constructors override the base colours, font or corner radius. Each
 * paint reads the toggle state through the base again, so a change of state shows at the next
 * repaint.
 */
#include "ui/controls/ZELButtonStylesFlat.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/controls/ZELButton.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

//==============================================================================
ZELBS_FlatSVG::ZELBS_FlatSVG (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // The icon is MONO_000 when off and MONO_400 when on, and hover uses the second colour of each
    // pair.
    mColours = { Colors::MONO_000, Colors::MONO_300, Colors::MONO_400, Colors::PURPS_200 };
}

ZELBS_FlatSVG::~ZELBS_FlatSVG() = default;

// The press flag is ignored, so a held press shows the hover colour of the current state and
// previews nothing.
void ZELBS_FlatSVG::paint (juce::Graphics& g, bool highlighted, bool)
{
    mIcon1.setColour (mColours.getToggleColour (isToggled(), highlighted));
    drawIconAt (g, mIcon1, { (float) getWidth() * 0.5f, (float) getHeight() * 0.5f });
}

//==============================================================================
ZELBS_FlatSVGAlt::ZELBS_FlatSVGAlt (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_100, Colors::MONO_300, Colors::YELLOW_100, Colors::YELLOW_200 };
}

ZELBS_FlatSVGAlt::~ZELBS_FlatSVGAlt() = default;

void ZELBS_FlatSVGAlt::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // While pressed, the icon takes onHover whatever the toggle state.
    mIcon1.setColour (down ? mColours.onHover : mColours.getToggleColour (isToggled(), highlighted));
    drawIconAt (g, mIcon1, { (float) getWidth() * 0.5f, (float) getHeight() * 0.5f });
}

//==============================================================================
ZELBS_FlatSVGFill::ZELBS_FlatSVGFill (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_700, Colors::MONO_600, Colors::PURPS_200, Colors::PURPS_100 };
}

void ZELBS_FlatSVGFill::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto area = juce::Rectangle<float> ((float) getWidth(), (float) getHeight());
    // The circle's diameter is the shorter side: a 40×24 button gets a circle of 24 centred at
    // (20, 12).
    const auto diameter = juce::jmin (area.getWidth(), area.getHeight());

    g.setColour (mColours.getToggleColour (isToggled(), highlighted));
    g.fillEllipse (juce::Rectangle<float> (diameter, diameter).withCentre (area.getCentre()));

    // The icon colour is fixed and is set again on every paint, so it replaces any colour a
    // creator gave mIcon1.
    mIcon1.setColour (Colors::MONO_000);
    drawIconAt (g, mIcon1, area.getCentre());
}

//==============================================================================
ZELBS_FlatSVGBackplate::ZELBS_FlatSVGBackplate (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_800, Colors::MONO_700, Colors::PURPS_300, Colors::PURPS_200 };
    mCornerRadius = 4.0f;
}

void ZELBS_FlatSVGBackplate::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto area = juce::Rectangle<float> ((float) getWidth(), (float) getHeight());

    // getColour is used so that a press previews the next state, unlike the icon-only styles.
    g.setColour (mColours.getColour (mButton, highlighted, down));
    g.fillRoundedRectangle (area, mCornerRadius);

    mIcon1.setColour (Colors::MONO_000);
    drawIconAt (g, mIcon1, area.getCentre());
}

//==============================================================================
ZELBS_FlatSVGPrimaryColor::ZELBS_FlatSVGPrimaryColor (ZELButton* owner)
    : ZELBS_FlatSVG (owner)
{
    // This style reuses ZELBS_FlatSVG's paint and differs only in colours: the PURPS pair is used
    // when off and the MONO pair when on.
    mColours = { Colors::PURPS_200, Colors::PURPS_100, Colors::MONO_400, Colors::MONO_300 };
}

//==============================================================================
ZELBS_FlatDualSVG::ZELBS_FlatDualSVG (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_000, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 };
}

void ZELBS_FlatDualSVG::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto toggled = isToggled();
    // An untoggled button draws mIcon1 and a toggled one draws mIcon2.
    auto& icon = toggled ? mIcon2 : mIcon1;

    // The second icon turns with the first: the angle for the state is set on the first.
    mIcon2.mRotation = mIcon1.mRotation;
    icon.setColour (mColours.getToggleColour (toggled, highlighted));
    drawIconAt (g, icon, { (float) getWidth() * 0.5f, (float) getHeight() * 0.5f });
}

//==============================================================================
ZELBS_FlatSVGText::ZELBS_FlatSVGText (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = Fonts::INTERTEXT_SM();
    mJustification = juce::Justification::centredLeft;
}

void ZELBS_FlatSVGText::paint (juce::Graphics& g, bool highlighted, bool)
{
    // The icon takes an h×h square at the left and the text box starts at x = h. For example, a
    // 120×20 button centres the icon at (10, 10) and puts the text in (20, 0, 100, 20); the width
    // is clamped at 0 for buttons narrower than tall.
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto colour = mColours.getToggleColour (isToggled(), highlighted);

    mIcon1.setColour (colour);
    drawIconAt (g, mIcon1, { h * 0.5f, h * 0.5f });

    g.setColour (colour);
    g.setFont (mFont);
    // The final true makes drawText end a text that is too long with an ellipsis instead of
    // overflowing.
    g.drawText (getText(), juce::Rectangle<float> (h, 0.0f, juce::jmax (0.0f, w - h), h), mJustification, true);
}

//==============================================================================
ZELBS_FlatStroke::ZELBS_FlatStroke (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_400, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 };
    mFont = Fonts::INTERTEXT_SM();
    mCornerRadius = 7.0f;
}

void ZELBS_FlatStroke::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto colour = mColours.getColour (mButton, highlighted, down);

    g.setColour (colour);
    // The half-pixel inset puts the 1-pixel stroke on pixel centres, so the outline stays inside
    // the bounds.
    g.drawRoundedRectangle (0.5f, 0.5f, juce::jmax (0.0f, w - 1.0f), juce::jmax (0.0f, h - 1.0f), mCornerRadius, 1.0f);

    const auto text = getText();
    // The icon's width comes from its view box, which is the natural size drawIconAt draws it at.
    const auto iconWidth = hasIcon() ? mIcon1.getViewBox().getWidth() : 0.0f;
    const auto gap = hasIcon() && text.isNotEmpty() ? mGap : 0.0f;
    // The width is rounded up, and the text box below gets one more pixel, so the measured text
    // fits its box and is not cut to an ellipsis.
    const auto tw = text.isNotEmpty() ? std::ceil (ZELGraphicHelpers::getTextWidth (mFont, text)) : 0.0f;
    // This centres icon, gap and text as one group. For example, with w 100, an icon 12 wide, a
    // gap of 4 and text 40 wide, the group is 56 wide and left is 22; the icon is then centred at
    // x 28 and the text starts at 38.
    const auto left = (w - (iconWidth + gap + tw)) * 0.5f;

    if (hasIcon())
    {
        mIcon1.setColour (colour);
        drawIconAt (g, mIcon1, { left + iconWidth * 0.5f, h * 0.5f });
    }

    g.setFont (mFont);
    g.drawText (text, juce::Rectangle<float> (left + iconWidth + gap, 0.0f, tw + 1.0f, h), juce::Justification::centredLeft, true);
}
