/*
 * Turns the graph into a render sequence. createOrder places every node after the nodes it reads
 * from. Then, for each node in that order, the builder gives each input channel and the MIDI input
 * a slot, adding clear, copy, sum and delay ops, and then the node's process op. Each slot records
 * which node output it holds. After every step, slots that no later node reads are freed for
 * reuse. Each node's delay is its latest input delay plus its own latency, and earlier inputs are
 * delayed to match.
 */
#include "graph/VarnockRenderSequenceBuilder.h"

#include "graph/VarnockAudioGraphIOProcessor.h"

namespace VarnockAudio
{
RenderSequenceBuilder::RenderSequenceBuilder (Graph& graph, Sequence& sequence)
    : mGraph (graph), mSequence (sequence)
{
    // Slot 0 of each pool is the shared silent slot: getFreeSlot searches from 1, so it is never
    // handed out for writing.
    mAudioSlots.push_back (AssignedBuffer::silent());
    mMidiSlots.push_back (AssignedBuffer::silent());

    // The order must be complete first, because isBufferNeededLater scans mOrder from the current
    // step to its end.
    createOrder();

    for (int step = 0; step < (int) mOrder.size(); ++step)
    {
        createRenderingOpsForNode (*mOrder[(size_t) step], step);
        // A slot is freed only once no node from this step on reads it, so the inputs of the node
        // just handled stay reserved until the next step.
        markAnyUnusedBuffersAsFree (mAudioSlots, step);
        markAnyUnusedBuffersAsFree (mMidiSlots, step);
    }

    mGraph.setLatencySamples (mTotalLatency);
    // prepareBuffers sizes the sequence's pools from these counts, adding one audio channel.
    mSequence.numAudioSlotsNeeded = (int) mAudioSlots.size();
    mSequence.numMidiSlotsNeeded = (int) mMidiSlots.size();
}

//==============================================================================
void RenderSequenceBuilder::createOrder()
{
    // Maps the uid of each placed node to the uids of every node upstream of it.
    std::map<juce::uint32, std::set<juce::uint32>> ancestors;

    for (auto& nodePtr : mGraph.mNodes)
    {
        Node* node = nodePtr.get();
        size_t position = mOrder.size();

        // Before the first node that already counts this one among its ancestors.
        for (size_t i = 0; i < mOrder.size(); ++i)
        {
            // Example: B, which reads A, is placed first as [B] with ancestors {A}. When A comes,
            // B counts A as an ancestor, so A goes to position 0, giving [A, B].
            auto found = ancestors.find (mOrder[i]->nodeID.uid);

            if (found != ancestors.end() && found->second.count (node->nodeID.uid) > 0)
            {
                position = i;
                break;
            }
        }

        mOrder.insert (mOrder.begin() + (std::ptrdiff_t) position, node);

        std::set<juce::uint32> parents;
        getAllParentsOfNode (node, parents, ancestors);
        ancestors[node->nodeID.uid] = std::move (parents);
    }
}

void RenderSequenceBuilder::getAllParentsOfNode (const Node* child, std::set<juce::uint32>& parents,
                                                 const std::map<juce::uint32, std::set<juce::uint32>>& known) const
{
    for (auto& input : child->getInputs())
    {
        const Node* parent = input.otherNode;

        if (parent == child)
            continue;

        // Entering a node only when it is new ends the walk around a cycle.
        if (! parents.insert (parent->nodeID.uid).second)
            continue;

        // A placed parent's ancestor set is already known, so it is merged instead of walked
        // again; unplaced parents are walked recursively.
        auto found = known.find (parent->nodeID.uid);

        if (found != known.end())
            parents.insert (found->second.begin(), found->second.end());
        else
            getAllParentsOfNode (parent, parents, known);
    }
}

//==============================================================================
void RenderSequenceBuilder::createRenderingOpsForNode (Node& node, int step)
{
    auto& processor = *node.getProcessor();
    const int numIns = processor.getTotalNumInputChannels();
    const int numOuts = processor.getTotalNumOutputChannels();
    // The process op gets a view this wide, so inputs and outputs share the first channels.
    const int totalChannels = juce::jmax (numIns, numOuts);

    // Every input is aligned to the latest source delay. getNodeDelay gives 0 for a source not yet
    // handled, as in a feedback loop.
    int maxLatency = 0;

    for (auto& input : node.getInputs())
        maxLatency = juce::jmax (maxLatency, getNodeDelay (input.otherNode->nodeID));

    std::map<int, std::vector<NodeAndChannel>> sourcesByChannel;

    for (auto& input : node.getInputs())
        sourcesByChannel[input.thisChannel].push_back ({ input.otherNode->nodeID, input.otherChannel });

    // A static empty vector lets the lambda return a reference for channels with no connection.
    static const std::vector<NodeAndChannel> noSources;
    auto sourcesOf = [&sourcesByChannel] (int channel) -> const std::vector<NodeAndChannel>&
    {
        auto found = sourcesByChannel.find (channel);
        return found != sourcesByChannel.end() ? found->second : noSources;
    };

    // Lets several input-only channels fed by one source share a single copy.
    std::map<NodeAndChannel, int> copyMap;
    std::vector<int> channelSlots;

    for (int channel = 0; channel < numIns; ++channel)
    {
        bool assignAnyway = false;
        const int slot = findAudioSlotForInput (node, step, channel, numOuts, maxLatency,
                                                sourcesOf (channel), copyMap, assignAnyway);
        channelSlots.push_back (slot);

        // A slot the processor overwrites now holds this node's output. An input-only copy is
        // marked too, so getFreeSlot cannot hand it to another channel of this node. The silent
        // slot never takes an owner.
        if ((channel < numOuts || assignAnyway) && slot > 0)
            mAudioSlots[(size_t) slot].channel = { node.nodeID, channel };
    }

    // Output-only channels take any free slot and get no clear op.
    for (int channel = numIns; channel < numOuts; ++channel)
    {
        const int slot = getFreeSlot (mAudioSlots);
        channelSlots.push_back (slot);
        mAudioSlots[(size_t) slot].channel = { node.nodeID, channel };
    }

    const int midiSlot = findMidiSlotForInput (node, step, maxLatency, sourcesOf (Graph::midiChannelIndex));

    // Only a node that produces MIDI takes its slot, so downstream nodes find its events there.
    if (processor.producesMidi() && midiSlot > 0)
        mMidiSlots[(size_t) midiSlot].channel = { node.nodeID, Graph::midiChannelIndex };

    // Example: inputs with delays 64 and 0 and a processor latency of 32 give 96. The 0 input gets
    // a 64-sample delay op.
    const int delay = maxLatency + processor.getLatencySamples();
    mDelays[node.nodeID.uid] = delay;

    // The graph's latency is the largest delay among nodes with no audio outputs.
    if (numOuts == 0)
        mTotalLatency = juce::jmax (mTotalLatency, delay);

    // The graph's MIDI input and output with no connection have nothing to hand on: their ops
    // would only cost a lock and a call every block.
    if (auto* io = dynamic_cast<Graph::AudioGraphIOProcessor*> (&processor))
        if (io->getType() != Graph::AudioGraphIOProcessor::audioInputNode
            && io->getType() != Graph::AudioGraphIOProcessor::audioOutputNode
            && node.getInputs().empty() && node.getOutputs().empty())
            return;

    // Ops added above come before this one in the sequence, so the node's slots are filled when it
    // runs.
    mSequence.addProcessOp (&node, channelSlots, totalChannels, midiSlot);
}

int RenderSequenceBuilder::findAudioSlotForInput (Node& node, int step, int channel, int numOuts, int maxLatency,
                                                  const std::vector<NodeAndChannel>& sources,
                                                  std::map<NodeAndChannel, int>& copyMap, bool& assignAnyway)
{
    // Returns the silent slot for a channel the processor only reads. Otherwise it takes a free
    // slot and clears it.
    auto freshClearedSlot = [this, channel, numOuts]
    {
        // An input-only channel never written by its processor can read the shared silent slot.
        if (channel >= numOuts)
            return 0;

        const int slot = getFreeSlot (mAudioSlots);
        mSequence.addClearChannelOp (slot);
        return slot;
    };

    if (sources.empty())
        return freshClearedSlot();

    if (sources.size() == 1)
    {
        const auto& source = sources.front();
        int slot = getSlotContaining (source);

        // A feedback connection: its source has not run yet, so it reads as silence. Never hand
        // out the silent slot for a channel the processor writes.
        if (slot < 0)
            return freshClearedSlot();

        // The current channel is ignored here, so a later reader or another channel of this node
        // forces a copy.
        if (isBufferNeededLater (step, channel, source))
        {
            // An input-only channel reuses an existing copy of the same source instead of copying
            // again.
            if (channel >= numOuts)
            {
                auto found = copyMap.find (source);

                if (found != copyMap.end())
                    return found->second;
            }

            // Copy before the node may write into it, so every other reader keeps the original.
            const int copy = getFreeSlot (mAudioSlots);
            mSequence.addCopyChannelOp (slot, copy);
            slot = copy;

            if (channel >= numOuts)
            {
                copyMap[source] = copy;
                assignAnyway = true;
            }
        }

        // The delay runs on the slot this node reads. When a copy was made, other readers keep the
        // undelayed source.
        applyDelay (audioKind(), slot, source, maxLatency);
        return slot;
    }

    // Several sources are mixed into one slot.
    return mixSourcesIntoSlot (audioKind(), step, channel, maxLatency, sources);
}

int RenderSequenceBuilder::findMidiSlotForInput (Node& node, int step, int maxLatency,
                                                 const std::vector<NodeAndChannel>& sources)
{
    auto& processor = *node.getProcessor();

    // A slot is returned even with no sources. It is cleared only when the processor accepts or
    // produces MIDI.
    if (sources.empty())
    {
        const int slot = getFreeSlot (mMidiSlots);

        if (processor.acceptsMidi() || processor.producesMidi())
            mSequence.addClearMidiBufferOp (slot);

        return slot;
    }

    if (sources.size() == 1)
    {
        const auto& source = sources.front();
        const int sourceSlot = getSlotContaining (source);
        int slot;

        if (sourceSlot >= 0)
        {
            // If other nodes still read the source's events, this node reads a copy.
            if (isBufferNeededLater (step, Graph::midiChannelIndex, source))
            {
                slot = getFreeSlot (mMidiSlots);
                mSequence.addCopyMidiBufferOp (sourceSlot, slot);
            }
            else
            {
                slot = sourceSlot;
            }
        }
        else
        {
            // A feedback connection reads as no events rather than a stale buffer.
            slot = getFreeSlot (mMidiSlots);
            mSequence.addClearMidiBufferOp (slot);
        }

        applyDelay (midiKind(), slot, source, maxLatency);
        return slot;
    }

    return mixSourcesIntoSlot (midiKind(), step, Graph::midiChannelIndex, maxLatency, sources);
}

int RenderSequenceBuilder::mixSourcesIntoSlot (const SlotKind& kind, int step, int channel, int maxLatency,
                                               const std::vector<NodeAndChannel>& sources)
{
    // The mix slot is a source's own slot when nothing later reads that source. Otherwise it is a
    // fresh slot that starts as a copy of the first source, or cleared if that source has not run
    // yet.
    int mixSlot = -1;
    size_t used = 0;

    // Mix straight into a source's own slot when nothing later reads it.
    for (size_t i = 0; i < sources.size(); ++i)
    {
        const int slot = getSlotContaining (sources[i]);

        if (slot >= 0 && ! isBufferNeededLater (step, channel, sources[i]))
        {
            mixSlot = slot;
            used = i;
            break;
        }
    }

    if (mixSlot < 0)
    {
        mixSlot = getFreeSlot (kind.slots);
        kind.slots[(size_t) mixSlot].setNoOwner();

        const int firstSlot = getSlotContaining (sources.front());

        if (firstSlot >= 0)
            (mSequence.*kind.copy) (firstSlot, mixSlot);
        else
            (mSequence.*kind.clear) (mixSlot);

        used = 0;
    }

    // The source already in the mix slot is aligned first; each other source is aligned before it
    // is added.
    applyDelay (kind, mixSlot, sources[used], maxLatency);

    for (size_t i = 0; i < sources.size(); ++i)
    {
        if (i == used)
            continue;

        int slot = getSlotContaining (sources[i]);

        if (slot < 0)
            continue;

        // Example: maxLatency 128 and a source delay of 64 give a 64-sample delay for that source.
        const int delay = maxLatency - getNodeDelay (sources[i].nodeID);

        if (delay > 0)
        {
            // A source no later node reads is delayed in its own slot; otherwise a scratch copy is
            // delayed, leaving the original intact.
            if (! isBufferNeededLater (step, channel, sources[i]))
            {
                (mSequence.*kind.delay) (slot, delay);
            }
            else
            {
                // The scratch slot stays marked free: it is consumed by the add below, before
                // anything else can take it.
                const int scratch = getFreeSlot (kind.slots);
                (mSequence.*kind.copy) (slot, scratch);
                (mSequence.*kind.delay) (scratch, delay);
                slot = scratch;
            }
        }

        (mSequence.*kind.add) (slot, mixSlot);
    }

    return mixSlot;
}

//==============================================================================
int RenderSequenceBuilder::getFreeSlot (std::vector<AssignedBuffer>& slots)
{
    // The search starts at 1 to skip the silent slot. If every slot is taken, the pool grows by
    // one.
    for (size_t i = 1; i < slots.size(); ++i)
        if (slots[i].isFree())
            return (int) i;

    slots.push_back (AssignedBuffer::free());
    return (int) slots.size() - 1;
}

int RenderSequenceBuilder::getSlotContaining (const NodeAndChannel& output) const
{
    const auto& slots = output.isMIDI() ? mMidiSlots : mAudioSlots;

    for (size_t i = 0; i < slots.size(); ++i)
        if (slots[i].channel == output)
            return (int) i;

    // -1 means no slot holds that output, for example a source placed later in the order.
    return -1;
}

bool RenderSequenceBuilder::isBufferNeededLater (int step, int ignoredChannel, const NodeAndChannel& output) const
{
    // The scan includes the current step. ignoredChannel applies only to the first node checked
    // and is reset to -1 after it.
    for (int i = step; i < (int) mOrder.size(); ++i)
    {
        const Node* node = mOrder[(size_t) i];

        if (output.isMIDI())
        {
            // For MIDI, the current node is skipped when the MIDI channel itself is ignored, and
            // nodes with no inputs are never counted.
            if (ignoredChannel != Graph::midiChannelIndex
                && ! node->getInputs().empty()
                && mGraph.isConnected ({ { output.nodeID, Graph::midiChannelIndex },
                                         { node->nodeID, Graph::midiChannelIndex } }))
                return true;
        }
        else
        {
            for (auto& input : node->getInputs())
                if (input.otherNode->nodeID == output.nodeID
                    && input.otherChannel == output.channelIndex
                    && input.thisChannel != ignoredChannel)
                    return true;
        }

        ignoredChannel = -1;
    }

    return false;
}

void RenderSequenceBuilder::markAnyUnusedBuffersAsFree (std::vector<AssignedBuffer>& slots, int step)
{
    for (auto& slot : slots)
        if (slot.isAssigned() && ! isBufferNeededLater (step, -1, slot.channel))
            slot.setFree();
}

int RenderSequenceBuilder::getNodeDelay (NodeID id) const
{
    auto found = mDelays.find (id.uid);
    // 0 for nodes not yet handled.
    return found != mDelays.end() ? found->second : 0;
}

RenderSequenceBuilder::SlotKind RenderSequenceBuilder::audioKind() noexcept
{
    // Pairs the audio pool with the sequence's audio op adders, so the mixing and delay code
    // serves both pools.
    return { mAudioSlots, &Sequence::addClearChannelOp, &Sequence::addCopyChannelOp,
             &Sequence::addAddChannelOp, &Sequence::addDelayChannelOp };
}

RenderSequenceBuilder::SlotKind RenderSequenceBuilder::midiKind() noexcept
{
    return { mMidiSlots, &Sequence::addClearMidiBufferOp, &Sequence::addCopyMidiBufferOp,
             &Sequence::addAddMidiBufferOp, &Sequence::addDelayMidiBufferOp };
}

void RenderSequenceBuilder::applyDelay (const SlotKind& kind, int slot, const NodeAndChannel& source, int maxLatency)
{
    // Example: maxLatency 100 and a source delay of 40 add a 60-sample delay. No op is added when
    // the delay is zero or less, or when the slot is the silent slot.
    const int delay = maxLatency - getNodeDelay (source.nodeID);

    // The silent slot is never written.
    if (delay <= 0 || slot <= 0)
        return;

    (mSequence.*kind.delay) (slot, delay);
}
} // namespace VarnockAudio
