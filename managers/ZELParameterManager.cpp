/*
 * Keeps a table of host parameters by position, finds a host id's position through one map built
 * for the whole process, and moves parameter values to and from preset ValueTrees. Saving writes
 * each parameter's unmapped and mapped values as a child named by its host id (full state) or its
 * short id (one node's sub-preset). Restoring reads only the mapped value, clamps it into the
 * current range and sets it as saved. A full restore also gives every parameter the tree does not
 * name its default. Live values add the owning node's slot offset to the stored value.
 */
#include "managers/ZELParameterManager.h"

#include "constants/ZELParameterIdentifiers.h"
#include "constants/ZELPresetSections.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELParameter.h"
#include "platform/ZELApproximatelyEqual.h"
#include "core/ZELLogger.h"
#include "core/ZELSessionInfo.h"

#include <cmath>
#include <set>

namespace
{
// The table starts with this many empty rows; setParameter grows it for any higher index.
constexpr int numTableRows = 11;

/** The index of a host id, or -1. The ids are fixed: their look-up is made once for the process
    (a map of its own cost every instance 2,400 instructions a parameter). */
int indexOfHostId (const juce::String& hostId)
{
    // A function-local static is built once, on the first call, and the language makes that first
    // build thread-safe; emplace keeps the first index if StringID repeats a string.
    static const std::map<juce::String, int> indices = []
    {
        std::map<juce::String, int> result;

        for (int index = 0; index < ZELParameters::StringID.size(); ++index)
            result.emplace (ZELParameters::StringID[index], index);

        return result;
    }();

    const auto found = indices.find (hostId);
    return found != indices.end() ? found->second : -1;
}
} // namespace

ZELParameterManager::ZELParameterManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mParameters ((size_t) numTableRows, nullptr)
{
}

ZELParameterManager::~ZELParameterManager() = default;

void ZELParameterManager::setParameter (int index, ZELParameter* parameter)
{
    // A negative index is ignored rather than stored.
    if (index < 0)
        return;

    // Gaps are filled with null: index 14 on the 11 starting rows gives 15 rows, with rows 11 to
    // 13 empty.
    if ((size_t) index >= mParameters.size())
        mParameters.resize ((size_t) index + 1, nullptr);

    mParameters[(size_t) index] = parameter;
}

//==============================================================================
ZELParameter* ZELParameterManager::getParameterForID (int index)
{
    // Any index outside the table, including the -1 of an unknown host id, gives null.
    return juce::isPositiveAndBelow (index, (int) mParameters.size()) ? mParameters[(size_t) index] : nullptr;
}

float ZELParameterManager::getLiveParameterValue (int index)
{
    auto* parameter = getParameterForID (index);

    if (parameter == nullptr)
        return 0.0f;

    float offset = 0.0f;

    // Without a node there is no offset. For example, a value of 0.8 with a slot offset of 0.3
    // reads 1.1 and is clamped to 1.0.
    if (auto* node = getNode (parameter->getParamInfo().nodeId))
        offset = node->getParameterHandler().getSlotOffset (parameter->getParamInfo().nodeParameterIndex);

    return juce::jlimit (0.0f, 1.0f, parameter->getValue() + offset);
}

float ZELParameterManager::getLiveParameterMappedValue (int index)
{
    auto* parameter = getParameterForID (index);
    // Maps the offset, clamped live value, not the stored one.
    return parameter != nullptr ? parameter->mapValue (getLiveParameterValue (index)) : 0.0f;
}

ZELParameter* ZELParameterManager::getParameterForIdString (juce::String hostId)
{
    // A look-up never adds an entry, so it is safe from any thread.
    return getParameterForID (indexOfHostId (hostId));
}

//==============================================================================
juce::ValueTree ZELParameterManager::makeChild (const juce::Identifier& type, ZELParameter& parameter)
{
    juce::ValueTree child { type };
    // Both values are written, but a restore reads only the mapped one.
    child.setProperty (unmapped_value_identifier, (double) parameter.getValue(), nullptr);
    child.setProperty (mapped_value_identifier, (double) parameter.getMappedValue(), nullptr);
    return child;
}

juce::ValueTree ZELParameterManager::getParameterValueTree()
{
    juce::ValueTree tree { getPresetSectionIdentifier (PresetSection::Parameters) };
    // Without a processor the tree holds only the section identifier and no children.
    auto* processor = mProcessorInterface != nullptr ? mProcessorInterface->getProcessor() : nullptr;

    if (processor == nullptr)
        return tree;

    // Host parameters that are not ZELParameter are skipped.
    for (auto* hostParameter : processor->getParameters())
        if (auto* parameter = dynamic_cast<ZELParameter*> (hostParameter))
            tree.appendChild (makeChild (juce::Identifier (parameter->getParamInfo().hostId), *parameter), nullptr);

    return tree;
}

