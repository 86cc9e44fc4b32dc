#include "ui/toolkit/ZELMenuPresenter.h"

#include "ui/toolkit/ZELOwnerWatch.h"

#include <memory>

std::function<void (const juce::PopupMenu&, const ZELMenuPresenter::Placement&, ZELMenuPresenter::Chosen)>
    ZELMenuPresenter::presentForTests;

void ZELMenuPresenter::show (const juce::PopupMenu& menu, juce::Component& target, Chosen onChosen, int minimumWidth)
{
    show (menu, Placement { &target, std::nullopt, minimumWidth }, std::move (onChosen));
}

void ZELMenuPresenter::showAt (const juce::PopupMenu& menu, juce::Component& target, juce::Point<int> point, Chosen onChosen)
{
    show (menu, Placement { &target, point, 0 }, std::move (onChosen));
}

void ZELMenuPresenter::show (const juce::PopupMenu& menu, const Placement& placement, Chosen onChosen)
{
    if (presentForTests)
    {
        presentForTests (menu, placement, std::move (onChosen));
        return;
    }

    auto options = juce::PopupMenu::Options().withMinimumWidth (placement.minimumWidth);

    if (auto* target = placement.target)
    {
        // The target stays the menu's target (its scale, and what closes the menu) also when it
        // opens at a point: an area of no size there.
        options = options.withTargetComponent (target);

        if (placement.point)
            options = options.withTargetScreenArea (target->localAreaToGlobal (juce::Rectangle<int> (placement.point->x, placement.point->y, 0, 0)));
    }

    const auto chosen = std::make_shared<Chosen> (std::move (onChosen));
    const auto before = juce::ModalComponentManager::getInstance()->getNumModalComponents();

    // JUCE's show calls are not const: they run on a copy.
    auto shown = menu;
    auto answer = [chosen] (int itemId)
    {
        if (*chosen)
            (*chosen) (itemId);
    };

    shown.showMenuAsync (options, std::move (answer));

    // A menu without items opens no window, and JUCE then never calls back.
    if (juce::ModalComponentManager::getInstance()->getNumModalComponents() == before)
    {
        if (*chosen)
            (*chosen) (0);

        return;
    }

    if (placement.target != nullptr)
        closeWithTarget (*placement.target, before);
}

void ZELMenuPresenter::closeWithTarget (juce::Component& target, int modalComponentsBefore)
{
    auto& modal = *juce::ModalComponentManager::getInstance();

    if (modal.getNumModalComponents() <= modalComponentsBefore)
        return;

    juce::Component::SafePointer<juce::Component> window (modal.getModalComponent (0));

    if (window == nullptr)
        return;

    // JUCE 7.0.5 keeps a menu open when its target is deleted (it compares two weak references to
    // the target, both null by then), and the open menu then draws with a look-and-feel that may
    // be deleted with the last editor. Escape closes a menu as a user's key does, submenus
    // included; the window forgets the look-and-feel until JUCE deletes it.
    auto closeMenu = [window]
    {
        if (auto* menuWindow = window.getComponent())
        {
            menuWindow->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
            menuWindow->setLookAndFeel (nullptr);
        }
    };

    auto watch = std::make_shared<ZELOwnerWatch> (target, std::move (closeMenu));

    // The watch lives as long as the menu's modal state: JUCE deletes this callback with it.
    modal.attachCallback (window.getComponent(), juce::ModalCallbackFunction::create ([watch] (int) {}));
}
