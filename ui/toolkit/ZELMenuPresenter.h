#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** The one way the controls show a menu and wait for the choice.

    A synchronous menu runs a modal loop in which JUCE dispatches other messages, so the caller
    may be gone when the choice comes back: callers hold a juce::Component::SafePointer to
    themselves and touch nothing when it has become null.

    Tests (and the gallery) replace showSynchronously to pick an item without a modal loop;
    empty, menus are shown with JUCE's synchronous PopupMenu::showAt. Message thread only. */
struct ZELMenuPresenter
{
    /** Shows the menu at the target (or at the mouse when null) and returns the chosen item id,
        0 when nothing was chosen. Empty: JUCE's own synchronous showAt. */
    static std::function<int (const juce::PopupMenu&, juce::Component* target)> showSynchronously;

    /** Shows the menu through showSynchronously, or JUCE's own menu when that is empty, at
        least minimumWidth wide (in the target's units). */
    static int show (const juce::PopupMenu& menu, juce::Component* target, int minimumWidth = 0);
};
