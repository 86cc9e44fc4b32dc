/*
 * Helpers for the sample tests. They build sine buffers, encode a buffer as WAV bytes in memory
 * and XOR-scramble bytes. A gtest fixture gives each test a fresh temporary folder, and writeFile
 * puts bytes into that folder.
 */
#pragma once

#include "tests/support/LyingAudioFiles.h"
#include "tests/support/TestEnvironment.h"

#include "samples/ZELCipherStreamInput.h"

#include <juce_audio_formats/juce_audio_formats.h>
#include <gtest/gtest.h>

#include <cmath>

namespace sampletest
{
/** A sine per channel (channel c at frequency × (c + 1)). */
inline juce::AudioBuffer<float> makeSine (int channels, int length, double frequency, double rate, float amplitude = 0.5f)
{
    juce::AudioBuffer<float> buffer (channels, length);

    // Channel c runs at frequency × (c + 1). With 440 Hz at 48000 Hz, channel 1 is 880 Hz, and
    // sample 12 has phase 2π·880·12/48000 = 0.44π.
    for (int c = 0; c < channels; ++c)
        for (int i = 0; i < length; ++i)
            buffer.setSample (c, i, amplitude * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * (c + 1) * i / rate));

    return buffer;
}

/** The bytes of a WAV file holding the buffer. */
inline juce::MemoryBlock makeWavBytes (const juce::AudioBuffer<float>& buffer, double rate, int bitsPerSample = 32)
{
    juce::MemoryBlock block;
    {
        juce::WavAudioFormat wav;
        // The writer owns the MemoryOutputStream, which writes into block from its start. The
        // inner scope destroys the writer, and so its stream, before block is returned.
        std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::MemoryOutputStream (block, false),
                                                                              rate, (unsigned int) buffer.getNumChannels(),
                                                                              bitsPerSample, {}, 0));
        // A null writer records a failure and leaves the block empty instead of ending the test.
        EXPECT_NE (writer, nullptr);
        if (writer != nullptr)
            writer->writeFromAudioSampleBuffer (buffer, 0, buffer.getNumSamples());
    }
    return block;
}

/** The scrambling rule, written out here on its own: every byte XORed with the key. */
inline juce::MemoryBlock scramble (const juce::MemoryBlock& plain)
{
    juce::MemoryBlock scrambled (plain);
    // The copy leaves plain untouched, and XORing the result again gives plain back.
    auto* bytes = static_cast<juce::uint8*> (scrambled.getData());

    for (size_t i = 0; i < scrambled.getSize(); ++i)
        bytes[i] = (juce::uint8) (bytes[i] ^ 0xA7);

    return scrambled;
}

using orveltest::makeSilentMp3;

/** A fresh folder in the system's temporary folder, deleted with the fixture. */
class TempFolderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFolder = orveltest::makeUniqueTemporaryFolder ("orvel-samples-test");
        ASSERT_TRUE (mFolder.isDirectory());
    }

    // This runs after each test and removes everything it wrote.
    void TearDown() override { mFolder.deleteRecursively(); }

    juce::File writeFile (const juce::String& name, const juce::MemoryBlock& bytes) const
    {
        auto file = mFolder.getChildFile (name);
        // An empty block passes even if replaceWithData reports failure. The next step then
        // creates the file with no bytes.
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()) || bytes.getSize() == 0);
        if (bytes.getSize() == 0)
        {
            EXPECT_TRUE (file.create().wasOk());
        }
        return file;
    }

    juce::File mFolder;
};
} // namespace sampletest
