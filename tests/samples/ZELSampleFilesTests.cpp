/*
 * Tests how sample files are found and opened: the extension lists, the format manager's order and
 * extension lookup, the scrambled WAV and MP3 formats, and the ZELCipherStreamInput that
 * unscrambles bytes beneath them. They also check the result codes of ZELSampleBase::loadFile.
 * RecordingSample stands in for a subclass: it records each readerInitialized call and the audio
 * it reads, so tests can see what reaches a subclass and when. Broken, truncated and random inputs
 * must either load sanely or give the expected code, without a crash. Ownership of the source
 * stream must end in exactly one delete.
 */
#include "constants/ZELSampleFileExtensions.h"
#include "samples/ZELCipherStreamInput.h"
#include "samples/ZELGlobalFormatManager.h"
#include "samples/ZELSampleBase.h"
#include "samples/ZELVarnockMP3Format.h"
#include "samples/ZELVarnockWavFormat.h"
#include "tests/samples/SampleTestHelpers.h"

namespace
{
using sampletest::TempFolderTest;

/** A sample that keeps what the reader gives, so the tests see what a subclass sees. */
class RecordingSample : public ZELSampleBase
{
public:
    using ZELSampleBase::ZELSampleBase;

    // Counts each call and reads the whole file into mAudio, so tests can compare what the reader
    // delivered with the audio that was written.
    bool readerInitialized() override
    {
        ++mInitializedCount;
        mAudio.setSize (mNumChannels, mLength);
        // A zero-length file skips the read but still counts as initialised.
        if (mLength > 0)
            mReader->read (&mAudio, 0, mLength, 0, true, true);
        return true;
    }

    int mInitializedCount = 0;
    juce::AudioBuffer<float> mAudio;
};

class SampleFilesTest : public TempFolderTest
{
protected:
    ZELGlobalFormatManager mManager;
};

// ---------------------------------------------------------------------------------------------
TEST (SampleFileExtensions, ListsHoldTheScrambledExtensionsInOrder)
{
    // StringArray equality depends on order, so both the contents and their sequence are fixed.
    EXPECT_EQ (kVarnockMp3FileExtensions, juce::StringArray ({ ".va_mp3" }));
    EXPECT_EQ (kVarnockWavFileExtensions, juce::StringArray ({ ".va_wav", ".va_table" }));
}

TEST (GlobalFormatManager, HoldsTheStandardFormatsThenTheScrambledOnes)
{
    ZELGlobalFormatManager manager;
    juce::StringArray names;
    for (auto* format : manager)
        names.add (format->getFormatName());

    // The standard formats come first and the scrambled ones last, and the WAV format is also the
    // default.
    EXPECT_EQ (names, juce::StringArray ({ "WAV file", "AIFF file", "FLAC file", "Ogg-Vorbis file", "MP3 file",
                                           "Varnock Audio Wav", "Varnock Audio Mp3" }));
    EXPECT_EQ (manager.getDefaultFormat()->getFormatName(), "WAV file");
}

struct ExtensionCase
{
    const char* extension;
    const char* formatName;
    // Gives gtest a readable name for each parameter.
    friend void PrintTo (const ExtensionCase& c, std::ostream* os) { *os << c.extension; }
};

class FormatByExtensionTest : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P (FormatByExtensionTest, ScrambledFormatsAreFoundByExtensionOnly)
{
    ZELGlobalFormatManager manager;
    auto* format = manager.findFormatForFileExtension (GetParam().extension);
    ASSERT_NE (format, nullptr);
    EXPECT_EQ (format->getFormatName(), GetParam().formatName);
}

// The capitalised ".VA_MP3" checks that lookup ignores case, and ".bwf" must resolve to the
// standard WAV format.
INSTANTIATE_TEST_SUITE_P (Extensions, FormatByExtensionTest, ::testing::Values (
    ExtensionCase { ".va_wav", "Varnock Audio Wav" },
    ExtensionCase { ".va_table", "Varnock Audio Wav" },
    ExtensionCase { ".VA_MP3", "Varnock Audio Mp3" },
    ExtensionCase { ".wav", "WAV file" },
    ExtensionCase { ".bwf", "WAV file" },
    ExtensionCase { ".mp3", "MP3 file" }));

TEST (ScrambledFormats, DescribeThemselvesAndCannotWrite)
{
    ZELVarnockWavFormat wav;
    ZELVarnockMP3Format mp3;

    EXPECT_EQ (wav.getFileExtensions(), kVarnockWavFileExtensions);
    EXPECT_EQ (mp3.getFileExtensions(), kVarnockMp3FileExtensions);
    // The WAV format offers 14 rates and four bit depths, while the MP3 format offers no rates.
    EXPECT_EQ (wav.getPossibleSampleRates().size(), 14);
    EXPECT_EQ (wav.getPossibleBitDepths(), juce::Array<int> ({ 8, 16, 24, 32 }));
    EXPECT_TRUE (mp3.getPossibleSampleRates().isEmpty());
    EXPECT_TRUE (wav.canDoMono() && wav.canDoStereo() && mp3.canDoMono() && mp3.canDoStereo());

    for (juce::AudioFormat* format : { (juce::AudioFormat*) &wav, (juce::AudioFormat*) &mp3 })
    {
        juce::MemoryBlock block;
        auto* stream = new juce::MemoryOutputStream (block, false);
        std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream, 44100.0, 2, 16, {}, 0));
        // Neither scrambled format can write, so each returns no writer.
        EXPECT_EQ (writer, nullptr);
        delete stream;   // a format that refuses leaves the stream with the caller
    }
}

