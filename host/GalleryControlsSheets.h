#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
// The sheets of the toolkit's controls: buttons, dropdowns, labels and the loading widgets.
std::unique_ptr<juce::Component> createButtonsSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createDropdownsSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createLabelsSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createLoadingSheet (ZELProcessorInterface*);
} // namespace orvelhost
