#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

/** The process's audio-format manager, which every instance shares (shared()). It holds, in the order in which sample loading tries them:
    JUCE's standard formats that this platform has (WAV, the default, then AIFF, FLAC, Ogg-Vorbis,
    MP3), then the two scrambled formats. Every reader they create comes through the intake
    (ZELAudioFileIntake). Positions differ between platforms, so callers find a format by a
    file's extension (findFormatForFileExtension), never by its index.

    Threads: any. The list is fixed once made, and the formats are factories without state, so
    instances on different threads look formats up and create readers at the same time. */
class ZELGlobalFormatManager : public juce::AudioFormatManager
{
public:
    ZELGlobalFormatManager();

    /** The one the process's instances share, made at the first call (registering the seven
        formats cost every new instance as much as its presets' set-up). */
    static ZELGlobalFormatManager& shared();
};
