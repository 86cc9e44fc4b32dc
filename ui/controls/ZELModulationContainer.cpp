/*
 * Lays a drop and Command-click layer over a control for one ZELParameter. setParameter registers
 * it as a listener of that parameter and of the modulation highlight state. Their callbacks,
 * together with setRenderer, go through updateRenderer, which shows the optional renderer only
 * while isModulationShown holds and then refreshes it. Drops of "modulation source" items create a
 * connection through the modulation manager. Command-clicks, and drops when mOpenModMatrixOnDrop
 * is set, select the parameter in the matrix state and post "OPEN_MOD_MATRIX".
 */
#include "ui/controls/ZELModulationContainer.h"

#include "graph/ZELAudioGraphManagerInterface.h"
#include "managers/ZELModulationManager.h"
#include "ui/toolkit/ZELMouseHelpers.h"

ZELModulationContainer::ZELModulationContainer (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      ZELModulationHighlightState::Listener (processorInterface),
      mModulationManager (processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr)
{
    // The layer itself takes no clicks but its children may. hitTest below opens it up only in the
    // Command and drag cases.
    setInterceptsMouseClicks (false, true);
}

ZELModulationContainer::~ZELModulationContainer()
{
    // Unbinding here stops the parameter from calling back into a destroyed listener.
    if (mParameter != nullptr)
        mParameter->removeListener (this);
}

bool ZELModulationContainer::hitTest (int x, int y)
{
    // The modifiers are read globally because hitTest has no event to read them from.
    if (ZELMouseHelpers::isCommandDown (juce::ModifierKeys::currentModifiers))
        return true;

    // While a drag runs in the enclosing container, the whole layer has to be hit so that it can
    // act as a drop target.
    if (auto* dragContainer = juce::DragAndDropContainer::findParentDragContainerFor (this))
        if (dragContainer->isDragAndDropActive())
            return true;

    // The default test, given the constructor's flags, counts only points that lie on a child such
    // as the renderer.
    return juce::Component::hitTest (x, y);
}

void ZELModulationContainer::resized()
{
    if (mRenderer != nullptr)
        mRenderer->setBounds (getLocalBounds());
}

void ZELModulationContainer::selectParameterInMatrix()
{
    if (mModulationManager == nullptr)
        return;

    // The same editor-relative bounds are passed for both rectangle arguments. The caller must
    // have a parameter set: mouseDown checks for one, and itemDropped checks through
    // isInterestedInDragSource.
    const auto bounds = getBoundsRelativeToEditor();
    mModulationManager->getMatrixState().setSelectedParameter (mParameter->getParameterIndex(), bounds, bounds);

    if (auto* bus = mProcessorInterface != nullptr ? mProcessorInterface->getMessageManagerInterface() : nullptr)
        bus->postMessage ("OPEN_MOD_MATRIX");
}

void ZELModulationContainer::mouseDown (const juce::MouseEvent&)
{
    if (mParameter != nullptr)
        selectParameterInMatrix();
}

//==============================================================================
bool ZELModulationContainer::isModulationShown() const
{
    // This is false with no parameter. It is also false when findDisplayedSlot returns -1 because
    // nothing is highlighted or selected or the connection is missing.
    return mParameter != nullptr && ZELModulationRenderer::findDisplayedSlot (mProcessorInterface, mParameter->getParamInfo()) >= 0;
}

void ZELModulationContainer::updateRenderer()
{
    if (mRenderer == nullptr)
        return;

    // Visibility is set before the state update, so a renderer that is now hidden still unbinds
    // its slider.
    mRenderer->setVisible (isModulationShown());
    mRenderer->updateModulationState();
}

void ZELModulationContainer::setParameter (ZELParameter* parameter)
{
    auto* highlight = mModulationManager != nullptr ? &mModulationManager->getHighlightState() : nullptr;

    // Both listeners are removed before rebinding, so calling this again with the same parameter
    // does not add a second registration.
    if (mParameter != nullptr)
        mParameter->removeListener (this);

    if (highlight != nullptr)
        highlight->removeListener (this);

    mParameter = parameter;

    // Null leaves the layer unbound and detached from the highlight state as well.
    if (mParameter == nullptr)
        return;

    mParameter->addListener (this);

    if (highlight != nullptr)
        highlight->addListener (this);
}

void ZELModulationContainer::setRenderer (std::unique_ptr<ZELModulationRenderer> renderer)
{
    // The old renderer is taken out of the child list before the move assignment deletes it.
    if (mRenderer != nullptr)
        removeChildComponent (mRenderer.get());

    mRenderer = std::move (renderer);

    if (mRenderer == nullptr)
        return;

    // It is added hidden, and updateRenderer decides whether it shows. Without a parameter it
    // stays hidden.
    addChildComponent (*mRenderer);
    mRenderer->setBounds (getLocalBounds());

    if (mParameter != nullptr)
        updateRenderer();
}

void ZELModulationContainer::modulatorConnectionChanged (const juce::String& parameterID, int)
{
    // Connection changes for other parameters are ignored. The match is on the host ID.
    if (mParameter != nullptr && parameterID == mParameter->getParamInfo().hostId)
        updateRenderer();
}

void ZELModulationContainer::modulatorsHighlightStateChanged()
{
    if (mParameter != nullptr)
        updateRenderer();
}

//==============================================================================
bool ZELModulationContainer::isInterestedInDragSource (const SourceDetails& details)
{
    const auto* description = details.description.getArray();

    // A valid description is an array whose item 0 is the tag "modulation source" and whose item 1
    // is the source slot. Anything shorter or tagged differently is refused.
    if (mParameter == nullptr || mModulationManager == nullptr || description == nullptr || description->size() < 2
        || (*description)[0].toString() != "modulation source")
        return false;

    return mModulationManager->isNewModConnectionAcceptable (mParameter->getParameterIndex(), (int) (*description)[1]);
}

void ZELModulationContainer::itemDropped (const SourceDetails& details)
{
    // The check is repeated on drop, since the manager may refuse a connection that it would have
    // accepted during the hover.
    if (! isInterestedInDragSource (details))
        return;

    const auto index = mParameter->getParameterIndex();
    const auto slot = (int) (*details.description.getArray())[1];
    const auto& mods = juce::ModifierKeys::currentModifiers;

    // The connection exists before the panel state is asked to open from it.
    mModulationManager->createModulationConnection (index, slot);
    mModulationManager->getPanelState().openModPanelFromConnectionIfPossible (index, slot);

    // Only Shift together with Alt, with no Ctrl and no right button, makes the new connection
    // bipolar at once.
    if (mods.isShiftDown() && mods.isAltDown() && ! mods.isCtrlDown() && ! mods.isRightButtonDown())
        mModulationManager->setModulationBipolar (index, slot, true);

    if (mOpenModMatrixOnDrop)
        selectParameterInMatrix();
}

void ZELModulationContainer::itemDragEnter (const SourceDetails&)
{
    if (onDragHover)
        onDragHover (true);
}

void ZELModulationContainer::itemDragExit (const SourceDetails&)
{
    if (onDragHover)
        onDragHover (false);
}
