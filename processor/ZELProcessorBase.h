#pragma once

#include "processor/ZELCallbackRecency.h"
#include "processor/ZELFunctionalFadeOut.h"
#include "processor/ZELProcessorChannelHandler.h"
#include "processor/ZELProcessorManagers.h"
#include "processor/ZELProcessorOversampling.h"
#include "processor/ZELProcessorProfiling.h"
#include "samples/ZELProcessorTestAudio.h"

class ZELOrvelFilterNode;

/** The processor's audio side and its processor-level controls: the graph with its five nodes,
    the audio callback (input routing, settings changes between blocks, latency, timeline,
    oversampling, graph render, fade, CPU measurement), preparation, the bypass path, the fade
    controls of whole-state changes and the plug-in state.

    Threads:
    - Construction and destruction: one thread (the host's), holding the message thread still
      (see ZELProcessorOverrides::lockMessageThreadForLifecycle).
    - prepareToPlay, releaseResources, setNonRealtime: the host's thread, never while a block
      runs (hosts guarantee it).
    - processBlock, processBlockBypassed: the audio thread, without a lock (the wrappers no
      longer take JUCE's callback lock: juce-patches/20-no-callback-lock-on-the-audio-thread).
      Everything the callback keeps between blocks (work buffer, bypass delay, timeline, last
      tempo scalar and transport state) is touched by it alone; what other threads change
      reaches it through atomics (the settings' flags and copies, the limiter and MIDI
      switches, the nodes' flags, the fade's requests).
    - getStateInformation, setStateInformation: any thread; the work is handed to the message
      thread (see stateHandOverTimeoutMs).
    - fadeIn, waitForFadeout: any thread, see ZELProcessorInterface.
    - The getters for tests and tools read state that only the audio callback changes: call
      them between blocks, or expect a value a block may change at any moment. */
class ZELProcessorBase : public ZELProcessorManagers
{
public:
    ZELProcessorBase();
    ~ZELProcessorBase() override;

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void setNonRealtime (bool isNonRealtime) noexcept override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;
    using juce::AudioProcessor::processBlockBypassed;

    /** Both run on the message thread, handed over from the host's thread when they are called
        elsewhere (see stateHandOverTimeoutMs). */
    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    /** How long a state save or restore called off the message thread waits for the message
        thread to take it up before it runs on the calling thread after all (the message thread
        may be blocked waiting for that very thread). */
    static constexpr int stateHandOverTimeoutMs = 2000;

    /** Why the last setStateInformation left the state as it was, empty when that state was
        applied or none was restored yet: for a tool that must not go on as if a refused state
        were in force. Any thread. */
    juce::String getLastRestoreRefusal() const;

    void fadeIn() override;
    void waitForFadeout() override;

    /** True while a fade-out has closed the ramp and no fade-in was asked for since: the
        callback then leaves its buffer silent and runs nothing. It stands for JUCE's flag,
        which only a lock on the audio thread could keep; the processor never sets that one.
        Any thread. */
    bool isSuspended() const noexcept { return mFade->isClosed(); }
    float getCurrentCPUUsage() override { return mProfiler->getCurrentUsage(); }
    void setCPUProfilingActive (bool shouldBeActive) override { mProfiler->setActive (shouldBeActive); }
    float getLastBPM() override { return mLastBPM.load (std::memory_order_relaxed); }
    bool didTimelineJustSkip() override { return mTimelineJustSkipped; }
    void setIsLimiterOn (bool isOn) override { mIsLimiterOn.store (isOn, std::memory_order_relaxed); }
    void setShouldOutputMidiFromGraph (bool shouldOutput) override { mShouldOutputMidi.store (shouldOutput, std::memory_order_relaxed); }

    //==============================================================================
    /** The graph's filter node, which lives as long as the processor. */
    ZELOrvelFilterNode* getFilterNode() noexcept { return mFilterNode; }

    ZELFunctionalFadeOut& getFade() noexcept { return *mFade; }
    ZELProcessorOversampling& getOversampler() noexcept { return *mOversampler; }
    ZELProcessorProfiling& getProfiler() noexcept { return *mProfiler; }
    ZELProcessorChannelHandler& getChannelHandler() noexcept { return *mChannelHandler; }
    ZELProcessorTestAudio& getTestAudio() noexcept { return *mTestAudio; }
    const juce::AudioBuffer<float>& getBypassDelayBuffer() const noexcept { return mBypassDelayBuffer; }
    int getBypassDelayLength() const noexcept { return mBypassDelayLength; }
    bool hasAudioRun() const noexcept { return mAudioHasRun.load(); }
    juce::WaitableEvent& getFadeEvent() noexcept { return mFadeEvent; }
    juce::int64 getExpectedTimelinePosition() const noexcept { return mExpectedTimelinePosition; }

    /** True while the host calls the audio callback: one runs now, or the last one left within
        the last 50 ms (or two host blocks, where a block lasts longer). Only then does a
        whole-state change wait for its fade-out. Any thread. */
    bool isHostCallingProcess() const noexcept { return mCallbackRecency.wasStampedWithin (mRestoreWaitWindowMs.load (std::memory_order_relaxed)); }
    ZELCallbackRecency& getCallbackRecency() noexcept { return mCallbackRecency; }

