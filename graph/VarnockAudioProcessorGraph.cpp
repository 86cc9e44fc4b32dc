#include "graph/VarnockAudioProcessorGraph.h"

#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/VarnockGraphRenderSequence.h"
#include "graph/VarnockRenderSequenceBuilder.h"

#include <algorithm>

namespace VarnockAudio
{
bool AudioProcessorGraph::Connection::operator< (const Connection& other) const noexcept
{
    if (source.nodeID != other.source.nodeID)
        return source.nodeID < other.source.nodeID;

    if (destination.nodeID != other.destination.nodeID)
        return destination.nodeID < other.destination.nodeID;

    if (source.channelIndex != other.source.channelIndex)
        return source.channelIndex < other.source.channelIndex;

    return destination.channelIndex < other.destination.channelIndex;
}

//==============================================================================
AudioProcessorGraph::Node::Node (NodeID id, std::unique_ptr<juce::AudioProcessor> processor) noexcept
    : nodeID (id), mProcessor (std::move (processor))
{
}

bool AudioProcessorGraph::Node::isBypassed() const
{
    if (auto* bypass = mProcessor->getBypassParameter())
        return bypass->getValue() != 0.0f;

    return mBypassed.load();
}

bool AudioProcessorGraph::Node::hasOutput (const Link& link) const
{
    return std::find (mOutputs.begin(), mOutputs.end(), link) != mOutputs.end();
}

void AudioProcessorGraph::Node::setParentGraph (AudioProcessorGraph* graph)
{
    const juce::ScopedLock sl (mProcessorLock);

    if (auto* io = dynamic_cast<AudioGraphIOProcessor*> (mProcessor.get()))
        io->setParentGraph (graph);
}

void AudioProcessorGraph::Node::prepare (double sampleRate, int blockSize, AudioProcessorGraph* graph)
{
    const juce::ScopedLock sl (mProcessorLock);

    if (mPrepared)
        return;

    // A render of the node meanwhile gives silence instead of waiting.
    const ZELRenderGate::ScopedClose closed (mRenderGate);
    setParentGraph (graph);
    mProcessor->setProcessingPrecision (juce::AudioProcessor::singlePrecision);
    mProcessor->setRateAndBufferSizeDetails (sampleRate, blockSize);
    mProcessor->prepareToPlay (sampleRate, blockSize);
    mPrepared = true;
}

void AudioProcessorGraph::Node::unprepare()
{
    const juce::ScopedLock sl (mProcessorLock);

    if (! mPrepared)
        return;

    const ZELRenderGate::ScopedClose closed (mRenderGate);
    mPrepared = false;
    mProcessor->releaseResources();
}

//==============================================================================
AudioProcessorGraph::AudioProcessorGraph() = default;

AudioProcessorGraph::~AudioProcessorGraph()
{
    cancelPendingUpdate();

    // Nothing is rebuilt while the graph goes.
    mPrepared.exchange (false);

    std::unique_ptr<RenderSequenceFloat> old;
    {
        const juce::ScopedLock sl (getCallbackLock());
        old = std::move (mRenderSequence);
        mPublishedSequence.store (nullptr);
    }
    mRenderGate.waitForRenderInProgress();
    old.reset();

    clear();
}

//==============================================================================
AudioProcessorGraph::Node::Ptr AudioProcessorGraph::addNode (std::unique_ptr<juce::AudioProcessor> processor, NodeID id)
{
    if (processor == nullptr || processor.get() == this)
    {
        // A processor equal to this graph must not be destroyed by the refusal.
        processor.release();
        return {};
    }

    Node::Ptr node;
    {
        const juce::ScopedLock tl (mTopologyLock);

        for (auto& existing : mNodes)
            if (existing->getProcessor() == processor.get())
            {
                // The processor is already owned by a node: the refusal must not delete it twice.
                processor.release();
                return {};
            }

        // Lookups index the node list by id, so an id must be the position the node takes.
        if (id.uid != (juce::uint32) mNodes.size() + 1)
            return {};

        processor->setPlayHead (getPlayHead());
        node = new Node (id, std::move (processor));

        {
            const juce::ScopedLock sl (getCallbackLock());
            const ZELRenderGate::ScopedClose closed (mRenderGate);
            mNodes.push_back (node);
        }

        node->setParentGraph (this);
    }

    nodeListChanged();
    topologyChanged();
    return node;
}

void AudioProcessorGraph::clear()
{
    {
        const juce::ScopedLock tl (mTopologyLock);
        const juce::ScopedLock sl (getCallbackLock());
        const ZELRenderGate::ScopedClose closed (mRenderGate);

        if (mNodes.empty())
            return;

        while (! mNodes.empty())
            mNodes.pop_back();
    }

    nodeListChanged();
    topologyChanged();
}

AudioProcessorGraph::Node* AudioProcessorGraph::getNodeForId (NodeID id) const
{
    // No lock: nodes are only appended (under the callback lock) while the instance is built,
    // and the audio thread looks nodes up here.
    if (id.uid >= 1 && id.uid <= (juce::uint32) mNodes.size())
        return mNodes[(size_t) id.uid - 1].get();

    return nullptr;
}

std::vector<AudioProcessorGraph::Connection> AudioProcessorGraph::getConnections() const
{
    // Each connection is held once, as an output link of its source node.
    std::vector<Connection> result;
    {
        const juce::ScopedLock tl (mTopologyLock);

        for (auto& node : mNodes)
            for (auto& output : node->mOutputs)
                result.push_back ({ { node->nodeID, output.thisChannel }, { output.otherNode->nodeID, output.otherChannel } });
    }

    std::sort (result.begin(), result.end());
    return result;
}

bool AudioProcessorGraph::isConnected (const Connection& c) const
{
    const juce::ScopedLock tl (mTopologyLock);

    auto* source = getNodeForId (c.source.nodeID);
    auto* destination = getNodeForId (c.destination.nodeID);

    return source != nullptr && destination != nullptr && source->hasOutput (outputLinkOf (c, *destination));
}

AudioProcessorGraph::Node::Link AudioProcessorGraph::outputLinkOf (const Connection& c, Node& destination) noexcept
{
    return { &destination, c.destination.channelIndex, c.source.channelIndex };
}

bool AudioProcessorGraph::insertConnection (const Connection& c)
{
    {
        const juce::ScopedLock tl (mTopologyLock);

        auto* source = getNodeForId (c.source.nodeID);
        auto* destination = getNodeForId (c.destination.nodeID);

        if (source == nullptr || destination == nullptr)
            return false;

        if (c.source.isMIDI() != c.destination.isMIDI())
            return false;

        if (source == destination)
            return false;

        if (c.source.channelIndex < 0 || c.destination.channelIndex < 0)
            return false;

        auto* sourceProcessor = source->getProcessor();
        auto* destinationProcessor = destination->getProcessor();

        if (c.source.isMIDI() ? ! sourceProcessor->producesMidi()
                              : c.source.channelIndex >= sourceProcessor->getTotalNumOutputChannels())
            return false;

        if (c.destination.isMIDI() ? ! destinationProcessor->acceptsMidi()
                                   : c.destination.channelIndex >= destinationProcessor->getTotalNumInputChannels())
            return false;

        const auto outputLink = outputLinkOf (c, *destination);

        if (source->hasOutput (outputLink))
            return false;

        source->mOutputs.push_back (outputLink);
        destination->mInputs.push_back ({ source, c.source.channelIndex, c.destination.channelIndex });
    }

    topologyChanged();
    return true;
}

bool AudioProcessorGraph::eraseConnection (const Connection& c)
{
    {
        const juce::ScopedLock tl (mTopologyLock);

        auto* source = getNodeForId (c.source.nodeID);
        auto* destination = getNodeForId (c.destination.nodeID);

        if (source == nullptr || destination == nullptr)
            return false;

        const auto outputLink = outputLinkOf (c, *destination);

        if (! source->hasOutput (outputLink))
            return false;

        auto& outputs = source->mOutputs;
        outputs.erase (std::remove (outputs.begin(), outputs.end(), outputLink), outputs.end());

        const Node::Link inputLink { source, c.source.channelIndex, c.destination.channelIndex };
        auto& inputs = destination->mInputs;
        inputs.erase (std::remove (inputs.begin(), inputs.end(), inputLink), inputs.end());
    }

    topologyChanged();
    return true;
}

//==============================================================================
void AudioProcessorGraph::topologyChanged()
{
    if (mRebuildSuspendCount.load() != 0 || ! mPrepared.load())
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
        handleAsyncUpdate();
    else
        triggerAsyncUpdate();
}

void AudioProcessorGraph::handleAsyncUpdate()
{
    if (mRebuildSuspendCount.load() != 0)
        return;

    buildRenderingSequence();
}

void AudioProcessorGraph::prepareGraphNode (Node& node)
{
    node.prepare (getSampleRate(), getBlockSize(), this);
}

void AudioProcessorGraph::releaseGraphNode (Node& node)
{
    node.unprepare();
}

void AudioProcessorGraph::releaseAllNodes()
{
    for (auto& node : mNodes)
        node->unprepare();
}

void AudioProcessorGraph::buildRenderingSequence()
{
    auto sequence = std::make_unique<RenderSequenceFloat>();

    {
        const juce::ScopedLock tl (mTopologyLock);

        // prepareToPlay sets them under the callback lock, on the audio thread too when the
        // processor re-prepares between blocks: read under it (a moment).
        double sampleRate = 0.0;
        int blockSize = 0;
        {
            const juce::ScopedLock sl (getCallbackLock());
            sampleRate = getSampleRate();
            blockSize = getBlockSize();
        }

        // Prepared without the callback lock, so the audio thread keeps rendering the old sequence.
        for (auto& node : mNodes)
            if (! node->isPrepared() && ! node->isBypassed())
                node->prepare (sampleRate, blockSize, this);

        RenderSequenceBuilder builder (*this, *sequence);
        sequence->prepareBuffers (blockSize);

        {
            const juce::ScopedLock sl (getCallbackLock());
            std::swap (mRenderSequence, sequence);
            mPublishedSequence.store (mRenderSequence.get());
            mPrepared.exchange (true);
        }

        // A render that started before may still be running the previous sequence.
        mRenderGate.waitForRenderInProgress();
        mSequenceInstalled.signal();

        for (auto& node : mNodes)
            if (node->isPrepared() && node->isBypassed())
                node->unprepare();
    }

    mSequenceRebuilt.exchange (true);
    renderingSequenceRebuilt();
    mNodeLatencyChanged.exchange (false);

    // The previous sequence goes last, outside every lock.
    sequence.reset();
}

//==============================================================================
void AudioProcessorGraph::prepareToPlay (double sampleRate, int estimatedSamplesPerBlock)
{
    std::unique_ptr<RenderSequenceFloat> old;
    {
        const juce::ScopedLock sl (getCallbackLock());
        const ZELRenderGate::ScopedClose closed (mRenderGate);
        setRateAndBufferSizeDetails (sampleRate, estimatedSamplesPerBlock);

        const PrepareSettings settings { getProcessingPrecision(), sampleRate, estimatedSamplesPerBlock, true };

        if (settings != mPreparedFor)
        {
            mPreparedFor.valid = false;
            mPrepared.exchange (false);
            releaseAllNodes();
            mPreparedFor = settings;
        }

        old = std::move (mRenderSequence);
        mPublishedSequence.store (nullptr);
    }

    // The gate was closed while the sequence was taken out: no render holds it.
    old.reset();

    handleAsyncUpdate();
}

void AudioProcessorGraph::releaseResources()
{
    const juce::ScopedLock sl (getCallbackLock());
    const ZELRenderGate::ScopedClose closed (mRenderGate);

    cancelPendingUpdate();
    mPreparedFor.valid = false;
    mPrepared.exchange (false);
    releaseAllNodes();

    if (mRenderSequence != nullptr)
        mRenderSequence->releaseBuffers();
}

void AudioProcessorGraph::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const bool nonRealtime = mNonRealtimeFlag.load();

