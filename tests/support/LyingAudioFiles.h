#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <ostream>
#include <vector>

namespace orveltest
{
/** An audio file whose header claims more than the file holds, built byte by byte. Each stands
    for a kind of file found in the wild or by fuzzing: a chunk length or count that would make
    JUCE's reader allocate or walk for minutes, a data size left as a placeholder by a recorder
    that streamed to a pipe, a frame count or stream length that claims gigabytes. */
struct LyingAudioFile
{
    const char* name;
    const char* extension;                       // which reader it is meant for (".wav", ".va_wav", ...)
    std::function<juce::MemoryBlock()> lying;    // the file
    std::function<juce::MemoryBlock()> honest;   // the same file without the lie: what the lying one
                                                 // holds; null when the file is to be refused
    const char* note;                            // what the refusal, or the warning, says
    bool lengthIsExact;                          // whether the frames held are known from the bytes
                                                 // (PCM) or found by decoding (a read block's worth
                                                 // and the intake's frames beyond the end more)

    bool isRefused() const { return honest == nullptr; }
    friend void PrintTo (const LyingAudioFile& c, std::ostream* os) { *os << c.name; }
};

/** Every kind of lying file, of every format the product reads. */
std::vector<LyingAudioFile> lyingAudioFiles();

/** The WAV files among them (what orvel-host reads). */
std::vector<LyingAudioFile> lyingWavFiles();

/** The bytes of a file of the given format (by its extension: .wav, .aiff, .flac, .ogg) holding the
    audio, written by JUCE's writer of that format. */
juce::MemoryBlock encodeAudio (const juce::String& extension, const juce::AudioBuffer<float>& audio, double rate, int bitsPerSample = 16);

/** Frames of an MPEG-1 Layer III mono stream, 128 kbit/s at 44100 Hz, whose side information and
    main data are all zero: a valid stream that decodes to silence. */
juce::MemoryBlock makeSilentMp3 (int numFrames);

/** Frames of an MPEG-1 Layer III mono stream at 44.1 kHz that decode to silence, the first of
    them carrying a Xing header that gives the count of frames. */
juce::MemoryBlock makeSilentMp3WithFrameCount (int numFrames, juce::uint32 statedFrames);

/** The audio JUCE's own reader of the format (by the file's extension, the scrambled formats
    unscrambled first) reads from bytes, as the product read files before they went through the
    intake: only for files JUCE reads safely. */
juce::AudioBuffer<float> readWithJuce (const juce::String& extension, const juce::MemoryBlock& bytes, double* sampleRate = nullptr);

/** The bytes XORed with the scrambled formats' key. */
juce::MemoryBlock scrambleBytes (const juce::MemoryBlock& plain);
} // namespace orveltest
