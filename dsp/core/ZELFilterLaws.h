#pragma once

#include <algorithm>
#include <cmath>

/** The laws that turn the filter controls into filter settings, shared by the engines. All in
    single precision, in the order the products have always been computed. */
namespace ZELFilterLaws
{
constexpr float butterworthQ = 0.70710677f;
constexpr float maxQ = 36.0f;
constexpr float qSpan = 35.292892f; // maxQ - butterworthQ

/** The two sections of a fourth-order Butterworth filter: their Qs, and the factors 2 cos (pi/8)
    and 2 sin (pi/8) (their reciprocals) that the cascades scale by the resonance. */
constexpr float butterworth4Q1 = 0.5411961f;
constexpr float butterworth4Q2 = 1.306563f;
constexpr float butterworth4D1 = 0.76536691f;
constexpr float butterworth4D2 = 1.84775913f;

/** Resonance r (its magnitude) to Q: 0.70710677 at 0, 36 at 1 or more, exponential between. */
inline float resonanceToQ (float resonance) noexcept
{
    const float r = std::abs (resonance);

    if (resonance == 0.0f)
        return butterworthQ;

    if (r >= 1.0f)
        return maxQ;

    return butterworthQ + (std::pow (100.0f, r) - 1.0f) / 99.0f * qSpan;
}

/** Resonance peak gain in dB: 0 at the Butterworth Q. */
inline float resonancePeakGainDb (float q) noexcept
{
    return std::max (0.0f, 20.0f * std::log10 (q) + 3.0103002f);
}

/** Q of the peaking stages that carry the resonance of a notch or peak mode. */
inline float peakQ (float q) noexcept
{
    return ((((q / butterworthQ) - 1.0f) * 0.5f / 63.0f + 0.5f) * q + 1.414f) * 0.5f;
}

/** Spread factor of the fourth-order cascades (Butterworth 0.70710677 at Qx = 0). */
inline float spreadFactor2 (float qx) noexcept
{
    return std::sqrt (((qx * 24.748737f / qSpan + butterworthQ) - butterworthQ) * 24.955845f / 24.748737f + 0.49999997f);
}

/** Spread factor of the sixth-order cascades. */
inline float spreadFactor3 (float qx) noexcept
{
    return std::pow (((qx * 16.263456f / qSpan + butterworthQ) - butterworthQ) * 16.61701f / 16.263456f + 0.35355338f,
                     0.33333334f);
}

/** Spread factor of the eighth-order cascades. */
inline float spreadFactor4 (float qx) noexcept
{
    return std::pow (((qx * 12.020816f / qSpan + butterworthQ) - butterworthQ) * 12.477922f / 12.020816f + 0.24999999f,
                     0.25f);
}

/** The square-root Q laws of the single-section creative modes: sqrt (Qx top / span + 1/2),
    1/sqrt 2 at no resonance. */
inline float rootQ (float qx, float top, float span) noexcept
{
    return std::sqrt (qx * top / span + 0.49999997f);
}

/** The formant modes' Q law. */
inline float vowelQ (float qx) noexcept
{
    return std::sqrt (((qx * 107.0f / qSpan + 1.0f) - butterworthQ) * 35.5f / qSpan + 0.49999997f);
}

/** Q of the one-pole modes' resonance peak (and of LP Aura's). */
inline float onePolePeakQ (float qx) noexcept
{
    return qx * butterworthQ / 13.435029f + butterworthQ;
}

/** Stereo spread of a frequency: the channel on the spread's side moves up by 2 f |s|, the
    other down by 0.5 f |s|. */
inline void applySpread (float frequency, float spread, float& left, float& right) noexcept
{
    left = frequency;
    right = frequency;

    if (spread > 0.0f)
    {
        right = frequency + 2.0f * frequency * spread;
        left = frequency - 0.5f * frequency * spread;
    }
    else if (spread < 0.0f)
    {
        left = frequency - 2.0f * frequency * spread;
        right = frequency + 0.5f * frequency * spread;
    }
}
} // namespace ZELFilterLaws
