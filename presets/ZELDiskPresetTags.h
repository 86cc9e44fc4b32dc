#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

#include <map>

/** The tags of every preset file below the presets folder, read once from each file's
    Meta/TAGS attribute (";"-separated, upper-cased, without "Favorites"). */
class ZELDiskPresetTags : public ZELProcessorAccess
{
public:
    using TagMap = std::map<juce::File, juce::StringArray>;

    explicit ZELDiskPresetTags (ZELProcessorInterface* processorInterface);

    /** Replaces the map by a scan of every pack folder's preset files. A file that is not a
        readable XML document, or has no Meta element, gets an empty list; a Meta without TAGS
        gets the single tag "ERROR". The walk visits no folder twice, so a symbolic-link cycle
        below the presets folder ends. */
    void loadFromDisk();

    /** The tags read for one file of a pack: Meta/TAGS split, upper-cased, "Favorites" removed. */
    static juce::StringArray readTagsFromFile (const juce::File& presetFile, juce::String& problem);

    const TagMap& getTags() const noexcept { return mTags; }

    /** The tags of one file; empty when the file was not scanned. */
    juce::StringArray getTagsForFile (const juce::File& presetFile) const;

private:
    TagMap mTags;

    JUCE_DECLARE_NON_COPYABLE (ZELDiskPresetTags)
};
