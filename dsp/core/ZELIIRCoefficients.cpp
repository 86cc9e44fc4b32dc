/*
 * Designs one channel's coefficient set through the shared bilinear designs and evaluates that
 * set's transfer function. getResponse reads only as many z^-1 terms as the stored order allows,
 * so a default set (order 0) answers b0 at every frequency.
 */
#include "dsp/core/ZELIIRCoefficients.h"

#include <algorithm>
#include <cmath>

void ZELIIRCoefficients::setCoefficients (ZELFilterMode kind, double sampleRate, double frequency,
                                          double q, double gain) noexcept
{
    // A kind outside 0..11 returns before setTerms, so the coefficients and the order stay as they
    // were.
    if (kind < LowPass || kind > OnePoleAllPass)
        return;

    ZELBiquadTerms<double> terms;
    ZELBiquadDesign::design (kind, sampleRate, frequency, q, gain, terms);
    setTerms (terms, ZELBiquadDesign::orderOf (kind));
}

std::complex<double> ZELIIRCoefficients::getResponse (double frequency, double sampleRate) const noexcept
{
    // With w = -2 pi f / fs, z1 is z^-1 on the unit circle; f = fs / 4 gives w = -pi/2, so z1 =
    // -j.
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

    // One-pole sets stop at order 1, so their b2 and a2 terms are never read here.
    if (order >= 2)
    {
        const std::complex<double> z2 = z1 * z1;
        numerator += b2 * z2;
        denominator += a2 * z2;
    }

    return numerator / denominator;
}
