#pragma once

#include "dsp/core/ZELStereoSimd.h"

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
    the display and the stored filter curves depend on them. x in radians; T is double, or
    ZELStereoSimd::D2 for both channels at once (the same operations on each lane). */
namespace ZELTrigApprox
{
template <typename T>
inline T tanNumerator (T x) noexcept
{
    const T x2 = x * x;
    return x * (((x2 - 378.0) * x2 + 17325.0) * x2 - 135135.0);
}

template <typename T>
inline T tanDenominator (T x) noexcept
{
    const T x2 = x * x;
    return ((28.0 * x2 - 3150.0) * x2 + 62370.0) * x2 - 135135.0;
}

template <typename T>
inline T cosNumerator (T x) noexcept
{
    const T x2 = x * x;
    return ((-14615.0 * x2 + 1075032.0) * x2 - 18471600.0) * x2 + 39251520.0;
}

template <typename T>
inline T cosDenominator (T x) noexcept
{
    const T x2 = x * x;
    return ((127.0 * x2 + 16632.0) * x2 + 1154160.0) * x2 + 39251520.0;
}

template <typename T>
inline T sinNumerator (T x) noexcept
{
    const T x2 = x * x;
    return x * (((-479249.0 * x2 + 52785432.0) * x2 - 1640635920.0) * x2 + 11511339840.0);
}

template <typename T>
inline T sinDenominator (T x) noexcept
{
    const T x2 = x * x;
    return ((18361.0 * x2 + 3177720.0) * x2 + 277920720.0) * x2 + 11511339840.0;
}

template <typename T> inline T tan (T x) noexcept { return tanNumerator (x) / tanDenominator (x); }
template <typename T> inline T cot (T x) noexcept { return tanDenominator (x) / tanNumerator (x); }
template <typename T> inline T cos (T x) noexcept { return cosNumerator (x) / cosDenominator (x); }
template <typename T> inline T sin (T x) noexcept { return sinNumerator (x) / sinDenominator (x); }
} // namespace ZELTrigApprox

/** The five coefficients of a design, for one channel (double) or both (D2). */
template <typename T>
struct ZELBiquadTerms
{
    T a1, a2, b1, b2, b0;
};

/** The bilinear designs. Every set is brought onto one common denominator so that a coefficient
    update costs a single division (updates run per sample while a parameter glides). Written
    once for a channel and for both channels in the lanes of a vector. */
namespace ZELBiquadDesign
{
constexpr double pi = 3.141592653589793;

/** The order of a kind's set (1 for the one-pole kinds, 2 otherwise). */
inline int orderOf (ZELFilterMode kind) noexcept
{
    return kind >= OnePoleLowPass ? 1 : 2;
}

/** The terms a kind's design is built from. */
enum class Family
{
    Tangent, // LowPass .. AllPass: tangentCore()
    Peak,    // Peak and the shelves: peakCore()
    OnePole, // bilinearX()
    None
};

constexpr Family familyOf (ZELFilterMode kind) noexcept
{
    switch (kind)
    {
        case LowPass:
        case BandPass:
        case HighPass:
        case Notch:
        case BandPassUnity:
        case AllPass:
            return Family::Tangent;
        case Peak:
        case LowShelf:
        case HighShelf:
            return Family::Peak;
        case OnePoleLowPass:
        case OnePoleHighPass:
        case OnePoleAllPass:
            return Family::OnePole;
        default:
            return Family::None;
    }
}

/** The tangent's terms of the second-order kinds LowPass .. AllPass at x = pi f / fs. */
template <typename T>
struct TangentTerms
{
    T p, d, pp, dd, pd;

    TangentTerms() = default;

    explicit TangentTerms (T x) noexcept
        : p (ZELTrigApprox::tanNumerator (x)),
          d (ZELTrigApprox::tanDenominator (x)),
          pp (p * p),
          dd (d * d),
          pd (p * d)
    {
    }
};

/** What the second-order kinds share at a frequency and a Q: the tangent's terms, the common
    denominator's reciprocal and the feedback coefficients. With C = cot x = d / p:
    N = 1 / (1 + C/Q + C^2) = p^2 Q / D, D = (p^2 + d^2) Q + p d. */
template <typename T>
struct TangentCore
{
    TangentTerms<T> t;
    T inv, a1, a2;

