#include "presets/ZELDiskPresetFavorites.h"

#include "presets/ZELFolderManager.h"
#include "processor/ZELLogger.h"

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

    const auto text = getFavoritesFile().loadFileAsString();

    if (text.isEmpty())
        return;

    juce::StringArray pieces;
    pieces.addTokens (text, ";", "");

    int unusable = 0;

    for (const auto& piece : pieces)
    {
        // juce::File would take a relative path from the working folder and expand "~".
        if (piece.isEmpty() || piece.startsWithChar ('/'))
        {
            mFavorites.add (piece.isEmpty() ? juce::File() : juce::File (piece));
        }
        else
        {
            mFavorites.add (juce::File());
            ++unusable;
        }
    }

    if (unusable > 0 && mProcessorInterface != nullptr)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Favorites: " << unusable
                                            << " entries are not absolute paths and were ignored";
}