    if (! mPrepared.load() && (nonRealtime || juce::MessageManager::existsAndIsCurrentThread()))
        handleAsyncUpdate();

    // Offline rendering must not skip audio: wait for the rebuild another thread is running, up
    // to a bound (a render must never hang). The message thread cannot wait for itself, so there
    // an unprepared graph renders silence, as does an offline block still unprepared after it.
    if (nonRealtime && ! juce::MessageManager::existsAndIsCurrentThread())
        waitForSequenceOffline();

    // No lock: a render never waits for another thread. While the gate is closed (a
    // preparation, a release, a node switch in progress) the block is silent.
    if (! mRenderGate.enter())
    {
        buffer.clear();
        midi.clear();
        return;
    }

    if (mPrepared.load())
    {
        if (auto* sequence = mPublishedSequence.load())
        {
            mRendering = sequence;
            sequence->perform (buffer, midi, getPlayHead());
            mRendering = nullptr;
        }
    }
    else
    {
        buffer.clear();
        midi.clear();
    }

    mRenderGate.leave();
}

void AudioProcessorGraph::waitForSequenceOffline()
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) offlineRebuildWaitMs;

    while (! mPrepared.load())
    {
        // Rebuilds may have resumed meanwhile (their own rebuild may be posted to a message
        // thread that is busy): this thread builds the sequence itself then.
        if (mRebuildSuspendCount.load() == 0)
        {
            handleAsyncUpdate();
            continue;
        }

        const auto now = juce::Time::getMillisecondCounter();

        if (now >= deadline)
            return;

        // Woken by a rebuild elsewhere; a resume without one is seen at the next slice.
        mSequenceInstalled.wait ((int) juce::jmin ((juce::uint32) 10, deadline - now));
    }
}

void AudioProcessorGraph::reset()
{
    // The nodes only raise flags their next block takes (ZELProcessorNodeBase::reset); the audio
    // thread calls this on a timeline jump, where it must not take a lock.
    for (auto& node : mNodes)
        node->getProcessor()->reset();
}

void AudioProcessorGraph::setNonRealtime (bool isProcessingNonRealtime) noexcept
{
    // Not during a render: the nodes read their flags in their blocks.
    const ZELRenderGate::ScopedClose closed (mRenderGate);

    mNonRealtimeFlag.exchange (isProcessingNonRealtime);
    juce::AudioProcessor::setNonRealtime (isProcessingNonRealtime);

    for (auto& node : mNodes)
        node->getProcessor()->setNonRealtime (isProcessingNonRealtime);
}
} // namespace VarnockAudio