    TangentCore() = default;

    TangentCore (const TangentTerms<T>& terms, T q) noexcept
        : t (terms),
          inv (1.0 / ((t.pp + t.dd) * q + t.pd)),
          a1 (2.0 * (t.pp - t.dd) * q * inv),
          a2 (((t.pp + t.dd) * q - t.pd) * inv)
    {
    }
};

/** LowPass, BandPass, HighPass, Notch, BandPassUnity and AllPass from their shared core. */
template <typename T>
inline void tangentKind (ZELFilterMode kind, const TangentCore<T>& core, T q, ZELBiquadTerms<T>& c) noexcept
{
    const auto& t = core.t;
    const T inv = core.inv;
    c.a1 = core.a1;
    c.a2 = core.a2;

    switch (kind)
    {
        case LowPass:
            c.b0 = t.pp * q * inv;
            c.b1 = 2.0 * c.b0;
            c.b2 = c.b0;
            break;
        case BandPass:
            c.b0 = t.pd * q * inv;
            c.b1 = T (0.0);
            c.b2 = -c.b0;
            break;
        case HighPass:
            c.b0 = t.dd * q * inv;
            c.b1 = -2.0 * c.b0;
            c.b2 = c.b0;
            break;
        case Notch:
            c.b0 = (t.pp + t.dd) * q * inv;
            c.b1 = c.a1;
            c.b2 = c.b0;
            break;
        case BandPassUnity:
            c.b0 = t.pd * inv;
            c.b1 = T (0.0);
            c.b2 = -c.b0;
            break;
        default:
            c.b0 = c.a2;
            c.b1 = c.a1;
            c.b2 = T (1.0);
            break;
    }
}

/** The sine and cosine terms of Peak and the shelves at w0 = 2 pi max (2, f) / fs. */
template <typename T>
struct PeakCore
{
    T pc, dc, ps, ds;

    PeakCore() = default;

