/*
 * Loads and saves per-node sub-presets: small trees with Meta, Node_Properties and Parameters
 * children. loadSubPreset checks the file and the load function, reads the tree before any fade,
 * runs the load function (faded when asked), then posts SUB_PRESET_LOAD_FINISHED and an analytics
 * event. The standard load function is a StandardLoad object, so loadSubPreset can recognise it by
 * type and check its node early; it ends in applyToNode, which suspends the node while properties
 * and parameters are copied in. getStandardSubPreset builds the tree the other way; the last two
 * methods serve the sub-preset menu.
 */
#include "presets/ZELSubPresetActions.h"

#include "constants/ZELNodeDefines.h"
#include "constants/ZELPresetSections.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "parameters/ZELParameter.h"
#include "core/ZELFolderManager.h"
#include "presets/ZELParameterSectionCheck.h"
#include "presets/ZELPresetIssues.h"
#include "presets/ZELScopedNodeSuspension.h"
#include "core/ZELGuardedReader.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageManager.h"
#include "core/ZELScopedFade.h"
#include "core/ZELStringHelpers.h"
#include "core/ZELAnalyticsManagerInterface.h"

#include <optional>

namespace
{
// Both identifiers are taken by position from ZELNodeBasePropertyIdentifiers, so reordering that
// array changes which properties these name.
const juce::Identifier& bypassedIdentifier() { return ZELNodeBasePropertyIdentifiers[0]; }
const juce::Identifier& subPresetNameIdentifier() { return ZELNodeBasePropertyIdentifiers[1]; }
} // namespace

/** The standard load function as an object, so that loadSubPreset can tell, before it fades,
    that its node does not exist. */
struct ZELSubPresetActions::StandardLoad
{
    ZELSubPresetActions* actions;
    int nodeId;

    // Looks the node up again at call time rather than holding a pointer to it.
    void operator() (juce::ValueTree& subPreset) const { actions->applyToNode (nodeId, subPreset); }
};

