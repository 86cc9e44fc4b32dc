/*
 * Declares the factories for the gallery's widget-toolkit sheets; each takes a
 * ZELProcessorInterface pointer and returns a component that the caller owns through a
 * std::unique_ptr.
 */
#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace orvelhost
{
// The widget toolkit's sheets of the gallery.
std::unique_ptr<juce::Component> createThemeSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createLookAndFeelSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createHelpersSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createShadowsSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createIconsSheet (ZELProcessorInterface*);
std::unique_ptr<juce::Component> createWidgetsSheet (ZELProcessorInterface*);
} // namespace orvelhost
