/*
 * Writes one error line to the host call log for an exception stopped at the wrappers' edge:
 * logCurrentException rethrows the exception being handled to read its message, and
 * logStoppedException writes the line, swallowing any failure.
 */
#include "plugin/shared/ZELHostCallGuard.h"

#include "processor/ZELHostCallLog.h"

#include <juce_core/juce_core.h>

void ZELHostCallGuard::logCurrentException (juce::AudioProcessor* processor, const char* callbackName) noexcept
{
    try
    {
        // Only valid inside a catch handler: with no exception being handled, throw; calls
        // std::terminate.
        throw;
    }
    catch (const std::exception& e)
    {
        logStoppedException (processor, callbackName, e.what());
    }
    catch (...)
    {
        logStoppedException (processor, callbackName, "an exception of unknown type");
    }
}

void ZELHostCallGuard::logStoppedException (juce::AudioProcessor* processor, const char* callbackName, const char* what) noexcept
{
    try
    {
        ZELHostCallLog::logLine (processor, ZELLogLevel::ERROR, juce::String ("The host's call ") + callbackName + " was refused: it ended in " + what);
    }
    catch (...)
    {
        // Out of memory even for the log line: the refusal itself still reaches the host.
    }
}
