#pragma once

#include <juce_core/juce_core.h>

namespace ZELPlatformPaths
{
/** The root of the machine-wide folder tree (where macOS keeps "/Library/Application Support/
    Varnock/"): $VARNOCK_ROOT when set, else $XDG_DATA_HOME/Varnock, else ~/.local/share/Varnock.
    Read anew on every call, so a changed environment takes effect at once. */
juce::File getVarnockRootFolder();
} // namespace ZELPlatformPaths
