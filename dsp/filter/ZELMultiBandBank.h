#pragma once

#include "dsp/core/ZELMultiFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** Splits a stereo block into phase-aligned bands with fourth-order Linkwitz-Riley crossovers,
    so the bands sum back to an all-pass of the input. A parallel path (the dry copy) gets the
    same phase through each crossover's second all-pass. */
class ZELMultiBandBank : public ZELSmoothedDSPBase<0>
{
public:
    struct ZELCrossover
    {
        ZELCrossoverFilter lowPass;
        ZELCrossoverFilter highPass;
        ZELBiquadStage allPassA;
        ZELBiquadStage allPassB;
    };

    ZELMultiBandBank() = default;

    /** Keeps one crossover: builds it unless exactly one exists (the argument is not read). */
    void setMaxNumBands (int);

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Number of crossovers used in the next split (at most one) and the band count. */
    void setNumCrossoversUsed (int crossovers) noexcept;

    /** Sets every used crossover's four filters at the frequency (Hz). */
    void setCrossoverFrequency (float frequency) noexcept;

    /** Copies the two channels into the band buffer and splits them; the bands are in channel
        pairs (0, 1) low and (2, 3) high. Blocks longer than the prepared size are ignored. */
    void split (const float* left, const float* right, int numSamples) noexcept;

    /** Gives a parallel path the phase of the split (all-pass B of each used crossover). */
    void matchPhase (float* left, float* right, int numSamples) noexcept;

    juce::AudioBuffer<float>& getBandBuffer() noexcept { return mBandBuffer; }
    int getNumCrossovers() const noexcept { return mCrossovers.size(); }
    int getNumBands() const noexcept { return mNumBands; }
    int getNumCrossoversUsed() const noexcept { return mNumCrossoversUsed; }
    ZELCrossover* getCrossover (int index) noexcept { return mCrossovers[index]; }

private:
    static void runCrossoverFilter (ZELCrossoverFilter& filter, float* left, float* right, int numSamples) noexcept;

    int mNumBands = 2;
    int mNumCrossoversUsed = 1;
    juce::AudioBuffer<float> mBandBuffer;
    juce::OwnedArray<ZELCrossover> mCrossovers;

    JUCE_DECLARE_NON_COPYABLE (ZELMultiBandBank)
};