    /** The longest a whole-state change waits on the message thread for its fade-out. */
    static constexpr int fadeWaitLimitMs = 200;

    /** How the last wait of waitForFadeout ended (signalled before any wait). Any thread. */
    ZELCallbackRecency::WaitEnd getLastFadeWaitEnd() const noexcept { return mLastFadeWaitEnd.load(); }

    /** How many times the audio callback has re-prepared for a settings change (oversampling or
        internal block size) so far. Any thread. */
    juce::uint32 getSettingsPreparationCount() const noexcept { return mSettingsPreparations.load (std::memory_order_relaxed); }

    /** The largest block the audio path was prepared for (longer host blocks are split). */
    int getPreparedBlockSize() const noexcept { return mPreparedBlockSize; }

protected:
    /** What prepareToPlay does; also what the audio callback runs when the oversampling
        changes. */
    void prepareForProcessing (double sampleRate, int maximumExpectedSamplesPerBlock);

    /** Everything a preparation for a setup the limits took does, before the block size is
        published; abandonPreparation undoes what an exception left half made. */
    void prepareWhole (double sampleRate, int blockSize);
    void abandonPreparation();

    /** Audio callback for one block of at most the prepared size. */
    void processPreparedBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi, int numSamples);

    /** Routes the host's mono or stereo input into two channels: the host buffer's first two
        where the layout allows, else the work buffer's. */
    void routeInput (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Works out which host channels feed the left and right input, from the bus layout. */
    void updateInputRouting();
    void processorLayoutsChanged() override;

    void logStateOffMessageThread (const char* what);
    void setLastRestoreRefusal (const juce::String& refusal);
    void applyPendingSettingsChanges();
    void reportLatency();
    void remakeBypassDelay();
    using PlayHeadPosition = juce::Optional<juce::AudioPlayHead::PositionInfo>;
    void followTimeline (const PlayHeadPosition& position, int numSamples);
    void followTransport (juce::AudioPlayHead* playHead, const PlayHeadPosition& position);
    void reportAudibleOutput (const juce::AudioBuffer<float>& buffer, int numSamples);
    void applyFade (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Takes the fade's requests at the start of a host block; while suspended, clears the
        buffer and returns true (the block runs nothing else). */
    bool isSilentWhileSuspended (juce::AudioBuffer<float>& buffer);
    int getInternalBlockSize() const;

    // Destroyed in reverse declaration order after the graph is released (see the destructor).
    juce::WaitableEvent mFadeEvent { false };
    std::unique_ptr<ZELProcessorTestAudio> mTestAudio;
    std::unique_ptr<ZELProcessorProfiling> mProfiler;
    std::unique_ptr<ZELFunctionalFadeOut> mFade;
    std::unique_ptr<ZELProcessorOversampling> mOversampler;
    std::unique_ptr<ZELProcessorChannelHandler> mChannelHandler;
    ZELOrvelFilterNode* mFilterNode = nullptr;

    // Set on any thread, read by the audio callback.
    std::atomic<bool> mIsLimiterOn { false };
    std::atomic<bool> mShouldOutputMidi { false };

    std::atomic<bool> mAudioHasRun { false };
    std::atomic<int> mRestoresWithAudioHeldByHost { 0 };
    juce::CriticalSection mRestoreRefusalLock; // never taken on the audio thread
    juce::String mLastRestoreRefusal;
    ZELCallbackRecency mCallbackRecency;
    std::atomic<ZELCallbackRecency::WaitEnd> mLastFadeWaitEnd { ZELCallbackRecency::WaitEnd::signalled };
    std::atomic<juce::uint32> mSettingsPreparations { 0 };
    std::atomic<juce::int64> mRestoreWaitWindowMs { ZELCallbackRecency::windowFor (0.0, 0) };

    // Written by the audio callback, read on any thread (the mapping conversion's tempo).
    std::atomic<float> mLastBPM { 120.0f };

    // The audio callback's own state: nothing else touches it.
    juce::AudioBuffer<float> mWorkBuffer;       // the input in two channels where the host's cannot hold it
    float mLastSeenTempoScalar = -1.0f;         // the first block always counts as a tempo change
    int mLastPlaybackState = 0;                 // 0 stopped, 1 playing, as the last block saw it
    juce::int64 mExpectedTimelinePosition = 0;
    bool mTimelineJustSkipped = false;
    juce::AudioBuffer<float> mBypassDelayBuffer;
    int mBypassDelayLength = 0;
    int mBypassWriteIndex = 0;
    int mBypassBufferLength = 0;
    bool mProcessedSinceBypass = false;

    int mPreparedBlockSize = 0;
    std::atomic<int> mInputLeft { 0 }, mInputRight { 1 };
    juce::AudioBuffer<float> mProcessingView;
    juce::AudioBuffer<float> mChunkView;
    juce::MidiBuffer mEmptyMidi;
};
