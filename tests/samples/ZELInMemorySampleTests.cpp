/*
 * Tests ZELInMemorySample, which loads a WAV file from the temp folder through the shared format
 * manager into one float buffer and converts that buffer to a new rate with resampleInternal. Each
 * test builds its own sample on the fixture's manager and calls loadFile before any conversion.
 * The tests then check the length, rate, buffer object and channel pointers. They also pin down
 * the cases where conversion must do nothing: the same rate, a rate that is zero, negative or not
 * finite, a failed load, and an empty file.
 */
#include "samples/ZELGlobalFormatManager.h"
#include "samples/ZELInMemorySample.h"
#include "tests/samples/SampleTestHelpers.h"
#include "tests/samples/SpectrumHelpers.h"

namespace
{
class InMemorySampleTest : public sampletest::TempFolderTest
{
protected:
    // Writes the audio as WAV bytes at the given rate into the temp folder and returns that file,
    // ready for loadFile.
    juce::File writeWav (const juce::String& name, const juce::AudioBuffer<float>& audio, double rate)
    {
        return writeFile (name, sampletest::makeWavBytes (audio, rate));
    }

    ZELGlobalFormatManager mManager;
};

TEST_F (InMemorySampleTest, LoadsTheWholeFileAsFloats)
{
    const auto audio = sampletest::makeSine (2, 1000, 500.0, 44100.0);
    ZELInMemorySample sample (&mManager);
    // Before any load there is no channel data to point at.
    EXPECT_EQ (sample.getLeft(), nullptr);

    ASSERT_EQ (sample.loadFile (writeWav ("stereo.wav", audio, 44100.0)), ZELSampleBase::Success);
    ASSERT_NE (sample.getBuffer(), nullptr);
    EXPECT_EQ (sample.getBuffer()->getNumChannels(), 2);
    EXPECT_EQ (sample.getBuffer()->getNumSamples(), 1000);
    // Stereo gives two separate channel pointers; the mono test expects both to point at the same
    // data.
    EXPECT_NE (sample.getLeft(), sample.getRight());
    for (int i = 0; i < 1000; ++i)
    {
        // Exact equality: float samples must come through the WAV round trip and the load
        // unchanged.
        ASSERT_EQ (sample.getLeft()[i], audio.getSample (0, i));
        ASSERT_EQ (sample.getRight()[i], audio.getSample (1, i));
    }
}

TEST_F (InMemorySampleTest, OneSecondAt44100BecomesExactly48000SamplesAndBack)
{
    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeWav ("tone.wav", sampletest::makeSine (2, 44100, 1000.0, 44100.0), 44100.0)), 0);

    // 44100 samples × 48000 / 44100 = 48000 exactly, and the rate and buffer size must follow.
    sample.resampleInternal (48000.0f);
    EXPECT_EQ (sample.getLength(), 48000);
    EXPECT_EQ (sample.getSampleRate(), 48000.0f);
    EXPECT_EQ (sample.getBuffer()->getNumSamples(), 48000);
    // After conversion the channel pointers must point into the new buffer, not into the one it
    // replaced.
    EXPECT_EQ (sample.getLeft(), sample.getBuffer()->getReadPointer (0));
    EXPECT_EQ (sample.getRight(), sample.getBuffer()->getReadPointer (1));

    // Both channels keep their tones (channel 1 was written at twice the frequency).
    for (int channel = 0; channel < 2; ++channel)
    {
        const float* data = channel == 0 ? sample.getLeft() : sample.getRight();
        // Channel c was written at 1000 × (c + 1) Hz, so that frequency is measured as a fraction
        // of the new 48000 rate. A magnitude of 0.5 reads as 0 dB, so staying within 0.001 dB
        // means the level survived.
        const auto tone = spectrum::toneAt (data, 6000, 36000, 1000.0 * (channel + 1) / 48000.0);
        EXPECT_NEAR (spectrum::toDb (std::abs (tone) / 0.5), 0.0, 0.001) << channel;
    }

    // Converting back must return exactly to the original 44100 samples.
    sample.resampleInternal (44100.0f);
    EXPECT_EQ (sample.getLength(), 44100);
    EXPECT_EQ (sample.getSampleRate(), 44100.0f);
}

