#pragma once

#include "graph/ZELNeutralProcessor.h"
#include "graph/ZELRenderGate.h"

#include <atomic>
#include <memory>
#include <vector>

namespace VarnockAudio
{
template <typename FloatType>
class GraphRenderSequence;

class RenderSequenceBuilder;

/** The instance's internal audio network: nodes that each wrap one processor, and connections
    between node channels. Every change of topology or preparation is compiled into a render
    sequence that is swapped in under the callback lock; processBlock only runs that sequence.

    Node ids are positions: the node whose id is n is the n-th node added (1-based); addNode
    refuses any other id. The graph never assigns ids and never removes a single node.

    Threads:
    - addNode and clear: while the instance is built or torn down, with no block running.
    - Connection edits and queries, rebuild suspension: the message thread (edits elsewhere
      post their rebuild to it). Edits take the topology lock; a rebuild holds it while it
      reads the lists.
    - prepareToPlay, releaseResources, setNonRealtime: the host's thread, or the audio thread
      when the processor re-prepares between blocks. They take the callback lock against each
      other and close the render gate against a render.
    - processBlock: the audio thread; it runs the published sequence inside the render gate
      and takes no lock: a render never waits for another thread. A new sequence is published
      and the old one freed after the render that may still hold it has left; while the gate is
      closed (a preparation, a release, a node switch) a render gives silence. An offline
      render (non-realtime) may build the sequence on its own thread and waits, boundedly, for a
      rebuild it cannot run itself.
    - A node's render runs inside the node's own gate (Node::getRenderGate), which its
      preparation, its release and a suspension close: the graph takes neither the node's nor
      its processor's lock around a render.
    - Rebuilds (handleAsyncUpdate): the message thread, or the thread that prepares.
    - getNodeForId: any thread (the node list only grows while the instance is built). */
class AudioProcessorGraph : public ZELNeutralProcessor<juce::AudioProcessor>,
                            private juce::AsyncUpdater
{
public:
    class AudioGraphIOProcessor;
    using RenderSequenceFloat = GraphRenderSequence<float>;

    /** The channel index that names a node's MIDI input or output. */
    static constexpr int midiChannelIndex = 0x1000;

    struct NodeID
    {
        NodeID() = default;
        explicit constexpr NodeID (juce::uint32 id) : uid (id) {}

        bool operator== (const NodeID& other) const noexcept { return uid == other.uid; }
        bool operator!= (const NodeID& other) const noexcept { return uid != other.uid; }
        bool operator< (const NodeID& other) const noexcept { return uid < other.uid; }

        juce::uint32 uid = 0;
    };

    struct NodeAndChannel
    {
        NodeID nodeID;
        int channelIndex = 0;

        bool isMIDI() const noexcept { return channelIndex == midiChannelIndex; }

        bool operator== (const NodeAndChannel& other) const noexcept
        {
            return nodeID == other.nodeID && channelIndex == other.channelIndex;
        }

        bool operator!= (const NodeAndChannel& other) const noexcept { return ! operator== (other); }

        bool operator< (const NodeAndChannel& other) const noexcept
        {
            if (nodeID != other.nodeID)
                return nodeID < other.nodeID;

            return channelIndex < other.channelIndex;
        }
    };

    struct Connection
    {
        Connection() = default;
        Connection (NodeAndChannel sourceEnd, NodeAndChannel destinationEnd) noexcept
            : source (sourceEnd), destination (destinationEnd) {}

        bool operator== (const Connection& other) const noexcept
        {
            return source == other.source && destination == other.destination;
        }

        bool operator!= (const Connection& other) const noexcept { return ! operator== (other); }

        /** Source node, then destination node, then source channel, then destination channel. */
        bool operator< (const Connection& other) const noexcept;

        NodeAndChannel source;
        NodeAndChannel destination;
    };

    /** One node of the graph: owns its processor and records the connections at its channels. */
    class Node : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Node>;

        /** One connection seen from this node: the node and channel at the far end, and the
            channel on this node. */
        struct Link
        {
            Node* otherNode = nullptr;
            int otherChannel = 0;
            int thisChannel = 0;

            bool operator== (const Link& other) const noexcept
            {
                return otherNode == other.otherNode
                    && otherChannel == other.otherChannel
                    && thisChannel == other.thisChannel;
            }
        };

        ~Node() override = default;

        const NodeID nodeID;

        juce::AudioProcessor* getProcessor() const noexcept { return mProcessor.get(); }

        const std::vector<Link>& getInputs() const noexcept { return mInputs; }
        const std::vector<Link>& getOutputs() const noexcept { return mOutputs; }

        /** The processor's bypass parameter when it has one, otherwise the node's own flag. */
        bool isBypassed() const;

        /** The node's own flag, used when the processor has no bypass parameter. */
        void setBypassedFlag (bool shouldBeBypassed) noexcept { mBypassed.exchange (shouldBeBypassed); }

        bool isPrepared() const noexcept { return mPrepared.load(); }

        /** Serialises preparation and release between the threads that do them; a render does
            not take it (see getRenderGate). */
        juce::CriticalSection& getProcessorLock() noexcept { return mProcessorLock; }

        /** The node's render runs inside it; preparation, release and suspension close it. */
        ZELRenderGate& getRenderGate() noexcept { return mRenderGate; }

        /** Hands an IO processor its graph and sizes its channels; other processors are untouched. */
        void setParentGraph (AudioProcessorGraph* graph);

    private:
        friend class AudioProcessorGraph;

        Node (NodeID id, std::unique_ptr<juce::AudioProcessor> processor) noexcept;

        void prepare (double sampleRate, int blockSize, AudioProcessorGraph* graph);
        void unprepare();
        bool hasOutput (const Link& link) const;

        std::unique_ptr<juce::AudioProcessor> mProcessor;
        std::atomic<bool> mPrepared { false };
        std::atomic<bool> mBypassed { false };
        std::vector<Link> mInputs, mOutputs;
        juce::CriticalSection mProcessorLock;
        ZELRenderGate mRenderGate;

        JUCE_DECLARE_NON_COPYABLE (Node)
    };

