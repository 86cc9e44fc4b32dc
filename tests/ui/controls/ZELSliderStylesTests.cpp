// The slider and meter-slider styles: the factory's groups and their answers, what tracks,
// value fills and thumbs paint at scale 1 and 2, the meters and the modulation lines.
#include "tests/support/PixelProbes.h"
#include "tests/support/RecordingProcessor.h"
#include "tests/support/UiTestProcessor.h"
#include "tests/support/XDisplaySupport.h"
#include "tests/ui/controls/KnobTestSupport.h"
#include "tests/ui/controls/SliderTestSupport.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELProcessorNodeBase.h"
#include "managers/ZELModulationManager.h"
#include "ui/controls/ZELSliderKnobLayerGroups.h"
#include "ui/controls/ZELSliderLayers.h"
#include "ui/controls/ZELSliderModulationLines.h"

#include <gtest/gtest.h>

namespace test_zel_slider_styles_tests
{
namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::pixel;

// These are indices into the processor's parameter table, used both for binding and for
// getParameters.
constexpr int inputGain = 0, outputGain = 1, dryWet = 2, cutoffFollow = 9;

/** The colour at a point in knob coordinates of an image painted at a scale. */
juce::Colour at (const juce::Image& image, float scale, float x, float y)
{
    return pixel (image, (int) std::floor (x * scale), (int) std::floor (y * scale));
}

juce::Image snapshot (juce::Component& component, float scale)
{
    return component.createComponentSnapshot (component.getLocalBounds(), true, scale);
}

ZELSliderKnobLayerGroup& groupOf (ZELParameterKnob& knob)
{
    // The reference cast throws std::bad_cast when the knob's group is not a slider group, which
    // fails the test.
    return dynamic_cast<ZELSliderKnobLayerGroup&> (*knob.getLayerGroup());
}

//==============================================================================
struct StyleAnswers
{
    int style;
    juce::Rectangle<int> container, knob, modSlider, modDropdown;
    float labelWidth;
    int labelY;
    // drag holds a juce::Slider style as an int and is compared with both the group's drag type
    // and the knob's slider style.
    int drag;
    bool buffered;
    // labelJustification holds juce::Justification flags, and labelLayout is compared with the
    // group's getLabelLayout.
    int labelJustification;
    int labelLayout;
    bool extraSmallFont;
};

// These short names keep the rows below on one line each.
constexpr int H = juce::Slider::LinearHorizontal, V = juce::Slider::LinearVertical;
constexpr int bottom = juce::Justification::centredBottom;

// There is one row per slider style from 6 to 13; styles 10 and 11 are the meters, the only rows
// that are not buffered to an image.
const StyleAnswers styleAnswers[] = {
    { 6, { 0, 0, 115, 46 }, { 0, 4, 115, 20 }, { 4, 24, 15, 15 }, { 96, 24, 15, 15 }, 0.7f, 20, H, true, bottom, 0, false },
    { 7, { 0, 0, 34, 92 }, { 0, 6, 34, 72 }, { 1, 8, 12, 12 }, { 1, 20, 12, 12 }, 0.9f, 0, V, true, bottom, 0, false },
    { 8, { 0, 0, 40, 64 }, { 0, 0, 40, 44 }, { 1, 1, 12, 12 }, { 1, 13, 12, 12 }, 1.0f, 0, V, true, bottom, 0, false },
    { 9, { 0, 0, 189, 48 }, { 0, 4, 189, 26 }, { 6, 31, 15, 15 }, { 24, 31, 15, 15 }, 0.5f, 31, H, true, bottom, 0, false },
    { 10, { 0, 0, 180, 30 }, { 19, 0, 156, 30 }, { 1, 1, 15, 15 }, { 1, 16, 15, 15 }, 1.0f, 224, H, false, bottom, 0, false },
    { 11, { 0, 0, 40, 176 }, { 5, 0, 30, 156 }, { 0, 161, 15, 15 }, { 21, 160, 17, 17 }, 1.0f, 224, V, false, bottom, 0, false },
    { 12, { 0, 0, 130, 22 }, { 37, 0, 93, 10 }, { 16, 4, 15, 15 }, { 0, 4, 15, 15 }, 0.7f, 10, H, true, juce::Justification::centred, 1, true },
    { 13, { 0, 0, 317, 20 }, { 38, 0, 239, 20 }, { 17, 3, 15, 15 }, { 0, 3, 15, 15 }, 0.8f, 0, H, true, juce::Justification::centredLeft, 0, false },
};

// Each instance receives one row through GetParam.
class SliderStyleGroups : public ::testing::TestWithParam<StyleAnswers>
{
protected:
    orveltest::UiTestProcessor pi;
};

TEST_P (SliderStyleGroups, AnswerTheirRowAndStackMouseTransparentLayersInOrder)
{
    const auto& expected = GetParam();
    ZELParameterKnob knob (&pi);
    // The knob is placed before the style is set, so the bounds check shows that only the size
    // changes.
    knob.setTopLeftPosition (7, 9);
    ASSERT_TRUE (knob.setKnobStyle ((ZELParameterKnobStyle) expected.style));
    auto& group = groupOf (knob);

    EXPECT_EQ (group.getKnobContainerSize(), expected.container);
    EXPECT_EQ (group.getParameterKnobBounds(), expected.knob);
    EXPECT_EQ (group.getModSliderBounds(), expected.modSlider);
    EXPECT_EQ (group.getModDropdownBounds(), expected.modDropdown);
    EXPECT_FLOAT_EQ (group.getLabelWidth(), expected.labelWidth);
    EXPECT_EQ (group.getLabelY(), expected.labelY);
    EXPECT_EQ (group.getDragType(), expected.drag);
    EXPECT_EQ ((int) knob.getSliderStyle(), expected.drag);
    EXPECT_EQ (group.shouldBufferToImage(), expected.buffered);
    EXPECT_EQ (group.getLabelJustification(), juce::Justification (expected.labelJustification));
    EXPECT_EQ (group.getLabelLayout(), expected.labelLayout);
    EXPECT_EQ (group.getLabelFont(), expected.extraSmallFont ? ZELInterfaceDefines::Fonts::INTERTEXT_XSM()
                                                             : ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    EXPECT_TRUE (group.hasFixedSize());
    EXPECT_TRUE (group.hasLabel());
    EXPECT_EQ (group.getLabelColorLight(), Colors::MONO_100);

    EXPECT_EQ (knob.getBounds(), expected.knob.withPosition (7, 9));

    // Plain sliders: track, lines, thumb; meters: lines A, lines B, track, thumb.
    const auto index = [&group] (juce::Component& c) { return group.getIndexOfChildComponent (&c); };
    // Only the two meter styles have a second lines layer.
    const auto meter = expected.style == 10 || expected.style == 11;
    // The expected counts are unsigned to match the return type of getNumLines.
    ASSERT_EQ (group.getNumLines(), meter ? 2u : 1u);

    if (meter)
    {
        EXPECT_LT (index (group.getLines (0)), index (group.getLines (1)));
        EXPECT_LT (index (group.getLines (1)), index (group.getTrack()));
    }
    else
    {
        // In plain sliders the track lies under the lines layer, and in meters it lies above both
        // lines layers; in both kinds the thumb is on top.
        EXPECT_LT (index (group.getTrack()), index (group.getLines (0)));
    }

    EXPECT_LT (index (group.getLines (0)), index (group.getThumb()));
    EXPECT_LT (index (group.getTrack()), index (group.getThumb()));

    for (auto* layer : { (juce::Component*) &group, (juce::Component*) &group.getTrack(), (juce::Component*) &group.getThumb(),
                         (juce::Component*) &group.getLines (0) })
        EXPECT_EQ (layer->getLocalBounds(), knob.getLocalBounds());

    // Every point of the drawing reaches the knob, the meter's too.
    knob.setVisible (true);

    // This grid of every second pixel is finer than the rotary test's, because some slider styles
    // are only 10 or 20 px tall.
    for (int y = 0; y < knob.getHeight(); y += 2)
        for (int x = 0; x < knob.getWidth(); x += 2)
            ASSERT_EQ (knob.getComponentAt (x, y), &knob) << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P (Styles, SliderStyleGroups, ::testing::ValuesIn (styleAnswers),
                          [] (const auto& info) { return "Style" + std::to_string (info.param.style); });

TEST (SliderStyleFactory, ChangesTheDragDirectionOnlyWhenTheStyleAsksForAnother)
{
    orveltest::UiTestProcessor pi;
    ZELParameterKnob knob (&pi);
    ASSERT_TRUE (knob.setKnobStyle (MacroSmall));
    // Switching from a rotary style to a horizontal one changes the drag direction and resizes the
    // knob to that style's bounds.
    ASSERT_TRUE (knob.setKnobStyle (SliderHorizontalSmall));
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 115, 20));

    // The thumb pointer turns null even though the direction stays horizontal, so every style
    // change builds a new group.
    juce::Component::SafePointer<juce::Component> oldThumb (&groupOf (knob).getThumb());
    ASSERT_TRUE (knob.setKnobStyle (SliderHorizontalTiny));
    EXPECT_EQ (oldThumb, nullptr);
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearHorizontal);
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 93, 10));

    ASSERT_TRUE (knob.setKnobStyle (SliderVerticalMeterLarge));
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearVertical);
    // After each change the knob still holds one child: the new group.
    EXPECT_EQ (knob.getNumChildComponents(), 1);
}

