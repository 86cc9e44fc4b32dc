// The processor settings: defaults, host identification, and the values as the audio thread sees them.
#include "core/ZELProcessorSettings.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

namespace
{
TEST (ProcessorSettings, StartWithOneStageOffAndTheLargestBlock)
{
    orveltest::TestProcessorInterface processor;
    ZELProcessorSettings settings (&processor);

    EXPECT_EQ (settings.mSettingsTree.getType().toString(), "Global_Properties");
    EXPECT_EQ ((int) settings.mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 0);
    EXPECT_EQ ((int) settings.mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 5);
    EXPECT_FALSE (settings.mOversamplingChanged.load());
    EXPECT_FALSE (settings.mBlockSizeChanged.load());
    EXPECT_EQ (settings.getOversamplingStages(), 0);
    EXPECT_EQ (settings.getInternalBlockSizeIndex(), 5);
}

// The test program is no host JUCE knows.
TEST (ProcessorSettings, UnknownHostIsNamedByItsProgram)
{
    orveltest::TestProcessorInterface processor;
    const ZELProcessorSettings settings (&processor);

    EXPECT_EQ (settings.getHostTypeString(),
               "Unknown - " + juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension());
}

TEST (ProcessorSettings, AChangeReachesTheAudioThreadWithItsFlag)
{
    orveltest::TestProcessorInterface services;
    ZELProcessorSettings settings (&services);

    settings.mSettingsTree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 2, nullptr);
    EXPECT_EQ (settings.getInternalBlockSizeIndex(), 2);
    EXPECT_TRUE (settings.consumeBlockSizeChanged());
    EXPECT_FALSE (settings.consumeBlockSizeChanged());
    EXPECT_FALSE (settings.consumeOversamplingChanged());

    // The same value again is no change.
    settings.mSettingsTree.setProperty (ZELProcessorSettings::INTERNAL_BLOCK_SIZE, 2, nullptr);
    EXPECT_FALSE (settings.consumeBlockSizeChanged());
}

TEST (ProcessorSettings, AFlagConsumedBeforeTheValueArrivesIsRaisedAgain)
{
    orveltest::TestProcessorInterface services;
    ZELProcessorSettings settings (&services);

    // The writer raises the flag first; a block consumes it before the property is set.
    settings.mOversamplingChanged.store (true);
    EXPECT_TRUE (settings.consumeOversamplingChanged());
    EXPECT_EQ (settings.getOversamplingStages(), 0);

    settings.mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY, 1, nullptr);
    EXPECT_TRUE (settings.consumeOversamplingChanged());
    EXPECT_EQ (settings.getOversamplingStages(), 1);
}
} // namespace
