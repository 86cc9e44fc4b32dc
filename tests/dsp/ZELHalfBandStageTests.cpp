// The audio path's oversampler against JUCE's equiripple oversampler with the same stage designs:
// the up-sampled block the graph sees and the down-sampled block the host gets must be the same to
// the bit, block after block (the filters' states carry over), for one and two stages, for
// block lengths that are and are not multiples of the four lanes, and with denormal flushing
// on as in the audio callback.
#include "processor/ZELProcessorOversampling.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace
{
float transitionUp (int k) { return k == 1 ? 0.06f : 0.12f; }
float transitionDown (int k) { return k == 1 ? 0.075f : 0.15f; }
float stopBandUp (int k) { return -70.0f + 8.0f * (float) (k - 1); }
float stopBandDown (int k) { return -60.0f + 8.0f * (float) (k - 1); }

/** JUCE's oversampler built as the audio path's was before it had stages of its own. */
std::unique_ptr<juce::dsp::Oversampling<float>> makeJuceOversampler (int stages, int maxBlock)
{
    auto engine = std::make_unique<juce::dsp::Oversampling<float>> ((size_t) 2);
    engine->clearOversamplingStages();

    for (int k = 1; k <= stages; ++k)
        engine->addOversamplingStage (juce::dsp::Oversampling<float>::filterHalfBandFIREquiripple,
                                      transitionUp (k), stopBandUp (k), transitionDown (k), stopBandDown (k));

    engine->setUsingIntegerLatency (false);
    engine->initProcessing ((size_t) maxBlock);
    engine->reset();
    return engine;
}

bool sameBits (const float* a, const float* b, int n)
{
    return std::memcmp (a, b, sizeof (float) * (size_t) n) == 0;
}

struct OversamplerCase
{
    int stages;
    std::vector<int> blocks;
};

class HalfBandStages : public ::testing::TestWithParam<OversamplerCase> {};
} // namespace

TEST_P (HalfBandStages, UpAndDownMatchJuceToTheBit)
{
    constexpr int maxBlock = 512;
    const int stages = GetParam().stages;

    ZELProcessorOversampling ours (nullptr);
    ours.prepare (48000.0, maxBlock, stages);
    auto theirs = makeJuceOversampler (stages, maxBlock);

    EXPECT_EQ (ours.getEngineLatency(), theirs->getLatencyInSamples());

    const juce::ScopedNoDenormals noDenormals;
    std::mt19937 random (7);
    std::uniform_real_distribution<float> sample (-1.0f, 1.0f);
    juce::AudioBuffer<float> input (2, maxBlock), ourOutput (2, maxBlock), theirOutput (2, maxBlock);
    int blockIndex = 0;

    for (int round = 0; round < 6; ++round)
    {
        for (int n : GetParam().blocks)
        {
            SCOPED_TRACE ("block " + std::to_string (blockIndex++) + " of " + std::to_string (n) + " samples");

            for (int c = 0; c < 2; ++c)
                for (int i = 0; i < n; ++i)
                    input.setSample (c, i, sample (random) * (i % 37 == 0 ? 1.0e-39f : 1.0f));

            juce::AudioBuffer<float> view (input.getArrayOfWritePointers(), 2, n);
            auto& up = ours.processUp (view, n);

            const juce::dsp::AudioBlock<const float> block (input.getArrayOfReadPointers(), 2, (size_t) n);
            auto theirUp = theirs->processSamplesUp (block);

            ASSERT_EQ (up.getNumSamples(), (int) theirUp.getNumSamples());

            for (int c = 0; c < 2; ++c)
                ASSERT_TRUE (sameBits (up.getReadPointer (c), theirUp.getChannelPointer ((size_t) c), up.getNumSamples())) << "up, channel " << c;

            // What the graph would do between: a change both sides see alike.
            for (int c = 0; c < 2; ++c)
            {
                juce::FloatVectorOperations::multiply (up.getWritePointer (c), 0.75f, up.getNumSamples());
                juce::FloatVectorOperations::multiply (theirUp.getChannelPointer ((size_t) c), 0.75f, theirUp.getNumSamples());
            }

            ours.processDown (ourOutput, n);
            juce::dsp::AudioBlock<float> theirBlock (theirOutput.getArrayOfWritePointers(), 2, (size_t) n);
            theirs->processSamplesDown (theirBlock);

            for (int c = 0; c < 2; ++c)
                ASSERT_TRUE (sameBits (ourOutput.getReadPointer (c), theirOutput.getReadPointer (c), n)) << "down, channel " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P (Blocks, HalfBandStages, ::testing::Values (
    OversamplerCase { 1, { 512, 512, 64 } },
    OversamplerCase { 1, { 1, 3, 17, 300, 5, 511, 2 } },
    OversamplerCase { 2, { 512, 256, 128 } },
    OversamplerCase { 2, { 1, 7, 33, 499, 2, 6 } }));

TEST (HalfBandStages, OrdersAreThoseTheLatencyRulesName)
{
    // The stage delays the MIDI offsets and the reported latency come from.
    for (int k = 1; k <= ZELProcessorOversampling::maxStages; ++k)
    {
        const ZELHalfBandStage stage (transitionUp (k), stopBandUp (k), transitionDown (k), stopBandDown (k));
        const auto latency = ZELProcessorOversampling::getStageLatency (k);
        EXPECT_EQ ((float) stage.getUpOrder() * 0.5f, latency.up);
        EXPECT_EQ ((float) stage.getDownOrder() * 0.5f, latency.down);
    }
}
