#include "presets/ZELPresetPacks.h"

#include "presets/base/ZELFolderManager.h"

ZELPresetPacks::ZELPresetPacks (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

juce::Array<ZELPresetPackData> ZELPresetPacks::getPacks() const
{
    juce::Array<ZELPresetPackData> packs;

    for (const auto& folder : ZELFolderManager::getPresetFolders())
    {
        ZELPresetPackData pack;
        pack.mPackName = folder.getFileNameWithoutExtension();
        pack.mPackFolder = folder.getFullPathName();
        pack.mPresets = ZELFolderManager::getPresetsForFolder (folder);

        // Packs carry no type of their own here.
        pack.mPackType = 0;

        if (folder.getFileName() == "User")
            packs.insert (0, pack);
        else
            packs.add (pack);
    }

    return packs;
}

juce::Array<ZELPreviousNextDetail> ZELPresetPacks::getPresetsOtherThan (const juce::File& currentPreset) const
{
    juce::Array<ZELPreviousNextDetail> presets;

    for (const auto& pack : getPacks())
        for (const auto& file : pack.mPresets)
            if (file != currentPreset && file.getFileNameWithoutExtension() != "Default")
                presets.add ({ pack.mPackName, file.getFileNameWithoutExtension(), file.getFullPathName() });

    return presets;
}
