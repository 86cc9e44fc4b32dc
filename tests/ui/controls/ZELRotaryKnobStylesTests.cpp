// The rotary knob styles: the factory's groups and their answers, and what the bodies and rings
// paint at scale 1 and 2.
#include "tests/support/PixelProbes.h"
#include "tests/support/UiTestProcessor.h"
#include "parameters/ZELParameterTable.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "tests/support/RecordingProcessor.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/controls/ZELParameterKnob.h"
#include "ui/controls/ZELRotaryKnobBodies.h"
#include "ui/controls/ZELRotaryKnobLayerGroups.h"
#include "ui/controls/ZELRotaryModulationRings.h"

#include <gtest/gtest.h>

namespace
{
namespace Colors = ZELInterfaceDefines::Colors;
using orveltest::pixel;

// This is half a turn in radians; the pointer angles below are multiples of it, from 1.25 * pi at
// the minimum to 2.75 * pi at the maximum.
constexpr float halfTurn = juce::MathConstants<float>::pi;

/** A knob of the style at proportion p of a 0..1 range, unbound. */
std::unique_ptr<ZELParameterKnob> makeKnob (ZELProcessorInterface* processorInterface, int style, double p)
{
    // The knob is never bound to a parameter, so its value comes only from setRange and setValue.
    auto knob = std::make_unique<ZELParameterKnob> (processorInterface);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE (knob->setKnobStyle ((ZELParameterKnobStyle) style));
    knob->setRange (0.0, 1.0);
    // With dontSendNotification no listener is called; the value is only stored for painting.
    knob->setValue (p, juce::dontSendNotification);
    return knob;
}

juce::Image snapshot (ZELParameterKnob& knob, float scale)
{
    // The snapshot includes child components and is scale times the knob's size in pixels.
    return knob.createComponentSnapshot (knob.getLocalBounds(), true, scale);
}

/** The colour at a point in knob coordinates of an image painted at a scale. */
juce::Colour at (const juce::Image& image, float scale, juce::Point<float> point)
{
    // Flooring maps a knob coordinate to the pixel that covers it at that scale; for example, x
    // 52.5 at scale 2 reads pixel 105.
    return pixel (image, (int) std::floor (point.x * scale), (int) std::floor (point.y * scale));
}

bool isBrightTrack (juce::Colour colour)
{
    // A pixel counts as bright when it is nearer MONO_200 than MONO_400, which tolerates
    // antialiased edges where an exact colour match would fail.
    return orveltest::colourDistance (colour, Colors::MONO_200) < orveltest::colourDistance (colour, Colors::MONO_400);
}

float luminance (juce::Colour colour)
{
    // Brightness is weighted by alpha, so a transparent pixel counts as dark whatever its colour
    // channels hold.
    return colour.getPerceivedBrightness() * colour.getFloatAlpha();
}

//==============================================================================
/** The modulation rings' geometry a style gives them, in knob coordinates. */
struct RingAnswers
{
    juce::Point<float> centre;
    // The track radius is measured from the centre, and the body's edge lies at half of
    // knobDiameter; the painting tests sample between the two.
    float knobDiameter, trackRadius, trackThickness, modulationRingThickness, modulationRingGap;
};

// There is one row per rotary style, and each row's style equals its position in styleAnswers;
// RotaryPainting and the shadow test index the table by style and rely on this.
struct StyleAnswers
{
    int style;
    juce::Rectangle<int> container, knob, modSlider, modDropdown;
    float labelWidth;
    RingAnswers rings;
};

// Written from the product's knob style tables, not read from the code's own rows.
const StyleAnswers styleAnswers[] = {
    { 0, { 0, 0, 144, 108 }, { 20, 0, 104, 90 }, { 14, 22, 15, 15 }, { 14, 38, 15, 15 }, 0.8f, { { 52.0f, 53.0f }, 60.0f, 36.0f, 2.0f, 3.0f, 1.0f } },
    { 1, { 0, 0, 218, 152 }, { 30, 0, 158, 134 }, { 24, 24, 24, 24 }, { 24, 52, 24, 24 }, 0.8f, { { 79.0f, 78.0f }, 92.0f, 54.5f, 3.0f, 5.0f, 1.0f } },
    { 2, { 0, 0, 80, 85 }, { 17, 26, 46, 46 }, { 9, 15, 15, 15 }, { 56, 15, 15, 15 }, 0.85f, { { 23.0f, 23.0f }, 32.0f, 20.0f, 1.5f, 2.5f, 0.0f } },
    { 3, { 0, 0, 110, 89 }, { 0, 0, 110, 72 }, { 7, 13, 15, 15 }, { 7, 28, 15, 15 }, 0.8f, { { 55.0f, 42.0f }, 42.0f, 27.0f, 2.0f, 3.0f, 1.0f } },
    { 4, { 0, 0, 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, 0.85f, { { 23.0f, 23.0f }, 32.0f, 20.0f, 1.5f, 2.5f, 0.0f } },
    { 5, { 0, 0, 88, 66 }, { 21, 7, 46, 46 }, { 6, 8, 15, 15 }, { 6, 23, 15, 15 }, 0.85f, { { 23.0f, 23.0f }, 32.0f, 20.0f, 1.5f, 2.5f, 0.0f } },
};

// Each instance receives one row of styleAnswers through GetParam.
class RotaryStyleGroups : public ::testing::TestWithParam<StyleAnswers>
{
protected:
    orveltest::UiTestProcessor pi;
};

TEST_P (RotaryStyleGroups, AnswerTheirRowAndCoverTheKnobWithTwoMouseTransparentLayers)
{
    const auto& expected = GetParam();
    ZELParameterKnob knob (&pi);
    // The knob is placed before the style is set, so the bounds check below shows that the factory
    // changes only the size and keeps the position.
    knob.setTopLeftPosition (7, 9);
    ASSERT_TRUE (knob.setKnobStyle ((ZELParameterKnobStyle) expected.style));

    // If the group is not a rotary layer group the cast yields null, and the ASSERT stops the test
    // before any member is called.
    auto* group = dynamic_cast<ZELRotaryKnobLayerGroup*> (knob.getLayerGroup());
    ASSERT_NE (group, nullptr);
    EXPECT_EQ (knob.mKnobStyle, expected.style);

    EXPECT_EQ (group->getKnobContainerSize(), expected.container);
    EXPECT_EQ (group->getParameterKnobBounds(), expected.knob);
    EXPECT_EQ (group->getModSliderBounds(), expected.modSlider);
    EXPECT_EQ (group->getModDropdownBounds(), expected.modDropdown);
    EXPECT_FLOAT_EQ (group->getLabelWidth(), expected.labelWidth);

    // The base answers every rotary style keeps.
    EXPECT_EQ (group->getDragType(), (int) juce::Slider::LinearVertical);
    // Every rotary style drags vertically, and the knob's own slider style follows the group's
    // drag type.
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::LinearVertical);
    EXPECT_TRUE (group->hasFixedSize());
    EXPECT_TRUE (group->shouldBufferToImage());
    EXPECT_TRUE (group->hasLabel());
    EXPECT_EQ (group->getLabelY(), 0);
    EXPECT_EQ (group->getLabelLayout(), 0);
    EXPECT_EQ (group->getLabelJustification(), juce::Justification (juce::Justification::centredBottom));
    EXPECT_EQ (group->getLabelFont(), ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    EXPECT_EQ (group->getLabelColorLight(), Colors::MONO_100);
    EXPECT_EQ (group->getLabelColorDark(), Colors::MONO_600);

    // The factory sizes the knob and leaves its position to the container.
    EXPECT_EQ (knob.getBounds(), expected.knob.withPosition (7, 9));
    // The group fills the knob exactly, in the knob's local coordinates.
    EXPECT_EQ (group->getBounds(), knob.getLocalBounds());

    // The body below the rings (the layers' own shadow components, off, sit among them).
    EXPECT_LT (group->getIndexOfChildComponent (&group->getKnobBody()), group->getIndexOfChildComponent (&group->getModulationRings()));
    // This rules out index -1, which would otherwise pass the ordering check above if the body
    // were missing.
    EXPECT_GE (group->getIndexOfChildComponent (&group->getKnobBody()), 0);

    // All three layers cover the whole knob and intercept clicks neither themselves nor through
    // their children, so every click falls through to the knob.
    for (auto* layer : { (juce::Component*) group, (juce::Component*) &group->getKnobBody(), (juce::Component*) &group->getModulationRings() })
    {
        EXPECT_EQ (layer->getLocalBounds(), knob.getLocalBounds());
        // Both flags start true, so a false reading can only come from the call below.
        bool self = true, children = true;
        layer->getInterceptsMouseClicks (self, children);
        EXPECT_FALSE (self);
        EXPECT_FALSE (children);
    }
}

TEST_P (RotaryStyleGroups, EveryPointOfTheDrawingReachesTheKnob)
{
    ZELParameterKnob knob (&pi);
    // getComponentAt returns null for an invisible component, so the knob must be visible for the
    // hit test to mean anything.
    knob.setVisible (true);
    ASSERT_TRUE (knob.setKnobStyle ((ZELParameterKnobStyle) GetParam().style));

    // The test samples every third pixel in both directions rather than every one.
    for (int y = 0; y < knob.getHeight(); y += 3)
        for (int x = 0; x < knob.getWidth(); x += 3)
            ASSERT_EQ (knob.getComponentAt (x, y), &knob) << x << ", " << y;
}

TEST_P (RotaryStyleGroups, RingsGetTheStylesGeometry)
{
    ZELParameterKnob knob (&pi);
    ASSERT_TRUE (knob.setKnobStyle ((ZELParameterKnobStyle) GetParam().style));
    const auto& expected = GetParam().rings;
    // The reference cast throws std::bad_cast when the group is not a rotary group, which fails
    // the test.
    auto& rings = dynamic_cast<ZELRotaryKnobLayerGroup&> (*knob.getLayerGroup()).getModulationRings();

    EXPECT_EQ (rings.mCentre, expected.centre);
    EXPECT_EQ (rings.mKnobDiameter, expected.knobDiameter);
    EXPECT_EQ (rings.mTrackRadiusSetting, expected.trackRadius);
    EXPECT_EQ (rings.mTrackThickness, expected.trackThickness);
    EXPECT_EQ (rings.mModulationRingThickness, expected.modulationRingThickness);
    EXPECT_EQ (rings.mModulationRingGap, expected.modulationRingGap);
}

// The name generator turns each row into a test name such as "Style3".
INSTANTIATE_TEST_SUITE_P (Styles, RotaryStyleGroups, ::testing::ValuesIn (styleAnswers),
                          [] (const auto& info) { return "Style" + std::to_string (info.param.style); });

//==============================================================================
TEST (KnobStyleFactory, RefusesStylesWithoutAGroupAndKeepsThePresentOne)
{
    orveltest::UiTestProcessor pi;
    ZELParameterKnob knob (&pi);
    ASSERT_TRUE (knob.setKnobStyle (MacroSmall));
    auto* group = knob.getLayerGroup();

    // For styles 14, -1 and 99 the call returns false, and the knob keeps the same group pointer,
    // its style and exactly one child.
    for (const int style : { 14, -1, 99 })
    {
        EXPECT_FALSE (knob.setKnobStyle ((ZELParameterKnobStyle) style)) << style;
        EXPECT_EQ (knob.getLayerGroup(), group);
        EXPECT_EQ (knob.mKnobStyle, MacroSmall);
        EXPECT_EQ (knob.getNumChildComponents(), 1);
    }
}

TEST (KnobStyleFactory, EveryCallBuildsANewGroupAndDeletesTheOldOne)
{
    orveltest::UiTestProcessor pi;
    ZELParameterKnob knob (&pi);
    ASSERT_TRUE (knob.setKnobStyle (Gear));
    // Gear's bounds equal the 110 x 72 knob rectangle in the row for style 3.
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 110, 72));

