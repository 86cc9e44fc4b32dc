#include "presets/ZELParameterSectionCheck.h"

#include "constants/ZELParameterManagerStatics.h"
#include "parameters/ZELParameter.h"
#include "core/ZELLogger.h"

#include <cmath>

namespace
{
/** Whether a saved value is a finite number: a number, or a text that is one and nothing else. */
bool isFiniteNumber (const juce::var& value)
{
    if (value.isString())
    {
        const auto text = value.toString().trim();
        auto p = text.getCharPointer();

        if (text.isEmpty())
            return false;

        const double number = juce::CharacterFunctions::readDoubleValue (p);
        return p.isEmpty() && std::isfinite (number);
    }

    return (value.isInt() || value.isInt64() || value.isBool() || value.isDouble()) && std::isfinite ((double) value);
}
} // namespace

namespace ZELParameterSectionCheck
{
void logUnusableEntries (ZELProcessorInterface* processorInterface, const juce::ValueTree& section, const Lookup& findParameter)
{
    if (processorInterface == nullptr)
        return;

    juce::StringArray unknown, clamped;

    for (const auto& child : section)
    {
        const auto* parameter = findParameter (child.getType().toString());

        if (parameter == nullptr)
        {
            unknown.add (child.getType().toString());
            continue;
        }

        const auto value = child.getProperty (ZELParameterManagerStatics::mapped_value_identifier);
        const auto& range = parameter->getCurrentMapping().range;

        if (! isFiniteNumber (value) || (double) value < range.start || (double) value > range.end)
            clamped.add (child.getType().toString() + " (\"" + value.toString() + "\")");
    }

    if (! unknown.isEmpty())
        processorInterface->getLogStream() << ZELLog::warn << "Preset parameters skipped (no such parameter): "
                                           << unknown.joinIntoString (", ") << ZELLog::flush;

    if (! clamped.isEmpty())
        processorInterface->getLogStream() << ZELLog::warn << "Preset parameter values out of range, clamped: "
                                           << clamped.joinIntoString (", ") << ZELLog::flush;
}
} // namespace ZELParameterSectionCheck
