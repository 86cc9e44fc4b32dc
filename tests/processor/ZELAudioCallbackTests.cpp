// The audio callback: input routing, settings changes between blocks, timeline, bypass, fades,
// profiling and the analytics report.
#include "tests/support/TestAnalyticsManager.h"
#include "tests/processor/ProcessorTestRig.h"
#include "tests/support/LogFileReader.h"
#include "tests/support/TestEnvironment.h"

#include <cstring>
#include <thread>

namespace
{
using orveltest::ProcessorRig;

constexpr int settled = 4800;   // past the preparation ramps at 48 kHz

/** A dry-only processor: after the ramps its output is its input. */
struct DryRig : ProcessorRig
{
    explicit DryRig (int block = 256, double rate = 48000.0)
    {
        setMapped (ZELOrvelFilterNode::DryWetSlot, 0.0f);
        prepare (rate, block);
    }
};

void setSetting (ProcessorRig& rig, const juce::Identifier& property, int value)
{
    rig.processor.getProcessorSettings()->mSettingsTree.setProperty (property, value, nullptr);
}

void processSilence (ProcessorRig& rig, int blocks, int blockSize = 256)
{
    juce::AudioBuffer<float> buffer (2, blockSize);

    for (int i = 0; i < blocks; ++i)
    {
        buffer.clear();
        rig.process (buffer);
    }
}

/** A host's audio thread: blocks of silence, one every 200 µs, each moving a clock by the
    block's length where one is given. It has run its first block when the constructor returns,
    so the processor knows the host's audio thread. */
class HostAudioThread
{
public:
    HostAudioThread (ProcessorRig& rig, int blockSize, std::atomic<juce::int64>* clockMs = nullptr)
        : mThread ([this, &rig, blockSize, clockMs]
                   {
                       while (! mStop.load())
                       {
                           processSilence (rig, 1, blockSize);

                           if (clockMs != nullptr)
                               *clockMs += (juce::int64) (blockSize * 1000 / 48000);

                           ++mBlocks;
                           std::this_thread::sleep_for (std::chrono::microseconds (200));
                       }
                   })
    {
        while (mBlocks.load() == 0)
            std::this_thread::yield();
    }

    ~HostAudioThread()
    {
        mStop.store (true);
        mThread.join();
    }

private:
    std::atomic<bool> mStop { false };
    std::atomic<int> mBlocks { 0 };
    std::thread mThread;
};

//==============================================================================
TEST (AudioCallback, AMonoInputFeedsBothChannels)
{
    ProcessorRig rig;
    auto layout = rig.processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (rig.processor.setBusesLayout (layout));

    rig.setMapped (ZELOrvelFilterNode::DryWetSlot, 0.0f);
    rig.prepare (48000.0, 256);

    // The host's buffer holds the mono input in channel 0 and garbage in the output-only channel.
    const auto input = orveltest::sine (1, 38 * 256, 440.0, 48000.0, 0.5f);
    juce::AudioBuffer<float> output (2, input.getNumSamples());

    for (int start = 0; start < input.getNumSamples(); start += 256)
    {
        juce::AudioBuffer<float> block (2, 256);
        block.copyFrom (0, 0, input, 0, start, 256);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), 9.0f, 256);
        rig.process (block);
        output.copyFrom (0, start, block, 0, 0, 256);
        output.copyFrom (1, start, block, 1, 0, 256);
    }

    for (int i = settled; i < input.getNumSamples(); ++i)
    {
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
        ASSERT_EQ (output.getSample (1, i), input.getSample (0, i)) << i;
    }
}

TEST (AudioCallback, ABadInputSampleBecomesSilence)
{
    DryRig rig;
    processSilence (rig, 30);

    juce::AudioBuffer<float> block (2, 256);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.25f, 256);
    juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.25f, 256);
    block.setSample (0, 10, std::numeric_limits<float>::quiet_NaN());
    block.setSample (1, 20, -std::numeric_limits<float>::infinity());
    rig.process (block);

    EXPECT_EQ (block.getSample (0, 10), 0.0f);
    EXPECT_EQ (block.getSample (1, 20), 0.0f);
    EXPECT_EQ (block.getSample (0, 11), 0.25f);
}

