#pragma once

#include "core/ZELLogger.h"
#include "tests/support/LogFileReader.h"

namespace orveltest
{
/** Whether the logger's instance wrote a line at the level ("WARN ", "ERROR") containing the text. */
inline bool instanceLogged (const ZELLogger& logger, const juce::String& level, const juce::String& text)
{
    for (const auto& line : readLogLines())
        if (line.instanceId == logger.getInstanceId() && line.level == level && line.text.contains (text))
            return true;

    return false;
}
} // namespace orveltest
