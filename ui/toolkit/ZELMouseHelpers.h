#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** How the controls read a click's modifier keys, in one place so that every control agrees.

    JUCE's ModifierKeys::isPopupMenu() is the right button alone on Linux, while users of the
    system expect Ctrl with the left button to open the same menus (as on other platforms), and
    JUCE's Command is Ctrl on Linux. Controls test isPopupMenuClick before isCommandDown, so Ctrl
    with the left button opens a control's menu when it has one. Pure functions. */
namespace ZELMouseHelpers
{
/** The right button, or the left button together with Ctrl. */
bool isPopupMenuClick (juce::ModifierKeys modifiers) noexcept;

/** The Command key: Ctrl on Linux. */
bool isCommandDown (juce::ModifierKeys modifiers) noexcept;
} // namespace ZELMouseHelpers
