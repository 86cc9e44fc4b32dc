#include "presets/ZELPresetIssues.h"

#include "processor/ZELLogger.h"

namespace ZELPresetIssues
{
Texts updateRequired (const juce::String& presetVersion)
{
    return { "Update required",
             "This preset requires Orvel Filter v" + presetVersion.upToFirstOccurrenceOf (".", false, false)
                 + " or later to load.",
             "Please update and try again.",
             Icon::Bell };
}

Texts unableToLocate (const juce::File& presetFile)
{
    return { "Unable to locate preset file",
             "\"" + presetFile.getFileName() + "\"",
             "Please check if preset exists and try again.",
             Icon::Urgent };
}

Texts errorLoading (const juce::File& presetFile)
{
    return { "Error loading preset",
             "\"" + presetFile.getFileName() + "\" is either corrupted or unknown file format.",
             "Would you like to reveal the file?",
             Icon::Urgent };
}

namespace
{
void logIssue (ZELProcessorInterface* processorInterface, const Texts& texts)
{
    if (processorInterface != nullptr)
        processorInterface->getLogStream() << ZELLog::warn << texts.message << ": " << texts.subMessage;
}
} // namespace

void raiseNotification (ZELProcessorInterface* processorInterface, const Texts& texts)
{
    logIssue (processorInterface, texts);
}

void raiseRevealQuestion (ZELProcessorInterface* processorInterface, const Texts& texts, const juce::File& fileToReveal)
{
    juce::ignoreUnused (fileToReveal);
    logIssue (processorInterface, texts);
}
} // namespace ZELPresetIssues
