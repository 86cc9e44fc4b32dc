#pragma once

#include "ui/toolkit/ZELComponent.h"

class ZELParameterKnob;

/** One painted layer of a knob (its body, its rings, a slider's track or thumb). It covers its
    layer group, and so the knob, exactly: layer coordinates are knob coordinates. It never takes
    the mouse, so every press, drag, wheel step and double-click reaches the knob below it.
    Everything it shows it reads from the knob. Message thread only. */
class ZELKnobLayerBase : public ZELComponent
{
public:
    explicit ZELKnobLayerBase (ZELParameterKnob* parameterKnob);

    ZELParameterKnob* const mParameterKnob;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELKnobLayerBase)
};
