#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The instance's audio-format manager. It holds, in the order in which sample loading tries them:
    JUCE's standard formats that this platform has (WAV, the default, then AIFF, FLAC, Ogg-Vorbis,
    MP3), then the two scrambled formats. Every reader they create comes through the intake
    (ZELAudioFileIntake). Positions differ between platforms, so callers find a format by a
    file's extension (findFormatForFileExtension), never by its index. */
class ZELGlobalFormatManager : public juce::AudioFormatManager
{
public:
    ZELGlobalFormatManager();
};
