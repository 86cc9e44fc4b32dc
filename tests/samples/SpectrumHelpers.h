#pragma once

// Measurements made from first principles, independent of the code under test: a direct
// Kaiser-windowed DFT at one frequency and a plain DTFT of an impulse response.

#include <cmath>
#include <complex>
#include <vector>

namespace spectrum
{
inline double besselI0Series (double x)
{
    double sum = 1.0, term = 1.0;
    for (int k = 1; k < 500; ++k)
    {
        term *= (x / (2.0 * k)) * (x / (2.0 * k));
        sum += term;
        if (term < sum * 1e-17)
            break;
    }
    return sum;
}

/** Kaiser window with sidelobes far below -200 dB. */
inline std::vector<double> kaiserWindow (int length, double beta = 30.0)
{
    std::vector<double> w ((size_t) length);
    const double norm = besselI0Series (beta);
    for (int i = 0; i < length; ++i)
    {
        const double x = 2.0 * i / (length - 1) - 1.0;
        w[(size_t) i] = besselI0Series (beta * std::sqrt (std::max (0.0, 1.0 - x * x))) / norm;
    }
    return w;
}

/** Complex amplitude of a sinusoid at the given frequency (cycles per sample) in x[start ...
    start + length), referred to the segment's first sample: a sine A·sin (2π f n + φ) gives
    A·e^(i(φ - π/2)). */
template <typename T>
std::complex<double> toneAt (const T* x, int start, int length, double cyclesPerSample)
{
    const auto w = kaiserWindow (length);
    std::complex<double> sum = 0.0;
    double wsum = 0.0;
    for (int n = 0; n < length; ++n)
    {
        const double angle = -2.0 * M_PI * cyclesPerSample * n;
        sum += w[(size_t) n] * (double) x[start + n] * std::complex<double> (std::cos (angle), std::sin (angle));
        wsum += w[(size_t) n];
    }
    return sum * (2.0 / wsum);
}

/** |H| of an impulse response at a frequency (cycles per sample). */
inline double responseAt (const std::vector<double>& h, double cyclesPerSample)
{
    std::complex<double> sum = 0.0;
    for (size_t n = 0; n < h.size(); ++n)
    {
        const double angle = -2.0 * M_PI * cyclesPerSample * (double) n;
        sum += h[n] * std::complex<double> (std::cos (angle), std::sin (angle));
    }
    return std::abs (sum);
}

/** |H| of a zero-phase (symmetric, odd-length) impulse response at a frequency (cycles per
    sample), summed in long double: its rounding stays near -320 dB, far below any stop band
    measured with it. */
inline double zeroPhaseResponseAt (const std::vector<double>& h, double cyclesPerSample)
{
    const size_t centre = h.size() / 2;
    const long double angle = 2.0L * 3.14159265358979323846L * (long double) cyclesPerSample;
    const std::complex<long double> step (std::cos (angle), std::sin (angle));
    std::complex<long double> rotation = 1.0L;
    long double sum = h[centre];

    for (size_t k = 1; k <= centre; ++k)
    {
        rotation *= step;
        sum += ((long double) h[centre - k] + (long double) h[centre + k]) * rotation.real();
    }

    return (double) std::abs (sum);
}

inline double toDb (double ratio) { return 20.0 * std::log10 (ratio); }
} // namespace spectrum