// The input is routed in the host's own buffer: a mono input is copied beside itself there and
// a non-finite sample silenced in place, before the oversampling stages read it. A mono input and
// a stereo one of the same channel twice must give the same output, to the bit, with any number
// of stages, and both a finite one.
class RoutingInTheHostsBuffer : public ::testing::TestWithParam<int> {};

TEST_P (RoutingInTheHostsBuffer, AMonoInputSoundsAsTheSameChannelTwice)
{
    const int stages = GetParam();
    auto render = [stages] (bool mono)
    {
        ProcessorRig rig;
        auto layout = rig.processor.getBusesLayout();
        layout.inputBuses.getReference (0) = mono ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        EXPECT_TRUE (rig.processor.setBusesLayout (layout));
        setSetting (rig, ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, stages);
        rig.prepare (48000.0, 256);

        const auto input = orveltest::sine (1, 24 * 256, 440.0, 48000.0, 0.5f);
        juce::AudioBuffer<float> output (2, input.getNumSamples());

        for (int start = 0; start < input.getNumSamples(); start += 256)
        {
            juce::AudioBuffer<float> block (2, 256);
            block.copyFrom (0, 0, input, 0, start, 256);

            if (mono)
                juce::FloatVectorOperations::fill (block.getWritePointer (1), 9.0f, 256);   // the output-only channel
            else
                block.copyFrom (1, 0, input, 0, start, 256);

            if (start == 10 * 256)
                for (int channel = 0; channel < (mono ? 1 : 2); ++channel)
                    block.setSample (channel, 100, std::numeric_limits<float>::quiet_NaN());

            rig.process (block);
            output.copyFrom (0, start, block, 0, 0, 256);
            output.copyFrom (1, start, block, 1, 0, 256);
        }

        EXPECT_EQ (rig.processor.getOversampler().getNumStages(), stages);
        return output;
    };

    const auto mono = render (true);
    const auto stereo = render (false);

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < mono.getNumSamples(); ++i)
        {
            ASSERT_TRUE (std::isfinite (mono.getSample (channel, i))) << channel << ":" << i;
            ASSERT_EQ (std::memcmp (mono.getReadPointer (channel, i), stereo.getReadPointer (channel, i), sizeof (float)), 0)
                << channel << ":" << i << ": " << mono.getSample (channel, i) << " against " << stereo.getSample (channel, i);
        }
    }

    EXPECT_GT (mono.getMagnitude (1, 20 * 256, 256), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Stages, RoutingInTheHostsBuffer, ::testing::Values (0, 1, 2));

TEST (AudioCallback, BeforePreparationTheOutputIsSilent)
{
    OrvelFilterAudioProcessor processor;
    juce::AudioBuffer<float> block (2, 64);
    juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.5f, 64);
    juce::MidiBuffer midi;
    processor.processBlock (block, midi);
    EXPECT_EQ (block.getMagnitude (0, 64), 0.0f);
}

// What a host's setup prepares: the rates and block lengths real hosts use as announced, a
// longer block at the largest prepared length, and a rate that is not finite or that no
// interface runs at, or a block that holds no audio, not at all (the instance plays silence).
// A refused or bounded setup writes one log line.
struct SetupCase
{
    const char* name;
    double rate;
    int block;
    int prepared;        // 0: refused
    const char* logged;  // the line's fragment, or nullptr for none
};

