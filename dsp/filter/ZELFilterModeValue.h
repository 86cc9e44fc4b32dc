#pragma once

#include <juce_core/juce_core.h>

#include <optional>

/** Filter modes as they arrive from outside: a host's saved state, a preset or sub-preset file
    (from any pack), the command line of the headless host. Every such path decides with these
    functions which mode a value names, so none of them takes "1e308" for mode 1 or "NaN" for
    mode 0. Pure functions, any thread. */
namespace ZELFilterModeValue
{
/** The mode a menu name names ("LP 12", "Morph 24"; any case, blanks around it ignored), or
    nothing. */
std::optional<int> fromName (const juce::String& name);

/** The mode a stored value names: one of the table's mode numbers (a whole number, or its
    decimal digits as text, "18.0" too) or a mode's menu name; nothing for anything else (another number, a
    fraction, NaN, an infinity, "1e308", "-1", other text, a bool, an object). */
std::optional<int> fromValue (const juce::var& value);
} // namespace ZELFilterModeValue
