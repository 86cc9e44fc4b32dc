#include "samples/ZELVarnockMP3Format.h"

#include "constants/ZELSampleFileExtensions.h"
#include "samples/ZELCipherStreamInput.h"

ZELVarnockMP3Format::ZELVarnockMP3Format()
    : juce::AudioFormat ("Varnock Audio Mp3", kVarnockMp3FileExtensions)
{
}

ZELVarnockMP3Format::~ZELVarnockMP3Format() = default;

juce::AudioFormatReader* ZELVarnockMP3Format::createReaderFor (juce::InputStream* sourceStream,
                                                               bool deleteStreamIfOpeningFails)
{
    return ZELCipherStreamInput::createUnscrambledReader (mMP3Format, sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* ZELVarnockMP3Format::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
