// The mini meters on the real filter node: binding, slant, lit height and colour, the clip
// colour's fade, and the reset while hidden.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELProcessorNodeBaseStatics.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/views/PanelTestSupport.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;
using Keys = ZELProcessorNodeBaseStatics;

namespace
{
class MiniMeter : public ::testing::Test
{
protected:
    MiniMeter()
    {
        rig.processor.getGlobalInfo()->setSetting ("FRAME_RATE_INDEX", 2);
    }

    ZELEffectPanelMiniMeter& input() { return *rig.panel.mInputMeter; }

    /** n frames of a steady peak on both input channels, as a showing meter runs them. */
    void run (float peak, int frames)
    {
        for (int i = 0; i < frames; ++i)
        {
            rig.node()->setMeterValue (Keys::INPUT_AMP_LEFT, peak);
            rig.node()->setMeterValue (Keys::INPUT_AMP_RIGHT, peak);
            input().mBallistics.updateLevels();
        }
    }

    /** Where the left input bar's centre is at row y (scale 4). */
    static int barX (float y) { return (int) std::round ((1.5f + (20.0f - y) * 21.0f / 20.0f) * 4.0f); }

    juce::Image snapshot() { return orveltest::paintImage (29, 20, [&] (juce::Graphics& g) { input().paint (g); }, 4.0f); }

    /** The smallest rectangle holding the pixels that differ from the bottom row's colour, which
        the meter paints under its bars. */
    static juce::Rectangle<int> barBounds (const juce::Image& image)
    {
        juce::Rectangle<int> bounds;

        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if (image.getPixelAt (x, y) != Colors::MONO_800)
                    bounds = bounds.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : bounds.getUnion ({ x, y, 1, 1 });

        return bounds;
    }

    orveltest::PanelRig rig;
};

TEST_F (MiniMeter, SteadyMinusTwelveDecibelsLightsFourFifthsInPurple)
{
    run (juce::Decibels::decibelsToGain (-12.0f), 200);
    ASSERT_NEAR (input().mBallistics.mFastLevel[0], -12.0f, 0.05f);

    const auto image = snapshot();
    // 48 of 60 dB: the lowest 16 of 20 pixels.
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, barX (10.0f), 10 * 4), Colors::PURPS_200, 3));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, barX (5.5f), (int) (5.5f * 4)), Colors::PURPS_200, 3));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, barX (2.0f), 2 * 4), Colors::MONO_400, 3));
}

TEST_F (MiniMeter, AsksForARepaintOnlyWhenALitRowOrTheColourMoves)
{
    ASSERT_EQ (input().getHeight(), 20);
    run (juce::Decibels::decibelsToGain (-12.0f), 200);
    EXPECT_TRUE (input().takeDrawnChange());
    EXPECT_EQ (input().getDrawnLevels().rows[0], 16);

    // A tenth of a dB more moves the level, and lights the same 16 rows.
    run (juce::Decibels::decibelsToGain (-11.9f), 200);
    ASSERT_TRUE (input().mBallistics.mChanged);
    EXPECT_FALSE (input().takeDrawnChange());

    // Six dB more lights two rows more.
    run (juce::Decibels::decibelsToGain (-6.0f), 200);
    EXPECT_TRUE (input().takeDrawnChange());
    EXPECT_EQ (input().getDrawnLevels().rows[0], 18);
    EXPECT_FALSE (input().takeDrawnChange()) << "nothing moved since";

    // A clip turns the bars red.
    run (1.0f, 1);
    EXPECT_TRUE (input().takeDrawnChange());
    EXPECT_EQ (input().getDrawnLevels().colours[0], ZELEffectPanelMiniMeter::getLitColour (1.0f));
}

