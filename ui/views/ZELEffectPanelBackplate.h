#pragma once

#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELScaledImage.h"

/** An effect panel's background: one embedded bitmap stretched over the panel and clipped to its
    corners of radius 8. The bitmap is rescaled once per size and display pixel scale, and the
    component is buffered, so it repaints only when one of them changes. Message thread only. */
class ZELEffectPanelBackplate : public ZELComponent
{
public:
    ZELEffectPanelBackplate (ZELProcessorInterface* processorInterface, const void* imageData, int imageSize);
    ~ZELEffectPanelBackplate() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    static constexpr float cornerRadius = 8.0f;

    ZELScaledImage mImage;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELEffectPanelBackplate)
};
