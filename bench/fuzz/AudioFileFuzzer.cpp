// libFuzzer target: arbitrary bytes as an audio file of every format the samples layer reads
// (WAV, AIFF, FLAC, Ogg Vorbis, MP3 and the two scrambled formats), each opened through the
// intake as a sample load opens it and read whole. Besides what the sanitizers report, a run
// stops on a reader whose numbers the intake should have refused, on a read of more frames than
// the reader's length, on a WAV or AIFF read of more audio than the input's bytes can hold, and
// on a note of more than one line.
#include "bench/fuzz/FuzzProcessorRig.h"

#include "samples/ZELAudioFileIntake.h"
#include "samples/ZELGlobalFormatManager.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
using Limits = ZELAudioFileIntake::Limits;

/** A decoder may turn a few kilobytes into millions of frames of silence, which the product reads
    (up to its limit); the target reads less, so that every input takes little time. */
constexpr juce::int64 samplesReadAtMost = (juce::int64) 1 << 22;

ZELGlobalFormatManager* formats = nullptr;

void require (bool condition, const char* what, const juce::AudioFormat& format)
{
    if (condition)
        return;

    std::fprintf (stderr, "audio file fuzzer: %s (%s)\n", what, format.getFormatName().toRawUTF8());
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    orvelfuzz::prepareEnvironment();
    formats = new ZELGlobalFormatManager();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    for (auto* format : *formats)
    {
        auto opened = ZELAudioFileIntake::open (*format, std::make_unique<juce::MemoryInputStream> (data, size, false));
        require (! opened.note.containsAnyOf ("\r\n"), "a note of more than one line", *format);

        if (opened.reader == nullptr)
            continue;

        auto& reader = *opened.reader;
        require (reader.numChannels >= 1 && reader.numChannels <= (unsigned int) Limits::maxChannels, "a channel count past the limit", *format);
        require (reader.sampleRate >= Limits::minSampleRate && reader.sampleRate <= Limits::maxSampleRate, "a rate outside the band", *format);
        require (reader.lengthInSamples >= 0 && reader.lengthInSamples <= Limits::maxSamples / reader.numChannels, "a length past the limit", *format);

        juce::AudioBuffer<float> audio;
        juce::String note;

        if (! ZELAudioFileIntake::readWhole (reader, audio, note, samplesReadAtMost))
            continue;

        require (! note.containsAnyOf ("\r\n"), "a note of more than one line", *format);
        require (audio.getNumChannels() == (int) reader.numChannels, "audio of another channel count", *format);
        require (audio.getNumSamples() <= reader.lengthInSamples, "more frames than the reader's length", *format);

        // Uncompressed audio: every sample read is at least a byte of the input.
        const auto name = format->getFormatName();
        const bool pcm = name == "WAV file" || name == "AIFF file" || name == "Varnock Audio Wav";
        require (! pcm || (juce::int64) audio.getNumSamples() * audio.getNumChannels() <= (juce::int64) size,
                 "more samples than the input's bytes hold", *format);
    }

    return 0;
}
