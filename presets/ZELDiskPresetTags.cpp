#include "presets/ZELDiskPresetTags.h"

#include "presets/base/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"

ZELDiskPresetTags::ZELDiskPresetTags (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

juce::StringArray ZELDiskPresetTags::readTagsFromFile (const juce::File& presetFile, juce::String& problem)
{
    const auto root = ZELGuardedReader::parseFile (presetFile, problem);

    if (root == nullptr)
        return {};

    const auto* meta = ZELGuardedReader::findMetaElement (*root);

    if (meta == nullptr)
    {
        problem = "no Meta element";
        return {};
    }

    juce::StringArray tags;
    tags.addTokens (meta->getStringAttribute ("TAGS", "ERROR"), ";", "");

    for (auto& tag : tags)
        tag = tag.toUpperCase();

    tags.removeString ("Favorites", true);
    return tags;
}

void ZELDiskPresetTags::loadFromDisk()
{
    mTags.clear();

    for (const auto& pack : ZELFolderManager::getPresetFolders())
    {
        for (const auto& preset : ZELFolderManager::getPresetsForFolder (pack))
        {
            juce::String problem;
            mTags[preset] = readTagsFromFile (preset, problem);

            if (problem.isNotEmpty() && mProcessorInterface != nullptr)
                mProcessorInterface->getLogStream() << ZELLog::warn << "Preset tags not read from "
                                                    << preset.getFullPathName() << ": " << problem;
        }
    }
}

juce::StringArray ZELDiskPresetTags::getTagsForFile (const juce::File& presetFile) const
{
    const auto found = mTags.find (presetFile);
    return found != mTags.end() ? found->second : juce::StringArray();
}
