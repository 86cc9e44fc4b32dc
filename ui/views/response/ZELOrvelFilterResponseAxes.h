#pragma once

#include <algorithm>
#include <cmath>

/** The response display's axes, shared by the display, its XY pad and its crossover handle.
    Frequency: logarithmic in (f - 6 Hz) over three decades, 6 Hz at x = 0 and 22 kHz at x = width.
    Level: +36 dB at the top, 0 dB at 0.5625 of the height, clamped just outside both edges. */
namespace ZELOrvelFilterResponseAxes
{
constexpr double minHz = 6.0;
constexpr double maxHz = 22000.0;

/** The frequency in Hz at x of a display `width` pixels wide. */
inline double frequencyForX (double x, double width)
{
    if (! (width > 0.0))
        return minHz;

    return minHz + (maxHz - minHz) * (std::pow (1000.0, x / width) - 1.0) / 999.0;
}

/** The x of frequency `hz` on a display `width` pixels wide (the inverse of frequencyForX). */
inline double xForFrequency (double hz, double width)
{
    const auto t = std::max (0.0, (hz - minHz) / (maxHz - minHz)) * 999.0 + 1.0;
    return width * std::log10 (t) / 3.0;
}

/** The y of a level in dB on a display `height` pixels high. */
inline double yForDecibels (double dB, double height)
{
    const auto y = 1.125 * (36.0 - std::min (dB, 36.0)) / 72.0;
    return height * std::clamp (y, -0.01, 1.01);
}

/** A linear magnitude in dB, floored at -100 dB (also for 0 and below). */
inline double decibelsForMagnitude (double magnitude)
{
    return magnitude > 0.0 ? std::max (-100.0, 20.0 * std::log10 (magnitude)) : -100.0;
}
} // namespace ZELOrvelFilterResponseAxes
