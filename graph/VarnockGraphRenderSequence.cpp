#include "graph/VarnockGraphRenderSequence.h"

#include "graph/VarnockAudioGraphIOProcessor.h"
#include "platform/ZELVectorOps.h"

#include <cstring>

namespace VarnockAudio
{
namespace
{
// Event storage each MIDI buffer starts with, so that a render does not allocate.
constexpr size_t midiBufferBytes = 512;
constexpr size_t delayMidiBufferBytes = 776;

template <typename FloatType>
struct LambdaOp final : GraphRenderSequence<FloatType>::RenderingOp
{
    using Context = typename GraphRenderSequence<FloatType>::Context;

    explicit LambdaOp (std::function<void (const Context&)> fn) : mFn (std::move (fn)) {}

    void perform (const Context& context) override { mFn (context); }

    std::function<void (const Context&)> mFn;
};

/** Delays one audio slot by a fixed number of samples through a ring that starts silent. */
template <typename FloatType>
struct DelayChannelOp final : GraphRenderSequence<FloatType>::RenderingOp
{
    using Context = typename GraphRenderSequence<FloatType>::Context;

    DelayChannelOp (int slot, int delaySamples)
        : mSlot (slot),
          mRing ((size_t) delaySamples + 1, FloatType()),
          mReadIndex (0),
          mWriteIndex (delaySamples)
    {
    }

    void perform (const Context& context) override
    {
        auto* samples = context.audioSlots[mSlot];
        const int ringSize = (int) mRing.size();

        for (int i = 0; i < context.numSamples; ++i)
        {
            mRing[(size_t) mWriteIndex] = samples[i];
            samples[i] = mRing[(size_t) mReadIndex];

            if (++mReadIndex == ringSize)
                mReadIndex = 0;

            if (++mWriteIndex == ringSize)
                mWriteIndex = 0;
        }
    }

    const int mSlot;
    std::vector<FloatType> mRing;
    int mReadIndex, mWriteIndex;
};

/** Delays the events of one MIDI slot; events due in a later block wait in a pending buffer. */
template <typename FloatType>
struct DelayMidiOp final : GraphRenderSequence<FloatType>::RenderingOp
{
    using Context = typename GraphRenderSequence<FloatType>::Context;

    DelayMidiOp (int slot, int delaySamples) : mSlot (slot), mDelay (delaySamples)
    {
        mPending.ensureSize (delayMidiBufferBytes);
        mScratch.ensureSize (delayMidiBufferBytes);
    }

    void perform (const Context& context) override
    {
        auto& buffer = context.midiSlots[mSlot];
        const int n = context.numSamples;

        mPending.addEvents (buffer, 0, n, mDelay);

        buffer.clear();
        buffer.addEvents (mPending, 0, n, 0);

        mScratch.clear();
        mScratch.addEvents (mPending, n, -1, -n);
        mPending.swapWith (mScratch);
    }

    const int mSlot, mDelay;
    juce::MidiBuffer mPending, mScratch;
};

/** Runs one node's processor over its slots. Keeps the node (and so its processor) alive while
    the sequence exists. */
template <typename FloatType>
struct ProcessOp final : GraphRenderSequence<FloatType>::RenderingOp
{
    using Context = typename GraphRenderSequence<FloatType>::Context;

    ProcessOp (AudioProcessorGraph::Node::Ptr n, const std::vector<int>& slots, int totalChannels, int midiSlot)
        : mNode (std::move (n)),
          mProcessor (*mNode->getProcessor()),
          mChannelSlots (slots),
          mNumChannels (juce::jmax (1, totalChannels)),
          mMidiSlot (midiSlot)
    {
        if ((int) mChannelSlots.size() < mNumChannels)
            mChannelSlots.resize ((size_t) mNumChannels, 0);

        mChannelPointers.resize ((size_t) mNumChannels, nullptr);
    }

    void perform (const Context& context) override
    {
        if (! mViewReady)
        {
            // The slot buffer does not move during the sequence's life, so the pointers stay valid.
            for (int i = 0; i < mNumChannels; ++i)
                mChannelPointers[(size_t) i] = context.audioSlots[mChannelSlots[(size_t) i]];

            mViewReady = true;
        }

        run (mChannelPointers.data(), context);
    }

    /** The node over the caller's channels instead of its slots (a render in place). */
    void performInPlace (const Context& context) { run (context.callerChannels, context); }

