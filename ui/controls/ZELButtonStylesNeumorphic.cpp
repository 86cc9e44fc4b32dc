/*
 * Paints the raised button looks. Each style builds its body path in resized and passes that same
 * path to the shadow. Each paint fills the path with a gradient picked by the pressed, toggled and
 * hovered state, strokes a 1-px outline, then draws the content on top. The text pill hands its
 * content to the virtual paintContent, which the lamp variant overrides to add a lamp and move the
 * text. The colour and shadow variants only swap the accent set or the shadow mode in their
 * constructors. Paint reads mBodyPath, which stays empty until resized has run, so the body
 * appears only after the first layout.
 */
#include "ui/controls/ZELButtonStylesNeumorphic.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/controls/ZELButton.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The shadow modes of the raised looks. */
constexpr int raisedShadowMode = 10;
// Used by both lamp variants, the text pill's and the icon body's.
constexpr int lampShadowMode = 15;
// Used only by the text pill's deep variant.
constexpr int deepShadowMode = 12;
// Used only by the rounded body with the vertical gradients.
constexpr int roundedBodyShadowMode = 20;

// Wraps the JUCE constructor, whose arguments alternate colour and point, so callers can pass both
// colours and then both points. The last argument false makes the gradient linear rather than
// radial.
juce::ColourGradient gradient (juce::Colour from, juce::Colour to, juce::Point<float> start, juce::Point<float> end)
{
    return juce::ColourGradient (from, start, to, end, false);
}

/** Fills the body, then strokes its outline 1 px wide. */
void paintBody (juce::Graphics& g, const juce::Path& body, const juce::FillType& fill, const juce::FillType& outline)
{
    // The fill goes first so the outline stroke lands on top of the body's edge and is not covered
    // by it.
    g.setFillType (fill);
    g.fillPath (body);
    g.setFillType (outline);
    g.strokePath (body, juce::PathStrokeType (1.0f));
}

/** The body inset by half a pixel, so its 1-px outline falls on whole pixels. */
juce::Rectangle<float> bodyArea (int width, int height)
{
    // For a 40 x 20 button this gives x and y of 0.5 with a size of 39 x 19. The rectangle spans
    // 0.5 to 39.5, so a 1-px stroke centred on it covers whole pixels 0 to 39. jmax keeps a 0 x 0
    // button from getting a negative size.
    return { 0.5f, 0.5f, (float) juce::jmax (0, width - 1), (float) juce::jmax (0, height - 1) };
}

/** An indicator lamp: a small disc, glowing in the accent while lit. */
void paintLamp (juce::Graphics& g, juce::Point<float> centre, float diameter, bool lit)
{
    // A diameter x diameter square moved so its centre sits on the given point.
    const auto disc = juce::Rectangle<float> (diameter, diameter).withCentre (centre);

    if (lit)
    {
        g.setColour (Colors::MONO_000.withAlpha (0.3f));
        // The halo grows the disc by 0.4 of its diameter on every side. A 6-px lamp gets a 10.8-px
        // translucent ring under the solid disc.
        g.fillEllipse (disc.expanded (diameter * 0.4f));
        g.setColour (Colors::MONO_000);
        g.fillEllipse (disc);
        // A lit lamp stops here, so the unlit disc and ring below are never painted over it.
        return;
    }

    g.setColour (Colors::MONO_800);
    g.fillEllipse (disc);
    g.setColour (Colors::MONO_900);
    // The ring is reduced by half a pixel so its 1-px stroke stays inside the disc's filled edge.
    g.drawEllipse (disc.reduced (0.5f), 1.0f);
}
} // namespace

//==============================================================================
ZELBS_NeumorphicText::ZELBS_NeumorphicText (ZELButton* owner)
    : ZELButtonStyleBase (owner),
      mAccent { Colors::PURPS_200, Colors::BLUE_300, Colors::PURPS_200, Colors::PURPS_400, Colors::PURPS_100 }
{
    // The subclasses only change the mode afterwards through mShadow, so this base constructor is
    // where the shadow gets set up.
    attachShadow (true, raisedShadowMode);
    mFont = Fonts::INTERTEXT_SM();
}