    // A SafePointer turns null when its component is deleted, which shows that the old group and
    // its first child are gone.
    juce::Component::SafePointer<juce::Component> oldGroup (knob.getLayerGroup());
    juce::Component::SafePointer<juce::Component> oldBody (knob.getLayerGroup()->getChildComponent (0));

    // Setting the same style again still rebuilds the group rather than keeping it.
    ASSERT_TRUE (knob.setKnobStyle (Gear));
    EXPECT_EQ (oldGroup, nullptr);
    EXPECT_EQ (oldBody, nullptr);
    EXPECT_EQ (knob.getNumChildComponents(), 1);

    ASSERT_TRUE (knob.setKnobStyle (MacroMini));
    EXPECT_EQ (knob.getBounds(), juce::Rectangle<int> (0, 0, 46, 46));
    EXPECT_EQ (knob.getNumChildComponents(), 1);
}

//==============================================================================
struct PaintCase
{
    // Each case is a style, a snapshot scale and a value proportion.
    int style;
    float scale;
    double p;
};

/** A container of the style bound to the dry/wet parameter (0..1) at p. */
class RotaryPainting : public ::testing::TestWithParam<PaintCase>
{
protected:
    orveltest::RecordedProcessor recorded;
};

TEST_P (RotaryPainting, TrackIsBrightUpToTheValueAndThePointerStandsUpAtTheMiddle)
{
    const auto [style, scale, p] = GetParam();
    ZELKnobContainer container (&recorded.recorder);
    // The container forwards the style to its knob and then binds that knob to table index 2.
    container.setKnobStyle ((ZELParameterKnobStyle) style);
    container.connectToParameter (2);
    // The value is set on the parameter after binding, so the knob's drawing must follow the
    // parameter; on a 0..1 range, p is also the proportion.
    recorded.processor.getParameterManagerInterface()->getParameterForID (2)->setValue ((float) p);
    auto* const knob = &container.mKnob;
    const auto image = snapshot (*knob, scale);
    // The snapshot width must be the knob width times the scale, rounded, or the pixel coordinates
    // below would be misplaced.
    ASSERT_EQ (image.getWidth(), juce::roundToInt ((float) knob->getWidth() * scale));

    // The table is indexed by style, and the ASSERT confirms that this row belongs to that style.
    const auto& rings = styleAnswers[style].rings;
    ASSERT_EQ (styleAnswers[style].style, style);
    const auto c = rings.centre;
    const auto r = rings.trackRadius;

    // 9 o'clock is a sixth of the range, 3 o'clock five sixths.
    EXPECT_EQ (isBrightTrack (at (image, scale, { c.x - r, c.y })), 1.0 / 6.0 <= p) << at (image, scale, { c.x - r, c.y }).toString();
    EXPECT_EQ (isBrightTrack (at (image, scale, { c.x + r, c.y })), 5.0 / 6.0 <= p) << at (image, scale, { c.x + r, c.y }).toString();

    // The rings' pointer between the body's edge and the track, straight up only at the middle.
    const auto up = at (image, scale, { c.x, c.y - (rings.knobDiameter * 0.5f + r) * 0.5f });
    // Comparing exactly is sound because p comes from the literals in paintCases.
    if (p == 0.5)
    {
        EXPECT_GT (luminance (up), 0.5f) << up.toString();
    }
    else
    {
        EXPECT_LT (luminance (up), 0.35f) << up.toString();
    }
}

