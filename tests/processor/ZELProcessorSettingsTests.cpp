#include "processor/ZELProcessorSettings.h"
#include "tests/support/TestProcessorInterface.h"

#include <gtest/gtest.h>

namespace
{
TEST (ProcessorSettings, StartWithOneStageOffAndTheLargestBlock)
{
    orveltest::TestProcessorInterface processor;
    const ZELProcessorSettings settings (&processor);

    EXPECT_EQ (settings.mSettingsTree.getType().toString(), "Global_Properties");
    EXPECT_EQ ((int) settings.mSettingsTree[ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY], 0);
    EXPECT_EQ ((int) settings.mSettingsTree[ZELProcessorSettings::INTERNAL_BLOCK_SIZE], 5);
    EXPECT_FALSE (settings.mOversamplingChanged.load());
    EXPECT_FALSE (settings.mBlockSizeChanged.load());
    EXPECT_EQ (settings.mLastSeenTempoScalar, -1.0f);
}

// The test program is no host JUCE knows.
TEST (ProcessorSettings, UnknownHostIsNamedByItsProgram)
{
    orveltest::TestProcessorInterface processor;
    const ZELProcessorSettings settings (&processor);

    EXPECT_EQ (settings.getHostTypeString(),
               "Unknown - " + juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFileNameWithoutExtension());
}
} // namespace