TEST (SliderStyleFactory, GivesTheMeterItsBarsAndEveryLinesLayerItsRow)
{
    orveltest::UiTestProcessor pi;
    ZELParameterKnob knob (&pi);
    ASSERT_TRUE (knob.setKnobStyle (SliderHorizontalMeterLarge));
    auto& group = groupOf (knob);
    auto& track = dynamic_cast<ZELSliderMeterTrack&> (group.getTrack());

    // Each of the two bars is 152 wide from x 2 and 5 high; they sit at y 9 and y 16, 2 px apart.
    EXPECT_EQ (track.mMeter.mBarA, juce::Rectangle<float> (2.0f, 9.0f, 152.0f, 5.0f));
    EXPECT_EQ (track.mMeter.mBarB, juce::Rectangle<float> (2.0f, 16.0f, 152.0f, 5.0f));
    EXPECT_EQ (track.mMeter.getParentComponent(), &track);
    EXPECT_EQ (track.mMeter.getBounds(), track.getLocalBounds());
    EXPECT_TRUE (track.mMeter.mHorizontal);
    // The two lines layers take the rows above and below the bars, at y 4..7 and y 23..26.
    EXPECT_EQ (group.getLines (0).mRectangle, juce::Rectangle<float> (2.0f, 4.0f, 152.0f, 3.0f));
    EXPECT_EQ (group.getLines (1).mRectangle, juce::Rectangle<float> (2.0f, 23.0f, 152.0f, 3.0f));
    // The second lines layer paints no value fill, so the fill appears only once.
    EXPECT_TRUE (group.getLines (1).mValueFillColour.isTransparent());
    // Before the meter binds to a parameter, its floor stays at -60.
    EXPECT_EQ (track.mMeter.mBallistics.mFloor, -60.0f);

    ASSERT_TRUE (knob.setKnobStyle (SliderVerticalMeterLarge));
    auto& vertical = dynamic_cast<ZELSliderMeterTrack&> (groupOf (knob).getTrack());
    EXPECT_FALSE (vertical.mMeter.mHorizontal);
    // The vertical meter turns the layout: the second lines column is 3 wide at x 18.
    EXPECT_EQ (groupOf (knob).getLines (1).mRectangle, juce::Rectangle<float> (18.0f, 2.0f, 3.0f, 152.0f));
}

