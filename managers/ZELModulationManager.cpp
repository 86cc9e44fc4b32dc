/*
 * Implements the modulation manager. Each slot-to-parameter connection is a graph connection into
 * input channel modulationChannelBase + slot of the parameter's node, plus per-slot properties in
 * that node's ValueTree, read and written through readProperty and writeProperty. Lookups run from
 * the processor interface to the parameter manager, the parameter, its node and the node's tree.
 * Every step yields null or an invalid tree rather than throwing, so a missing link turns reads
 * into defaults and writes into nothing. Creating or removing a connection edits the graph,
 * rewrites the slot properties, messages the parameter and updates the highlight state; a
 * preset-load message resets the highlight.
 */
#include "managers/ZELModulationManager.h"

#include "constants/ZELInterfaceColors.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELGraphLog.h"
#include "graph/ZELProcessorNodeBase.h"
#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "platform/ZELApproximatelyEqual.h"
#include "core/ZELAnalyticsManagerInterface.h"

#include <cmath>

namespace
{
// These values are cast to ZELCreationEditType in pushEditEvent.
constexpr int editKindModulationConnection = 2;
constexpr int editKindDepthModulationConnection = 3;
} // namespace

ZELModulationManager::Listener::~Listener()
{
    // Removes itself from the manager on destruction, so the list keeps no pointer to this
    // listener. With no processor interface or no manager, there is nothing to remove it from.
    if (auto* manager = mListenerProcessorInterface != nullptr ? mListenerProcessorInterface->getModulationManager() : nullptr)
        manager->removeListener (this);
}

//==============================================================================
ZELModulationManager::ZELModulationManager (ZELProcessorInterface* processorInterface)
    : ZELMessageListener (processorInterface),
      ZELProcessorAccess (processorInterface),
      mMatrixState (std::make_unique<ZELModulationMatrixState> (processorInterface)),
      mHighlightState (std::make_unique<ZELModulationHighlightState> (processorInterface)),
      mPanelState (std::make_unique<ZELModulationPanelState> (processorInterface)),
      mModulatorColours { ZELInterfaceDefines::Colors::YELLOW_100, ZELInterfaceDefines::Colors::YELLOW_200,
                          ZELInterfaceDefines::Colors::PURPS_200, ZELInterfaceDefines::Colors::BLUE_300,
                          ZELInterfaceDefines::Colors::MONO_300, ZELInterfaceDefines::Colors::MONO_400 }
{
    // Subscribes to the preset-load message, which messageReceived answers by resetting the
    // highlight.
    listenToMessage ("PRESET_LOAD_FINISHED");
}

ZELModulationManager::~ZELModulationManager()
{
    mRememberedAmounts.clear();
    mPanelState.reset();
    mHighlightState.reset();
    mMatrixState.reset();
}

void ZELModulationManager::messageReceived (const ZELMessage* message)
{
    if (message != nullptr && message->id == "PRESET_LOAD_FINISHED")
        mHighlightState->resetToDefaultHighlight();
}

//==============================================================================
ZELParameter* ZELModulationManager::getParameter (int parameterIndex) const
{
    // Tolerates a null processor interface or parameter manager. An unknown index is logged as a
    // warning and yields null, which every caller here treats as nothing to do.
    auto* parameters = mProcessorInterface != nullptr ? mProcessorInterface->getParameterManagerInterface() : nullptr;
    auto* parameter = parameters != nullptr ? parameters->getParameterForID (parameterIndex) : nullptr;

    if (parameter == nullptr)
        ZELGraphLog::warn (mProcessorInterface, "Modulation: no parameter " + juce::String (parameterIndex) + ".");

    return parameter;
}

ZELAudioGraphManagerInterface* ZELModulationManager::getGraph() const
{
    return mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;
}

