#include "samples/ZELInMemorySample.h"

#include "samples/resampler/CDSPResampler.h"

#include <cmath>
#include <limits>

ZELInMemorySample::ZELInMemorySample (juce::AudioFormatManager* formatManager)
    : ZELSampleBase (formatManager)
{
}

ZELInMemorySample::~ZELInMemorySample() = default;

void ZELInMemorySample::readerInitialized()
{
    mBuffer = std::make_unique<juce::AudioBuffer<float>> (mNumChannels, mLength);

    if (mLength > 0)
        mReader->read (mBuffer.get(), 0, mLength, 0, true, true);

    pointAtChannels();
}

void ZELInMemorySample::pointAtChannels() noexcept
{
    mLeft = mBuffer->getWritePointer (0);
    mRight = mNumChannels == 2 ? mBuffer->getWritePointer (1) : mLeft;
}

void ZELInMemorySample::resampleInternal (float newSampleRate)
{
    if (! isLoaded() || mLength <= 0 || newSampleRate == mSampleRate)
        return;

    if (! std::isfinite (newSampleRate) || newSampleRate <= 0.0f)
        return;

    // In double precision: with whole-number rates the product and quotient are exact, so
    // 441000 samples at 44100 Hz become exactly 480000 at 48000 Hz.
    const double exactLength = std::ceil ((double) mLength * (double) newSampleRate / (double) mSampleRate);

    if (exactLength > (double) std::numeric_limits<int>::max())
        return;

    const int newLength = (int) exactLength;
    zrs::CDSPResampler24 resampler (mSampleRate, newSampleRate, mLength);

    if (! resampler.isValid())
        return;

    auto newBuffer = std::make_unique<juce::AudioBuffer<float>> (mNumChannels, newLength);
    const int channelsToConvert = mNumChannels == 2 ? 2 : 1;

    for (int channel = 0; channel < channelsToConvert; ++channel)
        resampler.oneshot (mBuffer->getReadPointer (channel), mLength, newBuffer->getWritePointer (channel), newLength);

    // Channels beyond the second are never read; keep them silent rather than undefined.
    for (int channel = channelsToConvert; channel < mNumChannels; ++channel)
        newBuffer->clear (channel, 0, newLength);

    mBuffer = std::move (newBuffer);
    mSampleRate = newSampleRate;
    mLength = newLength;
    pointAtChannels();
}