    AudioProcessorGraph();
    ~AudioProcessorGraph() override;

    //==============================================================================
    /** Adds a node at the next position, whose id must be the node count + 1; null (and the
        processor destroyed) when the processor is null, is this graph, is already owned by a
        node, or the id is not the next position. */
    Node::Ptr addNode (std::unique_ptr<juce::AudioProcessor> processor, NodeID id);

    /** Removes all nodes and connections. */
    void clear();

    int getNumNodes() const noexcept { return (int) mNodes.size(); }

    /** The node at position id - 1, or null when the id is outside 1 ... node count. */
    Node* getNodeForId (NodeID id) const;

    const std::vector<Node::Ptr>& getNodes() const noexcept { return mNodes; }

    /** Every accepted connection once, sorted. */
    std::vector<Connection> getConnections() const;

    /** Whether the graph holds exactly this connection. */
    bool isConnected (const Connection& connection) const;

    /** Adds a legal connection; false (and nothing changed) when it is refused. */
    bool insertConnection (const Connection& connection);

    /** Removes a connection; false when it does not exist. */
    bool eraseConnection (const Connection& connection);

    //==============================================================================
    /** Whether a render sequence built for the current settings is installed. */
    bool isRenderSequencePrepared() const noexcept { return mPrepared.load(); }

    /** Raised by every rebuild; the processor re-reports its latency and clears it. */
    bool wasSequenceRebuilt() const noexcept { return mSequenceRebuilt.load(); }
    void clearSequenceRebuilt() noexcept { mSequenceRebuilt.exchange (false); }

    bool hasNodeLatencyChanged() const noexcept { return mNodeLatencyChanged.load(); }
    void setNodeLatencyChanged() noexcept { mNodeLatencyChanged.exchange (true); }
    void clearNodeLatencyChanged() noexcept { mNodeLatencyChanged.exchange (false); }

    /** Automatic rebuilds run only while this is 0. */
    int getRebuildSuspendCount() const noexcept { return mRebuildSuspendCount.load(); }