ZELBS_NeumorphicText::~ZELBS_NeumorphicText() = default;

void ZELBS_NeumorphicText::resized()
{
    const auto area = bodyArea (getWidth(), getHeight());
    mBodyPath.clear();
    // The radius is half the inset height, which gives round ends. A 20-px-tall button has an area
    // 19 high and a radius of 9.5.
    mBodyPath.addRoundedRectangle (area, area.getHeight() * 0.5f);

    // An equal path keeps the shadow's rendered cache.
    mShadow->setCustomPath (mBodyPath);
}

void ZELBS_NeumorphicText::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // The diagonal gradient runs from (2, 2) to (w − 4, h − 4). The vertical one runs down the
    // centre column, which integer division puts at x 20 on a 41-px button.
    const auto w = (float) getWidth(), h = (float) getHeight();
    const juce::Point<float> diagonalStart (2.0f, 2.0f), diagonalEnd (w - 4.0f, h - 4.0f);
    const juce::Point<float> top ((float) (getWidth() / 2), 0.0f), bottom ((float) (getWidth() / 2), h);

    const auto diagonal = [&] (juce::Colour from, juce::Colour to) { return juce::FillType (gradient (from, to, diagonalStart, diagonalEnd)); };
    const auto vertical = [&] (juce::Colour from, juce::Colour to) { return juce::FillType (gradient (from, to, top, bottom)); };

    // A press takes priority over the toggle, and the toggle over off, so pressing an on button
    // shows the pressed colours. Pressed and on use the same two accent colours in reverse order.
    // While hovered, the on outline turns flat MONO_000 and the off outline flat PURPS_200.
    if (down)
        paintBody (g, mBodyPath, diagonal (mAccent.first, mAccent.second), juce::FillType (mAccent.pressedOutline));
    else if (isToggled())
        paintBody (g, mBodyPath, diagonal (mAccent.second, mAccent.first),
                   highlighted ? juce::FillType (Colors::MONO_000) : diagonal (mAccent.onOutlineFrom, mAccent.onOutlineTo));
    else
        paintBody (g, mBodyPath, vertical (Colors::MONO_600, Colors::MONO_700),
                   highlighted ? juce::FillType (Colors::PURPS_200) : vertical (Colors::MONO_400, Colors::MONO_600));

    // The content is drawn last so it sits over the body and its outline.
    paintContent (g, highlighted, down);
}

void ZELBS_NeumorphicText::paintContent (juce::Graphics& g, bool, bool)
{
    g.setColour (Colors::MONO_000);
    g.setFont (mFont);
    // The text is centred over the whole button, and true lets JUCE shorten it with an ellipsis
    // when it does not fit.
    g.drawText (getText(), juce::Rectangle<float> ((float) getWidth(), (float) getHeight()), juce::Justification::centred, true);
}

//==============================================================================
ZELBS_NeumorphicTextRed::ZELBS_NeumorphicTextRed (ZELButton* owner)
    : ZELBS_NeumorphicText (owner)
{
    // The whole accent set is replaced with the red family, and the four state colours take red
    // for on.
    mAccent = { Colors::RED_100, Colors::RED_200, Colors::RED_100, Colors::RED_200, Colors::RED_100 };
    mColours = { Colors::MONO_100, Colors::MONO_300, Colors::RED_100, Colors::RED_200 };
}

//==============================================================================
ZELBS_NeumorphicTextAlt1::ZELBS_NeumorphicTextAlt1 (ZELButton* owner)
    : ZELBS_NeumorphicText (owner)
{
    // Overrides the mode set by the base constructor. The shadow's path still comes from resized.
    mShadow->setShadowMode (lampShadowMode);
}

