/*
 * Paints the list-style and form-style button looks. Each paint derives its shapes from the
 * current size and shows the state through isToggled and the hovered and pressed flags. Where a
 * style has four state colours, it reads them through the toggle lookup in mColours. Two helpers
 * build a rounded rectangle inset by half a pixel and a gradient from top to bottom. Only the pack
 * card and the engine tab do work in resized: the card passes its outline to the shadow, and the
 * tab stores the path that paint later strokes.
 */
#include "ui/controls/ZELButtonStylesRows.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "core/ZELStringHelpers.h"
#include "ui/controls/ZELButton.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

#include <BinaryData.h>

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The rounded rectangle inset by half a pixel (sizes not below 0) with this corner size. */
juce::Path insetRoundedRectangle (int width, int height, float corner)
{
    juce::Path path;
    // The corners are given by the caller. Passing h/2 − 0.5 on an inset height of h − 1 gives
    // fully round ends.
    path.addRoundedRectangle (0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1), corner);
    return path;
}

juce::ColourGradient verticalGradient (juce::Colour top, juce::Colour bottom, float x, float height)
{
    // Both points share the same x, so the colour changes only with y, going from the top colour
    // at 0 to the bottom colour at the given height.
    return juce::ColourGradient (top, x, 0.0f, bottom, x, height, false);
}
} // namespace

//==============================================================================
ZELBS_ActionableIssuePanelButton::ZELBS_ActionableIssuePanelButton (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // Clicks never toggle this button, and its paint never reads isToggled.
    mButton->setClickingTogglesState (false);
    // Only the off and off-hover slots are set, and they are the only ones paint reads.
    mColours.off = Colors::MONO_900;
    mColours.offHover = Colors::PURPS_200;
}

ZELBS_ActionableIssuePanelButton::~ZELBS_ActionableIssuePanelButton() = default;

void ZELBS_ActionableIssuePanelButton::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    juce::Path shape;
    // The top corners are always square. The bottom corners are rounded only when their flags are
    // set, both with a radius of 7.
    shape.addRoundedRectangle (0.0f, 0.0f, w, h, 7.0f, 7.0f, false, false, mRoundBottomLeft, mRoundBottomRight);

    const juce::Graphics::ScopedSaveState state (g);
    // With the clip reduced to the shape, fillAll colours only the shape. The saved state restores
    // the clip when paint returns.
    g.reduceClipRegion (shape);

    // Hovering and pressing look the same.
    const auto active = highlighted || down;
    g.fillAll (active ? mColours.offHover : mColours.off);

    g.setColour (active ? Colors::MONO_000 : Colors::MONO_100);
    g.setFont (Fonts::INTERTEXT_LG());
    g.drawText (getText(), juce::Rectangle<float> (w, h), juce::Justification::centred, true);
}

//==============================================================================
ZELBS_MiniRadioWithText::ZELBS_MiniRadioWithText (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_000, Colors::MONO_200, Colors::PURPS_200, Colors::PURPS_100 };
    mFont = Fonts::INTERTEXT_SM();
}

void ZELBS_MiniRadioWithText::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto toggled = isToggled();
    // Only the toggle and the hover decide the colour, so a press is not shown.
    const auto colour = mColours.getToggleColour (toggled, highlighted);
    // A 6-px dot at x 1, centred vertically using integer division. A 20-px row puts it at y 7,
    // covering 7 to 13.
    const juce::Rectangle<float> dot (1.0f, (float) (getHeight() / 2 - 3), 6.0f, 6.0f);

    g.setColour (colour);

    // The dot is filled when on and always outlined, both in the same colour. An on dot looks
    // solid and an off dot looks like a ring.
    if (toggled)
        g.fillEllipse (dot);

    g.drawEllipse (dot, 1.0f);

    g.setFont (mFont);
    // The text starts 12 px in, after the dot, and jmax keeps its width from going negative on a
    // narrow button.
    g.drawText (getText(), juce::Rectangle<float> (12.0f, 0.0f, (float) juce::jmax (0, getWidth() - 12), (float) getHeight()),
                juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBS_CheckBox::ZELBS_CheckBox (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_100, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 };
    mFont = Fonts::INTERTEXT_SM();
    // The check mark is loaded once here and drawn only while the box is on.
    mIcon1.setData (BinaryData::Checkbox_Check_svg, BinaryData::Checkbox_Check_svgSize);
}

