#pragma once

#include "processor/base/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

/** The user's favourite preset files, read once from the file "Favorites" in the product folder:
    full paths separated by ";". */
class ZELDiskPresetFavorites : public ZELProcessorAccess
{
public:
    explicit ZELDiskPresetFavorites (ZELProcessorInterface* processorInterface);

    /** Replaces the list by the file's entries, in file order. A missing or unreadable file gives
        no entries. Every token between separators is one entry, empty ones included; a token
        that is not an absolute path is kept as an empty file (and logged), so that no entry
        ever depends on the host's working folder. */
    void loadFromDisk();

    const juce::Array<juce::File>& getFavorites() const noexcept { return mFavorites; }

    static juce::File getFavoritesFile();

    /** A list of paths; anything larger is not a favourites file. */
    static constexpr juce::int64 kMaxFileSize = 1024 * 1024;

private:
    juce::Array<juce::File> mFavorites;

    JUCE_DECLARE_NON_COPYABLE (ZELDiskPresetFavorites)
};
