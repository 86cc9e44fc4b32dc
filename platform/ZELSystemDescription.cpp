/*
 * Builds text for logs and analytics. The system comes from JUCE plus the kernel release from
 * uname, the region from locale environment variables, and the host from JUCE's host detection,
 * falling back to the executable's name.
 */
#include "platform/ZELSystemDescription.h"

#include "platform/ZELServiceAddresses.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <sys/utsname.h>

namespace ZELSystemDescription
{
juce::String getOperatingSystemText()
{
    // JUCE names the system only ("Linux"); the kernel release says which one.
    auto text = juce::SystemStats::getOperatingSystemName();
    struct utsname names {};

    // If uname fails, the text is just JUCE's system name.
    if (::uname (&names) == 0)
        text << " " << juce::String::fromUTF8 (names.release);

    return text.trim();
}

juce::String regionCodeOfLocale (const juce::String& localeName)
{
    // The codeset after "." and the modifier after "@" are cut first, so "de_AT.UTF-8@euro" leaves
    // "de_AT", and the region is the text after the first "_".
    const auto withoutCodeset = localeName.upToFirstOccurrenceOf (".", false, false)
                                          .upToFirstOccurrenceOf ("@", false, false);

    if (! withoutCodeset.containsChar ('_'))
        return {};

    const auto region = withoutCodeset.fromFirstOccurrenceOf ("_", false, false);

    if (region.length() != 2 || ! region.containsOnly ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"))
        return {};

    return region.toUpperCase();
}

juce::String getUserRegionCode()
{
    // The first non-empty variable decides, even without a region: "C" in LC_ALL gives empty
    // without looking at LANG.
    for (const char* name : { "LC_ALL", "LC_IDENTIFICATION", "LANG" })
    {
        const auto value = ZELServiceAddresses::readEnvironment (name);

        if (value.isNotEmpty())
            return regionCodeOfLocale (value);
    }

    return {};
}

juce::String getHostApplicationName()
{
    const juce::PluginHostType host;
    const juce::String description (host.getHostDescription());

    if (description != "Unknown")
        return description;

    return "Unknown - " + juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension().trim();
}
} // namespace ZELSystemDescription
