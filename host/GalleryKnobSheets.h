#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
// The parameter controls' sheets of the gallery.
std::unique_ptr<juce::Component> createKnobsSheet (ZELProcessorInterface*);
} // namespace orvelhost
