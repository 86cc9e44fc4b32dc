// The response display's pad on the real processor: the cutoff on the display's frequency axis in
// both of its mappings, the tab width and the vertical range following the mappings as the tune
// button and the mode menu switch them, and what it paints at scale 1 and 2.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/views/response/ResponseTestSupport.h"
#include "ui/views/response/ZELOrvelFilterResponseAxes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace test_zel_orvel_filter_response_xy_pad_tests
{
namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using Info = ZELOrvelFilterNodeInfo;
using Rig = orveltest::ResponsePadRig;

constexpr float W = (float) Rig::width;
constexpr float H = (float) Rig::height;
constexpr float nan = std::numeric_limits<float>::quiet_NaN();
constexpr float inf = std::numeric_limits<float>::infinity();

void setTune (Rig& rig, bool notes)
{
    rig.node().getPropertyTree().setProperty (Info::CutoffCurrentMappingPropertyIdentifier, notes ? 1 : 0, nullptr);
}

//==============================================================================
struct AxisCase
{
    bool notes;          // the cutoff's note mapping ("Tune")
    float xShare;        // x as a share of the width
    float mapped;        // the cutoff there, in the mapping's units
    float tolerance;
};

TEST (ResponsePadAxis, XGivesTheCutoffOnTheDisplaysFrequencyAxisInBothMappings)
{
    // 6 + 21994 (sqrt 1000 - 1) / 999 = 680.19 Hz at the centre, 440 Hz (note 69) at 0.4387 of
    // the width; beyond the edges 6 Hz and 22 kHz, made legal for the mapping: 20 Hz .. 20 kHz,
    // notes 0 .. 127 in whole steps.
    const AxisCase cases[] = {
        { false, 0.5f, 680.19f, 0.02f },
        { false, 0.4387f, 439.85f, 0.02f },
        { false, 1.0f, 20000.0f, 0.0f },
        { false, 3.0f, 20000.0f, 0.0f },
        { false, 0.0f, 20.0f, 0.0f },
        { false, -1.0f, 20.0f, 0.0f },
        { false, nan, 20.0f, 0.0f },
        { true, 0.4387f, 69.0f, 0.0f },
        { true, 0.5f, 77.0f, 0.0f },     // note 76.54
        { true, 1.0f, 127.0f, 0.0f },    // note 136.7
        { true, 0.0f, 0.0f, 0.0f },      // note -5.4
    };

    Rig rig;

    for (const auto& c : cases)
    {
        setTune (rig, c.notes);
        SCOPED_TRACE (juce::String (c.notes ? "notes" : "Hz") + " at " + juce::String (c.xShare));
        EXPECT_NEAR (rig.pad.getMappedValueFromX (c.xShare * W), c.mapped, c.tolerance);
    }
}

TEST (ResponsePadAxis, TheCutoffGivesXOnTheSameAxis)
{
    // Inverse of the above; legal values only, so 6 Hz and 22 kHz draw at 20 Hz and 20 kHz.
    const AxisCase cases[] = {
        { false, 0.5f, 680.1915f, 0.0f },
        { false, 0.43875f, 440.0f, 0.0f },
        { false, 0.07125f, 6.0f, 0.0f },
        { false, 0.98621f, 22000.0f, 0.0f },
        { false, 0.98621f, inf, 0.0f },
        { true, 0.43875f, 69.0f, 0.0f },
        { true, 0.50375f, 77.0f, 0.0f },
        { true, 0.50375f, 76.6f, 0.0f },   // made legal first: note 77
    };

    Rig rig;

    for (const auto& c : cases)
    {
        setTune (rig, c.notes);
        SCOPED_TRACE (juce::String (c.notes ? "notes " : "Hz ") + juce::String (c.mapped));
        EXPECT_NEAR (rig.pad.getXFromMappedValue (c.mapped) / W, c.xShare, 1.0e-5f);
    }
}

TEST (ResponsePadAxis, WithoutACutoffTheAxisEndsAt6HzAnd22kHz)
{
    ZELOrvelFilterResponse::XYPad pad (nullptr);
    pad.setSize (Rig::width, Rig::height);

    EXPECT_EQ (pad.getXFromMappedValue (6.0f), 0.0f);
    EXPECT_EQ (pad.getXFromMappedValue (-inf), 0.0f);
    EXPECT_EQ (pad.getXFromMappedValue (nan), 0.0f);
    EXPECT_EQ (pad.getXFromMappedValue (22000.0f), W);
    EXPECT_EQ (pad.getXFromMappedValue (1.0e9f), W);
    EXPECT_EQ (pad.getMappedValueFromX (-5.0f), 6.0f);
    EXPECT_EQ (pad.getMappedValueFromX (W + 5.0f), 22000.0f);
    EXPECT_NEAR (pad.getMappedValueFromX (W / 2.0f), 680.19f, 0.02f);

    // The display's own law.
    for (const auto x : { 1.0f, 50.0f, 187.0f, 300.0f, 373.0f })
        EXPECT_NEAR (pad.getMappedValueFromX (x), ZELOrvelFilterResponseAxes::frequencyForX (x, W), 1.0e-2);

    // No width yet: the left end, no division by zero.
    pad.setSize (0, 0);
    EXPECT_EQ (pad.getMappedValueFromX (0.0f), 6.0f);
    EXPECT_EQ (pad.getXFromMappedValue (1000.0f), 0.0f);
}

TEST (ResponsePadAxis, ThePadHasTheDisplaysSettings)
{
    Rig rig;
    EXPECT_EQ (rig.pad.mHandleStyle, 2);
    EXPECT_EQ (rig.pad.mHandleBounds.getWidth(), 22.0f);
    EXPECT_TRUE (rig.pad.mWheelEnabled);
    EXPECT_TRUE (rig.pad.mJumpToClick);
    EXPECT_FALSE (rig.pad.mIsCircular);
    EXPECT_EQ (rig.pad.mXMin, 6.0f);
    EXPECT_EQ (rig.pad.mXMax, 22000.0f);
}

//==============================================================================
TEST (ResponsePadMappings, TuneNarrowsTheValueTabAndSwitchingBackWidensIt)
{
    struct Step
    {
        bool notes;
        float tabWidth;
    };

    Rig rig;
    EXPECT_EQ (rig.pad.mLabelWidth, 58.0f);

    // Written where the tune button writes: the node's mapping property.
    for (const auto& step : { Step { true, 40.0f }, Step { true, 40.0f }, Step { false, 58.0f }, Step { true, 40.0f } })
    {
        setTune (rig, step.notes);
        EXPECT_EQ (rig.pad.mLabelWidth, step.tabWidth) << (step.notes ? "notes" : "Hz");
    }
}

TEST (ResponsePadMappings, TheModeMenusResonanceMappingSetsTheVerticalRange)
{
    struct Step
    {
        int mode;
        float yMin, yMax;
    };

    // Comb and phaser modes (38 .. 58) run the resonance from -1 to 1; a twentieth of the span
    // to spare at each end.
    const Step steps[] = {
        { 0, -0.05f, 1.05f },
        { 38, -1.1f, 1.1f },
        { 17, -0.05f, 1.05f },
        { 51, -1.1f, 1.1f },
        { 58, -1.1f, 1.1f },
        { 37, -0.05f, 1.05f },
    };

    Rig rig;

    for (const auto& step : steps)
    {
        rig.node().selectFilterMode (step.mode);
        SCOPED_TRACE ("mode " + juce::String (step.mode));
        EXPECT_NEAR (rig.pad.mYMin, step.yMin, 1.0e-6f);
        EXPECT_NEAR (rig.pad.mYMax, step.yMax, 1.0e-6f);
        // Resonance 0 lies at the range's share of the height: the middle when bipolar.
        EXPECT_NEAR (rig.pad.getYFromMappedValue (0.0f), H * step.yMax / (step.yMax - step.yMin), 1.0e-3f);
    }
}

//==============================================================================
class ResponsePadPainting : public ::testing::TestWithParam<float>
{
protected:
    juce::Image paint()
    {
        return orveltest::paintImage (Rig::width, Rig::height, [this] (juce::Graphics& g) { rig.pad.paint (g); }, GetParam());
    }

    juce::Colour at (const juce::Image& image, float x, float y)
    {
        return orveltest::pixel (image, (int) (x * GetParam()), (int) (y * GetParam()));
    }

    Rig rig;
};

TEST_P (ResponsePadPainting, TheHandleSitsAtTheCutoffAndTheTabNarrowsForNotes)
{
    auto* cutoff = rig.parameter (ZELOrvelFilterNode::CutoffSlot);
    auto* resonance = rig.parameter (ZELOrvelFilterNode::NormResonanceSlot);
    cutoff->setValue (cutoff->normaliseValue (680.1915f));
    resonance->setValue (0.5f);
    const auto c = rig.pad.mHandleBounds.getCentre();
    EXPECT_NEAR (c.x, W / 2.0f, 0.01f);
    EXPECT_NEAR (c.y, H - (0.5f + 0.05f) * H / 1.1f, 0.01f);

    // Style 2 dragged: the white ring around the darker centre, the tab at the top right.
    rig.pad.mIsDragging = true;
    auto image = paint();
    EXPECT_TRUE (orveltest::colourNear (at (image, c.x, c.y), Colors::PURPS_200.darker (0.125f), 3));
    EXPECT_TRUE (orveltest::colourNear (at (image, c.x + 4.5f, c.y), Colors::MONO_000, 3));
    EXPECT_TRUE (orveltest::colourNear (at (image, W - 57.0f, 21.0f), Colors::MONO_100, 3));
    EXPECT_EQ (at (image, W - 59.0f, 21.0f).getAlpha(), 0);

    setTune (rig, true);
    image = paint();
    EXPECT_EQ (at (image, W - 57.0f, 21.0f).getAlpha(), 0);
    EXPECT_TRUE (orveltest::colourNear (at (image, W - 39.0f, 21.0f), Colors::MONO_100, 3));
    EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (image, juce::Rectangle<int> (Rig::width - 32, 12, 32, 18) * (int) GetParam(),
                                                                       Colors::MONO_100),
                                        Colors::MONO_800, 40));
}

INSTANTIATE_TEST_SUITE_P (Scales, ResponsePadPainting, ::testing::Values (1.0f, 2.0f));
} // namespace
} // namespace test_zel_orvel_filter_response_xy_pad_tests
