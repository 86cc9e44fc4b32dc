/*
 * A value readout that acts as a slider: a rotary juce::Slider with vertical drag whose custom
 * look-and-feel paints only text, the value and an optional label. The value is bound to a host
 * parameter or a node property. sliderValueChanged writes drags out, while updateFromParameter and
 * updateFromValueTree bring outside changes in without notification. A single click swaps the
 * slider for a ZELLabel editor, whose committed text labelTextChanged parses back into the slider;
 * a double click resets to the default. A modulation container overlays the control while a
 * modulatable parameter is bound, and right-click menus offer parameter options or property reset
 * and locking.
 */
#include "ui/controls/ZELValueReadoutSlider.h"

#include "constants/ZELInterfaceColors.h"
#include "constants/ZELInterfaceFonts.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "parameters/ZELTextToValue.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/controls/ZELParameterOptionsPopupMenu.h"
#include "ui/toolkit/ZELGraphicHelpers.h"
#include "ui/toolkit/ZELMenuPresenter.h"
#include "ui/toolkit/ZELMouseHelpers.h"

namespace Colors = ZELInterfaceDefines::Colors;

// Text and base colours start equal. Hover changes only mTextColour, and mouseExit copies
// mBaseColour back.
ZELValueReadoutSlider::ZELLookAndFeel::ZELLookAndFeel (ZELValueReadoutSlider* owner)
    : mFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM()),
      mTextColour (Colors::MONO_100),
      mBaseColour (Colors::MONO_100),
      mOwner (owner),
      mValueToText (defaultValueToText),
      mTextToValue (defaultTextToValue)
{
}

juce::String ZELValueReadoutSlider::ZELLookAndFeel::defaultValueToText (float value, bool)
{
    return juce::String ((double) value);
}

float ZELValueReadoutSlider::ZELLookAndFeel::defaultTextToValue (const juce::String& text)
{
    return ZELTextToValueBase::readLeadingNumber (text);
}

juce::AttributedString ZELValueReadoutSlider::ZELLookAndFeel::createText (float value)
{
    auto valueText = mValueToText (value, true);
    auto label = mLabelText;

    // A lock is shown by brackets around the label, or around the value when there is no label.
    if (mShowLockState && mOwner->isLocked())
    {
        if (label.isNotEmpty())
            label = "[" + label + "]";
        else
            valueText = "[" + valueText + "]";
    }

    // A label colour left equal to the base colour follows the text colour, so hover dims the
    // label together with the value.
    const auto labelColour = mLabelColour == mBaseColour ? mTextColour : mLabelColour;
    juce::AttributedString text;
    text.setLineSpacing (0.0f);
    text.setWordWrap (juce::AttributedString::byWord);

    const auto valuePart = ZELGraphicHelpers::escapeMusicalNotes (valueText, mFont, mTextColour);

    if (label.isEmpty())
    {
        text.append (valuePart);
    }
    else
    {
        const auto labelPart = ZELGraphicHelpers::escapeMusicalNotes (label, mFont, labelColour);
        // Label and value swap places according to mLabelAfterValue; the separator keeps the text
        // colour.
        text.append (mLabelAfterValue ? valuePart : labelPart);
        text.append (mSeparator, mFont, mTextColour);
        text.append (mLabelAfterValue ? labelPart : valuePart);
    }

    text.setJustification (mJustification);
    return text;
}

void ZELValueReadoutSlider::ZELLookAndFeel::drawRotarySlider (juce::Graphics& g, int, int, int width, int height, float,
                                                              float, float, juce::Slider& slider)
{
    // The rotary geometry is ignored: the whole slider area holds only the text.
    createText ((float) slider.getValue()).draw (g, juce::Rectangle<int> (width, height).toFloat());
}

