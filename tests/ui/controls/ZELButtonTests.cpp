// The button: how it follows a parameter or a property of the real processor, the click
// helpers, and its painter's replacement. Its clicks are in window/ZELButtonClickTests.cpp.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "core/ZELSessionInfo.h"
#include "tests/ui/controls/ButtonTestSupport.h"
#include "ui/controls/ZELButtonStylesNeumorphic.h"
#include "ui/toolkit/ZELMouseHelpers.h"

#include <BinaryData.h>

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using orveltest::ButtonRig;
// The rig's parameter index, used to fetch the dry/wet parameter after the button is bound to it.
constexpr int dryWet = orveltest::dryWetIndex;

//==============================================================================
struct ModifierCase
{
    // Name shown in the test's suffix; it must be a valid identifier, so it has no spaces.
    const char* name;
    // Raw juce::ModifierKeys bit flags, combined with |.
    int flags;
    // Expected results of isPopupMenuClick and isCommandDown for these flags.
    bool popupMenuClick, command;
};

class MouseHelpers : public ::testing::TestWithParam<ModifierCase> {};

// Per the cases below, ctrl with or without a button counts as command. The right button, or ctrl
// with either button, is a popup click. Shift and alt change neither result.
TEST_P (MouseHelpers, ReadPopupMenuClicksAndCommandAsOnLinux)
{
    const juce::ModifierKeys keys (GetParam().flags);
    EXPECT_EQ (ZELMouseHelpers::isPopupMenuClick (keys), GetParam().popupMenuClick);
    EXPECT_EQ (ZELMouseHelpers::isCommandDown (keys), GetParam().command);
}

using K = juce::ModifierKeys;

// The last argument turns each case's name into the test's suffix, e.g.
// Modifiers/MouseHelpers.ReadPopupMenuClicksAndCommandAsOnLinux/CtrlAlone.
INSTANTIATE_TEST_SUITE_P (Modifiers, MouseHelpers, ::testing::Values (
    ModifierCase { "Left", K::leftButtonModifier, false, false },
    ModifierCase { "Right", K::rightButtonModifier, true, false },
    ModifierCase { "CtrlLeft", K::leftButtonModifier | K::ctrlModifier, true, true },
    ModifierCase { "CtrlRight", K::rightButtonModifier | K::ctrlModifier, true, true },
    ModifierCase { "ShiftLeft", K::leftButtonModifier | K::shiftModifier, false, false },
    ModifierCase { "CtrlAlone", K::ctrlModifier, false, true },
    ModifierCase { "AltLeft", K::leftButtonModifier | K::altModifier, false, false }),
    [] (const auto& info) { return std::string (info.param.name); });

//==============================================================================
struct ParameterFollowCase
{
    const char* name;
    // Second argument to updateFromParameter; the first is held at 0 throughout this suite.
    float mapped;
    // With invert set the expected state flips: 0 reads on and 1 reads off.
    bool invert, expectedOn;
};

class ButtonFollowsParameter : public ::testing::TestWithParam<ParameterFollowCase> {};

// The state is mapped != 0, flipped by mInvert; NaN compares unequal to zero, so it reads on. One
// update gives exactly one refresh and logs no onClick, so following a parameter never counts as a
// click.
TEST_P (ButtonFollowsParameter, OnWhenTheMappedValueIsNotZero)
{
    ButtonRig rig;
    int refreshes = 0;
    rig.button.mInvert = GetParam().invert;
    // Counts calls to the refresh hook, so the test can check that one update gives one refresh.
    rig.button.mOnToggleRefresh = [&] { ++refreshes; };

    rig.button.updateFromParameter (0.0f, GetParam().mapped);

    EXPECT_EQ (rig.button.getToggleState(), GetParam().expectedOn);
    EXPECT_EQ (refreshes, 1);
    EXPECT_FALSE (rig.log().contains ("onClick"));   // no click, no state message
}

INSTANTIATE_TEST_SUITE_P (Values, ButtonFollowsParameter, ::testing::Values (
    ParameterFollowCase { "Zero", 0.0f, false, false },
    ParameterFollowCase { "Half", 0.5f, false, true },
    ParameterFollowCase { "Negative", -1.0f, false, true },
    ParameterFollowCase { "NotANumber", std::nanf (""), false, true },
    ParameterFollowCase { "ZeroInverted", 0.0f, true, true },
    ParameterFollowCase { "OneInverted", 1.0f, true, false }),
    [] (const auto& info) { return std::string (info.param.name); });

