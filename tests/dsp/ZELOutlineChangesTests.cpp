// Where a spectrum line changed: the band between the old and the new heights, by column, joined
// across the two analysers of a display.
#include "dsp/filter/ZELOutlineChanges.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace test_zel_outline_changes_tests
{
constexpr float width = 240.0f, height = 100.0f; // 24 columns of 10

/** A line of 25 points, one per 10 pixels, at the given heights. */
struct Line
{
    std::vector<float> x, y;

    explicit Line (float level)
    {
        for (int i = 0; i <= 24; ++i)
        {
            x.push_back (10.0f * (float) i);
            y.push_back (level);
        }
    }
};

ZELOutlineChanges freshChanges()
{
    ZELOutlineChanges changes;
    changes.setArea ({ 0.0f, 0.0f, width, height });
    changes.take (0.0f); // the new area's whole drawing
    return changes;
}

struct MoveCase
{
    const char* name;
    int point; // the point that moves (-1: none)
    float to; // its new height
    bool all; // the whole area must be drawn
    juce::Rectangle<int> band; // else: the one area taken (margin 0)
    friend void PrintTo (const MoveCase& c, std::ostream* os) { *os << c.name; }
};

class OutlineChangesMove : public ::testing::TestWithParam<MoveCase>
{
};

TEST_P (OutlineChangesMove, TakesTheBandBetweenTheOldAndNewLine)
{
    const auto& c = GetParam();
    auto changes = freshChanges();
    const Line before (50.0f);
    Line after (50.0f);

    if (c.point >= 0)
        after.y[(size_t) c.point] = c.to;

    changes.addChange (before.x.data(), before.y.data(), after.y.data(), before.x.size());

    if (c.point < 0)
    {
        EXPECT_TRUE (changes.isEmpty());
        EXPECT_TRUE (changes.take (2.0f).isEmpty());
        return;
    }

    ASSERT_FALSE (changes.isEmpty());
    const auto taken = changes.take (0.0f);

    if (c.all)
    {
        EXPECT_EQ (taken.getBounds(), juce::Rectangle<int> (0, 0, (int) width, (int) height));
    }
    else
    {
        EXPECT_EQ (taken.getNumRectangles(), 1);
        EXPECT_EQ (taken.getBounds(), c.band);
    }

    EXPECT_TRUE (changes.isEmpty()) << "taking forgets";
}

INSTANTIATE_TEST_SUITE_P (Cases, OutlineChangesMove, ::testing::Values (MoveCase { "nothing moved", -1, 0.0f, false, {} },
                                                                        // Point 10 (x 100) rises to 20: its two segments and their neighbours (the corners round
                                                                        // over them), x 80 to 120, so columns 8 to 12 (the last segment ends on column 12's edge).
                                                                        MoveCase { "one point rises", 10, 20.0f, false, { 80, 20, 50, 30 } }, MoveCase { "one point falls", 10, 90.0f, false, { 80, 50, 50, 40 } }, MoveCase { "the first point", 0, 60.0f, false, { 0, 50, 30, 10 } }, MoveCase { "a height that is not a number", 10, std::numeric_limits<float>::quiet_NaN(), true, {} }));

TEST (OutlineChanges, AnotherAnalysersChangesJoinByColumnAndAnAreaChangeDrawsAll)
{
    auto input = freshChanges();
    auto output = freshChanges();
    const Line flat (50.0f);
    Line inputAfter (50.0f), outputAfter (50.0f);
    inputAfter.y[10] = 30.0f;
    outputAfter.y[10] = 70.0f;
    input.addChange (flat.x.data(), flat.y.data(), inputAfter.y.data(), flat.x.size());
    output.addChange (flat.x.data(), flat.y.data(), outputAfter.y.data(), flat.x.size());

    auto display = freshChanges();
    input.moveTo (display);
    output.moveTo (display);
    EXPECT_TRUE (input.isEmpty());
    EXPECT_TRUE (output.isEmpty());

    // One band from the higher to the lower line, widened by the margin.
    const auto taken = display.take (2.0f);
    EXPECT_EQ (taken.getNumRectangles(), 1);
    EXPECT_EQ (taken.getBounds(), juce::Rectangle<int> (78, 28, 54, 44));

    // A new area (the display resized): everything, whatever the lines did.
    input.setArea ({ 0.0f, 0.0f, 120.0f, 50.0f });
    input.moveTo (display);
    EXPECT_EQ (display.take (0.0f).getBounds(), juce::Rectangle<int> (0, 0, 120, 50));
}
} // namespace test_zel_outline_changes_tests
