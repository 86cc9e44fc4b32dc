#include "processor/ZELProcessorStateChunk.h"

#include "constants/ZELPresetSections.h"
#include "constants/ZELVersionConstants.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeNames.h"
#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "processor/ZELMessageManager.h"
#include "processor/ZELProcessorOverrides.h"
#include "processor/ZELProcessorSettings.h"
#include "processor/ZELScopedFade.h"
#include "processor/ZELSessionInfo.h"

namespace
{
const juce::String productId { "orvel-filter" };

juce::String sectionName (PresetSection section)
{
    return PresetSectionStrings[(int) section];
}

juce::ValueTree makeNodePropertiesSection (ZELProcessorInterface& processor)
{
    juce::ValueTree section { juce::Identifier (sectionName (PresetSection::Node_Properties)) };

    if (auto* graph = processor.getAudioGraphManagerInterface())
    {
        for (auto* node : graph->getNodeProcessors())
        {
            node->prepareStateInformation();
            juce::ValueTree child { juce::Identifier (ZELNodeDefines::getNodeName (node->getNodeID())) };
            child.copyPropertiesAndChildrenFrom (node->getPropertyTree(), nullptr);
            section.appendChild (child, nullptr);
        }
    }

    return section;
}

void applyNodeProperties (ZELProcessorInterface& processor, const juce::ValueTree& section)
{
    auto* graph = processor.getAudioGraphManagerInterface();

    if (graph == nullptr)
        return;

    for (auto* node : graph->getNodeProcessors())
    {
        const auto child = section.getChildWithName (juce::Identifier (ZELNodeDefines::getNodeName (node->getNodeID())));

        // Suspended under its lock: the graph skips (and silences) the node meanwhile.
        node->suspendProcessing (true);
        node->stateInformationAboutToChange();

        if (child.isValid())
            node->copyValueTree (child.createCopy(), true);
        else
            node->initUserDefinedProperties();

        node->stateInformationUpdated (true);
        node->suspendProcessing (false);
    }
}

void applyProcessorSettings (ZELProcessorInterface& processor, const juce::ValueTree& section)
{
    auto* settings = processor.getProcessorSettings();

    if (settings == nullptr)
        return;

    auto& tree = settings->mSettingsTree;
    const int factor = juce::jlimit (0, 2, (int) section.getProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 0));

    if (factor != (int) tree.getProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY))
    {
        settings->mOversamplingChanged.store (true);
        tree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, factor, nullptr);
    }

    const int index = (int) section.getProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 5);

    if (index != (int) tree.getProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE))
    {
        settings->mBlockSizeChanged.store (true);
        tree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, index, nullptr);
    }
}

void post (ZELProcessorInterface& processor, const juce::String& id, juce::var value = {})
{
    if (auto* bus = processor.getMessageManagerInterface())
        bus->postMessage (id, value, {}, {}, {});
}
} // namespace

std::unique_ptr<juce::XmlElement> ZELProcessorStateChunk::createStateXml (ZELProcessorInterface& processor)
{
    juce::ValueTree root { juce::Identifier (ZELProcessorOverrides::PRODUCT_NAME.removeCharacters (" ")) };

    juce::ValueTree meta { "Meta" };
    meta.setProperty ("UUID", "NA", nullptr);
    meta.setProperty ("PRODUCT_ID", productId, nullptr);
    meta.setProperty ("VERSION", ZELVersion::PRODUCT_VERSION, nullptr);
    root.appendChild (meta, nullptr);

    juce::ValueTree appState { "App_State" };

    if (auto* parameters = processor.getParameterManagerInterface())
        appState.appendChild (parameters->getParameterValueTree().createCopy(), nullptr);
    else
        appState.appendChild (juce::ValueTree (juce::Identifier (sectionName (PresetSection::Parameters))), nullptr);

    appState.appendChild (makeNodePropertiesSection (processor), nullptr);

    if (auto* graph = processor.getAudioGraphManagerInterface())
        appState.appendChild (graph->getConnectionsValueTree (sectionName (PresetSection::Connections)), nullptr);

    appState.appendChild (juce::ValueTree (juce::Identifier (sectionName (PresetSection::Processor_Group_States))), nullptr);
    appState.appendChild (juce::ValueTree (juce::Identifier (sectionName (PresetSection::Processor_Group_Bank_States))), nullptr);

    if (auto* settings = processor.getProcessorSettings())
        appState.appendChild (settings->mSettingsTree.createCopy(), nullptr);

    root.appendChild (appState, nullptr);

    auto xml = root.createXml();

    if (auto* session = processor.getSessionInfo())
        xml->addChildElement (session->mSessionTree.createXml().release());

    auto* presetMeta = xml->createNewChildElement (session_meta_xml_tag);
    presetMeta->setAttribute (session_meta_file_path, juce::String());
    presetMeta->setAttribute (session_meta_file_name, "Default");
    presetMeta->setAttribute (session_meta_file_pack, juce::String());
    presetMeta->setAttribute (session_meta_file_uid, "NA");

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
    const juce::XmlElement* sessionXml = nullptr;

    for (auto* child : root.getChildIterator())
        if (child->getTagName().equalsIgnoreCase (ZELSessionInfo::mSessionInfoChunkName) && sessionXml == nullptr)
            sessionXml = child;

    // The session first, before the fade: it only carries the tempo scalar the audio reads.
    if (sessionXml != nullptr)
        if (auto* session = processor.getSessionInfo())
            session->restoreFrom (juce::ValueTree::fromXml (*sessionXml));

    const auto tree = juce::ValueTree::fromXml (root);
    const auto appState = tree.getChildWithName ("App_State");

    post (processor, "PRESET_LOAD_STARTED");

    {
        const ZELScopedFade fade (&processor);
        auto* graph = processor.getAudioGraphManagerInterface();

        {
            const ZELScopedGraphRebuildSuspension suspension (graph);

            applyNodeProperties (processor, appState.getChildWithName (juce::Identifier (sectionName (PresetSection::Node_Properties))));

            if (auto* parameters = processor.getParameterManagerInterface())
                parameters->setParameterValueTree (appState.getChildWithName (juce::Identifier (sectionName (PresetSection::Parameters))), true);

            applyProcessorSettings (processor, appState.getChildWithName (juce::Identifier (sectionName (PresetSection::Global_Properties))));

            if (graph != nullptr)
                graph->setConnectionsValueTree (appState.getChildWithName (juce::Identifier (sectionName (PresetSection::Connections))));
        }

        if (graph != nullptr)
            graph->resetGraph();

        post (processor, "PERFORM_PRESET_LOAD_STATE_VALIDATIONS", true);
        post (processor, "PRESET_LOAD_FINISHED", true);
    }
}
