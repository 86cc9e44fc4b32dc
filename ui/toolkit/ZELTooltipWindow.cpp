#include "ui/toolkit/ZELTooltipWindow.h"

namespace
{
/** A plug-in's host window belongs to another toolkit, so JUCE may not count the process as the
    active application while the editor is on screen; a showing component counts as foreground. */
bool isInForeground (juce::Component& component)
{
    return juce::Process::isForegroundProcess() || component.isShowing();
}

bool isAnyMouseButtonDown()
{
    const auto& modifiers = juce::ModifierKeys::currentModifiers;
    return modifiers.isLeftButtonDown() || modifiers.isRightButtonDown() || modifiers.isMiddleButtonDown();
}
} // namespace

juce::String ZELTooltipWindow::getTipFor (juce::Component& component)
{
    if (! mTooltipsEnabled || ! isInForeground (component) || isAnyMouseButtonDown())
        return {};

    auto* client = dynamic_cast<juce::TooltipClient*> (&component);

    if (client == nullptr || component.isCurrentlyBlockedByAnotherModalComponent())
        return {};

    return client->getTooltip();
}
