#include "processor/ZELProcessorBase.h"

#include "constants/ZELNodeDefines.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "graph/VarnockAudioGraphIOProcessor.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "platform/ZELNonFiniteSamples.h"
#include "platform/ZELScopedFlushToZero.h"
#include "core/ZELLogger.h"
#include "core/ZELMessageThreadCall.h"
#include "processor/ZELHostSetupLimits.h"
#include "processor/ZELProcessorStateChunk.h"
#include "core/ZELAnalyticsManagerInterface.h"

#include <cmath>

namespace
{
using IOProcessor = VarnockAudio::AudioProcessorGraph::AudioGraphIOProcessor;
using NodeID = VarnockAudio::AudioProcessorGraph::NodeID;

/** A host may send anything; one NaN would otherwise stay in the oversampler's filters. */
inline void copyReplacingNonFinite (float* dest, const float* source, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
    {
        const float v = source[i];
        dest[i] = (v - v == 0.0f) ? v : 0.0f;
    }
}

/** The same in place: one read, and writes only where a sample is not finite. */
inline void silenceNonFinite (float* samples, int numSamples) noexcept
{
    if (! ZELNonFiniteSamples::allFinite (samples, numSamples))
        ZELNonFiniteSamples::replaceNonFiniteByZero (samples, numSamples);
}
} // namespace

ZELProcessorBase::ZELProcessorBase()
{
    mFade = std::make_unique<ZELFunctionalFadeOut>();
    mTestAudio = std::make_unique<ZELProcessorTestAudio> (this);
    mOversampler = std::make_unique<ZELProcessorOversampling> (this);
    mProfiler = std::make_unique<ZELProcessorProfiling>();
    mChannelHandler = std::make_unique<ZELProcessorChannelHandler> (this);
    mEmptyMidi.ensureSize (16);

    // The session start (the update check) is network work: it starts with the first
    // preparation or editor, never in a constructor (hosts build throw-away instances).

    auto& graph = *mGraphManager;
    graph.setPlayConfigDetails (getTotalNumInputChannels(), getTotalNumOutputChannels(), 44100.0, 512);
    graph.clear();

    // In id order: ids are positions.
    using namespace ZELNodeDefines;
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioInputNode), NodeID (AudioInputNodeID));
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiInputNode), NodeID (MidiInputNodeID));
    graph.addNode (std::make_unique<ZELOrvelFilterNode> (this), NodeID (OrvelFilterNodeID));
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::audioOutputNode), NodeID (AudioOutputNodeID));
    graph.addNode (std::make_unique<IOProcessor> (IOProcessor::midiOutputNode), NodeID (MidiOutputNodeID));

    mFilterNode = dynamic_cast<ZELOrvelFilterNode*> (graph.getNodeProcessor (OrvelFilterNodeID));

    if (auto* node = mFilterNode)
    {
        std::map<juce::String, ZELNodeHandler_Parameters::ZELModIdentifierCache> cache;

        for (int i = 0; i < ZELOrvelFilterNode::NumSlots; ++i)
            node->getParameterHandler().setParameterPointer (i, mParameterManager->getParameterForID (i), cache);
    }

    graph.connectDefaultTopology();
}

ZELProcessorBase::~ZELProcessorBase()
{
    // The nodes are released first; the members the audio callback uses then go in reverse
    // declaration order (channel handler, oversampler, fade, profiler, test audio), all before
    // the container's services.
    mGraphManager->releaseResources();
}

//==============================================================================
int ZELProcessorBase::getInternalBlockSize() const
{
    return ZELProcessorOversampling::getInternalBlockSize (mProcessorSettings->getInternalBlockSizeIndex(),
                                                           mOversampler->getOversampledRate(),
                                                           mOversampler->getLargestOversampledBlock());
}

void ZELProcessorBase::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareForProcessing (sampleRate, maximumExpectedSamplesPerBlock);
}