ZELSubPresetActions::ZELSubPresetActions (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

//==============================================================================
void ZELSubPresetActions::loadSubPreset (juce::File& file, LoadFunction loadFunction, juce::String messageArgument, bool fade)
{
    // An empty path or a missing file returns silently, with no log line and no notice.
    if (file.getFullPathName().isEmpty() || ! file.existsAsFile())
        return;

    if (! loadFunction)
    {
        logLine (true, "Sub-preset " + file.getFullPathName() + " not loaded: no load function.");
        return;
    }

    // target<StandardLoad>() is non-null only when the function holds exactly a StandardLoad; a
    // custom load function skips this node check.
    if (const auto* standard = loadFunction.target<StandardLoad>(); standard != nullptr && findNode (standard->nodeId) == nullptr)
    {
        logLine (true, "Sub-preset " + file.getFullPathName() + " not loaded: no node " + juce::String (standard->nodeId) + ".");
        return;
    }

    // Read before fading, so that a damaged file costs no silence.
    juce::String problem;
    // On failure the tree is invalid and problem holds the reader's reason.
    auto subPreset = ZELGuardedReader::readTree (file, problem);

    // A standard sub-preset with neither section is some other document: nothing to load.
    if (subPreset.isValid() && loadFunction.target<StandardLoad>() != nullptr
         && ! subPreset.getChildWithName (getPresetSectionIdentifier (PresetSection::Node_Properties)).isValid()
         && ! subPreset.getChildWithName (getPresetSectionIdentifier (PresetSection::Parameters)).isValid())
    {
        // Clearing the tree sends this case down the error branch below, so it gets the same log
        // line and reveal question.
        subPreset = {};
        problem = "neither Node_Properties nor Parameters";
    }

    if (! subPreset.isValid())
    {
        logLine (true, "Sub-preset " + file.getFullPathName() + " not loaded: " + problem);
        // The user is asked whether to reveal the damaged file.
        ZELPresetIssues::raiseRevealQuestion (mProcessorInterface, ZELPresetIssues::errorLoading (file), file);
        return;
    }

    {
        // Fades back in however the load function returns.
        std::optional<ZELScopedFade> fadeGuard;

        // The optional makes the fade conditional; the guard ends at the closing brace, before the
        // finish message is posted.
        if (fade)
            fadeGuard.emplace (mProcessorInterface);

        // The tree is passed by non-const reference; applyToNode writes the node's bypass value
        // into it.
        loadFunction (subPreset);
    }

    // Posted once the load function returns, whatever it did.
    if (auto* bus = mProcessorInterface != nullptr ? mProcessorInterface->getMessageManagerInterface() : nullptr)
        bus->postMessage ("SUB_PRESET_LOAD_FINISHED", messageArgument, {}, {}, {});

    if (auto* analytics = mProcessorInterface != nullptr ? mProcessorInterface->getAnalyticsManagerInterface() : nullptr)
        analytics->pushSessionEvent (ZELEventTypes::SubPresetLoaded);
}

ZELSubPresetActions::LoadFunction ZELSubPresetActions::getStandardSubPresetLoadFunction (int nodeId)
{
    // Returned as a StandardLoad object, not a lambda, so loadSubPreset can recognise it by its
    // type.
    return StandardLoad { this, nodeId };
}

ZELProcessorNodeBase* ZELSubPresetActions::findNode (int nodeId) const
{
    // Null when either the processor interface or its graph manager is absent.
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;
    return graph != nullptr ? graph->getNodeProcessor (nodeId) : nullptr;
}

void ZELSubPresetActions::applyToNode (int nodeId, juce::ValueTree& subPreset)
{
    auto* node = findNode (nodeId);

    if (node == nullptr)
    {
        logLine (true, "Sub-preset not applied: no node " + juce::String (nodeId) + ".");
        return;
    }

    // A missing section gives an invalid tree; properties is not const because the bypass value is
    // written into it.
    auto properties = subPreset.getChildWithName (getPresetSectionIdentifier (PresetSection::Node_Properties));
    const auto parameters = subPreset.getChildWithName (getPresetSectionIdentifier (PresetSection::Parameters));

    // The suspension lasts to the end of the method, so reset below also runs while the node is
    // suspended.
    const ZELScopedNodeSuspension suspension (*node);
    node->stateInformationAboutToChange();

    // A sub-preset never changes whether the node is bypassed.
    if (node->getPropertyTree().hasProperty (bypassedIdentifier()) && properties.isValid())
        properties.setProperty (bypassedIdentifier(), node->getPropertyTree().getProperty (bypassedIdentifier()), nullptr);

    node->copyValueTree (properties, false);
    // Paired with the earlier stateInformationAboutToChange call, around the property copy.
    node->stateInformationUpdated (false);

    // Without a parameter manager the parameters are left unchanged and no unusable entries are
    // logged.
    if (auto* parameterManager = mProcessorInterface->getParameterManagerInterface())
    {
        // The lookup matches a short id against this node's own parameters and gives null when
        // none matches.
        ZELParameterSectionCheck::logUnusableEntries (mProcessorInterface, parameters, [node] (const juce::String& shortId)
        {
            for (auto* parameter : node->getParameterHandler().getParameters())
                if (parameter != nullptr && parameter->getParamInfo().id == shortId)
                    return parameter;

            return static_cast<ZELParameter*> (nullptr);
        });

        parameterManager->setParameterSubPresetValueTree (parameters, nodeId);
    }

    // Runs last, after the new properties and parameters are in place.
    node->reset();
}

//==============================================================================
juce::ValueTree ZELSubPresetActions::getStandardSubPreset (int nodeId, juce::String name)
{
    auto* node = findNode (nodeId);

    if (node == nullptr)
    {
        logLine (true, "No sub-preset built: no node " + juce::String (nodeId) + ".");
        return {};
    }

    // The node's type indexes NodeTypeString; an empty entry means no sub-preset is built.
    const auto typeName = ZELNodeDefines::NodeTypeString[node->getNodeType()];

    if (typeName.isEmpty())
    {
        logLine (true, "No sub-preset built: node " + juce::String (nodeId) + " has no known type.");
        return {};
    }

    // The name is written into the live node's property tree, so it stays on the node and is also
    // copied into the result.
    node->getPropertyTree().setProperty (subPresetNameIdentifier(), name, nullptr);

    juce::ValueTree result { juce::Identifier (typeName) };
    // Meta is created empty.
    result.getOrCreateChildWithName ("Meta", nullptr);
    auto properties = result.getOrCreateChildWithName (getPresetSectionIdentifier (PresetSection::Node_Properties), nullptr);
    auto parameters = result.getOrCreateChildWithName (getPresetSectionIdentifier (PresetSection::Parameters), nullptr);

    // Runs before the node's property tree is copied.
    node->prepareStateInformation();
    properties.copyPropertiesAndChildrenFrom (node->getPropertyTree(), nullptr);
    // Bypass is left out, matching the load side, which keeps the node's own bypass state.
    properties.removeProperty (bypassedIdentifier(), nullptr);

    if (auto* parameterManager = mProcessorInterface->getParameterManagerInterface())
        parameters.copyPropertiesAndChildrenFrom (parameterManager->getParameterSubPresetValueTree (nodeId), nullptr);

    return result;
}

//==============================================================================
juce::Array<juce::File> ZELSubPresetActions::_getMasterFileList (const juce::String& group) const
{
    juce::Array<juce::File> files;

    // Collects the XML files of each folder below the group's sub-presets folder, one folder after
    // another.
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
    // The tick compares the names case-insensitively through upper case; an empty current name
    // ticks no item.
    item.isTicked = currentName.isNotEmpty() && text.toUpperCase() == currentName.toUpperCase();
    return item;
}

void ZELSubPresetActions::logLine (bool isError, const juce::String& text) const
{
    // The isError flag picks the log level: error when set, warning otherwise.
    if (mProcessorInterface != nullptr)
        mProcessorInterface->getLogStream() << (isError ? ZELLog::error : ZELLog::warn) << text << ZELLog::flush;
}
