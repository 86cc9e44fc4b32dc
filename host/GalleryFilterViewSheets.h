#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
// The filter view as the editor builds it: once in the node's default state (low band bypassed
// and shaded), once with the low band on and a mode that leaves the morph unused.
std::unique_ptr<juce::Component> createFilterViewSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createFilterViewLowBandSheet (ZELProcessorInterface*);
} // namespace orvelhost
