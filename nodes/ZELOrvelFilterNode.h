#pragma once

#include "constants/ZELOrvelFilterNodeInfo.h"
#include "nodes/ZELNodeFrequencyAnalyzer.h"
#include "dsp/filter/ZELOrvelFilterDisplayHandover.h"
#include "dsp/filter/ZELOrvelFilterSignalPath.h"
#include "graph/ZELProcessorNodeBase.h"
#include "core/ZELReadOnlyCachedValue.h"

#include <array>
#include <utility>
#include <vector>
#include <atomic>
#include <cstdint>
#include <memory>

class ZELParameter;

/** The one processing node of the product (graph node ZELNodeDefines::OrvelFilterNodeID): it
    binds the signal path (ZELOrvelFilterSignalPath: gains, low-band split, envelope follower,
    amplitude modulator, the filter engines, dry/wet, limiter) to the graph. Each block it reads
    the 11 host parameters of its slots and the user settings of its tree (through atomic
    copies) into the path's settings, runs the path, and hands the meters, the analysers' feed
    and the display's snapshot on. Mode switches and their mapping changes are its own too.

    Threads:
    - processBlock: the audio thread, inside the graph node's render gate (no lock): the
      node's preparation, release and suspension wait for a block in progress and turn the
      blocks after away until they end. The signal path and the block values are its own.
    - prepareToPlay, releaseResources: the thread that prepares the graph (the host's, the
      message thread for a rebuild or a bypass switch, the audio thread when the processor
      re-prepares between blocks), never during a block of this node.
    - The property tree, selectFilterMode and the mapping switches: the message thread. The
      tree reaches the audio thread through the atomic copies (getLiveProperties); a mapping
      switch changes the parameter's atomics (ZELParameter), which the next read of the slot
      takes; the mode's requests (requestMorphReset, requestResonance) are atomics that the
      next block applies.
    - The analysers: fed by the audio thread, analysed on their own threads, shown on the
      message thread (see ZELFrequencyAnalyzer).
    - The display handover: published by the audio thread after every block, read by the
      response display on the message thread (see ZELOrvelFilterDisplayHandover). While the
      node is not prepared, publishResponseWithoutAudio publishes from the message thread,
      through engines of its own that only the message thread touches. The display
      reads the filter and the crossover bank only through it: both are rebuilt in every
      preparation.
    - getBlockValue, getFilter, getFollower, visitStates and the other inspectors: read what
      the audio thread writes; call them between blocks (tests hold the callback lock). */
class ZELOrvelFilterNode : public ZELProcessorNodeBase
{
public:
    /** Parameter slots, in host parameter order. */
    enum Slot : int
    {
        InputGainSlot = 0,
        OutputGainSlot,
        DryWetSlot,
        CutoffSlot,
        NormResonanceSlot,
        SpreadSlot,
        MorphSlot,
        AmpModSlot,
        LowCrossoverFreqSlot,
        CutoffFollowSlot,
        MorphFollowSlot,
        NumSlots
    };

    /** The seven properties the audio thread reads, each mirrored into an atomic. */
    struct LivePropertyCache
    {
        ZELReadOnlyCachedValue<ZELAtomicWrapper<int>> filterMode;
        ZELReadOnlyCachedValue<ZELAtomicWrapper<float>> followAttack;
        ZELReadOnlyCachedValue<ZELAtomicWrapper<float>> followRelease;
        ZELReadOnlyCachedValue<ZELAtomicWrapper<bool>> lowBandBypass;
        ZELReadOnlyCachedValue<ZELAtomicWrapper<bool>> monoLowBandActive;
        ZELReadOnlyCachedValue<ZELAtomicWrapper<bool>> inputSendMode;
        ZELReadOnlyCachedValue<ZELAtomicWrapper<int>> outputLimiterMode;
    };

    using BlockFollower = ZELOrvelFilterSignalPath::BlockFollower;

    static constexpr float defaultFollowAttack = 0.005f;
    static constexpr float defaultFollowRelease = 0.25f;
    static constexpr int defaultFilterMode = ZELFilterModes::defaultMode;

    /** The user-defined properties with their defaults, in the order they are first written. */
    static const std::vector<std::pair<juce::Identifier, juce::var>>& getUserPropertyDefaults();

    explicit ZELOrvelFilterNode (ZELProcessorInterface* processorInterface);
    ~ZELOrvelFilterNode() override;