    explicit PeakCore (T w0) noexcept
        : pc (ZELTrigApprox::cosNumerator (w0)),
          dc (ZELTrigApprox::cosDenominator (w0)),
          ps (ZELTrigApprox::sinNumerator (w0)),
          ds (ZELTrigApprox::sinDenominator (w0))
    {
    }
};

/** Peak: alpha = ps / (2 q ds) = an / ad; M = A ad / (A ad + an); cs = pc / dc. */
template <typename T>
inline void peak (const PeakCore<T>& s, T q, T a, ZELBiquadTerms<T>& c) noexcept
{
    const T an = s.ps;
    const T ad = 2.0 * q * s.ds;
    const T inv = 1.0 / (s.dc * (a * ad + an));
    c.b0 = (ad + an * a) * a * s.dc * inv;
    c.b1 = -2.0 * s.pc * a * ad * inv;
    c.b2 = (ad - an * a) * a * s.dc * inv;
    c.a1 = c.b1;
    c.a2 = (a * ad - an) * s.dc * inv;
}

/** LowShelf and HighShelf: every term times dc ds Q, so beta becomes bn = ps sqrt (A) dc. */
template <typename T>
inline void shelf (bool low, const PeakCore<T>& s, T q, T a, ZELBiquadTerms<T>& c) noexcept
{
    using ZELStereoSimd::squareRoot;
    const T bn = s.ps * squareRoot (a) * s.dc;
    const T bd = s.ds * q;
    const T ap1 = (a + 1.0) * bd * s.dc;
    const T am1 = (a - 1.0) * bd * s.pc;
    const T ap1c = (a + 1.0) * bd * s.pc;
    const T am1n = (a - 1.0) * bd * s.dc;

    if (low)
    {
        const T inv = 1.0 / (ap1 + am1 + bn);
        c.b0 = a * (ap1 - am1 + bn) * inv;
        c.b1 = 2.0 * a * (am1n - ap1c) * inv;
        c.b2 = a * (ap1 - am1 - bn) * inv;
        c.a1 = -2.0 * (am1n + ap1c) * inv;
        c.a2 = (ap1 + am1 - bn) * inv;
    }
    else
    {
        const T inv = 1.0 / (ap1 - am1 + bn);
        c.b0 = a * (ap1 + am1 + bn) * inv;
        c.b1 = -2.0 * a * (am1n + ap1c) * inv;
        c.b2 = a * (ap1 + am1 - bn) * inv;
        c.a1 = 2.0 * (am1n - ap1c) * inv;
        c.a2 = (ap1 - am1 - bn) * inv;
    }
}

/** The one-pole kinds. T = p / d: T / (T + 1) = p / (p + d), 1 / (T + 1) = d / (p + d). */
template <typename T>
inline void onePole (ZELFilterMode kind, T x, ZELBiquadTerms<T>& c) noexcept
{
    const T p = ZELTrigApprox::tanNumerator (x);
    const T d = ZELTrigApprox::tanDenominator (x);
    const T inv = 1.0 / (p + d);
    const T pole = (p - d) * inv;

    if (kind == OnePoleLowPass)
    {
        c.b0 = p * inv;
        c.b1 = c.b0;
    }
    else if (kind == OnePoleHighPass)
    {
        c.b0 = d * inv;
        c.b1 = -c.b0;
    }
    else
    {
        c.b0 = pole;
        c.b1 = T (1.0);
    }

    c.b2 = T (0.0);
    c.a1 = pole;
    c.a2 = T (0.0);
}

/** Any kind 0..11 from its terms, which a source gives when the kind needs them:
    source.tangentCore() (LowPass .. AllPass), source.peakCore() (Peak and the shelves) and
    source.bilinearX() (pi f / fs, for the one-pole kinds). gain is a linear amplitude factor. */
template <typename T, typename Source>
inline void designFrom (ZELFilterMode kind, Source& source, T q, T gain, ZELBiquadTerms<T>& c) noexcept
{
    using ZELStereoSimd::positiveOrZero;
    using ZELStereoSimd::squareRoot;

    switch (familyOf (kind))
    {
        case Family::Tangent:
            tangentKind (kind, source.tangentCore(), q, c);
            break;

        case Family::Peak:
        {
            const auto& s = source.peakCore();
            const T a = positiveOrZero (squareRoot (gain));

            if (kind == Peak)
                peak (s, q, a, c);
            else
                shelf (kind == LowShelf, s, q, a, c);
            break;
        }

        case Family::OnePole:
            onePole (kind, source.bilinearX(), c);
            break;

        case Family::None:
            break;
    }
}

/** The terms computed from the inputs, as the designs define them. */
template <typename T>
struct DirectTerms
{
    T sampleRate, frequency, q;

    T bilinearX() const noexcept { return pi * frequency / sampleRate; }
    TangentCore<T> tangentCore() const noexcept { return TangentCore<T> (TangentTerms<T> (bilinearX()), q); }
    PeakCore<T> peakCore() const noexcept { return PeakCore<T> (2.0 * pi * ZELStereoSimd::maxOf (T (2.0), frequency) / sampleRate); }
};

/** Any kind 0..11 at a sample rate, frequency, Q and linear gain (Peak and the shelves). */
template <typename T>
inline void design (ZELFilterMode kind, T sampleRate, T frequency, T q, T gain, ZELBiquadTerms<T>& c) noexcept
{
    DirectTerms<T> terms { sampleRate, frequency, q };
    designFrom (kind, terms, q, gain, c);
}
} // namespace ZELBiquadDesign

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

    /** Takes a designed set. */
    void setTerms (const ZELBiquadTerms<double>& terms, int newOrder) noexcept
    {
        a1 = terms.a1;
        a2 = terms.a2;
        b1 = terms.b1;
        b2 = terms.b2;
        b0 = terms.b0;
        order = newOrder;
    }

    /** The transfer function at a frequency, in double precision. */
    std::complex<double> getResponse (double frequency, double sampleRate) const noexcept;

    static int getOrderOfKind (ZELFilterMode kind) noexcept { return ZELBiquadDesign::orderOf (kind); }
};
