#include "ui/views/ZELOrvelFilterView.h"

ZELOrvelFilterView::ZELOrvelFilterView (ZELProcessorInterface* processorInterface, ZELEffectPanelType panelType)
    : ZELEffectPanelBase (processorInterface)
{
    mPanelType = panelType;
}

ZELOrvelFilterView::~ZELOrvelFilterView() = default;

void ZELOrvelFilterView::resetNode() {}

void ZELOrvelFilterView::connectToNode()
{
    connectFrameControls();
    verifyEnablementStates();
}

juce::String ZELOrvelFilterView::getSubPresetGroupName()
{
    return "Orvel Filter";
}
