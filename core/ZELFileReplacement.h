#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replaces a file's content without ever leaving it half-written: the new content goes into a
    hidden temporary file beside it, named after it (".global.settings.tmp" for global.settings),
    which is moved over the file only when every write succeeded. Writers of one file, threads of
    this process or other processes, take turns on that temporary: a replacement waits while
    another writer of the same file is writing. One that a killed writer left is removed by the
    next replacement of the file, and so are the temporaries earlier builds left (their names
    were random: ".global_temp3a9f.settings") once they are an hour old.

    Any thread but the audio thread may call these; a write must not replace the same file, which
    would wait for itself. */
namespace ZELFileReplacement
{
/** Which temporaries of earlier builds a replacement removes besides the hidden ones: for a
    file that JUCE's own writers saved before (the stand-alone's settings), also theirs, named
    the same way without the dot ("Orvel Filter_temp3a9f.settings"). */
enum class EarlierTemporaries
{
    hidden,
    hiddenAndVisible
};

/** write fills the stream and returns false when a write failed. Returns whether the file now
    holds the new content; on false it is untouched. A symbolic link at the path is refused
    (false): the content would replace the link, or go wherever it points. So is anything at the
    path but a regular file: a device, FIFO or folder is never replaced by a file. */
bool replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write);

/** The same; on false, reason tells why. */
bool replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write, juce::String& reason,
              EarlierTemporaries earlier = EarlierTemporaries::hidden);

/** What a replacement of file removes besides, without writing the file, for a program that
    may not save it for a while: the temporary a killed writer left, unless a live writer holds
    it (that one is left, and this never waits), and the earlier builds' old temporaries. */
void removeLeftovers (const juce::File& file, EarlierTemporaries earlier = EarlierTemporaries::hidden);

/** Where a file that could not be read is kept for the user, beside it: its name with ".bad"
    added. One name for every such file, so the user finds each the same way. */
inline juce::File keptAsideFile (const juce::File& file)
{
    return file.getSiblingFile (file.getFileName() + ".bad");
}
} // namespace ZELFileReplacement