juce::ValueTree ZELParameterManager::getParameterSubPresetValueTree (int nodeId)
{
    juce::ValueTree tree { getPresetSectionIdentifier (PresetSection::Parameters) };

    for (auto* parameter : getNodeParameters (nodeId))
        tree.appendChild (makeChild (juce::Identifier (parameter->getParamInfo().id), *parameter), nullptr);

    return tree;
}

//==============================================================================
void ZELParameterManager::restoreMappedValue (ZELParameter& parameter, const juce::ValueTree& child, bool tellHost)
{
    const auto& range = parameter.getCurrentMapping().range;
    // A missing property reads as 0.0 and is then clamped into the range.
    double mapped = (double) child.getProperty (mapped_value_identifier, 0.0);

    // A value from outside that is not finite changes nothing (ZELHostValue's rule), instead
    // of carrying NaN into the host.
    if (! std::isfinite (mapped))
        return;

    // For example, a range of 20 to 20000 turns a saved 50000 into 20000.
    mapped = mapped < range.start ? range.start : juce::jmin (mapped, range.end);
    restoreMappedValue (parameter, (float) mapped, tellHost);
}

void ZELParameterManager::restoreMappedValue (ZELParameter& parameter, float mapped, bool tellHost)
{
    // Kept so that listeners hear only a real change.
    const auto before = parameter.getValue();
    parameter.setMappedValueAsSaved (mapped);

    if (tellHost && ! approximatelyEqual (parameter.getValue(), before))
        parameter.sendValueChangedMessageToListeners (parameter.getValue());
}

bool ZELParameterManager::isParameterLocked (const ZELParameter& parameter) const
{
    // Without session info no parameter counts as locked.
    auto* session = mProcessorInterface != nullptr ? mProcessorInterface->getSessionInfo() : nullptr;
    return session != nullptr && session->isParameterLocked (parameter.getParamInfo().hostId);
}

void ZELParameterManager::setParameterValueTree (juce::ValueTree tree, bool fromHostState)
{
    std::set<const ZELParameter*> named;

    for (const auto& child : tree)
    {
        // Children whose type is no known host id are skipped.
        auto* parameter = getParameterForIdString (child.getType().toString());

        if (parameter == nullptr)
            continue;

        // Recorded before the lock check, so a locked but named parameter is not reset to its
        // default below.
        named.insert (parameter);

        // Host state overrides locks and does not echo the value back to the host, which supplied
        // it.
        if (! fromHostState && isParameterLocked (*parameter))
            continue;

        restoreMappedValue (*parameter, child, ! fromHostState);
    }

    // A tree saved before a parameter existed has no entry for it: the parameter takes its
    // default, whatever it was set to before, so that the state sounds as it did when saved.
    // (A missing tree is no saved set at all and changes nothing.)
    if (! tree.isValid())
        return;

    juce::StringArray defaulted;

    for (auto* parameter : mParameters)
    {
        // Skips empty table rows, parameters the tree named, and locked parameters unless the
        // state comes from the host.
        if (parameter == nullptr || named.count (parameter) > 0 || (! fromHostState && isParameterLocked (*parameter)))
            continue;

        restoreMappedValue (*parameter, parameter->getCurrentMapping().defaultValue, ! fromHostState);
        defaulted.add (parameter->getParamInfo().hostId);
    }

    if (! defaulted.isEmpty() && mProcessorInterface != nullptr)
        mProcessorInterface->getLogStream() << ZELLog::warn << "Saved parameters have no value for "
                                            << defaulted.joinIntoString (", ") << "; their defaults were set."
                                            << ZELLog::flush;
}

void ZELParameterManager::setParameterSubPresetValueTree (juce::ValueTree tree, int nodeId)
{
    // The node's parameters are collected once, outside the loop over children.
    const auto parameters = getNodeParameters (nodeId);

    for (const auto& child : tree)
    {
        const auto shortId = child.getType().toString();

        // Matching uses the short id, and every match tells the host.
        for (auto* parameter : parameters)
            if (parameter->getParamInfo().id == shortId && ! isParameterLocked (*parameter))
                restoreMappedValue (*parameter, child, true);
    }
}

//==============================================================================
ZELProcessorNodeBase* ZELParameterManager::getNode (int nodeId) const
{
    // Each link may be missing; any gap gives null.
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;
    return graph != nullptr ? graph->getNodeProcessor (nodeId) : nullptr;
}

std::vector<ZELParameter*> ZELParameterManager::getNodeParameters (int nodeId)
{
    std::vector<ZELParameter*> result;

    if (auto* node = getNode (nodeId))
        for (auto* parameter : node->getParameterHandler().getParameters())
            if (parameter != nullptr)
                result.push_back (parameter);

    return result;
}

juce::ValueTree& ZELParameterManager::getNodeValueTree (int nodeId)
{
    // The caller gets a reference into the node itself, so edits through it change the node's
    // tree.
    if (auto* node = getNode (nodeId))
        return node->getPropertyTree();

    // No such node: an invalid tree, which every reader treats as empty.
    mMissingNodeTree = {};
    return mMissingNodeTree;
}
