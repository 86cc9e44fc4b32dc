#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

/** True when two floats differ by no more than float rounding can explain: within
    1.1920929e-7 of the larger magnitude, or by less than the smallest normal float near zero.
    Infinities and NaN compare exactly (NaN equals nothing). JUCE 7's own approximatelyEqual
    uses the signed maximum, which makes every pair of negative values unequal. */
inline bool zelApproximatelyEqual (float a, float b) noexcept
{
    if (! (std::isfinite (a) && std::isfinite (b)))
        return a == b;

    const auto difference = std::abs (a - b);

    return difference <= std::numeric_limits<float>::min()
        || difference <= std::numeric_limits<float>::epsilon() * std::max (std::abs (a), std::abs (b));
}
