#pragma once

#include "graph/VarnockGraphRenderSequence.h"

#include <map>
#include <set>
#include <unordered_map>
#include <vector>

namespace VarnockAudio
{
/** Compiles the graph's nodes and connections into a render sequence: orders the nodes so that
    each runs after its sources, gives every node channel a slot of a shared buffer pool, reuses
    slots once nothing downstream reads them, mixes several sources into one input, copies a
    shared buffer before a node may overwrite it, and delays inputs so that every input of a node
    lines up with its slowest source. It also works out the latency of the whole graph.

    Constructing it does the whole build. */
class RenderSequenceBuilder
{
public:
    using Graph = AudioProcessorGraph;
    using Sequence = AudioProcessorGraph::RenderSequenceFloat;
    using Node = Graph::Node;
    using NodeID = Graph::NodeID;
    using NodeAndChannel = Graph::NodeAndChannel;

    RenderSequenceBuilder (Graph& graph, Sequence& sequence);

    int getTotalLatency() const noexcept { return mTotalLatency; }

    /** Reserved node ids of the slot lists. */
    static constexpr juce::uint32 noOwnerNodeID = 0x7ffffffd;
    static constexpr juce::uint32 silentNodeID = 0x7ffffffe;
    static constexpr juce::uint32 freeNodeID = 0x7fffffff;

    /** What one buffer slot currently holds. */
    struct AssignedBuffer
    {
        NodeAndChannel channel;

        static AssignedBuffer silent() { return { { NodeID (silentNodeID), 0 } }; }
        static AssignedBuffer free() { return { { NodeID (freeNodeID), 0 } }; }

        bool isAssigned() const noexcept { return channel.nodeID.uid <= noOwnerNodeID; }
        bool isFree() const noexcept { return channel.nodeID.uid == freeNodeID; }
        void setFree() noexcept { *this = free(); }
        void setNoOwner() noexcept { channel = { NodeID (noOwnerNodeID), 0 }; }
    };

private:
    void createOrder();
    void getAllParentsOfNode (const Node* child, std::set<juce::uint32>& parents,
                              const std::map<juce::uint32, std::set<juce::uint32>>& known) const;

    /** The slot list and the buffer ops of one kind of channel, audio or MIDI, so that the paths
        both kinds share are written once. */
    struct SlotKind
    {
        std::vector<AssignedBuffer>& slots;
        void (Sequence::*clear) (int slot);
        void (Sequence::*copy) (int sourceSlot, int destinationSlot);
        void (Sequence::*add) (int sourceSlot, int destinationSlot);
        void (Sequence::*delay) (int slot, int delaySamples);
    };

    SlotKind audioKind() noexcept;
    SlotKind midiKind() noexcept;

    void createRenderingOpsForNode (Node& node, int step);
    int findAudioSlotForInput (Node& node, int step, int channel, int numOuts, int maxLatency,
                               const std::vector<NodeAndChannel>& sources,
                               std::map<NodeAndChannel, int>& copyMap, bool& assignAnyway);
    int findMidiSlotForInput (Node& node, int step, int maxLatency, const std::vector<NodeAndChannel>& sources);
    int mixSourcesIntoSlot (const SlotKind& kind, int step, int channel, int maxLatency,
                            const std::vector<NodeAndChannel>& sources);

    int getFreeSlot (std::vector<AssignedBuffer>& slots);
    int getSlotContaining (const NodeAndChannel& output) const;
    bool isBufferNeededLater (int step, int ignoredChannel, const NodeAndChannel& output) const;
    void markAnyUnusedBuffersAsFree (std::vector<AssignedBuffer>& slots, int step);

    int getNodeDelay (NodeID id) const;
    void applyDelay (const SlotKind& kind, int slot, const NodeAndChannel& source, int maxLatency);

    Graph& mGraph;
    Sequence& mSequence;

    std::vector<Node*> mOrder;
    std::vector<AssignedBuffer> mAudioSlots, mMidiSlots;
    std::unordered_map<juce::uint32, int> mDelays;
    int mTotalLatency = 0;
};
} // namespace VarnockAudio
