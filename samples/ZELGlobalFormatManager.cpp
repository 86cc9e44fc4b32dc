#include "samples/ZELGlobalFormatManager.h"

#include "samples/ZELAudioFileIntake.h"
#include "samples/ZELVarnockMP3Format.h"
#include "samples/ZELVarnockWavFormat.h"

ZELGlobalFormatManager::ZELGlobalFormatManager()
{
    // JUCE's own list and order for this platform (registerBasicFormats: WAV as the default,
    // AIFF, FLAC, Ogg-Vorbis, MP3), each reading through the intake.
    registerFormat (new ZELGuardedAudioFormat<juce::WavAudioFormat>(), true);
    registerFormat (new ZELGuardedAudioFormat<juce::AiffAudioFormat>(), false);
    registerFormat (new ZELGuardedAudioFormat<juce::FlacAudioFormat>(), false);
    registerFormat (new ZELGuardedAudioFormat<juce::OggVorbisAudioFormat>(), false);
    registerFormat (new ZELGuardedAudioFormat<juce::MP3AudioFormat>(), false);
    registerFormat (new ZELVarnockWavFormat(), false);
    registerFormat (new ZELVarnockMP3Format(), false);
}

ZELGlobalFormatManager& ZELGlobalFormatManager::shared()
{
    static ZELGlobalFormatManager formats;
    return formats;
}
