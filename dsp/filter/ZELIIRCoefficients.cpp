/*
 * Computes biquad and one-pole coefficients for a set of filter kinds and evaluates their
 * frequency response. setCoefficients writes b0, b1, b2, a1, a2 and order, normalised so the z^0
 * denominator term is 1. The a values are stored with the sign getResponse adds, so H = (b0 + b1
 * z^-1 + b2 z^-2) / (1 + a1 z^-1 + a2 z^-2). The designs use rational polynomial approximations of
 * tan, cot, sin and cos, while getResponse calls std::cos and std::sin. First-order kinds zero b2
 * and a2 and set order 1, so getResponse stops after the z^-1 term.
 */
#include "dsp/filter/ZELIIRCoefficients.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double pi = 3.141592653589793;

// The odd numerator shared by tan and cot, so tan(-x) = -tan(x).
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
} // namespace

namespace ZELTrigApprox
{
// Near x = 0 the numerator is about -135135·x and the denominator about -135135, so tan(x) ≈ x and
// cot(x) ≈ 1/x.
double tan (double x) noexcept { return tanNumerator (x) / tanDenominator (x); }
double cot (double x) noexcept { return tanDenominator (x) / tanNumerator (x); }

// An even ratio: at x = 0 both polynomials equal 39251520, which gives exactly 1.
double cos (double x) noexcept
{
    const double x2 = x * x;
    return (((-14615.0 * x2 + 1075032.0) * x2 - 18471600.0) * x2 + 39251520.0)
         / (((127.0 * x2 + 16632.0) * x2 + 1154160.0) * x2 + 39251520.0);
}

// x times a ratio that is 1 at x = 0, so sin(x) ≈ x for small x.
double sin (double x) noexcept
{
    const double x2 = x * x;
    return x * (((-479249.0 * x2 + 52785432.0) * x2 - 1640635920.0) * x2 + 11511339840.0)
         / (((18361.0 * x2 + 3177720.0) * x2 + 277920720.0) * x2 + 11511339840.0);
}
} // namespace ZELTrigApprox

// Relies on the enum order: every kind from OnePoleLowPass onwards counts as first order, and
// every earlier kind as second order.
int ZELIIRCoefficients::getOrderOfKind (ZELFilterMode kind) noexcept
{
    return kind >= OnePoleLowPass ? 1 : 2;
}

