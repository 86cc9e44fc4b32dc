#include "parameters/ZELParameterCustomCurve_Hz.h"

#include <algorithm>
#include <cmath>

namespace
{
// The base of the power: exact for the constants in use, so the end of the range maps exactly.
float curveBase (float k)
{
    if (k == 3.0f)
        return 1000.0f;

    if (k == 2.0f)
        return 100.0f;

    return std::pow (10.0f, k);
}

float curveFactor (float k)
{
    return k == 3.0f ? 999.0f : std::pow (10.0f, k) - 1.0f;
}
} // namespace

float ZELParameterCustomCurve_Hz::toProportion (float k, float s, float e, float v)
{
    // A value outside the range has no logarithm on the curve; the range's own clamp of the
    // result cannot repair a NaN, so the value is limited first.
    if (! (v >= s))
        v = s;
    else if (v > e)
        v = e;

    const auto factor = curveFactor (k);

    if (s >= 0.0f)
        return std::log10 ((v - s) / (e - s) * factor + 1.0f) / k;

    if (e > 0.0f)
    {
        if (v >= 0.0f)
            return 0.5f + 0.5f * std::log10 (v / e * factor + 1.0f) / k;

        return 0.5f - 0.5f * std::log10 (v / s * factor + 1.0f) / k;
    }

    return 0.0f;
}

float ZELParameterCustomCurve_Hz::fromProportion (float k, float s, float e, float p)
{
    const auto base = curveBase (k);

    if (s >= 0.0f)
        return s + (e - s) * (std::pow (base, p) - 1.0f) / (base - 1.0f);

    if (e > 0.0f)
    {
        if (p > 0.5f)
            return e * (std::pow (base, 2.0f * p - 1.0f) - 1.0f) / (base - 1.0f);

        return s * (std::pow (base, 1.0f - 2.0f * p) - 1.0f) / (base - 1.0f);
    }

    return 0.0f;
}

ZELParameterCustomCurve_Hz::RemapFunction ZELParameterCustomCurve_Hz::to0to1() const
{
    return [k = mCurveConstant] (double start, double end, double value)
    {
        // Limited before narrowing: a double beyond the float range has no float value.
        value = ! (value >= start) ? start : std::min (value, end);
        return (double) toProportion (k, (float) start, (float) end, (float) value);
    };
}

ZELParameterCustomCurve_Hz::RemapFunction ZELParameterCustomCurve_Hz::from0to1() const
{
    return [k = mCurveConstant] (double start, double end, double proportion)
    {
        return (double) fromProportion (k, (float) start, (float) end, (float) proportion);
    };
}
