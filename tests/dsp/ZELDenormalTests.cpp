// Decaying silence after loud input must leave no subnormal number anywhere, with the
// processor's flush-to-zero set as the audio callback sets it. Counted, not timed.

#include "FilterMeasurement.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
using namespace filtertest;

// Zero is not subnormal, so silence flushed to an exact zero passes both checks.
bool isSubnormal (double v) { return std::fpclassify (v) == FP_SUBNORMAL; }
bool isSubnormal (float v) { return std::fpclassify (v) == FP_SUBNORMAL; }

class DenormalsAfterSilence : public ::testing::TestWithParam<int>
{
};
} // namespace

TEST_P (DenormalsAfterSilence, NoSubnormalInOutputsOrStates)
{
    const int mode = GetParam();
    // The flush-to-zero flags stay set for this whole scope, so the filter is checked under the
    // same flags the audio callback uses.
    juce::ScopedNoDenormals noDenormals;

    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    // Seeding by mode gives each mode its own noise, which repeats from run to run.
    std::mt19937 random ((unsigned) mode);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    float left[blockSize], right[blockSize];
    long subnormalOutputs = 0;

    // Fifty loud blocks fill the states, then 400 silent blocks (204800 samples, about 4.3 s at 48
    // kHz) let them decay.
    const int loudBlocks = 50;
    const int silentBlocks = 400;

    for (int b = 0; b < loudBlocks + silentBlocks; ++b)
    {
        for (int i = 0; i < blockSize; ++i)
        {
            left[i] = b < loudBlocks ? noise (random) : 0.0f;
            right[i] = b < loudBlocks ? noise (random) : 0.0f;
        }

        // Cutoff, resonance, spread and morph are fixed for every block, so only the mode changes
        // between test instances.
        filter.process (mode, 700.0f, 0.9f, 0.4f, 0.6f, left, right, blockSize);

        for (int i = 0; i < blockSize; ++i)
            subnormalOutputs += (isSubnormal (left[i]) ? 1 : 0) + (isSubnormal (right[i]) ? 1 : 0);
    }

    long subnormalStates = 0;
    // The states are checked once, after the last silent block, when any decay tail would be
    // smallest.
    filter.visitStates ([&] (double v) { subnormalStates += isSubnormal (v) ? 1 : 0; });

    EXPECT_EQ (subnormalOutputs, 0) << "mode " << mode;
    EXPECT_EQ (subnormalStates, 0) << "mode " << mode;
    EXPECT_FALSE (filter.hasNonFiniteState());
}

// One test instance per mode, from 0 to numModes - 1.
INSTANTIATE_TEST_SUITE_P (EveryMode, DenormalsAfterSilence, ::testing::Range (0, ZELFilterModes::numModes));
