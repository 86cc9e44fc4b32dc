// Audio files from outside through the samples layer (ZELInMemorySample, as the stand-alone loads
// its test audio): valid files of every format read to the bit as JUCE's own readers read them,
// files that lie about their lengths are refused or read for what they hold, in bounded memory,
// with one log line, and files past the intake's limits are refused before anything is read.
#include "samples/ZELAudioFileIntake.h"
#include "samples/ZELGlobalFormatManager.h"
#include "samples/ZELInMemorySample.h"
#include "tests/samples/SampleTestHelpers.h"
#include "tests/support/HeapWatch.h"
#include "tests/support/HostileFiles.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/LyingAudioFiles.h"

namespace test_zel_audio_file_intake_tests
{
namespace
{
using Limits = ZELAudioFileIntake::Limits;

/** What a lying file may cost the heap while it is read: the brief's hundred megabytes with room
    to spare. A load that passes a gigabyte ends the process (HeapWatch). */
constexpr juce::int64 heapAllowance = 32 * 1024 * 1024;
constexpr juce::int64 runawayHeap = 1024 * 1024 * 1024;

/** How far a reader of a compressed file may read past what the file holds: to the end of the
    block in which its decoder ran out of bytes, a block more, and the intake's frames beyond. */
constexpr int compressedSlack = 2 * ZELAudioFileIntake::readBlockFrames + Limits::framesBeyondEndOfBytes;

juce::AudioBuffer<float> sine (int channels, int frames, double rate)
{
    return sampletest::makeSine (channels, frames, 440.0, rate);
}

/** An AIFC file of little-endian 16-bit samples ("sowt"), as some recorders write them. */
juce::MemoryBlock aifcLittleEndian (int channels, int frames)
{
    juce::MemoryOutputStream out;
    const int dataBytes = channels * frames * 2;
    const juce::uint8 rate44100[] = { 0x40, 0x0e, 0xac, 0x44, 0, 0, 0, 0, 0, 0 };
    out.write ("FORM", 4);
    out.writeIntBigEndian (4 + 8 + 24 + 16 + dataBytes);
    out.write ("AIFC", 4);
    out.write ("COMM", 4);
    out.writeIntBigEndian (24);
    out.writeShortBigEndian ((short) channels);
    out.writeIntBigEndian (frames);
    out.writeShortBigEndian (16);
    out.write (rate44100, 10);
    out.write ("sowt", 4);
    out.writeShort (0);   // an empty name, padded
    out.write ("SSND", 4);
    out.writeIntBigEndian (8 + dataBytes);
    out.writeIntBigEndian (0);
    out.writeIntBigEndian (0);

    for (int i = 0; i < channels * frames; ++i)
        out.writeShort ((short) (i * 37 - 12345));

    return out.getMemoryBlock();
}

/** A WAV of valid audio followed by a list chunk of labels, which nothing reads. */
juce::MemoryBlock wavWithLabels()
{
    auto wav = orveltest::encodeAudio (".wav", sine (2, 5000, 48000.0), 48000.0, 24);
    juce::MemoryOutputStream out;
    out.write (wav.getData(), wav.getSize());
    out.write ("LIST", 4);
    out.writeInt (16);
    out.write ("adtl", 4);
    out.write ("labl", 4);
    out.writeInt (4);
    out.writeInt (1);
    auto block = out.getMemoryBlock();
    const auto riffSize = (juce::uint32) block.getSize() - 8;
    std::memcpy (static_cast<char*> (block.getData()) + 4, &riffSize, 4);
    return block;
}

struct ValidCase
{
    const char* name;
    const char* extension;
    std::function<juce::MemoryBlock()> bytes;
    friend void PrintTo (const ValidCase& c, std::ostream* os) { *os << c.name; }
};

class ValidAudioFiles : public sampletest::TempFolderTest, public ::testing::WithParamInterface<ValidCase>
{
protected:
    ZELGlobalFormatManager mManager;
};

TEST_P (ValidAudioFiles, ReadToTheBitAsJuceItselfReadsThem)
{
    const auto& c = GetParam();
    const auto bytes = c.bytes();
    double rate = 0.0;
    const auto expected = orveltest::readWithJuce (c.extension, bytes, &rate);
    ASSERT_GT (expected.getNumSamples(), 0) << "JUCE reads nothing of the case's file";

    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeFile (juce::String (c.name) + c.extension, bytes)), ZELSampleBase::Success);
    ASSERT_NE (sample.getBuffer(), nullptr);
    EXPECT_EQ (sample.getSampleRate(), (float) rate);
    ASSERT_EQ (sample.getNumChannels(), expected.getNumChannels());
    ASSERT_EQ (sample.getLength(), expected.getNumSamples());
    ASSERT_EQ (sample.getBuffer()->getNumSamples(), expected.getNumSamples());

