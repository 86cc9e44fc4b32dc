#pragma once

#include "core/ZELLogger.h"

#include <juce_core/juce_core.h>

namespace juce
{
class AudioProcessor;
}

class ZELProcessorInterface;

/** The log lines of a host's call the plug-in refuses, or of a state it does not restore or
    save: one line each, in the instance's log when the processor is ours, else in the product's
    log without an instance. The wrappers write them, and the processor writes the same lines
    for the same refusals when it is called directly.

    Threads: any; the functions share nothing but the log. */
namespace ZELHostCallLog
{
/** One line in the instance's log when processor is ours, else without an instance. */
void logLine (juce::AudioProcessor* processor, ZELLogLevel level, const juce::String& text);

/** The one log line of a host's call that is refused ("The host's call ... was refused: ..."). */
void logRefusedCall (juce::AudioProcessor* processor, const char* callName, const juce::String& reason);

/** The one log line of a refused state, in the instance's log when processor is ours. */
void logRefusal (ZELProcessorInterface& processor, const juce::String& reason);
void logRefusal (juce::AudioProcessor* processor, const juce::String& reason);

/** The one log line of a state the host's storage did not take whole. */
void logSaveFailure (juce::AudioProcessor* processor, const juce::String& reason);
} // namespace ZELHostCallLog