//==============================================================================
class SliderPainting : public ::testing::TestWithParam<float>
{
protected:
    /** A knob of the style bound to its own parameter of the table at a normalised value. */
    ZELParameterKnob& make (int style, int parameterIndex, float normalised)
    {
        // The vector owns each parameter for the life of the test, because the knob bound to it
        // holds only a raw pointer.
        parameters.push_back (orveltest::makeParameter (parameterIndex, &pi, normalised));
        knobs.push_back (std::make_unique<ZELParameterKnob> (&pi));
        auto& knob = *knobs.back();
        EXPECT_TRUE (knob.setKnobStyle ((ZELParameterKnobStyle) style));
        // bindKnob ties the knob to the parameter, so the knob paints that parameter's mapped
        // value.
        orveltest::bindKnob (knob, parameters.back().get());
        return knob;
    }

    /** An unbound knob of the style at proportion p of 0..1. */
    ZELParameterKnob& makeUnbound (int style, double p)
    {
        knobs.push_back (std::make_unique<ZELParameterKnob> (&pi));
        auto& knob = *knobs.back();
        EXPECT_TRUE (knob.setKnobStyle ((ZELParameterKnobStyle) style));
        knob.setRange (0.0, 1.0);
        // As in makeKnob, no notification is sent, and an unbound knob paints only this stored
        // value.
        knob.setValue (p, juce::dontSendNotification);
        return knob;
    }

