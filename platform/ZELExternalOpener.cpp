#include "platform/ZELExternalOpener.h"

namespace ZELExternalOpener
{
namespace
{
std::function<bool (const juce::StringArray&)>& launcherOverride()
{
    static std::function<bool (const juce::StringArray&)> launcher;
    return launcher;
}

bool launch (const juce::StringArray& command)
{
    if (auto& launcher = launcherOverride())
        return launcher (command);

    // A detached child: the opener outlives nothing of ours and its output is not read.
    juce::ChildProcess process;
    return process.start (command, 0);
}
} // namespace

juce::StringArray buildOpenCommand (const juce::String& target)
{
    // Targets are absolute paths or http(s) addresses, so none can read as an option.
    return { "xdg-open", target };
}

bool revealInFileManager (const juce::File& fileOrFolder)
{
    const auto folder = fileOrFolder.isDirectory() ? fileOrFolder : fileOrFolder.getParentDirectory();

    if (folder.getFullPathName().isEmpty())
        return false;

    return launch (buildOpenCommand (folder.getFullPathName()));
}

bool openWebPage (const juce::URL& address)
{
    const auto text = address.toString (true);

    if (! (text.startsWithIgnoreCase ("https://") || text.startsWithIgnoreCase ("http://")))
        return false;

    return launch (buildOpenCommand (text));
}

void setLauncherForTesting (std::function<bool (const juce::StringArray&)> launcher)
{
    launcherOverride() = std::move (launcher);
}
} // namespace ZELExternalOpener
