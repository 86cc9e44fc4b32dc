#include "core/ZELFileReplacement.h"

#include "core/ZELLinkSafeFile.h"

bool ZELFileReplacement::replace (const juce::File& file, const std::function<bool (juce::OutputStream&)>& write)
{
    if (ZELLinkSafeFile::isLink (file))
        return false;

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
