/*
 * Sends one line of text to the processor interface's log stream at warning or error level and
 * flushes it at once; with no interface the text is dropped.
 */
#include "graph/ZELGraphLog.h"

#include "core/ZELLogger.h"

namespace ZELGraphLog
{
void warn (ZELProcessorInterface* processorInterface, const juce::String& text)
{
    if (processorInterface != nullptr)
        processorInterface->getLogStream() << ZELLog::warn << text << ZELLog::flush;
}

void error (ZELProcessorInterface* processorInterface, const juce::String& text)
{
    if (processorInterface != nullptr)
        processorInterface->getLogStream() << ZELLog::error << text << ZELLog::flush;
}
} // namespace ZELGraphLog