    void run (FloatType* const* channels, const Context& context)
    {
        // The play head is the host's for the sequence's whole life, as a rule: set on a change.
        if (context.playHead != mPlayHead)
        {
            mProcessor.setPlayHead (context.playHead);
            mPlayHead = context.playHead;
        }

        // Re-pointing a view of fewer than 32 channels uses the buffer's own channel table: no allocation.
        mView.setDataToReferTo (channels, mNumChannels, context.numSamples);

        auto& midi = context.midiSlots[mMidiSlot];

        if (mIsGraphIO)
        {
            // The graph's own input and output nodes need neither lock: they are never
            // suspended or bypassed, and their preparation and release do nothing (the graph
            // takes its sequence out before it releases them, so neither meets a render).
            mProcessor.processBlock (mView, midi);
            return;
        }

        // No lock: the node's preparation, release and suspension close its gate, and a block
        // meanwhile is silent instead of waiting for them. A suspension (ZELProcessorNodeBase::
        // suspendBetweenBlocks) closes the gate before it sets the flag, so the flag read here
        // is never being written.
        auto& gate = mNode->getRenderGate();

        if (! gate.enter())
        {
            mView.clear();
            return;
        }

        if (mProcessor.isSuspended())
            mView.clear();
        else
            processNode (midi);

        gate.leave();
    }

    void processNode (juce::MidiBuffer& midi)
    {
        if (mNode->isBypassed())
            mProcessor.processBlockBypassed (mView, midi);
        else
            mProcessor.processBlock (mView, midi);
    }

    const AudioProcessorGraph::Node::Ptr mNode;
    juce::AudioProcessor& mProcessor;
    std::vector<int> mChannelSlots;
    std::vector<FloatType*> mChannelPointers;
    juce::AudioBuffer<FloatType> mView;
    const int mNumChannels;
    const int mMidiSlot;
    const bool mIsGraphIO = dynamic_cast<AudioProcessorGraph::AudioGraphIOProcessor*> (&mProcessor) != nullptr;
    bool mViewReady = false;
    juce::AudioPlayHead* mPlayHead = nullptr;
};

/** A node's process op run over the caller's channels. */
template <typename FloatType>
struct InPlaceOp final : GraphRenderSequence<FloatType>::RenderingOp
{
    using Context = typename GraphRenderSequence<FloatType>::Context;

    explicit InPlaceOp (ProcessOp<FloatType>& op) : mOp (op) {}

    void perform (const Context& context) override { mOp.performInPlace (context); }

