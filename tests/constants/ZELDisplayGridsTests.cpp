// Grids of the shared frequency and level displays.
#include "constants/ZELDisplayGrids.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Copies a JUCE array into a std::vector so EXPECT_EQ can compare the whole grid and print it on
// failure.
std::vector<float> valuesOf (const juce::Array<float>& grid)
{
    return { grid.begin(), grid.end() };
}

// Builds the expected lines: 20–90 in steps of 10, then 100–900 and 1000–9000 in their own steps,
// then 10 kHz and 20 kHz, which is 8 + 9 + 9 + 2 = 28 values.
TEST (DisplayGrids, FrequencyLinesRunByDecadeStepsAndJumpFromTenToTwentyKilohertz)
{
    std::vector<float> expected;
    for (float decade : { 10.0f, 100.0f, 1000.0f })
        for (int step = decade == 10.0f ? 2 : 1; step <= 9; ++step)
            expected.push_back (decade * (float) step);
    expected.push_back (10000.0f);
    expected.push_back (20000.0f);

    EXPECT_EQ (valuesOf (mHzToDraw), expected);
    EXPECT_EQ (mHzToDraw.size(), 28);

    // The second list is the same without its 20 Hz line.
    expected.erase (expected.begin());
    // The expected list, with its first value (20 Hz) removed, gives 27 lines.
    EXPECT_EQ (valuesOf (HZ_TO_DRAW), expected);
    EXPECT_EQ (HZ_TO_DRAW.size(), 27);
    EXPECT_FALSE (HZ_TO_DRAW.contains (20.0f));
}

// The label list and the frequency list are matched by index, so index 5 pairs 1000 with "1k".
TEST (DisplayGrids, FrequencyLabelsPairWithTheirFrequenciesByIndex)
{
    const std::vector<float> frequencies { 20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 20000 };
    const juce::StringArray labels { "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" };

    EXPECT_EQ (valuesOf (mTextHzToDrawFloat), frequencies);
    // Equal sizes are asserted before the labels are indexed by position.
    ASSERT_EQ (mTextHzToDrawString.size(), mTextHzToDrawFloat.size());

    for (int i = 0; i < labels.size(); ++i)
        EXPECT_EQ (mTextHzToDrawString[i], labels[i]) << i;

    EXPECT_EQ (mTextHzToDrawFloat[5], 1000.0f);
    EXPECT_EQ (mTextHzToDrawString[5], "1k");
}

// One level grid: a printable name, the grid and its expected values from lowest to highest.
struct LevelGridCase
{
    const char* name;
    const juce::Array<float>* grid;
    std::vector<float> values;
};

class LevelGridTest : public ::testing::TestWithParam<LevelGridCase> {};

TEST_P (LevelGridTest, HoldsItsLevelsInOrder)
{
    const auto& c = GetParam();
    EXPECT_EQ (valuesOf (*c.grid), c.values) << c.name;
}

// Each grid is symmetric around 0 dB.
INSTANTIATE_TEST_SUITE_P (Grids, LevelGridTest, ::testing::Values (
    LevelGridCase { "SixDecibels", &mDBToDraw_6dB, { -6.0f, -3.0f, -1.5f, 0.0f, 1.5f, 3.0f, 6.0f } },
    LevelGridCase { "EighteenDecibels", &mDBToDraw_18dB, { -18, -12, -6, -3, 0, 3, 6, 12, 18 } },
    LevelGridCase { "ThirtySixDecibels", &mDBToDraw_36dB, { -36, -24, -12, -6, 0, 6, 12, 24, 36 } },
    LevelGridCase { "WideScale", &DB_TO_DRAW, { -72, -60, -48, -36, -24, -12, 0, 12, 24, 36 } }),
    [] (const auto& info) { return std::string (info.param.name); });
} // namespace
