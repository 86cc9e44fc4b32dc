#include "platform/ZELPlatformPaths.h"

#include <cstdlib>

namespace
{
juce::String environmentValue (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}
} // namespace

juce::File ZELPlatformPaths::getVarnockRootFolder()
{
    const auto root = environmentValue ("VARNOCK_ROOT");

    if (root.isNotEmpty())
        return juce::File::getCurrentWorkingDirectory().getChildFile (root);

    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const auto dataHome = environmentValue ("XDG_DATA_HOME");

    if (dataHome.isNotEmpty() && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Varnock");

    auto home = environmentValue ("HOME");
    const auto homeFolder = juce::File::isAbsolutePath (home)
                                ? juce::File (home)
                                : juce::File::getSpecialLocation (juce::File::userHomeDirectory);

    return homeFolder.getChildFile (".local/share/Varnock");
}