// ---------------------------------------------------------------------------------------------
/** A source that answers every read with a fixed count and writes nothing. */
class FixedCountStream : public juce::InputStream
{
public:
    // Claims 100 bytes, yet every read returns the fixed answer and never touches the destination.
    explicit FixedCountStream (int answer) : mAnswer (answer) {}
    juce::int64 getTotalLength() override { return 100; }
    bool isExhausted() override { return true; }
    int read (void*, int) override { return mAnswer; }
    juce::int64 getPosition() override { return 0; }
    bool setPosition (juce::int64) override { return false; }

private:
    int mAnswer;
};

TEST (CipherStream, EmptyOrFailedReadsChangeNoByte)
{
    for (int answer : { 0, -1 })
    {
        ZELCipherStreamInput cipher (new FixedCountStream (answer), true);
        juce::uint8 bytes[4] = { 1, 2, 3, 4 };
        // A count of 0 or -1 must come back unchanged, and the destination bytes must keep their
        // values, so nothing gets unscrambled without a read.
        EXPECT_EQ (cipher.read (bytes, 4), answer);
        EXPECT_EQ (bytes[0], 1);
        EXPECT_EQ (bytes[3], 4);
    }
}

TEST (CipherStream, UnscramblesAtAnyPositionAndKeepsTheSourcePositions)
{
    juce::MemoryBlock plain;
    for (int i = 0; i < 300; ++i)
        plain.append (&i, 1);
    const auto scrambled = sampletest::scramble (plain);

    // With false the stream reads the scrambled block in place without its own copy, so the block
    // must outlive it.
    juce::MemoryInputStream source (scrambled, false);
    ZELCipherStreamInput cipher (&source, false);
    EXPECT_EQ (cipher.getTotalLength(), 300);

    juce::uint8 chunk[7];
    ASSERT_EQ (cipher.read (chunk, 7), 7);
    EXPECT_EQ (cipher.getPosition(), 7);
    // The cipher and its source report the same position, so the cipher adds no offset of its own.
    EXPECT_EQ (source.getPosition(), 7);
    EXPECT_EQ (std::memcmp (chunk, plain.getData(), 7), 0);

    // After a seek to 251, the next 7 bytes must be plain bytes 251 to 257 and readByte must give
    // 258, so unscrambling must work from any seek position.
    ASSERT_TRUE (cipher.setPosition (251));
    ASSERT_EQ (cipher.read (chunk, 7), 7);
    EXPECT_EQ (std::memcmp (chunk, static_cast<const char*> (plain.getData()) + 251, 7), 0);
    EXPECT_EQ (cipher.readByte(), (char) plain[258]);
}

