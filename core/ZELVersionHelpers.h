#pragma once

#include "constants/ZELVersionConstants.h"

#include <juce_core/juce_core.h>

class ZELProcessorInterface;

/** Version texts: the comparison rule, the one check that lets a version name a path, and the
    three update versions kept in the global settings. */
class ZELVersionHelpers
{
public:
    ZELVersionHelpers() = delete;

    /** Global-settings keys of the stored update versions (strings, "0.0.0" when absent). */
    static inline const juce::Identifier LAST_KNOWN_VERSION { "LAST_KNOWN_VERSION" };
    static inline const juce::Identifier LAST_FORCED_VERSION { "LAST_FORCED_VERSION" };
    static inline const juce::Identifier LAST_IGNORED_VERSION { "LAST_IGNORED_VERSION" };

    /** True when candidate is strictly newer than reference. Both must be three dot-separated
        runs of decimal digits (an empty run reads as 0); anything else gives false. With
        firstPartOnly only a higher first part counts. Parts compare by value, however long. */
    static bool _newVersionGreater (const juce::String& reference, const juce::String& candidate, bool firstPartOnly);

    /** Whether a version (which may come from outside, e.g. the update service) may be used as
        a file or folder name: exactly three dot-separated parts of 1 to 9 ASCII digits. Every
        path built from a version must pass this first. */
    static bool isVersionSafeForPath (const juce::String& version);

    static juce::String getLastKnownVersion (ZELProcessorInterface*);
    static juce::String getLastForcedVersion (ZELProcessorInterface*);
    static void setLastForcedVersion (ZELProcessorInterface*, juce::String version);
    static juce::String getLastIgnoredVersion (ZELProcessorInterface*);
    static void setLastIgnoredVersion (ZELProcessorInterface*, juce::String version);
    static void resetLastIgnoredVersion (ZELProcessorInterface*);

private:
    static juce::String getStoredVersion (ZELProcessorInterface*, const juce::Identifier& key);
    static void setStoredVersion (ZELProcessorInterface*, const juce::Identifier& key, const juce::String& version);
};
