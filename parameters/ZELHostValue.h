#pragma once

#include <cmath>
#include <optional>

/** The one rule for a parameter's normalised value that comes from outside the plug-in: a
    host's automation or its controller, an LV2 control port, a restored state. A value that is
    not finite changes nothing (one NaN from a host once set a gain to its bottom and was saved
    with the session); any other is taken within 0..1.

    ZELParameter applies it to every value it is given. The plug-in wrappers apply it to the
    copies they keep themselves (the VST3 controller's value, the wrapper's bypass), so that a
    host reads back what the plug-in holds. */
namespace ZELHostValue
{
/** The value to take, or nothing when the value must change nothing. */
inline std::optional<double> normalised (double value) noexcept
{
    if (! std::isfinite (value))
        return std::nullopt;

    return value < 0.0 ? 0.0 : (value > 1.0 ? 1.0 : value);
}
} // namespace ZELHostValue