TEST (ScrambledFormats, AFailedOpenWithoutDeletionLeavesTheSourceToTheCaller)
{
    ZELVarnockWavFormat wav;
    juce::MemoryBlock garbage (64, true);
    auto* source = new juce::MemoryInputStream (garbage, false);
    // Garbage bytes fail to open, and with false the source must still exist afterwards for the
    // caller to delete.
    EXPECT_EQ (wav.createReaderFor (source, false), nullptr);
    EXPECT_EQ (source->getTotalLength(), 64);   // still alive
    delete source;
}

TEST (ScrambledFormats, AReaderOwnsTheSourceWhateverTheFlagSays)
{
    // Under ASan a source left behind, or deleted twice, fails the test.
    const auto bytes = sampletest::scramble (sampletest::makeWavBytes (sampletest::makeSine (1, 64, 100.0, 8000.0), 8000.0));

    for (bool deleteIfOpeningFails : { false, true })
    {
        ZELVarnockWavFormat wav;
        // The source is created inline and never deleted here, so with either flag the reader must
        // delete it exactly once.
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (new juce::MemoryInputStream (bytes, true), deleteIfOpeningFails));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->lengthInSamples, 64);
    }
}

// ---------------------------------------------------------------------------------------------
TEST_F (SampleFilesTest, ScrambledWavRoundTrip)
{
    const auto audio = sampletest::makeSine (2, 3000, 440.0, 48000.0);
    const auto file = writeFile ("tone.va_wav", sampletest::scramble (sampletest::makeWavBytes (audio, 48000.0)));

    RecordingSample sample (&mManager);
    ASSERT_EQ (sample.loadFile (file), ZELSampleBase::Success);
    EXPECT_TRUE (sample.isLoaded());
    EXPECT_EQ (sample.mInitializedCount, 1);
    EXPECT_EQ (sample.getNumChannels(), 2);
    EXPECT_EQ (sample.getLength(), 3000);
    EXPECT_EQ (sample.getSampleRate(), 48000.0f);
    // The reader reports the standard WAV format, so the scrambled format hands the unscrambled
    // stream to that reader.
    EXPECT_EQ (sample.getReader()->getFormatName(), "WAV file");

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 3000; ++i)
            ASSERT_EQ (sample.mAudio.getSample (c, i), audio.getSample (c, i)) << c << ":" << i;
}

TEST_F (SampleFilesTest, TableFilesAreScrambledWav)
{
    const auto audio = sampletest::makeSine (1, 512, 1000.0, 44100.0);
    const auto file = writeFile ("wave.va_table", sampletest::scramble (sampletest::makeWavBytes (audio, 44100.0, 16)));

    RecordingSample sample (&mManager);
    ASSERT_EQ (sample.loadFile (file), ZELSampleBase::Success);
    EXPECT_EQ (sample.getNumChannels(), 1);
    EXPECT_EQ (sample.getLength(), 512);
    // The data is 16-bit, so the tolerance of 1e-4 covers quantisation steps of 1/32768 ≈ 3.05e-5.
    EXPECT_NEAR (sample.mAudio.getSample (0, 17), audio.getSample (0, 17), 1.0e-4);
}

TEST_F (SampleFilesTest, ScrambledMp3IsReadThroughTheMp3Reader)
{
    const auto file = writeFile ("silence.va_mp3", sampletest::scramble (sampletest::makeSilentMp3 (40)));

    RecordingSample sample (&mManager);
    ASSERT_EQ (sample.loadFile (file), ZELSampleBase::Success);
    // As with WAV, the standard MP3 reader does the decoding.
    EXPECT_EQ (sample.getReader()->getFormatName(), "MP3 file");
    EXPECT_EQ (sample.getNumChannels(), 1);
    EXPECT_EQ (sample.getSampleRate(), 44100.0f);
    EXPECT_GT (sample.getLength(), 0);
    // Silence must decode to zeros over the whole length.
    EXPECT_EQ (sample.mAudio.getMagnitude (0, sample.getLength()), 0.0f);
}

/** Scrambled files that do not unscramble to a readable stream: no reader, code 4 (the test
    files are writable), never a crash. */
struct BrokenCase
{
    const char* name;
    const char* extension;
    std::function<juce::MemoryBlock()> bytes;
    friend void PrintTo (const BrokenCase& c, std::ostream* os) { *os << c.name; }
};

