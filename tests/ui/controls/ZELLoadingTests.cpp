// The spinner's geometry, colours and pace, and the loading button's two states.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "tests/support/PeerMouse.h"
#include "tests/support/PixelProbes.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/support/XDisplaySupport.h"
#include "ui/controls/ZELLoadingButton.h"

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
namespace Fonts = ZELInterfaceDefines::Fonts;

// One spinner layout: a component size and dot size, the dot index to check, and the bounds that
// dot should get.
struct DotCase
{
    const char* name;
    int width, height;
    float dotSize;
    // Index into mDotBounds. The cases use 0, 1, 2, 4 and 6, which sit at 45° steps clockwise from
    // the top.
    int dot;
    juce::Rectangle<float> expected;
};

class SpinnerDots : public ::testing::TestWithParam<DotCase> {};

// Each case sets mDotSize before setSize, so the bounds computed on resize use the case's dot
// size.
TEST_P (SpinnerDots, SitOnTheCircleOfTheSmallerSideClockwiseFromTheTop)
{
    orveltest::UiTestProcessor pi;
    ZELLoadingAnimation spinner (&pi);
    spinner.mDotSize = GetParam().dotSize;
    spinner.setSize (GetParam().width, GetParam().height);

    const auto dot = spinner.mDotBounds[(size_t) GetParam().dot];
    const auto expected = GetParam().expected;
    // Positions are compared within 1e-3 because the diagonal dot comes from a rounded cosine,
    // while sizes must match exactly.
    EXPECT_NEAR (dot.getX(), expected.getX(), 1.0e-3f);
    EXPECT_NEAR (dot.getY(), expected.getY(), 1.0e-3f);
    EXPECT_FLOAT_EQ (dot.getWidth(), expected.getWidth());
    EXPECT_FLOAT_EQ (dot.getHeight(), expected.getHeight());
}

// Offset of the 45° dot along each axis: the 45-pixel radius times cos 45°.
constexpr float r45 = 45.0f * 0.70710678f;

// Dots ride a circle of radius (smaller side - dot size) / 2 round the centre. For example, 160 x
// 60 with 8-pixel dots gives radius 26 about (80, 30), so the top dot starts at (76, 0) and the
// right one at (102, 26). Likewise, 40 x 90 with 4-pixel dots gives radius 18 about (20, 45),
// putting the left dot at (0, 43).
INSTANTIATE_TEST_SUITE_P (Layouts, SpinnerDots, ::testing::Values (
    DotCase { "Top", 100, 100, 10.0f, 0, { 45.0f, 0.0f, 10.0f, 10.0f } },
    DotCase { "UpperRight", 100, 100, 10.0f, 1, { 45.0f + r45, 45.0f - r45, 10.0f, 10.0f } },
    DotCase { "Right", 100, 100, 10.0f, 2, { 90.0f, 45.0f, 10.0f, 10.0f } },
    DotCase { "Bottom", 100, 100, 10.0f, 4, { 45.0f, 90.0f, 10.0f, 10.0f } },
    DotCase { "Left", 100, 100, 10.0f, 6, { 0.0f, 45.0f, 10.0f, 10.0f } },
    DotCase { "WideTop", 160, 60, 8.0f, 0, { 76.0f, 0.0f, 8.0f, 8.0f } },
    DotCase { "WideRight", 160, 60, 8.0f, 2, { 102.0f, 26.0f, 8.0f, 8.0f } },
    DotCase { "TallLeft", 40, 90, 4.0f, 6, { 0.0f, 43.0f, 4.0f, 4.0f } }),
    [] (const auto& info) { return std::string (info.param.name); });

// One colour check: the animation time, the dot, and how far its colour should sit from MONO_400
// towards MONO_100.
struct ColourCase
{
    const char* name;
    float time;
    int dot;
    float towardsMono100;   // 1 is MONO_100, 0 is MONO_400
};

class SpinnerColours : public ::testing::TestWithParam<ColourCase> {};

TEST_P (SpinnerColours, TheHeadIsMono100AndTheTailFadesByTheCube)
{
    orveltest::UiTestProcessor pi;
    ZELLoadingAnimation spinner (&pi);
    // Setting the time directly, with no vblank, fixes which dot is the head.
    spinner.mAnimationTime = GetParam().time;

    const auto expected = Colors::MONO_400.interpolatedWith (Colors::MONO_100, GetParam().towardsMono100);
    EXPECT_EQ (spinner.getDotColour (GetParam().dot), expected);
}

