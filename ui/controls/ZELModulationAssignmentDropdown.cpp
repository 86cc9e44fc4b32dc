/*
 * Draws a rounded down-pointing triangle and opens a popup menu when pressed. resized caches the
 * triangle path so that paint only fills it, and the mouse enter and exit handlers repaint so the
 * hover colour tracks the pointer. mouseDown builds the menu from the modulation manager's matrix
 * flag. It hands the menu to ZELMenuPresenter with a callback that runs onViewInModMatrix and
 * posts "OPEN_MOD_MATRIX".
 */
#include "ui/controls/ZELModulationAssignmentDropdown.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELSharedModTooltips.h"
#include "managers/ZELModulationManager.h"
#include "ui/toolkit/ZELMenuPresenter.h"

ZELModulationAssignmentDropdown::ZELModulationAssignmentDropdown (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    setTooltip (ZELSharedModTooltips::ModConnectionDropdown);
}

std::array<juce::Point<float>, 3> ZELModulationAssignmentDropdown::getArrowCorners (float width, float height)
{
    const auto inset = width / 6.0f;
    const auto a = juce::jmax (width - width / 3.0f, 0.0f);
    const auto b = juce::jmax (height - width / 3.0f, 0.0f);
    // Example for 12 by 12: the inset is 2 and a = b = 8, giving corners (2, 2), (10, 2) and apex
    // (6, 8). The jmax calls stop a button smaller than its inset from producing negative sides.
    return { { { inset, inset }, { inset + a, inset }, { inset + a * 0.5f, inset + b - 2.0f } } };
}

juce::Path ZELModulationAssignmentDropdown::createArrowPath (float width, float height)
{
    const auto corners = getArrowCorners (width, height);
    juce::Path triangle;
    triangle.addTriangle (corners[0], corners[1], corners[2]);
    // For width 12 the corner radius is 8 / 5 = 1.6.
    return triangle.createPathWithRoundedCorners (juce::jmax (width - width / 3.0f, 0.0f) / 5.0f);
}

void ZELModulationAssignmentDropdown::resized()
{
    mArrowPath = createArrowPath ((float) getWidth(), (float) getHeight());
}

void ZELModulationAssignmentDropdown::paint (juce::Graphics& g)
{
    namespace Colors = ZELInterfaceDefines::Colors;
    const auto enabled = isEnabled();   // false below a disabled ancestor too
    auto colour = isMouseOver() && enabled ? Colors::MONO_500 : Colors::MONO_300;

    // A disabled arrow keeps MONO_300 but at alpha 191 out of 255.
    if (! enabled)
        colour = colour.withAlpha ((juce::uint8) 191);

    g.setColour (colour);
    g.fillPath (mArrowPath);
}

void ZELModulationAssignmentDropdown::mouseEnter (const juce::MouseEvent&)
{
    // The hover colour applies only when enabled, so a disabled arrow skips the repaint.
    if (isEnabled())
        repaint();
}

void ZELModulationAssignmentDropdown::mouseExit (const juce::MouseEvent&)
{
    if (isEnabled())
        repaint();
}

void ZELModulationAssignmentDropdown::mouseDown (const juce::MouseEvent&)
{
    auto* modulation = mProcessorInterface != nullptr ? mProcessorInterface->getModulationManager() : nullptr;
    juce::PopupMenu menu;

    if (modulation != nullptr && modulation->mModMatrixEnabled)
    {
        menu.addSeparator();
        menu.addItem (-1, "View in Mod Matrix");
    }

    // An empty menu opens nothing.
    if (menu.getNumItems() == 0)
        return;

    // The menu may call back after this component is deleted, and the SafePointer turns null in
    // that case.
    const SafePointer<ZELModulationAssignmentDropdown> self (this);

    auto onChosen = [self] (int choice)
    {
        if (self == nullptr)
            return;

        if (choice == -1)
        {
            // The owner's callback may delete this component, so self is checked again before each
            // later use.
            if (self->onViewInModMatrix)
                self->onViewInModMatrix();

            if (self != nullptr)
                if (auto* bus = self->mProcessorInterface->getMessageManagerInterface())
                    bus->postMessage ("OPEN_MOD_MATRIX");
        }

        // Repainting after the choice clears the hover colour if the pointer left while the menu
        // was open.
        if (self != nullptr)
            self->repaint();
    };

    ZELMenuPresenter::show (menu, *this, std::move (onChosen));
}