class BrokenScrambledFileTest : public SampleFilesTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P (BrokenScrambledFileTest, GivesNoReaderCode)
{
    const auto file = writeFile (juce::String ("broken") + GetParam().extension, GetParam().bytes());

    RecordingSample sample (&mManager);
    // A good file loads first, so the checks below show that a failure after a success clears the
    // earlier state.
    ASSERT_EQ (sample.loadFile (writeFile ("good.va_wav", sampletest::scramble (sampletest::makeWavBytes (sampletest::makeSine (1, 100, 100.0, 8000.0), 8000.0)))),
               ZELSampleBase::Success);

    EXPECT_EQ (sample.loadFile (file), ZELSampleBase::NoReaderWritableFile) << GetParam().name;
    EXPECT_FALSE (sample.isLoaded());
    // A file that exists but does not read leaves no reader. Missing files and unknown extensions,
    // tested further down, keep the earlier one.
    EXPECT_EQ (sample.getReader(), nullptr);
    // readerInitialized ran only for the good file, never for the broken one.
    EXPECT_EQ (sample.mInitializedCount, 1);
}

// Scrambles a 24-bit stereo WAV of 1000 frames, then cuts it to the given byte count.
juce::MemoryBlock scrambledWavCutTo (size_t size)
{
    auto bytes = sampletest::scramble (sampletest::makeWavBytes (sampletest::makeSine (2, 1000, 300.0, 44100.0), 44100.0, 24));
    bytes.setSize (size);
    return bytes;
}

juce::MemoryBlock randomBytes (size_t size)
{
    // A fixed seed gives the same bytes on every run.
    juce::Random random (1234);
    juce::MemoryBlock bytes (size);
    random.fillBitsRandomly (bytes.getData(), size);
    return bytes;
}

juce::MemoryBlock textBytes (size_t size)
{
    juce::MemoryOutputStream text;
    // The sentence is appended until there are at least size bytes, so the block may end up
    // longer.
    while (text.getDataSize() < size)
        text << "this is not an audio stream at all. ";
    return text.getMemoryBlock();
}

INSTANTIATE_TEST_SUITE_P (Files, BrokenScrambledFileTest, ::testing::Values (
    BrokenCase { "empty wav", ".va_wav", [] { return juce::MemoryBlock(); } },
    BrokenCase { "empty mp3", ".va_mp3", [] { return juce::MemoryBlock(); } },
    BrokenCase { "wav cut inside the header", ".va_wav", [] { return scrambledWavCutTo (20); } },
    BrokenCase { "wav cut before the data", ".va_wav", [] { return scrambledWavCutTo (36); } },
    BrokenCase { "random bytes as wav", ".va_wav", [] { return randomBytes (5000); } },
    BrokenCase { "text as mp3", ".va_mp3", [] { return sampletest::scramble (textBytes (5000)); } },
    BrokenCase { "zeros as mp3", ".va_mp3", [] { return sampletest::scramble (juce::MemoryBlock (5000, true)); } },
    BrokenCase { "mp3 cut inside the first frame", ".va_mp3", [] { auto b = sampletest::scramble (sampletest::makeSilentMp3 (1)); b.setSize (40); return b; } },
    BrokenCase { "plain wav renamed", ".va_wav", [] { return sampletest::makeWavBytes (sampletest::makeSine (1, 100, 100.0, 8000.0), 8000.0); } },
    BrokenCase { "plain mp3 renamed", ".va_mp3", [] { return sampletest::makeSilentMp3 (40); } }));

TEST_F (SampleFilesTest, RandomBytesAsScrambledMp3NeverCrash)
{
    // JUCE's MP3 reader resynchronises on anything that looks like a frame header, so random
    // bytes may decode to something; whatever it makes of them must be sane.
    for (juce::int64 seed = 1; seed <= 20; ++seed)
    {
        juce::Random random (seed);
        // Each seed gives between 3000 and 7999 random bytes.
        juce::MemoryBlock bytes (3000 + (size_t) random.nextInt (5000));
        random.fillBitsRandomly (bytes.getData(), bytes.getSize());

        RecordingSample sample (&mManager);
        const int result = sample.loadFile (writeFile ("random.va_mp3", bytes));
        // Only these two codes are acceptable, and a success must report at least one channel and
        // a positive rate.
        EXPECT_TRUE (result == ZELSampleBase::Success || result == ZELSampleBase::NoReaderWritableFile) << result;
        if (result == ZELSampleBase::Success)
        {
            EXPECT_GT (sample.getNumChannels(), 0);
            EXPECT_GE (sample.getLength(), 0);
            EXPECT_GT (sample.getSampleRate(), 0.0f);
        }
    }
}