std::vector<PaintCase> paintCases()
{
    std::vector<PaintCase> cases;

    // Six styles, two scales and three values make 36 cases.
    for (int style = 0; style <= 5; ++style)
        for (const float scale : { 1.0f, 2.0f })
            for (const double p : { 0.0, 0.5, 1.0 })
                cases.push_back ({ style, scale, p });

    return cases;
}

INSTANTIATE_TEST_SUITE_P (StylesScalesValues, RotaryPainting, ::testing::ValuesIn (paintCases()),
                          [] (const auto& info)
                          {
                              // p times 10, truncated to int, puts 0, 5 or 10 into the name, for
                              // example "Style2_Scale2_P5".
                              return "Style" + std::to_string (info.param.style) + "_Scale" + std::to_string ((int) info.param.scale)
                                     + "_P" + std::to_string ((int) (info.param.p * 10));
                          });

//==============================================================================
class RotaryBodies : public ::testing::Test
{
protected:
    orveltest::UiTestProcessor pi;
};

TEST_F (RotaryBodies, MacroMiniAndDarkSteelMiniPaintTheSameKnob)
{
    // Each pair is painted at both scales and at three values, so the two styles must match across
    // the whole sweep.
    for (const float scale : { 1.0f, 2.0f })
        for (const double p : { 0.0, 0.3, 1.0 })
            EXPECT_TRUE (orveltest::imagesNear (snapshot (*makeKnob (&pi, MacroMini, p), scale),
                                                snapshot (*makeKnob (&pi, DarkSteelMini, p), scale)))
                << scale << " " << p;
}

