/*
 * Lists the preset packs by walking the presets folders again on every call, and reads each pack's
 * type from its config file. getPacks fills one ZELPresetPackData per folder, logs why a type
 * could not be read, and moves "User" to the front. getPresetsOtherThan flattens that list for
 * stepping through presets. readPackType never throws: each problem returns 0 with a reason,
 * except a missing file, which leaves the reason empty.
 */
#include "presets/ZELPresetPacks.h"

#include "constants/ZELContentDefines.h"
#include "constants/ZELPresetViewModelHelpers.h"
#include "core/ZELFolderManager.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"

#include <nlohmann/json.hpp>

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

        juce::String reason;
        // A type that cannot be read still gives type 0 and the pack is kept in the list.
        pack.mPackType = readPackType (folder, reason);

        // An empty reason means either a type was found or the folder has no config file; neither
        // is logged.
        if (reason.isNotEmpty() && mProcessorInterface != nullptr)
            mProcessorInterface->getLogStream() << ZELLog::warn << "Pack type of " << folder.getFullPathName() << " not read: " << reason
                                                << ZELLog::flush;

        // Inserting at index 0 puts "User" first wherever the listing had it; every other folder
        // keeps its listing order.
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

    // Calls getPacks, so each call rescans the disk and reads every pack's config again.
    for (const auto& pack : getPacks())
        for (const auto& file : pack.mPresets)
            if (file != currentPreset && file.getFileNameWithoutExtension() != "Default")
                presets.add ({ pack.mPackName, file.getFileNameWithoutExtension(), file.getFullPathName() });

    return presets;
}

int ZELPresetPacks::readPackType (const juce::File& packFolder, juce::String& reason)
{
    // Cleared first, so the early return for a missing file leaves the caller with nothing to log.
    reason = {};
    const auto file = packFolder.getChildFile (ZELBackendContentDefines::PACK_CONFIG_SLUG);

    if (! file.exists())
        return 0;

    // The file comes with a pack from outside: read through the guarded reader, and parsed by
    // nlohmann's parser, which neither recurses per nesting level nor throws here.
    juce::MemoryBlock content;

    // On failure the reader's own reason is left for the caller.
    if (! ZELGuardedReader::readFile (file, ZELGuardedReader::Limits::maxPackConfigFileSize, content, reason))
        return 0;

    const auto* begin = static_cast<const char*> (content.getData());
    // With no callback and exceptions off, bad input gives a discarded value instead of throwing.
    const auto json = nlohmann::json::parse (begin, begin + content.getSize(), nullptr, false);

    if (json.is_discarded() || ! json.is_object())
    {
        reason = "not a JSON object";
        return 0;
    }

    const auto found = json.find ("type");

    if (found == json.end() || ! found->is_string())
    {
        reason = "no type name";
        return 0;
    }

    const auto name = juce::String::fromUTF8 (found->get_ref<const std::string&>().c_str());
    // The comparison ignores case; a name that is not in the list gives -1.
    const auto index = ZELPresetViewModelHelpers::PresetPackTypeStrings.indexOf (name, true);

    if (index < 0)
    {
        reason = "unknown type " + name.quoted();
        return 0;
    }

    // Index 0 is a real type here, told apart from a failure only by the empty reason.
    return index;
}
