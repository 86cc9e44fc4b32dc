/*
 * Sends each line to the instance's own log stream when the processor casts to
 * ZELProcessorInterface, and otherwise to the product log written without an instance. Refusals
 * and save failures go through logLine, except the refusal of one of our instances, which adds
 * that the instance keeps its present state.
 */
#include "processor/ZELHostCallLog.h"

#include "core/ZELFolderManager.h"
#include "core/ZELProcessorInterface.h"
#include "core/ZELProductFolder.h"

#include <juce_audio_processors/juce_audio_processors.h>

void ZELHostCallLog::logRefusal (ZELProcessorInterface& processor, const juce::String& reason)
{
    processor.getLogStream() << ZELLog::warn << "The saved plug-in state was not restored: " << reason
                             << ". The instance keeps its present state." << ZELLog::flush;
}

void ZELHostCallLog::logRefusal (juce::AudioProcessor* processor, const juce::String& reason)
{
    // A processor that is not ours, or null, gets the product log and a line without the sentence
    // about the present state.
    if (auto* ours = dynamic_cast<ZELProcessorInterface*> (processor))
        logRefusal (*ours, reason);
    else
        logLine (nullptr, ZELLogLevel::WARN, "The saved plug-in state was not restored: " + reason + ".");
}

void ZELHostCallLog::logLine (juce::AudioProcessor* processor, ZELLogLevel level, const juce::String& text)
{
    if (auto* ours = dynamic_cast<ZELProcessorInterface*> (processor))
    {
        // Any ZELLogLevel other than ERROR and WARN is written at info level.
        const auto withLevel = level == ZELLogLevel::ERROR ? ZELLog::error : (level == ZELLogLevel::WARN ? ZELLog::warn : ZELLog::info);
        ours->getLogStream() << withLevel << text << ZELLog::flush;
    }
    else
    {
        // A call refused before any instance exists (an LV2 instantiation) finds the product
        // folder as an instance would.
        ZELProductFolder::install (&ZELFolderManager::getAppFolder, &ZELFolderManager::verifyReadWriteAccess, &ZELFolderManager::getAppFolderPath);
        ZELLogger::writeToLogStatic (text, level);
    }
}

void ZELHostCallLog::logRefusedCall (juce::AudioProcessor* processor, const char* callName, const juce::String& reason)
{
    // callName is the host's call as the caller names it, put into the line unchanged.
    logLine (processor, ZELLogLevel::WARN, juce::String ("The host's call ") + callName + " was refused: " + reason);
}

void ZELHostCallLog::logSaveFailure (juce::AudioProcessor* processor, const juce::String& reason)
{
    logLine (processor, ZELLogLevel::WARN, "The plug-in state was not saved: " + reason + ".");
}
