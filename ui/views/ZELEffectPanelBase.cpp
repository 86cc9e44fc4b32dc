#include "ui/views/ZELEffectPanelBase.h"

#include "constants/ZELSharedEffectTooltips.h"
#include "ui/views/ZELEffectPanelLayout.h"
#include "ui/views/ZELEffectPanelPresetBar.h"

#include <BinaryData.h>

ZELEffectPanelBase::ZELEffectPanelBase (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface)
{
    mBackplate = std::make_unique<ZELEffectPanelBackplate> (processorInterface,
                                                           BinaryData::Orvel_Filter_Backplate_png,
                                                           BinaryData::Orvel_Filter_Backplate_pngSize);
    addAndMakeVisible (*mBackplate);

    mInputMeter = std::make_unique<ZELEffectPanelMiniMeter> (processorInterface);
    mOutputMeter = std::make_unique<ZELEffectPanelMiniMeter> (processorInterface);
    addAndMakeVisible (*mInputMeter);
    addAndMakeVisible (*mOutputMeter);

    mInputSendButton = std::make_unique<ZELButton> (processorInterface);
    mInputSendButton->setButtonStyle (ZELButtonStyle::NeumorphicSVG);
    mInputSendButton->getButtonStyle().mIcon1.setData (BinaryData::Send_Icon_svg, BinaryData::Send_Icon_svgSize);
    mInputSendButton->setTooltip (ZELSharedEffectTooltips::EffectInputSend);

    if (auto& shadow = mInputSendButton->getButtonStyle().mShadow)
        shadow->setShadowMode (18);

    addAndMakeVisible (*mInputSendButton);
}

ZELEffectPanelBase::~ZELEffectPanelBase()
{
    // The reverse of construction order, with the preset bar (added last) first.
    mPresetBar.reset();
    mInputSendButton.reset();
    mOutputMeter.reset();
    mInputMeter.reset();
    mBackplate.reset();
}

void ZELEffectPanelBase::setPresetBar (std::unique_ptr<ZELEffectPanelPresetBar> presetBar)
{
    mPresetBar = std::move (presetBar);

    if (mPresetBar != nullptr)
    {
        addAndMakeVisible (*mPresetBar);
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
    mShadow->setCustomPath (outline);

    if (mPresetBar != nullptr)
        mPresetBar->setBounds (ZELEffectPanelLayout::presetBar (w));

    mInputSendButton->setBounds (ZELEffectPanelLayout::inputSend());
    mInputMeter->setBounds (ZELEffectPanelLayout::inputMeter());
    mOutputMeter->setBounds (ZELEffectPanelLayout::outputMeter());
    // The gain and dry/wet sliders and the limiter button take ZELEffectPanelLayout's slots
    // once the parameter controls provide them.
}

void ZELEffectPanelBase::verifyEnablementStates()
{
    for (auto* child : getChildren())
        child->setEnabled (! mIsDisabled);

    mBackplate->setEnabled (true);
}
