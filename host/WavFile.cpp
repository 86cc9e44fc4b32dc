#include "host/WavFile.h"
#include "host/HostError.h"

namespace orvelhost
{
namespace
{
juce::File temporarySibling (const juce::File& file)
{
    return file.getSiblingFile ("." + file.getFileName() + ".partial-"
                                + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
}

void moveIntoPlace (const juce::File& temporary, const juce::File& target)
{
    if (! temporary.moveFileTo (target))
    {
        temporary.deleteFile();
        throw HostError ("cannot write output file: " + target.getFullPathName().toStdString());
    }
}
} // namespace

AudioFileContents readWavFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();

    if (! file.existsAsFile())
        throw HostError ("input file not found: " + path);

    auto stream = file.createInputStream();

    if (stream == nullptr)
        throw HostError ("input file is not readable: " + path);

    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (stream.release(), true));

    if (reader == nullptr)
        throw HostError ("input file is not a WAV file: " + path);

    if (reader->numChannels < 1 || reader->numChannels > 2)
        throw HostError ("input file must have 1 or 2 channels: " + path);

    if (reader->sampleRate <= 0.0 || reader->lengthInSamples > std::numeric_limits<int>::max())
        throw HostError ("input file has an unusable sample rate or length: " + path);

    AudioFileContents contents;
    contents.sampleRate = reader->sampleRate;
    contents.audio.setSize ((int) reader->numChannels, (int) reader->lengthInSamples);

    if (! reader->read (&contents.audio, 0, (int) reader->lengthInSamples, 0, true, true))
        throw HostError ("input file could not be read: " + path);

    return contents;
}

void writeWavFile (const juce::File& file, const juce::AudioBuffer<float>& audio, double sampleRate)
{
    const auto temporary = temporarySibling (file);
    {
        auto stream = temporary.createOutputStream();

        if (stream == nullptr || stream->failedToOpen())
            throw HostError ("cannot create output file: " + file.getFullPathName().toStdString());

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatWriter> writer (
            wav.createWriterFor (stream.get(), sampleRate, (unsigned int) audio.getNumChannels(), 32, {}, 0));

        if (writer == nullptr)
        {
            stream.reset();
            temporary.deleteFile();
            throw HostError ("cannot write a WAV file with these settings: " + file.getFullPathName().toStdString());
        }

        stream.release(); // the writer owns it now

        const bool written = writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
        writer.reset();

        if (! written)
        {
            temporary.deleteFile();
            throw HostError ("writing the output file failed: " + file.getFullPathName().toStdString());
        }
    }

    moveIntoPlace (temporary, file);
}

void writeFileAtomically (const juce::File& file, const juce::MemoryBlock& data)
{
    const auto temporary = temporarySibling (file);

    if (! temporary.replaceWithData (data.getData(), data.getSize()))
    {
        temporary.deleteFile();
        throw HostError ("cannot write file: " + file.getFullPathName().toStdString());
    }

    moveIntoPlace (temporary, file);
}
} // namespace orvelhost
