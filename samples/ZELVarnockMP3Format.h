#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** Scrambled MP3 sample files (".va_mp3"): the file's bytes are unscrambled as they are read and
    handed to JUCE's MP3 reader. Read only. */
class ZELVarnockMP3Format : public juce::AudioFormat
{
public:
    ZELVarnockMP3Format();
    ~ZELVarnockMP3Format() override;

    juce::Array<int> getPossibleSampleRates() override { return {}; }
    juce::Array<int> getPossibleBitDepths() override { return {}; }
    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override;

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override;

private:
    juce::MP3AudioFormat mMP3Format;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELVarnockMP3Format)
};
