/*
 * Wraps the graph so callers can edit connections with plain integer node ids and channels, and so
 * each connection the graph actually inserts or erases is reported to the node bases at both ends.
 * Bypass changes take the callback lock and close the render gate, then release or prepare the
 * node when the graph is prepared, before the node base and the graph node get the new state.
 * nodeListChanged caches the node bases for getNodeProcessors. Rebuild notices go to graph
 * listeners only once at least one listener has been added.
 */
#include "graph/ZELAudioGraphManager.h"

#include "constants/ZELNodeDefines.h"
#include "graph/ZELGraphLog.h"
#include "graph/ZELProcessorGroup.h"
#include "graph/ZELProcessorNodeBase.h"

ZELAudioGraphManager::ZELAudioGraphManager (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface)
{
}

ZELAudioGraphManager::~ZELAudioGraphManager()
{
    // Listeners, then banks and groups (each list from its last entry), then the graph itself.
    mProcessorGroupBanks.clear (true);
    mProcessorGroups.clear (true);
}

//==============================================================================
ZELAudioGraphManager::Node* ZELAudioGraphManager::getGraphNode (int node) const
{
    return getNodeForId (NodeID ((juce::uint32) node));
}

ZELProcessorNodeBase* ZELAudioGraphManager::getNodeProcessor (int node)
{
    if (auto* graphNode = getGraphNode (node))
        return dynamic_cast<ZELProcessorNodeBase*> (graphNode->getProcessor());

    return nullptr;
}

// Builds the new list aside and swaps it in, so mNodeBases never holds a partly filled list; graph
// nodes whose processor is not a node base are left out.
void ZELAudioGraphManager::nodeListChanged()
{
    juce::Array<ZELProcessorNodeBase*> nodeBases;

    for (auto& node : getNodes())
        if (auto* nodeBase = dynamic_cast<ZELProcessorNodeBase*> (node->getProcessor()))
            nodeBases.add (nodeBase);

    mNodeBases.swapWith (nodeBases);
}

//==============================================================================
ZELAudioGraphManager::Connection ZELAudioGraphManager::makeConnection (int s, int sc, int d, int dc)
{
    return { { NodeID ((juce::uint32) s), sc }, { NodeID ((juce::uint32) d), dc } };
}

void ZELAudioGraphManager::createAndAddConnection (int s, int sc, int d, int dc, bool stereo)
{
    // The add's result is not checked, so in stereo the second pair is tried even when the first
    // was refused.
    _addConnectionAndUpdateDestinationNode (makeConnection (s, sc, d, dc));

    // The recursive call passes false, so stereo adds exactly one more pair; for example sc 0 and
    // dc 2 give 0->2 and 1->3.
    if (stereo)
        createAndAddConnection (s, sc + 1, d, dc + 1, false);
}

void ZELAudioGraphManager::findAndRemoveConnection (int s, int sc, int d, int dc, bool stereo)
{
    // The graph refuses to erase a connection it does not hold, and then nobody is told.
    _removeConnectionAndUpdateDestinationNode (makeConnection (s, sc, d, dc));

    if (stereo)
        findAndRemoveConnection (s, sc + 1, d, dc + 1, false);
}

bool ZELAudioGraphManager::connectionExists (int s, int sc, int d, int dc)
{
    return isConnected (makeConnection (s, sc, d, dc));
}

bool ZELAudioGraphManager::sourceHasConnectionToDestination (int s, int d)
{
    auto* source = getGraphNode (s);
    auto* destination = getGraphNode (d);

    if (source == nullptr || destination == nullptr)
        return false;

    // Takes the topology lock before walking the source's outputs. It returns true at the first
    // output that reaches the destination, on any channel.
    const juce::ScopedLock tl (getTopologyLock());

    for (const auto& output : source->getOutputs())
        if (output.otherNode == destination)
            return true;

    return false;
}

