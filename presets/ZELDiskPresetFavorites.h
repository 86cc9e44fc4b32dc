#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

/** The user's favourite preset files, read once from the file "Favorites" in the product folder:
    full paths separated by ";". */
class ZELDiskPresetFavorites : public ZELProcessorAccess
{
public:
    explicit ZELDiskPresetFavorites (ZELProcessorInterface* processorInterface);

    /** Replaces the list by the file's entries, in file order. A missing or unreadable file gives
        no entries, and so does one that is not a regular file or is larger than the guarded
        reader's limit (logged). Every token between separators is one entry, empty ones
        included; a token that is not an absolute path, or is longer than the limit for one
        entry, is kept as an empty file (and logged), so that no entry ever depends on the
        host's working folder and no entry costs more than its length. */
    void loadFromDisk();

    const juce::Array<juce::File>& getFavorites() const noexcept { return mFavorites; }

    static juce::File getFavoritesFile();

private:
    juce::Array<juce::File> mFavorites;

    JUCE_DECLARE_NON_COPYABLE (ZELDiskPresetFavorites)
};
