#include "core/ZELFileReplacement.h"

#include "core/ZELLinkSafeFile.h"

#include <sys/stat.h>

bool ZELFileReplacement::replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    juce::String reason;
    return replace (file, write, reason);
}

bool ZELFileReplacement::replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write, juce::String& reason)
{
    if (ZELLinkSafeFile::isLink (file))
    {
        reason = "it is a symbolic link";
        return false;
    }

    // Moving the new file into place would remove an empty folder or a device node first.
    struct stat info {};

    if (::lstat (file.getFullPathName().toRawUTF8(), &info) == 0 && ! S_ISREG (info.st_mode))
    {
        reason = "it is not a regular file";
        return false;
    }

    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk())
        {
            reason = "no temporary file could be made beside it: " + stream.getStatus().getErrorMessage();
            return false;
        }

        const bool written = write (stream);
        stream.flush();

        // A write the file system cuts short (a full disk, a size limit) leaves JUCE's stream
        // without an error: only the file's size tells.
        const bool complete = temporary.getFile().getSize() == stream.getPosition();

        if (! written || stream.getStatus().failed() || ! complete)
        {
            reason = "writing failed" + (stream.getStatus().failed() ? ": " + stream.getStatus().getErrorMessage() : juce::String());
            return false;
        }
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        reason = "the new file could not be moved into place";
        return false;
    }

    return true;
}
