// The response display's crossover handle and pad in a window, driven through the peer as X
// delivers input: what the host hears of crossover drags and the double-click reset, the pad's
// clicks on the frequency axis, and the wheel over the pad's handle and away from it.
#include "tests/support/PeerMouse.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/controls/KnobTestSupport.h"
#include "tests/ui/views/response/ResponseTestSupport.h"
#include "ui/views/response/ZELCrossoverHandle.h"
#include "ui/views/response/ZELOrvelFilterResponseAxes.h"

#include <cmath>

namespace
{
namespace Axes = ZELOrvelFilterResponseAxes;
constexpr int W = orveltest::ResponsePadRig::width, H = orveltest::ResponsePadRig::height;
constexpr int handleCentreY = 86;   // the display's vertical centre, 85.5, rounded

/** The host's log of one complete gesture on a parameter. */
juce::String gesture (const ZELParameter& parameter)
{
    const auto index = juce::String (parameter.getParameterIndex());
    return "begin " + index + ", value " + index + " " + juce::String (parameter.getValue(), 4) + ", end " + index;
}

/** A display-sized parent with the handle on it at the crossover's frequency, in a window. */
class CrossoverHandleInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVEL_REQUIRE_DISPLAY();
        area.setSize (W, H);
        area.addAndMakeVisible (handle);
        const auto x = juce::roundToInt (Axes::xForFrequency (crossover().getMappedValue(), W));
        handle.setBounds (x - ZELCrossoverHandle::stripWidth / 2, 0, ZELCrossoverHandle::stripWidth, H);
        window = std::make_unique<orveltest::TestWindow> (area, W, H);
        rig.takeLog();
    }

    ZELParameter& crossover() { return *rig.parameter (ZELOrvelFilterNode::LowCrossoverFreqSlot); }

    juce::Point<int> handleCentre() const { return handle.getBounds().getCentre(); }

    orveltest::ResponsePadRig rig;
    bool hasNode = true;
    juce::Component area;
    ZELCrossoverHandle handle { &rig.recorded.processor, [this] { return hasNode ? &crossover() : nullptr; } };
    std::unique_ptr<orveltest::TestWindow> window;
    orveltest::PeerPointer pointer;
};

struct DragStep
{
    float x, y;         // the pointer, on the display
    float hz;           // the crossover after the step; 0: unchanged, nothing sent
    int handleCentreX;  // where the handle's centre lands
};

TEST_F (CrossoverHandleInput, EachChangedDragStepIsOneGestureAndAnUnchangedStepNone)
{
    const auto start = (float) handleCentre().x;   // pressed on the handle's centre line
    const auto hzAt = [] (float x) { return (float) Axes::frequencyForX (x, W); };

    const DragStep steps[] = {
        { start + 30.0f, 85.0f, hzAt (start + 30.0f), (int) start + 30 },
        { start + 30.0f, 20.0f, 0.0f, (int) start + 30 },             // only vertical
        { W / 2.0f, 150.0f, 680.19f, W / 2 },                         // the centre: 680 Hz
        { W / 2.0f, 85.0f, 0.0f, W / 2 },
        { W + 200.0f, 85.0f, 20000.0f, W },                           // 22 kHz, held to the range
        { W + 300.0f, 60.0f, 0.0f, W },                               // still beyond: unchanged
        { -50.0f, 85.0f, 20.0f, 0 },                                  // 6 Hz, held to the range
        { start, 85.0f, hzAt (start), (int) start },                  // back where it started
    };

    pointer.press (area, { start, 85.0f });
    EXPECT_EQ (rig.takeLog(), "");

    for (const auto& step : steps)
    {
        SCOPED_TRACE ("to " + juce::String (step.x) + ", " + juce::String (step.y));
        const auto before = crossover().getValue();
        pointer.send (area, { step.x, step.y }, juce::ModifierKeys::leftButtonModifier);

        if (step.hz > 0.0f)
        {
            EXPECT_NEAR (crossover().getMappedValue(), step.hz, step.hz * 1.0e-4f);
            EXPECT_EQ (rig.takeLog(), gesture (crossover()));
        }
        else
        {
            EXPECT_EQ (crossover().getValue(), before);
            EXPECT_EQ (rig.takeLog(), "");
        }

        EXPECT_EQ (handleCentre(), juce::Point<int> (step.handleCentreX, handleCentreY));
    }

    pointer.release (area, { start, 85.0f });
    EXPECT_EQ (rig.takeLog(), "");
}

TEST_F (CrossoverHandleInput, ADoubleClickResetsToTheDefaultWithoutAGesture)
{
    crossover().setValue (crossover().normaliseValue (1000.0f));
    rig.takeLog();

    pointer.doubleClick (handle);
    EXPECT_NEAR (crossover().getMappedValue(), 160.0f, 0.01f);
    EXPECT_EQ (rig.takeLog(), "value 8 " + juce::String (crossover().getDefaultValue(), 4));

    // The handle itself stays: the display moves it at its next frame.
    EXPECT_EQ (handle.getBounds().getWidth(), ZELCrossoverHandle::stripWidth);
}

TEST_F (CrossoverHandleInput, WithoutANodeADragOnlyMovesTheHandleAndADoubleClickDoesNothing)
{
    hasNode = false;
    const auto before = crossover().getValue();
    const auto start = handleCentre().toFloat();

    pointer.press (area, start);
    pointer.send (area, start.translated (40.0f, 30.0f), juce::ModifierKeys::leftButtonModifier);
    pointer.release (area, start.translated (40.0f, 30.0f));
    EXPECT_EQ (handleCentre(), juce::Point<int> ((int) start.x + 40, handleCentreY));

    pointer.doubleClick (handle);
    EXPECT_EQ (crossover().getValue(), before);
    EXPECT_EQ (rig.takeLog(), "");
}

