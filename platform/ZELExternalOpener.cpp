#include "platform/ZELExternalOpener.h"

#include "platform/ZELChildReaper.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>

#include <string>
#include <vector>

extern char** environ;

namespace ZELExternalOpener
{
namespace
{
/** The opener as a child of its own session, its input and output on /dev/null, none of the
    host's descriptors open in it and every signal at its default: the host's terminal, its
    blocked signals and its sockets are no business of a browser. Returns the child, or -1 when
    it could not be started (no such program among PATH included). */
pid_t spawnDetached (const juce::StringArray& command)
{
    // Everything the child needs is made before it exists.
    std::vector<std::string> arguments;

    for (const auto& argument : command)
        arguments.push_back (argument.toStdString());

    std::vector<char*> argv;

    for (auto& argument : arguments)
        argv.push_back (argument.data());

    argv.push_back (nullptr);

    posix_spawn_file_actions_t files;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init (&files);
    posix_spawnattr_init (&attributes);

    posix_spawn_file_actions_addopen (&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen (&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2 (&files, STDOUT_FILENO, STDERR_FILENO);
    posix_spawn_file_actions_addclosefrom_np (&files, STDERR_FILENO + 1);

    sigset_t none, all;
    sigemptyset (&none);
    sigfillset (&all);
    posix_spawnattr_setsigmask (&attributes, &none);
    posix_spawnattr_setsigdefault (&attributes, &all);
    posix_spawnattr_setflags (&attributes, POSIX_SPAWN_SETSID | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t child = -1;
    const auto failed = posix_spawnp (&child, argv[0], &files, &attributes, argv.data(), environ) != 0;

    posix_spawnattr_destroy (&attributes);
    posix_spawn_file_actions_destroy (&files);
    return failed ? -1 : child;
}

std::function<bool (const juce::StringArray&)>& launcherOverride()
{
    static std::function<bool (const juce::StringArray&)> launcher;
    return launcher;
}

bool launch (const juce::StringArray& command)
{
    if (auto& launcher = launcherOverride())
        return launcher (command);

    const auto child = spawnDetached (command);

    if (child < 0)
        return false;

    // Nobody waits for the opener (it may become the browser and run for hours), but it must
    // not stay behind as a zombie of the host once it ends.
    ZELChildReaper::getInstance()->reapWhenEnded (child);
    return true;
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