TEST (Preparation, AHostsSetupIsTakenBoundedOrRefusedWithOneLogLine)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    const char* const badRate = "was refused: a sample rate of";

    for (const auto& c : { SetupCase { "8 kHz, 1", 8000.0, 1, 1, nullptr },
                           SetupCase { "1 kHz, 64", 1000.0, 64, 64, nullptr },
                           SetupCase { "44.1 kHz, 512", 44100.0, 512, 512, nullptr },
                           SetupCase { "3.072 MHz, 65536", 3072000.0, 65536, 65536, nullptr },
                           SetupCase { "blocks of 100000", 48000.0, 100000, 65536, "runs longer blocks in slices of that length" },
                           SetupCase { "blocks of INT_MAX", 48000.0, std::numeric_limits<int>::max(), 65536, "prepares for 65536" },
                           SetupCase { "blocks of 0", 48000.0, 0, 0, "a largest block of 0 samples holds no audio" },
                           SetupCase { "blocks of -1", 48000.0, -1, 0, "a largest block of -1 samples" },
                           SetupCase { "blocks of INT_MIN", 48000.0, std::numeric_limits<int>::min(), 0, "holds no audio" },
                           SetupCase { "NaN", nan, 256, 0, badRate },
                           SetupCase { "+inf", inf, 256, 0, badRate },
                           SetupCase { "-inf", -inf, 256, 0, badRate },
                           SetupCase { "-48 kHz", -48000.0, 256, 0, badRate },
                           SetupCase { "0 Hz", 0.0, 256, 0, badRate },
                           SetupCase { "999 Hz", 999.0, 256, 0, badRate },
                           SetupCase { "3.072001 MHz", 3072001.0, 256, 0, badRate },
                           SetupCase { "1 GHz", 1.0e9, 256, 0, badRate } })
    {
        SCOPED_TRACE (c.name);
        const orveltest::ScopedVarnockRoot root;
        ProcessorRig rig;
        rig.prepare (c.rate, c.block);
        EXPECT_EQ (rig.processor.getPreparedBlockSize(), c.prepared);

        juce::AudioBuffer<float> block (2, 512);
        juce::FloatVectorOperations::fill (block.getWritePointer (0), 0.5f, 512);
        juce::FloatVectorOperations::fill (block.getWritePointer (1), 0.5f, 512);
        rig.process (block);

        if (c.prepared == 0)
            EXPECT_EQ (block.getMagnitude (0, 512), 0.0f);
        else
            EXPECT_TRUE (std::isfinite (block.getMagnitude (0, 512)));

        juce::StringArray lines;

        for (const auto& line : orveltest::readLogLines())
            if (line.text.startsWith ("The host's call prepareToPlay"))
                lines.add (line.text);

        if (c.logged == nullptr)
            EXPECT_TRUE (lines.isEmpty()) << lines.joinIntoString ("\n");
        else
            EXPECT_TRUE (lines.size() == 1 && lines[0].contains (c.logged)) << lines.joinIntoString ("\n");
    }
}

TEST (AudioCallback, AHostBlockLongerThanPreparedRunsInPreparedPieces)
{
    // One instance gets 200-sample blocks after preparing for 64; the other gets the same audio
    // in the pieces 64, 64, 64, 8 of every 200. Both must produce the same output.
    ProcessorRig whole, pieces;
    whole.prepare (48000.0, 64);
    pieces.prepare (48000.0, 64);

    const auto input = orveltest::sine (2, 2000, 700.0, 48000.0, 0.4f);
    juce::AudioBuffer<float> fromWhole (input), fromPieces (input);

    for (int start = 0; start < 2000; start += 200)
    {
        juce::AudioBuffer<float> block (fromWhole.getArrayOfWritePointers(), 2, start, 200);
        whole.process (block);

        for (int offset = 0; offset < 200; offset += 64)
        {
            juce::AudioBuffer<float> piece (fromPieces.getArrayOfWritePointers(), 2, start + offset, juce::jmin (64, 200 - offset));
            pieces.process (piece);
        }
    }

    for (int channel = 0; channel < 2; ++channel)
        for (int i = 0; i < 2000; ++i)
            ASSERT_EQ (fromWhole.getSample (channel, i), fromPieces.getSample (channel, i)) << i;

    EXPECT_EQ (whole.processor.getPreparedBlockSize(), 64);
}

TEST (AudioCallback, ReleaseKeepsEverythingPrepared)
{
    DryRig rig;
    processSilence (rig, 30);
    rig.processor.releaseResources();

    const auto input = orveltest::sine (2, 2048, 300.0, 48000.0, 0.5f);
    const auto output = rig.run (input, 256);

    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ (output.getSample (0, i), input.getSample (0, i)) << i;
}

