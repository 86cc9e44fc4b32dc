#pragma once

#include <juce_core/juce_core.h>

/** Writing files of the content root without following a symbolic link: a link put in place
    of the log or the settings (by a sync tool, a shared folder or someone else) would otherwise
    have this product write wherever it points. */
namespace ZELLinkSafeFile
{
/** Whether the path itself is a symbolic link (dangling ones included). */
bool isLink (const juce::File& file);

/** For a file outside the content root that the user may keep as a link (a dotfile manager's):
    the path a symbolic link at file leads to, all links resolved, when it leads to something;
    otherwise (no link, or a link to nothing) file itself. */
juce::File followedLink (const juce::File& file);

/** Opens a regular file for appending, creating it (and its folder) when missing. Never follows
    a link at the path and never blocks; anything but a regular file is closed again. Returns
    the descriptor, or -1 (with errno ELOOP when the path is a link). */
int openForAppending (const juce::File& file);

/** True the first time it is asked about a path in this process, false after: a writer that
    refuses a link says so once, not at every write. */
bool isFirstRefusal (const juce::File& file);
} // namespace ZELLinkSafeFile
