#include "dsp/filter/ZELFilterModeValue.h"

#include "dsp/filter/ZELFilterModes.h"

#include <cmath>

namespace ZELFilterModeValue
{
std::optional<int> fromName (const juce::String& name)
{
    const auto wanted = name.trim();

    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        if (wanted.equalsIgnoreCase (juce::String::fromUTF8 (ZELFilterModes::modes[(size_t) mode].name)))
            return mode;

    return std::nullopt;
}

std::optional<int> fromValue (const juce::var& value)
{
    const auto inTable = [] (double number) -> std::optional<int>
    {
        if (number >= 0.0 && number <= (double) ZELFilterModes::lastMode && number == std::floor (number))
            return (int) number;

        return std::nullopt;
    };

    // A bool converts to 0 or 1 but names no mode.
    if (value.isInt() || value.isInt64() || value.isDouble())
        return inTable ((double) value); // NaN and the infinities fail every comparison there

    if (! value.isString())
        return std::nullopt;

    // Digits alone, or with zeros after a point as JUCE writes a whole double ("18.0"): the
    // leading number of "1e308" or "18 Hz" names no mode.
    const auto text = value.toString().trim();
    const auto whole = text.upToFirstOccurrenceOf (".", false, false);
    const auto fraction = text.fromFirstOccurrenceOf (".", false, false);
    const bool zerosAfterPoint = text.containsChar ('.') && fraction.isNotEmpty() && fraction.containsOnly ("0");

    if (whole.isNotEmpty() && whole.length() <= 9 && whole.containsOnly ("0123456789") && (zerosAfterPoint || ! text.containsChar ('.')))
        return inTable ((double) whole.getIntValue());

    return fromName (text);
}
} // namespace ZELFilterModeValue
