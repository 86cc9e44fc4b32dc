/*
 * Connects a ZELModulationSlider to the modulation amount of the currently displayed modulator
 * slot for one parameter. findDisplayedSlot chooses that slot from the manager's highlight state
 * and checks the audio graph for a connection into the parameter's modulation channel.
 * updateModulationState looks up the parameter given by mParameterIndex, unbinds the slider, and
 * rebinds it to that slot's amount property, or leaves it unbound when the slot is -1. It then
 * hides the second child.
 */
#include "ui/controls/ZELModulationRenderer.h"

#include "graph/ZELAudioGraphManagerInterface.h"
#include "managers/ZELModulationManager.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "ui/controls/ZELModulationSlider.h"

ZELModulationRenderer::ZELModulationRenderer (ZELProcessorInterface* processorInterface, ZELModulationSlider* slider,
                                              juce::Component* hiddenOnUpdate)
    : ZELComponent (processorInterface),
      mModulationSlider (slider),
      mHiddenOnUpdate (hiddenOnUpdate)
{
}

int ZELModulationRenderer::findDisplayedSlot (ZELProcessorInterface* processorInterface, const ZELParamInfo& info)
{
    auto* modulation = processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr;
    auto* graph = processorInterface != nullptr ? processorInterface->getAudioGraphManagerInterface() : nullptr;

    // Missing managers and parameters that cannot be modulated report -1 with no graph lookup.
    if (modulation == nullptr || graph == nullptr || ! info.isModulatable)
        return -1;

    const auto& highlight = modulation->getHighlightState();
    // Highlight wins over selection. Example: highlighted -1 and selected 2 make the candidate 2,
    // and the graph is asked about input channel modulationChannelBase + 2 of the parameter's
    // node.
    const auto candidate = highlight.mHighlightedModulator >= 0 ? highlight.mHighlightedModulator : highlight.mSelectedModulator;

    if (candidate < 0 || ! graph->connectionExists (ZELModulationManager::modulatorNodeID, 0, info.nodeId, info.modulationChannelBase + candidate))
        return -1;

    return candidate;
}

void ZELModulationRenderer::updateModulationState()
{
    // mParameterIndex -1 means nothing is bound, and then the slider and the second child are left
    // as they are.
    if (mParameterIndex == -1)
        return;

    auto* parameters = mProcessorInterface != nullptr ? mProcessorInterface->getParameterManagerInterface() : nullptr;
    auto* parameter = parameters != nullptr ? parameters->getParameterForID (mParameterIndex) : nullptr;
    const auto slot = parameter != nullptr ? findDisplayedSlot (mProcessorInterface, parameter->getParamInfo()) : -1;

    if (mModulationSlider != nullptr)
    {
        // The slider is unbound first, so that a slot of -1 leaves it on no property at all.
        mModulationSlider->disconnectFromNodes();
        mModulationSlider->mModulatorSlot = slot;
        mModulationSlider->mParameterIndex = mParameterIndex;

        if (slot != -1)
        {
            // This runs only when the slot is not -1, and findDisplayedSlot returns a slot only
            // for a non-null parameter, so the dereference has a parameter behind it.
            const auto& info = parameter->getParamInfo();
            mModulationSlider->setNodePropertyID (info.nodeId, info.getModIdentifier (ZELParamInfo::ModAmount, slot));
        }
    }

    if (mHiddenOnUpdate != nullptr)
        mHiddenOnUpdate->setVisible (false);
}