//==============================================================================
ZELValueReadoutSlider::ZELValueReadoutSlider (ZELProcessorInterface* processorInterface)
    : ZELComponent (processorInterface),
      ZELParameterControlBase (processorInterface),
      ZELValueTreeControlBase (processorInterface)
{
    mIsLockable = true;

    mSlider.setLookAndFeel (&mLookAndFeel);
    mSlider.addListener (this);
    mSlider.setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    mSlider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    // Double-click reset is handled in mouseUp instead, so the slider's own reset is turned off.
    mSlider.setDoubleClickReturnValue (false, 0.0, juce::ModifierKeys::altModifier);
    // Shift switches dragging to velocity mode.
    mSlider.setVelocityModeParameters (1.0, 1, 0.0, true, juce::ModifierKeys::shiftModifier);
    addAndMakeVisible (mSlider);

    mLabel = std::make_unique<ZELLabel> (processorInterface);
    mLabel->setJustificationType (juce::Justification::centred);
    mLabel->setFont (ZELInterfaceDefines::Fonts::INTERTEXT_SM());
    mLabel->addListener (this);
    mLabel->mLabelLookAndFeel.mFillBackground = false;
    // Added hidden; mouseUp shows it in place of the slider while a value is typed.
    addChildComponent (*mLabel);

    // Joins the children only while a modulatable parameter is bound.
    mModulationContainer = std::make_unique<ZELModulationContainer> (processorInterface);
    mModulationContainer->mOpenModMatrixOnDrop = true;

    // The clicks on the slider and the label reach this control too.
    addMouseListener (this, true);
    setWantsKeyboardFocus (false);
    mPropertyLockable = true;
    setBufferedToImage (true);
}

ZELValueReadoutSlider::~ZELValueReadoutSlider()
{
    removeMouseListener (this);
    // Detaches the look-and-feel so the slider no longer points at mLookAndFeel.
    mSlider.setLookAndFeel (nullptr);
    mSlider.removeListener (this);
    mModulationContainer.reset();
    mLabel->removeListener (this);
}

void ZELValueReadoutSlider::setMappingType (std::function<juce::String (float, bool)> valueToText,
                                            std::function<float (const juce::String&)> textToValue)
{
    // A later parameter binding replaces these in updateParameterMapping.
    mLookAndFeel.mValueToText = std::move (valueToText);
    mLookAndFeel.mTextToValue = std::move (textToValue);
}

void ZELValueReadoutSlider::setFont (const juce::Font& font)
{
    mLookAndFeel.mFont = font;

    if (mLabel->getFont() != font)
        mLabel->setFont (font);
}

ZELSessionInfo* ZELValueReadoutSlider::getSessionInfo() const
{
    auto* pi = ZELParameterControlBase::mProcessorInterface;
    return pi != nullptr ? pi->getSessionInfo() : nullptr;
}

bool ZELValueReadoutSlider::isLocked()
{
    auto* session = getSessionInfo();

    if (session == nullptr)
        return false;

    // A locked property takes precedence, and the parameter lock is checked only when a parameter
    // is connected. Without a session nothing counts as locked.
    if (isBoundToProperty() && session->isPropertyLocked (firstNodeId(), mPropertyID))
        return true;

    return mIsConnected && session->isParameterLocked (getBoundParameterID());
}

//==============================================================================
void ZELValueReadoutSlider::sliderValueChanged (juce::Slider*)
{
    // Property binding wins over a parameter connection. Parameter writes here carry no gesture of
    // their own; drags wrap them in sliderDragStarted and sliderDragEnded.
    if (isBoundToProperty())
    {
        setCurrentPropertyValue (juce::var (mSlider.getValue()));
    }
    else if (mIsConnected && mParameter != nullptr)
    {
        const auto normalised = ZELControlValues::toNormalised (mParameter->getCurrentMapping().range, mSlider.getValue());
        mParameter->setValue (normalised);
        mParameter->sendValueChangedMessageToListeners (normalised);
    }

    repaint();
}

void ZELValueReadoutSlider::sliderDragStarted (juce::Slider*)
{
    if (mIsConnected && mParameter != nullptr)
        mParameter->beginChangeGesture();
}

void ZELValueReadoutSlider::sliderDragEnded (juce::Slider*)
{
    if (mIsConnected && mParameter != nullptr)
        mParameter->endChangeGesture();
}

void ZELValueReadoutSlider::connectedParameterChanged()
{
    updateParameterMapping();
}

void ZELValueReadoutSlider::updateParameterMapping()
{
    if (mParameter == nullptr)
        return;

    const auto& mapping = mParameter->getCurrentMapping();
    // The name is cut to 100 characters.
    setName (mParameter->getName (100));
    mSlider.setNormalisableRange (mapping.range);
    mLookAndFeel.mTextToValue = mapping.textToValue;
    mLookAndFeel.mValueToText = mapping.valueToText;

    if (mParameter->getParamInfo().isModulatable)
    {
        auto* parameters = ZELParameterControlBase::mProcessorInterface != nullptr
                               ? ZELParameterControlBase::mProcessorInterface->getParameterManagerInterface()
                               : nullptr;
        const auto index = mParameter->getParameterIndex();
        // The container gets the manager's parameter for this index, or null when the index is -1
        // or there is no manager. It joins the children only in this branch.
        mModulationContainer->setParameter (index != -1 && parameters != nullptr ? parameters->getParameterForID (index) : nullptr);
        addAndMakeVisible (*mModulationContainer);
    }
    else
    {
        mModulationContainer->setParameter (nullptr);
        removeChildComponent (mModulationContainer.get());
    }
}