void ZELProcessorBase::prepareForProcessing (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Unprepared until this preparation is whole: a refused setup, or one that ends in an
    // exception half way, leaves an instance that plays silence instead of overrunning buffers
    // sized for another length.
    mPreparedBlockSize = 0;

    const auto bounded = ZELHostSetupLimits::check (this, "prepareToPlay", sampleRate, maximumExpectedSamplesPerBlock);

    if (! bounded.has_value())
        return;

    try
    {
        prepareWhole (sampleRate, *bounded);
    }
    catch (...)
    {
        abandonPreparation();
        throw;
    }

    mPreparedBlockSize = *bounded;

    // The instance is about to work for real: start its background services (once).
    performGlobalSessionStartActions();
}

void ZELProcessorBase::prepareWhole (double sampleRate, int blockSize)
{
    // Wrappers set these before preparing; a direct call (and the settings change of the audio
    // callback) must leave the same state behind.
    setRateAndBufferSizeDetails (sampleRate, blockSize);

    mRestoreWaitWindowMs.store (ZELCallbackRecency::windowFor (sampleRate, blockSize), std::memory_order_relaxed);
    mOversampler->prepare (sampleRate, blockSize, mProcessorSettings->getOversamplingStages());
    mFade->prepareToPlay ((float) sampleRate, (float) blockSize);

    mGraphManager->setNonRealtime (isNonRealtime());
    mGraphManager->prepareToPlay (mOversampler->getOversampledRate(), getInternalBlockSize());
    mGraphManager->clearSequenceRebuilt();
    reportLatency();

    mProfiler->reset (sampleRate, blockSize);
    mTestAudio->prepareToPlay (sampleRate);

    if (mWorkBuffer.getNumChannels() != 2 || mWorkBuffer.getNumSamples() != blockSize)
        mWorkBuffer.setSize (2, blockSize, false, false, true);

    updateInputRouting();
    remakeBypassDelay();
}

void ZELProcessorBase::abandonPreparation()
{
    // A JUCE buffer whose allocation fails is left pointing at freed memory while it keeps its
    // old size, so the next preparation could not trust it: the buffers of the preparation start
    // again from nothing (a move allocates nothing, the graph's release gives its own back).
    mWorkBuffer = juce::AudioBuffer<float>();
    mBypassDelayBuffer = juce::AudioBuffer<float>();
    mGraphManager->releaseResources();
}

void ZELProcessorBase::releaseResources()
{
    // Everything stays prepared: processing after a release goes on as before.
}

void ZELProcessorBase::setNonRealtime (bool isNonRealtime) noexcept
{
    // Plug-in wrappers call this before every block: only a change goes on to the graph, which
    // takes its callback lock for it.
    if (mGraphManager != nullptr && isNonRealtime == juce::AudioProcessor::isNonRealtime()
        && isNonRealtime == mGraphManager->isNonRealtime())
        return;

    juce::AudioProcessor::setNonRealtime (isNonRealtime);

    if (mGraphManager != nullptr)
        mGraphManager->setNonRealtime (isNonRealtime);
}

void ZELProcessorBase::reportLatency()
{
    setLatencySamples (ZELProcessorOversampling::computeLatency (mGraphManager->getLatencySamples(),
                                                                 mOversampler->getFactor(),
                                                                 mOversampler->getEngineLatency()));
}

void ZELProcessorBase::remakeBypassDelay()
{
    mBypassDelayLength = juce::jmax (0, getLatencySamples());
    mBypassBufferLength = mBypassDelayLength + 1;

    if (mBypassDelayBuffer.getNumChannels() != 2 || mBypassDelayBuffer.getNumSamples() != mBypassBufferLength)
        mBypassDelayBuffer.setSize (2, mBypassBufferLength);

    mBypassDelayBuffer.clear();
    mBypassWriteIndex = 0;
}

