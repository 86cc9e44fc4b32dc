// Preparation of the audio road: oversampler, internal block size, latency, bypass delay.
#include "processor/OrvelFilterAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
void setStages (OrvelFilterAudioProcessor& processor, int stages)
{
    processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, stages, nullptr);
}

struct LatencyCase
{
    int stages;
    int factor;
    int latency;
    friend void PrintTo (const LatencyCase& c, std::ostream* os) { *os << c.stages << " stages"; }
};

class OversamplingPreparation : public ::testing::TestWithParam<LatencyCase> {};

TEST_P (OversamplingPreparation, FactorRateAndWholeNumberLatency)
{
    OrvelFilterAudioProcessor processor;
    setStages (processor, GetParam().stages);
    processor.prepareToPlay (48000.0, 512);

    auto& oversampler = processor.getOversampler();
    EXPECT_EQ (oversampler.getFactor(), GetParam().factor);
    EXPECT_EQ (oversampler.getOversampledRate(), 48000.0 * GetParam().factor);
    EXPECT_EQ (oversampler.getLargestOversampledBlock(), 512 * GetParam().factor);
    EXPECT_FLOAT_EQ (oversampler.getEngineLatency(), (float) GetParam().latency);
    EXPECT_EQ (processor.getLatencySamples(), GetParam().latency);

    // The bypass path holds the latency plus one sample of silence per channel.
    EXPECT_EQ (processor.getBypassDelayBuffer().getNumSamples(), GetParam().latency + 1);
    EXPECT_EQ (processor.getBypassDelayBuffer().getMagnitude (0, processor.getBypassDelayBuffer().getNumSamples()), 0.0f);
}

INSTANTIATE_TEST_SUITE_P (Stages, OversamplingPreparation, ::testing::Values (
    LatencyCase { 0, 1, 0 },
    LatencyCase { 1, 2, 31 },
    LatencyCase { 2, 4, 38 },
    LatencyCase { 7, 4, 38 },      // held to two stages
    LatencyCase { -1, 1, 0 }));
} // namespace
