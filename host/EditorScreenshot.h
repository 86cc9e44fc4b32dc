#pragma once

#include "host/HostOptions.h"
#include "host/ParameterBinding.h"

namespace orvelhost
{
/** The screenshot command on a loaded plug-in prepared for playing: opens its editor in a window
    while input (looped; empty: silence) plays in real time, and writes what the X server shows
    of it to options.output (see the usage text). Returns the exit code: 1, with
    "error: <name> has no editor" on the standard error, for a plug-in whose editor this host
    cannot show (none, or one for another window system); never shows a generic editor. Throws
    HostError for other failures. */
int takeEditorScreenshot (HostedPlugin& plugin, const ParameterBinding& binding, const HostOptions& options,
                          juce::AudioBuffer<float> input, double sampleRate);
} // namespace orvelhost