    /** How long an offline render waits for a rebuild it cannot run itself (rebuilds are
        suspended) before it renders the block silent. A rebuild takes milliseconds: only one
        that never comes reaches this bound. */
    static constexpr int offlineRebuildWaitMs = 2000;

    //==============================================================================
    const juce::String getName() const override { return "Audio Graph"; }
    void prepareToPlay (double sampleRate, int estimatedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    void reset() override;
    void setNonRealtime (bool isProcessingNonRealtime) noexcept override;

    bool supportsDoublePrecisionProcessing() const override { return false; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return true; }
    int getNumPrograms() override { return 0; }

    /** Called at the end of every rebuild. */
    virtual void renderingSequenceRebuilt() {}

    /** Called after a node was added or the graph was cleared. */
    virtual void nodeListChanged() {}

    /** Rebuilds now unless rebuilds are suspended. */
    void handleAsyncUpdate() override;

protected:
    /** Runs after every edit, and whenever the manager asks for a rebuild: rebuilds at once on
        the message thread, posts the rebuild from any other thread; only while rebuilds are not
        suspended and the graph is prepared. */
    void topologyChanged();

    /** Prepare or release one node with the graph's current settings, as a rebuild does. */
    void prepareGraphNode (Node& node);
    void releaseGraphNode (Node& node);

    /** Edits to the node and connection lists take this lock; a rebuild holds it while it reads
        them, so an edit on the message thread cannot race a rebuild started by prepareToPlay on
        the audio thread. Taken before the callback lock, never after it. */
    juce::CriticalSection& getTopologyLock() const noexcept { return mTopologyLock; }

    /** Every render runs inside it; closing it turns renders away (they give silence). */
    ZELRenderGate& getRenderGate() noexcept { return mRenderGate; }

    /** Changed only through the graph manager (message thread): -1 to suspend, +1 to resume.
        Read by rebuilds on any thread and by the offline render. */
    std::atomic<int> mRebuildSuspendCount { 0 };

private:
    friend class AudioGraphIOProcessor;
    friend class RenderSequenceBuilder;

    struct PrepareSettings
    {
        ProcessingPrecision precision = singlePrecision;
        double sampleRate = 0.0;
        int blockSize = 0;
        bool valid = false;

        bool operator== (const PrepareSettings& other) const noexcept
        {
            return precision == other.precision && sampleRate == other.sampleRate
                && blockSize == other.blockSize && valid == other.valid;
        }

        bool operator!= (const PrepareSettings& other) const noexcept { return ! operator== (other); }
    };

    void buildRenderingSequence();
    void releaseAllNodes();

    /** Offline render, off the message thread: builds the sequence here once rebuilds are not
        suspended, or waits for another thread's rebuild, at most offlineRebuildWaitMs. */
    void waitForSequenceOffline();

    /** The sequence of the render in progress (the graph's IO nodes read it during a render). */
    RenderSequenceFloat* getCurrentSequence() const noexcept { return mRendering; }

    /** Publishes the owned sequence to the renders and frees the one before once no render
        holds it. */
    void publishSequence (std::unique_ptr<RenderSequenceFloat> sequence);

    /** The connection as its source node's output list records it. */
    static Node::Link outputLinkOf (const Connection& connection, Node& destination) noexcept;

    // The connections are the nodes' output (and input) links; there is no separate list.
    std::vector<Node::Ptr> mNodes;
    std::unique_ptr<RenderSequenceFloat> mRenderSequence; // owned; swapped under the callback lock
    std::atomic<RenderSequenceFloat*> mPublishedSequence { nullptr };
    RenderSequenceFloat* mRendering = nullptr; // the audio thread's, during a render
    ZELRenderGate mRenderGate;
    PrepareSettings mPreparedFor;
    std::atomic<bool> mPrepared { false };
    std::atomic<bool> mNodeLatencyChanged { false };
    std::atomic<bool> mSequenceRebuilt { false };
    std::atomic<bool> mNonRealtimeFlag { false };
    juce::WaitableEvent mSequenceInstalled;
    mutable juce::CriticalSection mTopologyLock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AudioProcessorGraph)
};
} // namespace VarnockAudio