void ZELValueReadoutSlider::updateFromParameter (float, float)
{
    // dontSendNotification keeps the update from running sliderValueChanged and writing the value
    // straight back.
    mSlider.setValue (ZELControlValues::getMappedValue (mParameter), juce::dontSendNotification);
    repaint();
}

void ZELValueReadoutSlider::updateFromValueTree (const juce::Identifier&)
{
    // The property is read as a double and then narrowed. A NaN or infinite result leaves the
    // slider where it was.
    const auto value = (float) (double) getCurrentPropertyValue();

    if (std::isfinite (value))
        mSlider.setValue (value, juce::dontSendNotification);

    repaint();
}

//==============================================================================
void ZELValueReadoutSlider::labelTextChanged (juce::Label* label)
{
    auto value = mLookAndFeel.mTextToValue (label->getText());

    // No typed text may reach the value as NaN or infinity.
    if (! std::isfinite (value))
        value = 0.0f;

    // The upper limit is raised to the minimum if needed, so jlimit never gets an inverted range.
    // Example: on 0..10, text that converts to 15 becomes 10. The asynchronous notification lets
    // sliderValueChanged write the value after this callback returns.
    const auto start = mSlider.getMinimum();
    mSlider.setValue (juce::jlimit (start, std::max (start, mSlider.getMaximum()), (double) value), juce::sendNotificationAsync);
}

void ZELValueReadoutSlider::editorShown (juce::Label*, juce::TextEditor& editor)
{
    editor.setJustification (juce::Justification::centred);
    // The editor opens on the current value as text, all selected, so typing replaces it.
    editor.setText (ZELGraphicHelpers::getEscapedMusicNoteString (mLookAndFeel.mValueToText ((float) mSlider.getValue(), true)), false);
    editor.selectAll();
}

void ZELValueReadoutSlider::editorHidden (juce::Label*, juce::TextEditor&)
{
    // Closing the editor swaps the slider back into view.
    mLabel->giveAwayKeyboardFocus();
    mLabel->setVisible (false);
    mSlider.setVisible (true);
}

//==============================================================================
void ZELValueReadoutSlider::mouseEnter (const juce::MouseEvent&)
{
    if (isEnabled())
    {
        // Hover darkens the text and shows the vertical-drag cursor; a disabled control keeps the
        // normal cursor.
        mLookAndFeel.mTextColour = mLookAndFeel.mBaseColour.darker (0.4f);
        mSlider.setMouseCursor (juce::MouseCursor::UpDownResizeCursor);
    }
    else
    {
        mSlider.setMouseCursor (juce::MouseCursor::NormalCursor);
    }

    repaint();
}

void ZELValueReadoutSlider::mouseExit (const juce::MouseEvent&)
{
    mLookAndFeel.mTextColour = mLookAndFeel.mBaseColour;
    repaint();
}

void ZELValueReadoutSlider::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;

    // Removes the hover darkening once the press starts.
    mLookAndFeel.mTextColour = mLookAndFeel.mBaseColour;

    if (! ZELMouseHelpers::isPopupMenuClick (e.mods))
        return;

    // Controls not bound to a property get the parameter options menu, and only when connected.
    // Property-bound controls get the reset and lock menu.
    if (! isBoundToProperty())
    {
        if (mIsConnected)
            ZELParameterOptionsPopupMenu (this, true).show (this, e.getEventRelativeTo (this));

        repaint();
        return;
    }

    showPropertyMenu (e);
}

