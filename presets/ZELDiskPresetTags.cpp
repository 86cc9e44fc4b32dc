#include "presets/ZELDiskPresetTags.h"

#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"

ZELDiskPresetTags::ZELDiskPresetTags (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

juce::StringArray ZELDiskPresetTags::splitTags (const juce::String& text, juce::String& cut)
{
    using Limits = ZELGuardedReader::Limits;

    cut = {};
    juce::StringArray tags;

    if (text.isEmpty())
        return tags;

    // Tag by tag, making a string only of what is kept: splitting the whole text first made a
    // string of every tag, two million of them for one file of a pack.
    static const juce::String favorites ("Favorites");
    static const int favoritesLength = favorites.length(); // juce::String counts its characters each time
    int leftOut = 0, shortened = 0;

    for (auto start = text.getCharPointer();;)
    {
        auto end = start, keptEnd = start;
        int length = 0;

        for (; ! end.isEmpty() && *end != ';'; ++end)
            if (++length <= Limits::maxTagLength)
                keptEnd = end + 1;

        const bool isFavorites = length == favoritesLength && juce::String (start, end).equalsIgnoreCase (favorites);

        if (! isFavorites)
        {
            if (tags.size() == Limits::maxTagsPerPreset)
            {
                ++leftOut;
            }
            else
            {
                shortened += length > Limits::maxTagLength ? 1 : 0;
                tags.add (juce::String (start, keptEnd).toUpperCase());
            }
        }

        if (end.isEmpty())
            break;

        start = end + 1;
    }

    juce::StringArray parts;

    if (leftOut > 0)
        parts.add ("kept the first " + juce::String (tags.size()) + " of " + juce::String (tags.size() + leftOut) + " tags");

    if (shortened > 0)
        parts.add ("tags longer than " + juce::String (Limits::maxTagLength) + " characters shortened: " + juce::String (shortened));

    cut = parts.joinIntoString ("; ");

    return tags;
}

juce::StringArray ZELDiskPresetTags::readTagsFromFile (const juce::File& presetFile, juce::String& problem, juce::String& cut)
{
    using Reader = ZELGuardedReader;

    cut = {};
    juce::String text;

    if (! Reader::readText (presetFile, Reader::Limits::maxTaggedPresetFileSize, text, problem))
        return {};

    // Not parsed into elements: only Meta's TAGS is wanted, and the parser's cost per attribute
    // name would be paid for every name of every preset at every start.
    const auto tags = Reader::readMetaAttribute (text, "TAGS", problem);

    if (! tags.has_value())
        return {};

    return splitTags (tags->present ? tags->value : juce::String ("ERROR"), cut);
}

void ZELDiskPresetTags::loadFromDisk()
{
    mTags.clear();

    // A line for each file, written as one entry: a pack of hundreds of damaged files would
    // otherwise open the log file hundreds of times in every instance's start.
    juce::StringArray lines;

    for (const auto& pack : ZELFolderManager::getPresetFolders())
    {
        for (const auto& preset : ZELFolderManager::getPresetsForFolder (pack))
        {
            juce::String problem, cut;
            mTags[preset] = readTagsFromFile (preset, problem, cut);

            if (problem.isNotEmpty())
                lines.add ("Preset tags not read from " + preset.getFullPathName() + ": " + problem);

            if (cut.isNotEmpty())
                lines.add ("Preset tags of " + preset.getFullPathName() + " cut: " + cut);
        }
    }

    if (! lines.isEmpty() && mProcessorInterface != nullptr)
        mProcessorInterface->getLogStream() << ZELLog::warn << lines.joinIntoString ("\n");
}

juce::StringArray ZELDiskPresetTags::getTagsForFile (const juce::File& presetFile) const
{
    const auto found = mTags.find (presetFile);
    return found != mTags.end() ? found->second : juce::StringArray();
}