TEST_F (RotaryBodies, LightSteelDiffersFromDarkSteelOnlyInTheSheen)
{
    const auto dark = snapshot (*makeKnob (&pi, DarkSteelMini, 0.3), 1.0f);
    const auto light = snapshot (*makeKnob (&pi, LightSteelMini, 0.3), 1.0f);
    int differing = 0;

    for (int y = 0; y < dark.getHeight(); ++y)
        for (int x = 0; x < dark.getWidth(); ++x)
            if (dark.getPixelAt (x, y) != light.getPixelAt (x, y))
            {
                ++differing;
                // Pixel centres lie at +0.5; every differing pixel must lie within 11 px of the
                // mini knob's centre (23, 23), where the sheen is drawn.
                EXPECT_LE (juce::Point<float> ((float) x + 0.5f, (float) y + 0.5f).getDistanceFrom ({ 23.0f, 23.0f }), 11.0f) << x << ", " << y;
            }

    // More than 100 differing pixels shows that the two sheens really differ, so the distance
    // check above has something to test.
    EXPECT_GT (differing, 100);
}

TEST_F (RotaryBodies, ThePointerFollowsTheProportionOfASkewedMapping)
{
    // The cutoff's frequency curve: the middle of its proportion is far below the middle in Hz.
    const auto range = ZELParameters::getParameterInfo (3).mappings[0].range;
    ZELParameterKnob knob (&pi);
    ASSERT_TRUE (knob.setKnobStyle (Gear));
    knob.setNormalisableRange (range);
    // convertFrom0to1 (0.5) gives the value at the middle of the proportion, and the ASSERT
    // confirms that the skew put it below 5000 Hz.
    knob.setValue (range.convertFrom0to1 (0.5), juce::dontSendNotification);
    ASSERT_LT (knob.getValue(), 5000.0);

    const auto image = snapshot (knob, 2.0f);
    auto& body = dynamic_cast<ZELRotaryKnobBody&> (dynamic_cast<ZELRotaryKnobLayerGroup&> (*knob.getLayerGroup()).getKnobBody());
    // The body works from the proportion, not from the raw value: 0.5 gives 1.25 * pi + 0.5 * 1.5
    // * pi = 2 * pi, straight up.
    EXPECT_NEAR (body.getValueProportion(), 0.5f, 1.0e-5f);
    EXPECT_NEAR (body.getValueAngle(), 2.0f * halfTurn, 1.0e-5f);

    // The body's pointer, 10 -> 6 above the centre (55, 42), is light.
    EXPECT_GT (luminance (at (image, 2.0f, { 55.0f, 34.0f })), 0.6f);
}