ZELProcessorNodeBase* ZELModulationManager::getNode (const ZELParameter& parameter) const
{
    auto* graph = getGraph();
    return graph != nullptr ? graph->getNodeProcessor (parameter.getParamInfo().nodeId) : nullptr;
}

juce::ValueTree ZELModulationManager::getNodeTree (const ZELParameter& parameter) const
{
    auto* node = getNode (parameter);
    // Gives an invalid tree when the node is missing. getProperty on it yields a void var, and
    // writeProperty skips the write.
    return node != nullptr ? node->getPropertyTree() : juce::ValueTree();
}

juce::var ZELModulationManager::readProperty (int parameterIndex, int slot, ZELParamInfo::ModulatorPropertyType type)
{
    auto* parameter = getParameter (parameterIndex);

    if (parameter == nullptr)
        return {};

    // The property name is built by the parameter's info from the property type and the slot, so
    // each slot of a parameter has properties of its own.
    return getNodeTree (*parameter).getProperty (parameter->getParamInfo().getModIdentifier (type, slot));
}

void ZELModulationManager::writeProperty (int parameterIndex, int slot, ZELParamInfo::ModulatorPropertyType type,
                                          const juce::var& value)
{
    auto* parameter = getParameter (parameterIndex);

    if (parameter == nullptr)
        return;

    auto tree = getNodeTree (*parameter);

    // The undo manager is null, so these writes enter no undo history.
    if (tree.isValid())
        tree.setProperty (parameter->getParamInfo().getModIdentifier (type, slot), value, nullptr);
}

//==============================================================================
void ZELModulationManager::setModulationAmount (int parameterIndex, int slot, float amount)
{
    writeProperty (parameterIndex, slot, ZELParamInfo::ModAmount, (double) amount);
}

float ZELModulationManager::getModulationAmount (int parameterIndex, int slot)
{
    const auto value = readProperty (parameterIndex, slot, ZELParamInfo::ModAmount);
    // A void var means the property was never written, or that the parameter or node is missing;
    // it reads as 0.
    return value.isVoid() ? 0.0f : (float) value;
}

void ZELModulationManager::setModulationBipolar (int parameterIndex, int slot, bool bipolar)
{
    writeProperty (parameterIndex, slot, ZELParamInfo::ModBiPolar, bipolar);
}

bool ZELModulationManager::isModulationBiPolar (int parameterIndex, int slot)
{
    const auto value = readProperty (parameterIndex, slot, ZELParamInfo::ModBiPolar);
    return ! value.isVoid() && (bool) value;
}

bool ZELModulationManager::isModulationBypassed (int parameterIndex, int slot)
{
    const auto value = readProperty (parameterIndex, slot, ZELParamInfo::ModBypass);
    return ! value.isVoid() && (bool) value;
}

float ZELModulationManager::getDepthModulationRange (int parameterIndex, int slot)
{
    const auto value = readProperty (parameterIndex, slot, ZELParamInfo::DepthModRange);
    return value.isVoid() ? 0.0f : (float) value;
}

//==============================================================================
bool ZELModulationManager::isSlotUsable (const ZELParameter& parameter, int slot, const char* operation) const
{
    // The channel is the modulation channel base plus the slot. For example, base 4 with slot 2
    // gives channel 6, usable only when the node has at least 7 input channels.
    const int channel = parameter.getParamInfo().modulationChannelBase + slot;
    auto* node = getNode (parameter);

    if (node != nullptr && juce::isPositiveAndBelow (channel, node->getTotalNumInputChannels()))
        return true;

    ZELGraphLog::warn (mProcessorInterface, juce::String ("Modulation: ") + operation + " of " + parameter.getParamInfo().hostId
                                                + " from slot " + juce::String (slot) + " refused: no such input channel.");
    return false;
}

void ZELModulationManager::addGraphConnection (const ZELParameter& parameter, int slot)
{
    if (auto* graph = getGraph())
        graph->createAndAddConnection (modulatorNodeID, 0, parameter.getParamInfo().nodeId,
                                       parameter.getParamInfo().modulationChannelBase + slot, false);
}