void ZELValueReadoutSlider::showPropertyMenu (const juce::MouseEvent& e)
{
    if (! mPropertyLockable)
        return;

    auto* session = getSessionInfo();
    // The lock state is read when the menu opens and captured; choosing item 2 sets the opposite
    // of it.
    const auto locked = session != nullptr && session->isPropertyLocked (firstNodeId(), mPropertyID);

    juce::PopupMenu menu;

    // Item 1 (Reset) exists only when a default value is set.
    if (mHasDefaultValue)
        menu.addItem (1, "Reset");

    menu.addItem (2, locked ? "Unlock" : "Lock");

    juce::Component::SafePointer<ZELValueReadoutSlider> self (this);

    // The control may be deleted before the menu closes.
    auto onChosen = [self, locked] (int result)
    {
        if (self == nullptr)
            return;

        if (result == 1)
            self->resetToDefault();
        else if (auto* sessionNow = self->getSessionInfo(); result == 2 && sessionNow != nullptr)
            sessionNow->setPropertyLocked (self->firstNodeId(), self->mPropertyID, ! locked);

        // Checked again because resetToDefault runs the slider's onValueChange callback in
        // between.
        if (self != nullptr)
            self->repaint();
    };

    // At the click.
    ZELMenuPresenter::showAt (menu, *this, e.getEventRelativeTo (this).getPosition(), std::move (onChosen));
}

void ZELValueReadoutSlider::resetToDefault()
{
    // Uses the parameter range when one is connected; otherwise it uses the slider's own range,
    // with the top raised to the bottom if inverted. The default is made legal within that range
    // before it is written to the property.
    const auto range = mIsConnected && mParameter != nullptr
                           ? mParameter->getCurrentMapping().range
                           : juce::NormalisableRange<double> (mSlider.getMinimum(), std::max (mSlider.getMinimum(), mSlider.getMaximum()));
    setCurrentPropertyValue (juce::var (ZELControlValues::makeLegal (range, mDefaultValue)));

    // The callback, if set, is run directly so its owner also hears about the reset.
    if (mSlider.onValueChange)
        mSlider.onValueChange();
}

void ZELValueReadoutSlider::mouseUp (const juce::MouseEvent& e)
{
    // Drags, popup clicks and disabled controls never open the editor or reset the value.
    if (! isEnabled() || e.mouseWasDraggedSinceMouseDown() || ZELMouseHelpers::isPopupMenuClick (e.mods))
        return;

    // A command-click on a modulatable parameter is left alone here.
    if (ZELMouseHelpers::isCommandDown (e.mods) && mIsConnected && mParameter != nullptr && mParameter->getParamInfo().isModulatable)
        return;

    // The first click of a double click arrives as a single click and opens the editor. The
    // second, with a count of 2, then closes it again.
    if (e.getNumberOfClicks() == 1)
    {
        if (! mLabel->isVisible())
        {
            mSlider.setVisible (false);
            mLabel->setVisible (true);
            // The label's own text is what its editor opens with: an unchanged commit then writes
            // nothing, and any typed value differs from it and is written. Set before the editor
            // opens, since setting a label's text closes an open editor.
            mLabel->setText (ZELGraphicHelpers::getEscapedMusicNoteString (mLookAndFeel.mValueToText ((float) mSlider.getValue(), true)),
                             juce::dontSendNotification);
            mLabel->grabKeyboardFocus();
            mLabel->showEditor();
        }
    }
    else if (e.getNumberOfClicks() == 2)
    {
        if (mLabel->isVisible())
        {
            mSlider.setVisible (true);
            mLabel->setVisible (false);
            mLabel->giveAwayKeyboardFocus();
            // The editor is closed with its contents discarded, so half-typed text is not
            // committed over the reset below.
            mLabel->hideEditor (true);
        }

        if (isBoundToProperty())
        {
            if (mHasDefaultValue)
                resetToDefault();
        }
        else if (mIsConnected && mParameter != nullptr)
        {
            // A parameter reset writes the parameter's default value directly, without a change
            // gesture.
            const auto value = mParameter->getDefaultValue();
            mParameter->setValue (value);
            mParameter->sendValueChangedMessageToListeners (value);
        }
    }
}

void ZELValueReadoutSlider::paint (juce::Graphics& g)
{
    if (! mDrawBackground)
        return;

    // Disabled controls draw the same background at reduced opacity.
    g.setColour (isEnabled() ? Colors::MONO_800 : Colors::MONO_800.withAlpha ((juce::uint8) 0xbf));
    g.fillRoundedRectangle (getLocalBounds().toFloat(), 4.0f);
}

void ZELValueReadoutSlider::resized()
{
    // Slider, label and modulation container all cover the whole control; the slider and label are
    // swapped in place rather than laid out side by side.
    mSlider.setBounds (getLocalBounds());
    mLabel->setBounds (getLocalBounds());
    mModulationContainer->setBounds (getLocalBounds());
}
