#pragma once

#include "samples/ZELAudioFileIntake.h"
#include "samples/ZELCipherStreamInput.h"

#include <juce_audio_formats/juce_audio_formats.h>

/** A read-only format of scrambled sample files: the file's bytes are unscrambled as they are
    read and go through the intake to the reader of the plain JUCE format PlainFormat. Nothing is
    ever written. */
template <typename PlainFormat>
class ZELScrambledAudioFormat : public ZELIntakeAudioFormat
{
public:
    ZELScrambledAudioFormat (const juce::String& formatName, const juce::StringArray& fileExtensions)
        : ZELIntakeAudioFormat (formatName, fileExtensions)
    {
    }

    bool canDoStereo() override { return true; }
    bool canDoMono() override { return true; }

    ZELAudioFileIntake::Opened openThroughIntake (std::unique_ptr<juce::InputStream> fileBytes) override
    {
        if (fileBytes == nullptr)
            return { nullptr, "cannot be read" };

        return ZELAudioFileIntake::openPlain (mPlainFormat, std::make_unique<ZELCipherStreamInput> (fileBytes.release(), true));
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