    ProcessOp<FloatType>& mOp;
};

/** 0 + x: x, but +0 for -0, as the graph's output node's sum into a cleared buffer gives. */
template <typename FloatType>
void addToZero (FloatType* samples, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        samples[i] = FloatType (0) + samples[i];
}
} // namespace

//==============================================================================
template <typename FloatType>
GraphRenderSequence<FloatType>::GraphRenderSequence()
{
    mChunkMidi.ensureSize (midiBufferBytes);
    mMidiOutputBuffer.ensureSize (midiBufferBytes);
}

template <typename FloatType>
GraphRenderSequence<FloatType>::~GraphRenderSequence() = default;

template <typename FloatType>
template <typename Fn>
void GraphRenderSequence<FloatType>::createOp (Fn&& fn)
{
    mOps.push_back (std::make_unique<LambdaOp<FloatType>> (std::forward<Fn> (fn)));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addClearChannelOp (int slot)
{
    ++mAudioSlotOps;
    createOp ([slot] (const Context& c) { ZELVectorOps::clear (c.audioSlots[slot], c.numSamples); });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addCopyChannelOp (int sourceSlot, int destinationSlot)
{
    ++mAudioSlotOps;
    createOp ([sourceSlot, destinationSlot] (const Context& c)
    {
        std::memcpy (c.audioSlots[destinationSlot], c.audioSlots[sourceSlot], sizeof (FloatType) * (size_t) c.numSamples);
    });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addAddChannelOp (int sourceSlot, int destinationSlot)
{
    ++mAudioSlotOps;
    createOp ([sourceSlot, destinationSlot] (const Context& c)
    {
        ZELVectorOps::add (c.audioSlots[destinationSlot], c.audioSlots[sourceSlot],
                           c.audioSlots[destinationSlot], c.numSamples);
    });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addDelayChannelOp (int slot, int delaySamples)
{
    ++mAudioSlotOps;
    mOps.push_back (std::make_unique<DelayChannelOp<FloatType>> (slot, delaySamples));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addClearMidiBufferOp (int slot)
{
    createOp ([slot] (const Context& c) { c.midiSlots[slot].clear(); });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addCopyMidiBufferOp (int sourceSlot, int destinationSlot)
{
    createOp ([sourceSlot, destinationSlot] (const Context& c)
    {
        auto& destination = c.midiSlots[destinationSlot];
        destination.clear();
        destination.addEvents (c.midiSlots[sourceSlot], 0, -1, 0);
    });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addAddMidiBufferOp (int sourceSlot, int destinationSlot)
{
    createOp ([sourceSlot, destinationSlot] (const Context& c)
    {
        c.midiSlots[destinationSlot].addEvents (c.midiSlots[sourceSlot], 0, c.numSamples, 0);
    });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addDelayMidiBufferOp (int slot, int delaySamples)
{
    mOps.push_back (std::make_unique<DelayMidiOp<FloatType>> (slot, delaySamples));
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::addProcessOp (AudioProcessorGraph::Node::Ptr node,
                                                   const std::vector<int>& channelSlots,
                                                   int totalChannels, int midiSlot)
{
    auto* processor = node->getProcessor();
    mOps.push_back (std::make_unique<ProcessOp<FloatType>> (std::move (node), channelSlots, totalChannels, midiSlot));
    mProcessOps.push_back ({ mOps.back().get(), processor, channelSlots });
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::prepareInPlaceRender()
{
    mInPlaceOps.clear();
    mInPlaceNodeOp.reset();
    mInPlaceChannels = 0;

    using IO = AudioProcessorGraph::AudioGraphIOProcessor;

    auto ioType = [] (const AddedProcessOp& added)
    {
        auto* io = dynamic_cast<IO*> (added.processor);
        return io != nullptr ? (int) io->getType() : -1;
    };

    // The graph's input, one node and the graph's output, in this order, are the only ops
    // with audio; MIDI ops may come between.
    std::vector<const AddedProcessOp*> audioOps;

    for (auto& added : mProcessOps)
        if (ioType (added) != IO::midiInputNode && ioType (added) != IO::midiOutputNode)
            audioOps.push_back (&added);

    if (mAudioSlotOps != 0 || audioOps.size() != 3 || ioType (*audioOps[0]) != IO::audioInputNode
        || ioType (*audioOps[1]) != -1 || ioType (*audioOps[2]) != IO::audioOutputNode)
        return;

    const auto& input = *audioOps[0];
    const auto& node = *audioOps[1];
    const auto& output = *audioOps[2];
    const int channels = node.processor->getTotalNumInputChannels();

    // Channel for channel: the node reads and writes the slots the input wrote, and the output
    // reads them, every one of them.
    if (channels <= 0 || node.processor->getTotalNumOutputChannels() != channels
        || input.processor->getTotalNumOutputChannels() != channels
        || output.processor->getTotalNumInputChannels() != channels
        || (int) input.channelSlots.size() < channels || (int) node.channelSlots.size() < channels
        || (int) output.channelSlots.size() < channels)
        return;

    for (int c = 0; c < channels; ++c)
    {
        const int slot = node.channelSlots[(size_t) c];

        if (slot <= 0 || input.channelSlots[(size_t) c] != slot || output.channelSlots[(size_t) c] != slot)
            return;
    }

    mInPlaceNodeOp = std::make_unique<InPlaceOp<FloatType>> (*static_cast<ProcessOp<FloatType>*> (node.op));

    for (auto& op : mOps)
    {
        if (op.get() == input.op || op.get() == output.op)
            continue;

        mInPlaceOps.push_back (op.get() == node.op ? mInPlaceNodeOp.get() : op.get());
    }

    mInPlaceChannels = channels;
}

//==============================================================================
template <typename FloatType>
void GraphRenderSequence<FloatType>::prepareBuffers (int blockSize)
{
    mSlotBuffer.setSize (numAudioSlotsNeeded + 1, blockSize);
    mSlotBuffer.clear();
    mOutputBuffer.setSize (numAudioSlotsNeeded + 1, blockSize);
    mOutputBuffer.clear();

    mInput = nullptr;
    mMidiInput = nullptr;
    mMidiOutputBuffer.clear();

    mMidiSlots.clear();
    mMidiSlots.resize ((size_t) numMidiSlotsNeeded);

    mMidiOutputBuffer.ensureSize (midiBufferBytes);
    mChunkMidi.ensureSize (midiBufferBytes);

    for (auto& slot : mMidiSlots)
        slot.ensureSize (midiBufferBytes);

    prepareInPlaceRender();
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::releaseBuffers()
{
    mSlotBuffer.setSize (1, 1);
    mOutputBuffer.setSize (1, 1);
    mInput = nullptr;
    mMidiInput = nullptr;
    mMidiOutputBuffer.clear();
    mMidiSlots.clear();
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::perform (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                              juce::AudioPlayHead* playHead)
{
    const int maxSamples = mSlotBuffer.getNumSamples();
    const int numSamples = buffer.getNumSamples();

    if (maxSamples <= 0 || mMidiSlots.empty())
    {
        // Not prepared for any block size: nothing sensible to render.
        buffer.clear();
        midi.clear();
        return;
    }

    if (numSamples <= maxSamples)
    {
        renderChunk (buffer, midi, playHead);
        return;
    }

    for (int start = 0; start < numSamples; start += maxSamples)
    {
        const int length = juce::jmin (maxSamples, numSamples - start);
        buffer.setNotClear();

        // A view of the caller's channels from start on; fewer than 32 channels need no allocation.
        juce::AudioBuffer<FloatType> chunk (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, length);

        mChunkMidi.clear();
        mChunkMidi.addEvents (midi, start, length, -start);

        renderChunk (chunk, mChunkMidi, playHead);

        // The graph's MIDI output replaces the chunk's input events at the same absolute positions.
        midi.clear (start, length);
        midi.addEvents (mChunkMidi, 0, length, start);
    }
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::renderChunk (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                                  juce::AudioPlayHead* playHead)
{
    if (rendersInPlace (buffer.getNumChannels()))
    {
        renderChunkInPlace (buffer, midi, playHead);
        return;
    }

    const int numSamples = buffer.getNumSamples();
    mInput = &buffer;

    if (mOutputBuffer.getNumSamples() < numSamples || mOutputBuffer.getNumChannels() < buffer.getNumChannels())
        mOutputBuffer.setSize (juce::jmax (1, buffer.getNumChannels(), mOutputBuffer.getNumChannels()),
                               juce::jmax (numSamples, mOutputBuffer.getNumSamples()), false, true, true);

    mOutputBuffer.clear (0, numSamples);

    mMidiInput = &midi;
    mMidiOutputBuffer.clear();
    mSlotBuffer.setNotClear();

    const Context context { mSlotBuffer.getArrayOfWritePointers(), mMidiSlots.data(), playHead, numSamples };

    for (auto& op : mOps)
        op->perform (context);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        buffer.copyFrom (channel, 0, mOutputBuffer, channel, 0, numSamples);

    midi.clear();
    midi.addEvents (mMidiOutputBuffer, 0, numSamples, 0);

    mInput = nullptr;
}

template <typename FloatType>
void GraphRenderSequence<FloatType>::renderChunkInPlace (juce::AudioBuffer<FloatType>& buffer, juce::MidiBuffer& midi,
                                                         juce::AudioPlayHead* playHead)
{
    const int numSamples = buffer.getNumSamples();
    mInput = &buffer;
    mMidiInput = &midi;
    mMidiOutputBuffer.clear();

    const Context context { mSlotBuffer.getArrayOfWritePointers(), mMidiSlots.data(), playHead, numSamples,
                            buffer.getArrayOfWritePointers() };

    for (auto* op : mInPlaceOps)
        op->perform (context);

    // The bits the output node gives through the slots: it sums its channels, the last one
    // first, into the cleared output buffer, and JUCE's AudioBuffer copies the first sum instead
    // of adding it when the buffer is marked clear (cleared whole, or never written since its
    // preparation). The other sums turn -0 into +0.
    const int channels = buffer.getNumChannels();
    const bool lastIsCopied = mOutputBuffer.hasBeenCleared() || numSamples == mOutputBuffer.getNumSamples();

    for (int channel = 0; channel < channels - (lastIsCopied ? 1 : 0); ++channel)
        addToZero (buffer.getWritePointer (channel), numSamples);

    // As the output node's first sum leaves it, for a later render through the slots.
    mOutputBuffer.setNotClear();

    midi.clear();
    midi.addEvents (mMidiOutputBuffer, 0, numSamples, 0);

    mInput = nullptr;
}

template class GraphRenderSequence<float>;
} // namespace VarnockAudio
