/*
 * Compares dotted version texts part by part by numeric value, checks whether a version may name a
 * path, and keeps the three update versions as strings in the global settings, with "0.0.0" when
 * no processor or global info is available.
 */
#include "core/ZELVersionHelpers.h"

#include "core/ZELGlobalInfo.h"
#include "core/ZELProcessorInterface.h"

namespace
{
bool consistsOfDigitsAndDots (const juce::String& text)
{
    // Signs, blanks and letters are rejected before the split.
    return text.containsOnly ("0123456789.");
}

/** Compares two runs of decimal digits by value; an empty run is 0. */
int compareDecimalRuns (juce::String a, juce::String b)
{
    // Leading zeros are dropped so that equal values compare equal; then the longer run is bigger.
    // For example, "010" against "9" becomes "10" against "9", and length 2 beats 1.
    a = a.trimCharactersAtStart ("0");
    b = b.trimCharactersAtStart ("0");

    if (a.length() != b.length())
        return a.length() < b.length() ? -1 : 1;

    return a.compare (b);
}
} // namespace

bool ZELVersionHelpers::_newVersionGreater (const juce::String& reference, const juce::String& candidate, bool firstPartOnly)
{
    if (! consistsOfDigitsAndDots (reference) || ! consistsOfDigitsAndDots (candidate))
        return false;

    const auto referenceParts = juce::StringArray::fromTokens (reference, ".", "");
    const auto candidateParts = juce::StringArray::fromTokens (candidate, ".", "");

    if (reference.isEmpty() || candidate.isEmpty() || referenceParts.size() != 3 || candidateParts.size() != 3)
        return false;

    for (int i = 0; i < 3; ++i)
    {
        // The first differing part decides: with reference 1.4.9 and candidate 1.5.0, the second
        // part gives true.
        const int order = compareDecimalRuns (candidateParts[i], referenceParts[i]);

        if (order != 0)
            return order > 0;

        // With firstPartOnly, an equal first part ends the loop, so 1.9.0 against 1.0.0 is not
        // newer.
        if (firstPartOnly)
            return false;
    }

    return false;
}

bool ZELVersionHelpers::isVersionSafeForPath (const juce::String& version)
{
    // Each part must be 1 to 9 ASCII digits, so nothing but digits and the two dots can reach a
    // path.
    const auto parts = juce::StringArray::fromTokens (version, ".", "");

    if (version.isEmpty() || parts.size() != 3)
        return false;

    for (const auto& part : parts)
        if (part.length() < 1 || part.length() > 9 || ! part.containsOnly ("0123456789"))
            return false;

    return true;
}

juce::String ZELVersionHelpers::getStoredVersion (ZELProcessorInterface* processorInterface, const juce::Identifier& key)
{
    if (processorInterface != nullptr)
        if (auto* globalInfo = processorInterface->getGlobalInfo())
            return globalInfo->getSetting (key, juce::var ("0.0.0")).toString();

    return "0.0.0";
}

void ZELVersionHelpers::setStoredVersion (ZELProcessorInterface* processorInterface, const juce::Identifier& key,
                                          const juce::String& version)
{
    if (processorInterface != nullptr)
        if (auto* globalInfo = processorInterface->getGlobalInfo())
            globalInfo->setSetting (key, juce::var (version));
}

juce::String ZELVersionHelpers::getLastKnownVersion (ZELProcessorInterface* p)    { return getStoredVersion (p, LAST_KNOWN_VERSION); }
juce::String ZELVersionHelpers::getLastForcedVersion (ZELProcessorInterface* p)   { return getStoredVersion (p, LAST_FORCED_VERSION); }
juce::String ZELVersionHelpers::getLastIgnoredVersion (ZELProcessorInterface* p)  { return getStoredVersion (p, LAST_IGNORED_VERSION); }

void ZELVersionHelpers::setLastForcedVersion (ZELProcessorInterface* p, juce::String version)  { setStoredVersion (p, LAST_FORCED_VERSION, version); }
void ZELVersionHelpers::setLastIgnoredVersion (ZELProcessorInterface* p, juce::String version) { setStoredVersion (p, LAST_IGNORED_VERSION, version); }
// A reset writes "0.0.0", the same text that a missing setting reads as.
void ZELVersionHelpers::resetLastIgnoredVersion (ZELProcessorInterface* p)                     { setStoredVersion (p, LAST_IGNORED_VERSION, "0.0.0"); }
