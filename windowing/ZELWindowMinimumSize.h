#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

/** Keeps the minimum size in the size hints (WM_NORMAL_HINTS) of the X window a plug-in's editor
    is shown in, the window a host embeds in its own.

    Hosts read the smallest size an embedded window may take from its hints. JUCE writes a
    window's position and size there at every resize and, for a window without a title bar,
    nothing else; jalv's socket (suil) then took the size the editor last asked for as the
    smallest, so the user could not drag the window smaller than a size once chosen, and GTK
    warned at every resize that the window's minimum was larger than its natural size. This
    writes the minimum again after every resize of the window's component.

    Message thread only. Does nothing without an X display, nor for a top-level window of the
    stand-alone application (its window has a title bar and borders of its own). */
class ZELWindowMinimumSize : private juce::ComponentListener
{
public:
    ZELWindowMinimumSize (juce::Component& component, juce::Point<int> minimum);
    ~ZELWindowMinimumSize() override;

    /** The component's window may have changed (parentHierarchyChanged): follows the component
        that owns it and writes the minimum. */
    void windowChanged();

    /** The minimum size in an X window's size hints, when they hold one. */
    static std::optional<juce::Point<int>> readMinimum (unsigned long window);

    /** Writes the minimum into an X window's size hints, keeping what else they hold. */
    static void writeMinimum (unsigned long window, juce::Point<int> minimum);

private:
    void componentMovedOrResized (juce::Component&, bool wasMoved, bool wasResized) override;
    void componentBeingDeleted (juce::Component&) override;
    void write();

    juce::Component& mComponent;
    const juce::Point<int> mMinimum;
    juce::Component::SafePointer<juce::Component> mWindowOwner;

    JUCE_DECLARE_NON_COPYABLE (ZELWindowMinimumSize)
};
