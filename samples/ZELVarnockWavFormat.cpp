/*
 * Builds the WAV variant of the read-only scrambled format, and lists the sample rates and bit
 * depths it reports.
 */
#include "samples/ZELVarnockWavFormat.h"

#include "constants/ZELSampleFileExtensions.h"

ZELVarnockWavFormat::ZELVarnockWavFormat()
    : ZELScrambledAudioFormat ("Varnock Audio Wav", kVarnockWavFileExtensions)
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