    orveltest::UiTestProcessor pi;
    // parameters is declared before knobs, so the knobs are destroyed first and no knob outlives
    // its parameter.
    std::vector<std::unique_ptr<ZELParameter>> parameters;
    std::vector<std::unique_ptr<ZELParameterKnob>> knobs;
};

TEST_P (SliderPainting, DryWetThumbOverhangsTheTrackWithTheFillLeftOfItOnly)
{
    const auto scale = GetParam();
    auto& knob = make (SliderHorizontalDryWet, dryWet, 0.5f);
    const auto image = snapshot (knob, scale);

    // The white tab at 26 + 0.5 * 187 = 119.5, from y 0.5 to 18.5, 6.5 px beyond the 5-px track.
    for (const float y : { 1.0f, 3.0f, 9.0f, 16.0f, 17.5f })
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 119.0f, y), Colors::MONO_000, 3)) << y;

    // Below y 18.5 and beyond the tab's width the image is transparent, so the tab ends where the
    // comment says.
    EXPECT_EQ (at (image, scale, 119.0f, 19.0f).getAlpha(), 0);
    EXPECT_EQ (at (image, scale, 122.0f, 3.0f).getAlpha(), 0);

    // The fill left of the thumb, the track right of it.
    EXPECT_TRUE (orveltest::colourNear (at (image, scale, 70.0f, 9.5f), Colors::MONO_300, 3));
    const auto right = at (image, scale, 170.0f, 9.5f);
    EXPECT_LT (orveltest::colourDistance (right, Colors::MONO_400), orveltest::colourDistance (right, Colors::MONO_300)) << right.toString();

    // "Dry" in its 26-px box before the track.
    EXPECT_GT (orveltest::paintedBounds (image.getClippedImage ({ 0, 0, (int) (26 * scale), (int) (20 * scale) })).getWidth(), 0);
}

TEST_P (SliderPainting, PillThumbsSitOnTheTrackEndsAtTheExtremes)
{
    const auto scale = GetParam();

    // Small: track 9..106, body 8 wide, stripe 4 wide; Large: track 6..183, body 12, stripe 8.
    struct Pill { int style; float start, end, half, stripe, freeY; };
    // start and end are the track ends; half is half the body width, stripe is half the stripe
    // width, and freeY is the row sampled.
    for (const auto& pill : { Pill { SliderHorizontalSmall, 9.0f, 106.0f, 4.0f, 2.0f, 8.0f }, Pill { SliderHorizontalLarge, 6.0f, 183.0f, 6.0f, 4.0f, 12.0f } })
    {
        // At p 0 the thumb is centred on the track start, and at p 1 on its end.
        for (const auto& [p, cx] : { std::pair { 0.0, pill.start }, std::pair { 1.0, pill.end } })
        {
            auto& knob = makeUnbound (pill.style, p);
            const auto image = snapshot (knob, scale);
            const auto y = pill.freeY;

            // Moving outward, the samples step from the stripe to the body's edge and then just
            // past it, where MONO_400 must no longer appear.
            EXPECT_TRUE (orveltest::colourNear (at (image, scale, cx - 0.5f, y), Colors::MONO_700, 3)) << pill.style << " " << p;
            EXPECT_TRUE (orveltest::colourNear (at (image, scale, cx - pill.stripe + 0.25f, y), Colors::MONO_700, 3)) << pill.style << " " << p;
            EXPECT_TRUE (orveltest::colourNear (at (image, scale, cx - pill.half + 0.25f, y), Colors::MONO_400, 3)) << pill.style << " " << p;
            EXPECT_TRUE (orveltest::colourNear (at (image, scale, cx + pill.half - 0.75f, y), Colors::MONO_400, 3)) << pill.style << " " << p;
            EXPECT_FALSE (orveltest::colourNear (at (image, scale, cx + pill.half + 0.5f, y), Colors::MONO_400, 3)) << pill.style << " " << p;
        }
    }
}