INSTANTIATE_TEST_SUITE_P (Times, SpinnerColours, ::testing::Values (
    ColourCase { "HeadAtZero", 0.0f, 0, 1.0f },
    ColourCase { "JustBehindTheHead", 0.0f, 7, 1.0f },
    ColourCase { "JustAheadOfTheHead", 0.0f, 1, 1.0f / 64.0f },
    ColourCase { "Opposite", 0.0f, 4, 125.0f / 512.0f },
    ColourCase { "StillTheTopAt124_9", 124.9f, 0, 1.0f },
    ColourCase { "NotYetDotOneAt124_9", 124.9f, 1, std::pow ((1.0f + (1.0f - 124.9f / 125.0f)) / 8.0f, 3.0f) },
    ColourCase { "DotOneAt125", 125.0f, 1, 1.0f },
    ColourCase { "AheadOfDotOneAt125", 125.0f, 2, 1.0f / 64.0f },
    ColourCase { "DarkensWithinItsEighth", 187.5f, 3, std::pow (2.5f / 8.0f, 3.0f) }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (Spinner, PaintsEachDotInItsColour)
{
    orveltest::UiTestProcessor pi;
    ZELLoadingAnimation spinner (&pi);
    spinner.mDotSize = 10.0f;
    spinner.setSize (100, 100);

    // The snapshot is at scale 2, so pixel (100, 10) is (50, 5) inside the top dot, (100, 190) is
    // inside bottom dot 4, and (100, 100) is the empty centre.
    const auto image = spinner.createComponentSnapshot (spinner.getLocalBounds(), true, 2.0f);
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 100, 10), Colors::MONO_100, 1));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (image, 100, 190), spinner.getDotColour (4), 1));
    EXPECT_EQ (orveltest::pixel (image, 100, 100).getAlpha(), 0);

    // Both flags start true, so the checks pass only if getInterceptsMouseClicks clears them.
    bool selfClicks = true, childClicks = true;
    spinner.getInterceptsMouseClicks (selfClicks, childClicks);
    EXPECT_FALSE (selfClicks);
    EXPECT_FALSE (childClicks);
}

TEST (Spinner, AdvancesByTheFrameIntervalWhileShowingAndWraps)
{
    // The window opened below needs a display.
    ORVEL_REQUIRE_DISPLAY();

    orveltest::UiTestProcessor pi;
    // A 30 fps interval: about 33.333 ms added per vblank.
    pi.global.frameIntervalMs = 1000.0 / 30.0;
    ZELLoadingAnimation spinner (&pi);
    spinner.setSize (16, 16);

    // 990 is one frame short of the 1000 ms cycle (eight dots of 125 ms), so the next step shows
    // the wrap.
    spinner.mAnimationTime = 990.0f;
    spinner.onVBlankCallback();   // not showing: it keeps its frame
    EXPECT_FLOAT_EQ (spinner.mAnimationTime, 990.0f);

    const orveltest::TestWindow window (spinner, 16, 16, { 900, 100 });   // clear of the window tests' windows
    spinner.onVBlankCallback();
    // 990 + 33.333 = 1023.333, which wraps by 1000 to 23.333.
    EXPECT_NEAR (spinner.mAnimationTime, 23.333f, 1.0e-3f);

    spinner.onVBlankCallback();
    EXPECT_NEAR (spinner.mAnimationTime, 56.667f, 1.0e-3f);
}

//==============================================================================
float widthOf (const juce::Font& font, const juce::String& text)
{
    // Width of the laid-out text, whitespace included, used to predict where the loading button
    // puts its spinner and text.
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    return glyphs.getBoundingBox (0, -1, true).getWidth();
}

// A 160 x 32 loading button, so its centre is (80, 16), with idle and loading texts and a counter
// of click actions.
struct LoadingButtonRig
{
    LoadingButtonRig()
    {
        button.setBounds (0, 0, 160, 32);
        button.setButtonTexts ("Download", "Downloading");
        button.setOnClick ([this] { ++actions; });
    }

    // Declared before the button, which is built after it and takes its address.
    orveltest::UiTestProcessor pi;
    ZELLoadingButton button { &pi };
    int actions = 0;
};

