// The effect panel frame on the real processor: layout of the shared controls, the sliders joining
// the panel when connected, the bindings of the sliders and the limiter, the enablement rule, the
// shadow outline and the backplate's rendering per size and pixel scale.
#include "constants/ZELInterfaceColors.h"
#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELSharedEffectTooltips.h"
#include "tests/support/PixelProbes.h"
#include "tests/ui/views/PanelTestSupport.h"
#include "ui/views/ZELEffectPanelLayout.h"

#include <gtest/gtest.h>

namespace Colors = ZELInterfaceDefines::Colors;

namespace
{
/** A left click at the component's centre, as JUCE hands it to the component. */
void click (juce::Component& component)
{
    const auto centre = component.getLocalBounds().toFloat().getCentre();
    component.mouseDown ({ juce::Desktop::getInstance().getMainMouseSource(), centre, juce::ModifierKeys::leftButtonModifier,
                           1.0f, 0.0f, 0.0f, 0.0f, 0.0f, &component, &component, juce::Time::getCurrentTime(), centre,
                           juce::Time::getCurrentTime(), 1, false });
}

TEST (EffectPanelFrame, PlacesTheSharedControlsAtTheBaseLayout)
{
    orveltest::PanelRig rig;
    auto& panel = rig.panel;

    EXPECT_EQ (panel.mBackplate->getBounds(), juce::Rectangle<int> (0, 0, 746, 431));
    // Beneath everything but its own (switched off) shadow.
    for (int i = 0; i < panel.getIndexOfChildComponent (panel.mBackplate.get()); ++i)
        EXPECT_NE (dynamic_cast<ZELComponentShadow*> (panel.getChildComponent (i)), nullptr);
    EXPECT_EQ (panel.mPresetBar->getBounds(), juce::Rectangle<int> (0, 1, 746, 26));
    EXPECT_EQ (panel.mInputGainKnob->getBounds(), juce::Rectangle<int> (9, 405, 130, 22));
    EXPECT_EQ (panel.mInputSendButton->getBounds(), juce::Rectangle<int> (148, 405, 20, 20));
    EXPECT_EQ (panel.mInputMeter->getBounds(), juce::Rectangle<int> (174, 406, 29, 20));
    EXPECT_EQ (panel.mDryWetKnob->getBounds(), juce::Rectangle<int> (215, 406, 317, 20));
    EXPECT_EQ (panel.mOutputMeter->getBounds(), juce::Rectangle<int> (543, 406, 29, 20));
    EXPECT_EQ (panel.mOutputGainKnob->getBounds(), juce::Rectangle<int> (569, 405, 130, 22));
    EXPECT_EQ (panel.mLimiterButton->getBounds(), juce::Rectangle<int> (708, 405, 20, 20));

    for (auto* control : std::initializer_list<juce::Component*> { panel.mInputGainKnob.get(), panel.mDryWetKnob.get(),
                                                                   panel.mOutputGainKnob.get(), panel.mLimiterButton.get() })
    {
        EXPECT_EQ (control->getParentComponent(), &panel);
        EXPECT_TRUE (control->isVisible());
    }

    EXPECT_EQ (panel.mLimiterButton->mShadow->getShadowMode(), 18);
    EXPECT_FALSE (panel.mLimiterButton->mIcon.getViewBox().isEmpty());
    EXPECT_EQ (panel.mLimiterButton->getTooltip(), ZELSharedEffectTooltips::SoftClipLimiterButton);
    EXPECT_EQ (panel.mInputGainKnob->getTooltip(), ZELSharedEffectTooltips::EffectInputGain);
    EXPECT_EQ (panel.mOutputGainKnob->getTooltip(), ZELSharedEffectTooltips::EffectOutputGain);
    EXPECT_EQ (panel.mDryWetKnob->getTooltip(), ZELSharedEffectTooltips::EffectDryWet);

    // The layout's rule for the dry/wet slider, whatever its width.
    EXPECT_EQ (ZELEffectPanelLayout::dryWet (746, 101, 21).getCentreX(), 373);
    EXPECT_EQ (ZELEffectPanelLayout::dryWet (746, 101, 21).getY(), 406);

    // Another panel width: the preset bar follows, the dry/wet slider stays centred, the rest stay.
    panel.setSize (800, 431);
    EXPECT_EQ (panel.mPresetBar->getBounds(), juce::Rectangle<int> (0, 1, 800, 26));
    EXPECT_EQ (panel.mDryWetKnob->getBounds(), juce::Rectangle<int> (242, 406, 317, 20));
    EXPECT_EQ (panel.mOutputGainKnob->getBounds(), juce::Rectangle<int> (569, 405, 130, 22));
    EXPECT_EQ (panel.mLimiterButton->getBounds(), juce::Rectangle<int> (708, 405, 20, 20));
}

/** A panel on the real processor, for a node id, at the base size, not connected yet. */
struct UnconnectedPanel
{
    explicit UnconnectedPanel (int nodeId)
    {
        panel.mNodeId = nodeId;
        panel.setSize (746, 431);
    }

