/*
 * Classifies a click's modifier keys for controls: a menu click is the right button or Ctrl-left;
 * Command passes through.
 */
#include "ui/toolkit/ZELMouseHelpers.h"

namespace ZELMouseHelpers
{
bool isPopupMenuClick (juce::ModifierKeys modifiers) noexcept
{
    return modifiers.isRightButtonDown() || (modifiers.isLeftButtonDown() && modifiers.isCtrlDown());
}

bool isCommandDown (juce::ModifierKeys modifiers) noexcept
{
    return modifiers.isCommandDown();
}
} // namespace ZELMouseHelpers
