#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class ZELProcessorNodeBase;
class ZELProcessorGroup;
class ZELProcessorGroupBank;

/** The view of the processor graph every component gets from the processor interface: node and
    channel connections by plain integers (node ids are positions + 1; channel 4096 is a node's
    MIDI channel), node bypass and preparation, suspension of automatic rebuilds, the saved
    connection tree and rebuild listeners. */
class ZELAudioGraphManagerInterface
{
public:
    /** Told on the message thread after every rebuild. */
    class GraphListener
    {
    public:
        virtual ~GraphListener() = default;
        virtual void renderingSequenceRebuilt() = 0;
    };

    virtual ~ZELAudioGraphManagerInterface() = default;

    virtual ZELProcessorNodeBase* getNodeProcessor (int node) = 0;

    /** Every node that is a node base, in node order. The list is kept from the graph's build, so
        reading it allocates nothing (the audio thread reads it). */
    virtual const juce::Array<ZELProcessorNodeBase*>& getNodeProcessors() = 0;

    virtual void createAndAddConnection (int sourceNode, int sourceChannel, int destinationNode,
                                         int destinationChannel, bool stereo) = 0;
    virtual void findAndRemoveConnection (int sourceNode, int sourceChannel, int destinationNode,
                                          int destinationChannel, bool stereo) = 0;
    virtual bool connectionExists (int sourceNode, int sourceChannel, int destinationNode, int destinationChannel) = 0;
    virtual bool sourceHasConnectionToDestination (int sourceNode, int destinationNode) = 0;
    virtual bool destinationContainsAnyConnections (int node, int channel) = 0;
    virtual void removeAllConnectionsToDestination (int node, int channel) = 0;
    virtual int getSourceNodeToDestination (int node, int channel) = 0;
    virtual void setNodeBypassed (int node, bool bypassed) = 0;
    virtual bool getNodeBypassed (int node) = 0;
    virtual ZELProcessorGroup* getProcessorGroup (int index) = 0;
    virtual ZELProcessorGroupBank* getProcessorGroupBank (int index) = 0;
    virtual juce::ValueTree getConnectionsValueTree (juce::String type) = 0;
    virtual void setConnectionsValueTree (juce::ValueTree tree) = 0;
    virtual void setRebuildGraphOnChange (bool shouldRebuild) = 0;
    virtual void resetGraph() = 0;
    virtual void prepareNode (int node) = 0;
    virtual void releaseNode (int node) = 0;

    /** Keeps the node's renders out (true: after the render in progress has left) or lets them
        in again (false); calls nest. */
    virtual void holdNodeRenders (int /*node*/, bool /*hold*/) {}
    virtual bool isGraphPrepared() = 0;
    virtual void rebuildGraph() = 0;
    virtual void notifyLatencyChangeInGraphNode() = 0;
    virtual bool didAnyNodeLatencyChanged() const = 0;
    virtual void addGraphListener (GraphListener* listener) = 0;
    virtual void removeGraphListener (GraphListener* listener) = 0;
};

/** Holds automatic graph rebuilds back for its lifetime (one nesting level), so that a batch of
    edits rebuilds once and an early return or exception cannot leave rebuilds suspended. */
class ZELScopedGraphRebuildSuspension
{
public:
    explicit ZELScopedGraphRebuildSuspension (ZELAudioGraphManagerInterface* graph) : mGraph (graph)
    {
        if (mGraph != nullptr)
            mGraph->setRebuildGraphOnChange (false);
    }

    ~ZELScopedGraphRebuildSuspension()
    {
        if (mGraph != nullptr)
            mGraph->setRebuildGraphOnChange (true);
    }

private:
    ZELAudioGraphManagerInterface* const mGraph;

    JUCE_DECLARE_NON_COPYABLE (ZELScopedGraphRebuildSuspension)
};
