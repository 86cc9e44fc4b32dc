#pragma once

#include "ui/controls/ZELParameterControlBase.h"
#include "ui/toolkit/ZELValueTreeControlBase.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <set>
#include <vector>

/** The combo box of a ZELDropdown, bound to a host parameter or to a tree property. The bound
    value is an item's index in menu order, or, when mValueIsItemId is set, its id less
    mItemIdOffset (JUCE's ids start at 1; a menu whose value 0 is an item uses an offset of 1). A user selection
    is written (inside the processor's fade when mFadeOnChange is set): to the parameter as the
    value normalised by its current mapping, inside a change gesture; to the property as an int.
    The view's onChange runs after the write (JUCE calls the listeners first).

    A popup-menu click (ZELMouseHelpers) opens, while mLockable is set, the lock menu of a bound
    property ("Lock" / "Unlock" in the session) or, for a bound parameter, the parameter options
    menu through parameterMenuHook. Menus are shown through ZELMenuPresenter, and the combo box's
    own list is tied to the dropdown as that does: every one closes when the dropdown is deleted
    or stops showing, and a choice arriving after the dropdown was deleted touches nothing.

    Creators set the public members directly. Message thread only (parameter changes reach it
    there through its listener base). */
class ZELDropdownBase : public juce::ComboBox,
                        public juce::ComboBox::Listener,
                        public ZELParameterControlBase,
                        public ZELValueTreeControlBase
{
public:
    explicit ZELDropdownBase (ZELProcessorInterface* processorInterface);
    ~ZELDropdownBase() override;

    void mouseDown (const juce::MouseEvent&) override;
    void showPopup() override;
    void comboBoxChanged (juce::ComboBox*) override;
    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateFromValueTree (const juce::Identifier& property) override;

    /** Selects the next (or previous) enabled item that is not excluded, wrapping round; with
        nothing selected, next gives the first item and previous the last. The change reaches
        comboBoxChanged asynchronously. Nothing changes when no item is enabled. */
    void stepToAdjacentItem (bool forwards);

    /** Delivers now a selection whose change notification is still queued (listeners, then
        onChange, as the queue would); nothing when none is queued. An editor calls it on its
        controls before it goes, so an arrow click just before closing still reaches the
        processor. */
    void deliverPendingChange();

    /** Disables every excluded id whose item is enabled now and returns those ids, so that the
        caller enables exactly them again. */
    std::vector<int> _disableExcludedIds();

    /** Shows a bound parameter's options menu on a popup-menu click. The parameter controls fill
        it in; while it is empty such a click does nothing. */
    static std::function<void (ZELDropdownBase&, const juce::MouseEvent&)> parameterMenuHook;

    bool mValueIsItemId = false;
    int mItemIdOffset = 0;                  // with mValueIsItemId: the id of value v is v + this
    bool mFadeOnChange = false;
    bool mDimTextOnHover = false;           // handed to the text box the look-and-feel makes
    bool mLockable = true;                  // the lock menu and the text box's lock marker
    bool mTickSubMenuOfSelection = true;
    std::set<int> mExcludedIds;             // ids the arrows step over
    juce::StringArray mStringsToStrip;      // handed to the text box

private:
    void selectBoundValue (int value);
    void showLockMenu (const juce::MouseEvent&);
    void repaintWithChildren();

    JUCE_DECLARE_NON_COPYABLE (ZELDropdownBase)
};
