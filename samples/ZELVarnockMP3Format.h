#pragma once

#include "samples/ZELScrambledAudioFormat.h"

/** Scrambled MP3 sample files (".va_mp3"), read through JUCE's MP3 reader. */
class ZELVarnockMP3Format : public ZELScrambledAudioFormat<juce::MP3AudioFormat>
{
public:
    ZELVarnockMP3Format();
    ~ZELVarnockMP3Format() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELVarnockMP3Format)
};
