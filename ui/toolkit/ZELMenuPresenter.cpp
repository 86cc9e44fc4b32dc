#include "ui/toolkit/ZELMenuPresenter.h"

std::function<int (const juce::PopupMenu&, juce::Component*)> ZELMenuPresenter::showSynchronously;

int ZELMenuPresenter::show (const juce::PopupMenu& menu, juce::Component* target, int minimumWidth)
{
    if (showSynchronously)
        return showSynchronously (menu, target);

    auto options = juce::PopupMenu::Options().withMinimumWidth (minimumWidth);

    if (target != nullptr)
        options = options.withTargetComponent (target);

    // JUCE_MODAL_LOOPS_PERMITTED is set for the whole build (cmake/OrvelJuce.cmake). JUCE's
    // show calls are not const: they run on a copy.
    auto shown = menu;
    return shown.showMenu (options);
}
