#pragma once

#include <juce_core/juce_core.h>

/** Facts about the machine and the host for logs and analytics, read without changing any
    process-wide state. */
namespace ZELSystemDescription
{
/** The system's name and kernel release, e.g. "Linux 6.1.0-18-amd64". */
juce::String getOperatingSystemText();

/** The two-letter country code of the user's locale, upper case ("US" for "en_US.UTF-8");
    empty when the locale has none. Read from LC_ALL, LC_IDENTIFICATION or LANG: asking the C
    library would mean switching the whole process's locale while the host's threads run. */
juce::String getUserRegionCode();

/** The country code of one locale name ("de_AT.UTF-8@euro" gives "AT"). */
juce::String regionCodeOfLocale (const juce::String& localeName);

/** The host's name as JUCE knows it, or "Unknown - " and the host program's own name. */
juce::String getHostApplicationName();
} // namespace ZELSystemDescription