TEST_P (SliderPainting, BarThumbsAreCutByTheRoundedTrackEnds)
{
    const auto scale = GetParam();

    // Tiny at the minimum: only the right half of the bar shows; its inner line at x 0..1.
    {
        const auto image = snapshot (makeUnbound (SliderHorizontalTiny, 0.0), scale);
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 0.6f, 7.5f), Colors::MONO_300, 4));
        // Alpha below 200 at the corner shows that the rounded track end clips the bar.
        EXPECT_LT (at (image, scale, 0.0f, 5.0f).getAlpha(), 200);   // the rounded corner
    }
    {
        const auto image = snapshot (makeUnbound (SliderHorizontalTiny, 1.0), scale);
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 92.4f, 7.5f), Colors::MONO_300, 4));
        EXPECT_EQ (at (image, scale, 93.5f, 7.5f).getAlpha(), 0);
    }

    // Vertical styles: the top at the maximum, the bottom at the minimum.
    for (const auto style : { SliderVerticalSmall, SliderVerticalMini })
    {
        // The style's row is dereferenced without a null check; its track rectangle supplies the
        // ends sampled below.
        const auto& row = *findSliderKnobStyle (style);
        const auto& r = row.track;
        const auto cx = r.getCentreX();

        const auto top = snapshot (makeUnbound (style, 1.0), scale);
        // The bar's inner line lies 1.5 px inside the track end, and 4.5 px in it is gone.
        EXPECT_TRUE (orveltest::colourNear (at (top, scale, cx, r.getY() + 1.5f), Colors::MONO_300, 4)) << style;
        EXPECT_FALSE (orveltest::colourNear (at (top, scale, cx, r.getY() + 4.5f), Colors::MONO_300, 4)) << style;
        // Just outside the top end, alpha stays below 40.
        EXPECT_LT (at (top, scale, cx, r.getY() - 0.5f).getAlpha(), 40) << style;   // at most the track's shadow

        const auto low = snapshot (makeUnbound (style, 0.0), scale);
        EXPECT_TRUE (orveltest::colourNear (at (low, scale, cx, r.getBottom() - 1.5f), Colors::MONO_300, 4)) << style;
        EXPECT_FALSE (orveltest::colourNear (at (low, scale, cx, r.getBottom() - 4.5f), Colors::MONO_300, 4)) << style;
    }
}

TEST_P (SliderPainting, TheValueFillStartsAtTheLowEndAlsoForRangesAroundZero)
{
    const auto scale = GetParam();

    // Cutoff Mod runs -2..2: at 0 the fill covers the left half, up to 9 + 97 / 2.
    auto& knob = make (SliderHorizontalSmall, cutoffFollow, 0.5f);
    ASSERT_NEAR (knob.getValue(), 0.0, 1.0e-6);
    const auto image = snapshot (knob, scale);
    // With the track at 9..106 the fill ends at 57.5, so x 20 and 40 lie inside it and x 80 lies
    // outside.
    EXPECT_TRUE (orveltest::colourNear (at (image, scale, 20.0f, 8.5f), Colors::MONO_900, 4));
    EXPECT_TRUE (orveltest::colourNear (at (image, scale, 40.0f, 8.5f), Colors::MONO_900, 4));
    EXPECT_TRUE (orveltest::colourNear (at (image, scale, 80.0f, 8.5f), Colors::MONO_300, 4));

    // Vertical: from the bottom up.
    auto& vertical = make (SliderVerticalMini, dryWet, 0.25f);
    const auto tall = snapshot (vertical, scale);
    // At 0.25 the fill covers the lower part of the track: y 42 is filled and y 12 is not.
    EXPECT_TRUE (orveltest::colourNear (at (tall, scale, 20.0f, 42.0f), Colors::MONO_300, 4));
    EXPECT_FALSE (orveltest::colourNear (at (tall, scale, 20.0f, 12.0f), Colors::MONO_300, 4));

    // Unbound: no fill at all.
    const auto unbound = snapshot (makeUnbound (SliderHorizontalSmall, 1.0), scale);
    // The loose tolerance of 30 means even a faint fill on the unbound knob fails the check.
    EXPECT_FALSE (orveltest::colourNear (at (unbound, scale, 40.0f, 8.5f), Colors::MONO_900, 30));
}