//==============================================================================
TEST (SettingsChange, OversamplingChangesAtTheNextBlock)
{
    DryRig rig;
    processSilence (rig, 2);
    EXPECT_EQ (rig.processor.getLatencySamples(), 0);

    setSetting (rig, ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 1);
    EXPECT_EQ (rig.processor.getLatencySamples(), 0) << "never in the middle of the audio";
    EXPECT_EQ (rig.processor.getOversampler().getFactor(), 1);

    processSilence (rig, 1);
    EXPECT_EQ (rig.processor.getOversampler().getFactor(), 2);
    EXPECT_EQ (rig.processor.getLatencySamples(), 31);
    EXPECT_EQ (rig.processor.getBypassDelayBuffer().getNumSamples(), 32);
    EXPECT_EQ (rig.processor.getGraphManager()->getSampleRate(), 96000.0);
    EXPECT_FALSE (rig.processor.getProcessorSettings()->mOversamplingChanged.load());
}

TEST (SettingsChange, InternalBlockSizeReachesOnlyTheGraph)
{
    DryRig rig (512);
    EXPECT_EQ (rig.processor.getGraphManager()->getBlockSize(), 278);   // 256 x 48000 / 44100

    setSetting (rig, ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 2);
    processSilence (rig, 1, 512);
    EXPECT_EQ (rig.processor.getGraphManager()->getBlockSize(), 34);    // 32 x 48000 / 44100
    EXPECT_EQ (rig.processor.getOversampler().getFactor(), 1);
    EXPECT_FALSE (rig.processor.getProcessorSettings()->mBlockSizeChanged.load());
}

struct BlockSizeCase
{
    int setting;
    double rate;
    int stages;
    int hostBlock;
    int expected;
    friend void PrintTo (const BlockSizeCase& c, std::ostream* os)
    {
        *os << "setting " << c.setting << " at " << c.rate << " Hz, " << c.stages << " stages, block " << c.hostBlock;
    }
};

class InternalBlockSize : public ::testing::TestWithParam<BlockSizeCase> {};

TEST_P (InternalBlockSize, ScaledByTheOversampledRateAndCapped)
{
    const auto& c = GetParam();
    ProcessorRig rig;
    setSetting (rig, ZELProcessorSettings::INTERNAL_BLOCK_SIZE, c.setting);
    setSetting (rig, ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, c.stages);
    rig.prepare (c.rate, c.hostBlock);
    EXPECT_EQ (rig.processor.getGraphManager()->getBlockSize(), c.expected);
}

INSTANTIATE_TEST_SUITE_P (Table, InternalBlockSize, ::testing::Values (
    BlockSizeCase { 5, 44100.0, 0, 512, 256 },
    BlockSizeCase { 5, 48000.0, 1, 512, 557 },
    BlockSizeCase { 5, 44100.0, 2, 512, 1024 },
    BlockSizeCase { 6, 44100.0, 0, 512, 256 },
    BlockSizeCase { -1, 44100.0, 0, 512, 256 },
    BlockSizeCase { 0, 44100.0, 0, 512, 8 },
    BlockSizeCase { 5, 44100.0, 0, 64, 64 },
    BlockSizeCase { 3, 22050.0, 0, 512, 64 }));

//==============================================================================
TEST (Timeline, AJumpIsReportedForOneBlockAndAStoppedHostFreezesTheExpectation)
{
    ProcessorRig rig;
    rig.prepare (48000.0, 256);

    processSilence (rig, 3);
    EXPECT_FALSE (rig.processor.didTimelineJustSkip()) << "a host starting at 0 is no jump";

    rig.playHead.position += 100000;
    processSilence (rig, 1);
    EXPECT_TRUE (rig.processor.didTimelineJustSkip());
    processSilence (rig, 1);
    EXPECT_FALSE (rig.processor.didTimelineJustSkip());

    // Stopped: nothing is expected, then a locate far away counts when playing resumes.
    rig.playHead.playing = false;
    rig.playHead.position += 50000;
    processSilence (rig, 2);
    EXPECT_FALSE (rig.processor.didTimelineJustSkip());
    rig.playHead.playing = true;
    processSilence (rig, 1);
    EXPECT_TRUE (rig.processor.didTimelineJustSkip());

    // Backwards by more than a block.
    rig.playHead.position -= 1000;
    processSilence (rig, 1);
    EXPECT_TRUE (rig.processor.didTimelineJustSkip());
    EXPECT_EQ (rig.processor.getExpectedTimelinePosition(), rig.playHead.position);
}