TEST_F (MiniMeter, ClipTurnsRedThenFadesBackToPurpleWithinASecond)
{
    run (1.0f, 1);   // exactly full scale clips
    EXPECT_EQ (input().mBallistics.mClipAlpha[0], 1.0f);
    EXPECT_EQ (input().mBallistics.mFastLevel[0], 0.0f);
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (snapshot(), barX (15.0f), 15 * 4), Colors::RED_100, 3));

    EXPECT_EQ (ZELEffectPanelMiniMeter::getLitColour (1.0f), Colors::RED_100);
    EXPECT_EQ (ZELEffectPanelMiniMeter::getLitColour (1.0f - 0.29f), Colors::RED_100);   // 2 a^2 >= 1 until 0.29 s
    EXPECT_NE (ZELEffectPanelMiniMeter::getLitColour (1.0f - 0.30f), Colors::RED_100);
    EXPECT_EQ (ZELEffectPanelMiniMeter::getLitColour (0.0f), Colors::PURPS_200);

    run (0.5f, 61);   // a second at 60 frames per second
    EXPECT_LT (input().mBallistics.mClipAlpha[0], 0.02f);
    EXPECT_GE (input().mBallistics.mClipAge[0], 1.0f);
    EXPECT_TRUE (orveltest::colourNear (ZELEffectPanelMiniMeter::getLitColour (input().mBallistics.mClipAlpha[0]), Colors::PURPS_200, 1));

    ZELEffectPanelMiniMeter fresh (&rig.processor);
    fresh.setNodeAndIO (3, ZELMiniMeterTarget::Input);
    rig.node()->setMeterValue (Keys::INPUT_AMP_LEFT, 0.999f);
    fresh.mBallistics.updateLevels();
    EXPECT_EQ (fresh.mBallistics.mClipAlpha[0], 0.0f);   // just below full scale does not
}

TEST_F (MiniMeter, FloorDrawsEmptyBarsAndFullScaleNeverDrawsAboveTheTop)
{
    const auto empty = snapshot();
    EXPECT_EQ (empty.getPixelAt (0, 0), Colors::MONO_800); // opaque, the backplate's bottom row
    EXPECT_EQ (orveltest::mostDistinctColour (empty, empty.getBounds(), Colors::MONO_800).getARGB(), Colors::MONO_400.getARGB());

    run (1.5f, 10);
    const auto full = snapshot();
    EXPECT_FALSE (barBounds (empty).isEmpty());
    EXPECT_EQ (barBounds (full), barBounds (empty));
}

TEST_F (MiniMeter, InputLeansRightOutputLeansLeftAndRebindingFlipsAtOnce)
{
    auto& meter = input();
    EXPECT_TRUE (meter.mLeftPath.contains (1.5f, 19.0f));    // "//": bottom-left to top-right
    EXPECT_FALSE (meter.mLeftPath.contains (1.5f, 1.0f));
    EXPECT_LT (meter.mLeftPath.getBounds().getX(), meter.mRightPath.getBounds().getX());

    meter.setNodeAndIO (3, ZELMiniMeterTarget::Output);
    EXPECT_TRUE (meter.mLeftPath.contains (1.5f, 1.0f));     // "\\": top-left to bottom-right
    EXPECT_FALSE (meter.mLeftPath.contains (1.5f, 19.0f));
    EXPECT_LT (meter.mLeftPath.getBounds().getX(), meter.mRightPath.getBounds().getX());
}

TEST_F (MiniMeter, HiddenMeterResetsToSilenceEveryFrame)
{
    run (1.0f, 3);
    ASSERT_FALSE (input().isShowing());

    input().onVBlankCallback();

    const auto& b = input().mBallistics;
    for (int channel = 0; channel < 2; ++channel)
    {
        EXPECT_EQ (b.mFastLevel[channel], -60.0f);
        EXPECT_EQ (b.mSlowLevel[channel], -60.0f);
        EXPECT_EQ (b.mClipAge[channel], 1.0f);
        EXPECT_EQ (b.mSmoothedPeak[channel], 0.0f);
        EXPECT_EQ (b.mClipAlpha[channel], 0.0f);
    }
    EXPECT_TRUE (b.mChanged);
}

TEST_F (MiniMeter, NodeIdWithoutANodeStaysEmptyAndQuiet)
{
    ZELEffectPanelMiniMeter meter (&rig.processor);
    meter.setNodeAndIO (77, ZELMiniMeterTarget::Output);
    meter.mBallistics.mChanged = false;

    rig.node()->setMeterValue (Keys::OUTPUT_AMP_LEFT, 1.0f);
    meter.mBallistics.updateLevels();

    EXPECT_FALSE (meter.mBallistics.mChanged);
    EXPECT_EQ (meter.mBallistics.mFastLevel[0], -60.0f);
}
} // namespace
