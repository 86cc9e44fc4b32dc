// Writes the seed corpus of the audio file fuzz targets (bench/fuzz/seeds/audio/): short valid
// files of every format and sample kind the product reads, and every file of the tests' table of
// lying headers (tests/support/LyingAudioFiles). The target of orvel-host's WAV reader takes
// the WAV files among them.
// Usage: orvel_fuzz_make_audio_seeds FOLDER
#include "tests/support/LyingAudioFiles.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <cmath>
#include <iostream>

namespace
{
// Channel c carries a sine at 1000 × (c + 1) Hz with amplitude 0.5, so in the 3-channel file the
// channels are at 1000, 2000 and 3000 Hz, all below Nyquist at 48000 Hz.
juce::AudioBuffer<float> tone (int channels, int frames, double rate)
{
    juce::AudioBuffer<float> audio (channels, frames);
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < frames; ++i)
            audio.setSample (c, i, 0.5f * (float) std::sin (2.0 * juce::MathConstants<double>::pi * 1000.0 * (c + 1) * i / rate));
    return audio;
}
} // namespace

int main (int argc, char** argv)
{
    // Anything other than exactly one argument prints the usage line and exits with status 2.
    if (argc != 2)
    {
        std::cerr << "usage: orvel_fuzz_make_audio_seeds FOLDER\n";
        return 2;
    }

    const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (juce::String::fromUTF8 (argv[1]));

    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }

    // replaceWithData overwrites a file with the same name, so rerunning the tool refreshes the
    // seeds in place.
    const auto write = [&folder] (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        folder.getChildFile (name).replaceWithData (bytes.getData(), bytes.getSize());
    };

    using orveltest::encodeAudio;
    // The WAV seeds cover 16, 24, 32 and 8 bits, mono, stereo and three channels, and rates from
    // 8000 to 96000 Hz.
    write ("valid-16-bit-stereo.wav", encodeAudio (".wav", tone (2, 64, 44100.0), 44100.0, 16));
    write ("valid-24-bit-mono.wav", encodeAudio (".wav", tone (1, 64, 96000.0), 96000.0, 24));
    write ("valid-float.wav", encodeAudio (".wav", tone (2, 64, 48000.0), 48000.0, 32));
    write ("valid-8-bit.wav", encodeAudio (".wav", tone (1, 64, 8000.0), 8000.0, 8));
    write ("valid-3-channels.wav", encodeAudio (".wav", tone (3, 32, 48000.0), 48000.0, 24));
    write ("valid-16-bit-stereo.aiff", encodeAudio (".aiff", tone (2, 64, 44100.0), 44100.0, 16));
    write ("valid-24-bit-mono.aiff", encodeAudio (".aiff", tone (1, 64, 22050.0), 22050.0, 24));
    write ("valid-stereo.flac", encodeAudio (".flac", tone (2, 256, 44100.0), 44100.0, 16));
    // Unlike the other encodeAudio calls, the Ogg call passes no bit depth.
    write ("valid-mono.ogg", encodeAudio (".ogg", tone (1, 256, 22050.0), 22050.0));
    write ("valid-with-frame-count.mp3", orveltest::makeSilentMp3WithFrameCount (3, 3));
    // The scrambled seeds wrap a valid WAV and a valid MP3 through scrambleBytes, so the scrambled
    // readers get inputs that are well formed underneath.
    write ("valid-scrambled.va_wav", orveltest::scrambleBytes (encodeAudio (".wav", tone (1, 64, 44100.0), 44100.0, 16)));
    write ("valid-scrambled.va_mp3", orveltest::scrambleBytes (orveltest::makeSilentMp3WithFrameCount (2, 2)));

    // Each entry of the lying table becomes a file named "lying-" followed by its name and
    // extension.
    for (const auto& lie : orveltest::lyingAudioFiles())
        write (juce::String ("lying-") + lie.name + lie.extension, lie.lying());

    std::cout << "seeds written to " << folder.getFullPathName() << "\n";
    return 0;
}