TEST (Timeline, APositionWithoutSamplesCountsAsZeroAndTheTempoIsFollowed)
{
    ProcessorRig rig;
    rig.prepare (48000.0, 256);
    rig.playHead.hasTimeInSamples = false;
    rig.playHead.bpm = 87.5;
    processSilence (rig, 1);

    EXPECT_EQ (rig.processor.getExpectedTimelinePosition(), 256);
    EXPECT_EQ (rig.processor.getLastBPM(), 87.5f);

    rig.playHead.reportsPosition = false;
    processSilence (rig, 1);
    EXPECT_EQ (rig.processor.getLastBPM(), 87.5f);
}

//==============================================================================
TEST (Bypass, DelaysTheInputByTheLatencyAfterSilence)
{
    ProcessorRig rig;
    setSetting (rig, ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 1);
    rig.prepare (48000.0, 256);
    processSilence (rig, 4);
    ASSERT_EQ (rig.processor.getLatencySamples(), 31);

    // Pre-fill the delay with old audio: the first bypassed block after processing clears it.
    const auto input = orveltest::sine (2, 512, 500.0, 48000.0, 0.5f);
    juce::AudioBuffer<float> output (2, 512);
    juce::MidiBuffer midi;

    for (int start = 0; start < 512; start += 128)
    {
        juce::AudioBuffer<float> block (2, 128);
        block.copyFrom (0, 0, input, 0, start, 128);
        block.copyFrom (1, 0, input, 1, start, 128);
        rig.processor.processBlockBypassed (block, midi);
        output.copyFrom (0, start, block, 0, 0, 128);
        output.copyFrom (1, start, block, 1, 0, 128);
    }

    for (int channel = 0; channel < 2; ++channel)
    {
        for (int i = 0; i < 31; ++i)
            ASSERT_EQ (output.getSample (channel, i), 0.0f) << i;

        for (int i = 31; i < 512; ++i)
            ASSERT_EQ (output.getSample (channel, i), input.getSample (channel, i - 31)) << i;
    }
}

TEST (Bypass, WithoutLatencyTheInputPassesAndAMonoInputIsDuplicated)
{
    ProcessorRig rig;
    auto layout = rig.processor.getBusesLayout();
    layout.inputBuses.getReference (0) = juce::AudioChannelSet::mono();
    ASSERT_TRUE (rig.processor.setBusesLayout (layout));
    rig.prepare (48000.0, 256);

    auto block = orveltest::sine (2, 256, 500.0, 48000.0, 0.5f);
    block.clear (1, 0, 256);
    const juce::AudioBuffer<float> input (block);
    juce::MidiBuffer midi;
    rig.processor.processBlockBypassed (block, midi);

    for (int i = 0; i < 256; ++i)
    {
        ASSERT_EQ (block.getSample (0, i), input.getSample (0, i));
        ASSERT_EQ (block.getSample (1, i), input.getSample (0, i));
    }
}

/** A clock the tests move by hand, in milliseconds. */
std::atomic<juce::int64> fakeNowMs { 1000000 };
juce::int64 fakeClock() noexcept { return fakeNowMs.load(); }

//==============================================================================
struct RecencyCase
{
    double rate;
    int block;
    juce::int64 window;   // the longest time since the last callback that still counts as playing
};

class FadeWait : public ::testing::TestWithParam<RecencyCase> {};

// A whole-state change waits for its fade-out only while the host calls the callback; a host
// that has stopped would never run the fade and the restore would stall for the whole wait.
TEST_P (FadeWait, OnlyWhileACallbackCameWithinTheWindow)
{
    const auto& c = GetParam();
    DryRig rig (c.block, c.rate);
    rig.processor.getCallbackRecency().setClock (&fakeClock);
    EXPECT_FALSE (rig.processor.isHostCallingProcess()) << "before any callback";

    processSilence (rig, 1, c.block);
    const auto stamped = fakeNowMs.load();
    EXPECT_TRUE (rig.processor.isHostCallingProcess());

    fakeNowMs.store (stamped + c.window);
    EXPECT_TRUE (rig.processor.isHostCallingProcess());

    fakeNowMs.store (stamped + c.window + 1);
    EXPECT_FALSE (rig.processor.isHostCallingProcess());

    processSilence (rig, 1, c.block);   // the host plays again
    EXPECT_TRUE (rig.processor.isHostCallingProcess());
}

