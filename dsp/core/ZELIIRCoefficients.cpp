#include "dsp/core/ZELIIRCoefficients.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;
using namespace ZELTrigApprox;
} // namespace

namespace ZELTrigApprox
{
double tanNumerator (double x) noexcept
{
    const double x2 = x * x;
    return x * (((x2 - 378.0) * x2 + 17325.0) * x2 - 135135.0);
}

double tanDenominator (double x) noexcept
{
    const double x2 = x * x;
    return ((28.0 * x2 - 3150.0) * x2 + 62370.0) * x2 - 135135.0;
}

double cosNumerator (double x) noexcept
{
    const double x2 = x * x;
    return ((-14615.0 * x2 + 1075032.0) * x2 - 18471600.0) * x2 + 39251520.0;
}

double cosDenominator (double x) noexcept
{
    const double x2 = x * x;
    return ((127.0 * x2 + 16632.0) * x2 + 1154160.0) * x2 + 39251520.0;
}

double sinNumerator (double x) noexcept
{
    const double x2 = x * x;
    return x * (((-479249.0 * x2 + 52785432.0) * x2 - 1640635920.0) * x2 + 11511339840.0);
}

double sinDenominator (double x) noexcept
{
    const double x2 = x * x;
    return ((18361.0 * x2 + 3177720.0) * x2 + 277920720.0) * x2 + 11511339840.0;
}

double tan (double x) noexcept { return tanNumerator (x) / tanDenominator (x); }
double cot (double x) noexcept { return tanDenominator (x) / tanNumerator (x); }
double cos (double x) noexcept { return cosNumerator (x) / cosDenominator (x); }
double sin (double x) noexcept { return sinNumerator (x) / sinDenominator (x); }
} // namespace ZELTrigApprox

int ZELIIRCoefficients::getOrderOfKind (ZELFilterMode kind) noexcept
{
    return kind >= OnePoleLowPass ? 1 : 2;
}

