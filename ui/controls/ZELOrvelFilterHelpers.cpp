#include "ui/controls/ZELOrvelFilterHelpers.h"

#include "dsp/filter/ZELFilterModes.h"
#include "ui/controls/ZELDropdownBase.h"

#include <cstring>

void ZELOrvelFilterHelpers::set_filter_mode_dropdown_items (ZELDropdownBase* dropdown)
{
    if (dropdown == nullptr)
        return;

    // Saved states store the mode's number, so the menu's order must never decide the value.
    dropdown->mValueIsItemId = true;
    dropdown->mItemIdOffset = 1;
    auto* root = dropdown->getRootMenu();

    for (const auto* subMenuName : ZELFilterModes::subMenus)
    {
        juce::PopupMenu subMenu;

        for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        {
            const auto& row = ZELFilterModes::modes[(size_t) mode];

            if (std::strcmp (row.subMenu, subMenuName) != 0)
                continue;

            // The table marks separators between items only: never first in a sub-menu.
            if (row.separatorBefore && subMenu.getNumItems() > 0)
                subMenu.addSeparator();

            subMenu.addItem (mode + 1, juce::String::fromUTF8 (row.name), true, false);
        }

        root->addSubMenu (juce::String::fromUTF8 (subMenuName), subMenu, true);
    }
}
