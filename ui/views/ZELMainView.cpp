/*
 * Builds the editor content around a single effect panel for the filter node. The constructor sets
 * the panel's node id, preset bar and meters, binds it, then inserts it behind the base's
 * overlays; resized lets the base size the overlays and then fills the whole area with the panel.
 */
#include "ui/views/ZELMainView.h"

#include "constants/ZELNodeDefines.h"
#include "ui/views/ZELEffectPanelPresetBar.h"
#include "ui/views/ZELOrvelFilterView.h"

ZELMainView::ZELMainView (ZELProcessorInterface* processorInterface)
    : ZELMainViewBase (processorInterface)
{
    auto panel = std::make_unique<ZELOrvelFilterView> (processorInterface, ZELEffectPanelType::Effect);
    panel->mNodeId = ZELNodeDefines::OrvelFilterNodeID;
    panel->setPresetBar (std::make_unique<ZELEffectPanelPresetBar> (processorInterface, panel.get(), panel->mGlobalOptionsConfig));
    panel->mInputMeter->setNodeAndIO (panel->mNodeId, ZELMiniMeterTarget::Input);
    panel->mOutputMeter->setNodeAndIO (panel->mNodeId, ZELMiniMeterTarget::Output);

    // Bound before it is shown, so that no control ever paints unbound.
    panel->connectToNode();

    mEffectPanel = std::move (panel);
    // Index 0 puts the panel at the back; bringOverlaysToFront then restates the overlays' order
    // above it.
    addAndMakeVisible (*mEffectPanel, 0);

    bringOverlaysToFront();
}

ZELMainView::~ZELMainView()
{
    // Released in the body, before the base destructor clears the overlays.
    mEffectPanel.reset();
}

void ZELMainView::resized()
{
    ZELMainViewBase::resized();

    if (mEffectPanel != nullptr)
        mEffectPanel->setBounds (getLocalBounds());
}
