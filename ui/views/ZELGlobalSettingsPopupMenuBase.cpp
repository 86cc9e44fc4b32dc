/*
 * Keeps one flat table of registered items, indexed by id, so that the tick and the action of any
 * item, at any submenu depth, are found from its id alone. _createRegisteredItem appends a record
 * and returns a plain JUCE item carrying only that id, and addDevFeatureItem builds such an item
 * over a development flag held in the global info. Before a showing, refreshTicks evaluates every
 * predicate and writes the results into the menu tree; after a choice, runItem looks the id up and
 * runs the stored action.
 */
#include "ui/views/ZELGlobalSettingsPopupMenuBase.h"

#include "core/ZELGlobalInfo.h"
#include "core/ZELMessageManager.h"
#include "core/ZELStringHelpers.h"

#include <set>

ZELGlobalSettingsPopupMenuBase::ZELGlobalSettingsPopupMenuBase (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

ZELGlobalSettingsPopupMenuBase::~ZELGlobalSettingsPopupMenuBase() = default;

juce::PopupMenu::Item ZELGlobalSettingsPopupMenuBase::_createRegisteredItem (const juce::String& text, std::function<void()> action,
                                                                             std::function<bool()> ticked, bool)
{
    // Ids start at 1 because a JUCE menu result of 0 means nothing was chosen; the record for id n
    // sits at index n - 1, which runItem relies on. The third item registered gets id 3 at index
    // 2.
    const auto id = (int) mRegisteredItems.size() + 1;
    mRegisteredItems.push_back ({ id, std::move (ticked), std::move (action) });

    juce::PopupMenu::Item item (text);
    item.itemID = id;
    item.isEnabled = true;
    // Left unticked here; refreshTicks sets the tick from the predicate before each showing.
    item.isTicked = false;
    return item;
}

void ZELGlobalSettingsPopupMenuBase::addDevFeatureItem (const juce::Identifier& feature, const juce::String& message)
{
    auto* global = mProcessorInterface->getGlobalInfo();
    const auto name = feature.toString();

    // A name such as "MY FLAG" fails for its blank and "My_Flag" for its lower case, and outside
    // development mode nothing is added.
    if (! global->isDevFeaturesModeOn() || name.containsChar (' ') || name != name.toUpperCase())
        return;

    // An unknown feature is first stored as off, so the toggle and the predicate below read a
    // defined value.
    if (! global->hasDevFeature (feature))
        global->setDevFeatureValue (feature, false);

    // Underscores become spaces before sentence casing.
    const auto text = "Dev | " + ZELStringHelpers::toSentenceCase (name.replaceCharacter ('_', ' '), true);

    addItem (_createRegisteredItem (
        text,
        [this, feature, message]
        {
            auto* settings = mProcessorInterface->getGlobalInfo();
            // Read at click time rather than captured, so successive choices alternate the value.
            const auto value = ! settings->getDevFeatureValue (feature);
            settings->setDevFeatureValue (feature, value);

            if (message.isNotEmpty())
                mProcessorInterface->getMessageManagerInterface()->postMessage (message, value);
        },
        [this, feature] { return mProcessorInterface->getGlobalInfo()->getDevFeatureValue (feature); }));
}

void ZELGlobalSettingsPopupMenuBase::refreshTicks()
{
    std::set<int> ticked;

    for (const auto& record : mRegisteredItems)
        if (record.ticked && record.ticked())
            ticked.insert (record.id);

    for (juce::PopupMenu::MenuItemIterator it (*this, true); it.next();)
    {
        auto& item = it.getItem();
        // Separators and headers (id 0) and submenu parents are never ticked; every other item is
        // overwritten, which also clears ticks left from an earlier showing.
        item.isTicked = item.itemID != 0 && item.subMenu == nullptr && ticked.count (item.itemID) > 0;
    }
}

void ZELGlobalSettingsPopupMenuBase::runItem (int itemId)
{
    // Ids out of range, including the 0 returned for a dismissed menu, do nothing.
    if (itemId <= 0 || itemId > (int) mRegisteredItems.size())
        return;

    // A copy: the action's messages may reach the views at once, and one may delete this menu.
    const auto action = mRegisteredItems[(size_t) itemId - 1].action;

    // An empty action is skipped.
    if (action)
        action();
}
