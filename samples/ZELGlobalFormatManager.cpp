#include "samples/ZELGlobalFormatManager.h"

#include "samples/ZELVarnockMP3Format.h"
#include "samples/ZELVarnockWavFormat.h"

ZELGlobalFormatManager::ZELGlobalFormatManager()
{
    // WAV (default), AIFF, FLAC, Ogg-Vorbis, MP3: JUCE's own list and order for this platform.
    registerBasicFormats();
    registerFormat (new ZELVarnockWavFormat(), false);
    registerFormat (new ZELVarnockMP3Format(), false);
}
