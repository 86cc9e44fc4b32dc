// The XY pad: its axes, the circular mapping, presses, drags, Ctrl-drags and double-clicks as
// the host hears them, and what it paints at scale 1 and 2.
#include "tests/support/PixelProbes.h"
#include "tests/ui/controls/XYPadTestSupport.h"
#include "ui/controls/ZELControlValues.h"

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::mouseEvent;

class XYPad : public orveltest::XYPadTest
{
protected:
    void press (juce::Point<float> at, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        downAt = at;
        pad.mouseDown (mouseEvent (pad, at, mods));
    }

    void drag (juce::Point<float> to, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        pad.mouseDrag (mouseEvent (pad, to, mods, 1, downAt, true));
    }

    void release (juce::Point<float> at) { pad.mouseUp (mouseEvent (pad, at)); }

    juce::Point<float> downAt;
};

TEST_F (XYPad, ValueZeroSitsAFiftiethOfTheRangeInFromTheEdge)
{
    EXPECT_NEAR (pad.getXFromMappedValue (0.0f), 200.0f * 0.05f / 1.1f, 1.0e-4f);
    EXPECT_NEAR (pad.getXFromMappedValue (1.0f), 200.0f * 1.05f / 1.1f, 1.0e-4f);
    EXPECT_NEAR (pad.getYFromMappedValue (1.0f), 100.0f - 100.0f * 1.05f / 1.1f, 1.0e-4f);
    EXPECT_NEAR (pad.getXFromMappedValue (7.0f), 200.0f, 1.0e-4f);   // outside the range: the edge
    EXPECT_EQ (pad.getMappedValueFromX (0.0f), 0.0f);                  // never below the parameter's range
}

TEST_F (XYPad, APressOffTheHandleSetsXThenYAndADragMovesOnFromThere)
{
    press ({ 100.0f, 50.0f });
    EXPECT_EQ (takeLog(), "begin 2, value 2 0.5000, end 2, begin 6, value 6 0.5000, end 6");
    EXPECT_EQ (pad.mHandleBounds.getCentre(), juce::Point<float> (100.0f, 50.0f));
    EXPECT_TRUE (pad.mIsDragging);

    // +22 px across: X 0.621, Y unchanged and unsent.
    drag ({ 122.0f, 50.0f });
    EXPECT_EQ (takeLog(), "begin 2, value 2 0.6210, end 2");

    // A step that lands where the value is sends nothing.
    drag ({ 122.0f, 50.0f });
    EXPECT_EQ (takeLog(), "");

    // Up 10 px: Y first, then X (unchanged: nothing).
    drag ({ 122.0f, 40.0f });
    EXPECT_EQ (takeLog(), "begin 6, value 6 0.6100, end 6");
    release ({ 122.0f, 40.0f });
    EXPECT_FALSE (pad.mIsDragging);

    press ({ 0.0f, 50.0f });
    EXPECT_EQ (parameter (dryWet).getValue(), 0.0f);
}

TEST_F (XYPad, CtrlDragMovesTheWheelParameterUpAndLeavesY)
{
    press ({ 100.0f, 50.0f });
    takeLog();
    release ({ 100.0f, 50.0f });

    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    press ({ 100.0f, 50.0f }, ctrl);
    EXPECT_TRUE (pad.mIsCommandDrag);
    drag ({ 100.0f, 25.0f }, ctrl);
    EXPECT_NEAR (parameter (ampMod).getValue(), 0.25f, 1.0e-6f);
    EXPECT_NEAR (parameter (morph).getValue(), 0.5f, 1.0e-6f);
    EXPECT_EQ (takeLog(), "begin 7, value 7 0.2500, end 7");

    // Releasing Ctrl mid-drag continues on Y from here, without a jump.
    drag ({ 100.0f, 25.0f });
    EXPECT_EQ (takeLog(), "");
    drag ({ 100.0f, 15.0f });
    EXPECT_EQ (takeLog(), "begin 6, value 6 0.6100, end 6");
    EXPECT_NEAR (parameter (ampMod).getValue(), 0.25f, 1.0e-6f);
}

