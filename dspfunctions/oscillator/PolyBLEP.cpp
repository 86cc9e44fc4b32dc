/*
 * Computes each sample of a phase-accumulator oscillator from the phase t in [0, 1) and the
 * increment in cycles per sample. Each waveform takes its naive value at t and adds polyBLEP
 * residuals at its jumps and polyBLAMP residuals at its corners, each evaluated at the phase
 * measured from that discontinuity. get picks a waveform from the stored selection. inc advances t
 * and wraps it with frac, so get reads the phase before inc moves it, as in getAndInc. The
 * residuals use the increment as their width, so the set frequency shapes every band-limited
 * waveform.
 */
#include "dspfunctions/oscillator/PolyBLEP.h"

#include <cmath>

namespace
{
constexpr double twoPi = 6.283185307179586;
constexpr double pi = 3.141592653589793;
constexpr double twoOverPi = 0.6366197723675814;
constexpr double fourOverPi = 1.2732395447351628;

/** x - trunc(x): the phases here are not negative in normal use. */
inline double frac (double x)
{
    // For negative x the result lies in (-1, 0]: -0.25 stays -0.25. sync uses floor instead so
    // that it gives 0.75.
    return x - std::trunc (x);
}

/** The polyBLEP residual of a unit jump at phase 0, two samples wide. */
inline double blep (double u, double dt)
{
    if (u < dt)
    {
        // After the jump x runs from -1 at u = 0 to 0 at u = dt. For example, u = dt/2 gives x =
        // -0.5 and a residual of -0.25.
        const double x = u / dt - 1.0;
        return -(x * x);
    }
    if (u > 1.0 - dt)
    {
        // Before the next jump x runs from 0 at u = 1 - dt to 1 at u = 1, so the residual rises to
        // 1.
        const double x = (u - 1.0) / dt + 1.0;
        return x * x;
    }
    return 0.0;
}

/** The polyBLAMP residual of a unit change of slope at phase 0. */
inline double blamp (double u, double dt)
{
    if (u < dt)
    {
        // This is the cubic counterpart of blep: -x³/3 after the corner and +x³/3 before it. For
        // example, u = dt/2 gives x = -0.5 and 0.0417. Callers scale it by dt times half the slope
        // change.
        const double x = u / dt - 1.0;
        return (x * x * (-1.0 / 3.0)) * x;
    }
    if (u > 1.0 - dt)
    {
        const double x = (u - 1.0) / dt + 1.0;
        return (x * x * (1.0 / 3.0)) * x;
    }
    return 0.0;
}

/** The naive triangle: 0 at 0, 1 at 0.25, -1 at 0.75. */
inline double naiveTriangle (double t)
{
    // The value rises 0..1 on [0, 0.25], falls 2 - y over (0.25, 0.75) and rises y - 4 from -1 on
    // [0.75, 1). For example, t = 0.5 gives y = 2 and a value of 0.
    const double y = 4.0 * t;
    if (y >= 3.0)
        return y - 4.0;
    if (y > 1.0)
        return 2.0 - y;
    return y;
}

inline double clampUnit (double v)
{
    return std::fmax (std::fmin (v, 1.0), -1.0);
}

inline double sign (double u)
{
    // Gives the naive square at u: +1 over the first half of the cycle and -1 over the second.
    return u < 0.5 ? 1.0 : -1.0;
}
} // namespace

PolyBLEP::PolyBLEP()
    : waveform (SINE), sampleRate (44100.0), increment (0.0), gain (1.0), pulseWidth (0.5), t (0.0)
{
}

PolyBLEP::~PolyBLEP() = default;

void PolyBLEP::setSampleRate (double rate)
{
    // The increment is rescaled before the new rate is stored. For example, 0.01 at 44100 (441 Hz)
    // becomes 441 / 48000 = 0.0091875 at 48000.
    increment = (increment * sampleRate) / rate;
    sampleRate = rate;
}

void PolyBLEP::setFrequency (double hz)
{
    increment = hz / sampleRate;
}

void PolyBLEP::setdt (double dt)
{
    increment = dt;
}

double PolyBLEP::getFreqInHz() const
{
    return increment * sampleRate;
}

void PolyBLEP::setPulseWidth (double width)
{
    pulseWidth = width;
}

void PolyBLEP::setWaveform (Waveform value)
{
    waveform = value;
}

