#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
// The sliders' and the other parameter controls' sheets of the gallery.
std::unique_ptr<juce::Component> createSlidersSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createReadoutPadButtonSheet (ZELProcessorInterface*);
} // namespace orvelhost
