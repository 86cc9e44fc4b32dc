#include "presets/ZELDiskPresetFavorites.h"

#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"

ZELDiskPresetFavorites::ZELDiskPresetFavorites (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

namespace
{
const char* const favoritesFileName = "Favorites";
}

juce::File ZELDiskPresetFavorites::getFavoritesFile()
{
    return ZELFolderManager::getAppFolder().getChildFile (favoritesFileName);
}

void ZELDiskPresetFavorites::loadFromDisk()
{
    using Limits = ZELGuardedReader::Limits;

    mFavorites.clear();

    // Reading needs no folder made: a missing one holds no file (the writer makes it).
    const auto file = ZELFolderManager::getAppFolderPath().getChildFile (favoritesFileName);
    juce::String text, reason;

    // A FIFO or device in its place could block the instance's start; a huge file is not ours;
    // bytes that are not text would name no file.
    if (! ZELGuardedReader::readText (file, Limits::maxFavoritesFileSize, text, reason))
    {
        // A file that is not there (nearly always) is not asked for again.
        if (reason != ZELGuardedReader::noSuchFile && file.exists() && mProcessorInterface != nullptr)
            mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites file not read: " << reason << ZELLog::flush;

        return;
    }

    if (text.isEmpty())
        return;

    juce::StringArray tokens;
    tokens.addTokens (text, ";", "");

    int unusable = 0, tooLong = 0, missing = 0;

    for (const auto& token : tokens)
    {
        // juce::File would take a relative path from the working folder and expand "~"; and
        // its clean-up of "." and ".." costs the square of a path's length, so a path longer
        // than any the system accepts is not parsed at all.
        if (token.length() > Limits::maxFavoriteLength)
        {
            mFavorites.add (juce::File());
            ++tooLong;
        }
        else if (token.isEmpty() || token.startsWithChar ('/'))
        {
            const auto favorite = token.isEmpty() ? juce::File() : juce::File (token);
            mFavorites.add (favorite);

            // Kept: the file may be on a drive that is not mounted now.
            if (token.isNotEmpty() && ! favorite.existsAsFile())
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

    if (tooLong > 0)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites: " << tooLong << " entries are longer than "
                                            << Limits::maxFavoriteLength << " characters and were ignored" << ZELLog::flush;

    if (unusable > 0)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites: " << unusable
                                            << " entries are not absolute paths and were ignored" << ZELLog::flush;

    if (missing > 0)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites: " << missing
                                            << " entries name no existing file" << ZELLog::flush;
}