TEST (LoadingButton, StopWhileIdleChangesNothingAndStopRestoresTheIdleText)
{
    LoadingButtonRig rig;
    // Stopping while idle must leave the idle text, the enabled state and the hidden spinner as
    // they were.
    rig.button.stopLoading();
    EXPECT_EQ (rig.button.mButton->getButtonText(), "Download");
    EXPECT_TRUE (rig.button.mButton->isEnabled());
    EXPECT_FALSE (rig.button.mLoadingAnimation->isVisible());

    rig.button.startLoading();
    rig.button.mLoadingAnimation->mAnimationTime = 500.0f;
    rig.button.startLoading();   // ignored while loading: the spinner keeps its time
    EXPECT_EQ (rig.button.mLoadingAnimation->mAnimationTime, 500.0f);

    rig.button.setButtonTexts ("Update", "Updating");
    // While loading, the inner button shows no text; the new idle text is only stored for when
    // loading stops.
    EXPECT_TRUE (rig.button.mButton->getButtonText().isEmpty());
    EXPECT_EQ (rig.button.mIdleText, "Update");

    rig.button.stopLoading();
    EXPECT_EQ (rig.button.mButton->getButtonText(), "Update");
    EXPECT_TRUE (rig.button.mButton->isEnabled());
    EXPECT_FALSE (rig.button.mLoadingAnimation->isVisible());
    EXPECT_FALSE (rig.button.mLoadingAnimation->mCallVBlankCallback);
    EXPECT_FALSE (rig.button.mIsLoading);
}

TEST (LoadingButton, PlacesTheSpinnerByTheLoadingTextsWidth)
{
    LoadingButtonRig rig;
    const auto& font = rig.button.mButton->getButtonStyle().mFont;
    // t is the loading text's width in the button style's font.
    const auto t = widthOf (font, "Downloading");

    // The 16-pixel spinner is centred t/2 + 4 left of the middle, so its right edge lands at 84 -
    // t/2.
    EXPECT_EQ (rig.button.mLoadingAnimation->getBounds().getCentre(),
               juce::Point<int> (juce::roundToInt (80.0f - t / 2.0f - 4.0f), 16));
    EXPECT_EQ (rig.button.mLoadingAnimation->getWidth(), 16);

    // With no loading text, the spinner sits in the middle of the button.
    rig.button.setButtonTexts ("Download", {});
    EXPECT_EQ (rig.button.mLoadingAnimation->getBounds().getCentre(), juce::Point<int> (80, 16));
}

TEST (LoadingButton, DrawsTheLoadingTextEightPixelsRightOfTheSpinner)
{
    LoadingButtonRig rig;
    // Paints only paintOverChildren into a 160 x 32 image at scale 4, so the painted coordinates
    // below are divided by 4.
    const auto overlay = [&]
    {
        return orveltest::paintImage (160, 32, [&] (juce::Graphics& g) { rig.button.paintOverChildren (g); }, 4.0f);
    };

    EXPECT_TRUE (orveltest::paintedBounds (overlay()).isEmpty());   // idle: nothing over the button

    rig.button.startLoading();
    const auto painted = orveltest::paintedBounds (overlay());
    // Expected left edge of the loading text is 80 - t/2 + 12, which is 8 pixels right of the
    // spinner's right edge at 84 - t/2.
    const auto x = (int) (80.0f - widthOf (Fonts::INTERTEXT_BASE(), "Downloading") / 2.0f + 12.0f);
    EXPECT_NEAR ((float) painted.getX() / 4.0f, (float) x, 1.5f);
    EXPECT_NEAR ((float) painted.getX() / 4.0f - (float) rig.button.mLoadingAnimation->getRight(), 8.0f, 1.5f);
    EXPECT_TRUE (orveltest::colourNear (orveltest::mostDistinctColour (overlay(), painted, {}), Colors::MONO_100, 2));
}

TEST (LoadingButton, IsAStyleFourButtonWithItsOwnShadowOnInstead)
{
    LoadingButtonRig rig;
    EXPECT_EQ (rig.button.mButton->getButtonStyleValue(), ZELButtonStyle::NeumorphicV2);
    EXPECT_FALSE (rig.button.mButton->getClickingTogglesState());
    // The inner button's style shadow is off, and the loading button's own shadow is on in its
    // place.
    EXPECT_FALSE (rig.button.mButton->getButtonStyle().mShadow->isShadowEnabled());
    EXPECT_TRUE (rig.button.mButton->getButtonStyle().mShadow->getHideWhenDisabled());
    EXPECT_TRUE (rig.button.mShadow->isShadowEnabled());
    EXPECT_EQ (rig.button.mButton->getBounds(), rig.button.getLocalBounds());
    EXPECT_FLOAT_EQ (rig.button.mLoadingAnimation->mDotSize, 3.0f);
}
} // namespace