void ZELBS_CheckBox::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // Hovering and pressing both pick the hover colour of the current state.
    const auto active = highlighted || down;
    const auto toggled = isToggled();

    g.setColour (mColours.getToggleColour (toggled, active));
    // The box has a fixed size of 16 x 16 starting at y 4, so it is vertically centred only on a
    // 24-px row.
    g.fillRoundedRectangle (0.0f, 4.0f, 16.0f, 16.0f, 4.0f);

    // The check is centred at x 8, the middle of the box, and y 13, one pixel below the box's
    // middle at 12.
    if (toggled)
        drawIconAt (g, mIcon1, { 8.0f, 13.0f });

    g.setColour (Colors::MONO_000);
    g.setFont (mFont);
    // The text starts 24 px in and is always MONO_000, whatever the state.
    g.drawText (getText(), juce::Rectangle<float> (24.0f, 0.0f, (float) juce::jmax (0, getWidth() - 24), (float) getHeight()),
                juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBS_PresetBrowserTag::ZELBS_PresetBrowserTag (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_200, Colors::MONO_400, Colors::BLUE_300, Colors::PURPS_200 };
    mFont = Fonts::INTERTEXT_SM();
}

void ZELBS_PresetBrowserTag::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const auto shownOn = isToggled() != down;   // a press previews the other state
    const auto active = highlighted || down;

    // For a tag that is off and pressed, shownOn and active are both true, so the pill takes the
    // on-hover colour and the text turns MONO_100.
    g.setColour (mColours.getToggleColour (shownOn, active));
    // A corner of half the height minus 0.5 rounds the ends fully.
    g.fillPath (insetRoundedRectangle (getWidth(), getHeight(), (float) getHeight() * 0.5f - 0.5f));

    // The text is MONO_100 when shown as on. When shown as off it is MONO_200 if hovered or
    // pressed, otherwise MONO_600.
    g.setColour (shownOn ? Colors::MONO_100 : (active ? Colors::MONO_200 : Colors::MONO_600));
    g.setFont (mFont);
    g.drawText (getText(), juce::Rectangle<float> ((float) getWidth(), (float) getHeight()), juce::Justification::centred, true);
}

//==============================================================================
ZELBS_PresetBrowserRow::ZELBS_PresetBrowserRow (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    // Only the font is set here. The row's colours are fixed in paint.
    mFont = Fonts::INTERTEXT_BASE();
}

void ZELBS_PresetBrowserRow::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto h = (float) getHeight();
    const auto pill = insetRoundedRectangle (getWidth(), getHeight(), h * 0.5f - 0.5f);

    // The toggle takes priority over the hover. A row that is neither on nor hovered gets no
    // background, only its text.
    if (isToggled())
    {
        g.setGradientFill (verticalGradient (Colors::PURPS_200, Colors::BLUE_300, 0.0f, h));
        g.fillPath (pill);
        g.setColour (Colors::PURPS_200);
        g.strokePath (pill, juce::PathStrokeType (1.0f));
    }
    else if (highlighted)
    {
        g.setColour (Colors::MONO_800);
        g.fillPath (pill);
        g.setGradientFill (verticalGradient (Colors::MONO_400, Colors::MONO_600, 0.0f, h));
        g.strokePath (pill, juce::PathStrokeType (1.0f));
    }

    g.setColour (Colors::MONO_100);
    g.setFont (mFont);
    // The text box is fixed at (14, 7) with a size of 200 x 14, whatever the row's size. Its
    // middle is at y 14, which centres it on a 28-px row.
    g.drawText (getText(), juce::Rectangle<float> (14.0f, 7.0f, 200.0f, 14.0f), juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBS_PackBrowserRow::ZELBS_PackBrowserRow (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_400, Colors::MONO_200, Colors::BLUE_300, Colors::PURPS_200 };
    mFont = Fonts::INTERTEXT_BASE();
    // Mode 19 is the same mode the curve-cursor button uses.
    attachShadow (true, 19);
}

void ZELBS_PackBrowserRow::resized()
{
    juce::Path card;
    card.addRoundedRectangle (0.0f, 0.0f, (float) getWidth(), (float) getHeight(), 12.0f);
    // The shadow uses the full, uninset rectangle with a corner of 12. It is rebuilt on each
    // resize.
    mShadow->setCustomPath (card);
}

