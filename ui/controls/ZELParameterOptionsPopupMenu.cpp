/*
 * Builds a parameter control's options menu and carries out the choice after the menu closes. The
 * constructor copies the control's parameter index and pointer, then adds items according to
 * whether the parameter is modulatable, whether the modulation manager has the matrix switched on,
 * and whether the control is lockable. show hands the menu to ZELMenuPresenter with a callback
 * that owns a copy of the menu and safe pointers to the component and control, so perform runs
 * later on that copy. perform then selects the parameter in the mod matrix, resets it to its
 * default, or toggles its session lock. installDropdownHook sends dropdowns' popup clicks through
 * the same path.
 */
#include "ui/controls/ZELParameterOptionsPopupMenu.h"

#include "constants/ZELParameterIdentifiers.h"
#include "managers/ZELModulationManager.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELDropdownBase.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELMenuPresenter.h"

// A null control gives index -1: the menu still gets "Reset", but show refuses to open it and the
// lock id stays empty.
ZELParameterOptionsPopupMenu::ZELParameterOptionsPopupMenu (ZELParameterControlBase* control, bool allowModMatrix)
    : mParameterIndex (control != nullptr ? control->mParameterIndex : -1),
      mControl (control)
{
    auto* processorInterface = control != nullptr ? control->mProcessorInterface : nullptr;

    if (allowModMatrix && control != nullptr && control->mParameter != nullptr
        && control->mParameter->getParamInfo().isModulatable)
    {
        auto* modulation = processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr;

        if (modulation != nullptr && modulation->mModMatrixEnabled)
        {
            addItem (viewInModMatrixId, "View in Mod Matrix");
            addSeparator();
        }

        addSeparator();
    }

    addItem (resetId, "Reset");

    // The label reflects the current state: a locked parameter offers "Unlock".
    if (control != nullptr && control->mIsLockable)
    {
        auto* session = processorInterface != nullptr ? processorInterface->getSessionInfo() : nullptr;
        const auto locked = session != nullptr && session->isParameterLocked (getParameterID());
        addItem (lockId, locked ? "Unlock" : "Lock");
    }
}

juce::String ZELParameterOptionsPopupMenu::getParameterID() const
{
    // Any index outside the identifier table, such as -1, gives an empty id.
    return juce::isPositiveAndBelow (mParameterIndex, ZELParameters::StringID.size()) ? ZELParameters::StringID[mParameterIndex]
                                                                                      : juce::String();
}

//==============================================================================
void ZELParameterOptionsPopupMenu::show (ZELComponent* component, const juce::MouseEvent& event)
{
    if (component == nullptr || mControl == nullptr)
        return;

    // A copy of this menu carries out the choice once the menu has closed: this one is gone by
    // then, and so may be the component or the control.
    const juce::Component::SafePointer<ZELComponent> safeComponent (component);
    // A control that is not a Component casts to null, so only the component is then checked for
    // deletion.
    const juce::Component::SafePointer<juce::Component> safeControl (dynamic_cast<juce::Component*> (mControl));
    const auto controlIsComponent = safeControl != nullptr;

    // The copy keeps the index and control pointer that perform needs; mutable because perform is
    // not const.
    auto onChosen = [performer = *this, safeComponent, safeControl, controlIsComponent] (int choice) mutable
    {
        // A component or control deleted while the menu was open cancels the choice.
        if (safeComponent == nullptr || (controlIsComponent && safeControl == nullptr))
            return;

        performer.perform (choice, safeComponent.getComponent());
    };

    // The press position is converted into the component's own coordinates.
    ZELMenuPresenter::showAt (*this, *component, event.getEventRelativeTo (component).getPosition(), std::move (onChosen));
}

void ZELParameterOptionsPopupMenu::perform (int itemId, ZELComponent* component)
{
    // A dismissed menu reports 0 and does nothing.
    switch (itemId)
    {
        case viewInModMatrixId: selectInModMatrix (component); break;
        case resetId: reset(); break;
        case lockId: toggleLock(); break;
        default: break;
    }
}

void ZELParameterOptionsPopupMenu::selectInModMatrix (ZELComponent* component)
{
    // Reached only through show, which refused a null control, so mControl is not tested.
    auto* processorInterface = mControl->mProcessorInterface;
    auto* modulation = processorInterface != nullptr ? processorInterface->getModulationManager() : nullptr;

    // Knob containers select themselves: one with a macro index of 0 or more selects its macro,
    // others their parameter.
    if (auto* container = dynamic_cast<ZELKnobContainer*> (component))
    {
        if (container->mMacroIndex >= 0)
            container->setSelectedMacro();
        else
            container->setSelectedModMatrixParameter();
    }
    else if (component != nullptr && modulation != nullptr)
    {
        // A readout slider and every other control: its place in the editor, both rectangles.
        const auto bounds = component->getBoundsRelativeToEditor();
        modulation->getMatrixState().setSelectedParameter (mParameterIndex, bounds, bounds);
    }

    // Posted after the selection, so the matrix opens with the parameter already chosen.
    if (auto* bus = processorInterface != nullptr ? processorInterface->getMessageManagerInterface() : nullptr)
        bus->postMessage ("OPEN_MOD_MATRIX");
}

void ZELParameterOptionsPopupMenu::reset()
{
    // Unbound controls have no parameter to reset.
    if (! mControl->mIsConnected || mControl->mParameter == nullptr)
        return;

    // No gesture: the host learns of one value, as from a preset.
    auto* parameter = mControl->mParameter;
    const auto value = parameter->getDefaultValue();
    parameter->setValue (value);
    parameter->sendValueChangedMessageToListeners (value);
}

void ZELParameterOptionsPopupMenu::toggleLock()
{
    auto* processorInterface = mControl->mProcessorInterface;
    auto* session = processorInterface != nullptr ? processorInterface->getSessionInfo() : nullptr;
    const auto id = getParameterID();

    // An unbound control has no id: nothing to lock, and no stray "PARAM_LOCK_" key.
    if (session == nullptr || id.isEmpty())
        return;

    // The lock flips: the key is PARAM_LOCK_PREFIX plus the id, and the null undo manager keeps
    // the change off any undo history.
    const auto locked = session->isParameterLocked (id);
    session->mSessionTree.setProperty (ZELSessionInfo::PARAM_LOCK_PREFIX + id, ! locked, nullptr);

    // The parameter tells every control bound to it, not just this one.
    if (auto* manager = processorInterface->getParameterManagerInterface())
        if (auto* parameter = manager->getParameterForIdString (id))
            parameter->sendLockStateChangedMessage();

    repaintControl();
}

void ZELParameterOptionsPopupMenu::repaintControl()
{
    if (auto* control = dynamic_cast<juce::Component*> (mControl))
    {
        // Children repaint as well as the control, so parts drawn by them show the new lock state.
        for (auto* child : control->getChildren())
            child->repaint();

        control->repaint();
    }
}

//==============================================================================
void ZELParameterOptionsPopupMenu::installDropdownHook()
{
    // Installed once; later calls and a hook set elsewhere leave it as it is.
    if (ZELDropdownBase::parameterMenuHook)
        return;

    // Each click builds a fresh menu on the stack without the mod-matrix item; a parent that is
    // not a ZELComponent makes show return without opening it.
    ZELDropdownBase::parameterMenuHook = [] (ZELDropdownBase& dropdown, const juce::MouseEvent& event)
    {
        // The dropdown's parent shows the menu; the position is the press's in that parent.
        ZELParameterOptionsPopupMenu (&dropdown, false).show (dynamic_cast<ZELComponent*> (dropdown.getParentComponent()), event);
    };
}
