#pragma once

#include <juce_core/juce_core.h>

class ZELParameter;
class ZELProcessorInterface;

/** How controls read a parameter's values.

    The parameter keeps whatever a host sets, so getValue() may be 1.5 or NaN. A control that
    compared or drew such a value would never settle (NaN differs from itself), draw at NaN angles
    or show "nan kHz"; every control therefore reads values through these functions, which give
    0 for NaN and clamp everything else to 0..1. Pure functions; message thread like the controls. */
namespace ZELControlValues
{
/** NaN becomes 0, anything else is clamped to 0..1 (infinities included). */
float sanitise (float normalisedValue) noexcept;

/** The parameter's normalised value, sanitised; 0 for no parameter. */
float getNormalisedValue (const ZELParameter* parameter);

/** The sanitised normalised value in the units of the parameter's current mapping; 0 for no parameter. */
float getMappedValue (const ZELParameter* parameter);

/** A value made legal for a range: its snapping function if it has one, else rounded to its
    interval (when above 0), then clamped to start..end (start when the end does not exceed it). */
double makeLegal (const juce::NormalisableRange<double>& range, double value);

/** The range's proportion of a value, clamped to 0..1 (NaN gives 0). */
float toNormalised (const juce::NormalisableRange<double>& range, double value);

/** The live value (value plus modulation) of the parameter at the index, sanitised; 0 when the
    processor has no parameter manager. */
float getLiveValue (ZELProcessorInterface* processorInterface, int parameterIndex);
} // namespace ZELControlValues
