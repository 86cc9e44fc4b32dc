#pragma once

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