TEST_F (RotaryBodies, PointerAnglesRunFromLowerLeftToLowerRight)
{
    // Each angle is 1.25 * pi + p * 1.5 * pi; for example, p 0.25 gives 1.625 * pi.
    for (const auto& [p, angle] : { std::pair { 0.0, 1.25f * halfTurn }, std::pair { 1.0, 2.75f * halfTurn }, std::pair { 0.25, 1.625f * halfTurn } })
    {
        const auto knob = makeKnob (&pi, MacroSmall, p);
        // The image is discarded; only the paint pass, which runs before the angles are read,
        // matters.
        snapshot (*knob, 1.0f);
        auto& group = dynamic_cast<ZELRotaryKnobLayerGroup&> (*knob->getLayerGroup());
        EXPECT_NEAR (dynamic_cast<ZELRotaryKnobBody&> (group.getKnobBody()).getValueAngle(), angle, 1.0e-5f) << p;
        EXPECT_NEAR (group.getModulationRings().mValueAngle, angle, 1.0e-5f) << p;
        EXPECT_NEAR (group.getModulationRings().mLiveAngle, angle, 1.0e-5f) << p;   // unbound: the live value is its own
    }
}

TEST_F (RotaryBodies, ShadowsAtScaleTwoFallWhereTheyFallAtScaleOne)
{
    // Painted larger, the bodies blur their shadows at that scale: the same shadow, placed alike.
    for (int style = 0; style <= 5; ++style)
    {
        const auto knob = makeKnob (&pi, style, 0.0);
        const auto one = snapshot (*knob, 1.0f);
        const auto two = snapshot (*knob, 2.0f);
        // A second snapshot at scale 2 must match the first, so repainting gives the same picture.
        EXPECT_TRUE (orveltest::imagesNear (two, snapshot (*knob, 2.0f)));   // drawn again from the caches

        const auto& row = styleAnswers[style].rings;
        auto& body = dynamic_cast<ZELRotaryKnobBody&> (dynamic_cast<ZELRotaryKnobLayerGroup&> (*knob->getLayerGroup()).getKnobBody());
        // The radius lies halfway between the body's edge and the inner edge of the track; a 60 px
        // body with track radius 36 and thickness 2 gives (30 + 36 - 1) / 2 = 32.5.
        const auto radius = (body.mDiameter * 0.5f + row.trackRadius - row.trackThickness * 0.5f) * 0.5f;

        for (int step = 0; step < 16; ++step)
        {
            // Sixteen steps of pi / 8 go once round the circle.
            const auto angle = (float) step * halfTurn / 8.0f;

            // Points within 0.3 rad of 1.25 * pi are skipped.
            if (std::abs (angle - 1.25f * halfTurn) < 0.3f)
                continue;   // the rings' pointer at the minimum

            const juce::Point<float> point (row.centre.x + radius * std::sin (angle), row.centre.y - radius * std::cos (angle));
            // The point is truncated to a pixel at scale 1, and the four scale-2 pixels that cover
            // that same pixel are averaged and compared with it.
            const auto x = (int) point.x, y = (int) point.y;
            const auto atOne = (int) one.getPixelAt (x, y).getAlpha();
            const auto atTwo = ((int) two.getPixelAt (2 * x, 2 * y).getAlpha() + two.getPixelAt (2 * x + 1, 2 * y).getAlpha()
                                + two.getPixelAt (2 * x, 2 * y + 1).getAlpha() + two.getPixelAt (2 * x + 1, 2 * y + 1).getAlpha()) / 4;
            // The averaged alpha may differ from the scale-1 alpha by at most 24 of 255.
            EXPECT_NEAR (atTwo, atOne, 24) << "style " << style << " at " << x << ", " << y;
        }
    }
}