void ZELIIRCoefficients::setCoefficients (ZELFilterMode kind, double sampleRate, double frequency,
                                          double q, double gain) noexcept
{
    // A kind outside LowPass..OnePoleAllPass leaves every coefficient and the order as they were.
    if (kind < LowPass || kind > OnePoleAllPass)
        return;

    // Half the normalised angular frequency, the pre-warp argument: 1 kHz at 48 kHz gives x ≈
    // 0.0654, so cot(x) ≈ 15.3.
    const double x = pi * frequency / sampleRate;

    switch (kind)
    {
        case LowPass:
        case BandPass:
        case Notch:
        case BandPassUnity:
        case AllPass:
        {
            // The denominator is shared by the five cot-based kinds, and n divides everything by
            // the z^0 term. For the low pass the numerator sums to 4n, and 1 + a1 + a2 also
            // reduces to 4n, so the DC gain is exactly 1 for any q.
            const double c = ZELTrigApprox::cot (x);
            const double c2 = c * c;
            const double cOverQ = c / q;
            const double n = 1.0 / (1.0 + cOverQ + c2);
            const double lpA1 = 2.0 * (1.0 - c2) * n;
            const double lpA2 = (1.0 - cOverQ + c2) * n;

            a1 = lpA1;
            a2 = lpA2;

            if (kind == LowPass)
            {
                b0 = n;
                b1 = 2.0 * n;
                b2 = n;
            }
            else if (kind == BandPass)
            {
                b0 = c * n;
                b1 = 0.0;
                b2 = -c * n;
            }
            else if (kind == Notch)
            {
                b0 = (1.0 + c2) * n;
                b1 = 2.0 * (1.0 - c2) * n;
                b2 = (1.0 + c2) * n;
            }
            else if (kind == BandPassUnity)
            {
                // The BandPass numerator divided by q.
                b0 = cOverQ * n;
                b1 = 0.0;
                b2 = -cOverQ * n;
            }
            else
            {
                // The numerator is the denominator mirrored (a2, a1, 1), so the magnitude is 1 at
                // every frequency and only the phase changes.
                b0 = lpA2;
                b1 = lpA1;
                b2 = 1.0;
            }

            order = 2;
            break;
        }

        case HighPass:
        {
            // The same design as the low pass, with tan in place of cot; the numerator's 1, -2, 1
            // puts a double zero at DC.
            const double t = ZELTrigApprox::tan (x);
            const double t2 = t * t;
            const double n = 1.0 / (1.0 + t / q + t2);
            b0 = n;
            b1 = -2.0 * n;
            b2 = n;
            a1 = 2.0 * (t2 - 1.0) * n;
            a2 = (1.0 - t / q + t2) * n;
            order = 2;
            break;
        }

        case Peak:
        case LowShelf:
        case HighShelf:
        {
            // Uses the full angular frequency here, with the frequency held at 2 Hz or more.
            const double w0 = 2.0 * pi * std::max (2.0, frequency) / sampleRate;
            const double cs = ZELTrigApprox::cos (w0);
            const double sn = ZELTrigApprox::sin (w0);
            const double alpha = sn / (2.0 * q);
            // gain is linear and a is its square root; a NaN or non-positive root makes a 0.
            const double rootGain = std::sqrt (gain);
            const double a = rootGain > 0.0 ? rootGain : 0.0;

            if (kind == Peak)
            {
                // Every term is divided by the z^0 denominator term. With gain 1, a = 1, so b0 = 1
                // and b1, b2 equal a1, a2, and the section is flat.
                const double m = 1.0 / (1.0 + alpha / a);
                b0 = (1.0 + alpha * a) * m;
                b1 = -2.0 * cs * m;
                b2 = (1.0 - alpha * a) * m;
                a1 = -2.0 * cs * m;
                a2 = (1.0 - alpha / a) * m;
            }
            else
            {
                const double beta = sn * std::sqrt (a) / q;

                if (kind == LowShelf)
                {
                    // With a = 1 the numerator and denominator reduce to the same (2 ± beta) and
                    // -4·cs terms, so each shelf is flat at unity gain.
                    const double m = 1.0 / ((a + 1.0) + (a - 1.0) * cs + beta);
                    b0 = a * ((a + 1.0) - (a - 1.0) * cs + beta) * m;
                    b1 = 2.0 * a * ((a - 1.0) - (a + 1.0) * cs) * m;
                    b2 = a * ((a + 1.0) - (a - 1.0) * cs - beta) * m;
                    a1 = -2.0 * ((a - 1.0) + (a + 1.0) * cs) * m;
                    a2 = ((a + 1.0) + (a - 1.0) * cs - beta) * m;
                }
                else
                {
                    const double m = 1.0 / ((a + 1.0) - (a - 1.0) * cs + beta);
                    b0 = a * ((a + 1.0) + (a - 1.0) * cs + beta) * m;
                    b1 = -2.0 * a * ((a - 1.0) + (a + 1.0) * cs) * m;
                    b2 = a * ((a + 1.0) + (a - 1.0) * cs - beta) * m;
                    a1 = 2.0 * ((a - 1.0) - (a + 1.0) * cs) * m;
                    a2 = ((a + 1.0) - (a - 1.0) * cs - beta) * m;
                }
            }

            order = 2;
            break;
        }

        case OnePoleLowPass:
        case OnePoleHighPass:
        case OnePoleAllPass:
        {
            // A single pole at (t - 1)/(t + 1), stored as a1.
            const double t = ZELTrigApprox::tan (x);
            const double inv = 1.0 / (t + 1.0);
            const double pole = (t - 1.0) * inv;

            if (kind == OnePoleLowPass)
            {
                // Low pass: b0 + b1 = 2t/(t + 1), and 1 + a1 = 2t/(t + 1), so the DC gain is 1.
                b0 = t * inv;
                b1 = t * inv;
            }
            else if (kind == OnePoleHighPass)
            {
                // High pass: b0 + b1 = 0, which puts a zero at DC.
                b0 = inv;
                b1 = -inv;
            }
            else
            {
                // All-pass: the numerator (pole, 1) mirrors the denominator (1, pole); inv·(t + 1)
                // is 1 up to rounding.
                b0 = pole;
                b1 = inv * (t + 1.0);
            }

            // The second-order terms are zeroed, so the five coefficients read as a biquad still
            // describe the first-order filter.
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
    // w = -2πf/fs, so z1 = e^{jw} is z^-1 on the unit circle; at w = 0 it is exactly 1 with no
    // trig call.
    const double w = frequency * -6.283185307179586 / sampleRate;
    const std::complex<double> z1 = (w == 0.0) ? std::complex<double> (1.0, 0.0)
                                               : std::complex<double> (std::cos (w), std::sin (w));

    std::complex<double> numerator (b0, 0.0);
    std::complex<double> denominator (1.0, 0.0);

    // The order gates the terms: order 1 stops after z^-1, so b2 and a2 are not read.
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
