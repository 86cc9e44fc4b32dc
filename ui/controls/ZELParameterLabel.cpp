/*
 * Turns a bound parameter's state into the label's text and turns typed text back into a parameter
 * value. Every parameter notification ends in update with the last display type, so the label
 * keeps showing what its owner chose. update picks the name, the value, the value with a modulator
 * slot's amount added, or a randomisation percentage, then brackets name and value while the
 * session locks the parameter. The editor opens on the text without brackets and remembers it;
 * typed text is written only if it differs, as one begin, set, notify, end gesture, and update
 * then closes the editor.
 */
#include "ui/controls/ZELParameterLabel.h"

#include "graph/ZELAudioGraphManagerInterface.h"
#include "managers/ZELModulationManager.h"
#include "core/ZELSessionInfo.h"
#include "ui/controls/ZELControlValues.h"
#include "ui/toolkit/ZELGraphicHelpers.h"

ZELParameterLabel::ZELParameterLabel (ZELProcessorInterface* processorInterface)
    : ZELLabel (processorInterface),
      ZELParameterControlBase (processorInterface)
{
}

ZELParameterLabel::~ZELParameterLabel() = default;

//==============================================================================
void ZELParameterLabel::updateFromParameter (float, float) { update (mDisplayValueType, -1, 1.0f); }
void ZELParameterLabel::updateParameterMapping() { update (mDisplayValueType, -1, 1.0f); }
void ZELParameterLabel::updateLockedParameterDisplay() { update (mDisplayValueType, -1, 1.0f); }

bool ZELParameterLabel::isBoundParameterLocked() const
{
    // With no processor interface or no session, the parameter counts as unlocked, so no brackets
    // are drawn.
    auto* session = ZELParameterControlBase::mProcessorInterface != nullptr ? ZELParameterControlBase::mProcessorInterface->getSessionInfo()
                                                                            : nullptr;
    return session != nullptr && session->isParameterLocked (getBoundParameterID());
}

juce::String ZELParameterLabel::getValueText (float normalisedValue) const
{
    return mParameter->getText (ZELControlValues::sanitise (normalisedValue), 1);
}

float ZELParameterLabel::getModulationAmount (int slot) const
{
    // The interface is not tested here: update only asks for a modulation amount once bound has
    // confirmed it exists.
    auto* processorInterface = ZELParameterControlBase::mProcessorInterface;
    auto* modulation = processorInterface->getModulationManager();

    if (modulation == nullptr)
        return 0.0f;

    const auto& info = mParameter->getParamInfo();
    auto* graph = processorInterface->getAudioGraphManagerInterface();
    // Depth modulation means a connection reaches channel modulationChannelBase + slot (base 8,
    // slot 2 reads channel 10); then the depth range is shown instead of the plain amount.
    const auto depthModulated = info.isModulatable && graph != nullptr
                                && graph->destinationContainsAnyConnections (info.nodeId, info.modulationChannelBase + slot);

    return depthModulated ? modulation->getDepthModulationRange (mParameterIndex, slot)
                          : modulation->getModulationAmount (mParameterIndex, slot);
}

void ZELParameterLabel::update (DisplayValueType type, int modulatorSlot, float amount)
{
    if (mForceDisplayType)
        type = mForcedDisplayType;

    mDisplayValueType = type;

    const auto bound = mIsConnected && mParameter != nullptr && ZELParameterControlBase::mProcessorInterface != nullptr;
    // A set override always wins; an unbound label shows the override even when it is empty,
    // because it has no parameter to name.
    auto name = mNameOverride.isNotEmpty() || ! bound ? mNameOverride : mParameter->getParamInfo().name;
    juce::String text;

    switch (type)
    {
        case Value:
            text = bound ? getValueText (ZELControlValues::getNormalisedValue (mParameter)) : name;
            break;

        case ValueWithModAmount:
        case ValueWithScaledModAmount:
            if (bound && modulatorSlot >= 0)
            {
                const auto scale = type == ValueWithScaledModAmount ? amount : 1.0f;
                // The sum may leave 0..1 (0.5 plus an amount of 0.2 scaled by 0.5 gives 0.6);
                // getValueText passes it through sanitise before asking for text.
                text = getValueText (ZELControlValues::getNormalisedValue (mParameter) + getModulationAmount (modulatorSlot) * scale);
            }
            else
            {
                text = name;
            }
            break;

        case RandomizationPercentage:
            // Without a companion the label keeps what it shows.
            if (mRandomizationSlider == nullptr)
                return;

            // A slider value of 0.35 reads "35% Random".
            text = juce::String (juce::roundToInt (mRandomizationSlider->getValue() * 100.0)) + "% Random";
            break;

        case Name:
        default:
            text = name;
            break;
    }

    // Only name and plain value are bracketed; modulated and random text stays bare.
    if ((type == Name || type == Value) && isBoundParameterLocked())
        text = "[" + text + "]";

    setText (text.trim(), juce::dontSendNotification);
}

//==============================================================================
void ZELParameterLabel::editorShown (juce::TextEditor* editor)
{
    editor->setJustification (juce::Justification::centred);
    editor->setFont (getFont());
    editor->applyFontToAllText (getFont());
    editor->setCaretPosition (editor->getCaretPosition());   // scrolls the caret into view

    // The lock marker is no part of the value: the editor opens on the bare text.
    auto text = editor->getText();

    // "[0.50 dB]" opens as "0.50 dB"; text with only one bracket is kept whole.
    if (text.startsWithChar ('[') && text.endsWithChar (']'))
        text = text.substring (1, text.length() - 1);

    editor->setText (ZELGraphicHelpers::getEscapedMusicNoteString (text), false);
    // Remembered after escaping, so textWasChanged compares against exactly what the editor
    // showed.
    mTextAtEditorOpen = editor->getText();

    ZELLabel::editorShown (editor);
}

void ZELParameterLabel::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // Not JUCE's handling: the text is written through textWasChanged.
    textWasChanged();
}

void ZELParameterLabel::textWasChanged()
{
    // Only an open editor's text is written; calls from setText find it closed.
    auto* editor = getCurrentTextEditor();

    if (editor == nullptr)
        return;

    const auto text = editor->getText();

    // Text as it opened was not edited: writing it back would round the value to its text.
    if (mIsConnected && mParameter != nullptr && text != mTextAtEditorOpen)
    {
        // The parameter's own text function parses the typed text, so units and formats match what
        // getText produces.
        const auto value = mParameter->getValueForText (text);
        // The gesture brackets the set and the notification, so the host records one edit.
        mParameter->beginChangeGesture();
        mParameter->setValue (value);
        mParameter->sendValueChangedMessageToListeners (value);
        mParameter->endChangeGesture();
    }

    // Hovered labels return to their value, others to their name.
    update (isMouseOver (false) ? Value : Name, -1, 1.0f);   // setText closes the editor
}
