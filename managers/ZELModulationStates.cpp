/*
 * Implements the three editor states that the modulation manager owns. The matrix state holds one
 * selection at a time: picking a modulator or a parameter with a non-negative index clears the
 * other kind and the awaited selection, and the pick's geometry is stored with it. The highlight
 * state tracks the highlighted, selected and default-highlighted modulators and notifies its
 * listeners after changing them. Its listeners register through the processor's modulation manager
 * when made and unregister when destroyed. The panel state posts a quick-view message only when a
 * chain of checks all pass.
 */
#include "managers/ZELModulationStates.h"

#include "graph/ZELAudioGraphManagerInterface.h"
#include "managers/ZELModulationManager.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "core/ZELMessageManager.h"

void ZELModulationMatrixState::notifyModulatorChanged()
{
    mListeners.callExcludingOnMessageThread (nullptr, [] (Listener* l) { l->selectedModulatorChanged(); });
}

void ZELModulationMatrixState::notifyParameterChanged()
{
    mListeners.callExcludingOnMessageThread (nullptr, [] (Listener* l) { l->selectedParameterChanged(); });
}

void ZELModulationMatrixState::setSelectedModulator (int index, const juce::Rectangle<float>& bounds, const juce::Path& outline)
{
    // A negative index deselects without touching the parameter selection; only a real pick clears
    // the other kind.
    if (index >= 0)
    {
        mAwaitingSelection = false;

        if (mSelectedParameter != -1)
        {
            mSelectedParameter = -1;
            notifyParameterChanged();
        }
    }

    // The same index is taken again when selectionBoundsAreEmpty() says so, which lets a
    // reselection record its geometry and be announced.
    if (index != mSelectedModulator || selectionBoundsAreEmpty())
    {
        mSelectedModulator = index;
        mSelectionBounds = bounds;
        mModulatorOutline = outline;
        notifyModulatorChanged();
    }
}

void ZELModulationMatrixState::setSelectedParameter (int index, const juce::Rectangle<float>& bounds,
                                                     const juce::Rectangle<float>& rowBounds)
{
    if (index >= 0)
    {
        mAwaitingSelection = false;

        if (mSelectedModulator != -1)
        {
            mSelectedModulator = -1;
            notifyModulatorChanged();
        }
    }

    if (index != mSelectedParameter || selectionBoundsAreEmpty())
    {
        mSelectedParameter = index;
        mSelectionBounds = bounds;
        // Takes x and width from the row and y and height from the cell: row (0,40,300,20) with
        // cell (120,42,30,16) gives (0,42,300,16).
        mParameterRowBounds = { rowBounds.getX(), bounds.getY(), rowBounds.getWidth(), bounds.getHeight() };
        // A parameter selection has no modulator outline, so the previous outline is dropped.
        mModulatorOutline.clear();
        notifyParameterChanged();
    }
}

//==============================================================================
ZELModulationHighlightState::Listener::Listener (ZELProcessorInterface* processorInterface)
    : mListenerProcessorInterface (processorInterface)
{
    // Registers through the same manager lookup that the destructor uses to unregister.
    if (auto* manager = mListenerProcessorInterface != nullptr ? mListenerProcessorInterface->getModulationManager() : nullptr)
        manager->getHighlightState().addListener (this);
}

ZELModulationHighlightState::Listener::~Listener()
{
    if (auto* manager = mListenerProcessorInterface != nullptr ? mListenerProcessorInterface->getModulationManager() : nullptr)
        manager->getHighlightState().removeListener (this);
}

void ZELModulationHighlightState::notify()
{
    mListeners.callExcludingOnMessageThread (nullptr, [] (Listener* l) { l->modulatorsHighlightStateChanged(); });
}

void ZELModulationHighlightState::setSelectedModulator (int modulator)
{
    // Sends nothing when both fields already hold the value.
    if (modulator == mHighlightedModulator && modulator == mSelectedModulator)
        return;

    mHighlightedModulator = modulator;
    mSelectedModulator = modulator;
    notify();
}

void ZELModulationHighlightState::unhighlightModulator (int)
{
    mHighlightedModulator = -1;
    notify();
}

void ZELModulationHighlightState::sanitizeModulationHighlightState (int modulator)
{
    // Only matching fields are cleared, but listeners are notified every time.
    if (mHighlightedModulator == modulator)
        mHighlightedModulator = -1;

    if (mDefaultHighlightedModulator == modulator)
        mDefaultHighlightedModulator = -1;

    notify();
}

void ZELModulationHighlightState::resetToDefaultHighlight()
{
    mHighlightedModulator = -1;
    // The default highlight is restored from mDefaultHighlight, which
    // sanitizeModulationHighlightState does not change.
    mDefaultHighlightedModulator = mDefaultHighlight;
    notify();
}

//==============================================================================
void ZELModulationPanelState::openModPanelFromConnectionIfPossible (int parameterIndex, int slot)
{
    // Each check returns silently. The message is posted only when the slot is connected, listed
    // among the panel's modulators and different from the panel modulator already open, and when
    // the modulator node exists.
    if (parameterIndex < 0 || slot < 0 || mProcessorInterface == nullptr)
        return;

    auto* parameters = mProcessorInterface->getParameterManagerInterface();
    auto* graph = mProcessorInterface->getAudioGraphManagerInterface();
    auto* parameter = parameters != nullptr ? parameters->getParameterForID (parameterIndex) : nullptr;

    if (parameter == nullptr || graph == nullptr)
        return;

    const auto& info = parameter->getParamInfo();

    if (! info.isModulatable
        || ! graph->connectionExists (ZELModulationManager::modulatorNodeID, 0, info.nodeId, info.modulationChannelBase + slot))
        return;

    if (! mPanelModulators.contains (slot))
        return;

    if (mOpenPanelModulator < 0 || mOpenPanelModulator == slot)
        return;

    if (info.nodeId == -1 || graph->getNodeProcessor (ZELModulationManager::modulatorNodeID) == nullptr)
        return;

    if (auto* bus = mProcessorInterface->getMessageManagerInterface())
        bus->postMessage ("SHOW_MODULATOR_QUICK_VIEW", slot);
}