void ZELBS_NeumorphicTextAlt1::paintContent (juce::Graphics& g, bool, bool)
{
    constexpr float lampDiameter = 6.0f;
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The spare flag moves the lamp to the right. The lamp's centre sits half the height in from
    // its edge: x 90 on a 100 x 20 button when the flag is set, otherwise x 10.
    const auto lampX = mSpareFlag ? w - h * 0.5f : h * 0.5f;

    // The lamp follows only the toggle state, so a press does not light it.
    paintLamp (g, { lampX, h * 0.5f }, lampDiameter, isToggled());

    auto textArea = juce::Rectangle<float> (w, h);
    // The text loses the lamp's side, which is half the height plus the 6-px diameter (16 px on a
    // 20-px-tall button), and is centred in what is left.
    textArea = mSpareFlag ? textArea.withTrimmedRight (h * 0.5f + lampDiameter) : textArea.withTrimmedLeft (h * 0.5f + lampDiameter);

    g.setColour (Colors::MONO_000);
    g.setFont (mFont);
    g.drawText (getText(), textArea, juce::Justification::centred, true);
}

//==============================================================================
ZELBS_NeumorphicTextAlt2::ZELBS_NeumorphicTextAlt2 (ZELButton* owner)
    : ZELBS_NeumorphicText (owner)
{
    // The only difference from the plain pill is the shadow mode.
    mShadow->setShadowMode (deepShadowMode);
}

//==============================================================================
ZELBS_NeumorphicV2::ZELBS_NeumorphicV2 (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    attachShadow (true, roundedBodyShadowMode);
    // The loading button measures its spinner's place in this font and draws its loading text in
    // INTERTEXT_BASE: the same font keeps the gap between them at 8 pixels.
    mFont = Fonts::INTERTEXT_BASE();
    // resized reads this radius, so it must be set before the first layout.
    mCornerRadius = 4.0f;
    // The content colours that getColour picks from in paint.
    mColours = { Colors::MONO_100, Colors::MONO_000, Colors::MONO_000, Colors::MONO_000 };
}

ZELBS_NeumorphicV2::~ZELBS_NeumorphicV2() = default;

void ZELBS_NeumorphicV2::resized()
{
    mBodyPath.clear();
    // The path is rebuilt on every resize and given to the shadow, so the body and the shadow
    // always share one outline.
    mBodyPath.addRoundedRectangle (bodyArea (getWidth(), getHeight()), mCornerRadius);
    mShadow->setCustomPath (mBodyPath);
}

void ZELBS_NeumorphicV2::paint (juce::Graphics& g, bool highlighted, bool down)
{
    const juce::Point<float> top ((float) (getWidth() / 2), 0.0f), bottom ((float) (getWidth() / 2), (float) getHeight());
    const auto vertical = [&] (juce::Colour from, juce::Colour to) { return juce::FillType (gradient (from, to, top, bottom)); };

    // A press takes priority over the toggle, the toggle over the dark variation, and the dark
    // variation over the normal look. The dark flag only changes how an off button looks, and
    // while pressed both the fill and the outline run between PURPS_300 and PURPS_200.
    if (down)
        paintBody (g, mBodyPath, vertical (Colors::PURPS_300, Colors::PURPS_200), vertical (Colors::PURPS_200, Colors::PURPS_300));
    else if (isToggled())
        paintBody (g, mBodyPath, highlighted ? vertical (Colors::PURPS_100, Colors::PURPS_200) : vertical (Colors::PURPS_200, Colors::PURPS_300),
                   vertical (Colors::PURPS_100, Colors::PURPS_300));
    else if (mDarkVariation)
        paintBody (g, mBodyPath, highlighted ? vertical (Colors::MONO_600, Colors::MONO_700) : vertical (Colors::MONO_700, Colors::MONO_800),
                   vertical (Colors::MONO_600, Colors::MONO_700));
    else
        paintBody (g, mBodyPath, highlighted ? vertical (Colors::MONO_400, Colors::MONO_500) : vertical (Colors::MONO_500, Colors::MONO_600),
                   highlighted ? vertical (Colors::MONO_300, Colors::MONO_500) : vertical (Colors::MONO_400, Colors::MONO_600));

    // Both flags are passed along with the button, so the content can reflect hovering and
    // pressing.
    const auto colour = mColours.getColour (mButton, highlighted, down);

    // An icon replaces the text entirely. A button that has an icon never draws its text in this
    // style.
    if (hasIcon())
    {
        mIcon1.setColour (colour);
        drawIconAt (g, mIcon1, { (float) (getWidth() / 2), (float) (getHeight() / 2) });
        return;
    }

    g.setColour (colour);
    g.setFont (mFont);
    // Unlike the pill, this uses mJustification rather than always centring.
    g.drawText (getText(), juce::Rectangle<float> ((float) getWidth(), (float) getHeight()), mJustification, true);
}