//==============================================================================
void ZELProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const int numSamples = buffer.getNumSamples();

    if (isSilentWhileSuspended (buffer))
        return;

    if (mPreparedBlockSize <= 0)
    {
        // Never prepared: nothing of the audio path exists yet.
        buffer.clear();
        return;
    }

    const ZELCallbackRecency::Callback inCallback (mCallbackRecency);

    if (numSamples <= mPreparedBlockSize)
    {
        processPreparedBlock (buffer, midi, numSamples);
        return;
    }

    // A host block longer than announced would overrun every prepared buffer: it runs in
    // pieces of the prepared size (the MIDI goes with the first piece).
    const int channels = buffer.getNumChannels();

    for (int start = 0; start < numSamples; start += mPreparedBlockSize)
    {
        const int length = juce::jmin (mPreparedBlockSize, numSamples - start);
        float* pointers[32] = {};
        const int count = juce::jmin (channels, 32);

        for (int channel = 0; channel < count; ++channel)
            pointers[channel] = buffer.getWritePointer (channel, start);

        mChunkView.setDataToReferTo (pointers, count, length);
        processPreparedBlock (mChunkView, start == 0 ? midi : mEmptyMidi, length);
        mEmptyMidi.clear();
    }
}

void ZELProcessorBase::processPreparedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int n)
{
    // A plain read first: a store would be a locked exchange in every block.
    if (! mAudioHasRun.load (std::memory_order_relaxed))
        mAudioHasRun.store (true);

    mTimelineJustSkipped = false;
    mProcessedSinceBypass = true;

    // One answer of the play head serves the tempo, the timeline and the transport below.
    auto* playHead = getPlayHead();
    const auto position = playHead != nullptr ? playHead->getPosition() : PlayHeadPosition();

    if (position.hasValue())
        if (const auto bpm = position->getBpm())
            mLastBPM.store ((float) *bpm, std::memory_order_relaxed);

    mProfiler->blockStart();

    const ZELScopedFlushToZero noDenormals;

    for (int channel = getTotalNumInputChannels(); channel < getTotalNumOutputChannels(); ++channel)
        if (channel < buffer.getNumChannels())
            buffer.clear (channel, 0, n);

    routeInput (buffer, n);
    applyPendingSettingsChanges();

    if (mGraphManager->wasSequenceRebuilt())
    {
        reportLatency();
        mGraphManager->clearSequenceRebuilt();
        remakeBypassDelay();
    }

    if (mGraphManager->hasNodeLatencyChanged())
    {
        mGraphManager->rebuildGraph();
        mGraphManager->clearNodeLatencyChanged();
        remakeBypassDelay();
    }

    mFade->setLatencyOffset (getLatencySamples());

    // The first block always counts as a tempo change: the stored scalar starts at -1.
    const float tempoScalar = mSessionInfo->getGlobalBPMScalar();

    if (! (tempoScalar == mLastSeenTempoScalar))
    {
        for (auto* node : mGraphManager->getNodeProcessors())
            if (node->isPrepared())
                node->setTempoChangePending();

        mLastSeenTempoScalar = mSessionInfo->getGlobalBPMScalar();
    }

    followTimeline (position, n);

    if (mTestAudio->isStandalone())
        mTestAudio->_generateSimpleSample (mProcessingView);

    followTransport (playHead, position);

    // Without stages, with the input routed in the host's own buffer, the graph works on that
    // buffer: there is nothing to refer to for it or to copy back.
    const bool inHostBuffer = mOversampler->getNumStages() == 0 && mOversampler->isReady() && n > 0
                              && buffer.getNumChannels() >= 2 && mProcessingView.getReadPointer (0) == buffer.getReadPointer (0)
                              && mProcessingView.getReadPointer (1) == buffer.getReadPointer (1);
    auto& oversampled = inHostBuffer ? mProcessingView : mOversampler->processUp (mProcessingView, n);

    mOversampler->retimeMidiIn (midi, oversampled.getNumSamples());
    mGraphManager->processBlock (oversampled, mOversampler->getGraphMidi());

    if (! inHostBuffer && n > 0)
        mOversampler->processDown (buffer, n);

    if (mShouldOutputMidi.load (std::memory_order_relaxed))
        mOversampler->retimeMidiOut (midi, n);

    if (mIsLimiterOn.load (std::memory_order_relaxed) && mOversampler->getFactor() > 1 && n > 0)
        for (int channel = 0; channel < juce::jmin (2, buffer.getNumChannels()); ++channel)
            juce::FloatVectorOperations::clip (buffer.getWritePointer (channel), buffer.getReadPointer (channel), -0.999f, 0.999f, n);

    reportAudibleOutput (buffer, n);
    applyFade (buffer, n);

    mProfiler->blockEnd();
}

