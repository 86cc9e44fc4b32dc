#pragma once

#include "dsp/filter/ZELAmpModulator.h"
#include "dsp/filter/ZELDynamics.h"
#include "dsp/filter/ZELFilterModes.h"
#include "dsp/filter/ZELGain.h"
#include "dsp/filter/ZELMultiBandBank.h"
#include "dsp/filter/ZELOrvelFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <memory>

/** What a stereo block goes through around the filter object: input gain (with the dry copy
    where it is heard), an optional low-band split, a block-rate envelope follower that pushes
    cutoff and morph, an audio-rate amplitude modulator, the filter engines, the bands joined
    again, dry/wet, output gain and limiter, with every non-finite sample made silence on the way
    in and out. It takes plain settings with every block and knows nothing of parameters or
    graphs, so it runs alone in tests and benchmarks.

    Threads: prepare and release on the thread that prepares its owner, never during process;
    process on the audio thread (it never allocates, locks or waits); the inspectors
    (getFilter, getFollower, getInputPeak, visitStates...) between blocks. */
class ZELOrvelFilterSignalPath
{
public:
    /** The values a block runs with. The node reads them from its parameters and properties. */
    struct Settings
    {
        int filterMode = ZELFilterModes::defaultMode;
        float inputGainDb = 0.0f;
        float outputGainDb = 0.0f;
        float dryWet = 1.0f; // 0 dry .. 1 wet
        float cutoffHz = 2500.0f;
        float resonance = 0.25f;
        float spread = 0.0f;
        float morph = 0.0f;
        float ampMod = 0.0f; // the amplitude modulation's amount, 0 .. 1
        float lowCrossoverHz = 160.0f;
        float cutoffFollow = 0.0f; // -2 .. 2: how far the envelope moves the cutoff
        float morphFollow = 0.0f; // -2 .. 2: how far the envelope moves the morph
        bool bipolarMorph = false; // morph spans -1 .. 1: its follow acts twice and reaches -1
        float followAttackSeconds = 0.005f;
        float followReleaseSeconds = 0.25f;
        bool lowBandActive = false; // split off the low band, which bypasses the filter
        bool monoLowBand = false;
        bool inputGainFeedsOnlyFilter = false; // the dry path leaves the input gain out
        int limiterMode = 0;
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

    /** Sees each chunk on its way (the owner's analysers): the input once made finite, before
        the input gain, and the output as it leaves. Called inside process, on the audio thread. */
    struct Listener
    {
        virtual ~Listener() = default;
        virtual void inputReady (const float* left, const float* right, int numSamples) noexcept = 0;
        virtual void outputReady (const float* left, const float* right, int numSamples) noexcept = 0;
    };

    ZELOrvelFilterSignalPath();
    ~ZELOrvelFilterSignalPath();

    /** Builds the filter, the crossover bank and the follower anew (no state survives) and
        prepares every stage for blocks of up to maximumBlock samples. */
    void prepare (double sampleRate, int maximumBlock);

    /** Frees the filter, the crossover bank and the follower. */
    void release() noexcept;

    bool isPrepared() const noexcept { return mFilter != nullptr; }

    /** Runs numSamples of both channels in place; longer blocks than prepared run in slices of
        the prepared length, each from the settings given. Needs a preparation. */
    void process (const Settings& settings, float* left, float* right, int numSamples, Listener* listener = nullptr) noexcept;

    /** The settings the last slice ran with: cutoff and morph as the follower moved them. */
    const Settings& getLastSettings() const noexcept { return mValues; }

    /** The last process call's peaks: input after the gain, and output (channel 0 or 1). */
    float getInputPeak (int channel) const noexcept { return mInputPeaks[channel]; }
    float getOutputPeak (int channel) const noexcept { return mOutputPeaks[channel]; }

    /** The dry/wet amount the last sample was mixed with, 0 .. 1. */
    float getMixOfLastSample() const noexcept;

    /** Puts both modulator oscillators at the phase a run from position 0 would have reached at
        positionInSamples (the host's transport starting). */
    void syncModulatorPhase (double positionInSamples) noexcept;

    ZELOrvelFilter* getFilter() noexcept { return mFilter.get(); }
    const ZELOrvelFilter* getFilter() const noexcept { return mFilter.get(); }
    ZELMultiBandBank* getCrossoverBank() noexcept { return mCrossoverBank.get(); }
    const BlockFollower* getFollower() const noexcept { return mFollower.get(); }
    ZELAmpModulator& getAmpModulator() noexcept { return mAmpModulator; }

    /** Calls visitor (double) for every filter state carried between blocks. */
    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        if (mFilter != nullptr)
            mFilter->visitStates (visitor);

        if (mFollower != nullptr)
            visitor ((double) mFollower->envelope);
    }

    /** The low-band split: the bank's one crossover at the frequency splits the block into the
        bank's bands and brings the dry path to the bands' phase. */
    static void splitAtCrossover (ZELMultiBandBank& bank, float frequency, const float* left, const float* right, float* dryLeft,
                                  float* dryRight, int n) noexcept;

private:
    /** The signal path over one chunk of at most the prepared block size. */
    void processChunk (juce::AudioBuffer<float>& buffer, int numSamples, Listener* listener) noexcept;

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

    ZELDryWet mDryWet;
    ZELGain mInputGain { -60.0f, 12.0f, -48.0f };
    ZELGain mOutputGain { -60.0f, 12.0f, -48.0f };
    ZELSoftClipLimiter mLimiter;
    std::unique_ptr<ZELOrvelFilter> mFilter;
    std::unique_ptr<BlockFollower> mFollower;
    std::unique_ptr<ZELMultiBandBank> mCrossoverBank;
    ZELAmpModulator mAmpModulator;
    ZELGain mAmpModDepthGain { -90.0f, 12.0f, -78.0f };
    bool mCrossoverRanInBlock = false; // the crossovers split a chunk of this block
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> mAmpModAmount;

    Settings mValues; // the running slice's settings, moved by the follower

    int mPreparedBlockSize = 0;
    juce::AudioBuffer<float> mChunkView;
    std::array<float*, 2> mChunkPointers { nullptr, nullptr };
    float mInputPeaks[2] = { 0.0f, 0.0f };
    float mOutputPeaks[2] = { 0.0f, 0.0f };

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterSignalPath)
};
