#include "platform/ZELPlatformPaths.h"

#include <cstdlib>
#include <mutex>
#include <utility>

namespace
{
juce::String environmentValue (const char* name)
{
    const char* value = std::getenv (name);
    return value != nullptr ? juce::String::fromUTF8 (value) : juce::String();
}

juce::File homeFolder()
{
    const auto home = environmentValue ("HOME");

    return juce::File::isAbsolutePath (home) ? juce::File (home)
                                             : juce::File::getSpecialLocation (juce::File::userHomeDirectory);
}

/** The last relative root resolved and the note about it not yet logged. */
struct RelativeRoot
{
    std::mutex lock;
    juce::File folder;
    juce::String note;
};

RelativeRoot& relativeRoot()
{
    static RelativeRoot instance;
    return instance;
}

juce::File resolveRelativeRoot (const juce::String& text)
{
    const auto folder = homeFolder().getChildFile (text);
    auto& relative = relativeRoot();
    const std::lock_guard<std::mutex> guard (relative.lock);

    if (folder != relative.folder)
    {
        relative.folder = folder;
        relative.note = "VARNOCK_ROOT \"" + text + "\" is a relative path; it is taken from the home folder: "
                        + folder.getFullPathName();
    }

    return folder;
}
} // namespace

juce::File ZELPlatformPaths::getVarnockRootFolder()
{
    const auto root = environmentValue ("VARNOCK_ROOT");

    if (root.isNotEmpty())
        return juce::File::isAbsolutePath (root) ? juce::File (root) : resolveRelativeRoot (root);

    // The XDG rules say a relative XDG_DATA_HOME is to be ignored.
    const auto dataHome = environmentValue ("XDG_DATA_HOME");

    if (dataHome.isNotEmpty() && juce::File::isAbsolutePath (dataHome))
        return juce::File (dataHome).getChildFile ("Varnock");

    return homeFolder().getChildFile (".local/share/Varnock");
}

juce::String ZELPlatformPaths::takeRootResolutionNote()
{
    auto& relative = relativeRoot();
    const std::lock_guard<std::mutex> guard (relative.lock);
    return std::exchange (relative.note, juce::String());
}
