/*
 * A rotary slider whose range follows the bound parameter's current mapping. Values move in two
 * directions. A user drag reaches sliderValueChanged, which writes the normalised value into the
 * parameter. A parameter change reaches updateFromParameter, which sets the slider silently. Drag
 * start and end open and close one host gesture. The mouse overrides pass only drag presses
 * through to juce::Slider, so a gesture opens only for a drag. Painting is left to the layer
 * group, which the container refreshes each frame through repaintAnimatedComponents.
 */
#include "ui/controls/ZELParameterKnob.h"

#include "ui/controls/ZELControlValues.h"
#include "ui/controls/ZELKnobContainer.h"
#include "ui/toolkit/ZELMouseHelpers.h"

ZELParameterKnob::ZELParameterKnob (ZELProcessorInterface* processorInterface)
    : ZELParameterControlBase (processorInterface)
{
    // The knob listens to itself, which routes its own drags into the sliderValueChanged and
    // sliderDragStarted/Ended callbacks.
    addListener (this);

    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setSliderSnapsToMousePosition (false);
    setMouseDragSensitivity (dragPixelsForFullRange);
    // Shift switches to velocity mode with sensitivity 1 and a threshold of 1 pixel.
    setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    // The rotation runs from 225 to 495 degrees clockwise from the top, a 270-degree sweep with
    // the gap at the bottom, and it stops at both ends.
    setRotaryParameters (1.25f * juce::MathConstants<float>::pi, 2.75f * juce::MathConstants<float>::pi, true);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

ZELParameterKnob::~ZELParameterKnob()
{
    removeListener (this);
}

//==============================================================================
void ZELParameterKnob::connectedParameterChanged()
{
    updateParameterMapping();
}

void ZELParameterKnob::updateParameterMapping()
{
    if (mParameter == nullptr)
        return;

    const auto& mapping = mParameter->getCurrentMapping();
    setName (mParameter->getName (100));
    mRange = mapping.range;
    // The default is given in mapped units, because the slider works in the mapping's units.
    setDoubleClickReturnValue (true, mapping.defaultValue, juce::ModifierKeys::altModifier);
    setNormalisableRange (mRange);
}

void ZELParameterKnob::updateFromParameter (float, float)
{
    // The pointer owns the knob while it drags; the release shows the parameter again.
    if (isMouseButtonDown (true))
        return;

    // dontSendNotification keeps sliderValueChanged from writing the value back into the parameter
    // outside any gesture.
    setValue (ZELControlValues::getMappedValue (mParameter), juce::dontSendNotification);

    if (mLayerGroup != nullptr)
        mLayerGroup->repaintAllLayers();
}

void ZELParameterKnob::updateDisplayedModulators()
{
    if (mLayerGroup != nullptr)
        mLayerGroup->repaintAllLayers();
}

//==============================================================================
void ZELParameterKnob::resized()
{
    juce::Slider::resized();

    if (mLayerGroup == nullptr)
        return;

    const auto bounds = mLayerGroup->getParameterKnobBounds();

    // A zero width means the layer group gives no preferred size, and the knob keeps its current
    // one.
    if (bounds.getWidth() != 0)
        setSize (bounds.getWidth(), bounds.getHeight());

    mLayerGroup->setBounds (getLocalBounds());
}

void ZELParameterKnob::enablementChanged()
{
    juce::Slider::enablementChanged();

    // Dims like every own widget: the components' alphas multiply down the tree.
    const auto alpha = isEnabled() ? 1.0f : 191.0f / 255.0f;

    // Skips setAlpha when the alpha has not changed.
    if (getAlpha() != alpha)
        setAlpha (alpha);
}

//==============================================================================
bool ZELParameterKnob::isDragPress (const juce::MouseEvent& e)
{
    return e.mods.isLeftButtonDown() && ! ZELMouseHelpers::isPopupMenuClick (e.mods);
}

void ZELParameterKnob::mouseDown (const juce::MouseEvent& e)
{
    // The decision is made at the press, so the drag and the release follow it even if the
    // modifiers change partway through.
    mPressIsDrag = isDragPress (e);

    if (mPressIsDrag)
        juce::Slider::mouseDown (e);
}

void ZELParameterKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (mPressIsDrag)
        juce::Slider::mouseDrag (e);
}

void ZELParameterKnob::mouseUp (const juce::MouseEvent& e)
{
    // std::exchange clears the flag as it reads it, so each press forwards at most one mouseUp.
    if (std::exchange (mPressIsDrag, false))
        juce::Slider::mouseUp (e);
}

void ZELParameterKnob::mouseDoubleClick (const juce::MouseEvent& e)
{
    if (isDragPress (e))
        juce::Slider::mouseDoubleClick (e);
}

//==============================================================================
void ZELParameterKnob::sliderValueChanged (juce::Slider*)
{
    if (! mIsConnected || mParameter == nullptr)
        return;

    // The slider's proportion is the mapping's own normalisation, whatever its curve.
    const auto normalised = (float) juce::jlimit (0.0, 1.0, mRange.convertTo0to1 (getValue()));
    mParameter->setValue (normalised);
    mParameter->sendValueChangedMessageToListeners (normalised);

    if (mLayerGroup != nullptr)
        mLayerGroup->repaintAllLayers();
}

void ZELParameterKnob::sliderDragStarted (juce::Slider*)
{
    if (mIsConnected && mParameter != nullptr)
        mParameter->beginChangeGesture();
}

void ZELParameterKnob::sliderDragEnded (juce::Slider*)
{
    if (! mIsConnected || mParameter == nullptr)
        return;

    mParameter->endChangeGesture();

    // Show what the parameter holds: its mapping may have snapped the value.
    updateFromParameter (ZELControlValues::getNormalisedValue (mParameter), ZELControlValues::getMappedValue (mParameter));
}

//==============================================================================
void ZELParameterKnob::repaintAnimatedComponents()
{
    ZELPaintableState state;
    state.mValue = ZELControlValues::getNormalisedValue (mParameter);
    // An unbound knob reports a live value of 0.
    state.mLiveValue = mIsConnected ? ZELControlValues::getLiveValue (mProcessorInterface, mParameterIndex) : 0.0f;
    state.mCompanionValue = mRandomizationSlider != nullptr
                                ? ZELControlValues::getLiveValue (mRandomizationSlider->mProcessorInterface, mRandomizationSlider->mParameterIndex)
                                : 0.0f;

    // operator== returns false while any modulator data is present, so in that case the layers
    // repaint every frame. The first call always repaints, because the stored values start at -1.
    if (state == mPaintableState)
        return;

    mPaintableState = std::move (state);

    if (mLayerGroup != nullptr)
        mLayerGroup->repaintAnimatedLayers();
}

int ZELParameterKnob::getDisplayedModulatorSlot() const
{
    // Returns -1 when there is no container or the container has no modulation slider.
    return mOwnerContainer != nullptr && mOwnerContainer->mModSlider != nullptr ? mOwnerContainer->mModSlider->mModulatorSlot : -1;
}
