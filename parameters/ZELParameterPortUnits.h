#pragma once

#include <juce_core/juce_core.h>

class ZELParameter;

/** A parameter as a host that shows plain numbers sees it (an LV2 control port): its value in
    the unit the editor shows it in, through the parameter's own mapping. The port keeps the
    unit of the mapping a new instance starts in; its range spans every mapping in that unit
    (Resonance reaches -100 % in the modes that have it), and a mapping in other units is
    converted (Cutoff tuned to notes still reads and takes hertz). A value outside the current
    mapping's range acts as its nearest end.

    Threads: the conversions on any thread (the audio thread reads the ports); they read the
    current mapping (an atomic index) and neither lock nor allocate. */
namespace ZELParameterPortUnits
{
struct Description
{
    const char* lv2Unit = nullptr; // a unit of the LV2 units extension, or none
    float minimum = 0.0f, maximum = 1.0f, defaultValue = 0.0f;
    bool logarithmic = false;
};

Description describe (const ZELParameter& parameter);

/** The port value of a normalised value, to seven significant digits, and 0 within a millionth
    of the port's span of it: a host shows 0 dB and 2500 Hz, not the float residue of the
    conversions. */
float toPortValue (const ZELParameter& parameter, float normalisedValue);

/** The normalised value of a port value (finite; the caller keeps non-finite ones out). */
float toNormalised (const ZELParameter& parameter, float portValue);
} // namespace ZELParameterPortUnits