void ZELProcessorBase::updateInputRouting()
{
    int left = -1;
    int right = -1;

    for (int busIndex = 0; busIndex < getBusCount (true); ++busIndex)
    {
        auto* bus = getBus (true, busIndex);
        const auto layout = bus->getCurrentLayout();

        if (layout == juce::AudioChannelSet::mono())
        {
            left = right = bus->getChannelIndexInProcessBlockBuffer (0);
        }
        else if (layout == juce::AudioChannelSet::stereo())
        {
            left = bus->getChannelIndexInProcessBlockBuffer (0);
            right = bus->getChannelIndexInProcessBlockBuffer (1);
        }
    }

    mInputLeft.store (left, std::memory_order_relaxed);
    mInputRight.store (right, std::memory_order_relaxed);
}

void ZELProcessorBase::processorLayoutsChanged()
{
    ZELProcessorManagers::processorLayoutsChanged();
    updateInputRouting();
}

void ZELProcessorBase::routeInput (juce::AudioBuffer<float>& buffer, int n)
{
    // The channels come from the bus layout, which changes only with a new layout (and never
    // while a block runs): worked out then, not in every block.
    int left = mInputLeft.load (std::memory_order_relaxed);
    int right = mInputRight.load (std::memory_order_relaxed);

    if (left >= buffer.getNumChannels())
        left = -1;

    if (right >= buffer.getNumChannels())
        right = -1;

    // The usual layouts work in the host's own buffer, whose first two channels are the output:
    // the input is already where the output goes (a mono input is copied beside itself), and
    // only a non-finite sample is written. The output overwrites every sample of both.
    if (left == 0 && (right == 1 || right == 0) && buffer.getNumChannels() >= 2)
    {
        float* channels[2] = { buffer.getWritePointer (0), buffer.getWritePointer (1) };
        silenceNonFinite (channels[0], n);

        if (right == 1)
            silenceNonFinite (channels[1], n);
        else
            juce::FloatVectorOperations::copy (channels[1], channels[0], n);

        mProcessingView.setDataToReferTo (channels, 2, n);
        return;
    }

    const int sources[2] = { left, right };

    for (int channel = 0; channel < 2; ++channel)
    {
        float* dest = mWorkBuffer.getWritePointer (channel);

        if (sources[channel] < 0 || buffer.hasBeenCleared())
            juce::FloatVectorOperations::clear (dest, n);
        else
            copyReplacingNonFinite (dest, buffer.getReadPointer (sources[channel]), n);
    }

    mProcessingView.setDataToReferTo (mWorkBuffer.getArrayOfWritePointers(), 2, n);
}

void ZELProcessorBase::applyPendingSettingsChanges()
{
    if (mProcessorSettings->consumeBlockSizeChanged())
    {
        mSettingsPreparations.fetch_add (1, std::memory_order_relaxed);
        mGraphManager->prepareToPlay (mOversampler->getOversampledRate(), getInternalBlockSize());
    }

    if (mProcessorSettings->consumeOversamplingChanged())
    {
        mSettingsPreparations.fetch_add (1, std::memory_order_relaxed);
        prepareForProcessing (getSampleRate(), getBlockSize());
    }
}