TEST_F (XYPad, DoubleClickResetsXAndYButNeverTheWheel)
{
    parameter (dryWet).setValue (0.3f);
    parameter (morph).setValue (0.7f);
    parameter (ampMod).setValue (0.4f);
    takeLog();

    pad.mouseDoubleClick (mouseEvent (pad, { 50.0f, 50.0f }));
    EXPECT_EQ (takeLog(), "begin 2, value 2 1.0000, end 2, begin 6, value 6 0.0000, end 6");
    EXPECT_EQ (parameter (ampMod).getValue(), 0.4f);
}

TEST_F (XYPad, TheWheelOffTheHandleChangesNothing)
{
    juce::MouseWheelDetails wheel {};
    wheel.deltaY = 0.1f;
    pad.mouseWheelMove (mouseEvent (pad, { 5.0f, 5.0f }), wheel);
    EXPECT_EQ (takeLog(), "");
    EXPECT_FALSE (pad.mWheelActive);
}

TEST_F (XYPad, AHostsNaNIsNeverWrittenBack)
{
    parameter (dryWet).setValue (std::numeric_limits<float>::quiet_NaN());
    takeLog();
    pad.mJumpToClick = false;
    pad.mIsDragging = false;

    // Anchored on the handle (the pad has no pointer over it here: anchor by hand as a press on it would).
    pad.mIsDragging = true;
    pad.mXDragStartValue = ZELControlValues::getNormalisedValue (&parameter (dryWet));
    pad.mYDragStartValue = ZELControlValues::getNormalisedValue (&parameter (morph));
    downAt = { 10.0f, 50.0f };
    drag ({ 10.0f, 50.0f });

    for (const auto& line : recorded.log)
        EXPECT_FALSE (line.containsIgnoreCase ("nan")) << line;

    EXPECT_FALSE (std::isnan (pad.mHandleBounds.getX()));
}

TEST_F (XYPad, TheCircularMappingPutsTheCornersOnTheDiscEdge)
{
    pad.mIsCircular = true;
    pad.setSize (100, 100);
    const auto r = pad.mRadius;
    ASSERT_EQ (r, 50.0f - 11.0f);

    const auto corner = pad.getXYFromMappedValuesCircular (1.0f, 1.0f);
    EXPECT_NEAR (corner.x, 50.0f + r / std::sqrt (2.0f), 1.0e-3f);
    EXPECT_NEAR (corner.y, 50.0f - r / std::sqrt (2.0f), 1.0e-3f);

    const auto back = pad.getMappedValuesFromXYCircular (corner.x, corner.y);
    EXPECT_NEAR (back.x, 1.0f, 1.0e-3f);
    EXPECT_NEAR (back.y, 1.0f, 1.0e-3f);

    // Far outside: on the edge, straight right.
    const auto outside = pad.getMappedValuesFromXYCircular (500.0f, 50.0f);
    EXPECT_NEAR (outside.x, 1.0f, 1.0e-3f);
    EXPECT_NEAR (outside.y, 0.5f, 1.0e-3f);

    // A press anywhere sets both from the disc.
    press ({ 50.0f, 50.0f - r });
    EXPECT_NEAR (parameter (dryWet).getValue(), 0.5f, 1.0e-3f);
    EXPECT_NEAR (parameter (morph).getValue(), 1.0f, 1.0e-3f);
}

//==============================================================================
class XYPadPainting : public orveltest::XYPadTest, public ::testing::WithParamInterface<float>
{
protected:
    juce::Image paint()
    {
        return orveltest::paintImage (pad.getWidth(), pad.getHeight(), [this] (juce::Graphics& g) { pad.paint (g); }, GetParam());
    }

    juce::Colour at (const juce::Image& image, float x, float y)
    {
        return orveltest::pixel (image, (int) (x * GetParam()), (int) (y * GetParam()));
    }
};

