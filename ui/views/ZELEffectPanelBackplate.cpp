/*
 * Paints a scaled embedded bitmap clipped to a rounded rectangle. The component lets mouse clicks
 * pass through to whatever lies beneath it.
 */
#include "ui/views/ZELEffectPanelBackplate.h"

ZELEffectPanelBackplate::ZELEffectPanelBackplate (ZELProcessorInterface* processorInterface, const void* imageData, int imageSize)
    : ZELComponent (processorInterface)
{
    mImage.setSource (imageData, imageSize);
    setBufferedToImage (true);
    // The backplate takes neither clicks nor child clicks, so the controls and the parent receive
    // them.
    setInterceptsMouseClicks (false, false);
}

ZELEffectPanelBackplate::~ZELEffectPanelBackplate() = default;

void ZELEffectPanelBackplate::paint (juce::Graphics& g)
{
    if (! isVisible())
        return;

    // Restores the clip after the rounded-corner reduction.
    juce::Graphics::ScopedSaveState state (g);

    juce::Path outline;
    outline.addRoundedRectangle (getLocalBounds().toFloat(), cornerRadius);
    g.reduceClipRegion (outline);

    // Skips the image draw when nothing of the component falls within the clip.
    if (! g.isClipEmpty())
        mImage.draw (g);
}

void ZELEffectPanelBackplate::resized()
{
    // An existing copy is rescaled at once; without one the first paint makes it.
    mImage.setBounds (getLocalBounds().toFloat());
}
