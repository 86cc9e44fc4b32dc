#pragma once

#include <juce_core/juce_core.h>

/** Display names of the thread-pool types, entry i naming type i. */
inline const juce::StringArray ZELThreadPoolTypeStrings {
    "Primary Action",
    "Primary Download",
    "Background Download",
    "Bulk Download Job",
    "Preset Content Download",
    "Local File Manipulation"
};
