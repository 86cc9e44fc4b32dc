#pragma once

#include <juce_core/juce_core.h>

#include <string>

namespace orvelhost
{
/** The tool's own reading and writing of files. What it reads is only ever a regular file and
    is bounded (a FIFO would wait for ever, /dev/zero never ends, a damaged file may claim any
    size); what it writes replaces a regular file or a missing path, completely or not at all.
    Every failure is a HostError naming the file. */
namespace HostFiles
{
/** The largest state file read: the largest state Orvel Filter takes, as text, twice over (a
    VST3 state carries the component's state and the controller's, an LV2 state wraps it in
    Turtle). Other plug-ins' states are far smaller. */
juce::int64 maxStateFileSize();

/** A saved state, read as the plug-in's own reader reads files. */
juce::MemoryBlock readStateFile (const juce::File& file);

/** The same without throwing: false with the reason ("no such file", "not a regular file",
    "larger than ...") when the file cannot be read as a state file. */
bool readStateFile (const juce::File& file, juce::MemoryBlock& state, juce::String& reason);

/** Throws unless file is a regular file (links followed); what names the file in the message
    ("input file"). */
void requireRegularFile (const juce::File& file, const std::string& what);

/** The file a write to file replaces: the file a symbolic link names (so a link to one of the
    user's files keeps working), else file itself. Throws when that is anything but a regular
    file or nothing (a device, a FIFO, a folder, a link to nothing): checked before a render, so
    it fails before the work, not after. */
juce::File writableTarget (const juce::File& file);

/** Writes data through a temporary file beside the target, moved over it once every byte is
    written, at writableTarget (file). A failed or short write throws, and the target then stays
    as it was. */
void writeFileAtomically (const juce::File& file, const juce::MemoryBlock& data);
} // namespace HostFiles
} // namespace orvelhost