bool ZELAudioGraphManager::destinationContainsAnyConnections (int node, int channel)
{
    auto* nodeBase = getNodeProcessor (node);

    if (nodeBase == nullptr)
        return false;

    // Reads the node base's own per-channel record rather than the graph's connections, so the
    // answer is whatever connectionChanged last stored.
    const auto& inputs = nodeBase->getInputChannelDetails();
    // isPositiveAndBelow rejects a negative or too-large channel before indexing, so those
    // channels report false.
    return juce::isPositiveAndBelow (channel, (int) inputs.size()) && inputs[(size_t) channel].connected;
}

void ZELAudioGraphManager::removeAllConnectionsToDestination (int node, int channel)
{
    for (const auto& connection : getConnections())
        if (connection.destination.nodeID.uid == (juce::uint32) node && connection.destination.channelIndex == channel)
            _removeConnectionAndUpdateDestinationNode (connection);
}

int ZELAudioGraphManager::getSourceNodeToDestination (int node, int channel)
{
    // With several sources on one channel, only the first in the graph's connection order is
    // returned; -1 means none.
    for (const auto& connection : getConnections())
        if (connection.destination.nodeID.uid == (juce::uint32) node && connection.destination.channelIndex == channel)
            return (int) connection.source.nodeID.uid;

    return -1;
}

//==============================================================================
bool ZELAudioGraphManager::_addConnectionAndUpdateDestinationNode (const Connection& connection)
{
    if (! insertConnection (connection))
        return false;

    notifyNodesOfConnection (connection, ZELAddConnection);
    return true;
}

bool ZELAudioGraphManager::_removeConnectionAndUpdateDestinationNode (const Connection& connection)
{
    if (! eraseConnection (connection))
        return false;

    notifyNodesOfConnection (connection, ZELRemoveConnection);
    return true;
}

void ZELAudioGraphManager::notifyNodesOfConnection (const Connection& connection, ZELAddOrRemove action)
{
    // Connections to a MIDI channel are added or removed without telling either node.
    if (connection.destination.isMIDI())
        return;

    const int sourceNode = (int) connection.source.nodeID.uid;
    const int destinationNode = (int) connection.destination.nodeID.uid;

    // Each end hears its own side and channel, plus the node and channel at the other end.
    if (auto* source = getNodeProcessor (sourceNode))
        source->connectionChanged (ZELOutputSide, action, connection.source.channelIndex,
                                   { destinationNode, connection.destination.channelIndex });

    if (auto* destination = getNodeProcessor (destinationNode))
        destination->connectionChanged (ZELInputSide, action, connection.destination.channelIndex,
                                        { sourceNode, connection.source.channelIndex });
}

std::vector<ZELAudioGraphManager::Connection> ZELAudioGraphManager::getStandardConnections()
{
    using namespace ZELNodeDefines;

    return { makeConnection (AudioInputNodeID, 0, OrvelFilterNodeID, 0), makeConnection (AudioInputNodeID, 1, OrvelFilterNodeID, 1),
             makeConnection (OrvelFilterNodeID, 0, AudioOutputNodeID, 0), makeConnection (OrvelFilterNodeID, 1, AudioOutputNodeID, 1) };
}

void ZELAudioGraphManager::connectDefaultTopology()
{
    // Rebuilding stays suspended while the four standard connections go in.
    const ZELScopedGraphRebuildSuspension suspension (this);

    for (const auto& connection : getStandardConnections())
        _addConnectionAndUpdateDestinationNode (connection);
}

