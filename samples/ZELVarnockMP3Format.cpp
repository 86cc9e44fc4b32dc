/*
 * Builds the MP3 variant of the read-only scrambled format from its name and extension list.
 */
#include "samples/ZELVarnockMP3Format.h"

#include "constants/ZELSampleFileExtensions.h"

ZELVarnockMP3Format::ZELVarnockMP3Format()
    : ZELScrambledAudioFormat ("Varnock Audio Mp3", kVarnockMp3FileExtensions)
{
}

ZELVarnockMP3Format::~ZELVarnockMP3Format() = default;