TEST (CrossoverHandleReset, WithoutAParameterDoesNothing)
{
    ZELCrossoverHandle::resetToDefault (nullptr);
    ZELCrossoverHandle unbound (nullptr, {});
    ASSERT_TRUE ((bool) unbound.mOnDoubleClick);
    unbound.mOnDoubleClick();
}

//==============================================================================
/** The response pad in a window, the X pointer parked away from it (the pad asks X whether the
    pointer is over it). */
class ResponsePadInput : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVEL_REQUIRE_DISPLAY();
        orveltest::warpPointer (1200, 100);
        window = std::make_unique<orveltest::TestWindow> (rig.display, W, H);
        rig.parameter (ZELOrvelFilterNode::MorphSlot)->setValue (0.5f);
        rig.takeLog();
    }

    /** The X pointer at a point of the pad, placed again until JUCE has heard of it there (a
        window may be mapped late under load). Each try comes from a pixel aside: X reports no
        move to where the pointer already is. */
    void pointAt (juce::Point<float> local)
    {
        const auto global = rig.pad.localPointToGlobal (local).roundToInt();
        orveltest::pumpMessagesUntil ([this, global]
        {
            orveltest::warpPointer (global.x + 1, global.y);
            orveltest::warpPointer (global.x, global.y);
            return rig.pad.isMouseOver (false);
        }, 3000);
    }

    ZELParameter& cutoff() { return *rig.parameter (ZELOrvelFilterNode::CutoffSlot); }
    ZELParameter& morph() { return *rig.parameter (ZELOrvelFilterNode::MorphSlot); }

    orveltest::ResponsePadRig rig;
    std::unique_ptr<orveltest::TestWindow> window;
    orveltest::PeerPointer pointer;
};

TEST_F (ResponsePadInput, AClickSetsTheCutoffOnTheFrequencyAxis)
{
    struct Click
    {
        bool notes;
        float x;
        float cutoff;    // in the mapping's units
        float tolerance;
        float handleX;   // where the handle's centre lands
    };

    // The centre is 680.19 Hz; 440 Hz (0.4387 W) is note 69 with "Tune" on; the right edge
    // gives the range's top, 20 kHz, which lies at 0.98621 W.
    const Click clicks[] = {
        { false, W / 2.0f, 680.19f, 0.05f, W / 2.0f },
        { true, 0.43875f * W, 69.0f, 0.0f, 0.43875f * W },
        { false, W - 1.0f, 20000.0f, 0.0f, 0.98621f * W },
        { false, W / 2.0f, 680.19f, 0.05f, W / 2.0f },
    };

    for (const auto& click : clicks)
    {
        SCOPED_TRACE (juce::String (click.notes ? "notes at " : "Hz at ") + juce::String (click.x));
        rig.node().getPropertyTree().setProperty (ZELOrvelFilterNodeInfo::CutoffCurrentMappingPropertyIdentifier, click.notes ? 1 : 0, nullptr);
        rig.takeLog();

        pointer.press (rig.pad, { click.x, 40.0f });
        pointer.release (rig.pad, { click.x, 40.0f });
        EXPECT_NEAR (cutoff().getMappedValue(), click.cutoff, click.tolerance);
        EXPECT_TRUE (rig.takeLog().startsWith (gesture (cutoff())));
        EXPECT_NEAR (rig.pad.mHandleBounds.getCentreX(), click.handleX, 0.01f);
    }

    // A drag moves on from there along the axis.
    pointer.press (rig.pad, { W / 2.0f, 40.0f });
    pointer.send (rig.pad, { W / 2.0f + 30.0f, 40.0f }, juce::ModifierKeys::leftButtonModifier);
    EXPECT_NEAR (cutoff().getMappedValue(), Axes::frequencyForX (W / 2.0 + 30.0, W), 0.5);
    pointer.release (rig.pad, { W / 2.0f + 30.0f, 40.0f });
}

TEST_F (ResponsePadInput, TheWheelMovesMorphOverTheHandleOnly)
{
    struct Turn
    {
        const char* where;
        juce::Point<float> offset;   // from the handle's centre
        float delta;
        float morph;                  // after the turn, from 0.5
    };

    // The handle's area is 22 px grown by a pixel on every side: up to 12 px from its centre.
    const Turn turns[] = {
        { "centre, up", { 0.0f, 0.0f }, 0.1f, 0.55f },
        { "centre, down", { 0.0f, 0.0f }, -0.2f, 0.4f },
        { "edge", { 11.5f, 0.0f }, 0.1f, 0.55f },
        { "just off", { 13.0f, 0.0f }, 0.1f, 0.5f },
        { "far off", { -150.0f, -60.0f }, 0.1f, 0.5f },
    };

    for (const auto& turn : turns)
    {
        SCOPED_TRACE (turn.where);
        morph().setValue (0.5f);
        rig.takeLog();
        const auto at = rig.pad.mHandleBounds.getCentre() + turn.offset;
        pointAt (at);
        ASSERT_TRUE (rig.pad.isMouseOver (false));

        pointer.wheel (rig.pad, at, turn.delta);
        EXPECT_NEAR (morph().getValue(), turn.morph, 1.0e-6f);
        EXPECT_EQ (rig.takeLog(), turn.morph != 0.5f ? gesture (morph()) : juce::String());
    }
}
} // namespace
