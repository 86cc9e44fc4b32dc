#pragma once

#include "constants/ZELOrvelFilterNodeInfo.h"
#include "dsp/filter/ZELAmpModulator.h"
#include "dsp/filter/ZELDynamics.h"
#include "dsp/filter/ZELGain.h"
#include "dsp/filter/ZELMultiBandBank.h"
#include "nodes/ZELNodeFrequencyAnalyzer.h"
#include "dsp/filter/ZELOrvelFilter.h"
#include "dsp/filter/ZELOrvelFilterDisplayHandover.h"
#include "graph/ZELProcessorNodeBase.h"
#include "core/ZELReadOnlyCachedValue.h"

#include <array>
#include <utility>
#include <vector>
#include <atomic>
#include <cstdint>
#include <memory>

class ZELParameter;

/** The one processing node of the product (graph node ZELNodeDefines::OrvelFilterNodeID):
    gains, an optional low-band split, a block-rate envelope follower that pushes cutoff and
    morph, an audio-rate amplitude modulator, the filter engines, dry/wet, an optional limiter,
    meters and the analyser feed. Its user settings are properties of its tree, read on the
    audio thread through atomic copies; the 11 host parameters arrive in its slots.

    Threads:
    - processBlock: the audio thread, inside the graph node's render gate (no lock): the
      node's preparation, release and suspension wait for a block in progress and turn the
      blocks after away until they end. The engines, the follower, the block values and the
      peaks are its own.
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

    /** The block-rate envelope follower. */
    struct BlockFollower
    {
        float envelope = 0.0f;
        float leftPeak = 0.0f;
        float rightPeak = 0.0f;
        float attackSeconds = -1.0f;
        float releaseSeconds = -1.0f;
        float depth = 1.0f;
        ZELPeakFollower follower;
        int blockSize = 1;
        float attackSteps = -1.0f;
        float releaseSteps = -1.0f;

        /** Time constants in blocks of numSamples; coefficients recomputed only when a
            constant changed. */
        void tune (float attack, float release, int numSamples) noexcept;
    };

    /** The block peaks of both channels as the bits of their magnitudes (the infinities and NaN
        above every finite value): one integer pass per channel gives the peak and whether the
        block is finite. */
    struct StereoMagnitude
    {
        std::uint32_t left = 0, right = 0;

        static StereoMagnitude of (const float* left, const float* right, int numSamples) noexcept;
        bool isFinite() const noexcept;
    };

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
    ZELOrvelFilter* getFilter() noexcept { return mFilter.get(); }
    ZELNodeFrequencyAnalyzer& getAnalyzers() noexcept { return *mAnalyzers; }
    ZELOrvelFilterDisplayHandover& getDisplayHandover() noexcept { return mDisplayHandover; }
    const BlockFollower* getFollower() const noexcept { return mFollower.get(); }
    ZELAmpModulator& getAmpModulator() noexcept { return mAmpModulator; }
    const LivePropertyCache& getLiveProperties() const noexcept { return mLiveProperties; }
    bool isCrossoverActive() const noexcept { return mCrossoverActive.load (std::memory_order_relaxed); }
    bool hasCrossoverChanged() const noexcept { return mCrossoverChanged.load (std::memory_order_relaxed); }
    void clearCrossoverChanged() noexcept { mCrossoverChanged.store (false, std::memory_order_relaxed); }

    /** Calls visitor (double) for every filter state the node carries between blocks (tests
        count subnormals with it). */
    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        if (mFilter != nullptr)
            mFilter->visitStates (visitor);

        if (mFollower != nullptr)
            visitor ((double) mFollower->envelope);
    }

private:
    static BusesProperties filterNodeBuses();

    /** The road over one chunk of at most the prepared block size. */
    void processChunk (juce::AudioBuffer<float>& buffer, int numSamples);

    /** Input gain, dry copy (only where it is used) and input meters; returns the chunk's peaks
        after the gain, given those of its input. */
    StereoMagnitude applyInputGainAndKeepDry (juce::AudioBuffer<float>& buffer, int numSamples, bool crossoverActive,
                                              StereoMagnitude inputPeaks) noexcept;

    /** The low-band split when it is on: points wetLeft and wetRight at the high band the filter
        processes. */
    void splitLowBand (bool crossoverActive, float* left, float* right, int numSamples, float*& wetLeft, float*& wetRight) noexcept;
    void modulateAmplitude (float* wetLeft, float* wetRight, int numSamples) noexcept;
    void joinBands (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void applyAmpModulation (float* left, float* right, int numSamples) noexcept;
    void advanceAmpModulationWithoutEffect (int numSamples) noexcept;
    void applyDryWet (juce::AudioBuffer<float>& buffer, int numSamples) noexcept;
    void applyEnvelopeFollow (float leftPeak, float rightPeak, int numSamples) noexcept;
    void repairNonFiniteStates() noexcept;
    void publishForDisplay() noexcept;

    /** The cutoff slot's value in Hz: its note mapping gives a note number. */
    static float cutoffInHz (float value, const ZELParameter* cutoff) noexcept;

    /** The low-band split: the bank's one crossover at the frequency splits the block into the
        bank's bands and brings the dry path to the bands' phase. */
    static void splitAtCrossover (ZELMultiBandBank& bank, float frequency, const float* left, const float* right, float* dryLeft,
                                  float* dryRight, int n) noexcept;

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

    ZELDryWet mDryWet;
    ZELGain mInputGain { -60.0f, 12.0f, -48.0f };
    ZELGain mOutputGain { -60.0f, 12.0f, -48.0f };
    ZELSoftClipLimiter mLimiter;
    std::unique_ptr<ZELOrvelFilter> mFilter;
    std::unique_ptr<BlockFollower> mFollower;
    std::unique_ptr<ZELMultiBandBank> mCrossoverBank;
    std::unique_ptr<ZELNodeFrequencyAnalyzer> mAnalyzers;
    ZELAmpModulator mAmpModulator;
    ZELGain mAmpModDepthGain { -90.0f, 12.0f, -78.0f };
    std::atomic<bool> mCrossoverActive { false };
    std::atomic<bool> mCrossoverChanged { false };
    bool mCrossoverRanInBlock = false; // audio thread: the crossovers split a chunk of this block
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mAmpModAmount;
    std::atomic<bool> mMorphRequest { false };
    std::atomic<bool> mResonanceRequest { false };
    std::atomic<float> mResonanceRequestValue { 0.0f };
    std::array<float, NumSlots> mBlockValues {};
    LivePropertyCache mLiveProperties;
    ZELOrvelFilterDisplayHandover mDisplayHandover;
    CombLinePages mCombLinePages { getPropertyTree() };

    int mPreparedBlockSize = 0;
    juce::AudioBuffer<float> mChunkView;
    std::array<float*, 2> mChunkPointers { nullptr, nullptr };
    float mInputPeaks[2] = { 0.0f, 0.0f };
    float mOutputPeaks[2] = { 0.0f, 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELOrvelFilterNode)
};