//==============================================================================
void ZELAudioGraphManager::setNodeBypassed (int node, bool bypassed)
{
    auto* nodeBase = getNodeProcessor (node);
    auto* graphNode = getGraphNode (node);

    if (nodeBase == nullptr || graphNode == nullptr)
    {
        ZELGraphLog::warn (mProcessorInterface, "Bypass of node " + juce::String (node) + " ignored: no such processing node.");
        return;
    }

    // The property is written before the early return below, so getNodeBypassed reports the
    // requested state even when the graph flag already matched.
    nodeBase->getPropertyTree().setProperty (ZELNodeBasePropertyIdentifiers[0], bypassed, nullptr);

    if (graphNode->isBypassed() == bypassed)
        return;

    const juce::ScopedLock sl (getCallbackLock());
    // The gate stays closed until the function returns, so the prepare or release, the parameter
    // update and both flag writes all happen inside it.
    const ZELRenderGate::ScopedClose closed (getRenderGate());

    // A node is only released or prepared while the graph is prepared: bypassing releases a
    // prepared node, and un-bypassing prepares an unprepared one.
    if (bypassed && isGraphPrepared() && nodeBase->isPrepared())
        releaseNode (node);
    else if (! bypassed && isGraphPrepared() && ! nodeBase->isPrepared())
        prepareNode (node);

    if (auto* bypassParameter = nodeBase->getBypassParameter())
    {
        // The bypass parameter uses 1 for bypassed and 0 otherwise, and its listeners are notified
        // explicitly with that value.
        const float value = bypassed ? 1.0f : 0.0f;
        bypassParameter->setValue (value);
        bypassParameter->sendValueChangedMessageToListeners (value);
    }

    nodeBase->setBypassedState (bypassed);
    graphNode->setBypassedFlag (bypassed);
}

bool ZELAudioGraphManager::getNodeBypassed (int node)
{
    // Reads the stored property, not the graph node's flag. Both an unknown node and an unset
    // property give false.
    if (auto* nodeBase = getNodeProcessor (node))
        return (bool) nodeBase->getPropertyTree().getProperty (ZELNodeBasePropertyIdentifiers[0], false);

    return false;
}

ZELProcessorGroup* ZELAudioGraphManager::getProcessorGroup (int index)
{
    // The unsigned casts turn a negative index into a huge value, so one comparison rejects both
    // cases; for example -1 becomes 0xFFFFFFFF.
    return (unsigned int) index < (unsigned int) mProcessorGroups.size() ? mProcessorGroups[index] : nullptr;
}

ZELProcessorGroupBank* ZELAudioGraphManager::getProcessorGroupBank (int index)
{
    return (unsigned int) index < (unsigned int) mProcessorGroupBanks.size() ? mProcessorGroupBanks[index] : nullptr;
}

//==============================================================================
void ZELAudioGraphManager::setRebuildGraphOnChange (bool shouldRebuild)
{
    // Changes the suspension count by one in the requested direction, then calls topologyChanged.
    mRebuildSuspendCount.fetch_add (shouldRebuild ? 1 : -1);
    topologyChanged();
}

void ZELAudioGraphManager::rebuildGraph()
{
    topologyChanged();
}

void ZELAudioGraphManager::resetGraph()
{
    reset();
}

void ZELAudioGraphManager::prepareNode (int node)
{
    if (auto* graphNode = getGraphNode (node))
        prepareGraphNode (*graphNode);
}

void ZELAudioGraphManager::releaseNode (int node)
{
    if (auto* graphNode = getGraphNode (node))
        releaseGraphNode (*graphNode);
}

void ZELAudioGraphManager::holdNodeRenders (int node, bool hold)
{
    // Unknown ids are ignored. Holding closes only this node's render gate, and releasing opens
    // it.
    if (auto* graphNode = getGraphNode (node))
    {
        if (hold)
            graphNode->getRenderGate().close();
        else
            graphNode->getRenderGate().open();
    }
}

void ZELAudioGraphManager::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    VarnockAudio::AudioProcessorGraph::prepareToPlay (sampleRate, estimatedSamplesPerBlock);
    // Set only after the base class has prepared; setNodeBypassed checks it through
    // isGraphPrepared before preparing or releasing single nodes.
    mGraphPrepared = true;
}

void ZELAudioGraphManager::renderingSequenceRebuilt()
{
    // Nothing to post before any listener was added: an instance prepared with no editor
    // would only wake the message thread for nobody.
    if (! mGraphListeners.mayHaveListeners())
        return;

    // Always posted: listeners hear about a rebuild after the rebuilding call has returned.
    mGraphListeners.callExcludingOnMessageThread (nullptr, [] (GraphListener* listener)
    {
        listener->renderingSequenceRebuilt();
    }, true);
}