TEST_P (SliderPainting, MeterTabsStandAboveAndBelowTheBars)
{
    const auto scale = GetParam();
    auto& knob = makeUnbound (SliderHorizontalMeterLarge, 0.5);
    const auto image = snapshot (knob, scale);

    // tx = 2 + 0.5 * 152 - 2 = 76: tabs over x 76..80, y 2.5..8.5 and 21.5..27.5; bars y 9..21.
    const auto tab = at (image, scale, 78.0f, 5.5f);
    // The tab colour is compared with a fixed colour by distance, not equality, which allows for
    // antialiasing.
    EXPECT_LT (orveltest::colourDistance (tab, juce::Colour (0xff7f8a9f)), 60) << tab.toString();
    EXPECT_LT (orveltest::colourDistance (at (image, scale, 78.0f, 24.5f), juce::Colour (0xff7f8a9f)), 60);
    // At y 1, above the tab's top at 2.5, nothing is painted.
    EXPECT_EQ (at (image, scale, 78.0f, 1.0f).getAlpha(), 0);
    EXPECT_TRUE (orveltest::colourNear (at (image, scale, 40.0f, 11.0f), Colors::MONO_700, 2));
    EXPECT_TRUE (orveltest::colourNear (at (image, scale, 40.0f, 18.0f), Colors::MONO_700, 2));
    EXPECT_EQ (at (image, scale, 40.0f, 15.0f).getAlpha(), 0);   // between the bars

    auto& vertical = makeUnbound (SliderVerticalMeterLarge, 1.0);
    const auto tall = snapshot (vertical, scale);
    // ty = 2 - 2 = 0: tabs at x 2.5..8.5 and 21.5..27.5, y 0..4.
    EXPECT_LT (orveltest::colourDistance (at (tall, scale, 5.5f, 2.0f), juce::Colour (0xff7f8a9f)), 60);
    EXPECT_LT (orveltest::colourDistance (at (tall, scale, 24.5f, 2.0f), juce::Colour (0xff7f8a9f)), 60);
}

INSTANTIATE_TEST_SUITE_P (Scales, SliderPainting, ::testing::Values (1.0f, 2.0f),
                          [] (const auto& info) { return "Scale" + std::to_string ((int) info.param); });

//==============================================================================
/** A meter slider on the real processor's output parameter, on the desktop. */
class SliderMeters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ORVEL_REQUIRE_DISPLAY();
        // Index 1 of the processor's parameter list is cast to ZELParameter, and the result is
        // null if it is of another type.
        parameter = dynamic_cast<ZELParameter*> (processor.processor.getParameters()[outputGain]);
        ASSERT_NE (parameter, nullptr);
        knob = std::make_unique<ZELParameterKnob> (&processor.processor);
        ASSERT_TRUE (knob->setKnobStyle (SliderHorizontalMeterLarge));
        knob->connectToParameter (outputGain);
        knob->setTopLeftPosition (20, 20);
        // The meter's source is the graph node named by the parameter's nodeId, and setPeaks
        // writes to that node.
        node = processor.processor.getAudioGraphManagerInterface()->getNodeProcessor (parameter->getParamInfo().nodeId);
        ASSERT_NE (node, nullptr);
    }

    void TearDown() override
    {
        // The knob is removed from the desktop only if a test added it there.
        if (knob != nullptr && knob->isOnDesktop())
            knob->removeFromDesktop();
    }

    // The meter is reached through the current group, so this must be called again after any style
    // change.
    ZELSliderMeter& meter() { return dynamic_cast<ZELSliderMeterTrack&> (groupOf (*knob).getTrack()).mMeter; }

    void show()
    {
        knob->addToDesktop (0);
        knob->setVisible (true);
    }

    // Each call advances the meter's ballistics by one step directly, without waiting for a
    // display refresh.
    void frames (int count)
    {
        for (int i = 0; i < count; ++i)
            meter().onVBlankCallback();
    }

    void setPeaks (float left, float right)
    {
        node->setMeterValue ("OUTPUT_AMP_LEFT", left);
        node->setMeterValue ("OUTPUT_AMP_RIGHT", right);
    }

    orveltest::RecordedProcessor processor;
    ZELParameter* parameter = nullptr;
    ZELProcessorNodeBase* node = nullptr;
    std::unique_ptr<ZELParameterKnob> knob;
};

TEST_F (SliderMeters, BindOnTheFirstShowingFrameWithAFloorAsWideAsTheRange)
{
    frames (3);
    // Frames sent before the knob is shown do not bind the meter, so the floor keeps its default.
    EXPECT_FALSE (meter().mIsBound);   // never shown
    EXPECT_EQ (meter().mBallistics.mFloor, -60.0f);

    show();
    frames (1);
    EXPECT_TRUE (meter().mIsBound);
    // After one frame on screen the floor and ceiling become -72 and 0.
    EXPECT_EQ (meter().mBallistics.mFloor, -72.0f);
    EXPECT_EQ (meter().mBallistics.mCeiling, 0.0f);
}

