/*
 * Reads the product's log file and splits each line into stamp, optional instance id, level and
 * text, for tests that check what was logged. logHasLine and staticLogTexts reread the whole file
 * through readLogLines on each call, so they see everything written up to that call.
 */
#include "tests/support/LogFileReader.h"

#include "core/ZELLogger.h"

#include <regex>

namespace orveltest
{
std::vector<LogLine> readLogLines()
{
    // "[s][0a1b2c3d][WARN ] hi" gives stamp "s", instanceId "0a1b2c3d", level "WARN ", text "hi";
    // without the id group instanceId is empty.
    static const std::regex form (R"(^\[([^\]]*)\](?:\[([0-9a-f]{8})\])?\[([A-Z ]{5})\](?: (.*))?$)");

    std::vector<LogLine> lines;
    juce::StringArray raw;
    raw.addLines (ZELLogger::getLogFile().loadFileAsString());

    for (const auto& line : raw)
    {
        if (line.isEmpty())
            continue;

        LogLine parsed;
        parsed.raw = line;

        std::smatch match;
        const auto text = line.toStdString();

        if (std::regex_match (text, match, form))
        {
            parsed.stamp = match[1].str();
            parsed.instanceId = match[2].str();
            parsed.level = match[3].str();
            parsed.text = juce::String::fromUTF8 (match[4].str().c_str());
        }

        lines.push_back (parsed);
    }

    return lines;
}

bool logHasLine (const juce::String& level, const juce::StringArray& fragments)
{
    for (const auto& line : readLogLines())
    {
        if (level.isNotEmpty() && line.level != level)
            continue;

        bool all = true;

        // An empty fragments list matches the first line at level.
        for (const auto& fragment : fragments)
            all = all && line.text.contains (fragment);

        if (all)
            return true;
    }

    return false;
}

juce::StringArray staticLogTexts (const juce::String& level)
{
    juce::StringArray texts;

    for (const auto& line : readLogLines())
        if (line.instanceId.isEmpty() && line.level == level)
            texts.add (line.text);

    return texts;
}
} // namespace orveltest
