#pragma once

#include <juce_core/juce_core.h>

/** The playback switches of the settings menu, bool keys of the global settings. Their readers
    assume false for the start switch and true for the stop switch while they are missing. */
struct ZELProcessorNodePlaybackResetHelper
{
    static inline const juce::Identifier NODE_START_RESET_IDENTIFIER { "NODE_START_RESET" };
    static inline const juce::Identifier NODE_STOP_RESET_IDENTIFIER { "NODE_STOP_RESET" };
};
