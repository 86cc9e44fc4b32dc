#include "samples/ZELInMemorySample.h"

#include "samples/ZELAudioFileIntake.h"
#include "samples/resampler/CDSPResampler.h"

#include <cmath>

ZELInMemorySample::ZELInMemorySample (juce::AudioFormatManager* formatManager)
    : ZELSampleBase (formatManager)
{
}

ZELInMemorySample::~ZELInMemorySample() = default;

bool ZELInMemorySample::readerInitialized()
{
    // Sized from what was read, never from what the file claims.
    auto buffer = std::make_unique<juce::AudioBuffer<float>>();

    if (! ZELAudioFileIntake::readWhole (*mReader, *buffer, mLoadNote))
        return false;

    mBuffer = std::move (buffer);
    mLength = mBuffer->getNumSamples();
    pointAtChannels();
    return true;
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

    // A file at a low rate converted to a high one grows by their ratio: the result keeps to the
    // intake's sample limit as the file itself did.
    if (exactLength * (double) mNumChannels > (double) ZELAudioFileIntake::Limits::maxSamples)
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
