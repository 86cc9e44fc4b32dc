#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <optional>

/** The one way the editor shows a menu: asynchronously. A call opens the menu and returns at
    once; the choice arrives later through onChosen, from the message loop that runs the editor
    (a host's), so that no menu ever waits in a loop of its own inside the host's GUI thread.

    A menu belongs to its target: it closes, answering 0, as soon as the target is deleted or
    stops showing (the editor closed, or its window hidden by the host), and never outlives it on
    the screen. onChosen may still run after its caller has gone: callers capture a
    juce::Component::SafePointer to themselves and do nothing when it has become null.

    Tests set presentForTests to answer without a menu window, at once or later. Message thread
    only. */
struct ZELMenuPresenter
{
    /** Hears the chosen item id, 0 when the menu was dismissed. */
    using Chosen = std::function<void (int itemId)>;

    struct Placement
    {
        juce::Component* target = nullptr;
        std::optional<juce::Point<int>> point; // a point in the target (a click), else the target's edge
        int minimumWidth = 0; // in the target's units
    };

    /** Opens the menu below (or beside) the target, at least minimumWidth wide. */
    static void show (const juce::PopupMenu& menu, juce::Component& target, Chosen onChosen, int minimumWidth = 0);

    /** Opens the menu at a point in the target's coordinates. */
    static void showAt (const juce::PopupMenu& menu, juce::Component& target, juce::Point<int> point, Chosen onChosen);

    static void show (const juce::PopupMenu& menu, const Placement& placement, Chosen onChosen);

    /** Ties a menu JUCE opened for the target itself (a combo box's) to the target as show does:
        the menu that became the front modal component while there were modalComponentsBefore
        modal components before. Nothing when no menu opened. */
    static void closeWithTarget (juce::Component& target, int modalComponentsBefore);

    static std::function<void (const juce::PopupMenu&, const Placement&, Chosen)> presentForTests;
};