    orveltest::ScopedVarnockRoot root;
    OrvelFilterAudioProcessor processor;
    orveltest::TestEffectPanel panel { &processor };
};

TEST (EffectPanelFrame, SlidersJoinThePanelOnlyWhenConnected)
{
    UnconnectedPanel rig (3);
    auto& panel = rig.panel;

    const ZELKnobContainer* sliders[] { panel.mInputGainKnob.get(), panel.mOutputGainKnob.get(), panel.mDryWetKnob.get() };

    for (auto* slider : sliders)
    {
        EXPECT_EQ (slider->getParentComponent(), nullptr);
        EXPECT_FALSE (slider->mIsConnected);
    }

    // The limiter is there from the start, like the send button.
    EXPECT_EQ (panel.mLimiterButton->getParentComponent(), &panel);
    EXPECT_EQ (panel.mLimiterButton->getBounds(), juce::Rectangle<int> (708, 405, 20, 20));

    // The enablement rule leaves what is not a child alone.
    panel.mIsDisabled = true;
    panel.verifyEnablementStates();
    for (auto* slider : sliders)
        EXPECT_TRUE (slider->isEnabled());
    EXPECT_FALSE (panel.mLimiterButton->isEnabled());

    panel.connectToNode();

    for (auto* slider : sliders)
    {
        EXPECT_EQ (slider->getParentComponent(), &panel);
        EXPECT_TRUE (slider->mIsConnected);
        EXPECT_FALSE (slider->isEnabled());   // the panel is still disabled
    }

    EXPECT_EQ (panel.mDryWetKnob->getBounds(), juce::Rectangle<int> (215, 406, 317, 20));

    // Connecting again rebinds without adding anything twice.
    const auto children = panel.getNumChildComponents();
    panel.connectToNode();
    EXPECT_EQ (panel.getNumChildComponents(), children);
}

TEST (EffectPanelFrame, WithoutItsNodeThePanelKeepsItsSlidersOut)
{
    UnconnectedPanel rig (77);
    auto& panel = rig.panel;

    panel.connectToNode();

    EXPECT_EQ (panel.mInputGainKnob->getParentComponent(), nullptr);
    EXPECT_EQ (panel.mDryWetKnob->getParentComponent(), nullptr);
    EXPECT_EQ (panel.mOutputGainKnob->getParentComponent(), nullptr);
    click (*panel.mLimiterButton);   // bound to a tree that is not there: no crash
}

//==============================================================================
struct SliderBinding
{
    const char* name;
    std::unique_ptr<ZELKnobContainer> ZELEffectPanelBase::*slider;
    const char* parameterID;
    ZELParameterKnobStyle style;
    double mappedToWrite;
};

const SliderBinding sliderBindings[] {
    { "InputGain", &ZELEffectPanelBase::mInputGainKnob, "ZELOrvelFilterNode_Main_InputGain", SliderHorizontalTiny, -6.0 },
    { "OutputGain", &ZELEffectPanelBase::mOutputGainKnob, "ZELOrvelFilterNode_Main_OutputGain", SliderHorizontalTiny, 4.0 },
    { "DryWet", &ZELEffectPanelBase::mDryWetKnob, "ZELOrvelFilterNode_Main_DryWet", SliderHorizontalDryWet, 0.25 },
};

void PrintTo (const SliderBinding& binding, std::ostream* os) { *os << binding.name; }

class EffectPanelSliders : public ::testing::TestWithParam<SliderBinding>
{
protected:
    orveltest::PanelRig rig;
};

TEST_P (EffectPanelSliders, AreBoundToTheNodesParameterBothWays)
{
    const auto& binding = GetParam();
    auto& slider = *(rig.panel.*binding.slider);

    ASSERT_TRUE (slider.mIsConnected);
    ASSERT_NE (slider.mParameter, nullptr);
    EXPECT_EQ (slider.getBoundParameterID(), binding.parameterID);
    EXPECT_EQ (slider.mKnob.getBoundParameterID(), binding.parameterID);
    EXPECT_EQ (slider.mKnob.mKnobStyle, binding.style);

    auto& parameter = *slider.mParameter;
    const auto& range = parameter.getCurrentMapping().range;

    // Written through the slider (as a drag writes it): the parameter takes the value.
    slider.mKnob.setValue (binding.mappedToWrite, juce::sendNotificationSync);
    EXPECT_NEAR (parameter.getValue(), range.convertTo0to1 (binding.mappedToWrite), 1.0e-4);
    EXPECT_NEAR (parameter.getMappedValue(), binding.mappedToWrite, 1.0e-3);

    // Written to the parameter (as the host writes it): the slider shows it.
    parameter.setValue (parameter.getDefaultValue());
    EXPECT_NEAR (slider.mKnob.getValue(), range.convertFrom0to1 (parameter.getDefaultValue()), 1.0e-3);
}

INSTANTIATE_TEST_SUITE_P (EffectPanelFrame, EffectPanelSliders, ::testing::ValuesIn (sliderBindings),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (EffectPanelFrame, LimiterAndSendAreTheNodesProperties)
{
    orveltest::PanelRig rig;
    auto& tree = rig.node()->getPropertyTree();
    const auto& limiterMode = ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier;
    auto& limiter = *rig.panel.mLimiterButton;

    EXPECT_EQ (limiter.mPropertyID, limiterMode);
    EXPECT_EQ (rig.panel.mInputSendButton->mPropertyID, ZELOrvelFilterNodeInfo::InputSendModePropertyIdentifier);
    EXPECT_FALSE (limiter.mIsConnected);   // a property, not a host parameter

    tree.setProperty (limiterMode, 0, nullptr);

    // Each click steps the node's mode: off, the gentle limiter, the soft clipper, off.
    for (const int expected : { 1, 2, 0 })
    {
        click (limiter);
        EXPECT_EQ ((int) tree.getProperty (limiterMode), expected);
        EXPECT_EQ (limiter.getState(), expected);
    }

    // A preset load writes the tree: the button shows it.
    tree.setProperty (limiterMode, 2, nullptr);
    EXPECT_EQ (limiter.getState(), 2);

    // A disabled panel's limiter does not step.
    rig.panel.mIsDisabled = true;
    rig.panel.verifyEnablementStates();
    click (limiter);
    EXPECT_EQ ((int) tree.getProperty (limiterMode), 2);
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
