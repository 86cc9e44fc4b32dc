#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace orveltest
{
/** One line of the product's log file, split into its bracket groups. */
struct LogLine
{
    juce::String stamp;
    juce::String instanceId;   // empty for lines written without an instance
    juce::String level;        // five characters, e.g. "INFO "
    juce::String text;         // after the single blank that follows the groups
    juce::String raw;
};

/** Every line of the current log file (under the current VARNOCK_ROOT); lines that do not have
    the log form come back with only raw set. */
std::vector<LogLine> readLogLines();

/** Whether a line of the current log file at level (five characters, e.g. "WARN "; empty for
    any level) contains every one of the fragments. */
bool logHasLine (const juce::String& level, const juce::StringArray& fragments);

/** The texts of the lines at the given level, written without an instance id. */
juce::StringArray staticLogTexts (const juce::String& level);
} // namespace orveltest
