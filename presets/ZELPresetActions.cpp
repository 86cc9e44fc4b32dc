/*
 * Applies a preset's value tree to the running processor and builds its sections for saving.
 * setCurrentPresetData first asks refusalOf about the tree. Then, under a fade and a hold on graph
 * rebuilds, it records the preset in the current-preset info and applies each section in
 * PresetSection order, resets the graph and posts the load messages. loadDiskBasedPresetFile
 * parses a file with the guarded reader and hands the tree to that same path; _getPresetSection
 * does the reverse, one section at a time. Collaborators are looked up through
 * mProcessorInterface, and the code here skips a step when the interface or the collaborator is
 * null.
 */
#include "presets/ZELPresetActions.h"

#include "constants/ZELVersionConstants.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeNames.h"
#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "platform/ZELSafeNumbers.h"
#include "core/ZELCurrentPresetInfo.h"
#include "presets/ZELParameterSectionCheck.h"
#include "presets/ZELPresetIssues.h"
#include "core/ZELPresetManagerInterface.h"
#include "presets/ZELScopedNodeSuspension.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "core/ZELProcessorSettings.h"
#include "core/ZELScopedFade.h"
#include "core/ZELSessionInfo.h"
#include "core/ZELAnalyticsManagerInterface.h"
#include "core/ZELVersionHelpers.h"

namespace
{
// Names read from the preset: the Meta child, its VERSION property, the App_State child and the
// Meta element's UUID attribute.
const juce::Identifier metaIdentifier ("Meta");
const juce::Identifier appStateIdentifier ("App_State");
const juce::Identifier versionIdentifier ("VERSION");
const juce::Identifier uuidAttribute ("UUID");
} // namespace

