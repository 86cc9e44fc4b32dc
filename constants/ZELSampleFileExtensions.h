#pragma once

#include <juce_core/juce_core.h>

/** File extensions of the two scrambled sample formats, lower case with the leading dot, the way
    the audio-format manager compares them. None of them belongs to a standard format, so a plain
    ".wav" or ".mp3" file never goes through the unscrambling reader. */

/** Scrambled MP3 streams. */
inline const juce::StringArray kVarnockMp3FileExtensions { ".va_mp3" };

/** Scrambled WAV streams; table files are scrambled WAV streams too. */
inline const juce::StringArray kVarnockWavFileExtensions { ".va_wav", ".va_table" };
