#pragma once

#include "ui/controls/ZELXYPad.h"
#include "ui/views/response/ZELOrvelFilterResponse.h"

/** The pad over the response display: X = cutoff on the display's logarithmic frequency axis
    (so the handle sits where the drawn curve has its cutoff), Y = resonance over its current
    mapping with a twentieth of its span to spare at each end, the wheel over the handle = morph.
    The value tab shows the cutoff in Hz (58 px) or as a note name (40 px).

    The cutoff's current mapping decides the X units: Hz in its first mapping, MIDI note numbers
    in the others. Message thread only. */
class ZELOrvelFilterResponse::XYPad : public ZELXYPad
{
public:
    explicit XYPad (ZELProcessorInterface* processorInterface);

    float getXFromMappedValue (float value) const override;
    float getMappedValueFromX (float x) const override;

    /** Any bound parameter switched mapping: the tab width or the vertical range may change. */
    void parameterMappingChanged (const juce::String& parameterID) override;

    /** Fits the tab width to the cutoff's mapping and the vertical range to the resonance's,
        places the handle on the new range and repaints. */
    void verifyMappingState();

    static constexpr float hzLabelWidth = 58.0f;
    static constexpr float noteLabelWidth = 40.0f;

private:
    bool showsCutoffAsNote() const;

    JUCE_DECLARE_NON_COPYABLE (XYPad)
};
