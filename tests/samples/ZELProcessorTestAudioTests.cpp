/*
 * Tests ZELProcessorTestAudio, which, under the standalone wrapper only, loads a test sample
 * chosen by path and plays it in a loop in place of the input block. The fixture wires a
 * TestProcessorInterface to the format manager and to a freshly made processor. It then feeds
 * settings the way a ValueTree listener receives them, through valueTreePropertyChanged. The play
 * position is read and reset through static calls, so it is shared across instances and cleared
 * before every test. Other tests cover rate conversion in prepareToPlay and the order of path
 * changes and preparation. Two of them use a second thread: one prepares under the callback lock,
 * the other swaps samples while blocks play.
 */
#include "graph/ZELNeutralProcessor.h"
#include "samples/ZELGlobalFormatManager.h"
#include "samples/ZELProcessorTestAudio.h"
#include "tests/samples/SampleTestHelpers.h"
#include "tests/support/TestProcessorInterface.h"

#include <atomic>
#include <thread>

namespace
{
/** The least audio processor: what the test audio reads of it is its wrapper type and its
    callback lock. */
class BareProcessor : public ZELNeutralProcessor<juce::AudioProcessor>
{
public:
    const juce::String getName() const override { return "bare"; }
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
};

/** A processor built as if by the given wrapper. */
std::unique_ptr<BareProcessor> makeProcessor (juce::AudioProcessor::WrapperType wrapper)
{
    // setTypeOfNextNewPlugin fixes the wrapper type that the next constructed processor reports.
    // It is reset to undefined at once so that later processors keep the default.
    juce::AudioProcessor::setTypeOfNextNewPlugin (wrapper);
    auto processor = std::make_unique<BareProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
    return processor;
}

class TestAudioTest : public sampletest::TempFolderTest
{
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        mInterface.formatManager = &mManager;
        // The play position is static, so without this reset the previous test's position would
        // carry over.
        ZELProcessorTestAudio::setPlayPosition (0);
    }

    std::unique_ptr<ZELProcessorTestAudio> makeTestAudio (juce::AudioProcessor::WrapperType wrapper)
    {
        // The processor lives in the fixture, so it outlives the test audio object made in each
        // test body, which reaches it through mInterface.
        mProcessor = makeProcessor (wrapper);
        mInterface.processor = mProcessor.get();
        return std::make_unique<ZELProcessorTestAudio> (&mInterface);
    }

    /** A ramp file: sample i holds (i + 1) / 1000 on the left and minus that on the right. */
    juce::File writeRamp (const juce::String& name, int length, int channels, double rate)
    {
        juce::AudioBuffer<float> audio (channels, length);
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < channels; ++c)
                audio.setSample (c, i, (c == 0 ? 1.0f : -1.0f) * (float) (i + 1) / 1000.0f);
        return writeFile (name, sampletest::makeWavBytes (audio, rate));
    }

    void setSetting (ZELProcessorTestAudio& audio, const juce::Identifier& key, const juce::var& value)
    {
        // Stores the value in the GLOBAL_INFO tree first, then notifies the test audio with that
        // tree and key, as a listener callback would.
        mSettings.setProperty (key, value, nullptr);
        audio.valueTreePropertyChanged (mSettings, key);
    }

    static juce::AudioBuffer<float> inputBlock (int numSamples)
    {
        juce::AudioBuffer<float> buffer (2, numSamples);
        buffer.clear();
        for (int i = 0; i < numSamples; ++i)
        {
            // 7.0 marks input, so any 7 left in the output means that sample passed through
            // untouched.
            buffer.setSample (0, i, 7.0f);
            buffer.setSample (1, i, 7.0f);
        }
        return buffer;
    }

    ZELGlobalFormatManager mManager;
    orveltest::TestProcessorInterface mInterface;
    std::unique_ptr<BareProcessor> mProcessor;
    juce::ValueTree mSettings { "GLOBAL_INFO" };
};

