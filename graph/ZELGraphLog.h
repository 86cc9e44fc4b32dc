#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

/** The graph's few log lines: refused edits and repaired saved states. Never called on the
    audio thread. */
namespace ZELGraphLog
{
void warn (ZELProcessorInterface* processorInterface, const juce::String& text);
void error (ZELProcessorInterface* processorInterface, const juce::String& text);
} // namespace ZELGraphLog
