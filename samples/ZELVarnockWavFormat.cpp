#include "samples/ZELVarnockWavFormat.h"

#include "constants/ZELSampleFileExtensions.h"
#include "samples/ZELCipherStreamInput.h"

ZELVarnockWavFormat::ZELVarnockWavFormat()
    : juce::AudioFormat ("Varnock Audio Wav", kVarnockWavFileExtensions)
{
}

ZELVarnockWavFormat::~ZELVarnockWavFormat() = default;

juce::Array<int> ZELVarnockWavFormat::getPossibleSampleRates()
{
    return { 8000, 11025, 12000, 16000, 22050, 32000, 44100, 48000,
             88200, 96000, 176400, 192000, 352800, 384000 };
}

juce::Array<int> ZELVarnockWavFormat::getPossibleBitDepths()
{
    return { 8, 16, 24, 32 };
}

juce::AudioFormatReader* ZELVarnockWavFormat::createReaderFor (juce::InputStream* sourceStream,
                                                               bool deleteStreamIfOpeningFails)
{
    return ZELCipherStreamInput::createUnscrambledReader (mWavFormat, sourceStream, deleteStreamIfOpeningFails);
}

juce::AudioFormatWriter* ZELVarnockWavFormat::createWriterFor (juce::OutputStream*, double, unsigned int, int,
                                                               const juce::StringPairArray&, int)
{
    return nullptr;
}