ZELPresetActions::ZELPresetActions (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

//==============================================================================
juce::String ZELPresetActions::getPresetVersion (const juce::ValueTree& preset)
{
    // A preset with no Meta child, or a Meta without VERSION, is read as version "0.0.0".
    return preset.getChildWithName (metaIdentifier).getProperty (versionIdentifier, "0.0.0").toString();
}

bool ZELPresetActions::isVersionAccepted (const juce::String& presetVersion)
{
    // Not accepted when _newVersionGreater holds for the product version and this preset version;
    // callers then refuse with newerVersion.
    return ! ZELVersionHelpers::_newVersionGreater (ZELVersion::PRODUCT_VERSION, presetVersion, true);
}

// The version is checked first, so a newer preset that also lacks App_State is refused as
// newerVersion.
ZELPresetActions::Refusal ZELPresetActions::refusalOf (const juce::ValueTree& preset)
{
    if (! isVersionAccepted (getPresetVersion (preset)))
        return Refusal::newerVersion;

    if (! preset.getChildWithName (appStateIdentifier).isValid())
        return Refusal::noAppState;

    return Refusal::none;
}

void ZELPresetActions::setCurrentPresetData (const juce::ValueTree& preset, bool fromHostState, juce::File presetFile,
                                             juce::String name, juce::String uid, juce::String pack)
{
    // Read before the refusal check because both the update notice and the current-preset record
    // need it.
    const auto version = getPresetVersion (preset);

    // The host's state and a preset file ask refusalOf first too, so none of them can disagree.
    switch (refusalOf (preset))
    {
        case Refusal::newerVersion:
            // Nothing is applied and no load message is posted.
            ZELPresetIssues::raiseNotification (mProcessorInterface, ZELPresetIssues::updateRequired (version));
            return;

        case Refusal::noAppState:
            logLine (true, "Preset \"" + name + "\" has no App_State; nothing was applied.");
            return;

        case Refusal::none:
            break;
    }

    // Valid here, because refusalOf has already ruled out a missing App_State.
    const auto appState = preset.getChildWithName (appStateIdentifier);

    auto* presetManager = mProcessorInterface != nullptr ? mProcessorInterface->getPresetManagerInterface() : nullptr;
    auto* info = presetManager != nullptr ? presetManager->getCurrentPresetInfo() : nullptr;
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;

    postMessage ("PRESET_LOAD_STARTED");

    {
        // Both guards end however this scope is left, so a load that fails half-way can leave
        // neither the audio faded out nor graph rebuilds held back.
        const ZELScopedFade fade (mProcessorInterface);

        {
            // The graph is reset after this scope ends, so resetGraph runs once the rebuild hold
            // has been released.
            const ZELScopedGraphRebuildSuspension rebuildHold (graph);

            if (info != nullptr)
            {
                // Recorded before any section is applied. mPresetVersion keeps the preset's own
                // version until the validations below have run.
                info->mPresetFile = presetFile;
                info->mPresetName = name;
                info->mPresetUid = uid;
                info->mPresetPack = pack;
                info->mPresetVersion = version;
                info->mIsLoaded = true;
            }

            // Sections are applied in enum order. A section missing from App_State arrives as an
            // invalid tree, which _setPresetSection logs and still passes on.
            for (int section = 0; section < PresetSectionStrings.size(); ++section)
                _setPresetSection ((PresetSection) section,
                                   appState.getChildWithName (getPresetSectionIdentifier ((PresetSection) section)),
                                   fromHostState);
        }

        if (graph != nullptr)
            graph->resetGraph();

        // Listeners check the loaded state while the record still carries the preset's version.
        postMessage ("PERFORM_PRESET_LOAD_STATE_VALIDATIONS", fromHostState);

        // From here on the record carries the product's version, not the preset's.
        if (info != nullptr)
            info->mPresetVersion = ZELVersion::PRODUCT_VERSION;

        postMessage ("PRESET_LOAD_FINISHED", fromHostState);

        // Only loads that do not come from the host's state count as a preset-load event.
        if (! fromHostState)
            if (auto* analytics = mProcessorInterface != nullptr ? mProcessorInterface->getAnalyticsManagerInterface() : nullptr)
                analytics->pushSessionEvent (ZELEventTypes::PresetLoaded);
    }
}

//==============================================================================
void ZELPresetActions::_setPresetSection (PresetSection section, const juce::ValueTree& tree, bool fromHostState)
{
    // The two group sections are neither applied nor reported when missing.
    const bool isUsed = section != PresetSection::Processor_Group_States && section != PresetSection::Processor_Group_Bank_States;

    // Only a warning: the load goes on and the invalid tree is handed to the section's handler.
    if (isUsed && ! tree.isValid())
        logLine (false, "Preset section " + PresetSectionStrings[(int) section] + " is missing.");

    switch (section)
    {
        case PresetSection::Node_Properties:
            applyNodeProperties (tree, fromHostState);
            break;

        case PresetSection::Processor_Group_States:
        case PresetSection::Processor_Group_Bank_States:
            break;

        case PresetSection::Parameters:
            if (auto* parameters = mProcessorInterface != nullptr ? mProcessorInterface->getParameterManagerInterface() : nullptr)
            {
                // Logged before setParameterValueTree, so the log names what the manager will pass
                // over; the lambda looks each child type up with getParameterForIdString.
                ZELParameterSectionCheck::logUnusableEntries (mProcessorInterface, tree, [parameters] (const juce::String& hostId)
                                                              { return parameters->getParameterForIdString (hostId); });
                parameters->setParameterValueTree (tree, fromHostState);
            }
            break;

        case PresetSection::Global_Properties:
            applyGlobalProperties (tree);
            break;

        case PresetSection::Connections:
            // Saved connections that are not exactly the standard ones are not used (the graph
            // ends with the standard ones); a missing or empty section leaves the graph as it is.
            if (auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr)
                graph->setConnectionsValueTree (tree);
            break;
    }
}

// Each node in turn is suspended, told its state is about to change, given its saved child or
// reset to defaults, and then told stateInformationUpdated. The suspension ends with each
// iteration, after that last call.
void ZELPresetActions::applyNodeProperties (const juce::ValueTree& tree, bool fromHostState)
{
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;

    if (graph == nullptr)
        return;

    // May be null; then no locked property is put back.
    auto* session = mProcessorInterface->getSessionInfo();

    for (auto* node : graph->getNodeProcessors())
    {
        // Looked up by the node's name, the same name _getPresetSection gives each child, so a
        // saved state reaches the same nodes.
        const auto child = tree.getChildWithName (ZELNodeDefines::getNodeName (node->getNodeID()));

        const ZELScopedNodeSuspension suspension (*node);
        node->stateInformationAboutToChange();

        if (child.isValid())
        {
            // A copy: the node writes locked values into the tree it is given.
            node->copyValueTree (child.createCopy(), fromHostState);
        }
        else
        {
            // Back to the defaults, except what the user locked (unless restoring the host's state).
            const auto before = node->getPropertyTree().createCopy();
            // The snapshot is taken before this call so that locked values can be restored. For
            // example, a locked property at 3 is reset to its default here and then set back to 3.
            node->initUserDefinedProperties();

            if (! fromHostState && session != nullptr)
                for (int i = 0; i < before.getNumProperties(); ++i)
                    if (const auto property = before.getPropertyName (i); session->isPropertyLocked (node->getNodeID(), property))
                        node->getPropertyTree().setProperty (property, before.getProperty (property), nullptr);

            logLine (false, "Preset has no properties for node " + ZELNodeDefines::getNodeName (node->getNodeID())
                                + "; its defaults were set.");
        }

        node->stateInformationUpdated (fromHostState);
    }
}

void ZELPresetActions::applyGlobalProperties (const juce::ValueTree& tree)
{
    auto* settings = mProcessorInterface != nullptr ? mProcessorInterface->getProcessorSettings() : nullptr;

    if (settings == nullptr)
        return;

    auto& settingsTree = settings->mSettingsTree;

    // Limited to 0 ... 2, with 0 as the fallback for a missing or unreadable value: a saved 7
    // becomes 2 and a saved -1 becomes 0.
    const int factor = juce::jlimit (0, 2, ZELSafeNumbers::toInt (tree.getProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 0), 0));

    // The changed flag is raised only when the value differs from the current setting, or the
    // setting was never set, so reloading the same factor does not flag a change.
    if (factor != ZELSafeNumbers::toInt (settingsTree.getProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY), 0)
         || ! settingsTree.hasProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY))
    {
        settings->mOversamplingChanged = true;
        settingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, factor, nullptr);
    }

    // Not bounded here: the audio path reads an index outside 0 ... 5 as the largest block.
    const int blockSizeIndex = ZELSafeNumbers::toInt (tree.getProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 5), 5);

    // Same rule as the oversampling factor, with 5 as the fallback on both sides.
    if (blockSizeIndex != ZELSafeNumbers::toInt (settingsTree.getProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE), 5)
         || ! settingsTree.hasProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE))
    {
        settings->mBlockSizeChanged = true;
        settingsTree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, blockSizeIndex, nullptr);
    }
}

