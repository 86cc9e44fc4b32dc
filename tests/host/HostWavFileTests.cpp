// orvel-host's WAV reader (readWavFile) in this process: WAV files that lie about their lengths
// are refused, naming the lie, or read for what they hold, in bounded memory; valid WAV files read
// to the bit as JUCE's own reader reads them. HostHostileFileTests runs the same files through the
// tool, where one line reaches the user.
#include "host/HostError.h"
#include "host/WavFile.h"
#include "samples/ZELAudioFileIntake.h"
#include "tests/support/HeapWatch.h"
#include "tests/support/LyingAudioFiles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <cstring>

namespace test_host_wav_file_tests
{
namespace
{
// Writes each lying WAV file from the support table to a temporary folder and reads it with
// readWavFile while the heap's peak growth is watched. The test then checks one of two outcomes: a
// refusal that names the lie, or samples that match, bit for bit, what JUCE's reader gets from the
// honest version of the same file. Valid 16-, 24- and 32-bit files encoded from seeded noise are
// compared in the same way, sample rate included. A FLAC body or six channels must raise HostError
// with its reason. WavFolder gives each fixture its own folder and deletes it on destruction, and
// heapAllowance caps a read's heap growth at 32 MiB.
constexpr juce::int64 heapAllowance = 32 * 1024 * 1024;
// One GiB, handed to peakHeapGrowthDuring along with the read; the assertion itself only compares
// against heapAllowance.
constexpr juce::int64 runawayHeap = 1024 * 1024 * 1024;

class WavFolder
{
protected:
    juce::File folder = orveltest::makeUniqueTemporaryFolder ("orvel-host-wav");

    ~WavFolder() { folder.deleteRecursively(); }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto file = folder.getChildFile (name);
        // EXPECT rather than ASSERT, so a failed write is reported and the file is still returned
        // to the caller.
        EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        return file;
    }
};

class HostLyingWavFiles : public ::testing::TestWithParam<orveltest::LyingAudioFile>, protected WavFolder {};

TEST_P (HostLyingWavFiles, AreRefusedOrReadForWhatTheyHoldInBoundedMemory)
{
    const auto& c = GetParam();
    const auto file = write (juce::String (c.name) + ".wav", c.lying());
    orvelhost::AudioFileContents contents;
    std::string refusal;

    // A read that succeeds and one that throws HostError both end the lambda normally, so heap
    // growth is measured in either case; any other exception type propagates out of the test.
    const auto heapGrowth = orveltest::peakHeapGrowthDuring ([&]
    {
        try
        {
            contents = orvelhost::readWavFile (file);
        }
        catch (const orvelhost::HostError& error)
        {
            refusal = error.what();
        }
    }, runawayHeap);

    EXPECT_LE (heapGrowth, heapAllowance);

    if (c.isRefused())
    {
        // A refusal must carry both the common prefix and the case's own note, so a refusal for
        // the wrong reason fails.
        EXPECT_NE (refusal.find ("input file refused ("), std::string::npos) << refusal;
        EXPECT_NE (refusal.find (c.note), std::string::npos) << refusal;
        return;
    }

    // ASSERT stops the test here, so buffers are never compared after an unexpected refusal.
    ASSERT_TRUE (refusal.empty()) << refusal;
    const auto held = orveltest::readWithJuce (".wav", c.honest());
    ASSERT_EQ (contents.audio.getNumChannels(), held.getNumChannels());
    ASSERT_EQ (contents.audio.getNumSamples(), held.getNumSamples());

    // memcmp compares raw float bits, so 0.0 against -0.0, or NaNs with different payloads, count
    // as mismatches, which is stricter than ==.
    for (int channel = 0; channel < held.getNumChannels(); ++channel)
        EXPECT_EQ (std::memcmp (contents.audio.getReadPointer (channel), held.getReadPointer (channel),
                                sizeof (float) * (size_t) held.getNumSamples()), 0) << "channel " << channel;
}

INSTANTIATE_TEST_SUITE_P (Headers, HostLyingWavFiles, ::testing::ValuesIn (orveltest::lyingWavFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

class HostWavFiles : public ::testing::Test, protected WavFolder {};

TEST_F (HostWavFiles, ValidFilesReadToTheBitAsJuceReadsThem)
{
    juce::AudioBuffer<float> audio (2, 7000);
    // Seed 7 gives the same noise on every run, with samples in [-1, 1).
    juce::Random random (7);
    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            audio.setSample (channel, i, random.nextFloat() * 2.0f - 1.0f);

    for (const int bits : { 16, 24, 32 })
    {
        const auto bytes = orveltest::encodeAudio (".wav", audio, 44100.0, bits);
        double rate = 0.0;
        const auto expected = orveltest::readWithJuce (".wav", bytes, &rate);
        // readWavFile reads the bytes from a file on disk, while JUCE reads the same bytes from
        // memory.
        const auto contents = orvelhost::readWavFile (write ("valid-" + juce::String (bits) + ".wav", bytes));

        EXPECT_EQ (contents.sampleRate, rate) << bits;
        ASSERT_EQ (contents.audio.getNumSamples(), expected.getNumSamples()) << bits;

        for (int channel = 0; channel < 2; ++channel)
            EXPECT_EQ (std::memcmp (contents.audio.getReadPointer (channel), expected.getReadPointer (channel),
                                    sizeof (float) * (size_t) expected.getNumSamples()), 0) << bits << " bits, channel " << channel;
    }
}

TEST_F (HostWavFiles, OtherFormatsAndMoreThanTwoChannelsAreRefused)
{
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* reason;
    } cases[] = {
        { "flac.wav", orveltest::encodeAudio (".flac", juce::AudioBuffer<float> (2, 100), 44100.0), "input file refused (not a WAV file)" },
        { "six.wav", orveltest::encodeAudio (".wav", juce::AudioBuffer<float> (6, 100), 44100.0), "input file must have 1 or 2 channels" },
    };

    for (const auto& c : cases)
    {
        try
        {
            // The returned contents are discarded; reaching ADD_FAILURE means the file was read
            // when it should have been refused.
            orvelhost::readWavFile (write (c.name, c.bytes));
            ADD_FAILURE() << c.name << " was read";
        }
        catch (const orvelhost::HostError& error)
        {
            EXPECT_NE (std::string (error.what()).find (c.reason), std::string::npos) << error.what();
        }
    }
}
} // namespace
} // namespace test_host_wav_file_tests
