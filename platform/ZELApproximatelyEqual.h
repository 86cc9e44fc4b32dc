#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/** Relative-tolerance comparison of two floating-point values, as later JUCE versions provide
    and JUCE 7.0.5 lacks: two values are approximately equal when their difference is at most
    the absolute tolerance (the smallest normal value of the type) or at most the relative
    tolerance (the type's epsilon) times the larger magnitude. Values that are not finite are
    compared exactly. */
template <typename Type>
inline bool approximatelyEqual (Type a, Type b,
                                Type absoluteTolerance = std::numeric_limits<Type>::min(),
                                Type relativeTolerance = std::numeric_limits<Type>::epsilon()) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const Type difference = std::abs (a - b);

    return difference <= absoluteTolerance
        || difference <= relativeTolerance * std::max (std::abs (a), std::abs (b));
}
