#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

namespace orvelhost
{
struct AudioFileContents
{
    juce::AudioBuffer<float> audio;
    double sampleRate = 0.0;
};

/** Reads a whole WAV file; throws HostError naming the problem (missing, unreadable, not a
    WAV, no channels, too many channels). */
AudioFileContents readWavFile (const juce::File& file);

/** Writes 32-bit float WAV through a temporary file renamed at the end, so a failure never
    leaves a partial output behind. Throws HostError. */
void writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate);

/** Writes bytes the same way (temporary file, then rename). Throws HostError. */
void writeFileAtomically (const juce::File& file, const juce::MemoryBlock& data);
} // namespace orvelhost