void PolyBLEP::sync (double p)
{
    // p - floor(p) for every p (equal to the truncating form for non-integer p, and 0 rather
    // than 1 for negative integers); a tiny negative p whose result rounds up to 1 gives 0.
    const double f = p - std::floor (p);
    t = f < 1.0 ? f : 0.0;
}

double PolyBLEP::get() const
{
    // At or above rate/4 the increment is at least 0.25, so each residual would span a quarter
    // cycle or more; the jump-free sine is returned instead.
    if (getFreqInHz() >= sampleRate * 0.25)
        return sin();
    switch (waveform)
    {
        case SINE: return sin();
        case COSINE: return cos();
        case TRIANGLE: return tri();
        case SQUARE: return sqr();
        case RECTANGLE: return rect();
        case SAWTOOTH: return saw();
        case RAMP: return ramp();
        case MODIFIED_TRIANGLE: return tri2();
        case MODIFIED_SQUARE: return sqr2();
        case HALF_WAVE_RECTIFIED_SINE: return half();
        case FULL_WAVE_RECTIFIED_SINE: return full();
        case TRIANGULAR_PULSE: return trip();
        case TRAPEZOID_FIXED: return trap();
        case TRAPEZOID_VARIABLE: return trap2();
        default: return 0.0;
    }
}

void PolyBLEP::inc()
{
    t = frac (t + increment);
}

double PolyBLEP::getAndInc()
{
    const double sample = get();
    inc();
    return sample;
}

double PolyBLEP::sin() const
{
    return gain * std::sin (twoPi * t);
}

double PolyBLEP::cos() const
{
    return gain * std::cos (twoPi * t);
}

double PolyBLEP::tri() const
{
    const double dt = increment;
    // frac(t + 0.75) is 0 at the peak t = 0.25 and frac(t + 0.25) is 0 at the trough t = 0.75. The
    // peak's residual is subtracted because the slope falls by 8 per cycle there, and 4·dt is half
    // that change times dt.
    const double y = naiveTriangle (t) + 4.0 * dt * (blamp (frac (t + 0.25), dt) - blamp (frac (t + 0.75), dt));
    return gain * y;
}

double PolyBLEP::sqr() const
{
    const double dt = increment;
    // The square jumps up at t = 0 and down at t = 0.5, so the second residual is measured from
    // 0.5 and subtracted.
    const double y = blep (t, dt) - blep (frac (t + 0.5), dt) + (t < 0.5 ? 1.0 : -1.0);
    return gain * y;
}

double PolyBLEP::rect() const
{
    const double dt = increment, w = pulseWidth;
    // The levels 2 - 2w and -2w keep the mean at zero: w(2 - 2w) + (1 - w)(-2w) = 0. frac(1 + t -
    // w) is 0 at the falling edge t = w.
    const double naive = t < w ? 2.0 - 2.0 * w : -2.0 * w;
    return gain * (naive + (blep (t, dt) - blep (frac (1.0 + t - w), dt)));
}

double PolyBLEP::saw() const
{
    // The half-cycle shift puts the jump at t = 0.5, where u wraps, and makes t = 0 give 0.
    const double u = frac (t + 0.5);
    return gain * (2.0 * u - 1.0 - blep (u, increment));
}

double PolyBLEP::ramp() const
{
    const double u = frac (t);
    return gain * (1.0 - 2.0 * u + blep (u, increment));
}

double PolyBLEP::tri2() const
{
    const double dt = increment;
    // The limits keep the slopes 2/p and -2/(1 - p) and the factor 1/(p - p²) finite.
    const double p = std::fmax (0.0001, std::fmin (pulseWidth, 0.9999));
    const double x = 2.0 * t;
    double y;
    if (x >= 2.0 - p)
        y = (x - 2.0) / p;
    else if (x < p)
        y = x / p;
    else
        y = 1.0 - (x - p) / (1.0 - p);
    // u1 is 0 at the trough t = 1 - p/2 and u2 is 0 at the peak t = p/2. The slope changes by 2/(p
    // - p²) there, and half that times dt is the scale; p = 0.5 gives 4·dt, as in tri.
    const double u1 = frac (0.5 * p + t), u2 = frac ((1.0 + t) - 0.5 * p);
    return gain * (y + dt / (p - p * p) * (blamp (u1, dt) - blamp (u2, dt)));
}

