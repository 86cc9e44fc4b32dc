#include "ui/controls/ZELButton.h"

#include "ui/controls/ZELButtonStyleTable.h"
#include "ui/toolkit/ZELComponent.h"
#include "ui/toolkit/ZELMouseHelpers.h"

#include <cmath>

ZELButton::ZELButton (ZELProcessorInterface* processorInterface)
    : ZELParameterControlBase (processorInterface),
      ZELValueTreeControlBase (processorInterface)
{
    setClickingTogglesState (true);
    setTriggeredOnMouseDown (true);
    setWantsKeyboardFocus (false);
    setBufferedToImage (true);

    mButtonStyle = ZELButtonStyleTable::create (mButtonStyleValue, this);

    resized();
    repaint();
}

// Members go first (the painter, then the handlers), then the property binding, the parameter
// binding (which stops listening) and the framework button.
ZELButton::~ZELButton() = default;

//==============================================================================
void ZELButton::setButtonStyle (ZELButtonStyle style, bool)
{
    if (style == mButtonStyleValue)
        return;

    mButtonStyleValue = style;

    if (auto replacement = ZELButtonStyleTable::create (style, this))
        mButtonStyle = std::move (replacement);

    resized();
    repaint();
}

void ZELButton::setButtonStyleObject (std::unique_ptr<ZELButtonStyleBase> style, ZELButtonStyle value)
{
    jassert (style != nullptr && style->mButton == this);

    if (style == nullptr)
        return;

    mButtonStyleValue = value;
    mButtonStyle = std::move (style);

    resized();
    repaint();
}

//==============================================================================
void ZELButton::mouseDown (const juce::MouseEvent& e)
{
    if (ZELMouseHelpers::isPopupMenuClick (e.mods) && mOnPopupMenuClick)
    {
        mOnPopupMenuClick (e);
        return;
    }

    if (ZELMouseHelpers::isCommandDown (e.mods) && mOnCommandClick)
    {
        mOnCommandClick (e);
        return;
    }

    if (e.getNumberOfClicks() >= 2 && mSuppressClickOnDoubleClick)
    {
        // The click still toggles and reaches clicked() (so it writes); only onClick is skipped.
        auto callback = std::exchange (onClick, nullptr);
        const SafePointer<ZELButton> self (this);

        juce::TextButton::mouseDown (e);

        if (self != nullptr)
            onClick = std::move (callback);

        return;
    }

    juce::TextButton::mouseDown (e);
}

void ZELButton::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (mOnDoubleClick)
        mOnDoubleClick (e);
}

void ZELButton::enablementChanged()
{
    // Only the dimming: JUCE's own handling (a state update and a repaint) is not wanted here.
    setAlpha (isEnabled() ? 1.0f : ZELComponent::disabledAlpha);
}

void ZELButton::resized()
{
    if (mButtonStyle == nullptr)
        return;

    if (mButtonStyle->hasFixedSize())
    {
        const auto size = mButtonStyle->getButtonSize();
        const auto given = getBounds();

        if (given.getWidth() != size.getWidth() || given.getHeight() != size.getHeight())
        {
            // Centred on the centre of the bounds just given; setBounds comes back here with the
            // fixed size, which then tells the painter.
            setBounds (juce::Rectangle<int> (size.getWidth(), size.getHeight())
                           .withCentre ({ given.getX() + given.getWidth() / 2, given.getY() + given.getHeight() / 2 }));
            return;
        }
    }

    mButtonStyle->resized();
}

void ZELButton::clicked()
{
    auto* processorInterface = getProcessorInterface();

    if (mFadeAroundChange)
        processorInterface->waitForFadeout();

    const auto value = getToggleState() != mInvert;

    if (mIsConnected && mParameter != nullptr)
    {
        const auto normalised = value ? 1.0f : 0.0f;
        mParameter->beginChangeGesture();
        mParameter->setValue (normalised);
        mParameter->sendValueChangedMessageToListeners (normalised);
        mParameter->endChangeGesture();
    }
    else if (mPropertyID.isValid())
    {
        setCurrentPropertyValue (value);   // with the binding's own fade when it has one
    }

    if (mFadeAroundChange)
    {
        if (mOnFadedChange)
            mOnFadedChange();

        processorInterface->fadeIn();
    }
}

void ZELButton::paintButton (juce::Graphics& g, bool highlighted, bool down)
{
    mButtonStyle->paint (g, highlighted, down);
}

void ZELButton::buttonStateChanged()
{
    if (mButtonStyle != nullptr)
        mButtonStyle->mIcon1.mRotation = getToggleState() ? mIconAngleOn : mIconAngleOff;
}

//==============================================================================
void ZELButton::connectedParameterChanged()
{
    const auto name = mParameter != nullptr ? mParameter->getParamInfo().name : juce::String();

    if (name != getButtonText())
        setButtonText (name);   // repaints
}

void ZELButton::updateFromParameter (float, float mappedValue)
{
    // NaN compares unequal to 0, so it counts as on.
    followTarget (! (mappedValue == 0.0f));
}

void ZELButton::updateFromValueTree (const juce::Identifier&)
{
    // Only the int 1 is on: a stored 2 reads as off, true as on.
    followTarget ((int) getCurrentPropertyValue() == 1);
}

void ZELButton::followTarget (bool targetIsOn)
{
    setToggleState (targetIsOn != mInvert, juce::dontSendNotification);

    if (mOnToggleRefresh)
        mOnToggleRefresh();
}
