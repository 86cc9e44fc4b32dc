/*
 * Scalar special functions: inverse hyperbolic functions, the error function and its complement,
 * log-gamma, the normal quantile, regularized incomplete gamma and beta, and Bessel functions of
 * the first kind. Most functions split the argument range into segments, pick a table row from the
 * floor of a transformed argument, and evaluate that row with horner at an offset inside the
 * segment. The float variants of erf and erfc widen to double. rgamma, rbeta and bessj compute in
 * double and build on gammaln, dbesj0 and dbesj1. rgamma and rbeta return -1 for invalid or NaN
 * input and when their loop limit runs out.
 */
#include "dspfunctions/blockdsp/SpecMath.h"
#include "dspfunctions/blockdsp/Horner.h"

#include <cmath>

namespace zdsp
{
using blkdetail::horner;

namespace
{
// Added to every Lentz denominator in rgamma and rbeta so that no step divides by zero; 1 / tiny
// also seeds c in rgamma.
constexpr double tiny = 1.1754943508222875e-46;
} // namespace

namespace
{
/** Beyond this, sqrt (x^2 + 1) and x agree to the type's precision (and x^2 may overflow). */
template <typename T>
constexpr T largeArgument()
{
    return sizeof (T) == sizeof (float) ? T (4096) : T (268435456);
}

/** Below this, asinh (x) rounds to x. */
template <typename T>
constexpr T tinyArgument()
{
    return sizeof (T) == sizeof (float) ? T (2.44140625e-4) : T (3.7252902984619141e-9);
}

constexpr double ln2 = 0.69314718055994530942;

/** ln (x + sqrt (x^2 + 1)) loses every digit near 0 and, for negative x, to cancellation; the
    odd symmetry, log1p near 0 and ln (2x) for large x keep the type's precision throughout. */
template <typename T>
T inverseSinh (T x)
{
    const T a = std::fabs (x);
    T y;
    // Written as a negated >= so that NaN, which fails every comparison, takes the early return.
    if (! (a >= tinyArgument<T>()))
        return x; // also NaN and +-0
    // Example in double: x = -3 gives a = 3, which lies in [2, 2^28), so y = log (6 + 1 / (sqrt
    // (10) + 3)) = log (3 + sqrt (10)); copysign then makes the result negative.
    if (a >= largeArgument<T>())
        y = std::log (a) + T (ln2);
    else if (a >= T (2))
        y = std::log (T (2) * a + T (1) / (std::sqrt (a * a + T (1)) + a));
    else
        y = std::log1p (a + a * a / (T (1) + std::sqrt (T (1) + a * a)));
    // Computing on |x| and restoring the sign makes asinh (-x) exactly -asinh (x).
    return std::copysign (y, x);
}

/** ln (x + sqrt (x^2 - 1)) loses digits near 1, where x^2 - 1 cancels; x - 1 is exact there. */
template <typename T>
T inverseCosh (T x)
{
    // Also catches +inf, for which log gives inf.
    if (x >= largeArgument<T>())
        return std::log (x) + T (ln2);
    if (x > T (2))
        return std::log (T (2) * x - T (1) / (x + std::sqrt (x * x - T (1))));
    const T t = x - T (1);
    // With t = x - 1, sqrt (2t + t^2) is sqrt (x^2 - 1), so the argument stays accurate just above
    // 1; x = 1 gives t = 0 and a result of 0.
    return std::log1p (t + std::sqrt (T (2) * t + t * t)); // NaN below 1, as the formula gives
}
} // namespace

float SpecMath::asinhf (float x)
{
    return inverseSinh (x);
}

double SpecMath::asinh (double x)
{
    return inverseSinh (x);
}

float SpecMath::acoshf (float x)
{
    return inverseCosh (x);
}

double SpecMath::acosh (double x)
{
    return inverseCosh (x);
}

float SpecMath::atanhf (float x)
{
    // At x = 1 the ratio divides by zero and gives +inf; x = -1 gives log (0) = -inf; |x| > 1
    // takes the log of a negative ratio and gives NaN.
    return 0.5f * std::log ((1.0f + x) / (1.0f - x));
}

double SpecMath::atanh (double x)
{
    return 0.5 * std::log ((1.0 + x) / (1.0 - x));
}

double SpecMath::erf (double x)
{
    // w P(t - k) in t = w^2 below 2.2; 1 - Q(w - k)^16 below 6.9.
    static constexpr double a[5][13] = {
#include "dspfunctions/blockdsp/tables/erf_a.inc"
    };
    static constexpr double b[5][13] = {
#include "dspfunctions/blockdsp/tables/erf_b.inc"
    };

    // Each branch works on w = |x| and the sign is restored at the end, so erf is odd.
    const double w = std::fabs (x);
    if (std::isnan (w))
        return x; // the segment tests below would make it 1
    double y;
    // Rows are chosen by t = w^2. For w = 1.5, t = 2.25 and k = 2, so row a[2] is evaluated at
    // 0.25. Since t < 4.84 here, k stays within the five rows.
    if (w < 2.2)
    {
        const double t = w * w;
        const int k = (int) std::floor (t);
        y = w * horner (a[k], t - k);
    }
    else if (w < 6.9)
    {
        // Here k = floor (w) runs from 2 to 6 and maps to rows b[0]..b[4]; w = 3.7 gives row b[1]
        // at offset 0.7.
        const int k = (int) std::floor (w);
        double q = horner (b[k - 2], w - k);
        // Four squarings raise the polynomial to the 16th power, and that power is the complement
        // 1 - erf.
        q = q * q;
        q = q * q;
        q = q * q;
        q = q * q;
        y = 1.0 - q;
    }
    else
    {
        y = 1.0;
    }
    return x < 0 ? -y : y;
}

float SpecMath::erff (float x)
{
    return (float) erf ((double) x);
}

double SpecMath::erfc (double x)
{
    static constexpr double r[23] = {
        0.0012710976495261409, 0.00011931402283834095, -0.003963850973605135, -0.0008707796353172959,
        0.007736725283135267,  0.003833351262648873,   -0.012722381378212275, -0.013382364453346007,
        0.016131532973325226,  0.039097684558848406,   0.002493672000535033,  -0.0838864557023002,
        -0.11946395996432542,  0.016620792496936737,   0.35752427444953105,   0.8052764087529106,
        1.1890298290927332,    1.3704021768233816,     1.313146538310231,     1.0792551515585667,
        0.7743681991195386,    0.49016508058531844,    0.2753747415973768
    };
    constexpr double k = 3.97886080735226;
    // t = k / (|x| + k) maps [0, inf) into (0, 1], and u centres it on 0 for the 23-term
    // polynomial.
    const double t = k / (std::fabs (x) + k);
    const double u = t - 0.5;
    const double y = horner (r, u) * t * std::exp (-x * x);
    // The result for negative x comes from the reflection erfc (-x) = 2 - erfc (x).
    return x < 0 ? 2.0 - y : y;
}

float SpecMath::erfcf (float x)
{
    return (float) erfc ((double) x);
}

double SpecMath::gammaln (double x)
{
    static constexpr double a[2][11] = {
#include "dspfunctions/blockdsp/tables/gammaln_a.inc"
    };
    static constexpr double b[7][14] = {
#include "dspfunctions/blockdsp/tables/gammaln_b.inc"
    };
    static constexpr double c[5][13] = {
#include "dspfunctions/blockdsp/tables/gammaln_c.inc"
    };

    // Every branch uses only |x|, so a negative argument gets the value of its absolute value.
    const double w = std::fabs (x);
    // One of two rows, split at 0.25, is evaluated in w and then multiplied by w once more, and
    // its negative log is returned; w = 0 therefore gives -log (0).
    if (w < 0.5)
    {
        const double (&row)[11] = w < 0.25 ? a[0] : a[1];
        double y = row[0];
        for (int i = 1; i < 11; ++i)
            y = y * w + row[i];
        y = y * w;
        return -std::log (y);
    }
    if (w < 3.5)
    {
        // The map sends [0.5, 3.5) to [-4, 2.375), so k runs from -4 to 2 and k + 4 picks rows
        // 0..6. Each row is evaluated at the offset from the middle of its unit interval.
        const double t = w - 4.5 / (w + 0.5);
        const int k = (int) std::floor (t);
        return horner (b[k + 4], t - (k + 0.5));
    }
    if (w < 8.0)
    {
        // Here k = floor (w) is 3..7, which selects rows c[0]..c[4].
        const int k = (int) std::floor (w);
        return horner (c[k - 3], w - (k + 0.5));
    }
    if (! std::isfinite (w))
        return w; // NaN stays; inf would give inf - inf below
    // Above 8 an asymptotic form is used: (w - 0.5) ln w - w plus a series in h = 1 / w whose
    // terms shrink as w grows.
    const double h = 1.0 / w;
    const double h2 = h * h;
    const double s = ((((((-0.0016331235920050082 * h2 + 0.0008364453370338596) * h2 - 0.0005951894757572819) * h2
                         + 0.0007936505750541542) * h2 - 0.0027777777773546303) * h2 + 0.08333333333333309) * h
                      + 0.9189385332046728);
    return (w - 0.5) * std::log (w) - w + s;
}

float SpecMath::gammalnf (float x)
{
    // Row j holds the coefficient of f^j, column k serves [k, k + 1); column 0 goes with -ln f.
    static constexpr float c[9][6] = {
        { 0.0f, 0.0f, 0.0f, 0.693147182f, 1.79175949f, 3.17805386f },
        { -0.577211082f, -0.577211082f, 0.422784358f, 0.922784328f, 1.2561177f, 1.5061177f },
        { 0.822318256f, 0.822318256f, 0.322465867f, 0.197466984f, 0.141911477f, 0.110661477f },
        { -0.398971468f, -0.398971468f, -0.0673393086f, -0.0256850291f, -0.0133398902f, -0.00813161116f },
        { 0.260625482f, 0.260625482f, 0.0205091015f, 0.00495252851f, 0.00186904066f, 0.000892766286f },
        { -0.173576668f, -0.173576668f, -0.00715960981f, -0.00112547923f, -0.000311450975f, -0.0001170131f },
        { 0.0964103714f, 0.0964103714f, 0.00245608483f, 0.000267735013f, 5.58097927e-05f, 1.67075668e-05f },
        { -0.0359561704f, -0.0359561704f, -0.000665921019f, -5.55884399e-05f, -9.26795292e-06f, -2.29599709e-06f },
        { 0.00636129035f, 0.00636129035f, 9.65982836e-05f, 6.80702578e-06f, 9.79639594e-07f, 2.13233704e-07f },
    };

    const float w = std::fabs (x);
    if (w >= 6.0f)
    {
        if (std::isinf (w))
            return w;
        // Asymptotic form from 6 upward; x * x equals w * w here.
        return std::log (w) * (w - 0.5f) - w + 0.9189385f + (0.083333336f * x * x - 0.0027777778f) / (x * x * w);
    }
    if (std::isnan (w))
        return w;
    // k is 0..5 and picks the column, and the polynomial is evaluated from row 8 down; for example
    // w = 2.5 gives k = 2 and f = 0.5.
    const int k = (int) std::floor (w);
    const float f = w - (float) k;
    float y = c[8][k];
    for (int j = 7; j >= 0; --j)
        y = y * f + c[j][k];
    // Column 0 covers (0, 1), where the log term is added outside the polynomial; w = 0 gives f =
    // 0 and +inf.
    return k == 0 ? y - std::log (f) : y;
}

float SpecMath::probit (float p)
{
    // Inputs at or beyond 0 and 1 map to the largest finite float of matching sign rather than to
    // infinity.
    if (p <= 0.0f)
        return -3.4028234663852886e+38f;
    if (p >= 1.0f)
        return 3.4028234663852886e+38f;

    constexpr double a1 = -39.69683028665376, a2 = 220.9460984245205, a3 = -275.9285104469687,
                     a4 = 138.357751867269, a5 = -30.66479806614716, a6 = 2.506628277459239;
    constexpr double b1 = -54.47609879822406, b2 = 161.5858368580409, b3 = -155.6989798598866,
                     b4 = 66.80131188771972, b5 = -13.28068155288572;
    constexpr double c1 = -0.007784894002430293, c2 = -0.3223964580411365, c3 = -2.400758277161838,
                     c4 = -2.549732539343734, c5 = 4.374664141464968, c6 = 2.938163982698783;
    constexpr double d1 = 0.007784695709041462, d2 = 0.3224671290700398, d3 = 2.445134137142996,
                     d4 = 3.754408661907416;

    const double pd = p;
    double result;
    // Central region: q times a rational function in r = q^2; p = 0.5 gives q = 0 and therefore 0.
    if (pd >= 0.02425 && pd <= 0.97575)
    {
        const double q = pd - 0.5;
        const double r = q * q;
        result = q * (((((a1 * r + a2) * r + a3) * r + a4) * r + a5) * r + a6)
                 / (((((b1 * r + b2) * r + b3) * r + b4) * r + b5) * r + 1.0);
    }
    else
    {
        const bool lower = pd < 0.5;
        // Each tail uses q = sqrt (-2 ln p) on its nearer end, with 1 - p above 0.5. Negating the
        // ratio for the upper tail makes the two tails mirror each other.
        const double q = std::sqrt (-2.0 * std::log (lower ? pd : 1.0 - pd));
        const double ratio = (((((c1 * q + c2) * q + c3) * q + c4) * q + c5) * q + c6)
                             / ((((d1 * q + d2) * q + d3) * q + d4) * q + 1.0);
        result = lower ? ratio : -ratio;
    }
    return (float) result;
}

// Regularized lower incomplete gamma of a and x, computed in double. Below x = a + 1 it sums a
// series; otherwise it returns one minus a continued fraction for the upper part. Both branches
// scale by exp (a ln x - x - gammaln (a)).
float SpecMath::rgamma (float af, float xf)
{
    const double a = af, x = xf;
    if (a <= 0)
        return -1.0f;
    if (x <= 0)
        return 0.0f;
    if (std::isnan (a) || std::isnan (x))
        return -1.0f; // what the iteration limit would give, without running into it

    const double g = gammaln (a);
    if (x < a + 1.0)
    {
        // The series term del is x^n / (a (a + 1) ... (a + n)), built by multiplying by x / ap at
        // each step. The loop stops once a term falls below 2.5e-10 of the sum.
        double ap = a, del = 1.0 / a, sum = del;
        for (int i = 0;; ++i)
        {
            if (i == 20000)
                return -1.0f;
            ap += 1.0;
            del *= x / ap;
            sum += del;
            if (del < sum * 2.5e-10)
                break;
        }
        return (float) (sum * std::exp (a * std::log (x) - x - g));
    }

    // Modified Lentz, with tiny added every time.
    double b = x + 1.0 - a, c = 1.0 / tiny, d = 1.0 / b, h = d;
    // Each pass updates the ratios d and c with an = -i (i - a), while b grows by 2. h accumulates
    // their product until a step changes h by less than 1e-8 relatively.
    for (int i = 1;; ++i)
    {
        if (i > 2000)
            return -1.0f;
        const double an = -i * (i - a);
        b += 2.0;
        d = 1.0 / (an * d + b + tiny);
        c = b + an / c + tiny;
        const double del = d * c;
        h *= del;
        if (std::fabs (del - 1.0) < 1e-8)
            break;
    }
    // h times the scale factor is the upper part, so subtracting it from 1 gives the lower part.
    return (float) (1.0 - h * std::exp (a * std::log (x) - x - g));
}

// Regularized incomplete beta I_x (a, b) by a continued fraction. An x at or beyond 0 or 1 clamps
// to 0 or 1; invalid or NaN input, or no convergence within 500 passes, gives -1.
float SpecMath::rbeta (float xf, float af, float bf)
{
    const double a = af, b = bf, x = xf;
    if (a <= 0 || b <= 0)
        return -1.0f;
    if (x <= 0)
        return 0.0f;
    if (x >= 1)
        return 1.0f;
    if (std::isnan (a) || std::isnan (b) || std::isnan (x))
        return -1.0f; // what the iteration limit would give, without running into it

    // The fraction is evaluated directly only below x = (a + 1) / (a + b + 2); above that the code
    // uses I_x (a, b) = 1 - I_(1-x) (b, a). Example: a = b = 1 and x = 0.6 gives 4 * 0.6 = 2.4 >=
    // 2, so the problem is mirrored to x' = 0.4 with a and b swapped.
    const bool mirrored = (a + b + 2.0) * x >= a + 1.0;
    const double ap = mirrored ? b : a, bp = mirrored ? a : b, xp = mirrored ? 1.0 - x : x;
    const double offset = mirrored ? 1.0 : 0.0, sign = mirrored ? -1.0 : 1.0;

    // front is x'^a' (1 - x')^b' / B (a', b'), formed in logs so that large exponents do not
    // overflow; a + b equals a' + b'.
    const double front = std::exp (gammaln (a + b) - gammaln (ap) - gammaln (bp) + ap * std::log (xp)
                                   + bp * std::log (1.0 - xp));

    const double sab = a + b, ap1 = ap + 1.0, am1 = ap - 1.0;
    double c = 1.0, d = 1.0 / (1.0 - sab * xp / ap1 + tiny), h = d;
    // Each pass applies one even step with coefficient e and one odd step with coefficient o, both
    // through the same tiny-guarded Lentz updates.
    for (int m = 1;; ++m)
    {
        if (m > 500)
            return -1.0f;
        const double m2 = 2.0 * m;
        const double e = m * (bp - m) * xp / ((am1 + m2) * (ap + m2));
        d = 1.0 / (1.0 + e * d + tiny);
        c = 1.0 + e / c + tiny;
        h *= d * c;
        const double o = (ap + m) * (sab + m) * xp / ((ap + m2) * (ap1 + m2));
        d = 1.0 / (1.0 - o * d + tiny);
        c = 1.0 - o / c + tiny;
        const double del = d * c;
        h *= del;
        if (std::fabs (del - 1.0) < 1e-8)
            break;
    }
    // Unmirrored, this is front h / a; mirrored, it is 1 minus that value for the swapped problem.
    return (float) (offset + sign * front * h / ap);
}

//==============================================================================================
// Bessel functions

namespace
{
// Holds references to one function's three coefficient tables so that besselTail can serve both J0
// and J1. It owns nothing.
struct BesselTables
{
    const double (&b)[5][13];
    const double (&c)[5][14];
    const double (&d)[4][13];
};

/** J0 or J1 beyond 8.5 (w >= 8.5, finite): the segment rows, then the asymptotic form. */
double besselTail (const BesselTables& tables, double w, bool sine)
{
    // From 8.5 to 12.5, k = floor (w) is 8..12 and picks c[0]..c[4].
    if (w < 12.5)
    {
        const int k = (int) std::floor (w);
        return horner (tables.c[k - 8], w - (k + 0.5));
    }
    // Beyond 12.5, v = 24 / w is below 1.92, so t = v^2 < 3.69 and floor (t) selects one of the
    // four d rows. Entries 0..6 of that row form the amplitude polynomial and entries 7..12 the
    // phase polynomial, both in t.
    const double v = 24.0 / w;
    const double t = v * v;
    const double (&row)[13] = tables.d[(int) std::floor (t)];
    double amplitude = row[0];
    for (int i = 1; i < 7; ++i)
        amplitude = amplitude * t + row[i];
    double phase = row[7];
    for (int i = 8; i < 13; ++i)
        phase = phase * t + row[i];
    amplitude = std::sqrt (v) * amplitude;
    phase = phase * v - 0.7853981633974483 + w;
    return amplitude * (sine ? std::sin (phase) : std::cos (phase));
}
} // namespace

double SpecMath::dbesj0 (double x)
{
    static constexpr double b[5][13] = {
#include "dspfunctions/blockdsp/tables/dbesj0_b.inc"
    };
    static constexpr double c[5][14] = {
#include "dspfunctions/blockdsp/tables/dbesj0_c.inc"
    };
    static constexpr double d[4][13] = {
#include "dspfunctions/blockdsp/tables/dbesj0_d.inc"
    };

    // Below 1 a fixed series in x^2 is used. Below 8.5, t = x^2 / 16 < 4.52 keeps k in 0..4; for
    // example w = 6 gives t = 2.25, so row b[2] is evaluated at offset -0.25.
    const double w = std::fabs (x);
    if (w < 1.0)
    {
        const double t = x * x;
        return ((((((-2.3655394e-12 * t + 4.70889868e-10) * t - 6.78167892231e-8) * t + 6.7816840038636e-6) * t
                  - 0.0004340277777716935) * t + 0.01562499999999924) * t - 0.24999999999999997) * t + 1.0;
    }
    if (w < 8.5)
    {
        const double t = x * x * 0.0625;
        const int k = (int) std::floor (t);
        return horner (b[k], t - (k + 0.5));
    }
    if (! (w < HUGE_VAL))
        return x - x; // NaN for NaN and for +-inf, never a row index
    return besselTail ({ b, c, d }, w, false);
}

double SpecMath::dbesj1 (double x)
{
    static constexpr double b[5][13] = {
#include "dspfunctions/blockdsp/tables/dbesj1_b.inc"
    };
    static constexpr double c[5][14] = {
#include "dspfunctions/blockdsp/tables/dbesj1_c.inc"
    };
    static constexpr double d[4][13] = {
#include "dspfunctions/blockdsp/tables/dbesj1_d.inc"
    };

    // The value is formed for w and the sign of x is applied at the end, which makes J1 odd. The
    // first two branches carry an explicit factor w.
    const double w = std::fabs (x);
    double y;
    if (w < 1.0)
    {
        const double t = x * x;
        y = w * (((((((-1.4810349e-13 * t + 3.363594618e-11) * t - 5.65140051697e-09) * t + 6.7816840144764e-07) * t
                    - 5.425347222188379e-05) * t + 0.0026041666666666245) * t - 0.0625) * t + 0.5);
    }
    else if (w < 8.5)
    {
        const double t = x * x * 0.0625;
        const int k = (int) std::floor (t);
        y = w * horner (b[k], t - (k + 0.5));
    }
    else if (! (w < HUGE_VAL))
    {
        return x - x;
    }
    else
    {
        y = besselTail ({ b, c, d }, w, true);
    }
    return x < 0 ? -y : y;
}

// J_n for an integer order. Orders 0 and ±1 go straight to dbesj0 and dbesj1. Otherwise the
// function uses forward recurrence when x > n and Miller's backward recurrence when it is not.
float SpecMath::bessj (float xf, int order)
{
    static constexpr int mtab[30] = { 12, 12, 12, 14, 16, 18, 20, 20, 22, 24, 26, 28, 28, 30, 30,
                                      32, 34, 36, 36, 38, 38, 40, 40, 42, 42, 44, 46, 48, 48, 50 };
    double x = xf;
    if (order == 0)
        return (float) dbesj0 (x);

    long long n = order; // INT_MIN negates in 64 bits
    double s = 1.0;
    if (n < 0)
    {
        n = -n;
        // J_(-n) = (-1)^n J_n, so s becomes -1 for odd n.
        s = (double) (1 - 2 * (n % 2));
    }
    if (n == 1)
        return (float) (s * dbesj1 (x));

    // J_n (-x) = (-1)^n J_n (x). Taken as it stands, a negative argument would use the backward
    // recurrence even where |x| > n, and its start (mtab) is far too low there: J_2 (-6) came out
    // 3e-4 off.
    if (x < 0)
    {
        x = -x;
        s = n % 2 == 0 ? s : -s;
    }

    // Far above the argument J_n lies below half the smallest float: the recurrences would only
    // spend time (up to 2^31 steps) on a result that rounds to zero. |J_n (x)| <= (x / 2)^n / n!.
    if (n > 64 && (double) n * std::log (x * 0.5) - gammaln ((double) n + 1.0) < -105.0)
        return (float) (s * 0.0);

    if (x > (double) n)
    {
        const double step = 2.0 / x;
        double previous = dbesj0 (x), current = dbesj1 (x), factor = step;
        // Forward recurrence J_(k+1) = (2k / x) J_k - J_(k-1), where factor holds 2k / x and grows
        // by step on each pass. Example n = 2, x = 6: a single pass gives J1 / 3 - J0.
        for (long long k = 1; k < n; ++k)
        {
            const double next = factor * current - previous;
            previous = current;
            current = next;
            factor += step;
        }
        return (float) (s * current);
    }

    // J_n (0) is 0 for n >= 2, and returning here avoids t = 2 / x on a vanishing x.
    if (std::fabs (x) < 1.1754943508222875e-38)
        return 0.0f;

    // Miller's backward recurrence from an even start, normalised by J0 + 2 (J2 + J4 + ...).
    const long long m = n <= 29 ? mtab[n]
                                : 2 * (n / 2 + (long long) std::floor (std::sqrt ((float) n))) + 12;
    const double t = 2.0 / x;
    double above = 0.0, current = 1.0; // J_(k+1), J_k
    double sum = 0.0, jn = 0.0;
    bool recorded = false;
    // m is even (every mtab entry and the formula are even), so each pass yields two lower orders
    // and the last pass ends at index 0. sum gathers the even-indexed values J_(m-2), ..., J_2,
    // J_0.
    for (long long k = m; k > 0; k -= 2)
    {
        const double first = (double) k * t * current - above;        // J_(k-1)
        const double second = (double) (k - 1) * t * first - current; // J_(k-2)
        if (k - 1 == n)
        {
            jn = first;
            recorded = true;
        }
        if (k - 2 == n)
        {
            jn = second;
            recorded = true;
        }
        sum += second;
        above = first;
        current = second;
        // All running values are rescaled together, which keeps their ratios and prevents
        // overflow; jn is scaled only once it has been recorded.
        if (std::fabs (second) > 1e50)
        {
            current *= 9.999999999999999e-51;
            above *= 9.999999999999999e-51;
            sum *= 9.999999999999999e-51;
            if (recorded)
                jn *= 9.999999999999999e-51;
        }
    }
    // sum counts J0 once and current holds J0, so 2 sum - current is J0 + 2 (J2 + J4 + ...).
    // Dividing by it normalizes the recorded value.
    return (float) (s * jn / (2.0 * sum - current));
}
} // namespace zdsp
