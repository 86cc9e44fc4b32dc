/*
 * Checks a preset's "Parameters" section against the plug-in's parameters and writes up to three
 * warnings to the log: entries that name no parameter, entries whose value lies outside the
 * parameter's current range or is not a plain finite number, and entries whose value is not
 * finite. The caller supplies the lookup, so this check finds a parameter by a child's type name
 * the same way the caller does. Each list goes out as one log line, joined with commas.
 */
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
    // A string counts only when the whole trimmed text is one number: readDoubleValue moves p past
    // what it parsed, so "1.5dB" leaves p on "d" and fails, while " 2 " passes.
    if (value.isString())
    {
        const auto text = value.toString().trim();
        auto p = text.getCharPointer();

        if (text.isEmpty())
            return false;

        const double number = juce::CharacterFunctions::readDoubleValue (p);
        return p.isEmpty() && std::isfinite (number);
    }

    // Any other kind of var (void, object, array) is not a number; bools and integers count
    // through their double value.
    return (value.isInt() || value.isInt64() || value.isBool() || value.isDouble()) && std::isfinite ((double) value);
}
} // namespace

namespace ZELParameterSectionCheck
{
void logUnusableEntries (ZELProcessorInterface* processorInterface, const juce::ValueTree& section, const Lookup& findParameter)
{
    // With no interface there is no log, so nothing is checked.
    if (processorInterface == nullptr)
        return;

    juce::StringArray unknown, clamped, kept;

    for (const auto& child : section)
    {
        // A null result means the child's type names no parameter.
        const auto* parameter = findParameter (child.getType().toString());

        if (parameter == nullptr)
        {
            unknown.add (child.getType().toString());
            continue;
        }

        const auto value = child.getProperty (ZELParameterManagerStatics::mapped_value_identifier);
        const auto& range = parameter->getCurrentMapping().range;

        // Read as the parameter manager reads it: "nan" and "inf" are numbers there.
        const auto number = (double) value;
        const auto entry = child.getType().toString() + " (\"" + value.toString() + "\")";

        // A non-finite value goes only to kept, never also to clamped. A text such as "abc" gives
        // a finite double but fails isFiniteNumber, so it is listed as clamped. With a range of 0
        // to 1, the value 1.5 is listed as clamped, and 0.5 is not listed.
        if (! std::isfinite (number))
            kept.add (entry);
        else if (! isFiniteNumber (value) || number < range.start || number > range.end)
            clamped.add (entry);
    }

    if (! unknown.isEmpty())
        processorInterface->getLogStream() << ZELLog::warn << "Preset parameters skipped (no such parameter): "
                                           << unknown.joinIntoString (", ") << ZELLog::flush;

    if (! clamped.isEmpty())
        processorInterface->getLogStream() << ZELLog::warn << "Preset parameter values out of range, clamped: "
                                           << clamped.joinIntoString (", ") << ZELLog::flush;

    if (! kept.isEmpty())
        processorInterface->getLogStream() << ZELLog::warn << "Preset parameter values that are not finite, left as they were: "
                                           << kept.joinIntoString (", ") << ZELLog::flush;
}
} // namespace ZELParameterSectionCheck
