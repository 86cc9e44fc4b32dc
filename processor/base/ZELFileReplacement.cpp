/*
 * Writes to a hidden temporary file beside the target, then swaps it in, so the target changes
 * only when opening, writing and flushing all succeed.
 */
#include "processor/base/ZELFileReplacement.h"

bool ZELFileReplacement::replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    juce::TemporaryFile temporary (file, juce::TemporaryFile::useHiddenFile);

    {
        juce::FileOutputStream stream (temporary.getFile());

        if (! stream.openedOk() || ! write (stream))
            return false;

        stream.flush();

        if (stream.getStatus().failed())
            return false;
    }

    return temporary.overwriteTargetFileWithTemporary();
}
