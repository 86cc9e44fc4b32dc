#pragma once

#include <juce_core/juce_core.h>

namespace ZELPlatformPaths
{
/** The root of the machine-wide folder tree (where macOS keeps "/Library/Application Support/
    Varnock/"): $VARNOCK_ROOT when set, else $XDG_DATA_HOME/Varnock, else ~/.local/share/Varnock.
    The environment is read anew on every call, so a change takes effect at once.

    A relative $VARNOCK_ROOT is taken from the user's home folder (as one starting with "~/"
    is), never from the working folder, which a host sets to wherever it likes (a VST3 host
    to the bundle's folder while loading it). The first call that resolves a relative value to a
    new folder leaves a note for the log (see takeRootResolutionNote). */
juce::File getVarnockRootFolder();

/** What the last resolution of a relative $VARNOCK_ROOT gave, as a line for the log; empty
    when there is nothing new to say. Each note is handed out once. */
juce::String takeRootResolutionNote();
} // namespace ZELPlatformPaths
