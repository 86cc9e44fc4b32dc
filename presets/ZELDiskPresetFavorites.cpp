#include "presets/ZELDiskPresetFavorites.h"

#include "presets/base/ZELFileAccess.h"
#include "presets/base/ZELFolderManager.h"
#include "processor/base/ZELLogger.h"

ZELDiskPresetFavorites::ZELDiskPresetFavorites (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

juce::File ZELDiskPresetFavorites::getFavoritesFile()
{
    return ZELFolderManager::getAppFolder().getChildFile ("Favorites");
}

void ZELDiskPresetFavorites::loadFromDisk()
{
    mFavorites.clear();

    const auto file = getFavoritesFile();

    // A FIFO or device in its place could block the instance's start; a huge file is not ours.
    if (! ZELFileAccess::get().isRegularFile (file) || file.getSize() > kMaxFileSize)
    {
        if (file.exists() && mProcessorInterface != nullptr)
            mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites file not read: not a regular file of at most "
                                                << (int) kMaxFileSize << " bytes" << ZELLog::flush;
        return;
    }

    const auto text = file.loadFileAsString();

    if (text.isEmpty())
        return;

    juce::StringArray tokens;
    tokens.addTokens (text, ";", "");

    int unusable = 0, missing = 0;

    for (const auto& token : tokens)
    {
        // juce::File would take a relative path from the working folder and expand "~".
        if (token.isEmpty() || token.startsWithChar ('/'))
        {
            const auto file = token.isEmpty() ? juce::File() : juce::File (token);
            mFavorites.add (file);

            // Kept: the file may be on a drive that is not mounted now.
            if (token.isNotEmpty() && ! file.existsAsFile())
                ++missing;
        }
        else
        {
            mFavorites.add (juce::File());
            ++unusable;
        }
    }

    if (mProcessorInterface == nullptr)
        return;

    if (unusable > 0)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites: " << unusable
                                            << " entries are not absolute paths and were ignored" << ZELLog::flush;

    if (missing > 0)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites: " << missing
                                            << " entries name no existing file" << ZELLog::flush;
}