double PolyBLEP::sqr2() const
{
    const double dt = increment, w = pulseWidth;
    // w = 0.5 gives k = 0, so u1 = frac(t + 0.875) and u2 = frac(t + 0.375), which is 0 when u1 =
    // 0.5.
    const double k = (w - 0.5) * 0.25;
    const double u1 = frac ((0.875 + t) + k), u2 = frac ((t + 0.375) + k);
    const double h = (1.0 - w) * 0.5;
    const double u3 = frac (h + u1), u4 = frac (h + u2);
    // Two squares, sign(u1) and sign(u3), are offset by (1 - w)/2, each with its own pair of edge
    // residuals, summed and halved.
    const double y = 0.5 * (sign (u3) + (blep (u1, dt) - blep (u2, dt) + sign (u1)) + (blep (u3, dt) - blep (u4, dt)));
    return gain * y;
}

double PolyBLEP::half() const
{
    const double dt = increment;
    // The value is 2·sin over the first half and 0 over the second, both lowered by their mean
    // 2/π. At t = 0 and t = 0.5 the slope rises by 4π per cycle, so both residuals add with scale
    // 2π·dt.
    const double naive = t < 0.5 ? 2.0 * std::sin (twoPi * t) - twoOverPi : -twoOverPi;
    return gain * (naive + twoPi * dt * (blamp (t, dt) + blamp (frac (t + 0.5), dt)));
}

double PolyBLEP::full() const
{
    const double dt = increment;
    const double u = frac (t + 0.25);
    // u is 0 at t = 0.75, the one corner per cycle. 2·sin(πu) has mean 4/π, and its slope jumps
    // from -2π to +2π there.
    return gain * (2.0 * std::sin (pi * u) - fourOverPi + twoPi * dt * blamp (u, dt));
}

double PolyBLEP::trip() const
{
    const double dt = increment, w = pulseWidth;
    const double u1 = frac (0.5 * w + (t + 0.75));
    double y;
    // The pulse rises from -w to 2 - w at u1 = w/2 and falls back by u1 = w. Its area of w cancels
    // the -w base, so the mean is zero; w = 0.5 gives a peak of 1.5.
    if (u1 >= w)
        y = -w;
    else
        y = (4.0 * u1 < 2.0 * w ? 4.0 * u1 / w : 4.0 - 4.0 * u1 / w) - w;
    // With w = 0 every u1 satisfies u1 >= w, so the output is the constant 0, and the residuals
    // that divide by w are skipped.
    if (w > 0.0)
    {
        const double u2 = frac ((1.0 + u1) - 0.5 * w), u3 = frac ((1.0 + u1) - w);
        // u2 is 0 at the apex and u3 at the pulse's end. The slope changes of +4/w, -8/w and +4/w
        // per cycle give the weights 1, -2 and 1 on 2·dt/w.
        y += (2.0 * dt / w) * (blamp (u1, dt) - 2.0 * blamp (u2, dt) + blamp (u3, dt));
    }
    return gain * y;
}

double PolyBLEP::trap() const
{
    const double dt = increment;
    // The doubled triangle clipped to ±1 has corners at t = 0.125, 0.375, 0.625 and 0.875, where
    // u4, u2, u3 and u1 are 0. The two falls of slope (-8) are subtracted and the two rises are
    // added.
    const double u1 = frac (t + 0.125), u2 = frac (u1 + 0.5), u3 = frac (t + 0.375), u4 = frac (u3 + 0.5);
    const double y = (blamp (u1, dt) - blamp (u2, dt)) * 4.0 * dt + clampUnit (2.0 * naiveTriangle (t))
                     + 4.0 * dt * (blamp (u3, dt) - blamp (u4, dt));
    return gain * y;
}

double PolyBLEP::trap2() const
{
    const double dt = increment;
    // s = 1/(1 - p) steepens the triangle before clipping, putting the corners at 0.25 ± p/4 and
    // 0.75 ± p/4. p = 0.5 gives s = 2 and reproduces trap.
    const double p = std::fmin (pulseWidth, 0.9999);
    const double tau = t + 0.25;
    const double u1 = frac (tau - 0.25 * p), u2 = frac (u1 + 0.5), u3 = frac (tau + 0.25 * p), u4 = frac (u3 + 0.5);
    const double s = 1.0 / (1.0 - p);
    const double k = 2.0 * s * dt;
    const double y = (blamp (u1, dt) - blamp (u2, dt)) * k + clampUnit (s * naiveTriangle (t)) + k * (blamp (u3, dt) - blamp (u4, dt));
    return gain * y;
}