    for (int channel = 0; channel < expected.getNumChannels(); ++channel)
        ASSERT_EQ (std::memcmp (sample.getBuffer()->getReadPointer (channel), expected.getReadPointer (channel),
                                sizeof (float) * (size_t) expected.getNumSamples()), 0) << "channel " << channel;

    for (const auto& text : orveltest::staticLogTexts ("WARN "))
        EXPECT_FALSE (text.contains (juce::String (c.name) + c.extension)) << "a valid file gets no log line: " << text;
}

// The compressed files run well past a read block and the frames read beyond the end of a
// file's bytes, so that a decoder's read-ahead cannot end a valid file early.
INSTANTIATE_TEST_SUITE_P (Formats, ValidAudioFiles, ::testing::Values (
    ValidCase { "wav_16_bit_stereo", ".wav", [] { return orveltest::encodeAudio (".wav", sine (2, 3000, 44100.0), 44100.0, 16); } },
    ValidCase { "wav_24_bit_mono", ".wav", [] { return orveltest::encodeAudio (".wav", sine (1, 3000, 96000.0), 96000.0, 24); } },
    ValidCase { "wav_32_bit_float", ".wav", [] { return orveltest::encodeAudio (".wav", sine (2, 3000, 48000.0), 48000.0, 32); } },
    ValidCase { "wav_8_bit", ".wav", [] { return orveltest::encodeAudio (".wav", sine (1, 3000, 8000.0), 8000.0, 8); } },
    ValidCase { "wav_6_channels_extensible", ".wav", [] { return orveltest::encodeAudio (".wav", sine (6, 3000, 48000.0), 48000.0, 24); } },
    ValidCase { "wav_with_labels_after_the_data", ".wav", wavWithLabels },
    ValidCase { "aiff_16_bit_stereo", ".aiff", [] { return orveltest::encodeAudio (".aiff", sine (2, 3000, 44100.0), 44100.0, 16); } },
    ValidCase { "aiff_24_bit_mono", ".aiff", [] { return orveltest::encodeAudio (".aiff", sine (1, 3001, 22050.0), 22050.0, 24); } },
    ValidCase { "aifc_little_endian", ".aiff", [] { return aifcLittleEndian (2, 3000); } },
    ValidCase { "flac_16_bit_stereo_long", ".flac", [] { return orveltest::encodeAudio (".flac", sine (2, 200000, 44100.0), 44100.0, 16); } },
    ValidCase { "flac_24_bit_mono", ".flac", [] { return orveltest::encodeAudio (".flac", sine (1, 5000, 96000.0), 96000.0, 24); } },
    ValidCase { "flac_of_silence_long", ".flac", [] { return orveltest::encodeAudio (".flac", juce::AudioBuffer<float> (2, 300000), 44100.0, 16); } },
    ValidCase { "ogg_stereo_long", ".ogg", [] { return orveltest::encodeAudio (".ogg", sine (2, 200000, 44100.0), 44100.0); } },
    ValidCase { "mp3_long", ".mp3", [] { return orveltest::makeSilentMp3WithFrameCount (200, 200); } },
    ValidCase { "mp3_without_a_frame_count", ".mp3", [] { return sampletest::makeSilentMp3 (200); } },
    ValidCase { "scrambled_wav", ".va_wav", [] { return orveltest::scrambleBytes (orveltest::encodeAudio (".wav", sine (2, 3000, 48000.0), 48000.0, 16)); } },
    ValidCase { "scrambled_table", ".va_table", [] { return orveltest::scrambleBytes (orveltest::encodeAudio (".wav", sine (1, 2048, 44100.0), 44100.0, 32)); } },
    ValidCase { "scrambled_mp3", ".va_mp3", [] { return orveltest::scrambleBytes (orveltest::makeSilentMp3WithFrameCount (100, 100)); } }),
    [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------------
class LyingAudioFiles : public sampletest::TempFolderTest, public ::testing::WithParamInterface<orveltest::LyingAudioFile>
{
protected:
    ZELGlobalFormatManager mManager;
};

TEST_P (LyingAudioFiles, AreRefusedOrReadForWhatTheyHoldInBoundedMemory)
{
    const auto& c = GetParam();
    const auto file = writeFile (juce::String (c.name) + c.extension, c.lying());
    ZELInMemorySample sample (&mManager);
    int result = -1;

    const auto heapGrowth = orveltest::peakHeapGrowthDuring ([&] { result = sample.loadFile (file); }, runawayHeap);

    EXPECT_LE (heapGrowth, heapAllowance);

    // One log line names the file and says why.
    int lines = 0;
    for (const auto& text : orveltest::staticLogTexts ("WARN "))
        lines += text.contains (file.getFileName()) ? 1 : 0;
    EXPECT_EQ (lines, 1);
    EXPECT_TRUE (orveltest::logHasLine ("WARN ", { file.getFileName(), c.note })) << c.note;

    if (c.isRefused())
    {
        EXPECT_EQ (result, ZELSampleBase::NoReaderWritableFile);
        EXPECT_FALSE (sample.isLoaded());
        return;
    }

    ASSERT_EQ (result, ZELSampleBase::Success);
    const auto held = orveltest::readWithJuce (c.extension, c.honest());
    const auto* audio = sample.getBuffer();
    ASSERT_GT (held.getNumSamples(), 0);
    ASSERT_EQ (audio->getNumChannels(), held.getNumChannels());
    EXPECT_EQ (sample.getLength(), audio->getNumSamples());

    if (c.lengthIsExact)
    {
        ASSERT_EQ (audio->getNumSamples(), held.getNumSamples());
    }

    ASSERT_GE (audio->getNumSamples(), held.getNumSamples());
    ASSERT_LE (audio->getNumSamples(), held.getNumSamples() + compressedSlack);

    // What the file holds comes back as the honest file gives it. A decoder told of a longer
    // stream keeps its last block whole (Vorbis trims it to the stated length), and after that
    // block there is silence: nothing is made up.
    const int lastBlock = c.lengthIsExact ? 0 : 8192;

    for (int channel = 0; channel < held.getNumChannels(); ++channel)
    {
        ASSERT_EQ (std::memcmp (audio->getReadPointer (channel), held.getReadPointer (channel), sizeof (float) * (size_t) held.getNumSamples()), 0)
            << "channel " << channel;
        const auto silenceStart = juce::jmin (audio->getNumSamples(), held.getNumSamples() + lastBlock);
        EXPECT_EQ (audio->findMinMax (channel, silenceStart, audio->getNumSamples() - silenceStart), juce::Range<float>())
            << "channel " << channel;
    }
}

INSTANTIATE_TEST_SUITE_P (Headers, LyingAudioFiles, ::testing::ValuesIn (orveltest::lyingAudioFiles()),
                          [] (const auto& info) { return std::string (info.param.name); });

// ---------------------------------------------------------------------------------------------
class AudioFileLimits : public sampletest::TempFolderTest
{
protected:
    /** A file of size bytes (sparse: nothing is written but the header) starting with header. */
    juce::File sparseFile (const juce::String& name, juce::int64 size, const juce::MemoryBlock& header)
    {
        const auto file = mFolder.getChildFile (name);
        EXPECT_TRUE (orveltest::makeFileOfSize (file, size));
        juce::FileOutputStream out (file);
        out.setPosition (0);
        out.write (header.getData(), header.getSize());
        return file;
    }

    static juce::MemoryBlock monoWavHeader (juce::uint32 dataBytes)
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt ((int) (36 + dataBytes));
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (44100);
        out.writeInt (88200);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt ((int) dataBytes);
        return out.getMemoryBlock();
    }

    ZELGlobalFormatManager mManager;
};

TEST_F (AudioFileLimits, AreKeptBeforeAnyAudioIsRead)
{
    struct LimitCase
    {
        const char* name;
        juce::int64 size;
        juce::uint32 dataBytes;
        const char* reason;
    };

    const LimitCase cases[] = {
        // One sample more than the limit, every byte of it present.
        { "samples.wav", 44 + 2 * (Limits::maxSamples + 1), (juce::uint32) (2 * (Limits::maxSamples + 1)), "holds more than 268435456 samples" },
        { "bytes.wav", Limits::maxFileBytes + 1, 1000, "larger than 2147483647 bytes" },
    };

    for (const auto& c : cases)
    {
        const auto file = sparseFile (c.name, c.size, monoWavHeader (c.dataBytes));
        ZELInMemorySample sample (&mManager);
        int result = -1;
        const auto heapGrowth = orveltest::peakHeapGrowthDuring ([&] { result = sample.loadFile (file); }, runawayHeap);

        EXPECT_EQ (result, ZELSampleBase::NoReaderWritableFile) << c.name;
        EXPECT_LE (heapGrowth, heapAllowance) << c.name;
        EXPECT_TRUE (orveltest::logHasLine ("WARN ", { c.name, c.reason })) << c.name;
        file.deleteFile();
    }
}

TEST_F (AudioFileLimits, ConvertingToAHigherRateStaysWithinTheSampleLimit)
{
    // 100,000 frames at 1 kHz would become 307 million at 3.072 MHz.
    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeFile ("slow.wav", orveltest::encodeAudio (".wav", sine (1, 100000, 1000.0), 1000.0, 16))),
               ZELSampleBase::Success);

    sample.resampleInternal (3072000.0f);
    EXPECT_EQ (sample.getSampleRate(), 1000.0f);
    EXPECT_EQ (sample.getLength(), 100000);

    sample.resampleInternal (2000.0f);
    EXPECT_EQ (sample.getLength(), 200000);
}