INSTANTIATE_TEST_SUITE_P (Table, FadeWait, ::testing::Values (
    RecencyCase { 48000.0, 256, 50 },
    RecencyCase { 48000.0, 1200, 50 },     // two blocks: exactly 50 ms
    RecencyCase { 44100.0, 4096, 186 },    // a block lasts 92.9 ms: two of them
    RecencyCase { 8000.0, 8192, 2048 }));

TEST (FadeControls, WithTheHostStoppedARestoreAppliesAndFadesInWhenPlayResumes)
{
    DryRig rig;
    rig.processor.getCallbackRecency().setClock (&fakeClock);

    juce::AudioBuffer<float> ones (2, 256);
    auto fillOnes = [&] { for (int c = 0; c < 2; ++c) juce::FloatVectorOperations::fill (ones.getWritePointer (c), 0.5f, 256); };

    for (int i = 0; i < 30; ++i)
    {
        fillOnes();
        rig.process (ones);
    }

    ASSERT_EQ (ones.getSample (0, 255), 0.5f);
    fakeNowMs.store (fakeNowMs.load() + 1000);   // the host stopped a second ago

    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    rig.setMapped (ZELOrvelFilterNode::OutputGainSlot, -6.0f);
    rig.processor.setStateInformation (state.getData(), (int) state.getSize());

    // The restore is in force at once (the gain is back at its saved 0 dB) and nothing is left
    // fading out: the first block after it starts from silence and rises.
    EXPECT_NEAR (rig.parameter (ZELOrvelFilterNode::OutputGainSlot).getMappedValue(), 0.0f, 1.0e-4f);
    EXPECT_FALSE (rig.processor.isSuspended());

    fillOnes();
    rig.process (ones);
    EXPECT_EQ (ones.getSample (0, 0), 0.0f);
    EXPECT_GT (ones.getSample (0, 255), 0.0f);
}

/** Where a stopped host ran its last callbacks and where it calls the restore from. */
enum class HostThreads
{
    audioThreadThenMessageThread,   // a playing host that stopped and restores on its message thread
    messageThreadForBoth,           // an offline host working on the message thread
    oneHostThreadForBoth            // an offline host on a thread of its own: the restore is handed over
};

struct StoppedHostCase
{
    HostThreads threads;
    ZELCallbackRecency::WaitEnd end;
};

class RestoreAfterTheLastCallback : public ::testing::TestWithParam<StoppedHostCase> {};

// The host's last callback came a moment before the restore and none follows: the wait ends when
// no callback is due any more (the real clock: the window is 50 ms), not at its limit; and at
// once where the host runs its callbacks on the thread that restores (none can come meanwhile).
TEST_P (RestoreAfterTheLastCallback, DoesNotWaitForACallbackThatNeverComes)
{
    const auto& c = GetParam();
    DryRig rig;
    juce::MemoryBlock state;
    rig.processor.getStateInformation (state);
    rig.setMapped (ZELOrvelFilterNode::OutputGainSlot, -6.0f);

    auto playAndRestore = [&]
    {
        processSilence (rig, 30);
        rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    };

    if (c.threads == HostThreads::audioThreadThenMessageThread)
    {
        std::thread ([&] { processSilence (rig, 30); }).join();
        ASSERT_TRUE (rig.processor.isHostCallingProcess());
        rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    }
    else if (c.threads == HostThreads::messageThreadForBoth)
    {
        playAndRestore();
    }
    else
    {
        std::atomic<bool> done { false };
        std::thread host ([&] { playAndRestore(); done.store (true); });
        ASSERT_TRUE (orveltest::pumpMessagesUntil ([&] { return done.load(); }));
        host.join();
    }

    EXPECT_EQ (rig.processor.getLastFadeWaitEnd(), c.end);
    EXPECT_NEAR (rig.parameter (ZELOrvelFilterNode::OutputGainSlot).getMappedValue(), 0.0f, 1.0e-4f);
    EXPECT_TRUE (rig.processor.getFade().isMuted()); // fades in when the host plays again
}