// Binds the button to dry/wet at 0, then writes 0.6 from the host side; the button must pick this
// up through the parameter's notification, without the test calling updateFromParameter.
TEST (ButtonFollowsParameter, AHostChangeOfTheBoundParameterReachesIt)
{
    ButtonRig rig;
    rig.bindToDryWetAtZero();
    EXPECT_EQ (rig.button.getButtonText(), "Dry Wet");   // the bound parameter's name

    rig.parameter (dryWet).setValueNotifyingHost (0.6f);
    EXPECT_TRUE (rig.button.getToggleState());
}

struct PropertyFollowCase
{
    const char* name;
    // A juce::var, so the cases can store ints, bools and strings under the same property.
    juce::var stored;
    bool invert, expectedOn;
};

class ButtonFollowsProperty : public ::testing::TestWithParam<PropertyFollowCase> {};

// Only values that equal the int 1 turn the button on: 1, true and the text "1" do, while 2 and
// false do not. Invert flips each result.
TEST_P (ButtonFollowsProperty, OnOnlyForTheIntOne)
{
    ButtonRig rig;
    int refreshes = 0;
    rig.button.mInvert = GetParam().invert;
    rig.button.mOnToggleRefresh = [&] { ++refreshes; };
    // Binding reads the property once, so the refresh count is already 1 before any store.
    rig.button.setNodePropertyID (101010101, "ButtonTestFlag");

    // Writing the session tree property is what drives the button; the test never calls the button
    // itself.
    rig.recorded.processor.getSessionInfo()->mSessionTree.setProperty ("ButtonTestFlag", GetParam().stored, nullptr);

    EXPECT_EQ (rig.button.getToggleState(), GetParam().expectedOn);
    EXPECT_EQ (refreshes, 2);   // at binding, and at the change
}

INSTANTIATE_TEST_SUITE_P (Values, ButtonFollowsProperty, ::testing::Values (
    PropertyFollowCase { "One", 1, false, true },
    PropertyFollowCase { "Two", 2, false, false },
    PropertyFollowCase { "True", true, false, true },
    PropertyFollowCase { "False", false, false, false },
    PropertyFollowCase { "TextOne", "1", false, true },
    PropertyFollowCase { "TwoInverted", 2, true, true },
    PropertyFollowCase { "OneInverted", 1, true, false }),
    [] (const auto& info) { return std::string (info.param.name); });

// Icon 1's rotation takes mIconAngleOn when on and mIconAngleOff when off, so both angles must be
// set before the update that should use them.
TEST (ButtonIconAngle, FollowsTheToggleState)
{
    ButtonRig rig;
    rig.button.mIconAngleOn = 1.5f;
    rig.button.mIconAngleOff = 0.25f;

    rig.button.updateFromParameter (1.0f, 1.0f);
    EXPECT_FLOAT_EQ (rig.button.getButtonStyle().mIcon1.mRotation, 1.5f);

    rig.button.updateFromParameter (0.0f, 0.0f);
    EXPECT_FLOAT_EQ (rig.button.getButtonStyle().mIcon1.mRotation, 0.25f);
}

//==============================================================================
/** A painter of fixed size, 30 x 10. */
struct FixedSizeStyle : ZELButtonStyleBase
{
    using ZELButtonStyleBase::ZELButtonStyleBase;
    void paint (juce::Graphics&, bool, bool) override {}
    // Counts resizes, so the centring test can see that the painter was told of the new bounds.
    void resized() override { ++resizes; }
    // Returning true with the size below makes the button shrink to 30 x 10, centred on the bounds
    // it was given.
    bool hasFixedSize() const override { return true; }
    juce::Rectangle<int> getButtonSize() const override { return { 0, 0, 30, 10 }; }
    int resizes = 0;
};

// Setting the style the button already has keeps the same painter object, so icons set on that
// painter survive.
TEST (ButtonStyleChange, TheSameValueKeepsThePainterAndItsIcons)
{
    ButtonRig rig;
    rig.button.setButtonStyle (ZELButtonStyle::FlatSVG);
    auto* painter = &rig.button.getButtonStyle();
    painter->mIcon1.setData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);

    rig.button.setButtonStyle (ZELButtonStyle::FlatSVG);
    EXPECT_EQ (&rig.button.getButtonStyle(), painter);
    EXPECT_TRUE (rig.button.getButtonStyle().mIcon1.getSvgText().isNotEmpty());
}

