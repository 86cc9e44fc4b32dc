#pragma once

#include "samples/ZELSampleBase.h"

/** A sample read whole into memory as float audio, convertible in one pass to another rate. The
    audio thread reads it through the left and right channel pointers; a mono sample has both
    pointing at its one channel. */
class ZELInMemorySample : public ZELSampleBase
{
public:
    explicit ZELInMemorySample (juce::AudioFormatManager* formatManager);
    ~ZELInMemorySample() override;

    /** Converts the audio to the new rate. Does nothing when the sample is not loaded, is empty,
        is already at that rate, the rate is not a positive finite number, or the converted audio
        would pass the intake's sample limit. */
    void resampleInternal (float newSampleRate);

    const float* getLeft() const noexcept { return mLeft; }
    const float* getRight() const noexcept { return mRight; }
    const juce::AudioBuffer<float>* getBuffer() const noexcept { return mBuffer.get(); }

protected:
    bool readerInitialized() override;

private:
    void pointAtChannels() noexcept;

    std::unique_ptr<juce::AudioBuffer<float>> mBuffer;
    float* mLeft = nullptr;
    float* mRight = nullptr;
};
