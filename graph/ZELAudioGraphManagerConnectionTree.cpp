// The connection tree: how the graph manager saves its connections into presets and the plug-in
// state, by node name and (for the filter node) channel name, and restores them: only the
// standard connections are ever restored.

#include "graph/ZELAudioGraphManager.h"

#include "constants/ZELNodeDefines.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "graph/ZELGraphLog.h"
#include "graph/ZELNodeNames.h"
#include "graph/ZELProcessorNodeBase.h"
#include "platform/ZELSafeNumbers.h"

#include <algorithm>
#include <iterator>
#include <vector>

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

/** Whether the text names a channel of the node as a save writes it: the number for an I/O node,
    one of the filter node's channel names for that side. */
bool namesChannel (int nodeID, const juce::String& text, const std::map<juce::String, int>& filterIDs)
{
    if (isIONode (nodeID))
        return text == juce::String (ZELSafeNumbers::leadingInteger (text));

    return nodeID == OrvelFilterNodeID && filterIDs.find (text) != filterIDs.end();
}

/** What is wrong with one end of a saved connection, or an empty text. */
juce::String problemOfEnd (const juce::String& node, const juce::String& channel, const std::map<juce::String, int>& filterIDs)
{
    const int nodeID = getNodeID (node);

    if (nodeID < 0)
        return "unknown node \"" + node + "\"";

    if (! namesChannel (nodeID, channel, filterIDs))
        return "unknown channel \"" + channel + "\" of " + node;

    return {};
}

/** One saved connection as its four texts. */
struct SavedConnection
{
    juce::String sourceNode, sourceChannel, destinationNode, destinationChannel;

    bool operator== (const SavedConnection& other) const
    {
        return sourceNode == other.sourceNode && sourceChannel == other.sourceChannel
               && destinationNode == other.destinationNode && destinationChannel == other.destinationChannel;
    }

    juce::String describe() const
    {
        return sourceNode + " " + sourceChannel + " -> " + destinationNode + " " + destinationChannel;
    }
};

SavedConnection savedConnectionOf (const VarnockAudio::AudioProcessorGraph::Connection& connection)
{
    const int source = (int) connection.source.nodeID.uid;
    const int destination = (int) connection.destination.nodeID.uid;

    return { getNodeName (source), channelName (source, connection.source.channelIndex, ZELOrvelFilterNodeInfo::OutputIDToNameMap),
             getNodeName (destination),
             channelName (destination, connection.destination.channelIndex, ZELOrvelFilterNodeInfo::InputIDToNameMap) };
}

/** The first way the saved connections differ from the standard ones (in any order), or an empty
    text when they are exactly those. */
juce::String firstDeviation (const juce::ValueTree& tree, const std::vector<SavedConnection>& standard)
{
    using Statics = ZELAudioGraphManagerStatics;
    const juce::Identifier attributes[] = { Statics::SOURCE_NODE_IDENTIFIER, Statics::SOURCE_CHANNEL_IDENTIFIER,
                                            Statics::DESTINATION_NODE_IDENTIFIER, Statics::DESTINATION_CHANNEL_IDENTIFIER };
    std::vector<SavedConnection> seen;

    for (const auto& child : tree)
    {
        if (! child.hasType (Statics::CONNECTION_IDENTIFIER))
            return "unknown element <" + child.getType().toString() + ">";

        for (int i = 0; i < child.getNumProperties(); ++i)
            if (std::find (std::begin (attributes), std::end (attributes), child.getPropertyName (i)) == std::end (attributes))
                return "unknown attribute \"" + child.getPropertyName (i).toString() + "\"";

        for (const auto& attribute : attributes)
            if (! child.hasProperty (attribute))
                return "no attribute " + attribute.toString();

        const SavedConnection saved { child[attributes[0]].toString(), child[attributes[1]].toString(),
                                      child[attributes[2]].toString(), child[attributes[3]].toString() };

        for (const auto& problem : { problemOfEnd (saved.sourceNode, saved.sourceChannel, ZELOrvelFilterNodeInfo::OutputNameToIDMap),
                                     problemOfEnd (saved.destinationNode, saved.destinationChannel, ZELOrvelFilterNodeInfo::InputNameToIDMap) })
            if (problem.isNotEmpty())
                return problem;

        if (std::find (standard.begin(), standard.end(), saved) == standard.end())
            return "not a standard connection: " + saved.describe();

        if (std::find (seen.begin(), seen.end(), saved) != seen.end())
            return "duplicate connection " + saved.describe();

        seen.push_back (saved);
    }

    for (const auto& connection : standard)
        if (std::find (seen.begin(), seen.end(), connection) == seen.end())
            return "missing connection " + connection.describe();

    return {};
}
} // namespace

juce::ValueTree ZELAudioGraphManager::getConnectionsValueTree (juce::String type)
{
    juce::ValueTree tree { juce::Identifier (type) };

    for (const auto& connection : getConnections())
    {
        const auto saved = savedConnectionOf (connection);

        juce::ValueTree child { CONNECTION_IDENTIFIER };
        child.setProperty (SOURCE_NODE_IDENTIFIER, saved.sourceNode, nullptr);
        child.setProperty (SOURCE_CHANNEL_IDENTIFIER, saved.sourceChannel, nullptr);
        child.setProperty (DESTINATION_NODE_IDENTIFIER, saved.destinationNode, nullptr);
        child.setProperty (DESTINATION_CHANNEL_IDENTIFIER, saved.destinationChannel, nullptr);
        tree.appendChild (child, nullptr);
    }

    return tree;
}

void ZELAudioGraphManager::setConnectionsValueTree (juce::ValueTree tree)
{
    // Ends however this returns, so a failed restore can never leave the graph unable to rebuild.
    const ZELScopedGraphRebuildSuspension suspension (this);

    if (tree.getNumChildren() == 0)
    {
        // A section that is missing or empty names no connection: keep what the graph has, or
        // start from the standard connections when it has none.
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
    else
    {
        // The product has one audio path and nothing changes it while it runs, so saved
        // connections that are not exactly that path are damage: used, they could leave a
        // channel without its path. Either way the graph ends with the standard connections.
        std::vector<SavedConnection> standard;

        for (const auto& connection : getStandardConnections())
            standard.push_back (savedConnectionOf (connection));

        const auto deviation = firstDeviation (tree, standard);

        for (const auto& connection : getConnections())
            _removeConnectionAndUpdateDestinationNode (connection);

        connectDefaultTopology();

        if (deviation.isNotEmpty())
            ZELGraphLog::warn (mProcessorInterface, "Saved connections not used (" + deviation
                                                        + "); the standard connections were restored.");
    }

    for (auto* nodeBase : getNodeProcessors())
        setNodeBypassed (nodeBase->getNodeID(), getNodeBypassed (nodeBase->getNodeID()));
}
