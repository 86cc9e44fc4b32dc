#pragma once

#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELNewShadows.h"

/** The base of the editor's overlays: covers the whole main view, dims what lies beneath
    (MONO_900 at alpha 0x80) and draws a card, a rounded backplate with a drop shadow, where the
    subclass says. Hides itself on "HIDE_ALL_FLOATING_PANELS". Message thread only. */
class ZELFloatingPanelBase : public ZELComponent
{
public:
    explicit ZELFloatingPanelBase (ZELProcessorInterface* processorInterface);
    ~ZELFloatingPanelBase() override;

    void resized() override;

    virtual float getCardCornerSize() const { return 8.0f; }
    void messageReceived (const ZELMessage* message) override;

    /** The card's rectangle in the panel's coordinates; none in the base. */
    virtual juce::Rectangle<int> getCardBounds() const { return {}; }

    /** The dimmed background, then the card's shadow and backplate when there is a card. */
    void paintFloatingPanelBase (juce::Graphics& g);

    static inline const juce::String HIDE_ALL_FLOATING_PANELS { "HIDE_ALL_FLOATING_PANELS" };
    static constexpr int cardShadowMode = 21;

    juce::Path mCardPath;
    ZELNewShadows mCardShadow;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELFloatingPanelBase)
};
