// The LV2 plug-in runs its blocks in the host's output ports where they can hold them. Whatever
// buffers the host connects (its own for every port, an input's in its output's, crossed
// between the channels, or inputs left unconnected), the output is the same to the bit as with
// a buffer for every port, block after block.
#include "tests/plugin/LV2TestHost.h"
#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

namespace LV2InPlaceTests
{
using Buffers = orveltest::LV2TestInstance::AudioBuffers;
using Stereo = std::vector<std::vector<float>>;

struct BuffersCase
{
    const char* name;
    Buffers buffers;
};

class LV2InPlace : public ::testing::TestWithParam<BuffersCase> {};

/** Blocks of noise of several lengths (a partial last one among them), the same every call. */
std::vector<Stereo> noiseBlocks()
{
    juce::Random random (5);
    std::vector<Stereo> blocks;

    for (int length : { 256, 512, 100, 512, 7 })
    {
        Stereo block (2, std::vector<float> ((size_t) length));

        for (auto& channel : block)
            for (auto& sample : channel)
                sample = random.nextFloat() - 0.5f;

        blocks.push_back (std::move (block));
    }

    return blocks;
}

TEST_P (LV2InPlace, GivesTheOutputOfABufferForEveryPort)
{
    const auto& c = GetParam();
    orveltest::LV2TestHost host { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI };
    ASSERT_TRUE (host.hasPlugin()) << ORVEL_LV2_BUNDLE;

    const auto reference = host.instantiate (48000.0);
    const auto instance = host.instantiate (48000.0);
    ASSERT_NE (reference, nullptr);
    ASSERT_NE (instance, nullptr);

    int index = 0;

    for (auto block : noiseBlocks())
    {
        const auto got = instance->runAudio (block, c.buffers);

        // Unconnected inputs read as silence.
        if (c.buffers == Buffers::inputsMissing)
            for (auto& channel : block)
                std::fill (channel.begin(), channel.end(), 0.0f);

        const auto expected = reference->runAudio (block, Buffers::separate);

        for (size_t channel = 0; channel < 2; ++channel)
            ASSERT_EQ (0, std::memcmp (got[channel].data(), expected[channel].data(), sizeof (float) * got[channel].size()))
                << "block " << index << ", channel " << channel;

        ++index;
    }
}

INSTANTIATE_TEST_SUITE_P (Hosts, LV2InPlace, ::testing::Values (
    BuffersCase { "InputsInTheirOutputs", Buffers::shared },
    BuffersCase { "InputsInTheOtherChannelsOutputs", Buffers::crossed },
    BuffersCase { "InputsUnconnected", Buffers::inputsMissing }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace LV2InPlaceTests

//==============================================================================
// The host's transport reaches the processor through the time:Position object: when playback
// starts, the amplitude modulator takes the phase of the host's position. Two instances that
// start playing at different positions then sound different.
namespace LV2TimePositionTests
{
using orveltest::LV2TestInstance;

TEST (LV2TimePosition, PlaybackStartingAtAPositionReachesTheProcessor)
{
    orveltest::LV2TestHost host { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI };
    ASSERT_TRUE (host.hasPlugin()) << ORVEL_LV2_BUNDLE;
    const auto fromZero = host.instantiate (48000.0);
    const auto fromLater = host.instantiate (48000.0);
    ASSERT_NE (fromZero, nullptr);
    ASSERT_NE (fromLater, nullptr);

    for (auto* instance : { fromZero.get(), fromLater.get() })
        instance->run ({ { "ZELOrvelFilterNode_Main_AmpMod", 1.0f } });

    juce::Random random (9);
    bool differed = false;

    for (int block = 0; block < 8; ++block)
    {
        std::vector<std::vector<float>> input (2, std::vector<float> (256));

        for (auto& channel : input)
            for (auto& sample : channel)
                sample = random.nextFloat() - 0.5f;

        // Both stand still for four blocks, then play: one from frame 0, the other from 12345.
        const float speed = block < 4 ? 0.0f : 1.0f;
        const auto played = 256 * (int64_t) std::max (0, block - 4);
        fromZero->sendTimePosition ({ speed, 120.0f, played });
        fromLater->sendTimePosition ({ speed, 120.0f, 12345 + played });

        const auto a = fromZero->runAudio (input, LV2TestInstance::AudioBuffers::separate);
        const auto b = fromLater->runAudio (input, LV2TestInstance::AudioBuffers::separate);

        if (block < 4)
            ASSERT_EQ (a, b) << "block " << block << ": stopped, the position makes no difference";
        else
            differed = differed || a != b;
    }

    EXPECT_TRUE (differed) << "the start at 12345 made no difference: the position did not reach the processor";
}

// Ardour and jalv write the position only when the transport changes (it starts, stops, jumps
// or changes tempo); JUCE's own host writes it into every block. The processor must see the same
// transport either way: between objects the position moves on with the transport. A jump shows
// it: an instance that had lost the transport after its start takes the jump for a new start
// and sets the modulator's phase again, one that followed it does not.
TEST (LV2TimePosition, ATransportWrittenOnlyWhenItChangesPlaysAsOneWrittenInEveryBlock)
{
    orveltest::LV2TestHost host { ORVEL_LV2_BUNDLE, ORVEL_LV2_URI };
    ASSERT_TRUE (host.hasPlugin()) << ORVEL_LV2_BUNDLE;
    const auto everyBlock = host.instantiate (48000.0);
    const auto onChange = host.instantiate (48000.0);
    ASSERT_NE (everyBlock, nullptr);
    ASSERT_NE (onChange, nullptr);

    for (auto* instance : { everyBlock.get(), onChange.get() })
        instance->run ({ { "ZELOrvelFilterNode_Main_AmpMod", 1.0f } });

    constexpr int length = 256;
    juce::Random random (11);
    int64_t frame = 0;
    float speed = 0.0f;

    for (int block = 0; block < 24; ++block)
    {
        // Standing for four blocks, then playing from 5000, then a jump to 90000 at block 14.
        const bool changed = block == 0 || block == 4 || block == 14;

        if (block == 4)
            std::tie (speed, frame) = std::make_tuple (1.0f, (int64_t) 5000);

        if (block == 14)
            frame = 90000;

        everyBlock->sendTimePosition ({ speed, 120.0f, frame });

        if (changed)
            onChange->sendTimePosition ({ speed, 120.0f, frame });
        else
            onChange->stopSendingTimePosition();

        std::vector<std::vector<float>> input (2, std::vector<float> (length));

        for (auto& channel : input)
            for (auto& sample : channel)
                sample = random.nextFloat() - 0.5f;

        const auto expected = everyBlock->runAudio (input, LV2TestInstance::AudioBuffers::separate);
        const auto got = onChange->runAudio (input, LV2TestInstance::AudioBuffers::separate);
        ASSERT_EQ (got, expected) << "block " << block;

        frame += (int64_t) (speed * (float) length);
    }
}

} // namespace LV2TimePositionTests
