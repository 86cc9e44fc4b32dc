#include "samples/ZELGlobalFormatManager.h"

#include "samples/ZELVarnockMP3Format.h"
#include "samples/ZELVarnockWavFormat.h"

ZELGlobalFormatManager::ZELGlobalFormatManager()
{
    registerSampleFormats (*this);
}

void ZELGlobalFormatManager::registerSampleFormats (juce::AudioFormatManager& manager)
{
    // WAV (default), AIFF, FLAC, Ogg-Vorbis, MP3: JUCE's own list and order for this platform.
    manager.registerBasicFormats();
    manager.registerFormat (new ZELVarnockWavFormat(), false);
    manager.registerFormat (new ZELVarnockMP3Format(), false);
}