void ZELModulationManager::removeGraphConnection (const ZELParameter& parameter, int slot)
{
    if (auto* graph = getGraph())
        graph->findAndRemoveConnection (modulatorNodeID, 0, parameter.getParamInfo().nodeId,
                                        parameter.getParamInfo().modulationChannelBase + slot, false);
}

void ZELModulationManager::pushEditEvent (int kind)
{
    if (auto* analytics = mProcessorInterface != nullptr ? mProcessorInterface->getAnalyticsManagerInterface() : nullptr)
        analytics->pushEditEvent ((ZELCreationEditType) kind);
}

//==============================================================================
void ZELModulationManager::createModulationConnection (int parameterIndex, int slot)
{
    auto* parameter = getParameter (parameterIndex);

    // Non-modulatable parameters and slots without an input channel are refused before anything
    // changes: no analytics event, no graph edit, no property write.
    if (parameter == nullptr || ! parameter->getParamInfo().isModulatable)
        return;

    if (! isSlotUsable (*parameter, slot, "connection"))
        return;

    pushEditEvent (editKindModulationConnection);
    addGraphConnection (*parameter, slot);

    const float value = parameter->getValue();
    float amount;
    const auto found = mRememberedAmounts.find (parameterIndex);

    if (found != mRememberedAmounts.end())
    {
        // A remembered amount is reused. Its sign is flipped when the parameter sits at 1.0, so
        // the modulation points down into the range rather than past its top.
        amount = approximatelyEqual (value, 1.0f) ? -found->second : found->second;
    }
    else
    {
        // A parameter near its top starts with the room left above it.
        amount = value + 0.25f > 1.0f ? 1.0f - value : 0.25f;
    }

    // Without a remembered amount, value 0.9 gives 1.0 - 0.9 = 0.1 and value 0.5 gives 0.25.
    // jlimit keeps a remembered amount within -1 to 1.
    setModulationAmount (parameterIndex, slot, juce::jlimit (-1.0f, 1.0f, amount));
    parameter->sendModulatorConnectionChangedMessage (slot);
    // Selecting the slot in the highlight state also makes it the highlighted modulator.
    mHighlightState->setSelectedModulator (slot);
}

ZELModulationManager::RemovedConnection ZELModulationManager::removeModulationConnection (int parameterIndex, int slot)
{
    RemovedConnection result;
    auto* parameter = getParameter (parameterIndex);

    if (parameter == nullptr)
        return result;

    // From here on the result is marked valid. It holds whatever the reads give, so defaults stand
    // in for values that are missing.
    result.valid = true;
    result.slot = slot;
    result.parameterIndex = parameterIndex;
    result.amount = getModulationAmount (parameterIndex, slot);
    result.bypassed = isModulationBypassed (parameterIndex, slot);
    result.bipolar = isModulationBiPolar (parameterIndex, slot);

    const auto skew = readProperty (parameterIndex, slot, ZELParamInfo::ModRemapSkew);
    result.remapSkew = skew.isVoid() ? 0.0f : (float) skew;

    // The slot's properties are set back to what unset ones read as (0, false, false, 0) before
    // the graph connection goes, so a later connection on this slot does not inherit them.
    writeProperty (parameterIndex, slot, ZELParamInfo::ModAmount, 0.0);
    writeProperty (parameterIndex, slot, ZELParamInfo::ModBypass, false);
    writeProperty (parameterIndex, slot, ZELParamInfo::ModBiPolar, false);
    writeProperty (parameterIndex, slot, ZELParamInfo::ModRemapSkew, 0.0);

    auto* graph = getGraph();
    const auto& info = parameter->getParamInfo();

    // A depth connection is looked for at the same destination channel. When one is there it is
    // removed first, and its range is kept in the result with source -1.
    if (info.isModulatable && graph != nullptr
        && graph->destinationContainsAnyConnections (info.nodeId, info.modulationChannelBase + slot))
    {
        result.depth = removeDepthModulationConnection (parameterIndex, -1, slot);
        result.hadDepth = true;
    }

    removeGraphConnection (*parameter, slot);
    parameter->sendModulatorConnectionChangedMessage (slot);
    // Clears the slot from the highlight and from the default highlight where it matches, then
    // notifies listeners.
    mHighlightState->sanitizeModulationHighlightState (slot);
    return result;
}