TEST_F (AudioFileLimits, RatesOutsideThePlugInsBandAreRefused)
{
    for (const int rate : { 0, 999, 3072001 })
    {
        juce::MemoryOutputStream out;
        out.write ("RIFF", 4);
        out.writeInt (36 + 20);
        out.write ("WAVEfmt ", 8);
        out.writeInt (16);
        out.writeShort (1);
        out.writeShort (1);
        out.writeInt (rate);
        out.writeInt (rate * 2);
        out.writeShort (2);
        out.writeShort (16);
        out.write ("data", 4);
        out.writeInt (20);
        out.writeRepeatedByte (0, 20);

        ZELInMemorySample sample (&mManager);
        const auto name = "rate-" + juce::String (rate) + ".wav";
        EXPECT_EQ (sample.loadFile (writeFile (name, out.getMemoryBlock())), ZELSampleBase::NoReaderWritableFile) << rate;
        EXPECT_TRUE (orveltest::logHasLine ("WARN ", { name, "a sample rate of " + juce::String (rate) + " Hz is outside" })) << rate;
    }
}

TEST_F (AudioFileLimits, SpecialFilesAreRefusedWithoutBlocking)
{
    for (const auto& hostile : orveltest::hostileSpecialFiles())
    {
        const auto file = mFolder.getChildFile (juce::String (hostile.name).replaceCharacter (' ', '-') + ".wav");

        if (! hostile.make (file))
            continue;

        ZELInMemorySample sample (&mManager);
        EXPECT_NE (sample.loadFile (file), ZELSampleBase::Success) << hostile.name;
        EXPECT_FALSE (sample.isLoaded()) << hostile.name;
    }
}

