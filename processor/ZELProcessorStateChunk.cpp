#include "processor/ZELProcessorStateChunk.h"

#include "constants/ZELPresetSections.h"
#include "constants/ZELVersionConstants.h"
#include "presets/ZELPresetActions.h"
#include "presets/ZELPresetManagerInterface.h"
#include "processor/ZELProcessorOverrides.h"
#include "processor/ZELSessionInfo.h"

namespace
{
const juce::String productId { "orvel-filter" };

ZELCurrentPresetInfo* currentPresetOf (ZELProcessorInterface& processor)
{
    auto* presets = processor.getPresetManagerInterface();
    return presets != nullptr ? presets->getCurrentPresetInfo() : nullptr;
}

const juce::XmlElement* firstChildIgnoringCase (const juce::XmlElement& root, const juce::String& tag)
{
    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (tag))
            return child;

    return nullptr;
}
} // namespace

std::unique_ptr<juce::XmlElement> ZELProcessorStateChunk::createStateXml (ZELProcessorInterface& processor)
{
    auto* presets = processor.getPresetManagerInterface();
    auto* actions = presets != nullptr ? presets->getPresetActions() : nullptr;
    const auto* current = currentPresetOf (processor);

    juce::ValueTree root { juce::Identifier (ZELProcessorOverrides::PRODUCT_NAME.removeCharacters (" ")) };

    juce::ValueTree meta { "Meta" };
    meta.setProperty ("UUID", current != nullptr ? current->mPresetUid : juce::String ("NA"), nullptr);
    meta.setProperty ("PRODUCT_ID", productId, nullptr);
    meta.setProperty ("VERSION", ZELVersion::PRODUCT_VERSION, nullptr);
    root.appendChild (meta, nullptr);

    juce::ValueTree appState { "App_State" };

    if (actions != nullptr)
        for (auto section : { PresetSection::Parameters, PresetSection::Node_Properties, PresetSection::Connections,
                              PresetSection::Processor_Group_States, PresetSection::Processor_Group_Bank_States,
                              PresetSection::Global_Properties })
            appState.appendChild (actions->_getPresetSection (section), nullptr);

    root.appendChild (appState, nullptr);

    auto xml = root.createXml();

    if (auto* session = processor.getSessionInfo())
        xml->addChildElement (session->mSessionTree.createXml().release());

    auto* presetMeta = xml->createNewChildElement (session_meta_xml_tag);
    presetMeta->setAttribute (session_meta_file_path, current != nullptr ? current->mPresetFile.getFullPathName() : juce::String());
    presetMeta->setAttribute (session_meta_file_name, current != nullptr ? current->mPresetName : juce::String ("Default"));
    presetMeta->setAttribute (session_meta_file_pack, current != nullptr ? current->mPresetPack : juce::String());
    presetMeta->setAttribute (session_meta_file_uid, current != nullptr ? current->mPresetUid : juce::String ("NA"));

    return xml;
}

void ZELProcessorStateChunk::write (ZELProcessorInterface& processor, juce::MemoryBlock& data)
{
    if (auto xml = createStateXml (processor))
        juce::AudioProcessor::copyXmlToBinary (*xml, data);
}

void ZELProcessorStateChunk::restore (ZELProcessorInterface& processor, const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return;

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes))
        applyStateXml (processor, *xml);
}

void ZELProcessorStateChunk::applyStateXml (ZELProcessorInterface& processor, const juce::XmlElement& root)
{
    // The session first, before the preset's fade: it only carries the tempo scalar the audio reads.
    if (const auto* sessionXml = firstChildIgnoringCase (root, ZELSessionInfo::mSessionInfoChunkName))
        if (auto* session = processor.getSessionInfo())
            session->restoreFrom (juce::ValueTree::fromXml (*sessionXml));

    juce::String path, name { "Default" }, pack { "User" }, uid { "NA" };

    if (const auto* presetMeta = firstChildIgnoringCase (root, session_meta_xml_tag))
    {
        path = presetMeta->getStringAttribute (session_meta_file_path, path);
        name = presetMeta->getStringAttribute (session_meta_file_name, name);
        pack = presetMeta->getStringAttribute (session_meta_file_pack, pack);
        uid = presetMeta->getStringAttribute (session_meta_file_uid, uid);
    }

    // A stored path is only taken as a file when it is a whole path; anything else names none.
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();

    if (name.isEmpty() && file.existsAsFile())
        name = file.getFileNameWithoutExtension();

    auto* presets = processor.getPresetManagerInterface();

    if (auto* actions = presets != nullptr ? presets->getPresetActions() : nullptr)
        actions->setCurrentPresetData (juce::ValueTree::fromXml (root), true, file, name, uid, pack);
}
