#pragma once

#include "constants/ZELAudioGraphManagerStatics.h"
#include "graph/VarnockAudioProcessorGraph.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeConnectionTypes.h"
#include "parameters/ZELSafeListenerList.h"
#include "core/ZELProcessorInterface.h"

/** The system's processor graph: connects and disconnects node channels by plain integers and
    tells the node bases about every connection the graph really added or removed, switches node
    bypass, prepares and releases single nodes, suspends rebuilds around batches of edits (the
    suspension nests), saves the connections as a value tree and restores the standard ones from
    it (saved connections that are not exactly those are not used), and tells graph listeners
    about each rebuild on the message thread.

    Threads: as the graph (VarnockAudio::AudioProcessorGraph). Connections, bypass, the
    connection tree, rebuild suspension and listeners: the message thread. prepareNode and
    releaseNode: the thread that prepares, or the audio thread for a node the sequence finds
    unprepared. getNodeProcessors and getNodeProcessor: any thread, the audio thread included
    (the lists are fixed once the instance is built). */
class ZELAudioGraphManager : public VarnockAudio::AudioProcessorGraph,
                             public ZELAudioGraphManagerInterface,
                             public ZELProcessorAccess,
                             public ZELAudioGraphManagerStatics
{
public:
    explicit ZELAudioGraphManager (ZELProcessorInterface* processorInterface);
    ~ZELAudioGraphManager() override;

    //==============================================================================
    ZELProcessorNodeBase* getNodeProcessor (int node) override;
    const juce::Array<ZELProcessorNodeBase*>& getNodeProcessors() override { return mNodeBases; }

    void createAndAddConnection (int sourceNode, int sourceChannel, int destinationNode,
                                 int destinationChannel, bool stereo) override;
    void findAndRemoveConnection (int sourceNode, int sourceChannel, int destinationNode,
                                  int destinationChannel, bool stereo) override;
    bool connectionExists (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) override;
    bool sourceHasConnectionToDestination (int sourceNode, int destinationNode) override;
    bool destinationContainsAnyConnections (int node, int channel) override;
    void removeAllConnectionsToDestination (int node, int channel) override;
    int getSourceNodeToDestination (int node, int channel) override;

    void setNodeBypassed (int node, bool bypassed) override;
    bool getNodeBypassed (int node) override;

    ZELProcessorGroup* getProcessorGroup (int index) override;
    ZELProcessorGroupBank* getProcessorGroupBank (int index) override;

    juce::ValueTree getConnectionsValueTree (juce::String type) override;
    void setConnectionsValueTree (juce::ValueTree tree) override;

    void setRebuildGraphOnChange (bool shouldRebuild) override;
    void resetGraph() override;
    void prepareNode (int node) override;
    void releaseNode (int node) override;
    void holdNodeRenders (int node, bool hold) override;
    bool isGraphPrepared() override { return mGraphPrepared; }
    void rebuildGraph() override;
    void notifyLatencyChangeInGraphNode() override { setNodeLatencyChanged(); }
    bool didAnyNodeLatencyChanged() const override { return hasNodeLatencyChanged(); }
    void addGraphListener (GraphListener* listener) override { mGraphListeners.add (listener); }
    void removeGraphListener (GraphListener* listener) override { mGraphListeners.remove (listener); }

    //==============================================================================
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void renderingSequenceRebuilt() override;

    /** The product's one audio path, which nothing changes while it runs: audio in 0 and 1 to
        the filter node's inputs 0 and 1, its outputs 0 and 1 to audio out 0 and 1, and nothing
        on the MIDI nodes. */
    static std::vector<Connection> getStandardConnections();

    /** Adds the standard connections: what every instance starts with, and what every restore
        of saved connections ends with. */
    void connectDefaultTopology();

private:
    void nodeListChanged() override;

    /** The graph node with this plain integer id, or null. */
    Node* getGraphNode (int node) const;

    /** The connection between two node channels given as plain integers. */
    static Connection makeConnection (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel);

    /** Adds the connection and, when the graph accepted it, tells the node bases at both ends. */
    bool _addConnectionAndUpdateDestinationNode (const Connection& connection);

    /** Removes the connection and, when the graph had it, tells the node bases at both ends. */
    bool _removeConnectionAndUpdateDestinationNode (const Connection& connection);

    void notifyNodesOfConnection (const Connection& connection, ZELAddOrRemove action);

    juce::OwnedArray<ZELProcessorGroup> mProcessorGroups;
    juce::OwnedArray<ZELProcessorGroupBank> mProcessorGroupBanks;
    ZELSafeListenerList<GraphListener> mGraphListeners;
    bool mGraphPrepared = false;
    juce::Array<ZELProcessorNodeBase*> mNodeBases;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELAudioGraphManager)
};
