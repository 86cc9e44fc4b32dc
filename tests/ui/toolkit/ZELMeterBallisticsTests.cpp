// Meter ballistics frame by frame, at the three frame rates.
#include "tests/graph/ZELTestNode.h"
#include "tests/support/UiTestProcessor.h"
#include "ui/toolkit/ZELMeterBallistics.h"

#include <gtest/gtest.h>

namespace
{
class MeterBallistics : public ::testing::TestWithParam<int>
{
protected:
    MeterBallistics()
    {
        // The interval comes from the rate, e.g. 60 per second gives 1000 / 60 = 16.67 ms per
        // frame; the meter reads this shared value on every update.
        pi.global.frameIntervalMs = 1000.0 / framesPerSecond();
        // Binds the meter to the node's left and right input amplitude keys, which frame() writes
        // before each update.
        meter.setNodeCache (&node, ZELProcessorNodeBase::INPUT_AMP_LEFT, ZELProcessorNodeBase::INPUT_AMP_RIGHT);
    }

    int framesPerSecond() const { return GetParam(); }
    // Seconds per frame, the unit every rate below is scaled by: 15 per second gives 0.0667 s, 60
    // gives 0.0167 s.
    float dt() const { return (float) (pi.global.frameIntervalMs / 1000.0); }

    /** One frame with the given block peak on the left and silence on the right. */
    void frame (float leftPeak)
    {
        node.setMeterValue (ZELProcessorNodeBase::INPUT_AMP_LEFT, leftPeak);
        node.setMeterValue (ZELProcessorNodeBase::INPUT_AMP_RIGHT, 0.0f);
        // Cleared first so that after the update mChanged tells whether this frame alone moved
        // anything.
        meter.mChanged = false;
        meter.updateLevels();
    }