// ---------------------------------------------------------------------------------------------
TEST (AudioFileIntake, TheFormatManagersOwnReadersReadOnlyWhatAFileHolds)
{
    // Code that asks the manager for a reader (JUCE's AudioFormatManager::createReaderFor) gets
    // the intake's, for every format.
    const auto folder = orveltest::makeUniqueTemporaryFolder ("orvel-intake");
    ZELGlobalFormatManager manager;

    for (const auto& c : orveltest::lyingAudioFiles())
    {
        const auto file = folder.getChildFile (juce::String (c.name) + c.extension);
        const auto bytes = c.lying();
        ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));
        std::unique_ptr<juce::AudioFormatReader> reader (manager.createReaderFor (file));

        if (c.isRefused())
        {
            EXPECT_EQ (reader, nullptr) << c.name;
            continue;
        }

        ASSERT_NE (reader, nullptr) << c.name;
        const auto held = orveltest::readWithJuce (c.extension, c.honest());
        EXPECT_LE (reader->lengthInSamples, Limits::maxSamples / (juce::int64) reader->numChannels) << c.name;

        if (c.lengthIsExact)
        {
            EXPECT_EQ (reader->lengthInSamples, held.getNumSamples()) << c.name;
        }
    }

    folder.deleteRecursively();
}

TEST (AudioFileIntake, FormatsWithoutARowAreRefused)
{
    // A format the intake does not know is never handed a file's bytes unchecked.
    struct OtherFormat : juce::AudioFormat
    {
        OtherFormat() : juce::AudioFormat ("Other file", ".other") {}
        juce::Array<int> getPossibleSampleRates() override { return {}; }
        juce::Array<int> getPossibleBitDepths() override { return {}; }
        bool canDoStereo() override { return true; }
        bool canDoMono() override { return true; }
        using juce::AudioFormat::createWriterFor;
        juce::AudioFormatWriter* createWriterFor (juce::OutputStream*, double, unsigned int, int, const juce::StringPairArray&, int) override
        {
            return nullptr;
        }
        juce::AudioFormatReader* createReaderFor (juce::InputStream* stream, bool deleteIfFails) override
        {
            ADD_FAILURE() << "the format was handed the bytes";
            if (deleteIfFails)
                delete stream;
            return nullptr;
        }
    };

    OtherFormat other;
    juce::MemoryBlock bytes (100, true);
    const auto opened = ZELAudioFileIntake::open (other, std::make_unique<juce::MemoryInputStream> (bytes, false));
    EXPECT_EQ (opened.reader, nullptr);
    EXPECT_TRUE (opened.note.contains ("Other file")) << opened.note;
}
} // namespace
} // namespace test_zel_audio_file_intake_tests
