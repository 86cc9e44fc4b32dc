#pragma once

#include "graph/VarnockAudioProcessorGraph.h"

#include <memory>
#include <vector>

namespace VarnockAudio
{
/** The compiled form of the graph: a pool of audio and MIDI buffer slots and the ordered list of
    operations the builder produced. It renders blocks of at most the prepared block size and
    cuts longer blocks into chunks of that size. Everything it touches while rendering is
    allocated when it is built or prepared. */
template <typename FloatType>
class GraphRenderSequence
{
public:
    struct Context
    {
        FloatType* const* audioSlots = nullptr;
        juce::MidiBuffer* midiSlots = nullptr;
        juce::AudioPlayHead* playHead = nullptr;
        int numSamples = 0;
        FloatType* const* callerChannels = nullptr; // the caller's buffer, for a render in place
    };

    struct RenderingOp
    {
        virtual ~RenderingOp() = default;
        virtual void perform (const Context& context) = 0;
    };

    /** Whether blocks of the given number of channels render in the caller's buffer: see
        prepareInPlaceRender. */
    bool rendersInPlace (int numChannels) const noexcept { return ! mInPlaceOps.empty() && numChannels == mInPlaceChannels; }

    GraphRenderSequence();
    ~GraphRenderSequence();

    //==============================================================================
    void perform (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

    /** Sizes every buffer for the given block size; called by the rebuild. */
    void prepareBuffers (int blockSize);

    /** Shrinks the buffers; called when the graph releases its resources. */
    void releaseBuffers();

    //==============================================================================
    void addClearChannelOp (int slot);
    void addCopyChannelOp (int sourceSlot, int destinationSlot);
    void addAddChannelOp (int sourceSlot, int destinationSlot);
    void addDelayChannelOp (int slot, int delaySamples);
    void addClearMidiBufferOp (int slot);
    void addCopyMidiBufferOp (int sourceSlot, int destinationSlot);
    void addAddMidiBufferOp (int sourceSlot, int destinationSlot);
    void addDelayMidiBufferOp (int slot, int delaySamples);
    void addProcessOp (AudioProcessorGraph::Node::Ptr node, const std::vector<int>& channelSlots,
                       int totalChannels, int midiSlot);

    int getNumOps() const noexcept { return (int) mOps.size(); }

    int numAudioSlotsNeeded = 0;
    int numMidiSlotsNeeded = 0;

    //==============================================================================
    // Read by the graph's IO nodes during a render.
    juce::AudioBuffer<FloatType>* getCurrentInput() const noexcept { return mInput; }
    const juce::MidiBuffer* getCurrentMidiInput() const noexcept { return mMidiInput; }
    juce::AudioBuffer<FloatType>& getOutputBuffer() noexcept { return mOutputBuffer; }
    juce::MidiBuffer& getMidiOutputBuffer() noexcept { return mMidiOutputBuffer; }

    /** The number of samples of one render: the prepared block size. */
    int getMaxBlockSize() const noexcept { return mSlotBuffer.getNumSamples(); }

private:
    template <typename Fn>
    void createOp (Fn&& fn);

    void renderChunk (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);
    void renderChunkInPlace (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi, juce::AudioPlayHead* playHead);

    /** When the audio runs straight from the graph's input through one node to its output,
        channel for channel, with no other audio op (the standard topology), the node can
        process the caller's buffer itself: the input's copy into the slots, the output's sum
        into a cleared buffer and the copy back all go. Finds that chain, called once the
        sequence is whole. */
    void prepareInPlaceRender();

    /** A process op as the builder added it, for prepareInPlaceRender. */
    struct AddedProcessOp
    {
        RenderingOp* op;
        juce::AudioProcessor* processor;
        std::vector<int> channelSlots;
    };

    juce::AudioBuffer<FloatType> mSlotBuffer;
    juce::AudioBuffer<FloatType> mOutputBuffer;
    juce::AudioBuffer<FloatType>* mInput = nullptr;
    const juce::MidiBuffer* mMidiInput = nullptr;
    juce::MidiBuffer mMidiOutputBuffer;
    std::vector<juce::MidiBuffer> mMidiSlots;
    juce::MidiBuffer mChunkMidi;
    std::vector<std::unique_ptr<RenderingOp>> mOps;
    std::vector<AddedProcessOp> mProcessOps;
    int mAudioSlotOps = 0; // clears, copies, sums and delays of audio slots
    std::vector<RenderingOp*> mInPlaceOps; // the ops of a render in place; empty: none
    std::unique_ptr<RenderingOp> mInPlaceNodeOp;
    int mInPlaceChannels = 0;

    JUCE_DECLARE_NON_COPYABLE (GraphRenderSequence)
};

extern template class GraphRenderSequence<float>;
} // namespace VarnockAudio