void ZELProcessorBase::followTimeline (const PlayHeadPosition& position, int n)
{
    if (! position.hasValue() || ! position->getIsPlaying())
        return;

    const juce::int64 p = position->getTimeInSamples().orFallback (0);
    const juce::int64 expected = mExpectedTimelinePosition;

    if (p >= 0 && (expected < p - n || expected > p + n))
    {
        mTimelineJustSkipped = true;
        mGraphManager->reset();
    }

    mExpectedTimelinePosition = p + n;
}

void ZELProcessorBase::followTransport (juce::AudioPlayHead* playHead, const PlayHeadPosition& position)
{
    if (mGraphManager->getPlayHead() != playHead)
        mGraphManager->setPlayHead (playHead);

    if (playHead == nullptr)
        return;

    const int playing = position.hasValue() && position->getIsPlaying() ? 1 : 0;

    if (playing == mLastPlaybackState)
        return;

    mLastPlaybackState = playing;

    for (auto* node : mGraphManager->getNodeProcessors())
        if (node->isPrepared())
            node->playbackChanged ((ZELPlaybackState) playing);
}

void ZELProcessorBase::reportAudibleOutput (const juce::AudioBuffer<float>& buffer, int n)
{
    auto* analytics = getAnalyticsManagerInterface();

    if (analytics == nullptr || buffer.hasBeenCleared() || n <= 0)
        return;

    // Only whether anything is audible counts: the scan stops at the first sample that is.
    auto isAudible = [&]
    {
        for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        {
            const float* data = buffer.getReadPointer (channel);

            for (int i = 0; i < n; ++i)
                if (std::abs (data[i]) > 0.0f)
                    return true;
        }

        return false;
    };

    if (isAudible())
        analytics->pushActiveAudioGenerated ((float) n / (float) getSampleRate());
}

void ZELProcessorBase::applyFade (juce::AudioBuffer<float>& buffer, int n)
{
    if (buffer.getNumChannels() < 2)
        return;

    mFade->process (buffer.getWritePointer (0), buffer.getWritePointer (1), n);

    // The closed ramp is the suspension, published before the waiter is woken: a wait that
    // returns finds the processor silent.
    if (mFade->consumeFadeOutCompleted())
        mFadeEvent.signal();
}

bool ZELProcessorBase::isSilentWhileSuspended (juce::AudioBuffer<float>& buffer)
{
    // JUCE's wrappers would take the callback lock to check JUCE's suspension; the processor
    // suspends itself without one (see ZELFunctionalFadeOut), and the wrappers call it always.
    if (! mFade->beginBlock())
        return false;

    if (mFade->consumeFadeOutCompleted())
        mFadeEvent.signal();

    buffer.clear();
    return true;
}

//==============================================================================
void ZELProcessorBase::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int n = buffer.getNumSamples();

    if (isSilentWhileSuspended (buffer))
        return;

    if (mProcessedSinceBypass)
    {
        mBypassDelayBuffer.clear();
        mProcessedSinceBypass = false;
    }

    const int inputs = getTotalNumInputChannels();

    if (inputs != 1 && inputs != 2)
        return;

    const int D = mBypassDelayLength;
    const int L = mBypassBufferLength;
    const int channels = juce::jmin (inputs, buffer.getNumChannels(), mBypassDelayBuffer.getNumChannels());

    if (n > 0 && D > 0 && L > D)
    {
        float* delayed[2] = { mBypassDelayBuffer.getWritePointer (0), mBypassDelayBuffer.getWritePointer (1) };
        float* io[2] = { channels > 0 ? buffer.getWritePointer (0) : nullptr,
                         channels > 1 ? buffer.getWritePointer (1) : nullptr };

        for (int i = 0; i < n; ++i)
        {
            int r = mBypassWriteIndex - D;

            if (r < 0)
                r += L;

            for (int channel = 0; channel < channels; ++channel)
            {
                delayed[channel][mBypassWriteIndex] = io[channel][i];
                io[channel][i] = delayed[channel][r];
            }

            if (++mBypassWriteIndex >= L)
                mBypassWriteIndex = 0;
        }
    }

    if (inputs == 1 && getTotalNumOutputChannels() == 2 && n > 0 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, n);
}

