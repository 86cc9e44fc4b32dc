#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** The editor's tooltip window: JUCE's, with one switch that turns every tip off. Its size,
    place and painting come from the default look-and-feel. Message thread only. */
class ZELTooltipWindow : public juce::TooltipWindow
{
public:
    using juce::TooltipWindow::TooltipWindow;
    ~ZELTooltipWindow() override = default;

    /** The tip for the component under the mouse, or nothing: while the switch is off, while
        the program is in the background, while a mouse button is down, for a component that is
        no tooltip client, and for one behind a modal component. */
    juce::String getTipFor (juce::Component& component) override;

    /** Off at construction; the owner sets it from the stored setting. */
    bool mTooltipsEnabled = false;
};
