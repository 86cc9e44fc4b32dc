#include "presets/ZELSubPresetActions.h"

#include "presets/ZELFolderManager.h"
#include "processor/ZELStringHelpers.h"

ZELSubPresetActions::ZELSubPresetActions (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

juce::Array<juce::File> ZELSubPresetActions::_getMasterFileList (const juce::String& group) const
{
    juce::Array<juce::File> files;

    for (const auto& folder : ZELFolderManager::getFoldersBelow (ZELFolderManager::getSubPresetsFolder (group)))
        files.addArray (ZELFolderManager::getXmlFilesIn (folder));

    return files;
}

juce::PopupMenu::Item ZELSubPresetActions::constructItemForPopupMenu (const int& itemId, const juce::File& file,
                                                                       const juce::String& currentName) const
{
    const auto text = ZELStringHelpers::toCapitalizedCase (file.getFileNameWithoutExtension(), true, true);

    juce::PopupMenu::Item item (text);
    item.itemID = itemId;
    item.isTicked = currentName.isNotEmpty() && text.toUpperCase() == currentName.toUpperCase();
    return item;
}
