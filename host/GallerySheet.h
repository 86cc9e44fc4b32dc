#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
/** The frame of a gallery sheet: a dark page with a title; subclasses draw labelled samples in
    cells of their own and add sample components as children. */
class GallerySheetBase : public juce::Component
{
public:
    GallerySheetBase (const juce::String& title, int width, int height);

    void paint (juce::Graphics& g) override;

    /** Draws the sheet's own samples; called after the page and the title. */
    virtual void paintSamples (juce::Graphics& g) = 0;

    static constexpr int titleHeight = 40;
    static constexpr int margin = 16;

protected:
    /** A small caption in the cell's bottom strip of labelHeight pixels. */
    static void drawLabel (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area,
                           juce::Justification justification = juce::Justification::centred);

    /** A heading across the sheet. */
    static void drawHeading (juce::Graphics& g, const juce::String& text, juce::Rectangle<int> area);

    static constexpr int labelHeight = 16;

private:
    juce::String mTitle;
};
} // namespace orvelhost