TEST_F (RotaryBodies, TheGearTurnsWithTheValueAndItsShadowIsBlurredAgainOnlyWhenItMoved)
{
    const auto knob = makeKnob (&pi, Gear, 0.0);
    auto& gear = dynamic_cast<ZELRotaryGearKnob&> (dynamic_cast<ZELRotaryKnobLayerGroup&> (*knob->getLayerGroup()).getKnobBody());

    // The outline fills the 32 x 32 square about the centre.
    EXPECT_EQ (gear.mGearOutline.getBounds(), juce::Rectangle<float> (39.0f, 26.0f, 32.0f, 32.0f));

    const auto atMinimum = snapshot (*knob, 1.0f);
    // juce::Image compares by the pixel data it shares, so == holds only when no new shadow image
    // was made.
    const auto cachedShadow = gear.mGearShadow.getCachedImage();
    snapshot (*knob, 1.0f);
    EXPECT_TRUE (gear.mGearShadow.getCachedImage() == cachedShadow);   // the same image object: not rendered again

    knob->setValue (0.6, juce::dontSendNotification);
    const auto moved = snapshot (*knob, 1.0f);
    // A tolerance of 2 still finds a difference, so the turned gear and its shadow really changed
    // the picture.
    EXPECT_FALSE (orveltest::imagesNear (atMinimum, moved, 2));
}
} // namespace
