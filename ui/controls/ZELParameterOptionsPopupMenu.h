#pragma once

#include "ui/controls/ZELParameterControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

class ZELComponent;

/** The small menu a parameter control opens on a popup-menu click: "View in Mod Matrix" (only
    where the control allows it, the parameter is modulatable and the modulation matrix is
    switched on, which this product never does), "Reset" (to the parameter's default, without a
    gesture) and, for a lockable control, "Lock" or "Unlock" (the session's "PARAM_LOCK_" mark;
    every control bound to the parameter is told through lockStateChanged).

    The control builds one on its stack for one showing; show opens it and returns at once. The
    choice is carried out when the menu closes, by a copy of the menu, unless the control or the
    component has been deleted meanwhile. Message thread only. */
class ZELParameterOptionsPopupMenu : public juce::PopupMenu
{
public:
    enum ItemIds
    {
        viewInModMatrixId = 1,
        resetId = 2,
        lockId = 3
    };

    ZELParameterOptionsPopupMenu (ZELParameterControlBase* control, bool allowModMatrix);

    /** Shows the menu at the event's position in the component (through ZELMenuPresenter); the
        choice is carried out once the menu closes. A null component shows nothing. */
    void show (ZELComponent* component, const juce::MouseEvent& event);

    /** Carries out a chosen item id (0: the menu was dismissed, nothing happens). */
    void perform (int itemId, ZELComponent* component);

    /** Makes every bound dropdown's popup-menu click show this menu on the dropdown's parent,
        without the mod-matrix entry. Views with parameter controls call it; the knob container
        does when it is built, so the hook is filled wherever a parameter control exists. A hook
        already set (a test's) stays. */
    static void installDropdownHook();

    int mParameterIndex = -1;
    ZELParameterControlBase* mControl = nullptr;

private:
    juce::String getParameterID() const;
    void selectInModMatrix (ZELComponent* component);
    void reset();
    void toggleLock();
    void repaintControl();
};
