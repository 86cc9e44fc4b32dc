#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** A one-channel history buffer a node may keep of its signal. */
class ZELCircularBuffer
{
public:
    /** Message thread or node preparation: sizes the history and starts it silent. */
    void prepare (int numSamples)
    {
        mBuffer.setSize (1, juce::jmax (1, numSamples));
        mBuffer.clear();
        mReadPosition = 0;
        mWritePosition = 0;
    }

    int getSize() const noexcept { return mBuffer.getNumSamples(); }
    int getReadPosition() const noexcept { return mReadPosition; }
    int getWritePosition() const noexcept { return mWritePosition; }
    const juce::AudioBuffer<float>& getBuffer() const noexcept { return mBuffer; }

private:
    juce::AudioBuffer<float> mBuffer;
    int mReadPosition = 0;
    int mWritePosition = 0;
};
