// The three-state button: stepping through its states in a parameter, a property or itself,
// what the host hears, the fade option, and what it paints at scale 1 and 2.
#include "tests/support/PixelProbes.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/ui/controls/SliderTestSupport.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "ui/controls/ZELThreeStateButton.h"

#include <BinaryData.h>
#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;

constexpr int cutoffFollow = 9;
constexpr int filterNode = 3;

// Sends only a press, because the button is expected to change state on mouse-down with no release
// needed; the default point (12, 12) is the centre of the button's default 24 x 24 bounds.
void click (ZELThreeStateButton& button, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    button.mouseDown (orveltest::mouseEvent (button, { 12.0f, 12.0f }, mods));
}

// The button is given no parameter or property, so it keeps its state in mLocalState, and that
// state wraps 0 → 1 → 2 → 0.
TEST (ThreeStateButton, AnUnboundButtonStepsItsOwnStateOnAnyButton)
{
    orveltest::UiTestProcessor pi;
    ZELThreeStateButton button (&pi);
    EXPECT_EQ (button.getBounds(), juce::Rectangle<int> (0, 0, 24, 24));
    EXPECT_EQ (button.mShadow->getShadowMode(), 20);
    EXPECT_TRUE (button.mShadow->isShadowEnabled());

    int callbacks = 0;
    button.mOnStateChange = [&callbacks] { ++callbacks; };

    for (const int expected : { 1, 2, 0, 1 })
    {
        // Alternates between left and right presses based on the callback count, so the expected
        // sequence 1, 2, 0, 1 shows that both buttons step the state forward in the same way.
        click (button, callbacks % 2 == 0 ? juce::ModifierKeys::leftButtonModifier : juce::ModifierKeys::rightButtonModifier);
        EXPECT_EQ (button.getState(), expected);
    }

    EXPECT_EQ (callbacks, 4);

    // Outside 0..2: a negative state steps up by one, a larger one goes to 0.
    for (const auto& [from, to] : { std::pair { -3, -2 }, std::pair { 3, 0 }, std::pair { 7, 0 } })
    {
        // Writes mLocalState directly to reach values that clicking never produces.
        button.mLocalState = from;
        click (button);
        EXPECT_EQ (button.mLocalState, to) << from;
    }

    button.setEnabled (false);
    button.mLocalState = 1;
    click (button);
    EXPECT_EQ (button.mLocalState, 1);
    // Seven is the four earlier clicks plus the three out-of-range clicks, so a step from an
    // out-of-range state still fires mOnStateChange, but a click on a disabled button does not.
    EXPECT_EQ (callbacks, 7);
}

TEST (ThreeStateButton, APropertyIsWrittenOncePerClick)
{
    orveltest::RecordedProcessor recorded;
    ZELThreeStateButton button (&recorded.processor);
    button.setNodePropertyID (filterNode, ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier);
    button.setCurrentPropertyValue (0);

    // Counts only the writes to the limiter-mode property, so the later check shows that each
    // click writes the property once and never twice.
    struct Counter : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& id) override
        {
            if (id == ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier)
                ++writes;
        }

        int writes = 0;
    } counter;

    auto& tree = recorded.processor.getParameterManagerInterface()->getNodeValueTree (filterNode);
    tree.addListener (&counter);

    for (const int expected : { 1, 2, 0 })
    {
        click (button);
        EXPECT_EQ ((int) tree.getProperty (ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier), expected);
    }

    EXPECT_EQ (counter.writes, 3);

    // Three is outside 0..2, so a stored property steps to 0 in the same way as an unbound
    // button's state.
    button.setCurrentPropertyValue (3);
    click (button);
    EXPECT_EQ (button.getState(), 0);
    // The counter is a local that is destroyed before the processor that owns the tree, so it is
    // detached here first.
    tree.removeListener (&counter);
}

TEST (ThreeStateButton, AParameterHearsOneGesturePerClickWithTheStatesProportion)
{
    orveltest::RecordedProcessor recorded;
    ZELThreeStateButton button (&recorded.recorder);
    button.connectToParameter (cutoffFollow);
    auto& parameter = *recorded.processor.getParameterManagerInterface()->getParameterForID (cutoffFollow);
    // With the range -2..2, state s maps to the proportion (s + 2) / 4; starting at state 0 (0.5),
    // the clicks give state 1 = 0.75, state 2 = 1.0, and back to state 0 = 0.5.
    parameter.setValue (0.5f);   // Cutoff Mod -2..2 at 0
    // With fading turned on, each change is wrapped in a fade-out before its begin/value/end
    // gesture and a fade-in after it.
    button.mFadeOnStateChange = true;
    // Clears the entries left by setting up the parameter, so the log holds only what the three
    // clicks produce.
    recorded.log.clear();

    click (button);
    click (button);
    click (button);

    EXPECT_EQ (recorded.log.joinIntoString (", "),
               "fade-out, begin 9, value 9 0.7500, end 9, fade-in, "
               "fade-out, begin 9, value 9 1.0000, end 9, fade-in, "
               "fade-out, begin 9, value 9 0.5000, end 9, fade-in");

    // A host's NaN changes nothing: the button keeps its state.
    parameter.setValue (std::numeric_limits<float>::quiet_NaN());
    // The third click left state 0, and the NaN from the host does not move it.
    EXPECT_EQ (button.getState(), 0);
}

