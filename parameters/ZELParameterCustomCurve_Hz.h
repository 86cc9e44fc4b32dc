#pragma once

#include <functional>

/** The logarithmic curve of the frequency mappings: with constant k, the range start to end
    spans k decades of the 0..1 scale (for 20 Hz to 20 kHz and k = 3, each decade a third).
    A range that crosses zero gives each side its own logarithmic half around 0.5. */
class ZELParameterCustomCurve_Hz
{
public:
    using RemapFunction = std::function<double (double rangeStart, double rangeEnd, double value)>;

    explicit ZELParameterCustomCurve_Hz (float curveConstant) : mCurveConstant (curveConstant) {}

    /** The mapped-to-normalised function, for juce::NormalisableRange. */
    RemapFunction to0to1() const;

    /** The normalised-to-mapped function, for juce::NormalisableRange. */
    RemapFunction from0to1() const;

    /** The same functions on plain floats; each result is single precision. */
    static float toProportion (float curveConstant, float start, float end, float value);
    static float fromProportion (float curveConstant, float start, float end, float proportion);

private:
    float mCurveConstant;
};
