/*
 * Builds the shared frame of an effect panel. The backplate, meters, send button and limiter are
 * added in the constructor. The three sliders are created hidden and are added only by
 * connectFrameControls after binding. resized and placeSliders put every control at the fixed
 * rectangles from ZELEffectPanelLayout. verifyEnablementStates toggles all direct children
 * together and keeps the backplate enabled.
 */
#include "ui/views/ZELEffectPanelBase.h"

#include "constants/ZELOrvelFilterNodeInfo.h"
#include "constants/ZELSharedEffectTooltips.h"
#include "graph/ZELAudioGraphManagerInterface.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "graph/ZELProcessorNodeBase.h"
#include "ui/views/ZELEffectPanelLayout.h"
#include "ui/views/ZELEffectPanelPresetBar.h"

#include <BinaryData.h>

ZELEffectPanelBase::ZELEffectPanelBase (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    // The backplate is added first, so it sits beneath every control added after it.
    mBackplate = std::make_unique<ZELEffectPanelBackplate> (processorInterface,
                                                           BinaryData::Orvel_Filter_Backplate_png,
                                                           BinaryData::Orvel_Filter_Backplate_pngSize);
    addAndMakeVisible (*mBackplate);

    mInputMeter = std::make_unique<ZELEffectPanelMiniMeter> (processorInterface);
    mOutputMeter = std::make_unique<ZELEffectPanelMiniMeter> (processorInterface);
    addAndMakeVisible (*mInputMeter);
    addAndMakeVisible (*mOutputMeter);

    // Added by connectFrameControls(), once bound.
    const auto makeSlider = [processorInterface] (ZELParameterKnobStyle style, const juce::String& tooltip)
    {
        auto slider = std::make_unique<ZELKnobContainer> (processorInterface);
        slider->setKnobStyle (style);
        slider->setTooltip (tooltip);
        return slider;
    };

    mInputGainKnob = makeSlider (SliderHorizontalTiny, ZELSharedEffectTooltips::EffectInputGain);
    mOutputGainKnob = makeSlider (SliderHorizontalTiny, ZELSharedEffectTooltips::EffectOutputGain);
    mDryWetKnob = makeSlider (SliderHorizontalDryWet, ZELSharedEffectTooltips::EffectDryWet);

    mInputSendButton = std::make_unique<ZELButton> (processorInterface);
    mInputSendButton->setButtonStyle (ZELButtonStyle::NeumorphicSVG);
    mInputSendButton->getButtonStyle().mIcon1.setData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);
    mInputSendButton->setTooltip (ZELSharedEffectTooltips::EffectInputSend);

    // The shadow may be null, and then this step is skipped.
    if (auto& shadow = mInputSendButton->getButtonStyle().mShadow)
        shadow->setShadowMode (18);

    addAndMakeVisible (*mInputSendButton);

    mLimiterButton = std::make_unique<ZELThreeStateButton> (processorInterface);
    mLimiterButton->mIcon.setData (BinaryData::Output_Clip_Small_svg, BinaryData::Output_Clip_Small_svgSize);
    mLimiterButton->setTooltip (ZELSharedEffectTooltips::SoftClipLimiterButton);
    mLimiterButton->mShadow->setShadowMode (18);
    addAndMakeVisible (*mLimiterButton);
}

ZELEffectPanelBase::~ZELEffectPanelBase()
{
    // The reverse of the members' order, with the preset bar (added last) first.
    mPresetBar.reset();
    mDryWetKnob.reset();
    mOutputGainKnob.reset();
    mInputGainKnob.reset();
    mOutputMeter.reset();
    mInputMeter.reset();
    mBackplate.reset();
    mLimiterButton.reset();
    mInputSendButton.reset();
}