void ZELBS_PackBrowserRow::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto toggled = isToggled();
    // The outline is 2 px thick when on and 1 px when off, and the card is inset by half of that.
    // On a 200 x 42 card that is on, the card is (1, 1, 198, 40).
    const auto t = toggled ? 2.0f : 1.0f;
    const auto card = juce::Rectangle<float> (t * 0.5f, t * 0.5f, (float) getWidth() - t, (float) getHeight() - t);

    g.setColour (Colors::MONO_900);
    // The corner shrinks by half the thickness, so the stroke's outer edge keeps a radius of 12,
    // matching the shadow's path.
    g.fillRoundedRectangle (card, 12.0f - t * 0.5f);
    g.setColour (toggled ? Colors::MONO_100 : (highlighted ? Colors::PURPS_200 : Colors::MONO_600));
    g.drawRoundedRectangle (card, 12.0f - t * 0.5f, t);

    // Pack names are capitalised word by word; the "MP" of the product line stays in capitals.
    const auto name = ZELStringHelpers::toCapitalizedCase (getText(), true, false).replace ("Mp - ", "MP - ");

    // The name is lit when the card is toggled or hovered.
    g.setColour (toggled || highlighted ? Colors::MONO_100 : Colors::MONO_300);
    g.setFont (Fonts::INTERTEXT_LG());
    // The name box has a fixed position and size, to the right of the icon.
    g.drawText (name, juce::Rectangle<float> (50.0f, 13.0f, 150.0f, 16.0f), juce::Justification::centredLeft, true);

    // The icon is centred at a fixed point, (26, 21), left of the name, and is not recoloured
    // here.
    drawIconAt (g, mIcon1, { 26.0f, 21.0f });
}

//==============================================================================
ZELBS_EngineTabs::ZELBS_EngineTabs (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = Fonts::INTERTEXT_BASE();
}

void ZELBS_EngineTabs::resized()
{
    // The path is built once per resize and stroked on every paint without being rebuilt.
    mPath = insetRoundedRectangle (getWidth(), getHeight(), 8.0f);
}

void ZELBS_EngineTabs::paint (juce::Graphics& g, bool highlighted, bool)
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    const auto centreX = (float) (getWidth() / 2);
    const auto toggled = isToggled();

    // Only a toggled tab gets a filled body.
    if (toggled)
    {
        g.setGradientFill (verticalGradient (Colors::MONO_500, Colors::MONO_700, centreX, h));
        g.fillPath (mPath);
    }

    // Toggled or hovered tabs get an outline that fades from top to bottom. Other tabs get a flat
    // MONO_600 outline.
    if (toggled || highlighted)
        g.setGradientFill (verticalGradient (Colors::MONO_400, Colors::MONO_600, centreX, h));
    else
        g.setColour (Colors::MONO_600);

    g.strokePath (mPath, juce::PathStrokeType (1.0f));

    const auto textColour = toggled || highlighted ? Colors::MONO_100 : Colors::MONO_300;
    g.setColour (textColour);
    g.setFont (mFont);

    // Without an icon, the text is centred and nothing else is drawn.
    if (! hasIcon())
    {
        g.drawText (getText(), juce::Rectangle<float> (w, h), juce::Justification::centred, true);
        return;
    }

    const auto textWidth = ZELGraphicHelpers::getTextWidth (mFont, getText());
    // The text starts left of the centre by a third of its width, but never further right than w.
    // For w 120 and text 60 wide, a is 40, so the icon is centred at x 25 and the text box spans
    // 40 to 120.
    const auto a = juce::jmin (w, w * 0.5f - textWidth / 3.0f);

    mIcon1.setColour (textColour);
    // The icon is centred 15 px left of where the text starts and takes the same colour as the
    // text.
    drawIconAt (g, mIcon1, { a - 15.0f, h * 0.5f });
    g.drawText (getText(), juce::Rectangle<float> (a, 0.0f, juce::jmax (0.0f, w - a), h), juce::Justification::centredLeft, true);
}

//==============================================================================
ZELBS_VerticalPill::ZELBS_VerticalPill (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mColours = { Colors::MONO_500, Colors::MONO_700, Colors::PURPS_200, Colors::PURPS_100 };
}

void ZELBS_VerticalPill::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // getColour also receives the press flag, so the outline shows a press.
    g.setColour (mColours.getColour (mButton, highlighted, down));
    g.strokePath (insetRoundedRectangle (getWidth(), getHeight(), 9.0f), juce::PathStrokeType (1.0f));

    // A quarter turn back about the centre; the turned bounds, turned once more, cover the button.
    const auto turn = juce::AffineTransform::rotation (-juce::MathConstants<float>::halfPi,
                                                       (float) (getWidth() / 2), (float) (getHeight() / 2));
    // The rotation is added inside this saved state, so it applies only to the text and is undone
    // when paint returns.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (turn);
    g.setColour (Colors::MONO_100);
    g.setFont (Fonts::INTERTEXT_SM());
    // For a 20 x 80 button, turning the bounds about (10, 40) gives (−30, 30, 80, 20). The added
    // transform turns that box back over the button, so the text runs along its length.
    g.drawText (getText(), juce::Rectangle<float> ((float) getWidth(), (float) getHeight()).transformedBy (turn),
                juce::Justification::centred, true);
}
