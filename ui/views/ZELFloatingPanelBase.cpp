/*
 * Gives overlays a shared look. resized rebuilds the card's rounded path from getCardBounds and
 * getCardCornerSize, and paintFloatingPanelBase, called by a subclass from its paint, dims the
 * whole panel, then draws the shadow for that path and the backplate.
 */
#include "ui/views/ZELFloatingPanelBase.h"

#include "constants/ZELInterfaceColors.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

ZELFloatingPanelBase::ZELFloatingPanelBase (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    listenToMessage (HIDE_ALL_FLOATING_PANELS);
}

ZELFloatingPanelBase::~ZELFloatingPanelBase() = default;

void ZELFloatingPanelBase::resized()
{
    mCardPath.clear();
    mCardPath.addRoundedRectangle (getCardBounds().toFloat(), getCardCornerSize());

    mCardShadow.mCacheValid = false;
    mCardShadow.setShadowMode (cardShadowMode);
}

void ZELFloatingPanelBase::messageReceived (const ZELMessage* message)
{
    if (message->id == HIDE_ALL_FLOATING_PANELS)
        setVisible (false);
}

void ZELFloatingPanelBase::paintFloatingPanelBase (juce::Graphics& g)
{
    g.fillAll (ZELInterfaceDefines::Colors::MONO_900.withAlpha ((juce::uint8) 0x80));

    const auto card = getCardBounds();

    // With the base's empty card, only the dimming is drawn.
    if (card.getWidth() <= 0 || card.getHeight() <= 0)
        return;

    mCardShadow.renderForPath (g, getLocalBounds(), mCardPath);
    ZELGraphicHelpers::paintPopupPanelBackplate (g, card, getCardCornerSize());
}
