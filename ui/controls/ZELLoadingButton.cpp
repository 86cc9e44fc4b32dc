/*
 * Puts a ZELButton over the whole component, with a smaller ZELLoadingAnimation as a hidden child
 * above it. setOnClick wraps the owner's action so that a click first calls startLoading.
 * startLoading shows the spinner, runs its frame hook, clears and disables the button, and makes
 * paintOverChildren draw the loading text. stopLoading reverses those steps and puts the idle text
 * back. resized moves the spinner left of centre by half the loading text width so that the
 * spinner and text together sit centred.
 */
#include "ui/controls/ZELLoadingButton.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

namespace
{
constexpr int spinnerSize = 16;
constexpr float spinnerDotSize = 3.0f;
} // namespace

ZELLoadingButton::ZELLoadingButton (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      mButton (std::make_unique<ZELButton> (processorInterface)),
      mLoadingAnimation (std::make_unique<ZELLoadingAnimation> (processorInterface))
{
    mButton->setButtonStyle (ZELButtonStyle::NeumorphicV2);
    mButton->setClickingTogglesState (false);

    // The style's own shadow stays off: the loading button's shadow is drawn instead.
    auto& styleShadow = *mButton->getButtonStyle().mShadow;
    // The style's shadow is tied to the button but switched off. Only mShadow, the component's
    // shadow, is ever drawn.
    styleShadow.attachToComponent (mButton.get());
    styleShadow.setShadowEnabled (false);
    styleShadow.setHideWhenDisabled (true);
    addAndMakeVisible (*mButton);

    mLoadingAnimation->mDotSize = spinnerDotSize;
    addChildComponent (*mLoadingAnimation);

    mShadow->setShadowEnabled (true);
    mShadow->setHideWhenDisabled (false);
}

ZELLoadingButton::~ZELLoadingButton() = default;

void ZELLoadingButton::showButtonText (const juce::String& text)
{
    // The comparison skips setButtonText, and the repaint it causes, when the text has not
    // changed.
    if (mButton->getButtonText() != text)
        mButton->setButtonText (text);   // repaints
}

void ZELLoadingButton::setButtonTexts (const juce::String& idleText, const juce::String& loadingText)
{
    mIdleText = idleText;
    mLoadingText = loadingText;
    showButtonText (mIsLoading ? juce::String() : mIdleText);
    // The spinner's position depends on the width of the loading text, so a new text means laying
    // out again.
    resized();
}

void ZELLoadingButton::setOnClick (std::function<void()> action)
{
    jassert (action != nullptr);

    // Capturing this is enough here: mButton belongs to this component and is destroyed with it,
    // so onClick cannot run after it is gone.
    mButton->onClick = [this, action = std::move (action)]
    {
        // Loading starts before the action runs. An action that finishes at once and calls
        // stopLoading therefore leaves the button idle and not stuck loading.
        startLoading();

        if (action)
            action();
    };
}

void ZELLoadingButton::startLoading()
{
    if (mIsLoading)
        return;

    mIsLoading = true;

    mLoadingAnimation->setVisible (true);
    // Each loading run starts with dot 0 as the head.
    mLoadingAnimation->mAnimationTime = 0.0f;
    // The frame hook runs only while loading, so an idle button spends nothing on animation.
    mLoadingAnimation->setCallVBlankCallback (true);
    mLoadingAnimation->repaint();

    showButtonText ({});
    mButton->repaint();

    // Disabled (a second click does nothing) but not dimmed.
    mButton->setEnabled (false);
    mButton->setAlpha (1.0f);

    repaint();   // the loading text
}

void ZELLoadingButton::stopLoading()
{
    if (! mIsLoading)
        return;

    // The hook stops before the spinner is hidden, and mAnimationTime keeps its value until the
    // next startLoading resets it.
    mLoadingAnimation->setCallVBlankCallback (false);
    mLoadingAnimation->setVisible (false);
    showButtonText (mIdleText);
    mButton->setEnabled (true);
    mIsLoading = false;

    repaint();   // the loading text goes
}

void ZELLoadingButton::resized()
{
    const auto w = getWidth(), h = getHeight();

    mButton->setBounds (0, 0, w, h);
    mLoadingAnimation->setSize (spinnerSize, spinnerSize);

    auto centreX = (float) w * 0.5f;

    if (mLoadingText.isNotEmpty())
        centreX -= ZELGraphicHelpers::getTextWidth (mButton->getButtonStyle().mFont, mLoadingText) * 0.5f + 4.0f;

    mLoadingAnimation->setCentrePosition (juce::roundToInt (centreX), juce::roundToInt ((float) h * 0.5f));
}

void ZELLoadingButton::paintOverChildren (juce::Graphics& g)
{
    // While idle, or while loading with no loading text, only the children draw.
    if (! mIsLoading || mLoadingText.isEmpty())
        return;

    const auto& font = ZELInterfaceDefines::Fonts::INTERTEXT_BASE();
    const auto t = ZELGraphicHelpers::getTextWidth (font, mLoadingText);
    const auto a = (float) mLoadingAnimation->getWidth();

    // The spinner's right edge plus a gap of 8 when both widths agree.
    const auto x = (int) ((float) getWidth() * 0.5f - (t + a) * 0.5f + a * 0.5f - 4.0f + a * 0.5f + 8.0f);

    g.setColour (ZELInterfaceDefines::Colors::MONO_100);
    g.setFont (font);
    g.drawText (mLoadingText, juce::Rectangle<int> (x, 0, getWidth(), getHeight()), juce::Justification::centredLeft, true);
}