//==============================================================================
juce::ValueTree ZELPresetActions::_getPresetSection (PresetSection section)
{
    // Starts as an empty tree named after the section. The group sections are returned like this,
    // and the cases for parameters, settings and connections replace it whole.
    juce::ValueTree result { getPresetSectionIdentifier (section) };
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;

    switch (section)
    {
        case PresetSection::Node_Properties:
            if (graph != nullptr)
            {
                for (auto* node : graph->getNodeProcessors())
                {
                    // Each node prepares its state before its property tree is copied.
                    node->prepareStateInformation();
                    juce::ValueTree child { juce::Identifier (ZELNodeDefines::getNodeName (node->getNodeID())) };
                    // Copied into a new child, so the saved section shares no tree with the node.
                    child.copyPropertiesAndChildrenFrom (node->getPropertyTree(), nullptr);
                    result.appendChild (child, nullptr);
                }
            }
            break;

        case PresetSection::Processor_Group_States:
        case PresetSection::Processor_Group_Bank_States:
            break;

        case PresetSection::Parameters:
            if (auto* parameters = mProcessorInterface != nullptr ? mProcessorInterface->getParameterManagerInterface() : nullptr)
                result = parameters->getParameterValueTree();
            break;

        case PresetSection::Global_Properties:
            // A copy: a tree has one parent, and the caller adds the section to its own state.
            if (auto* settings = mProcessorInterface != nullptr ? mProcessorInterface->getProcessorSettings() : nullptr)
                result = settings->mSettingsTree.createCopy();
            break;

        case PresetSection::Connections:
            if (graph != nullptr)
                result = graph->getConnectionsValueTree (PresetSectionStrings[(int) section]);
            break;
    }

    return result;
}

//==============================================================================
void ZELPresetActions::loadDiskBasedPresetFile (juce::File presetFile, juce::String pack)
{
    // A missing file is reported as not found before any parsing is attempted.
    if (! presetFile.existsAsFile())
    {
        ZELPresetIssues::raiseNotification (mProcessorInterface, ZELPresetIssues::unableToLocate (presetFile));
        return;
    }

    juce::String problem;
    // A parse failure leaves root null and explains itself in problem; the tree is then invalid.
    const auto root = ZELGuardedReader::parseFile (presetFile, problem);
    const auto tree = root != nullptr ? juce::ValueTree::fromXml (*root) : juce::ValueTree();

    // A file that holds no preset is the file's fault, told as such; one of a newer version is
    // refused below with its notice, as a host's state is.
    if (! tree.isValid() || refusalOf (tree) == Refusal::noAppState)
    {
        // Logged as an error, followed by a question offering to reveal the file. A preset of a
        // newer version does not stop here: setCurrentPresetData refuses it and shows its update
        // notice.
        logLine (true, "Preset file " + presetFile.getFullPathName() + " not loaded: "
                           + (problem.isNotEmpty() ? problem : juce::String ("no App_State")));
        ZELPresetIssues::raiseRevealQuestion (mProcessorInterface, ZELPresetIssues::errorLoading (presetFile), presetFile);
        return;
    }

    // The UUID comes from the parsed XML's Meta element and is empty when there is none.
    const auto* meta = ZELGuardedReader::findMetaElement (*root);
    const auto uid = meta != nullptr ? meta->getStringAttribute (uuidAttribute) : juce::String();

    // Loaded as a user's load: fromHostState is false, and the preset's name is the file name
    // without its extension.
    setCurrentPresetData (tree, false, presetFile, presetFile.getFileNameWithoutExtension(), uid, pack);
}

//==============================================================================
void ZELPresetActions::postMessage (const juce::String& id, const juce::var& value1)
{
    // Only id and value1 are carried; the bus's other three arguments are left empty.
    if (auto* bus = mProcessorInterface != nullptr ? mProcessorInterface->getMessageManagerInterface() : nullptr)
        bus->postMessage (id, value1, {}, {}, {});
}

void ZELPresetActions::logLine (bool isError, const juce::String& text)
{
    // isError picks the error level, otherwise the warning level.
    if (mProcessorInterface != nullptr)
        mProcessorInterface->getLogStream() << (isError ? ZELLog::error : ZELLog::warn) << text << ZELLog::flush;
}
