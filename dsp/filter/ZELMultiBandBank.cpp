/*
 * Splits a stereo block into low and high bands with crossover filters, and gives a parallel path
 * the matching phase. setMaxNumBands builds one crossover, and prepareToPlay then prepares its
 * four filters and sizes the band buffer to two channels per crossover plus two.
 * setNumCrossoversUsed and setCrossoverFrequency configure the used crossovers before split writes
 * the bands into that buffer. matchPhase runs each used crossover's second all-pass on a separate
 * block.
 */
#include "dsp/filter/ZELMultiBandBank.h"

void ZELMultiBandBank::setMaxNumBands (int)
{
    // An existing single crossover keeps its filter state; any other count is replaced by one new
    // crossover.
    if (mCrossovers.size() == 1)
        return;

    mCrossovers.clear();
    mCrossovers.add (new ZELCrossover());
}

void ZELMultiBandBank::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    for (auto* crossover : mCrossovers)
    {
        crossover->lowPass.prepareToPlay (sampleRate, maxBlockSize);
        crossover->highPass.prepareToPlay (sampleRate, maxBlockSize);
        crossover->allPassA.prepareToPlay (sampleRate, maxBlockSize);
        crossover->allPassB.prepareToPlay (sampleRate, maxBlockSize);
    }

    // One crossover gives 4 channels, the pairs (0, 1) and (2, 3).
    const int channels = 2 * mCrossovers.size() + 2;
    const int samples = (int) maxBlockSize;

    // Resizes only when the shape changed, but the buffer is still zeroed each time.
    if (mBandBuffer.getNumChannels() != channels || mBandBuffer.getNumSamples() != samples)
        mBandBuffer.setSize (channels, samples);

    mBandBuffer.clear();
}

void ZELMultiBandBank::setNumCrossoversUsed (int crossovers) noexcept
{
    // For example, 3 gives 2 bands and 1 used crossover when one exists; 0 gives 1 band and none
    // used, so split leaves only the input copy in channels 0 and 1.
    mNumBands = std::min (crossovers + 1, 2);
    mNumCrossoversUsed = juce::jlimit (0, std::min (1, mCrossovers.size()), crossovers);
}

void ZELMultiBandBank::setCrossoverFrequency (float frequency) noexcept
{
    for (int i = 0; i < mNumCrossoversUsed; ++i)
    {
        auto* crossover = mCrossovers[i];
        crossover->lowPass.setParameters (LowPass, frequency);
        crossover->highPass.setParameters (HighPass, frequency);
        crossover->allPassA.setParameters (AllPass, frequency, ZELFilterLaws::butterworthQ, 0.0f, 0.0f, false);
        crossover->allPassB.setParameters (AllPass, frequency, ZELFilterLaws::butterworthQ, 0.0f, 0.0f, false);
    }
}

void ZELMultiBandBank::runCrossoverFilter (ZELCrossoverFilter& filter, float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        filter.processSample (left[i], right[i]);
}

void ZELMultiBandBank::split (const float* left, const float* right, int numSamples) noexcept
{
    // A block longer than the prepared size, or a buffer without the channels the used crossovers
    // write, leaves the buffer as it was.
    if (numSamples > mBandBuffer.getNumSamples() || mBandBuffer.getNumChannels() < 2 * mNumCrossoversUsed + 2)
        return;

    mBandBuffer.copyFrom (0, 0, left, numSamples);
    mBandBuffer.copyFrom (1, 0, right, numSamples);

    for (int i = 0; i < mNumCrossoversUsed; ++i)
    {
        auto* crossover = mCrossovers[i];
        // The input pair is copied up before the low pass runs, because the low pass filters pair
        // i in place.
        mBandBuffer.copyFrom (2 * i + 2, 0, mBandBuffer, 2 * i, 0, numSamples);
        mBandBuffer.copyFrom (2 * i + 3, 0, mBandBuffer, 2 * i + 1, 0, numSamples);

        runCrossoverFilter (crossover->lowPass, mBandBuffer.getWritePointer (2 * i),
                            mBandBuffer.getWritePointer (2 * i + 1), numSamples);

        // When a further crossover is used, the low band also goes through that crossover's
        // all-pass so it shares its phase shift.
        if (i + 1 < mNumCrossoversUsed)
            mCrossovers[i + 1]->allPassA.processBlock (mBandBuffer.getWritePointer (2 * i),
                                                       mBandBuffer.getWritePointer (2 * i + 1), numSamples);

        runCrossoverFilter (crossover->highPass, mBandBuffer.getWritePointer (2 * i + 2),
                            mBandBuffer.getWritePointer (2 * i + 3), numSamples);
    }
}

void ZELMultiBandBank::matchPhase (float* left, float* right, int numSamples) noexcept
{
    for (int i = 0; i < mNumCrossoversUsed; ++i)
        mCrossovers[i]->allPassB.processBlock (left, right, numSamples);
}