TEST_F (TestAudioTest, OutsideTheStandaloneWrapperItIsInert)
{
    for (auto wrapper : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_LV2,
                          juce::AudioProcessor::wrapperType_AAX, juce::AudioProcessor::wrapperType_Undefined })
    {
        auto audio = makeTestAudio (wrapper);
        // For every non-standalone wrapper no sample object exists, and neither settings nor
        // prepareToPlay create one.
        EXPECT_FALSE (audio->isStandalone());
        EXPECT_EQ (audio->getSample(), nullptr);

        setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("ramp.wav", 100, 2, 48000.0).getFullPathName());
        setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true);
        audio->prepareToPlay (48000.0);
        EXPECT_EQ (audio->getSample(), nullptr);

        auto block = inputBlock (64);
        audio->_generateSimpleSample (block);
        // The input must pass through unchanged and the shared position must not move.
        EXPECT_EQ (block.getSample (0, 10), 7.0f);
        EXPECT_EQ (ZELProcessorTestAudio::getPlayPosition(), 0);
    }
}

TEST_F (TestAudioTest, APathChosenBeforePreparationLoadsAtTheFileRateThenConverts)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    ASSERT_TRUE (audio->isStandalone());
    // In standalone the sample object exists from construction, but nothing is loaded yet.
    ASSERT_NE (audio->getSample(), nullptr);
    EXPECT_FALSE (audio->getSample()->isLoaded());

    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("ramp.wav", 4410, 2, 44100.0).getFullPathName());
    // The path change alone loads the file, at its own 44100 rate, before any preparation.
    ASSERT_TRUE (audio->getSample()->isLoaded());
    EXPECT_EQ (audio->getSample()->getSampleRate(), 44100.0f);
    EXPECT_EQ (audio->getSample()->getLength(), 4410);

    // prepareToPlay converts the loaded sample: 4410 × 48000 / 44100 = 4800.
    audio->prepareToPlay (48000.0);
    EXPECT_EQ (audio->getSample()->getSampleRate(), 48000.0f);
    EXPECT_EQ (audio->getSample()->getLength(), 4800);

    // The same rate again changes nothing.
    const auto* buffer = audio->getSample()->getBuffer();
    audio->prepareToPlay (48000.0);
    // An unchanged buffer object shows that no second conversion took place.
    EXPECT_EQ (audio->getSample()->getBuffer(), buffer);
}

TEST_F (TestAudioTest, PlaysTheSampleInALoopInPlaceOfTheInput)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    audio->prepareToPlay (48000.0);
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("ramp.wav", 300, 2, 48000.0).getFullPathName());

    auto block = inputBlock (256);
    audio->_generateSimpleSample (block);
    // A loaded sample plays only once the switch is on.
    EXPECT_EQ (block.getSample (0, 0), 7.0f);   // switch still off

    // The switch arrives here through a tree of another type, and the test audio must still react
    // to the property key.
    juce::ValueTree devFeatures ("DEV_FEATURES_VALUE_TREE");
    devFeatures.setProperty (ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true, nullptr);
    audio->valueTreePropertyChanged (devFeatures, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID);
    ASSERT_TRUE (audio->isPlaying());

    std::vector<float> left, right;
    for (int b = 0; b < 4; ++b)
    {
        block = inputBlock (256);
        audio->_generateSimpleSample (block);
        left.insert (left.end(), block.getReadPointer (0), block.getReadPointer (0) + 256);
        right.insert (right.end(), block.getReadPointer (1), block.getReadPointer (1) + 256);
    }

    for (size_t i = 0; i < left.size(); ++i)
    {
        // Four blocks of 256 make 1024 samples over a 300-sample ramp, so output i is ramp sample
        // i % 300: 0.001 at 0, 0.300 at 299 and 0.001 again at 300.
        ASSERT_FLOAT_EQ (left[i], (float) (i % 300 + 1) / 1000.0f) << i;
        ASSERT_FLOAT_EQ (right[i], -left[i]) << i;
    }

    // Off and on again: it resumes where it stopped.
    setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, false);
    block = inputBlock (10);
    audio->_generateSimpleSample (block);
    // While the switch is off the input passes through, and the position stays at 1024.
    EXPECT_EQ (block.getSample (0, 0), 7.0f);
    setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true);
    block = inputBlock (1);
    audio->_generateSimpleSample (block);
    // Playback resumes at 1024; 1024 % 300 = 124, which gives (124 + 1) / 1000 = 0.125.
    EXPECT_FLOAT_EQ (block.getSample (0, 0), (float) (1024 % 300 + 1) / 1000.0f);
}

