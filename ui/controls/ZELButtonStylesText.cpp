/*
 * Paints the text-only button styles. ZELBS_TextOne takes its colour from mColours by toggle state
 * and hover, fills an optional rounded background that is dimmed while disabled, then draws the
 * text in one of three layouts. ZELBS_TextOneLabelled rebuilds an attributed string of label and
 * text on every paint, reusing the parent's font and colour lookup. ZELBS_TextTwo changes only the
 * colour set and inherits the painting.
 */
#include "ui/controls/ZELButtonStylesText.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/controls/ZELButton.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace
{
/** The alpha of a disabled button's background. */
constexpr juce::uint8 disabledBackgroundAlpha = 0xBF;

// Keeps what comes before the first carriage return and returns the line whole when there is none,
// so "A\r" becomes "A".
juce::String cutAtCarriageReturn (const juce::String& line)
{
    return line.upToFirstOccurrenceOf ("\r", false, false);
}
} // namespace

ZELBS_TextOne::ZELBS_TextOne (ZELButton* owner)
    : ZELButtonStyleBase (owner)
{
    mFont = Fonts::INTERTEXT_SM();
    mColours = { Colors::MONO_100, Colors::MONO_300, Colors::PURPS_200, Colors::PURPS_100 };
}

ZELBS_TextOne::~ZELBS_TextOne() = default;

juce::Colour ZELBS_TextOne::_getTextColor (bool highlighted, bool) const
{
    // A press alone never changes the colour, because the down flag is ignored here.
    return mColours.getToggleColour (isToggled(), highlighted);
}

void ZELBS_TextOne::paint (juce::Graphics& g, bool highlighted, bool)
{
    const juce::Graphics::ScopedSaveState state (g);
    const auto w = getWidth(), h = getHeight();

    if (mDrawBackground)
    {
        // Dimmed on its own: the text keeps its colour whatever the enablement.
        g.setColour (mButton->isEnabled() ? mBackgroundColor : mBackgroundColor.withAlpha (disabledBackgroundAlpha));
        g.fillRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, 4.0f);
    }

    g.setColour (_getTextColor (highlighted, false));
    g.setFont (mFont);

    const auto text = getText();

    if (mVerticalText)
    {
        // A quarter turn back (3 pi / 2 in single precision): the area (-h, 0, h, w) lands on the
        // button, and the whole text reads from bottom to top on one line.
        g.addTransform (juce::AffineTransform::rotation (juce::MathConstants<float>::pi * 1.5f));
        g.drawText (text, juce::Rectangle<float> ((float) -h, 0.0f, (float) h, (float) w), mJustification, true);
        return;
    }

    // With no line feed, the first line is the whole text cut at its carriage return and the
    // second line is empty, so "A\rB" draws "A" on the top half only.
    if (text.containsChar ('\n') || text.containsChar ('\r'))
    {
        // Integer halving, so for h = 25 each row is 12 high and the bottom pixel row stays empty;
        // jmax keeps a negative height at zero.
        const auto half = (float) juce::jmax (0, h / 2);
        const auto first = cutAtCarriageReturn (text.upToFirstOccurrenceOf ("\n", false, false));
        const auto second = cutAtCarriageReturn (text.fromFirstOccurrenceOf ("\n", false, false));

        g.drawText (first, juce::Rectangle<float> (0.0f, 0.0f, (float) w, half), mJustification, true);
        g.drawText (second, juce::Rectangle<float> (0.0f, half, (float) w, half), mJustification, true);
        return;
    }

    // For w = 100 and an x inset of 6 the area is 88 wide from x = 6; the width stays at zero when
    // the inset exceeds half the width.
    const auto area = juce::Rectangle<float> ((float) mTextInset.x, (float) mTextInset.y,
                                              (float) juce::jmax (0, w - 2 * mTextInset.x), (float) juce::jmax (0, h - 2 * mTextInset.y));
    g.drawText (text, area, mJustification, true);
}

//==============================================================================
ZELBS_TextOneLabelled::ZELBS_TextOneLabelled (ZELButton* owner)
    : ZELBS_TextOne (owner),
      mLabelColor (Colors::MONO_100)
{
    mAttributedString.setJustification (juce::Justification::left);
    mAttributedString.setWordWrap (juce::AttributedString::byWord);
    mAttributedString.setLineSpacing (0.0f);
}

ZELBS_TextOneLabelled::~ZELBS_TextOneLabelled() = default;

void ZELBS_TextOneLabelled::setLabel (juce::String text, juce::Colour colour)
{
    mLabelText = std::move (text);
    mLabelColor = colour;
}

void ZELBS_TextOneLabelled::paint (juce::Graphics& g, bool highlighted, bool)
{
    // Cleared on every paint so that a new label or text, or a change of hover or toggle, appears
    // at the next repaint.
    mAttributedString.clear();
    mAttributedString.append (mLabelText, mFont, mLabelColor);
    mAttributedString.append ("  ");   // no attributes of its own, even after an empty label
    mAttributedString.append (getText(), mFont, _getTextColor (highlighted, false));
    // Centred at each paint, which replaces the left justification set in the constructor.
    mAttributedString.setJustification (juce::Justification::centred);
    mAttributedString.draw (g, juce::Rectangle<float> ((float) getWidth(), (float) getHeight()));
}

//==============================================================================
ZELBS_TextTwo::ZELBS_TextTwo (ZELButton* owner)
    : ZELBS_TextOne (owner)
{
    mFont = Fonts::INTERTEXT_SM();
    // Only the colours differ from style 15; the font matches the parent's.
    mColours = { Colors::MONO_300, Colors::MONO_500, Colors::MONO_100, Colors::MONO_300 };
}

ZELBS_TextTwo::~ZELBS_TextTwo() = default;