    orveltest::UiTestProcessor pi;
    orveltest::ZELTestNode node { &pi };
    ZELMeterBallistics meter { &pi, nullptr };
};

TEST_P (MeterBallistics, FallsAtMostNinetyAndFortyFiveDecibelsPerSecond)
{
    // Three seconds at a steady peak lets both the fast and the slow level settle before the fall
    // is measured.
    for (int i = 0; i < 3 * framesPerSecond(); ++i)
        frame (0.9f);

    // The levels are kept in decibels: gainToDecibels (0.9) is about -0.92 dB.
    ASSERT_NEAR (meter.mFastLevel[0], juce::Decibels::gainToDecibels (0.9f), 0.05f);

    float largestFastFall = 0.0f, largestSlowFall = 0.0f;

    for (int i = 0; i < 3 * framesPerSecond(); ++i)
    {
        const auto fast = meter.mFastLevel[0], slow = meter.mSlowLevel[0];
        frame (0.0f);
        // Only the largest drop in any single frame counts, so one oversized step fails the test
        // even if the average fall is right.
        largestFastFall = std::max (largestFastFall, fast - meter.mFastLevel[0]);
        largestSlowFall = std::max (largestSlowFall, slow - meter.mSlowLevel[0]);
    }

    // The fall per frame is the rate times dt: at 15 per second the fast level may drop 90 / 15 =
    // 6 dB and the slow one 3 dB.
    EXPECT_NEAR (largestFastFall, 90.0f * dt(), 1.0e-3f);
    EXPECT_NEAR (largestSlowFall, 45.0f * dt(), 1.0e-3f);

    if (framesPerSecond() == 60)
    {
        // At 60 per second the bounds are 90 / 60 = 1.5 dB and 45 / 60 = 0.75 dB, with a small
        // allowance for float error.
        EXPECT_LE (largestFastFall, 1.5f + 1.0e-4f);
        EXPECT_LE (largestSlowFall, 0.75f + 1.0e-4f);
    }
}

TEST_P (MeterBallistics, SilenceRestsOnTheFloor)
{
    for (int i = 0; i < 5 * framesPerSecond(); ++i)
        frame (0.5f);

    // A 0.5 peak is about -6 dB, so the slow level needs (60 - 6) / 45 = 1.2 s to reach the floor;
    // five seconds leaves it resting there.
    for (int i = 0; i < 5 * framesPerSecond(); ++i)
        frame (0.0f);

    // Exact equality: the levels stop at the -60 dB floor and never pass below it.
    EXPECT_EQ (meter.mFastLevel[0], -60.0f);
    EXPECT_EQ (meter.mSlowLevel[0], -60.0f);
    EXPECT_EQ (meter.mFastLevel[1], -60.0f);

    frame (0.0f);
    // Once at rest an update must leave mChanged false.
    EXPECT_FALSE (meter.mChanged);   // nothing moves, nothing to repaint
}

TEST_P (MeterBallistics, FullScaleClipsAndJustBelowDoesNot)
{
    // 0.999 is below the 1.0 clip threshold, so the light stays off and the level stays under the
    // 0 dB ceiling.
    frame (0.999f);
    EXPECT_EQ (meter.mClipAlpha[0], 0.0f);
    EXPECT_LT (meter.mFastLevel[0], 0.0f);

    frame (1.0f);
    EXPECT_EQ (meter.mClipAlpha[0], 1.0f);
    // The clip age counts time since the clip and has already advanced by this frame's dt.
    EXPECT_EQ (meter.mClipAge[0], dt());
    EXPECT_EQ (meter.mFastLevel[0], 0.0f);
    EXPECT_EQ (meter.mSlowLevel[0], 0.0f);
    EXPECT_TRUE (meter.mChanged);
    // Clipping is kept per channel: the silent right side stays unlit.
    EXPECT_EQ (meter.mClipAlpha[1], 0.0f);
}

TEST_P (MeterBallistics, TheClipLightFadesOutOverOneSecondAndGoesOut)
{
    frame (1.0f);

    for (int k = 1; k < framesPerSecond(); ++k)
    {
        frame (0.5f);
        // The light fades by dt each frame: at 30 per second, frame 10 leaves 1 - 10 / 30 = 0.667.
        ASSERT_NEAR (meter.mClipAlpha[0], 1.0f - (float) k * dt(), 1.0e-4f) << "frame " << k;
        ASSERT_TRUE (meter.mChanged);
    }

    // After rate - 1 frames one frame's worth of light remains.
    ASSERT_NEAR (meter.mClipAlpha[0], dt(), 1.0e-4f);

    frame (0.5f);   // one second after the clip
    // The last step lands on exactly 0, not below it, and still counts as a change.
    EXPECT_EQ (meter.mClipAlpha[0], 0.0f);
    EXPECT_TRUE (meter.mChanged);

    // Another second at 0.5, which never reaches the threshold, must not light it again.
    for (int i = 0; i < framesPerSecond(); ++i)
        frame (0.5f);

    EXPECT_EQ (meter.mClipAlpha[0], 0.0f);
}

// Parameters become names such as "15PerSecond".
INSTANTIATE_TEST_SUITE_P (FrameRates, MeterBallistics, ::testing::Values (15, 30, 60),
                          [] (const auto& info) { return std::to_string (info.param) + "PerSecond"; });

//==============================================================================
TEST (MeterBallisticsBinding, DoesNothingUnboundAndReadsMissingKeysAsSilence)
{
    orveltest::UiTestProcessor pi;
    orveltest::ZELTestNode node { &pi };
    ZELMeterBallistics meter (&pi, nullptr);

    EXPECT_EQ (meter.mFloor, -60.0f);
    EXPECT_EQ (meter.mCeiling, 0.0f);
    EXPECT_EQ (meter.mClipThreshold, 1.0f);
    // The clip age starts at 1.0 rather than 0, and mChanged starts true.
    EXPECT_EQ (meter.mClipAge[0], 1.0f);
    EXPECT_TRUE (meter.mChanged);

    meter.mChanged = false;
    // Unbound, an update changes nothing.
    meter.updateLevels();
    EXPECT_FALSE (meter.mChanged);

    node.setMeterValue (ZELProcessorNodeBase::OUTPUT_AMP_LEFT, 1.0f);
    // An unknown key reads as silence on the left, while the right is bound to a key holding 1.0
    // and clips.
    meter.setNodeCache (&node, "NO_SUCH_KEY", ZELProcessorNodeBase::OUTPUT_AMP_LEFT);
    meter.updateLevels();
    EXPECT_EQ (meter.mClipAlpha[0], 0.0f);
    EXPECT_EQ (meter.mFastLevel[0], -60.0f);
    EXPECT_EQ (meter.mClipAlpha[1], 1.0f);

    // Unbinding with a null node returns the meter to doing nothing.
    meter.setNodeCache (nullptr, {}, {});
    meter.mChanged = false;
    meter.updateLevels();
    EXPECT_FALSE (meter.mChanged);
}
} // namespace
