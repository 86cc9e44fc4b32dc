// The LV2 plug-in runs its blocks in the host's output ports where they can hold them. Whatever
// buffers the host connects (its own for every port, an input's in its output's, crossed
// between the channels, or inputs left unconnected), the output is the same to the bit as with
// a buffer for every port, block after block.
#include "tests/plugin/LV2TestHost.h"
#include "tests/support/TestEnvironment.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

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
