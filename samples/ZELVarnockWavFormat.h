#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Scrambled WAV sample files (".va_wav", ".va_table"): the file's bytes are unscrambled as they
    are read and handed to JUCE's WAV reader. Read only. */
class ZELVarnockWavFormat : public juce::AudioFormat
{
public:
    ZELVarnockWavFormat();
    ~ZELVarnockWavFormat() override;

    juce::Array<int> getPossibleSampleRates() override;
    juce::Array<int> getPossibleBitDepths() override;
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;

private:
    juce::WavAudioFormat mWavFormat;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELVarnockWavFormat)
};