void ZELIIRCoefficients::setCoefficients (ZELFilterMode kind, double sampleRate, double frequency,
                                          double q, double gain) noexcept
{
    if (kind < LowPass || kind > OnePoleAllPass)
        return;

    const double x = pi * frequency / sampleRate;

    // The designs below are the usual bilinear forms with tan x = p / d, cos = pc / dc and
    // sin = ps / ds taken from the rational approximations; every set is brought onto one
    // common denominator so that a coefficient update costs a single division (updates run
    // per sample while a parameter glides).
    switch (kind)
    {
        case LowPass:
        case BandPass:
        case HighPass:
        case Notch:
        case BandPassUnity:
        case AllPass:
        {
            // With C = cot x = d / p: N = 1 / (1 + C/Q + C^2) = p^2 Q / D, D = (p^2 + d^2) Q + p d.
            const double p = tanNumerator (x);
            const double d = tanDenominator (x);
            const double pp = p * p;
            const double dd = d * d;
            const double pd = p * d;
            const double inv = 1.0 / ((pp + dd) * q + pd);

            a1 = 2.0 * (pp - dd) * q * inv;
            a2 = ((pp + dd) * q - pd) * inv;

            switch (kind)
            {
                case LowPass:
                    b0 = pp * q * inv;
                    b1 = 2.0 * b0;
                    b2 = b0;
                    break;
                case BandPass:
                    b0 = pd * q * inv;
                    b1 = 0.0;
                    b2 = -b0;
                    break;
                case HighPass:
                    b0 = dd * q * inv;
                    b1 = -2.0 * b0;
                    b2 = b0;
                    break;
                case Notch:
                    b0 = (pp + dd) * q * inv;
                    b1 = a1;
                    b2 = b0;
                    break;
                case BandPassUnity:
                    b0 = pd * inv;
                    b1 = 0.0;
                    b2 = -b0;
                    break;
                default:
                    b0 = a2;
                    b1 = a1;
                    b2 = 1.0;
                    break;
            }

            order = 2;
            break;
        }

        case Peak:
        case LowShelf:
        case HighShelf:
        {
            const double w0 = 2.0 * pi * std::max (2.0, frequency) / sampleRate;
            const double pc = cosNumerator (w0);
            const double dc = cosDenominator (w0);
            const double ps = sinNumerator (w0);
            const double ds = sinDenominator (w0);
            const double rootGain = std::sqrt (gain);
            const double a = rootGain > 0.0 ? rootGain : 0.0;

            if (kind == Peak)
            {
                // alpha = ps / (2 q ds) = an / ad; M = A ad / (A ad + an); cs = pc / dc.
                const double an = ps;
                const double ad = 2.0 * q * ds;
                const double inv = 1.0 / (dc * (a * ad + an));
                b0 = (ad + an * a) * a * dc * inv;
                b1 = -2.0 * pc * a * ad * inv;
                b2 = (ad - an * a) * a * dc * inv;
                a1 = b1;
                a2 = (a * ad - an) * dc * inv;
            }
            else
            {
                // Every term times dc * ds * Q: beta becomes bn = ps sqrt (A) dc.
                const double bn = ps * std::sqrt (a) * dc;
                const double bd = ds * q;
                const double ap1 = (a + 1.0) * bd * dc;
                const double am1 = (a - 1.0) * bd * pc;
                const double ap1c = (a + 1.0) * bd * pc;
                const double am1n = (a - 1.0) * bd * dc;

                if (kind == LowShelf)
                {
                    const double inv = 1.0 / (ap1 + am1 + bn);
                    b0 = a * (ap1 - am1 + bn) * inv;
                    b1 = 2.0 * a * (am1n - ap1c) * inv;
                    b2 = a * (ap1 - am1 - bn) * inv;
                    a1 = -2.0 * (am1n + ap1c) * inv;
                    a2 = (ap1 + am1 - bn) * inv;
                }
                else
                {
                    const double inv = 1.0 / (ap1 - am1 + bn);
                    b0 = a * (ap1 + am1 + bn) * inv;
                    b1 = -2.0 * a * (am1n + ap1c) * inv;
                    b2 = a * (ap1 + am1 - bn) * inv;
                    a1 = 2.0 * (am1n - ap1c) * inv;
                    a2 = (ap1 - am1 - bn) * inv;
                }
            }

            order = 2;
            break;
        }

        case OnePoleLowPass:
        case OnePoleHighPass:
        case OnePoleAllPass:
        {
            // T = p / d: T / (T + 1) = p / (p + d), 1 / (T + 1) = d / (p + d).
            const double p = tanNumerator (x);
            const double d = tanDenominator (x);
            const double inv = 1.0 / (p + d);
            const double pole = (p - d) * inv;

            if (kind == OnePoleLowPass)
            {
                b0 = p * inv;
                b1 = b0;
            }
            else if (kind == OnePoleHighPass)
            {
                b0 = d * inv;
                b1 = -b0;
            }
            else
            {
                b0 = pole;
                b1 = 1.0;
            }

            b2 = 0.0;
            a1 = pole;
            a2 = 0.0;
            order = 1;
            break;
        }

        default:
            break;
    }
}

std::complex<double> ZELIIRCoefficients::getResponse (double frequency, double sampleRate) const noexcept
{
    const double w = frequency * -6.283185307179586 / sampleRate;
    const std::complex<double> z1 = (w == 0.0) ? std::complex<double> (1.0, 0.0)
                                               : std::complex<double> (std::cos (w), std::sin (w));

    std::complex<double> numerator (b0, 0.0);
    std::complex<double> denominator (1.0, 0.0);

    if (order >= 1)
    {
        numerator += b1 * z1;
        denominator += a1 * z1;
    }

    if (order >= 2)
    {
        const std::complex<double> z2 = z1 * z1;
        numerator += b2 * z2;
        denominator += a2 * z2;
    }

    return numerator / denominator;
}
