#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace orvelhost
{
struct AudioFileContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

/** Reads a whole WAV file through the intake (ZELAudioFileIntake): the frames it holds, never
    more. A data chunk that claims more than the file holds (a writer that streamed to a pipe
    leaves a placeholder size; a copy may be cut short) gives the frames present and one warning
    line. Throws HostError naming the problem (missing, not a regular file, the intake's reason
    for refusing it, no channels, too many channels). */
AudioFileContents readWavFile (const juce::File& file);

/** Writes 32-bit float WAV, all or nothing (HostFiles::writeFileAtomically). Throws HostError. */
void writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);
} // namespace orvelhost