void ZELEffectPanelBase::setPresetBar (std::unique_ptr<ZELEffectPanelPresetBar> presetBar)
{
    // Replacing an earlier bar destroys it. A null bar leaves the panel without one.
    mPresetBar = std::move (presetBar);

    if (mPresetBar != nullptr)
    {
        addAndMakeVisible (*mPresetBar);
        // The bar is placed at once because resized may already have run before the bar arrived.
        mPresetBar->setBounds (ZELEffectPanelLayout::presetBar (getWidth()));
    }
}

void ZELEffectPanelBase::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    mBackplate->setBounds (0, 0, w, h);

    juce::Path outline;
    outline.addRoundedRectangle (0.0f, 0.0f, (float) w, (float) h, ZELEffectPanelBackplate::cornerRadius);
    // The shadow follows the same corner radius as the backplate's clip, so the two outlines
    // match.
    mShadow->setCustomPath (outline);

    if (mPresetBar != nullptr)
        mPresetBar->setBounds (ZELEffectPanelLayout::presetBar (w));

    mInputSendButton->setBounds (ZELEffectPanelLayout::inputSend());
    mInputMeter->setBounds (ZELEffectPanelLayout::inputMeter());
    mOutputMeter->setBounds (ZELEffectPanelLayout::outputMeter());
    mLimiterButton->setBounds (ZELEffectPanelLayout::limiter());
    placeSliders();
}

void ZELEffectPanelBase::placeSliders()
{
    mInputGainKnob->setBounds (ZELEffectPanelLayout::inputGain());
    mOutputGainKnob->setBounds (ZELEffectPanelLayout::outputGain());
    // The dry/wet knob keeps whatever size it has now and is only recentred on the panel's width.
    mDryWetKnob->setBounds (ZELEffectPanelLayout::dryWet (getWidth(), mDryWetKnob->getWidth(), mDryWetKnob->getHeight()));
}

void ZELEffectPanelBase::connectFrameControls()
{
    // Disconnected first: connectToNode() may run again to rebind.
    mInputSendButton->disconnectFromNodes();
    mInputSendButton->setNodePropertyID (mNodeId, ZELOrvelFilterNodeInfo::InputSendModePropertyIdentifier);
    mLimiterButton->disconnectFromNodes();
    mLimiterButton->setNodePropertyID (mNodeId, ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier);

    // Either a missing interface or a missing graph counts as no node.
    auto* graph = mProcessorInterface != nullptr ? mProcessorInterface->getAudioGraphManagerInterface() : nullptr;
    auto* node = graph != nullptr ? graph->getNodeProcessor (mNodeId) : nullptr;

    // The property buttons are bound before this point, so they stay bound even without a node.
    // The sliders stay hidden.
    if (node == nullptr)
        return;

    // The frame's sliders are the node's first three slots: input gain, output gain, dry/wet.
    const auto parameters = node->getParameterHandler().getParameters();
    // Each entry pairs a slider with its slot. The dry/wet slider is listed second, but its slot
    // is 2.
    const std::pair<ZELKnobContainer*, size_t> sliders[] { { mInputGainKnob.get(), 0 }, { mDryWetKnob.get(), 2 }, { mOutputGainKnob.get(), 1 } };

    // A slot beyond the node's parameter count, or an empty slot, leaves that slider unbound. It
    // is still added below.
    for (auto [slider, slot] : sliders)
        if (slot < parameters.size() && parameters[slot] != nullptr)
            slider->connectToParameter (parameters[slot]->getParameterIndex());

    // Topmost children in the order input gain, output gain, dry/wet.
    for (auto* slider : { mInputGainKnob.get(), mOutputGainKnob.get(), mDryWetKnob.get() })
        addAndMakeVisible (*slider);

    placeSliders();
}

void ZELEffectPanelBase::verifyEnablementStates()
{
    // This loop includes the backplate and, once added, the preset bar and sliders.
    for (auto* child : getChildren())
        child->setEnabled (! mIsDisabled);

    // The backplate is enabled again after the loop, so disabling a panel never disables its
    // background.
    mBackplate->setEnabled (true);
}
