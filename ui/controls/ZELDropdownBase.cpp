#include "ui/controls/ZELDropdownBase.h"

#include "core/ZELSessionInfo.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELMenuPresenter.h"
#include "ui/toolkit/ZELMouseHelpers.h"

#include <cmath>

std::function<void (ZELDropdownBase&, const juce::MouseEvent&)> ZELDropdownBase::parameterMenuHook;

namespace
{
/** Whether the menu or one of its sub-menus holds an item with the id. */
bool menuContainsId (const juce::PopupMenu& menu, int itemId)
{
    for (juce::PopupMenu::MenuItemIterator items (menu, true); items.next();)
        if (items.getItem().itemID == itemId)
            return true;

    return false;
}
} // namespace

ZELDropdownBase::ZELDropdownBase (ZELProcessorInterface* processorInterface)
    : juce::ComboBox (juce::String()),
      ZELParameterControlBase (processorInterface),
      ZELValueTreeControlBase (processorInterface)
{
    addListener (this);
    setWantsKeyboardFocus (false);
    setOpaque (false);

    mIsLockable = true;
    mPropertyLockable = true;
}

ZELDropdownBase::~ZELDropdownBase()
{
    removeListener (this);
}

//==============================================================================
void ZELDropdownBase::selectBoundValue (int value)
{
    // An index or id outside the menu selects nothing.
    setSelectedId (mValueIsItemId ? value + mItemIdOffset : getItemId (value), juce::dontSendNotification);
    repaintWithChildren();
}

void ZELDropdownBase::repaintWithChildren()
{
    repaint();

    // The text box is buffered to an image: it redraws only when told.
    for (auto* child : getChildren())
        child->repaint();
}

void ZELDropdownBase::updateFromParameter (float, float mappedValue)
{
    // Rounded to the nearest integer, ties to even (2.5 gives 2, 3.5 gives 4).
    selectBoundValue ((int) std::nearbyint (mappedValue));
}

void ZELDropdownBase::updateFromValueTree (const juce::Identifier&)
{
    selectBoundValue ((int) getCurrentPropertyValue());
}

void ZELDropdownBase::comboBoxChanged (juce::ComboBox*)
{
    const auto value = mValueIsItemId ? getSelectedId() - mItemIdOffset : getSelectedItemIndex();
    const auto isBoundToParameter = mIsConnected && mParameter != nullptr;
    const auto fade = mFadeOnChange && (isBoundToParameter || mPropertyID.isValid());
    auto* processorInterface = ZELParameterControlBase::mProcessorInterface;

    if (fade)
        processorInterface->waitForFadeout();

    if (isBoundToParameter)
    {
        // The current mapping's own conversion: its function, or start, end and (symmetric) skew.
        const auto normalised = mParameter->normaliseValue ((float) value);
        mParameter->beginChangeGesture();
        mParameter->setValue (normalised);
        mParameter->sendValueChangedMessageToListeners (normalised);
        mParameter->endChangeGesture();
    }

    if (mPropertyID.isValid())
        setCurrentPropertyValue (value);   // an int; inside the binding's own fade when it has one

    if (fade)
        processorInterface->fadeIn();
}

void ZELDropdownBase::deliverPendingChange()
{
    // The combo box's queue is a private base: this cast is how a derived class reaches it.
    ((juce::AsyncUpdater&) *this).handleUpdateNowIfNeeded();
}

//==============================================================================
void ZELDropdownBase::mouseDown (const juce::MouseEvent& e)
{
    if (! (ZELMouseHelpers::isPopupMenuClick (e.mods) && mLockable))
    {
        juce::ComboBox::mouseDown (e);
        return;
    }

    if (mPropertyID.isValid())
    {
        if (mPropertyLockable)
            showLockMenu (e);

        return;
    }

    if (mIsConnected && dynamic_cast<ZELComponent*> (getParentComponent()) != nullptr && parameterMenuHook)
        parameterMenuHook (*this, e);
}

void ZELDropdownBase::showLockMenu (const juce::MouseEvent& e)
{
    auto* session = ZELParameterControlBase::mProcessorInterface->getSessionInfo();

    if (session == nullptr)
        return;

    const auto nodeId = mNodeIDs.isEmpty() ? 0 : mNodeIDs.getFirst();
    const auto property = mPropertyID;
    const auto locked = session->isPropertyLocked (nodeId, property);

    juce::PopupMenu menu;
    menu.addItem (1, locked ? "Unlock" : "Lock");

    const SafePointer<ZELDropdownBase> self (this);

    // The dropdown may be deleted before the menu closes.
    auto onChosen = [self, nodeId, property, locked] (int choice)
    {
        if (self == nullptr || choice != 1)
            return;

        if (auto* sessionNow = self->ZELParameterControlBase::mProcessorInterface->getSessionInfo())
            sessionNow->setPropertyLocked (nodeId, property, ! locked);

        self->repaintWithChildren(); // the text box's lock marker
    };

    // At the click.
    ZELMenuPresenter::showAt (menu, *this, e.getEventRelativeTo (this).getPosition(), std::move (onChosen));
}

void ZELDropdownBase::showPopup()
{
    const auto selectedId = getSelectedId();

    if (mTickSubMenuOfSelection && selectedId != 0)
        if (auto* root = getRootMenu())
            for (juce::PopupMenu::MenuItemIterator items (*root, false); items.next();)
                if (auto& item = items.getItem(); item.subMenu != nullptr)
                    item.isTicked = menuContainsId (*item.subMenu, selectedId);

    // JUCE's own menu (asynchronous), which must close with the dropdown like the others.
    const auto modalBefore = juce::ModalComponentManager::getInstance()->getNumModalComponents();
    juce::ComboBox::showPopup();
    ZELMenuPresenter::closeWithTarget (*this, modalBefore);
}

//==============================================================================
std::vector<int> ZELDropdownBase::_disableExcludedIds()
{
    std::vector<int> disabled;

    for (const auto id : mExcludedIds)
    {
        if (isItemEnabled (id))
        {
            setItemEnabled (id, false);
            disabled.push_back (id);
        }
    }

    return disabled;
}

void ZELDropdownBase::stepToAdjacentItem (bool forwards)
{
    const auto disabled = _disableExcludedIds();
    const auto numItems = getNumItems();

    // The items' own ids: a menu need not number its items from 1.
    auto anyEnabled = false;

    for (int i = 0; i < numItems && ! anyEnabled; ++i)
        anyEnabled = isItemEnabled (getItemId (i));

    if (anyEnabled)
    {
        auto index = getSelectedItemIndex();

        for (int moves = 0; moves < numItems; ++moves)
        {
            if (forwards)
                index = index + 1 >= numItems ? 0 : index + 1;
            else
                index = index <= 0 ? numItems - 1 : index - 1;

            if (isItemEnabled (getItemId (index)))
                break;
        }

        setSelectedId (getItemId (index), juce::sendNotificationAsync);
    }

    for (const auto id : disabled)
        setItemEnabled (id, true);
}
