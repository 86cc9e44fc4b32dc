/*
 * Designs coefficients for two-path polyphase allpass IIR filters and measures their delays.
 * compute_transition_param turns a transition bandwidth into the parameters k and q. An odd order
 * comes either from compute_order or from a given coefficient count, and compute_coef evaluates
 * each coefficient from two alternating q-series. The delay functions sum per-coefficient phase or
 * group delays. compute_coefs_spec_order_delay bisects the bandwidth until a chosen delay meets a
 * target at one frequency, then checks the resulting attenuation.
 */
#include "dspfunctions/halfband/PolyphaseIir2Designer.h"

#include <climits>
#include <cmath>

namespace zhb
{
namespace
{
constexpr double pi = 3.141592653589793;

/** q^e for a non-negative integer e, by squaring over the bits of e. */
double integerPower (double q, long long e)
{
    // Example e = 6 (binary 110): result takes square^2 and square^4, giving q^6 after three
    // passes.
    double result = 1.0, square = q;
    while (e > 0)
    {
        if (e & 1)
            result *= square;
        square *= square;
        e >>= 1;
    }
    return result;
}

/** ceil (ln (a^2 / 16) / ln q) as an int, clamped to the int range; NaN gives 0. */
int roundedUpRatio (double attenuation, double q)
{
    // p is the linear power ratio for an attenuation given in dB, and a = p / (1 - p).
    const double p = std::pow (10.0, -attenuation / 10.0);
    const double a = p / (1.0 - p);
    const double r = std::ceil (std::log (a * a / 16.0) / std::log (q));
    // Clamping keeps the callers' int arithmetic (r | 1, r >> 1) in range.
    if (std::isnan (r))
        return 0;
    if (r >= (double) INT_MAX)
        return INT_MAX;
    if (r <= (double) INT_MIN)
        return INT_MIN;
    return (int) r;
}
} // namespace

void PolyphaseIir2Designer::compute_transition_param (double& k, double& q, double transition)
{
    // For a transition in (0, 0.5) the tan argument lies in (0, pi / 4), so k ends up in (0, 1)
    // after squaring.
    k = std::tan ((1.0 - transition * 2.0) * pi / 4.0);
    k *= k;
    const double kksqrt = std::pow (1.0 - k * k, 0.25);
    const double e = 0.5 * (1.0 - kksqrt) / (1.0 + kksqrt);
    const double e2 = e * e;
    const double e4 = e2 * e2;
    // q is a truncated series in e with the powers e, e^5, e^9 and e^13.
    q = e * (1.0 + e4 * (2.0 + e4 * (15.0 + 150.0 * e4)));
}

int PolyphaseIir2Designer::compute_order (double attenuation, double q)
{
    // Signed: below about 0.97 dB r turns negative, and such designs get the smallest order.
    const int r = roundedUpRatio (attenuation, q);
    // r | 1 forces an odd order: r = 6 and r = 7 both give 7, which means three coefficients.
    return r < 2 ? 3 : (r | 1);
}

int PolyphaseIir2Designer::compute_nbr_coefs_from_proto (double attenuation, double tbw)
{
    double k, q;
    compute_transition_param (k, q, tbw);
    const int r = roundedUpRatio (attenuation, q);
    // Agrees with compute_order: an order of r | 1 has (order - 1) / 2 = r >> 1 coefficients, and
    // order 3 has one.
    return r < 2 ? 1 : r >> 1;
}

double PolyphaseIir2Designer::compute_atten (double q, int order)
{
    // h = q^(order / 2), formed through log so that the half power works for an odd order.
    const double h = std::exp (std::log (q) * order * 0.5);
    return -10.0 * std::log10 (4.0 * h / (1.0 + 4.0 * h));
}

double PolyphaseIir2Designer::compute_atten_from_order_tbw (int nbr_coefs, double tbw)
{
    double k, q;
    compute_transition_param (k, q, tbw);
    return compute_atten (q, 2 * nbr_coefs + 1);
}

double PolyphaseIir2Designer::compute_acc_num (double q, int order, int c)
{
    double acc = 0.0;
    for (long long i = 0;; ++i)
    {
        // Alternating series in q^(i (i + 1)). The loop ends at the first term whose magnitude is
        // not above 1e-100, and NaN also ends it.
        const double term = integerPower (q, i * (i + 1)) * std::sin ((double) ((2 * i + 1) * c) * pi / order);
        acc += (i % 2 == 0) ? term : -term;
        if (! (std::fabs (term) > 1e-100))
            break;
    }
    return acc;
}

double PolyphaseIir2Designer::compute_acc_den (double q, int order, int c)
{
    double acc = 0.0;
    for (long long i = 1;; ++i)
    {
        // Same stopping rule for the q^(i^2) series, which starts at i = 1.
        const double term = integerPower (q, i * i) * std::cos ((double) (2 * i * c) * pi / order);
        acc += (i % 2 == 0) ? term : -term;
        if (! (std::fabs (term) > 1e-100))
            break;
    }
    return acc;
}

double PolyphaseIir2Designer::compute_coef (int index, double k, double q, int order)
{
    const int c = index + 1;
    const double num = compute_acc_num (q, order, c) * std::pow (q, 0.25);
    const double den = compute_acc_den (q, order, c) + 0.5;
    const double ww = num / den;
    const double wwsq = ww * ww;
    // x combines ww^2 with both k and 1 / k; the coefficient is then (1 - x) / (1 + x).
    const double x = std::sqrt ((1.0 - wwsq * k) * (1.0 - wwsq / k)) / (1.0 + wwsq);
    return (1.0 - x) / (1.0 + x);
}

int PolyphaseIir2Designer::compute_coefs (double coef[], double attenuation, double tbw)
{
    double k, q;
    compute_transition_param (k, q, tbw);
    const int order = compute_order (attenuation, q);
    // coef must hold (order - 1) / 2 entries, which is at least 1 because compute_order returns an
    // odd order of 3 or more.
    const int nbr_coefs = (order - 1) / 2;
    for (int i = 0; i < nbr_coefs; ++i)
        coef[i] = compute_coef (i, k, q, order);
    return nbr_coefs;
}

void PolyphaseIir2Designer::compute_coefs_spec_order_tbw (double coef[], int nbr_coefs, double tbw)
{
    double k, q;
    compute_transition_param (k, q, tbw);
    const int order = nbr_coefs * 2 + 1;
    for (int i = 0; i < nbr_coefs; ++i)
        coef[i] = compute_coef (i, k, q, order);
}

double PolyphaseIir2Designer::compute_unit_phase_delay (double a, double f, bool flip)
{
    const double l = flip ? -1.0 : 1.0;
    const double w = 2.0 * pi * f;
    // At zero frequency the closed-form limit is returned instead of dividing by w = 0.
    if (w <= 0)
        return (a - l) * (-2.0 * l) / (a + l);
    const double u = std::cos (w) * (l + a);
    const double t = (a - l) * std::sin (w);
    const double phi = std::atan2 (2.0 * l * u * t, (u * u - t * t) * l);
    return l * (-phi) < 0 ? (2.0 * l * pi - phi) / w : -phi / w;
}

double PolyphaseIir2Designer::compute_unit_group_delay (double a, double f, bool flip)
{
    const double s = flip ? -1.0 : 1.0;
    return 2.0 * (1.0 - a * a) / (1.0 + a * a + s * 2.0 * a * std::cos (4.0 * pi * f));
}

double PolyphaseIir2Designer::compute_phase_delay (const double coef[], int nbr_coefs, double f, bool flip)
{
    // Even-index coefficients add to path 0 and odd-index ones to path 1, which starts at one
    // sample of delay.
    double d[2] = { 0.0, 1.0 };
    for (int k = 0; k < nbr_coefs; ++k)
        d[k & 1] += compute_unit_phase_delay (coef[k], f, flip);
    if (flip || f <= 0)
        return d[0];
    const double w = 2.0 * pi * f;
    const double x = (d[1] - d[0]) * w;
    // atan2 (sin x, 1 + cos x) is half of x wrapped to (-pi, pi]. The result is therefore path 0
    // plus half the wrapped path difference, in samples.
    return d[0] + std::atan2 (std::sin (x), std::cos (x) + 1.0) / w;
}

double PolyphaseIir2Designer::compute_group_delay (const double coef[], int nbr_coefs, double f, bool flip)
{
    // Sums the unit group delay of coefficients 0, 2, 4, ... only, with the same formula as
    // compute_unit_group_delay.
    if (nbr_coefs <= 0)
        return 0.0;
    const double s = flip ? -1.0 : 1.0;
    const double c = std::cos (4.0 * pi * f);
    double sum = 0.0;
    for (int k = 0; k < nbr_coefs; k += 2)
    {
        const double a = coef[k];
        sum += 2.0 * (1.0 - a * a) / (1.0 + a * a + s * 2.0 * a * c);
    }
    return sum;
}

template <PolyphaseIir2Designer::DelayFunction delayOf>
PolyphaseIir2Designer::ResCode PolyphaseIir2Designer::compute_coefs_spec_order_delay (
    double coef[], double* atten_out, double* tbw_out, int nbr_coefs, double delay, double f, double tolerance,
    double min_atten, double max_atten, double tbw_a, double tbw_b)
{
    // The cap on nbr_coefs keeps the two stack buffers below large enough.
    if (coef == nullptr || nbr_coefs < 1 || nbr_coefs > maxNbrCoefsForDelay)
        return ResCode_FAIL_BOUNDS;
    const int order = nbr_coefs * 2 + 1;

    double coefB[maxNbrCoefsForDelay], coefA[maxNbrCoefsForDelay];
    compute_coefs_spec_order_tbw (coefB, nbr_coefs, tbw_b);
    compute_coefs_spec_order_tbw (coefA, nbr_coefs, tbw_a);
    const double delayB = delayOf (coefB, nbr_coefs, f, false);
    double delayA = delayOf (coefA, nbr_coefs, f, false);
    // The target has to lie strictly between the delays at the two bandwidth ends; a zero or
    // positive product means it does not.
    if ((delayB - delay) * (delay - delayA) <= 0)
        return ResCode_FAIL_BOUNDS;

    double b = tbw_b, a = tbw_a, mid = 0.0, k = 0.0, q = 0.0, delayMid = 0.0;
    // Bisection on the bandwidth keeps whichever half still brackets the target. coef is the
    // working buffer and ends holding the last midpoint's coefficients, on failure as well.
    for (int step = 0; step < 1000; ++step)
    {
        mid = (b + a) * 0.5;
        compute_transition_param (k, q, mid);
        for (int i = 0; i < nbr_coefs; ++i)
            coef[i] = compute_coef (i, k, q, order);
        delayMid = delayOf (coef, nbr_coefs, f, false);
        if ((delay - delayMid) * (delay - delayA) < 0)
            b = mid;
        else
        {
            a = mid;
            delayA = delayMid;
        }
        if (std::fabs (delayMid - delay) <= tolerance)
            break;
    }
    if (! (std::fabs (delayMid - delay) <= tolerance))
        return ResCode_FAIL_PRECISION;

    // The attenuation comes from the last midpoint's q. An out-of-range value fails before the
    // optional outputs are written.
    const double attenuation = compute_atten (q, order);
    if (attenuation < min_atten || attenuation > max_atten)
        return ResCode_FAIL_ATTEN;
    if (atten_out != nullptr)
        *atten_out = attenuation;
    if (tbw_out != nullptr)
        *tbw_out = mid;
    return ResCode_OK;
}

// Explicit instantiations for the two delay functions, which the wrappers below call.
template PolyphaseIir2Designer::ResCode
    PolyphaseIir2Designer::compute_coefs_spec_order_delay<&PolyphaseIir2Designer::compute_phase_delay> (
        double[], double*, double*, int, double, double, double, double, double, double, double);
template PolyphaseIir2Designer::ResCode
    PolyphaseIir2Designer::compute_coefs_spec_order_delay<&PolyphaseIir2Designer::compute_group_delay> (
        double[], double*, double*, int, double, double, double, double, double, double, double);

PolyphaseIir2Designer::ResCode PolyphaseIir2Designer::compute_coefs_spec_order_pdly (
    double coef[], double* atten_out, double* tbw_out, int nbr_coefs, double delay, double f, double tolerance,
    double min_atten, double max_atten, double tbw_a, double tbw_b)
{
    return compute_coefs_spec_order_delay<&compute_phase_delay> (coef, atten_out, tbw_out, nbr_coefs, delay, f,
                                                                 tolerance, min_atten, max_atten, tbw_a, tbw_b);
}

PolyphaseIir2Designer::ResCode PolyphaseIir2Designer::compute_coefs_spec_order_gdly (
    double coef[], double* atten_out, double* tbw_out, int nbr_coefs, double delay, double f, double tolerance,
    double min_atten, double max_atten, double tbw_a, double tbw_b)
{
    return compute_coefs_spec_order_delay<&compute_group_delay> (coef, atten_out, tbw_out, nbr_coefs, delay, f,
                                                                 tolerance, min_atten, max_atten, tbw_a, tbw_b);
}
} // namespace zhb
