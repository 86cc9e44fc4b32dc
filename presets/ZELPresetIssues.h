#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

/** The notices the preset layer raises for the user, as texts, and the way they reach the
    instance's actionable-issue queue (which shows the pop-up and announces them). Each is also
    logged. Raising may happen on any thread: the queue takes its own lock. */
namespace ZELPresetIssues
{
enum class Icon
{
    Bell,
    Urgent
};

struct Texts
{
    juce::String message;
    juce::String subMessage;
    juce::String prompt;
    Icon icon = Icon::Urgent;
};

/** "Update required": the preset needs a newer major version of the product. */
Texts updateRequired (const juce::String& presetVersion);

/** "Unable to locate preset file". */
Texts unableToLocate (const juce::File& presetFile);

/** "Error loading preset", asking whether to reveal the file. */
Texts errorLoading (const juce::File& presetFile);

/** Queues a one-button notification (and logs its texts). */
void raiseNotification (ZELProcessorInterface* processorInterface, const Texts& texts);

/** Queues a Yes/No question whose "Yes" shows fileToReveal in the file manager. */
void raiseRevealQuestion (ZELProcessorInterface* processorInterface, const Texts& texts, const juce::File& fileToReveal);
} // namespace ZELPresetIssues