INSTANTIATE_TEST_SUITE_P (Hosts, RestoreAfterTheLastCallback, ::testing::Values (
    StoppedHostCase { HostThreads::audioThreadThenMessageThread, ZELCallbackRecency::WaitEnd::hostStopped },
    StoppedHostCase { HostThreads::messageThreadForBoth, ZELCallbackRecency::WaitEnd::callbackHeld },
    StoppedHostCase { HostThreads::oneHostThreadForBoth, ZELCallbackRecency::WaitEnd::callbackHeld }));

/** Milliseconds of host audio played so far: the audio thread moves it by each block's length,
    as the time of a host that plays in real time moves. */
std::atomic<juce::int64> audioClockMs { 0 };
juce::int64 audioClock() noexcept { return audioClockMs.load(); }

TEST (FadeControls, ARestoreWhileTheHostPlaysWaitsForTheFadeOut)
{
    DryRig rig (64);
    rig.processor.getCallbackRecency().setClock (&audioClock);

    {
        const HostAudioThread audio (rig, 64, &audioClockMs);
        juce::MemoryBlock state;
        rig.processor.getStateInformation (state);
        rig.processor.setStateInformation (state.getData(), (int) state.getSize());
    }

    // Signalled only at the end of the fade-out: the state changed after the output fell silent.
    EXPECT_EQ (rig.processor.getLastFadeWaitEnd(), ZELCallbackRecency::WaitEnd::signalled);
}

// A callback the host is still inside counts as the host calling, however long ago it began:
// its end may be what completes the fade.
TEST (CallbackRecency, ACallbackInProgressCountsAsCalling)
{
    ZELCallbackRecency recency;
    recency.setClock (&fakeClock);
    const auto start = fakeNowMs.load();

    // The host's audio thread, not this one: a waiting thread that runs the callbacks itself
    // would know that none can come.
    std::thread ([&] { recency.enter(); }).join();
    fakeNowMs.store (start + 10000);
    EXPECT_TRUE (recency.wasStampedWithin (50));

    std::thread ([&] { recency.leave(); }).join();
    EXPECT_TRUE (recency.wasStampedWithin (50));
    fakeNowMs.store (start + 10051);
    EXPECT_FALSE (recency.wasStampedWithin (50));

    juce::WaitableEvent never;
    EXPECT_EQ (recency.waitForCallbackSignal (never, 200, 50), ZELCallbackRecency::WaitEnd::hostStopped);
}

TEST (FadeControls, BeforeAnyAudioTheWaitReturnsAndTheFirstBlocksFadeOut)
{
    DryRig rig;
    rig.processor.waitForFadeout();
    EXPECT_TRUE (rig.processor.getFade().isFadingOut());

    processSilence (rig, 10);   // 2560 samples > 1920
    EXPECT_TRUE (rig.processor.isSuspended());
    EXPECT_TRUE (rig.processor.getFade().isClosed());

    rig.processor.fadeIn();
    EXPECT_FALSE (rig.processor.isSuspended());
    EXPECT_TRUE (rig.processor.getFade().isMuted());
}

TEST (FadeControls, AFadeEndNobodyWaitedForDoesNotEndTheNextWait)
{
    DryRig rig;
    rig.processor.getCallbackRecency().setClock (&fakeClock);   // still: the host always counts as playing
    processSilence (rig, 2);

    // A fade-out started off the message thread completes while nobody waits: its end signal is
    // left over.
    std::thread starter ([&] { rig.processor.waitForFadeout(); });
    starter.join();
    processSilence (rig, 10);
    ASSERT_TRUE (rig.processor.isSuspended());
    rig.processor.fadeIn();
    processSilence (rig, 20);
    ASSERT_TRUE (rig.processor.getFade().isOpen());

    // A new wait, with the audio running on its own thread, must last until this fade ends.
    bool suspendedWhenTheWaitEnded = false;
    {
        const HostAudioThread audio (rig, 64);
        rig.processor.waitForFadeout();
        suspendedWhenTheWaitEnded = rig.processor.isSuspended();
    }

    EXPECT_TRUE (suspendedWhenTheWaitEnded);
}

