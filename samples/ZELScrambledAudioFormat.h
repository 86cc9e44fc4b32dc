#pragma once

#include "samples/ZELCipherStreamInput.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** A read-only format of scrambled sample files: the file's bytes are unscrambled as they are
    read and handed to the reader of the plain JUCE format PlainFormat. Nothing is ever written. */
template <typename PlainFormat>
class ZELScrambledAudioFormat : public juce::AudioFormat
{
public:
    ZELScrambledAudioFormat (const juce::String& formatName, const juce::StringArray& fileExtensions)
        : juce::AudioFormat (formatName, fileExtensions)
    {
    }

    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    juce::AudioFormatReader* createReaderFor (juce::InputStream* sourceStream,
                                              bool deleteStreamIfOpeningFails) override
    {
        return ZELCipherStreamInput::createUnscrambledReader (mPlainFormat, sourceStream, deleteStreamIfOpeningFails);
    }

    using juce::AudioFormat::createWriterFor;
    juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                              const juce::StringPairArray&, int) override
    {
        return nullptr;
    }

private:
    PlainFormat mPlainFormat;
};