void ZELModulationManager::createDepthModulationConnection (int parameterIndex, int slot)
{
    auto* parameter = getParameter (parameterIndex);

    if (parameter == nullptr || ! isSlotUsable (*parameter, slot, "depth connection"))
        return;

    pushEditEvent (editKindDepthModulationConnection);
    addGraphConnection (*parameter, slot);

    // The current amount moves into the depth range and the amount drops to 0: amount 0.3 becomes
    // range 0.3 with amount 0.
    const float amount = getModulationAmount (parameterIndex, slot);
    writeProperty (parameterIndex, slot, ZELParamInfo::DepthModRange, (double) amount);
    setModulationAmount (parameterIndex, slot, 0.0f);

    mHighlightState->setSelectedModulator (slot);
    parameter->sendModulatorConnectionChangedMessage (slot);
}

std::pair<int, float> ZELModulationManager::removeDepthModulationConnection (int parameterIndex, int depthSource, int slot)
{
    auto* parameter = getParameter (parameterIndex);

    if (parameter == nullptr)
        return { depthSource, 0.0f };

    const float amount = getModulationAmount (parameterIndex, slot);
    const float range = getDepthModulationRange (parameterIndex, slot);
    const float previousRange = range;

    writeProperty (parameterIndex, slot, ZELParamInfo::DepthModRange, 0.0);

    float newAmount;

    // Folds the range back into the amount. An amount of 0 takes the range; opposite signs keep
    // the amount; matching signs add and clamp, so 0.6 + 0.7 gives 1.0. std::signbit counts -0.0
    // as negative.
    if (amount == 0.0f)
        newAmount = range;
    else if (std::signbit (amount) != std::signbit (range))
        newAmount = amount;
    else
        newAmount = juce::jlimit (-1.0f, 1.0f, amount + range);

    setModulationAmount (parameterIndex, slot, newAmount);
    removeGraphConnection (*parameter, slot);
    parameter->sendModulatorConnectionChangedMessage (slot);
    mHighlightState->sanitizeModulationHighlightState (depthSource);

    // Returns the range as it was before it was zeroed, paired with the depthSource passed in.
    return { depthSource, previousRange };
}

bool ZELModulationManager::isNewModConnectionAcceptable (int parameterIndex, int slot)
{
    auto* parameter = getParameter (parameterIndex);
    auto* graph = getGraph();

    if (parameter == nullptr || graph == nullptr)
        return false;

    const auto& info = parameter->getParamInfo();

    // A connection already at the slot's channel makes a second one unacceptable.
    if (info.isModulatable && graph->connectionExists (modulatorNodeID, 0, info.nodeId, info.modulationChannelBase + slot))
        return false;

    // No loops: the parameter's node must not already feed the modulator.
    if (graph->sourceHasConnectionToDestination (info.nodeId, modulatorNodeID))
        return false;

    if (info.nodeId == -1)
        return false;

    // A missing modulator node belongs to no processor group, so the group test has nothing to refuse.
    return true;
}

void ZELModulationManager::sendConnectionBypassChangedMessage (int parameterIndex, int slot)
{
    // Only announces the bypass change; this method does not write the bypass property itself.
    mListeners.callExcludingOnMessageThread (nullptr, [parameterIndex, slot] (Listener* l)
    {
        l->connectionBypassStateChanged (parameterIndex, slot);
    });
}