TEST (FadeControls, StartingAFadeOutResetsTheFadeEvent)
{
    DryRig rig;
    processSilence (rig, 2);
    rig.processor.getFadeEvent().signal();   // left over from an earlier fade

    std::thread other ([&] { rig.processor.waitForFadeout(); });   // off the message thread: no wait
    other.join();

    EXPECT_FALSE (rig.processor.getFadeEvent().wait (0));
}

TEST (FadeControls, TheFadeInWaitsForTheReportedLatency)
{
    ProcessorRig rig;
    setSetting (rig, ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 2);
    rig.setMapped (ZELOrvelFilterNode::DryWetSlot, 0.0f);
    rig.prepare (48000.0, 256);
    processSilence (rig, 2);
    ASSERT_EQ (rig.processor.getLatencySamples(), 38);

    std::thread ([&] { rig.processor.waitForFadeout(); }).join();
    processSilence (rig, 10);
    ASSERT_TRUE (rig.processor.isSuspended());
    rig.processor.fadeIn();

    juce::AudioBuffer<float> ones (2, 2048);
    juce::FloatVectorOperations::fill (ones.getWritePointer (0), 0.5f, 2048);
    juce::FloatVectorOperations::fill (ones.getWritePointer (1), 0.5f, 2048);
    const auto output = rig.run (ones, 256);

    EXPECT_EQ (output.getMagnitude (0, 0, 39), 0.0f);
    EXPECT_GT (std::abs (output.getSample (0, 1000)), 0.0f);
}

//==============================================================================
TEST (Profiling, MeasuresOnlyWhileSwitchedOn)
{
    ProcessorRig rig;
    rig.prepare (48000.0, 256);
    processSilence (rig, 5);
    EXPECT_EQ (rig.processor.getProfiler().getNumMeasuredBlocks(), 0);
    EXPECT_EQ (rig.processor.getCurrentCPUUsage(), 0.0f);

    rig.processor.setCPUProfilingActive (true);
    processSilence (rig, 5);
    EXPECT_EQ (rig.processor.getProfiler().getNumMeasuredBlocks(), 5);

    const float usage = rig.processor.getCurrentCPUUsage();
    EXPECT_GE (usage, 0.0f);
    EXPECT_LE (usage, 1.0f);

    rig.processor.setCPUProfilingActive (false);
    processSilence (rig, 5);
    EXPECT_EQ (rig.processor.getProfiler().getNumMeasuredBlocks(), 5);
    EXPECT_EQ (rig.processor.getCurrentCPUUsage(), 0.0f);
}

//==============================================================================
struct AnalyticsDouble : orveltest::TestAnalyticsManager
{
    void pushActiveAudioGenerated (float seconds) override { reports.push_back (seconds); }
    std::vector<float> reports;
};

struct ProcessorWithAnalytics : OrvelFilterAudioProcessor
{
    ~ProcessorWithAnalytics() override { stopBackgroundWork(); }

    ZELAnalyticsManagerInterface* getAnalyticsManagerInterface() override { return &analytics; }
    AnalyticsDouble analytics;
};

TEST (AnalyticsReport, OnlyBlocksWithAudibleOutputAreBooked)
{
    ProcessorWithAnalytics processor;
    processor.getParameters()[ZELOrvelFilterNode::DryWetSlot]->setValueNotifyingHost (0.0f);
    processor.prepareToPlay (48000.0, 480);

    juce::MidiBuffer midi;
    juce::AudioBuffer<float> block (2, 480);
    block.clear();
    processor.processBlock (block, midi);
    EXPECT_TRUE (processor.analytics.reports.empty());

    block.clear();
    block.setSample (1, 300, 0.5f);
    processor.processBlock (block, midi);
    ASSERT_EQ (processor.analytics.reports.size(), 1u);
    EXPECT_FLOAT_EQ (processor.analytics.reports[0], 0.01f);
}
} // namespace