// Walks every value from 40 down to 0. Each change builds a new painter that points back at the
// button and carries no icon over, except CheckBox, which brings its own. Value 41 is recorded but
// leaves the current painter in place.
TEST (ButtonStyleChange, EveryValueBuildsItsPainterAndAValueAbove40KeepsIt)
{
    ButtonRig rig;
    EXPECT_EQ (rig.button.getButtonStyleValue(), ZELButtonStyle::NeumorphicText);
    EXPECT_NE (dynamic_cast<ZELBS_NeumorphicText*> (&rig.button.getButtonStyle()), nullptr);

    for (int value = 40; value >= 0; --value)
    {
        auto* before = &rig.button.getButtonStyle();
        // An icon is put on the old painter each round, so an empty icon after the change shows
        // that the painter was replaced.
        before->mIcon1.setData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);
        rig.button.setButtonStyle ((ZELButtonStyle) value);

        EXPECT_EQ (rig.button.getButtonStyleValue(), (ZELButtonStyle) value);
        EXPECT_EQ (rig.button.getButtonStyle().mButton, &rig.button);

        // Only the check box brings its own icon.
        if (value != (int) ZELButtonStyle::CheckBox)
        {
            EXPECT_TRUE (rig.button.getButtonStyle().mIcon1.getSvgText().isEmpty()) << value;
        }
    }

    auto* kept = &rig.button.getButtonStyle();
    rig.button.setButtonStyle ((ZELButtonStyle) 41);
    EXPECT_EQ (&rig.button.getButtonStyle(), kept);
    EXPECT_EQ ((int) rig.button.getButtonStyleValue(), 41);
}

TEST (ButtonStyleChange, APainterOfFixedSizeCentresTheButtonOnItsBounds)
{
    ButtonRig rig;
    auto style = std::make_unique<FixedSizeStyle> (&rig.button);
    auto* fixed = style.get();
    // The value is stored as given with a custom painter, even one outside the range walked above.
    rig.button.setButtonStyleObject (std::move (style), (ZELButtonStyle) 99);
    EXPECT_EQ ((int) rig.button.getButtonStyleValue(), 99);

    rig.button.setBounds (10, 20, 101, 51);   // centre (60, 45), halves rounded toward zero
    // Half of 30 and half of 10 are taken off the centre: 60 - 15 = 45 and 45 - 5 = 40.
    EXPECT_EQ (rig.button.getBounds(), juce::Rectangle<int> (45, 40, 30, 10));
    EXPECT_GE (fixed->resizes, 1);
}

// Being disabled, whether through an ancestor or through the button itself, gives alpha 191/255
// (about 0.75); enabling again restores 1.
TEST (ButtonDimming, AlphaIs191Over255UnderADisabledAncestor)
{
    ButtonRig rig;
    juce::Component outer;
    // The button sits inside rig.content, so the button must be reached through it for the outer
    // component's enabled state to apply.
    outer.addAndMakeVisible (rig.content);

    outer.setEnabled (false);
    EXPECT_EQ (juce::roundToInt (rig.button.getAlpha() * 255.0f), 191);

    outer.setEnabled (true);
    EXPECT_EQ (rig.button.getAlpha(), 1.0f);

    rig.button.setEnabled (false);
    EXPECT_EQ (juce::roundToInt (rig.button.getAlpha() * 255.0f), 191);
}

// Checks the button's defaults at construction: it toggles on mouse down, takes no keyboard focus,
// has a cached image, is not connected and has no node ids.
TEST (ButtonConstruction, TogglesOnMouseDownWantsNoFocusAndIsBuffered)
{
    ButtonRig rig;
    EXPECT_TRUE (rig.button.getClickingTogglesState());
    EXPECT_TRUE (rig.button.getTriggeredOnMouseDown());
    EXPECT_FALSE (rig.button.getWantsKeyboardFocus());
    EXPECT_NE (rig.button.getCachedComponentImage(), nullptr);
    EXPECT_FALSE (rig.button.mIsConnected);
    EXPECT_TRUE (rig.button.mNodeIDs.isEmpty());

    // A painter's own defaults, before a style changes them.
    const FixedSizeStyle plain (&rig.button);
    EXPECT_FLOAT_EQ (plain.mFont.getHeightInPoints(), 14.0f);
    EXPECT_EQ (plain.mFont.getTypefaceName(), juce::Font::getDefaultSansSerifFontName());
    EXPECT_EQ (plain.mColours.off, ZELInterfaceDefines::Colors::MONO_100);
    EXPECT_EQ (plain.mColours.onHover, ZELInterfaceDefines::Colors::PURPS_100);
    EXPECT_EQ (plain.mJustification, juce::Justification (juce::Justification::centred));
    // The painter's shadow starts with no target.
    EXPECT_EQ (plain.mShadow->getTarget(), nullptr);
    EXPECT_FALSE (plain.mSpareFlag);
    EXPECT_EQ (plain.mCornerRadius, 0.0f);
}
} // namespace
