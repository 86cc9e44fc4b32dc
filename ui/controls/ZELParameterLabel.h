#pragma once

#include "ui/controls/ZELLabel.h"
#include "ui/controls/ZELParameterControlBase.h"

/** The text under or beside a knob: the parameter's name, its value text, the value it would
    have with a modulator slot's amount added, or a randomisation percentage; name and value in
    square brackets while the session locks the parameter. Its owner (the knob container)
    chooses what it shows through update().

    Clicking it opens an inline editor on the text without brackets; Return or a loss of focus
    converts the typed text with the parameter's own text function and writes it as one host
    gesture, Escape writes nothing, and text left as it opened writes nothing (so clicking the
    label and away never rounds the value to its text).

    Message thread only (parameter notifications reach it there). */
class ZELParameterLabel : public ZELLabel,
                          public ZELParameterControlBase
{
public:
    enum DisplayValueType
    {
        Name = 0,
        Value = 1,
        ValueWithModAmount = 2,
        ValueWithScaledModAmount = 3,
        RandomizationPercentage = 4
    };

    explicit ZELParameterLabel (ZELProcessorInterface* processorInterface);
    ~ZELParameterLabel() override;

    /** Shows one display type; callers pass slot -1 and amount 1 unless a modulator slot is
        meant. Closes an open editor without applying it. */
    void update (DisplayValueType type, int modulatorSlot, float amount);

    void updateFromParameter (float normalisedValue, float mappedValue) override;
    void updateParameterMapping() override;
    void updateLockedParameterDisplay() override;

    /** Whether the session locks the bound parameter. */
    bool isBoundParameterLocked() const;

    juce::Slider* mRandomizationSlider = nullptr;   // a companion whose value type 4 shows; none here
    DisplayValueType mDisplayValueType = Name;
    juce::String mNameOverride;
    DisplayValueType mForcedDisplayType = Value;
    bool mForceDisplayType = false;

protected:
    void textWasChanged() override;
    void editorShown (juce::TextEditor*) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;

private:
    juce::String getValueText (float normalisedValue) const;
    float getModulationAmount (int slot) const;

    juce::String mTextAtEditorOpen;

    JUCE_DECLARE_NON_COPYABLE (ZELParameterLabel)
};