TEST_F (TestAudioTest, ConvertedSampleLoopsEveryConvertedLength)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    audio->prepareToPlay (48000.0);
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID,
                writeFile ("tone.wav", sampletest::makeWavBytes (sampletest::makeSine (1, 1000, 441.0, 44100.0), 44100.0)).getFullPathName());
    setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true);

    // 1000 × 48000 / 44100 ≈ 1088.4, rounded up to 1089, the converted length.
    const int period = (int) std::ceil (1000.0 * 48000.0 / 44100.0);
    ASSERT_EQ (audio->getSample()->getLength(), period);

    std::vector<float> out;
    for (int b = 0; b < 5; ++b)
    {
        auto block = inputBlock (512);
        audio->_generateSimpleSample (block);
        out.insert (out.end(), block.getReadPointer (0), block.getReadPointer (0) + 512);
        // A mono sample plays the same signal on both channels.
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (block.getSample (1, i), block.getSample (0, i));
    }

    // Across the 2560 samples, each one from 1089 on equals the one a period earlier, so the loop
    // wraps at the converted length and not at the file's 1000.
    for (size_t i = (size_t) period; i < out.size(); ++i)
        ASSERT_EQ (out[i], out[i - (size_t) period]) << i;
}

TEST_F (TestAudioTest, PathsThatAreNoFilesChangeNothing)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("ramp.wav", 100, 2, 48000.0).getFullPathName());
    const auto* sample = audio->getSample();
    ASSERT_TRUE (sample->isLoaded());

    // A folder, a missing file, a bare relative name and an empty string are not existing files,
    // and each must keep the very same sample object.
    for (const juce::String& path : { mFolder.getFullPathName(), mFolder.getChildFile ("absent.wav").getFullPathName(),
                                      juce::String ("ramp.wav"), juce::String() })
    {
        setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, path);
        EXPECT_EQ (audio->getSample(), sample) << path;
    }

    // An existing file that does not read still replaces the sample: playback stops.
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeFile ("broken.wav", juce::MemoryBlock (64, true)).getFullPathName());
    EXPECT_NE (audio->getSample(), sample);
    EXPECT_FALSE (audio->getSample()->isLoaded());
}

TEST_F (TestAudioTest, AShorterSampleWrapsThePositionAtItsFirstBlock)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("long.wav", 1000, 2, 48000.0).getFullPathName());
    setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true);

    auto block = inputBlock (600);
    audio->_generateSimpleSample (block);
    // 600 of the 1000 samples have been played.
    EXPECT_EQ (ZELProcessorTestAudio::getPlayPosition(), 600);

    // A 100-sample mono file replaces the sample while the position, 600, lies past its end.
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("short.wav", 100, 1, 48000.0).getFullPathName());
    block = inputBlock (3);
    audio->_generateSimpleSample (block);
    // The first value is the ramp's first, 0.001, so playback starts again inside the new sample.
    // A positive 0.003 on the right shows that mono feeds both sides.
    EXPECT_FLOAT_EQ (block.getSample (0, 0), 0.001f);
    EXPECT_FLOAT_EQ (block.getSample (1, 2), 0.003f);
}

