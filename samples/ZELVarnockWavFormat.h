#pragma once

#include "samples/ZELScrambledAudioFormat.h"

/** Scrambled WAV sample files (".va_wav", ".va_table"), read through JUCE's WAV reader. */
class ZELVarnockWavFormat : public ZELScrambledAudioFormat<juce::WavAudioFormat>
{
public:
    ZELVarnockWavFormat();
    ~ZELVarnockWavFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELVarnockWavFormat)
};
