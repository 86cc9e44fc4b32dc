#include "parameters/ZELParameterPortUnits.h"
#include "parameters/ZELParameter.h"

#include <cmath>

namespace
{
// No mapping of ours converts through a tempo: hertz and notes do not.
constexpr float conversionTempo = 120.0f;

/** The mapping whose unit the port keeps: the one a new instance starts in. */
const Mapping& portMapping (const ZELParameter& parameter)
{
    const auto& info = parameter.getParamInfo();
    return info.mappings.getReference (juce::jlimit (0, info.mappings.size() - 1, info.defaultMappingIndex));
}

/** The port's range in its mapping's units: every mapping in those units. */
juce::Range<double> portSpan (const ZELParameter& parameter)
{
    const auto& port = portMapping (parameter);
    auto span = juce::Range<double> (port.range.start, port.range.end);

    for (const auto& mapping : parameter.getParamInfo().mappings)
        if (mapping.name == port.name)
            span = span.getUnionWith ({ mapping.range.start, mapping.range.end });

    return span;
}

/** value in the units of from, expressed in those of to. */
float convert (float value, const Mapping& from, const Mapping& to)
{
    if (from.name == to.name)
        return value;

    return ZELParameterMappingConversion::convert (value, from.name, to.name, conversionTempo).value_or (value);
}
} // namespace

namespace ZELParameterPortUnits
{
Description describe (const ZELParameter& parameter)
{
    const auto& unit = portMapping (parameter).hostUnit;
    const auto span = portSpan (parameter);

    return { unit.lv2Unit, (float) (span.getStart() * unit.scale), (float) (span.getEnd() * unit.scale),
             toPortValue (parameter, parameter.getDefaultValue()), unit.logarithmic };
}

float toPortValue (const ZELParameter& parameter, float normalisedValue)
{
    const auto& port = portMapping (parameter);
    const auto value = (double) convert (parameter.mapValue (normalisedValue), parameter.getCurrentMapping(), port) * port.hostUnit.scale;
    const auto magnitude = std::abs (value);

    // Within a millionth of the port's span of zero is zero (0 dB sits at a normalised position
    // that floats cannot hold exactly), and a float has about seven significant digits: what
    // lies beyond them is the residue of the conversions (2500.000244 Hz for 2500 Hz).
    if (magnitude <= portSpan (parameter).getLength() * port.hostUnit.scale * 1.0e-6)
        return 0.0f;

    if (! std::isfinite (value))
        return (float) value;

    const auto perUnit = std::pow (10.0, 6.0 - std::floor (std::log10 (magnitude)));
    return (float) (std::round (value * perUnit) / perUnit);
}

float toNormalised (const ZELParameter& parameter, float portValue)
{
    const auto& port = portMapping (parameter);
    const auto& current = parameter.getCurrentMapping();
    const auto span = portSpan (parameter);
    const auto inPortUnits = juce::jlimit ((float) span.getStart(), (float) span.getEnd(), portValue / port.hostUnit.scale);
    const auto mapped = convert (inPortUnits, port, current);

    return parameter.normaliseValue (juce::jlimit ((float) current.range.start, (float) current.range.end, mapped));
}
} // namespace ZELParameterPortUnits
