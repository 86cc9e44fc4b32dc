#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

#include <map>

/** The tags of every preset file below the presets folder, read once from each file's
    Meta/TAGS attribute (";"-separated, upper-cased, without "Favorites").

    Every instance reads them while it is built and keeps them for its life, so what one file
    may cost is bounded (ZELGuardedReader::Limits): a preset file larger than the tag scan's
    limit gets no tags, and of the rest at most so many tags of at most so many characters are
    kept; each file that was cut is logged once. */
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

    /** The tags read for one file of a pack: Meta/TAGS split as splitTags does. problem tells
        why a file was not read, cut what was left out of its tags; each is empty otherwise. */
    static juce::StringArray readTagsFromFile (const juce::File& presetFile, juce::String& problem, juce::String& cut);

    /** A TAGS text split at ";" (empty tags remain), upper-cased, every "Favorites" (any
        case) removed; the first maxTagsPerPreset tags of it, each cut to maxTagLength
        characters. cut describes what was left out or shortened; empty when nothing was. */
    static juce::StringArray splitTags (const juce::String& text, juce::String& cut);

    const TagMap& getTags() const noexcept { return mTags; }

    /** The tags of one file; empty when the file was not scanned. */
    juce::StringArray getTagsForFile (const juce::File& presetFile) const;

private:
    TagMap mTags;

    JUCE_DECLARE_NON_COPYABLE (ZELDiskPresetTags)
};