TEST_F (SliderMeters, LevelsFillTheirShareOfTheBarAndAClipFillsItWithARedMark)
{
    show();
    // The left and right peaks are 0.5 and 0.25, and 120 frames let the fast levels settle.
    setPeaks (0.5f, 0.25f);
    frames (120);

    const auto& b = meter().mBallistics;
    // The widths fit a dB scale from -72 to 0: 0.5 is about -6.02 dB, (72 - 6.02) / 72 * 152 =
    // 139.3; 0.25 is about -12.04 dB, giving 126.6.
    EXPECT_NEAR (meter().proportionOf (b.mFastLevel[0]) * 152.0f, 139.3f, 0.2f);
    EXPECT_NEAR (meter().proportionOf (b.mFastLevel[1]) * 152.0f, 126.6f, 0.2f);

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = snapshot (*knob, scale);
        // Bar A (y 9..14) filled to x 2 + 139.3, bar B (y 16..21) to 2 + 126.6.
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 140.0f, 11.0f), Colors::PURPS_200, 3));
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 142.0f, 11.0f), Colors::MONO_700, 3));
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 127.5f, 18.0f), Colors::PURPS_200, 3));
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 130.0f, 18.0f), Colors::MONO_700, 3));
    }

    // A clip on the left only: the whole bar and a red mark at its far end, fading.
    setPeaks (1.0f, 0.25f);
    frames (1);
    auto image = snapshot (*knob, 1.0f);
    // A left peak of 1.0 fills bar A to its end (2 + 152 = 154) and paints red near x 153, while
    // bar B shows no red.
    EXPECT_TRUE (orveltest::colourNear (at (image, 1.0f, 153.0f, 11.0f), Colors::RED_100, 3));
    EXPECT_TRUE (orveltest::colourNear (at (image, 1.0f, 150.0f, 11.0f), Colors::PURPS_200, 3));
    EXPECT_FALSE (orveltest::colourNear (at (image, 1.0f, 153.0f, 18.0f), Colors::RED_100, 40));

    setPeaks (0.0f, 0.0f);
    // After 30 frames the clip mark is fading but not gone, and after 70 it has vanished.
    frames (30);
    EXPECT_GT (b.mClipAlpha[0], 0.0f);
    EXPECT_LT (b.mClipAlpha[0], 1.0f);
    frames (40);
    EXPECT_EQ (b.mClipAlpha[0], 0.0f);
}

TEST_F (SliderMeters, FallingLevelsShowTheSlowLevelTranslucentOnBothBars)
{
    show();
    setPeaks (0.5f, 0.5f);
    frames (120);
    setPeaks (0.0f, 0.5f);
    // Six frames after the left peak drops, the slow level still lies above the fast one; the
    // ASSERT makes sure a translucent segment exists to sample.
    frames (6);

    const auto& b = meter().mBallistics;
    ASSERT_GT (b.mSlowLevel[0], b.mFastLevel[0]);
    const auto image = snapshot (*knob, 1.0f);
    // The sample lies 2 px inside the end of the slow segment, which starts at x 2 like the bar.
    const auto slowX = 2.0f + meter().proportionOf (b.mSlowLevel[0]) * 152.0f - 2.0f;
    const auto translucent = at (image, 1.0f, slowX, 11.0f);
    EXPECT_NE (translucent, Colors::PURPS_200) << translucent.toString() << " " << slowX << " " << b.mSlowLevel[0] << " " << b.mFastLevel[0];
    // The expected colour is PURPS_200 at alpha 0x99 laid over the empty bar's MONO_700.
    EXPECT_LT (orveltest::colourDistance (translucent, Colors::MONO_700.overlaidWith (Colors::PURPS_200.withAlpha ((juce::uint8) 0x99))), 60)
        << translucent.toString() << " " << slowX << " " << b.mSlowLevel[0] << " " << b.mFastLevel[0];
    // The sample must also be nearer the fill colour than the empty bar is, so it cannot pass as
    // unfilled.
    EXPECT_LT (orveltest::colourDistance (translucent, Colors::PURPS_200), orveltest::colourDistance (Colors::MONO_700, Colors::PURPS_200));
}

TEST_F (SliderMeters, HidingReturnsTheMeterToTheFloor)
{
    show();
    setPeaks (0.5f, 0.5f);
    frames (60);
    // This ASSERT makes sure the level has risen, so that the drop after hiding can be seen.
    ASSERT_GT (meter().mBallistics.mFastLevel[0], -10.0f);

    knob->setVisible (false);
    frames (1);
    // A single frame after hiding puts both levels back at the -72 floor.
    EXPECT_EQ (meter().mBallistics.mFastLevel[0], -72.0f);
    EXPECT_EQ (meter().mBallistics.mSlowLevel[1], -72.0f);
}

