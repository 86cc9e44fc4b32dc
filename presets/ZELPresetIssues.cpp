/*
 * Builds the texts of the preset layer's three user notices and turns a set of texts into a queued
 * issue. Both raise functions first log the message and sub-message as one warning line, then map
 * the Icon to the issue icon data, and hand a new Notification or YesNo issue to the instance's
 * actionable-issue manager. With a null processor interface nothing is logged or queued, and the
 * texts are simply dropped.
 */
#include "presets/ZELPresetIssues.h"

#include "platform/ZELExternalOpener.h"
#include "core/ZELLogger.h"
#include "services/ZELActionableIssueManager.h"
#include "services/ZELIssueIcons.h"
#include "services/ZELIssues.h"

namespace ZELPresetIssues
{
Texts updateRequired (const juce::String& presetVersion)
{
    // Only the part of the version before its first dot is shown, so "2.1.0" reads "v2 or later";
    // a version without a dot is shown whole.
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
    // Guards the log stream, since the raise functions accept a null processor interface.
    if (processorInterface != nullptr)
        processorInterface->getLogStream() << ZELLog::warn << texts.message << ": " << texts.subMessage << ZELLog::flush;
}

ZELIssueIcons::IconData iconData (Icon icon)
{
    // Any icon other than Bell, Urgent included, gets the urgent icon data.
    return icon == Icon::Bell ? ZELIssueIcons::bell() : ZELIssueIcons::urgent();
}

// The queue takes its own lock, so an issue may be added from any thread.
void queue (ZELProcessorInterface* processorInterface, std::shared_ptr<ZELIssues::IssueBase> issue)
{
    if (auto* issues = processorInterface != nullptr ? processorInterface->getActionableIssueManager() : nullptr)
        issues->addActionableIssue (std::move (issue), true, true);
}
} // namespace

void raiseNotification (ZELProcessorInterface* processorInterface, const Texts& texts)
{
    // Logged before the issue is queued, so the line is written even when no issue manager exists.
    logIssue (processorInterface, texts);

    const auto icon = iconData (texts.icon);
    // The icon pair is split into the first two icon arguments of the notification.
    queue (processorInterface, std::make_shared<ZELIssues::Notification> (processorInterface, icon.first, icon.second,
                                                                          texts.message, texts.subMessage, texts.prompt));
}

void raiseRevealQuestion (ZELProcessorInterface* processorInterface, const Texts& texts, const juce::File& fileToReveal)
{
    // The question is logged the same way as a notification.
    logIssue (processorInterface, texts);

    // Shown with an argument list, never through a shell: the path comes from the disk.
    auto reveal = [fileToReveal] { ZELExternalOpener::revealInFileManager (fileToReveal); };
    const auto icon = iconData (texts.icon);
    // "No" is given an empty function, so only "Yes" carries an action; the lambda holds its own
    // copy of the file.
    queue (processorInterface, std::make_shared<ZELIssues::YesNo> (processorInterface, texts.message, texts.subMessage, texts.prompt,
                                                                   std::move (reveal), std::function<void()>(), "Yes", "No",
                                                                   icon.first, icon.second));
}
} // namespace ZELPresetIssues
