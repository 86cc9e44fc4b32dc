// The XY pad's wheel over its handle: the pad in a window of its own with the X pointer moved
// over the handle (the pad asks X where the pointer is), no button held.
#include "tests/support/PeerMouse.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/ui/controls/XYPadTestSupport.h"

namespace
{
class XYPadHover : public orveltest::XYPadTest
{
protected:
    void SetUp() override
    {
        ORVEL_REQUIRE_DISPLAY();
        window = std::make_unique<orveltest::TestWindow> (pad, 200, 100);
        parameter (dryWet).setValue (0.5f);
        parameter (morph).setValue (0.5f);
        parameter (ampMod).setValue (0.2f);
        takeLog();
    }

    /** Under load the window may be mapped late: the pointer is placed again until X reports it
        over the pad. */
    void pointAt (juce::Point<float> local)
    {
        const auto global = pad.localPointToGlobal (local).roundToInt();
        orveltest::pumpMessagesUntil ([this, global]
        {
            orveltest::warpPointer (global.x, global.y);
            return pad.isMouseOver (false);
        }, 20000);
    }

    void turn (juce::Point<float> at, float deltaY)
    {
        juce::MouseWheelDetails wheel {};
        wheel.deltaY = deltaY;
        pad.mouseWheelMove (orveltest::mouseEvent (pad, at), wheel);
    }

    std::unique_ptr<orveltest::TestWindow> window;
};

TEST_F (XYPadHover, AWheelStepOverTheHandleMovesTheWheelParameterByHalfItsDelta)
{
    const auto handle = pad.mHandleBounds.getCentre();
    pointAt (handle);
    ASSERT_TRUE (pad.isMouseOver (false));

    turn (handle, 0.1f);
    EXPECT_NEAR (parameter (ampMod).getValue(), 0.25f, 1.0e-6f);
    EXPECT_EQ (takeLog(), "begin 7, value 7 0.2500, end 7");
    EXPECT_TRUE (pad.mWheelActive);

    // Off the handle: nothing.
    pointAt ({ 10.0f, 10.0f });
    turn ({ 10.0f, 10.0f }, 0.1f);
    EXPECT_EQ (takeLog(), "");
}
} // namespace