//==============================================================================
/** The modulation lines of a slider on the real processor, behind a graph that reports a
    modulator connection into every parameter channel. */
class SliderModulationLines : public ::testing::Test
{
protected:
    void SetUp() override
    {
        parameter = dynamic_cast<ZELParameter*> (processor.processor.getParameters()[dryWet]);
        ASSERT_NE (parameter, nullptr);
        // Dry/wet starts at 0, so the knob binds with an empty fill.
        parameter->setValue (0.0f);
        ASSERT_TRUE (knob.setKnobStyle (SliderHorizontalSmall));
        knob.connectToParameter (dryWet);
        manager = processor.processor.getModulationManager();
    }

    juce::Image paintLines (int slot, float scale = 1.0f)
    {
        auto& lines = groupOf (knob).getLines (0);
        // The lines layer is painted directly into an image of the knob's size, first its own
        // paint and then the modulation for the slot; slot -1 shows no slot.
        return orveltest::paintImage (knob.getWidth(), knob.getHeight(), [&] (juce::Graphics& g)
                                      {
                                          lines.paint (g);
                                          lines.paintModulation (g, slot);
                                      }, scale);
    }

    orveltest::RecordedProcessor processor;
    // Members are built in declaration order, so the processor exists before connected, and
    // connected before the knob that uses it.
    orveltest::ConnectedInterface connected { processor.processor, processor.log };
    ZELParameterKnob knob { &connected };
    ZELParameter* parameter = nullptr;
    ZELModulationManager* manager = nullptr;
};

TEST_F (SliderModulationLines, WithoutAShownSlotOnlyTheValueFillIsDrawn)
{
    parameter->setValue (0.5f);
    knob.updateFromParameter (0.5f, 0.5f);
    const auto image = paintLines (-1);
    // The fill runs from the track start at 9 to 9 + 0.5 * 97 = 57.5, rows 4..12, and these
    // painted bounds are all the layer draws.
    EXPECT_EQ (orveltest::paintedBounds (image), juce::Rectangle<int> (9, 4, 49, 9));
}

// The parameter table names no modulator properties, so a slot's amount, bypass, bipolar and
// depth are one node property: an amount of 0.5 is a bypassed bipolar connection of depth 0.5.
TEST_F (SliderModulationLines, AnInertBypassedConnectionShowsNoAmount)
{
    manager->setModulationAmount (dryWet, 0, 0.5f);
    ASSERT_TRUE (manager->isModulationBypassed (dryWet, 0));
    // With depth off in the graph, the connection is inert.
    connected.graph.depth = false;

    // No modulator colour may appear on the span at x 30.
    for (const auto& colour : manager->getModulatorColours())
        EXPECT_FALSE (orveltest::colourNear (at (paintLines (0), 1.0f, 30.0f, 8.5f), colour, 4));
}

TEST_F (SliderModulationLines, AConnectedInputDrawsTheSpanInItsPairWithCapsAtTheDepthBarEnds)
{
    parameter->setValue (0.25f);
    knob.updateFromParameter (0.25f, 0.25f);
    manager->setModulationAmount (dryWet, 0, 0.5f);
    connected.graph.depth = true;
    // The expected span colour is entry 5 of the manager's modulator colours.
    const auto bypassedSecondary = manager->getModulatorColours()[5];

    for (const float scale : { 1.0f, 2.0f })
    {
        const auto image = paintLines (0, scale);

        // p = 0.25 (x 33.25): the depth bars start at p + 0.5 (x 81.75) and p - 0.5; the span
        // covers the whole track through its middle 3.75 px, the fill (value) below it.
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 60.0f, 8.5f), bypassedSecondary, 4)) << at (image, scale, 60.0f, 8.5f).toString();
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 100.0f, 8.5f), bypassedSecondary, 4));
        EXPECT_TRUE (orveltest::colourNear (at (image, scale, 20.0f, 8.5f), bypassedSecondary, 4));
        // At y 5, above the span's middle band, the span colour is absent.
        EXPECT_FALSE (orveltest::colourNear (at (image, scale, 60.0f, 5.0f), bypassedSecondary, 10));

        // The cap at the modulated end darkens the span.
        const auto cap = at (image, scale, 81.75f, 8.5f);
        // At x 81.75 the cap must be darker than the span colour by more than 0.05.
        EXPECT_LT (cap.getPerceivedBrightness(), bypassedSecondary.getPerceivedBrightness() - 0.05f) << cap.toString();
    }
}
} // namespace
} // namespace test_zel_slider_styles_tests
