// The connection tree: how the graph manager saves its connections into presets and the plug-in
// state, by node name and (for the filter node) channel name, and restores them.

#include "graph/ZELAudioGraphManager.h"

#include "constants/ZELNodeDefines.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "graph/ZELGraphLog.h"
#include "graph/ZELNodeNames.h"
#include "graph/ZELProcessorNodeBase.h"
#include "platform/ZELSafeNumbers.h"

namespace
{
using namespace ZELNodeDefines;

bool isIONode (int nodeID)
{
    return nodeID == AudioInputNodeID || nodeID == MidiInputNodeID
        || nodeID == AudioOutputNodeID || nodeID == MidiOutputNodeID;
}

juce::String channelName (int nodeID, int channel, const std::map<int, juce::String>& filterNames)
{
    if (isIONode (nodeID))
        return juce::String (channel);

    if (nodeID == OrvelFilterNodeID)
    {
        const auto found = filterNames.find (channel);

        if (found != filterNames.end())
            return found->second;
    }

    return "ERROR";
}

int channelIndex (int nodeID, const juce::String& text, const std::map<juce::String, int>& filterIDs)
{
    if (isIONode (nodeID))
        return ZELSafeNumbers::leadingInteger (text);

    if (nodeID == OrvelFilterNodeID)
    {
        const auto found = filterIDs.find (text);
        return found != filterIDs.end() ? found->second : -1;
    }

    return -1;
}
} // namespace

juce::ValueTree ZELAudioGraphManager::getConnectionsValueTree (juce::String type)
{
    juce::ValueTree tree { juce::Identifier (type) };

    for (const auto& connection : getConnections())
    {
        const int source = (int) connection.source.nodeID.uid;
        const int destination = (int) connection.destination.nodeID.uid;

        juce::ValueTree child { CONNECTION_IDENTIFIER };
        child.setProperty (SOURCE_NODE_IDENTIFIER, ZELNodeDefines::getNodeName (source), nullptr);
        child.setProperty (SOURCE_CHANNEL_IDENTIFIER,
                           channelName (source, connection.source.channelIndex, ZELOrvelFilterNodeInfo::OutputIDToNameMap),
                           nullptr);
        child.setProperty (DESTINATION_NODE_IDENTIFIER, ZELNodeDefines::getNodeName (destination), nullptr);
        child.setProperty (DESTINATION_CHANNEL_IDENTIFIER,
                           channelName (destination, connection.destination.channelIndex, ZELOrvelFilterNodeInfo::InputIDToNameMap),
                           nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

void ZELAudioGraphManager::setConnectionsValueTree (juce::ValueTree tree)
{
    // Ends however this returns, so a failed restore can never leave the graph unable to rebuild.
    const ZELScopedGraphRebuildSuspension suspension (this);

    std::vector<Connection> restored;

    for (const auto& child : tree)
    {
        if (! child.hasType (CONNECTION_IDENTIFIER))
            continue;

        const auto sourceName = child.getProperty (SOURCE_NODE_IDENTIFIER).toString();
        const auto destinationName = child.getProperty (DESTINATION_NODE_IDENTIFIER).toString();
        const int source = ZELNodeDefines::getNodeID (sourceName);
        const int destination = ZELNodeDefines::getNodeID (destinationName);

        if (source < 0 || destination < 0)
        {
            ZELGraphLog::warn (mProcessorInterface, "Saved connection skipped: unknown node \""
                                                        + (source < 0 ? sourceName : destinationName) + "\".");
            continue;
        }

        const int sourceChannel = channelIndex (source, child.getProperty (SOURCE_CHANNEL_IDENTIFIER).toString(),
                                                ZELOrvelFilterNodeInfo::OutputNameToIDMap);
        const int destinationChannel = channelIndex (destination, child.getProperty (DESTINATION_CHANNEL_IDENTIFIER).toString(),
                                                     ZELOrvelFilterNodeInfo::InputNameToIDMap);

        if (sourceChannel == -1 || destinationChannel == -1)
            continue;

        restored.push_back (makeConnection (source, sourceChannel, destination, destinationChannel));
    }

    const auto previous = getConnections();
    int accepted = 0;

    if (! restored.empty())
    {
        for (const auto& connection : previous)
            _removeConnectionAndUpdateDestinationNode (connection);

        for (const auto& connection : restored)
            if (_addConnectionAndUpdateDestinationNode (connection))
                ++accepted;
    }

    // A section that is missing, empty or unusable must not silence the plug-in: keep what the
    // graph had, or start from the fixed topology when it had nothing.
    if (accepted == 0)
    {
        if (! restored.empty())
            for (const auto& connection : previous)
                _addConnectionAndUpdateDestinationNode (connection);

        if (getConnections().empty())
        {
            connectDefaultTopology();
            ZELGraphLog::warn (mProcessorInterface, "Saved connections unusable; the standard connections were restored.");
        }
        else
        {
            ZELGraphLog::warn (mProcessorInterface, "Saved connections unusable; the present connections were kept.");
        }
    }

    for (auto* nodeBase : getNodeProcessors())
        setNodeBypassed (nodeBase->getNodeID(), getNodeBypassed (nodeBase->getNodeID()));
}
