#pragma once

#include <complex>
#include <cstdint>

/** The twelve filter kinds of the biquad core. */
enum ZELFilterMode : int
{
    LowPass = 0,
    BandPass = 1,        // constant skirt gain, peak gain Q
    HighPass = 2,
    Notch = 3,
    Peak = 4,            // peaking equaliser with gain
    LowShelf = 5,
    HighShelf = 6,
    BandPassUnity = 7,   // 0 dB peak gain
    AllPass = 8,
    OnePoleLowPass = 9,
    OnePoleHighPass = 10,
    OnePoleAllPass = 11
};

/** Rational approximations of tan, cos and sin used by the coefficient design. Fixed, because
    the display and the stored filter curves depend on them. x in radians. */
namespace ZELTrigApprox
{
double tanNumerator (double x) noexcept;
double tanDenominator (double x) noexcept;
double cosNumerator (double x) noexcept;
double cosDenominator (double x) noexcept;
double sinNumerator (double x) noexcept;
double sinDenominator (double x) noexcept;

double tan (double x) noexcept;
double cot (double x) noexcept;
double cos (double x) noexcept;
double sin (double x) noexcept;
} // namespace ZELTrigApprox

/** One biquad or one-pole coefficient set:
    H(z) = (b0 + b1 z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2), of which only the first "order"
    terms beyond b0 and 1 are evaluated by the response. The default set passes audio through. */
struct ZELIIRCoefficients
{
    double a1 = 0.0;
    double a2 = 0.0;
    double b1 = 0.0;
    double b2 = 0.0;
    double b0 = 1.0;
    std::int64_t order = 0;

    /** Designs the set by the bilinear transform; a kind outside 0..11 leaves it unchanged.
        gain is a linear amplitude factor (used by Peak and the shelves). */
    void setCoefficients (ZELFilterMode kind, double sampleRate, double frequency, double q, double gain) noexcept;

    /** The transfer function at a frequency, in double precision. */
    std::complex<double> getResponse (double frequency, double sampleRate) const noexcept;

    static int getOrderOfKind (ZELFilterMode kind) noexcept;
};