TEST_F (SampleFilesTest, ScrambledWavCutInsideTheDataReadsWhatIsThere)
{
    const auto audio = sampletest::makeSine (1, 1000, 300.0, 44100.0);
    auto bytes = sampletest::scramble (sampletest::makeWavBytes (audio, 44100.0, 16));
    // 16-bit mono takes 2 bytes per frame, so removing 600 bytes drops 300 frames and leaves 700
    // intact.
    bytes.setSize (bytes.getSize() - 600);   // the last 300 frames are missing

    RecordingSample sample (&mManager);
    const int result = sample.loadFile (writeFile ("cut.va_wav", bytes));

    // JUCE's WAV reader accepts a short data chunk; what is there must come back intact.
    ASSERT_EQ (result, ZELSampleBase::Success);
    ASSERT_GE (sample.getLength(), 700);
    for (int i = 0; i < 700; ++i)
        ASSERT_NEAR (sample.mAudio.getSample (0, i), audio.getSample (0, i), 1.0e-4) << i;
}

// ---------------------------------------------------------------------------------------------
TEST_F (SampleFilesTest, MissingFilesAndUnknownExtensionsKeepTheEarlierReader)
{
    RecordingSample sample (&mManager);
    const auto good = writeFile ("good.wav", sampletest::makeWavBytes (sampletest::makeSine (1, 100, 100.0, 8000.0), 8000.0));
    ASSERT_EQ (sample.loadFile (good), ZELSampleBase::Success);
    auto* reader = sample.getReader();

    // An empty File gives FileMissing and clears isLoaded, but, as the checks below show, it keeps
    // the reader, file and length.
    EXPECT_EQ (sample.loadFile (juce::File()), ZELSampleBase::FileMissing);
    EXPECT_FALSE (sample.isLoaded());
    EXPECT_EQ (sample.loadFile (mFolder.getChildFile ("absent.wav")), ZELSampleBase::FileMissing);
    EXPECT_EQ (sample.loadFile (writeFile ("notes.xyz", sampletest::makeWavBytes (sampletest::makeSine (1, 10, 100.0, 8000.0), 8000.0))),
               ZELSampleBase::NoFormatForExtension);
    // A name with no extension finds no format, even though the file exists.
    EXPECT_EQ (sample.loadFile (writeFile ("no-extension", juce::MemoryBlock (10, true))), ZELSampleBase::NoFormatForExtension);

    EXPECT_FALSE (sample.isLoaded());
    EXPECT_EQ (sample.getReader(), reader);
    EXPECT_EQ (sample.getFile(), good);
    EXPECT_EQ (sample.getLength(), 100);
    // readerInitialized ran only for the first good load.
    EXPECT_EQ (sample.mInitializedCount, 1);

    ASSERT_EQ (sample.loadFile (good), ZELSampleBase::Success);
    EXPECT_TRUE (sample.isLoaded());
}

TEST_F (SampleFilesTest, AFolderIsNotASample)
{
    RecordingSample sample (&mManager);
    auto folder = mFolder.getChildFile ("looks.wav");
    ASSERT_TRUE (folder.createDirectory().wasOk());
    // A directory named like a WAV file must not load, whatever code it gives.
    EXPECT_NE (sample.loadFile (folder), ZELSampleBase::Success);
    EXPECT_FALSE (sample.isLoaded());
}

TEST_F (SampleFilesTest, WithoutAFormatManagerNothingLoads)
{
    RecordingSample sample (nullptr);
    const auto good = writeFile ("good.wav", sampletest::makeWavBytes (sampletest::makeSine (1, 10, 100.0, 8000.0), 8000.0));
    // Without a format manager no extension finds a format, so even a valid WAV gives
    // NoFormatForExtension.
    EXPECT_EQ (sample.loadFile (good), ZELSampleBase::NoFormatForExtension);
}
} // namespace
