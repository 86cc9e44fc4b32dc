#include "platform/ZELPlatformPaths.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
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

/** The root folder as the environment names it now. */
juce::File findVarnockRootFolder()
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
} // namespace

juce::File ZELPlatformPaths::getVarnockRootFolder()
{
    // The environment is read on every call (a test or a host may change it); the folder is
    // made again only when what names it changed: every new instance asks for it many times.
    struct Named
    {
        std::mutex lock;
        std::optional<std::array<std::string, 3>> by;
        juce::File folder;
    };

    static Named named;
    std::array<std::string, 3> now;
    const char* const names[3] = { "VARNOCK_ROOT", "XDG_DATA_HOME", "HOME" };

    for (size_t i = 0; i < now.size(); ++i)
        if (const char* value = std::getenv (names[i]))
            now[i] = value;

    const std::lock_guard<std::mutex> guard (named.lock);

    if (named.by != now)
    {
        named.folder = findVarnockRootFolder();
        named.by = std::move (now);
    }

    return named.folder;
}

juce::String ZELPlatformPaths::takeRootResolutionNote()
{
    auto& relative = relativeRoot();
    const std::lock_guard<std::mutex> guard (relative.lock);
    return std::exchange (relative.note, juce::String());
}
