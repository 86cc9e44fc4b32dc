#include "host/WavFile.h"
#include "host/HostError.h"
#include "host/HostFiles.h"
#include "samples/ZELAudioFileIntake.h"

#include <iostream>

namespace orvelhost
{
AudioFileContents readWavFile (const juce::File& file)
{
    const auto path = file.getFullPathName().toStdString();
    HostFiles::requireRegularFile (file, "input file");

    // Through the intake, which hands JUCE's reader only what the file holds.
    juce::WavAudioFormat wav;
    auto opened = ZELAudioFileIntake::openFile (wav, file);

    if (opened.reader == nullptr)
        throw HostError ("input file refused (" + opened.note.toStdString() + "): " + path);

    if (opened.reader->numChannels < 1 || opened.reader->numChannels > 2)
        throw HostError ("input file must have 1 or 2 channels: " + path);

    AudioFileContents contents;
    contents.sampleRate = opened.reader->sampleRate;
    juce::String note;

    if (! ZELAudioFileIntake::readWhole (*opened.reader, contents.audio, note))
        throw HostError ("input file refused (" + note.toStdString() + "): " + path);

    if (note.isNotEmpty())
        std::cerr << "orvel-host: warning: " << path << ": " << note << "\n";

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