    //==============================================================================
    void prepareToPlay (double sampleRate, int maximumBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    //==============================================================================
    void prepareStateInformation() override {}
    void stateInformationUpdated (bool fromHostState) override;
    void playbackStartSync() override;
    void playbackEnded() override {}
    void flushAndResync (bool timelineJumped) override;
    void initMappedParameters() override;
    void processMappedParameters (const juce::AudioBuffer<float>& buffer) override;
    void initVoicedParameters (int voice) override;
    void processVoicedParameters (int voice) override;
    void initUserDefinedProperties() override;
    void assertUserPropertiesNotUsingDefault() override {}

    //==============================================================================
    /** A filter-mode selection without the editor (tools, tests): the mode, held to the table, is
        written to FilterMode, then switchMappingsForMode follows as after the editor's pick. */
    void selectFilterMode (int mode);

    /** What a mode pick asks of the mappings (message thread), after FilterMode was written:
        MorphCurrentMapping becomes 1 for modes whose morph is bipolar (the phasers), else 0, and a change asks for
        morph 0 at the next block; NormResonanceCurrentMapping becomes 1 for modes whose resonance is
        bipolar (combs and phasers), else 0, and a change asks for the resonance's value before the switch, made
        non-negative, at the next block. A mapping that already fits is not written. A value
        outside the mode table wants both mappings unipolar. The filter view's mode menu and
        selectFilterMode both end here, so the two cannot drift apart. */
    void switchMappingsForMode (int mode);

    /** Applies the pending mode-change requests to the parameters. The block does it at its
        start; a caller that runs no audio (a tool preparing a state) may do it directly. */
    void applyModeChangeRequests();

    /** Reset morph to 0 at the next block. */
    void requestMorphReset() noexcept { mMorphRequest.store (true); }

    /** The filter view's mode selector: set the resonance to |value| at the next block. */
    void requestResonance (float value) noexcept
    {
        mResonanceRequestValue.store (value);
        mResonanceRequest.store (true);
    }

    /** Message thread, while no audio runs the node (it is not prepared: the stand-alone
        without an audio device): publishes to the display handover the response the
        parameters' present values give at responseRateWithoutAudio, through engines of its
        own, so that the display draws the filter all the same. Does nothing once the node is
        prepared. */
    void publishResponseWithoutAudio();

    /** The rate the response is drawn at until audio runs. */
    static constexpr double responseRateWithoutAudio = 48000.0;

    float getBlockValue (int slot) const noexcept { return mBlockValues[(size_t) slot]; }
    ZELOrvelFilter* getFilter() noexcept { return mSignalPath.getFilter(); }
    ZELNodeFrequencyAnalyzer& getAnalyzers() noexcept { return *mAnalyzers; }
    ZELOrvelFilterDisplayHandover& getDisplayHandover() noexcept { return mDisplayHandover; }
    const BlockFollower* getFollower() const noexcept { return mSignalPath.getFollower(); }
    ZELAmpModulator& getAmpModulator() noexcept { return mSignalPath.getAmpModulator(); }
    const ZELOrvelFilterSignalPath& getSignalPath() const noexcept { return mSignalPath; }
    const LivePropertyCache& getLiveProperties() const noexcept { return mLiveProperties; }
    bool isCrossoverActive() const noexcept { return mCrossoverActive.load (std::memory_order_relaxed); }
    bool hasCrossoverChanged() const noexcept { return mCrossoverChanged.load (std::memory_order_relaxed); }
    void clearCrossoverChanged() noexcept { mCrossoverChanged.store (false, std::memory_order_relaxed); }

    /** Calls visitor (double) for every filter state the node carries between blocks (tests
        count subnormals with it). */
    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        mSignalPath.visitStates (std::forward<Visitor> (visitor));
    }

private:
    static BusesProperties filterNodeBuses();

    /** The signal path's settings for this block: the slots' values and the live properties. */
    ZELOrvelFilterSignalPath::Settings readSettings() noexcept;

    /** Feeds the analysers, input and output in turn, from inside the path's blocks. */
    struct AnalyzerFeed : ZELOrvelFilterSignalPath::Listener
    {
        void inputReady (const float* left, const float* right, int numSamples) noexcept override;
        void outputReady (const float* left, const float* right, int numSamples) noexcept override;
        ZELNodeFrequencyAnalyzer* analyzers = nullptr;
    };

    void publishForDisplay() noexcept;

    /** The cutoff slot's value in Hz: its note mapping gives a note number. */
    static float cutoffInHz (float value, const ZELParameter* cutoff) noexcept;

    /** The engines publishResponseWithoutAudio runs, made on its first call. */
    struct ResponseWithoutAudio;
    std::unique_ptr<ResponseWithoutAudio> mResponseWithoutAudio;

    /** The host position in samples, fetched once per block for the sync hooks. */
    juce::int64 getHostPositionInSamples();

    /** The comb modes' delay lines are made untouched (ZELSimpleCombFilter::prefaultLine): an
        instance that never runs a comb mode holds none of their pages. Their pages are made
        when a comb mode is chosen, on the thread that chooses it (never the audio thread), and
        by a preparation in a comb mode, so that the audio thread does not wait for them.

        Threads: publish on the thread that prepares or releases the node; the listener on the
        thread that sets the mode. It reads only the lines' place, from atomics: making the
        pages of memory that a preparation has just given back does nothing harmful. */
    class CombLinePages : private juce::ValueTree::Listener
    {
    public:
        explicit CombLinePages (juce::ValueTree& tree);
        ~CombLinePages() override;

        /** The filter's lines from now on (nullptr: none); makes their pages when the mode is
            a comb mode. */
        void publish (const ZELOrvelFilter* filter, int mode) noexcept;

    private:
        void prefault() const noexcept;
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

        juce::ValueTree& mTree;
        std::array<std::atomic<const void*>, 2> mStart {};
        std::array<std::atomic<size_t>, 2> mBytes {};
    };

    ZELOrvelFilterSignalPath mSignalPath;
    std::unique_ptr<ZELNodeFrequencyAnalyzer> mAnalyzers;
    AnalyzerFeed mAnalyzerFeed;
    std::atomic<bool> mCrossoverActive { false };
    std::atomic<bool> mCrossoverChanged { false };
    std::atomic<bool> mMorphRequest { false };
    std::atomic<bool> mResonanceRequest { false };
    std::atomic<float> mResonanceRequestValue { 0.0f };
    std::array<float, NumSlots> mBlockValues {};
    LivePropertyCache mLiveProperties;
    ZELOrvelFilterDisplayHandover mDisplayHandover;
    CombLinePages mCombLinePages { getPropertyTree() };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELOrvelFilterNode)
};
