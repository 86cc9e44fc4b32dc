/*
 * Reads parameter, range and live values for the controls and brings each to a finite 0..1
 * proportion through sanitise, or maps that proportion into the parameter's units. A null
 * parameter, a missing processor or manager, and a NaN from a host all come out as 0.
 */
#include "ui/controls/ZELControlValues.h"

#include "parameters/ZELParameter.h"
#include "parameters/ZELParameterManagerInterface.h"

#include <cmath>

namespace ZELControlValues
{
float sanitise (float normalisedValue) noexcept
{
    // Checked first because jlimit compares only with less-than, and NaN fails both comparisons,
    // so jlimit would pass it through unchanged.
    if (std::isnan (normalisedValue))
        return 0.0f;

    return juce::jlimit (0.0f, 1.0f, normalisedValue);
}

float getNormalisedValue (const ZELParameter* parameter)
{
    return parameter != nullptr ? sanitise (parameter->getValue()) : 0.0f;
}

float getMappedValue (const ZELParameter* parameter)
{
    // The mapping is applied to the sanitised proportion, not the raw one, so a host's 1.5 maps as
    // 1 would.
    return parameter != nullptr ? parameter->mapValue (getNormalisedValue (parameter)) : 0.0f;
}

double makeLegal (const juce::NormalisableRange<double>& range, double value)
{
    // JUCE's own snapping: the range's function if it has one, else its interval.
    value = range.snapToLegalValue (value);
    return juce::jlimit (range.start, std::max (range.start, range.end), value);
}

float toNormalised (const juce::NormalisableRange<double>& range, double value)
{
    return sanitise ((float) range.convertTo0to1 (value));
}

float getLiveValue (ZELProcessorInterface* processorInterface, int parameterIndex)
{
    if (processorInterface == nullptr)
        return 0.0f;

    auto* manager = processorInterface->getParameterManagerInterface();
    return manager != nullptr ? sanitise (manager->getLiveParameterValue (parameterIndex)) : 0.0f;
}
} // namespace ZELControlValues
