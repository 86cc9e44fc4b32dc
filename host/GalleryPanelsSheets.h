#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
// The sheets of the editor's panels: the effect panel frame with its preset bar and meters, and
// the overlays (issue cards, changelog, credits, top-bar buttons).
std::unique_ptr<juce::Component> createPanelSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createOverlaysSheet (ZELProcessorInterface*);
} // namespace orvelhost
