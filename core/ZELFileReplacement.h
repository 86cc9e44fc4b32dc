#pragma once

#include <juce_core/juce_core.h>

#include <functional>

/** Replaces a file's content without ever leaving it half-written: the new content goes into a
    hidden temporary file beside it, which is moved over the file only when every write
    succeeded. */
namespace ZELFileReplacement
{
/** write fills the stream and returns false when a write failed. Returns whether the file now
    holds the new content; on false it is untouched. A symbolic link at the path is refused
    (false): the content would replace the link, or go wherever it points. */
bool replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write);
} // namespace ZELFileReplacement
