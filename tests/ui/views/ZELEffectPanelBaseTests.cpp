// The effect panel frame on the real processor: layout of the shared controls, the enablement
// rule, the shadow outline and the backplate's rendering per size and pixel scale.
#include "constants/ZELInterfaceColors.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/views/PanelTestSupport.h"
#include "ui/views/ZELEffectPanelLayout.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
TEST (EffectPanelFrame, PlacesTheSharedControlsAtTheBaseLayout)
{
    orveltest::PanelRig rig;
    auto& panel = rig.panel;

    EXPECT_EQ (panel.mBackplate->getBounds(), juce::Rectangle<int> (0, 0, 746, 431));
    // Beneath everything but its own (switched off) shadow.
    for (int i = 0; i < panel.getIndexOfChildComponent (panel.mBackplate.get()); ++i)
        EXPECT_NE (dynamic_cast<ZELComponentShadow*> (panel.getChildComponent (i)), nullptr);
    EXPECT_EQ (panel.mPresetBar->getBounds(), juce::Rectangle<int> (0, 1, 746, 26));
    EXPECT_EQ (panel.mInputSendButton->getBounds(), juce::Rectangle<int> (148, 405, 20, 20));
    EXPECT_EQ (panel.mInputMeter->getBounds(), juce::Rectangle<int> (174, 406, 29, 20));
    EXPECT_EQ (panel.mOutputMeter->getBounds(), juce::Rectangle<int> (543, 406, 29, 20));

    // The slots the sliders and the limiter take once the parameter controls exist.
    EXPECT_EQ (ZELEffectPanelLayout::inputGain(), juce::Rectangle<int> (9, 405, 130, 22));
    EXPECT_EQ (ZELEffectPanelLayout::outputGain(), juce::Rectangle<int> (569, 405, 130, 22));
    EXPECT_EQ (ZELEffectPanelLayout::limiter(), juce::Rectangle<int> (708, 405, 20, 20));
    EXPECT_EQ (ZELEffectPanelLayout::dryWet (746, 316, 20), juce::Rectangle<int> (215, 406, 316, 20));
    EXPECT_EQ (ZELEffectPanelLayout::dryWet (746, 101, 21).getCentreX(), 373);
    EXPECT_EQ (ZELEffectPanelLayout::dryWet (746, 101, 21).getY(), 406);

    panel.setSize (800, 431);
    EXPECT_EQ (panel.mPresetBar->getBounds(), juce::Rectangle<int> (0, 1, 800, 26));
}

TEST (EffectPanelFrame, DisabledPanelDisablesEveryChildButTheBackplate)
{
    orveltest::PanelRig rig;
    auto& panel = rig.panel;

    panel.mIsDisabled = true;
    panel.verifyEnablementStates();

    for (auto* child : panel.getChildren())
        EXPECT_EQ (child->isEnabled(), child == panel.mBackplate.get());

    EXPECT_NEAR (panel.mInputMeter->getAlpha(), ZELComponent::disabledAlpha, 1.0f / 255.0f);
    EXPECT_FLOAT_EQ (panel.mBackplate->getAlpha(), 1.0f);

    panel.mIsDisabled = false;
    panel.verifyEnablementStates();

    for (auto* child : panel.getChildren())
        EXPECT_TRUE (child->isEnabled());

    EXPECT_FLOAT_EQ (panel.mInputMeter->getAlpha(), 1.0f);
}

TEST (EffectPanelFrame, ShadowOutlineIsKeptWhileTheSizeStays)
{
    orveltest::PanelRig rig;
    auto& renderer = rig.panel.mShadow->getRenderer();

    EXPECT_FALSE (rig.panel.mShadow->isShadowEnabled());   // the base never switches it on

    renderer.mCacheValid = true;
    rig.panel.setSize (746, 431);
    rig.panel.resized();
    EXPECT_TRUE (renderer.mCacheValid);

    rig.panel.setSize (700, 431);
    EXPECT_FALSE (renderer.mCacheValid);
}

TEST (EffectPanelFrame, BackplateRendersOncePerSizeAndPixelScaleClippedToItsCorners)
{
    orveltest::PanelRig rig (false);
    auto& backplate = *rig.panel.mBackplate;

    const auto paintAt = [&] (float scale)
    {
        return orveltest::paintImage (746, 431, [&] (juce::Graphics& g) { backplate.paint (g); }, scale);
    };

    const auto first = paintAt (1.0f);
    ASSERT_TRUE (backplate.mImage.getImage().isValid());
    EXPECT_EQ (backplate.mImage.getImage().getWidth(), 746);
    const auto* pixels = juce::Image::BitmapData (backplate.mImage.getImage(), juce::Image::BitmapData::readOnly).data;

    paintAt (1.0f);
    EXPECT_EQ (juce::Image::BitmapData (backplate.mImage.getImage(), juce::Image::BitmapData::readOnly).data, pixels);

    paintAt (2.0f);
    EXPECT_EQ (backplate.mImage.getImage().getWidth(), 1492);
    EXPECT_EQ (backplate.mImage.getImage().getHeight(), 862);

    // Corners cut at radius 8; the drawing itself in the palette's greys.
    EXPECT_EQ (orveltest::pixel (first, 0, 0).getAlpha(), 0);
    EXPECT_EQ (orveltest::pixel (first, 745, 430).getAlpha(), 0);
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (first, 373, 10), Colors::MONO_800));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (first, 373, 420), Colors::MONO_800));
    EXPECT_TRUE (orveltest::colourNear (orveltest::pixel (first, 373, 200), Colors::MONO_900));

    rig.panel.setSize (600, 400);
    EXPECT_EQ (backplate.mImage.getImage().getWidth(), 1200);   // rescaled at once, at the last scale
}
} // namespace