TEST_F (InMemorySampleTest, TenSecondsConvertToTheExactLength)
{
    // In single precision 441000 × (48000 / 44100) rounds up to 480001.
    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeWav ("long.wav", juce::AudioBuffer<float> (1, 441000), 44100.0)), 0);
    sample.resampleInternal (48000.0f);
    // The length must come out as 480000, not the 480001 that single-precision arithmetic would
    // give.
    EXPECT_EQ (sample.getLength(), 480000);
}

TEST_F (InMemorySampleTest, SameZeroOrNegativeRatesChangeNothing)
{
    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeWav ("tone.wav", sampletest::makeSine (1, 500, 1000.0, 22050.0), 22050.0)), 0);
    const auto* buffer = sample.getBuffer();

    // The current rate, zero, a negative rate, NaN and infinity must each leave the same buffer
    // object, length and rate.
    for (float rate : { 22050.0f, 0.0f, -48000.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        sample.resampleInternal (rate);
        EXPECT_EQ (sample.getBuffer(), buffer) << rate;
        EXPECT_EQ (sample.getLength(), 500);
        EXPECT_EQ (sample.getSampleRate(), 22050.0f);
    }
}

TEST_F (InMemorySampleTest, MonoPlaysTheSameChannelOnBothSides)
{
    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeWav ("mono.wav", sampletest::makeSine (1, 800, 300.0, 32000.0), 32000.0)), 0);
    EXPECT_EQ (sample.getLeft(), sample.getRight());
    sample.resampleInternal (48000.0f);
    // 800 samples × 48000 / 32000 = 1200, and the two sides still share one channel after
    // conversion.
    EXPECT_EQ (sample.getLength(), 1200);
    EXPECT_EQ (sample.getLeft(), sample.getRight());
}

TEST_F (InMemorySampleTest, AFailedLoadIsNeverResampled)
{
    ZELInMemorySample sample (&mManager);
    ASSERT_EQ (sample.loadFile (writeWav ("tone.wav", sampletest::makeSine (1, 500, 1000.0, 44100.0), 44100.0)), 0);
    const auto* buffer = sample.getBuffer();

    // 100 zero bytes named .wav do not load. The earlier buffer must survive, and the conversion
    // that follows must be skipped.
    EXPECT_NE (sample.loadFile (writeFile ("broken.wav", juce::MemoryBlock (100, true))), 0);
    sample.resampleInternal (48000.0f);
    EXPECT_EQ (sample.getBuffer(), buffer);
    EXPECT_EQ (sample.getLength(), 500);
}

TEST_F (InMemorySampleTest, AnEmptyFileLoadsButIsNeverResampled)
{
    ZELInMemorySample sample (&mManager);
    // A zero-length file still loads and counts as loaded.
    ASSERT_EQ (sample.loadFile (writeWav ("empty.wav", juce::AudioBuffer<float> (2, 0), 44100.0)), 0);
    EXPECT_TRUE (sample.isLoaded());
    EXPECT_EQ (sample.getLength(), 0);
    EXPECT_EQ (sample.getBuffer()->getNumSamples(), 0);

    // There is nothing to convert, so the rate must stay at 44100.
    sample.resampleInternal (48000.0f);
    EXPECT_EQ (sample.getLength(), 0);
    EXPECT_EQ (sample.getSampleRate(), 44100.0f);
}

TEST_F (InMemorySampleTest, ScrambledFilesLoadIntoMemoryToo)
{
    const auto audio = sampletest::makeSine (2, 2000, 700.0, 48000.0);
    ZELInMemorySample sample (&mManager);
    // The .va_wav extension sends the scrambled bytes through the scrambled format, and they must
    // still load into memory sample for sample.
    ASSERT_EQ (sample.loadFile (writeFile ("tone.va_wav", sampletest::scramble (sampletest::makeWavBytes (audio, 48000.0)))), 0);
    EXPECT_EQ (sample.getRight()[1234], audio.getSample (1, 1234));
}
} // namespace
