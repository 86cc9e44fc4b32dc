#include "host/WavFile.h"
#include "host/HostError.h"
#include "host/HostFiles.h"

#include <iostream>

namespace orvelhost
{
namespace
{
/** The whole frames the file holds past the start of its data: what JUCE maps of it. JUCE's
    reader takes the data chunk's size on trust and makes up silence beyond the file's end. */
juce::int64 framesPresent (juce::WavAudioFormat& wav, const juce::File& file)
{
    std::unique_ptr<juce::MemoryMappedAudioFormatReader> mapped (wav.createMemoryMappedReader (file));
    return mapped != nullptr && mapped->mapEntireFile() ? mapped->getMappedSection().getEnd() : 0;
}
} // namespace

AudioFileContents readWavFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    HostFiles::requireRegularFile (file, "input file");

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw HostError ("input file is not readable: " + path);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw HostError ("input file is not a WAV file: " + path);

    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw HostError ("input file must have 1 or 2 channels: " + path);

    const auto frames = juce::jmin (reader->lengthInSamples, framesPresent (wav, file));

    if (reader->sampleRate <= 0.0 || frames > std::numeric_limits<int>::max())
        throw HostError ("input file has an unusable sample rate or length: " + path);

    if (frames < reader->lengthInSamples)
        std::cerr << "orvel-host: warning: the data of " << path << " claims " << reader->lengthInSamples
                  << " frames, the file holds " << frames << ": reading those\n";

    AudioFileContents contents;
    contents.sampleRate = reader->sampleRate;
    contents.audio.setSize ((int) reader->numChannels, (int) frames);

    if (! reader->read (&contents.audio, 0, (int) frames, 0, true, true))
        throw HostError ("input file could not be read: " + path);

    return contents;
}

void writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    // Encoded in memory first, so the file is written by the one writer that checks every byte.
    juce::MemoryBlock encoded;
    {
        auto stream = std::make_unique<juce::MemoryOutputStream> (encoded, false);
        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

        if (writer == nullptr)
            throw HostError ("cannot write a WAV file with these settings: " + file.getFullPathName().toStdString());

        stream.release(); // the writer owns it now

        if (! writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples()))
            throw HostError ("encoding the output file failed: " + file.getFullPathName().toStdString());
    }   // the writer completes the header as it goes

    HostFiles::writeFileAtomically (file, encoded);
}
} // namespace orvelhost
