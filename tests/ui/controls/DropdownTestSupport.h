#pragma once

#include "dsp/filter/ZELFilterModes.h"
#include "ui/controls/ZELDropdownBase.h"
#include "tests/ui/toolkit/MenuPresenterTestSupport.h"

#include <gtest/gtest.h>

namespace orveltest
{
/** Items with these ids, in this order, on the top level. */
inline void addItems (juce::ComboBox& box, std::initializer_list<int> ids)
{
    for (const auto id : ids)
        box.addItem ("Item " + juce::String (id), id);
}

/** The 59 filter modes in their six sub-menus, item id = mode + 1, as the filter view fills them. */
inline void addFilterModes (juce::ComboBox& box)
{
    for (const auto* group : ZELFilterModes::subMenus)
    {
        juce::PopupMenu subMenu;

        for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
            if (juce::String (ZELFilterModes::modes[(size_t) mode].subMenu) == group)
                subMenu.addItem (mode + 1, ZELFilterModes::modes[(size_t) mode].name);

        box.getRootMenu()->addSubMenu (group, subMenu);
    }
}

/** Puts the menu seam and the parameter menu hook back as they were after each test. */
class MenuSeamTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        ZELMenuPresenter::presentForTests = nullptr;
        ZELDropdownBase::parameterMenuHook = nullptr;
    }
};
} // namespace orveltest