//==============================================================================
class ThreeStateButtonPainting : public ::testing::TestWithParam<float>
{
protected:
    // Sets the state and draw mode directly and takes a snapshot at the suite's scale, so the
    // image is 24 × scale pixels on each side.
    juce::Image paintState (int state, int drawMode)
    {
        button.mLocalState = state;
        button.mDrawMode = drawMode;
        return button.createComponentSnapshot (button.getLocalBounds(), true, GetParam());
    }

    // Takes a point in the button's own 24-unit coordinates, multiplies it by the scale and
    // truncates it to a pixel index; for example, (6, 6) at scale 2 becomes pixel (12, 12).
    juce::Colour at (const juce::Image& image, float x, float y)
    {
        return orveltest::pixel (image, (int) (x * GetParam()), (int) (y * GetParam()));
    }

    // Declared before the button, so the processor it points to is built first and destroyed last.
    orveltest::UiTestProcessor pi;
    ZELThreeStateButton button { &pi };
};

TEST_P (ThreeStateButtonPainting, ModeZeroFillsTheDiscWithTheStatesGradient)
{
    button.mIcon.setData (BinaryData::Output_Clip_Small_svg, BinaryData::Output_Clip_Small_svgSize);

    // A state together with the gradient colours expected at its top-left start and bottom-right
    // end.
    struct Case { int state; juce::Colour from, to; };
    for (const auto& c : { Case { 0, Colors::MONO_700, Colors::MONO_800 }, Case { 1, Colors::BLUE_300, Colors::PURPS_200 },
                           Case { 2, Colors::RED_100, Colors::ORANGE_100 } })
    {
        const auto image = paintState (c.state, 0);
        // Near the gradient's start and end, inside the disc and off the 12-px icon.
        EXPECT_LT (orveltest::colourDistance (at (image, 6.0f, 6.0f), c.from), orveltest::colourDistance (at (image, 6.0f, 6.0f), c.to)) << c.state;
        EXPECT_LT (orveltest::colourDistance (at (image, 18.0f, 18.0f), c.to), orveltest::colourDistance (at (image, 18.0f, 18.0f), c.from)) << c.state;
        // The corner is outside the round disc, so it must be fully transparent.
        EXPECT_EQ (at (image, 0.0f, 0.0f).getAlpha(), 0);   // outside the disc
        // The icon in the middle is white.
        EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (image, image.getBounds().reduced ((int) (7 * GetParam())), c.from),
                                            Colors::MONO_000, 40)) << c.state;
    }

    // State 0's outline, not hovered.
    EXPECT_LT (orveltest::colourDistance (at (paintState (0, 0), 12.0f, 0.7f), Colors::MONO_900), 60);

    // A state outside 0..2 draws no disc.
    const auto other = paintState (3, 0);
    // At (4, 12) the pixel is inside where the disc would be but away from the centred icon, so
    // transparency here means no disc was drawn.
    EXPECT_EQ (at (other, 4.0f, 12.0f).getAlpha(), 0);
}

TEST_P (ThreeStateButtonPainting, OtherModesTintTheIconOnly)
{
    button.mIcon.setData (BinaryData::Output_Clip_Small_svg, BinaryData::Output_Clip_Small_svgSize);

    for (const auto& [state, colour] : { std::pair { 0, Colors::MONO_000 }, std::pair { 1, Colors::BLUE_100 }, std::pair { 2, Colors::ORANGE_100 } })
    {
        const auto image = paintState (state, 1);
        // Mode 1 draws no disc, so the point to the left of the icon stays transparent.
        EXPECT_EQ (at (image, 4.0f, 12.0f).getAlpha(), 0) << state;
        // Compared against transparent black, the most distinct colour in the whole image is the
        // icon's tint for that state.
        EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (image, image.getBounds(), juce::Colours::transparentBlack), colour, 40)) << state;
    }
}

// Runs each painting test at scale 1 and scale 2, with names ending in Scale1 and Scale2.
INSTANTIATE_TEST_SUITE_P (Scales, ThreeStateButtonPainting, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return "Scale" + std::to_string ((int) info.param); });
} // namespace