TEST_P (XYPadPainting, HandleStylesAndTheValueTab)
{
    parameter (dryWet).setValue (0.5f);
    parameter (morph).setValue (0.5f);
    pad.parameterChanged ({});
    const auto c = pad.mHandleBounds.getCentre();   // (100, 50), 22 x 22

    pad.mHandleStyle = 2;
    auto image = paint();
    EXPECT_TRUE (orveltest::colourNear (at (image, c.x, c.y), Colors::PURPS_200, 3));
    EXPECT_TRUE (orveltest::colourNear (at (image, c.x + 4.5f, c.y), Colors::MONO_000, 3));
    EXPECT_EQ (at (image, c.x + 9.0f, c.y).getAlpha(), 0);   // idle: no halo
    EXPECT_EQ (at (image, 190.0f, 20.0f).getAlpha(), 0);    // no tab

    // Dragging: the halo, the darker centre and the tab with X's value.
    pad.mIsDragging = true;
    image = paint();
    EXPECT_GT (at (image, c.x + 9.0f, c.y).getAlpha(), 0);
    EXPECT_TRUE (orveltest::colourNear (at (image, c.x, c.y), Colors::PURPS_200.darker (0.125f), 3));
    EXPECT_TRUE (orveltest::colourNear (at (image, 199.0f, 13.0f), Colors::MONO_100, 3));
    EXPECT_EQ (at (image, 141.0f, 13.0f).getAlpha(), 0);   // the tab starts at 200 - 58, rounded
    EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (image, juce::Rectangle<int> (150, 12, 50, 18) * (int) GetParam(), Colors::MONO_100),
                                        Colors::MONO_800, 40));

    pad.mIsDragging = false;
    pad.mHandleStyle = 1;
    EXPECT_TRUE (orveltest::colourNear (at (paint(), c.x, c.y), Colors::PURPS_200, 3));
    pad.mHandleStyle = 3;
    EXPECT_TRUE (orveltest::colourNear (at (paint(), c.x - 0.5f, c.y), Colors::MONO_000, 3));
    pad.mHandleStyle = 4;
    EXPECT_TRUE (orveltest::colourNear (at (paint(), c.x, c.y), Colors::PURPS_200, 3));
    pad.mHandleStyle = 0;
    EXPECT_EQ (orveltest::totalAlpha (paint()), 0.0);
}

TEST_P (XYPadPainting, ARepaintOfABandDrawsWhatAWholePaintDrawsThere)
{
    // The display behind the pad repaints bands of it; a band must show the handle's and the
    // tab's part in it, to their outermost anti-aliased pixel (JUCE's fills differ by a level or
    // two along a clip's edge), and nothing else.
    parameter (dryWet).setValue (0.5f);
    parameter (morph).setValue (0.5f);
    pad.parameterChanged ({});
    pad.mIsDragging = true; // the halo, the handle's widest drawing, and the tab
    const auto handle = pad.mHandleBounds.getSmallestIntegerContainer();
    const auto whole = paint();

    const juce::Rectangle<int> bands[] {
        { 0, handle.getY() - 1, pad.getWidth(), 2 }, // the handle's top edge and the row above
        { 0, handle.getBottom() - 1, pad.getWidth(), 2 }, // its bottom edge and the row below
        { handle.getRight() - 1, 0, 2, pad.getHeight() }, // its right edge
        { pad.getWidth() - 20, 0, 2, pad.getHeight() }, // through the tab alone
        { 0, 32, pad.getWidth(), 6 }, // between the tab and the handle
    };

    for (const auto& band : bands)
    {
        const auto paintBand = [this, band] (juce::Graphics& g)
        {
            g.reduceClipRegion (band);
            pad.paint (g);
        };
        const auto part = orveltest::paintImage (pad.getWidth(), pad.getHeight(), paintBand, GetParam());
        int differing = 0;

        for (int y = 0; y < whole.getHeight(); ++y)
            for (int x = 0; x < whole.getWidth(); ++x)
                if ((band * (int) GetParam()).contains (x, y))
                    differing += orveltest::colourNear (part.getPixelAt (x, y), whole.getPixelAt (x, y), 3) ? 0 : 1;

        EXPECT_EQ (differing, 0) << band.toString();
    }
}

INSTANTIATE_TEST_SUITE_P (Scales, XYPadPainting, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return "Scale" + std::to_string ((int) info.param); });
} // namespace