//==============================================================================
ZELBS_NeumorphicSVG::ZELBS_NeumorphicSVG (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    attachShadow (true, raisedShadowMode);
    // All four state colours are the same, so the icon stays MONO_000 whatever the state.
    mColours = { Colors::MONO_000, Colors::MONO_000, Colors::MONO_000, Colors::MONO_000 };
}

ZELBS_NeumorphicSVG::~ZELBS_NeumorphicSVG() = default;

void ZELBS_NeumorphicSVG::resized()
{
    mBodyPath.clear();
    // The ellipse fills the inset area, so a square button gets a circle.
    mBodyPath.addEllipse (bodyArea (getWidth(), getHeight()));
    mShadow->setCustomPath (mBodyPath);
}

void ZELBS_NeumorphicSVG::paint (juce::Graphics& g, bool highlighted, bool)
{
    // The gradient runs from (1, 1) to (w − 2, h − 2) in both branches.
    const juce::Point<float> start (1.0f, 1.0f), end ((float) getWidth() - 2.0f, (float) getHeight() - 2.0f);
    const auto fill = [&] (juce::Colour from, juce::Colour to) { return juce::FillType (gradient (from, to, start, end)); };
    const auto toggled = isToggled();

    // Only the toggle and the hover pick the colours. The press flag is not read, so pressing
    // looks the same as not pressing.
    if (toggled)
        paintBody (g, mBodyPath, fill (Colors::BLUE_300, Colors::PURPS_200),
                   highlighted ? juce::FillType (Colors::MONO_100) : fill (Colors::PURPS_200, Colors::PURPS_400));
    else
        paintBody (g, mBodyPath, fill (Colors::MONO_700, Colors::MONO_800),
                   juce::FillType (highlighted ? Colors::PURPS_200 : Colors::MONO_900));

    // Picked by toggle and hover alone, matching the body.
    mIcon1.setColour (mColours.getToggleColour (toggled, highlighted));
    drawIconAt (g, mIcon1, { (float) (getWidth() / 2), (float) (getHeight() / 2) });
}

//==============================================================================
ZELBS_NeumorphicSVGAlt1::ZELBS_NeumorphicSVGAlt1 (ZELButton* owner)
    : ZELBS_NeumorphicSVG (owner)
{
    mShadow->setShadowMode (lampShadowMode);
}

void ZELBS_NeumorphicSVGAlt1::paint (juce::Graphics& g, bool highlighted, bool down)
{
    // The base body and icon come first, so the lamp sits over them.
    ZELBS_NeumorphicSVG::paint (g, highlighted, down);
    // The lamp's centre is 82 % across and 18 % down the button. On a 24 x 24 button that is about
    // (19.7, 4.3), with a 5-px disc.
    paintLamp (g, { (float) getWidth() * 0.82f, (float) getHeight() * 0.18f }, 5.0f, isToggled());
}