//==============================================================================
void ZELProcessorBase::waitForFadeout()
{
    // A fade end nobody waited for must not let this wait return before this fade ends: reset
    // before the request, so that any signal from now on ends a fade-out that left the ramp
    // closed (a fade-out asked of a ramp that a running block closes signals at the next one).
    mFadeEvent.reset();

    // A closed ramp is silent and suspended already: there is nothing to wait for.
    if (! mFade->startFadeOut())
        return;

    // A host that has stopped calling the callback would never run the fade: the change then
    // applies at once and fades in when the host plays again. One that stops during the wait
    // ends it as soon as no further callback is due.
    if (! juce::MessageManager::existsAndIsCurrentThread() || ! mAudioHasRun.load())
        return;

    if (mRestoresWithAudioHeldByHost.load() > 0)
        mLastFadeWaitEnd.store (ZELCallbackRecency::WaitEnd::callbackHeld);
    else
        mLastFadeWaitEnd.store (mCallbackRecency.waitForCallbackSignal (mFadeEvent, fadeWaitLimitMs, mRestoreWaitWindowMs.load (std::memory_order_relaxed)));
}

void ZELProcessorBase::fadeIn()
{
    mFade->startFadeIn();
}

//==============================================================================
// Hosts call the state save and restore on threads of their own. Both run on the message
// thread, where every other change of the trees they read and write is made, and where the
// restore's bus messages are delivered at once and its fade is waited for.
void ZELProcessorBase::getStateInformation (juce::MemoryBlock& destData)
{
    using Ran = ZELMessageThreadCall::Ran;

    if (ZELMessageThreadCall::runAndWait ([&] { ZELProcessorStateChunk::write (*this, destData); }, stateHandOverTimeoutMs) == Ran::hereAfterTimeout)
        logStateOffMessageThread ("saved");
}

void ZELProcessorBase::setStateInformation (const void* data, int sizeInBytes)
{
    // An LV2 host never runs the plug-in while it restores a state (the plug-in does not declare
    // a thread-safe restore; JUCE's LV2 hosting holds its audio lock meanwhile), and a host that
    // restores on the thread that runs the callback (an offline one) cannot run it while the
    // restore is handed to the message thread. No fade-out can happen then, so none is waited
    // for: the host's audio would only stall longer. The state fades in from silence when the
    // host runs the plug-in again.
    struct AudioHeldByHost
    {
        AudioHeldByHost (std::atomic<int>& c, bool held) : count (c), isHeld (held) { if (isHeld) ++count; }
        ~AudioHeldByHost() { if (isHeld) --count; }
        std::atomic<int>& count;
        const bool isHeld;
    } const audioHeld (mRestoresWithAudioHeldByHost, wrapperType == wrapperType_LV2 || mCallbackRecency.isCallbackThread());

    using Ran = ZELMessageThreadCall::Ran;
    juce::String refusal { "its restore did not end" }; // what stays when the restore throws
    setLastRestoreRefusal (refusal);
    const auto restore = [&]
    { refusal = ZELProcessorStateChunk::restore (*this, data, sizeInBytes); };

    if (ZELMessageThreadCall::runAndWait (restore, stateHandOverTimeoutMs) == Ran::hereAfterTimeout)
        logStateOffMessageThread ("restored");

    setLastRestoreRefusal (refusal);
}

void ZELProcessorBase::setLastRestoreRefusal (const juce::String& refusal)
{
    const juce::ScopedLock lock (mRestoreRefusalLock);
    mLastRestoreRefusal = refusal;
}

juce::String ZELProcessorBase::getLastRestoreRefusal() const
{
    const juce::ScopedLock lock (mRestoreRefusalLock);
    return mLastRestoreRefusal;
}

void ZELProcessorBase::logStateOffMessageThread (const char* what)
{
    getLogStream() << ZELLog::warn << "The plug-in state was " << what
                   << " on the host's thread: the message thread did not take it up in time." << ZELLog::flush;
}
