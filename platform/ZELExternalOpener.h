#pragma once

#include <juce_core/juce_core.h>

/** Opens a folder, a file's folder or a web page with the desktop's opener (xdg-open). The path
    or address is passed as one argument, never through a shell, so no text in it can become a
    command. The opener runs on its own and is reaped when it ends (ZELChildReaper).

    Message thread only. */
namespace ZELExternalOpener
{
/** The argument list that opens target; exposed so that tests can check it. */
juce::StringArray buildOpenCommand (const juce::String& target);

/** Shows a folder, or the folder holding a file, in the file manager. Returns false when the
    opener could not be started (none installed, among others). */
bool revealInFileManager (const juce::File& fileOrFolder);

/** Opens an http(s) address in the default browser; any other scheme is refused. */
bool openWebPage (const juce::URL& address);

/** Replaces the launcher (for tests): receives the argument list, returns success. */
void setLauncherForTesting (std::function<bool (const juce::StringArray&)> launcher);
} // namespace ZELExternalOpener