// The audio thread prepares again (a new oversampling factor) while it holds the callback lock;
// a path chosen meanwhile must neither wait for it while holding what the preparation needs, nor
// keep a sample converted for the rate that was replaced.
TEST_F (TestAudioTest, APathChangeDuringAPreparationUnderTheCallbackLockEndsAtTheNewRate)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    audio->prepareToPlay (48000.0);
    const auto path = writeRamp ("ramp.wav", 4800, 2, 48000.0).getFullPathName();

    // The path change starts only after this event, so it always meets a held callback lock.
    juce::WaitableEvent lockHeld;
    std::thread audioThread ([&]
    {
        const juce::ScopedLock callbackLock (mProcessor->getCallbackLock());
        lockHeld.signal();
        juce::Thread::sleep (100); // the path change below is waiting for the callback lock by now
        audio->prepareToPlay (44100.0);
    });

    lockHeld.wait();
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, path);
    audioThread.join();

    ASSERT_TRUE (audio->getSample()->isLoaded());
    // 4800 × 44100 / 48000 = 4410. The sample must end up at the rate of the last preparation, not
    // at the 48000 rate it was first loaded for.
    EXPECT_EQ (audio->getSample()->getSampleRate(), 44100.0f);
    EXPECT_EQ (audio->getSample()->getLength(), 4410);
}

// The audio thread never waits for a path change: it plays whichever sample is published when
// its block starts, and a replaced sample is freed only after the block that may still play it
// (under the sanitizers a block reading a freed sample fails here).
TEST_F (TestAudioTest, SamplesSwappedWhileBlocksPlayAreFreedOnlyAfterThem)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    audio->prepareToPlay (48000.0);
    const juce::String paths[] = { writeRamp ("a.wav", 3000, 2, 48000.0).getFullPathName(),
                                   writeRamp ("b.wav", 5000, 2, 48000.0).getFullPathName() };
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, paths[0]);
    setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true);

    // These flags and counters are shared between the test thread and the playing thread, hence
    // atomic.
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 }, wrongSamples { 0 };
    std::thread audioThread ([&]
    {
        // One 64-sample block is reused. Playback overwrites it, and a leftover input 7 falls
        // outside the checked range, so it would count as wrong.
        auto block = inputBlock (64);

        while (! stop.load())
        {
            audio->_generateSimpleSample (block);

            for (int i = 0; i < 64; ++i)
            {
                const float left = block.getSample (0, i);
                const float right = block.getSample (1, i);

                // Either ramp runs from 0.001 to 5 on the left and the same below 0 on the right.
                if (! (left >= 0.0009f && left <= 5.001f && right <= -0.0009f && right >= -5.001f))
                    wrongSamples.fetch_add (1);
            }

            blocks.fetch_add (1);
        }
    });

    // The paths alternate: swap 0 loads b.wav and swap 19 loads a.wav, so a.wav with its 3000
    // samples is last.
    for (int swap = 0; swap < 20; ++swap)
    {
        const int before = blocks.load();
        setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, paths[(swap + 1) % 2]);

        // Waiting for two more blocks makes sure at least one block began after setSetting
        // returned, before the next swap.
        while (blocks.load() < before + 2)
            std::this_thread::yield();
    }

    stop.store (true);
    audioThread.join();

    EXPECT_EQ (wrongSamples.load(), 0);
    EXPECT_EQ (audio->getSample()->getLength(), 3000);
}

TEST_F (TestAudioTest, AOneChannelBufferGetsTheLeftChannelOnly)
{
    auto audio = makeTestAudio (juce::AudioProcessor::wrapperType_Standalone);
    setSetting (*audio, ZELProcessorTestAudio::STANDALONE_TEST_SAMPLE_PATH_ID, writeRamp ("ramp.wav", 100, 2, 48000.0).getFullPathName());
    setSetting (*audio, ZELProcessorTestAudio::PLAY_STANDALONE_TEST_SAMPLE_ID, true);

    juce::AudioBuffer<float> mono (1, 8);
    mono.clear();
    audio->_generateSimpleSample (mono);
    // Playback starts at position 0, so buffer sample 7 holds the left ramp value (7 + 1) / 1000 =
    // 0.008.
    EXPECT_FLOAT_EQ (mono.getSample (0, 7), 0.008f);

    juce::AudioBuffer<float> empty (2, 0);
    audio->_generateSimpleSample (empty);
    // A zero-length block leaves the position at 8.
    EXPECT_EQ (ZELProcessorTestAudio::getPlayPosition(), 8);
}
} // namespace
