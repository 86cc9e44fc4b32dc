/*
 * Implements the shared frame of every gallery sheet. paint fills the whole page, draws the title
 * in the top titleHeight strip inset by margin, and then hands the same Graphics to the subclass's
 * paintSamples. drawLabel and drawHeading are static text helpers that subclasses call with cell
 * rectangles of their own.
 */
#include "host/GallerySheet.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"

namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

namespace orvelhost
{
GallerySheetBase::GallerySheetBase (const juce::String& title, int width, int height)
    : mTitle (title)
{
    setSize (width, height);
}

void GallerySheetBase::paint (juce::Graphics& g)
{
    g.fillAll (Colors::MONO_900);
    g.setColour (Colors::MONO_000);
    g.setFont (Fonts::INTERTEXT_LG());
    g.drawText (mTitle, getLocalBounds().removeFromTop (titleHeight).reduced (margin, 0), juce::Justification::centredLeft);

    paintSamples (g);
}

void GallerySheetBase::drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                                  juce::Justification justification)
{
    g.setColour (Colors::MONO_300);
    g.setFont (Fonts::INTERTEXT_SM());
    // At most two lines. A minimum horizontal scale of 1.0 keeps glyphs from being squashed, so a
    // caption that is too long is cut off rather than narrowed.
    g.drawFittedText (text, area, justification, 2, 1.0f);
}

void GallerySheetBase::drawHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area)
{
    g.setColour (Colors::MONO_100);
    g.setFont (Fonts::INTERTEXT_BASE());
    g.drawText (text, area, juce::Justification::centredLeft);
}
} // namespace orvelhost
