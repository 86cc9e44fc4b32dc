/*
 * Designs filter coefficients in stages. The prototype routines fill normalized section
 * frequencies f and qualities q, with second-order pairs first and, for odd orders, a q = 0
 * first-order section last. fqlowpass, fqhighpass and fqbandpass move those sections to a cutoff,
 * optionally prewarped for a sample rate. dsbilin and dsbiquad fill first- and second-order
 * coefficient pairs a and b from w = 2 pi fc, and stoz maps polynomials in s to z by the bilinear
 * transform. dzbilin and eqzbiquad instead give z-domain coefficients straight from fc scaled by
 * pi, with no sample rate.
 */
#include "dspfunctions/blockdsp/SpecMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zdsp
{
namespace
{
constexpr float piF = 3.1415927f;
constexpr float twoPiF = 6.2831855f;

/** Second-order sections first, then the first-order one (q = 0) of an odd order. */
template <typename Section>
void prototype (float* f, float* q, int n, float firstOrderFrequency, Section section)
{
    // Nothing is written when n < 1 or either array is null. For odd orders the first-order
    // section takes slot (n - 1) / 2, just past the n / 2 pairs, and k starts at 1 instead of 0.5.
    // Example: n = 4 calls section(0, 0.5) and section(1, 1.5); n = 3 fills slot 1 and calls
    // section(0, 1.0).
    if (f == nullptr || q == nullptr || n < 1)
        return;
    float k0 = 0.5f;
    if (n % 2 == 1)
    {
        f[(n - 1) / 2] = firstOrderFrequency;
        q[(n - 1) / 2] = 0.0f;
        k0 = 1.0f;
    }
    for (int i = 0; i < n / 2; ++i)
        section (i, k0 + (float) i);
}

float prewarped (float fc, float fs)
{
    // Prewarps the cutoff as tan(pi fc / fs) scaled by fs / pi; with fs <= 0, fc passes through
    // unchanged. Example: fs = 48000 and fc = 12000 give tan(pi / 4) * 48000 / pi, about 15279.
    return fs > 0 ? std::tan (fc * piF / fs) * (fs / piF) : fc;
}
} // namespace

void SpecMath::fqbutter (float* f, float* q, int n)
{
    // Every pair has f = 1 and q = 0.5 / cos(k pi / n). Example: n = 2 gives k = 0.5 and q about
    // 0.707; n = 3 gives one pair with q = 1 plus a first-order section at f = 1.
    prototype (f, q, n, 1.0f, [&] (int i, float k) {
        f[i] = 1.0f;
        q[i] = 0.5f / std::cos (k * piF / (float) n);
    });
}

void SpecMath::fqcheby (float* f, float* q, float ripple, int n)
{
    // Checked before v, which divides by n.
    if (n < 1)
        return;
    // The ripple's sign is ignored. sinh(v) becomes the first-order frequency of odd orders, and
    // each pair gets f = sqrt(cosh(v)^2 - t^2) with t = cos(k pi / n).
    const float e = 1.0f / std::sqrt (std::exp (std::fabs (ripple) * 0.23025851f) - 1.0f);
    const float v = std::log (std::sqrt (e * e + 1.0f) + e) / (float) n;
    const float ch = std::cosh (v), sh = std::sinh (v);
    prototype (f, q, n, sh, [&] (int i, float k) {
        const float t = std::cos ((1.0f / (float) n) * piF * k);
        const float u = std::sqrt (ch * ch - t * t);
        f[i] = u;
        q[i] = 0.5f * u / (sh * t);
    });
}

void SpecMath::fqbessel (float* f, float* q, int n)
{
    // Sections (f, q) of orders 1 .. 10, one row per order; q = 0 is the first-order section.
    struct Section
    {
        float f, q;
    };
    static constexpr Section table[10][5] = {
        { { 1.0f, 0.0f } },
        { { 1.2736f, 0.5773f } },
        { { 1.4524f, 0.691f }, { 1.327f, 0.0f } },
        { { 1.4192f, 0.5219f }, { 1.5912f, 0.8055f } },
        { { 1.5611f, 0.5635f }, { 1.7607f, 0.9165f }, { 1.5069f, 0.0f } },
        { { 1.606f, 0.5103f }, { 1.6913f, 0.6112f }, { 1.9071f, 1.0234f } },
        { { 1.7174f, 0.5324f }, { 1.8235f, 0.6608f }, { 2.0507f, 1.1262f }, { 1.6853f, 0.0f } },
        { { 1.7837f, 0.506f }, { 1.8376f, 0.5596f }, { 1.9591f, 0.7109f }, { 2.1953f, 1.2258f } },
        { { 1.8794f, 0.5197f }, { 1.9488f, 0.5894f }, { 2.0815f, 0.7606f }, { 2.3235f, 1.322f }, { 1.8575f, 0.0f } },
        { { 1.949f, 0.504f }, { 1.987f, 0.538f }, { 2.068f, 0.62f }, { 2.211f, 0.81f }, { 2.485f, 1.415f } },
    };
    if (f == nullptr || q == nullptr || n < 1)
        return;
    // Orders above 10 reuse the order-10 row for slots 0..4 and fill slots 5 up to (n - 1) / 2
    // with f = 3.4028235e+38 and q = 0. Example: n = 3 uses row 2 and copies the pair (1.4524,
    // 0.691) and then the first-order (1.327, 0), the same layout prototype produces.
    const int row = std::min (n, 10) - 1;
    const int sections = (std::min (n, 10) + 1) / 2;
    for (int i = 0; i < sections; ++i)
    {
        f[i] = table[row][i].f;
        q[i] = table[row][i].q;
    }
    for (int i = 5; n > 10 && i <= (n - 1) / 2; ++i)
    {
        f[i] = 3.4028235e+38f;
        q[i] = 0.0f;
    }
}

void SpecMath::fqlowpass (float* f, float fc, int m, float fs)
{
    if (f == nullptr || m < 1)
        return;
    // Only the frequencies change; q stays as the prototype set it. Example: f = 1 with fs <= 0
    // becomes fc.
    const float c = prewarped (fc, fs);
    for (int i = 0; i < m; ++i)
        f[i] *= c;
}

void SpecMath::fqhighpass (float* f, float fc, int m, float fs)
{
    if (f == nullptr || m < 1)
        return;
    // Inverts the prototype frequencies about the cutoff, so f = 2 at c = 1000 becomes 500.
    const float c = prewarped (fc, fs);
    for (int i = 0; i < m; ++i)
        f[i] = c / f[i];
}

void SpecMath::fqbandpass (float* f, float* q, float* g, float fc, float bw, int m, float fs)
{
    // Each of the m prototype sections becomes two, so f, q and g need 2m entries. With fs > 0 the
    // band edges (s + bw) / 2 and (s - bw) / 2, whose product is fc^2 and whose difference is bw,
    // are warped through tan. fc and bw are then recomputed as the geometric mean and the
    // difference of the warped edges.
    if (f == nullptr || q == nullptr || g == nullptr || m < 1)
        return;
    if (fs > 0)
    {
        const float s = std::sqrt (bw * bw + 4.0f * fc * fc);
        const float hi = std::tan ((s + bw) * piF / (2.0f * fs));
        const float lo = std::tan ((s - bw) * piF / (2.0f * fs));
        fc = std::sqrt (hi * lo) * fs / piF;
        bw = (hi - lo) * fs / piF;
    }
    // From the top down, so that sections 2i and 2i + 1 overwrite only what has been used.
    for (int i = m - 1; i >= 0; --i)
    {
        const float qi = q[i];
        // This catches the q = 0 first-order section. It becomes one section at fc with q = fc /
        // bw plus one with q = 0, both with gain 1.
        if (qi < 0.5f)
        {
            f[2 * i] = f[2 * i + 1] = fc;
            q[2 * i] = fc / bw;
            q[2 * i + 1] = 0.0f;
            g[2 * i] = g[2 * i + 1] = 1.0f;
            continue;
        }
        const float o = bw * f[i];
        const float mm = 4.0f * fc * fc;
        float r = mm + o * o;
        r = (std::sqrt (r * r - mm * o * o / (qi * qi)) + r) / 2.0f;
        const float t = std::sqrt (r), u = std::sqrt (r - mm);
        // Because t^2 - u^2 = mm = 4 fc^2, the two frequencies multiply to fc^2 and sit
        // symmetrically around fc on a log scale. Both share q = t qi / o and gain q o / fc.
        f[2 * i] = (t - u) / 2.0f;
        f[2 * i + 1] = (u + t) / 2.0f;
        const float quality = t * qi / o;
        q[2 * i] = q[2 * i + 1] = quality;
        g[2 * i] = g[2 * i + 1] = quality * o / fc;
    }
}

void SpecMath::dsbilin (float* a, float* b, float fc, int type, float gain)
{
    if (a == nullptr || b == nullptr)
        return;
    // Each case fills a[0..1] and b[0..1]. In case 7, b is a with its first entry negated. Any
    // type other than 0, 2, 4, 5 or 7 sets all four entries to 1.
    const float w = twoPiF * fc;
    const float A = std::exp (gain * 2.3025851f / 40.0f);
    auto set = [a, b] (float a0, float a1, float b0, float b1) {
        a[0] = a0;
        a[1] = a1;
        b[0] = b0;
        b[1] = b1;
    };
    switch (type)
    {
        case 0: set (w, 1.0f, w, 0.0f); break;
        case 2: set (w, 1.0f, 0.0f, 1.0f); break;
        case 4: set (w / A, 1.0f, w * A, 1.0f); break;
        case 5: set (w * A, 1.0f, w * A, A * A); break;
        case 7: set (w, 1.0f, -w, 1.0f); break;
        default: set (1.0f, 1.0f, 1.0f, 1.0f); break;
    }
}

void SpecMath::dsbiquad (float* a, float* b, float fc, float q, int type, float gain)
{
    if (a == nullptr || b == nullptr)
        return;
    // For q > 0, r = 1 / q, so q = 0.707 gives about 1.414. For q <= 0, -q is read through sinh,
    // and q = 0 yields r = 0. In case 7, b is a with its middle term negated; types outside 0..7
    // set all six entries to 1.
    const float r = q > 0 ? 1.0f / q : 2.0f * std::sinh (-q * 0.3465736f);
    const float w = twoPiF * fc;
    const float o = r * w, t = w * w;
    const float G = std::exp (gain * 2.3025851f / 80.0f);
    const float P = std::exp (gain * 2.3025851f / 40.0f);
    const float G2 = G * G;
    auto set = [a, b] (float a0, float a1, float a2, float b0, float b1, float b2) {
        a[0] = a0;
        a[1] = a1;
        a[2] = a2;
        b[0] = b0;
        b[1] = b1;
        b[2] = b2;
    };
    switch (type)
    {
        case 0: set (t, o, 1.0f, t, 0.0f, 0.0f); break;
        case 1: set (t, o, 1.0f, 0.0f, o, 0.0f); break;
        case 2: set (t, o, 1.0f, 0.0f, 0.0f, 1.0f); break;
        case 3: set (t, o, 1.0f, t, 0.0f, 1.0f); break;
        case 4: set (t / G2, w * G * r / G2, 1.0f, t * G2, w * G * r, 1.0f); break;
        case 5: set (G2 * t, w * G * r, 1.0f, G2 * t, G2 * (w * G * r), G2 * G2); break;
        case 6: set (t, o / P, 1.0f, t, w * P * r, 1.0f); break;
        case 7: set (t, o, 1.0f, t, -o, 1.0f); break;
        default: set (1.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f); break;
    }
}

void SpecMath::stoz (double* az, double* bz, float* as, float* bs, int n, float fs)
{
    if (az == nullptr || bz == nullptr || as == nullptr || bs == nullptr || n < 0)
        return;
    // as and bs hold n + 1 coefficients each, ascending in s. They are mapped through s = K (1 -
    // z^-1) / (1 + z^-1) with K = 2 fs after multiplying through by (1 + z^-1)^n, and both results
    // are divided by az[0]. Example: n = 1, fs = 1 turns work from (1, 1) into (2, -2), so az =
    // (as0 + 2 as1, as0 - 2 as1) before normalising.
    const double K = 2.0 * (double) fs;
    // work = K^k (1 - z^-1)^k (1 + z^-1)^(n - k), ascending powers of z^-1; starts at (1 + z^-1)^n.
    std::vector<double> work ((std::size_t) n + 1, 0.0);
    // Pascal's rule, applied in place from the top down, builds the binomial coefficients of (1 +
    // z^-1)^n.
    work[0] = 1.0;
    for (int i = 1; i <= n; ++i)
        for (int j = i; j >= 1; --j)
            work[(std::size_t) j] += work[(std::size_t) j - 1];
    for (int j = 0; j <= n; ++j)
        az[j] = bz[j] = 0.0;
    for (int k = 0; k <= n; ++k)
    {
        for (int j = 0; j <= n; ++j)
        {
            az[j] += (double) as[k] * work[(std::size_t) j];
            bz[j] += (double) bs[k] * work[(std::size_t) j];
        }
        // After the last power of s, work holds no (1 + z^-1) factor left to divide out, so the
        // loop stops here.
        if (k == n)
            break;
        // Divide by (1 + z^-1), multiply by K (1 - z^-1).
        for (int j = 1; j <= n; ++j)
            work[(std::size_t) j] -= work[(std::size_t) j - 1];
        for (int j = n; j >= 1; --j)
            work[(std::size_t) j] = K * (work[(std::size_t) j] - work[(std::size_t) j - 1]);
        work[0] *= K;
    }
    const double a0 = az[0];
    for (int j = 0; j <= n; ++j)
    {
        az[j] /= a0;
        bz[j] /= a0;
    }
}

void SpecMath::dzbilin (float* a, float* b, float fc, int type, float gain)
{
    if (a == nullptr || b == nullptr)
        return;
    // m - 1 equals (sin x - cos x) / (sin x + cos x). Example: fc = 0.25 gives m = 1, and type 0
    // yields a = (1, 0), b = (0.5, 0.5). For type 7, b holds a's entries in reverse order.
    const float x = piF * fc;
    auto set = [a, b] (float a0, float a1, float b0, float b1) {
        a[0] = a0;
        a[1] = a1;
        b[0] = b0;
        b[1] = b1;
    };
    if (type == 0 || type == 2 || type == 7)
    {
        const float sn = std::sin (x), cs = std::cos (x);
        const float m = 2.0f * sn / (sn + cs);
        if (type == 0)
            set (1.0f, m - 1.0f, m / 2.0f, m / 2.0f);
        else if (type == 2)
            set (1.0f, m - 1.0f, 1.0f - m / 2.0f, -(1.0f - m / 2.0f));
        else
            set (1.0f, m - 1.0f, m - 1.0f, 1.0f);
        return;
    }
    if (type == 4 || type == 5)
    {
        // Dividing by l normalises a[0] to 1. Types 4 and 5 differ only in the signs of their
        // second entries; any other type yields a = (1, 0), b = (1, 0).
        const float g = std::exp (gain * 2.3025851f / 40.0f);
        const float k = std::tan (x) / g;
        const float l = 1.0f / (k + 1.0f);
        const float g2k = g * g * k;
        if (type == 4)
            set (1.0f, (k - 1.0f) * l, (g2k + 1.0f) * l, (g2k - 1.0f) * l);
        else
            set (1.0f, (1.0f - k) * l, (g2k + 1.0f) * l, (1.0f - g2k) * l);
        return;
    }
    set (1.0f, 0.0f, 1.0f, 0.0f);
}

void SpecMath::eqzbiquad (double* a, double* b, float fc, float q, int type, float gain)
{
    if (a == nullptr || b == nullptr)
        return;
    const double w0 = 2.0 * 3.141592653589793 * (double) fc;
    const double sn = std::sin (w0), cs = std::cos (w0);
    // For q > 0, bw comes from asinh(0.5 / q); for q <= 0, bw is -q. Types 1, 3, 6 and 7 then
    // rescale bw by w0 / sin w0 over (0.03225 w0^3 + 1 / bw).
    double bw = q > 0 ? (double) (2.885390043258667f * asinhf (0.5f / q)) : -(double) q;
    if (type == 1 || type == 3 || type == 6 || type == 7)
    {
        const double ratio = w0 == 0.0 ? 1.0 : w0 / sn; // its limit at fc = 0
        bw = ratio / (0.03225 * w0 * w0 * w0 + 1.0 / bw);
    }
    const double alpha = sn * std::sinh (bw * 0.34657359027997264);
    const double A = std::exp ((double) gain * 2.302585092994046 / 40.0);
    const double sA = std::exp ((double) gain * 2.302585092994046 / 80.0);

    double b0 = 1, b1 = 0, b2 = 0, a0 = 1, a1 = 0, a2 = 0;
    // Every case is divided through by a0 at the end, so a[0] is 1. In case 7, b is a in reverse
    // order. An unknown type leaves b = (1, 0, 0) and a = (1, 0, 0).
    switch (type)
    {
        case 0:
            b0 = (1 - cs) / 2; b1 = 1 - cs; b2 = (1 - cs) / 2;
            a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
            break;
        case 1:
            b0 = alpha; b1 = 0; b2 = -alpha;
            a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
            break;
        case 2:
            b0 = (1 + cs) / 2; b1 = -(1 + cs); b2 = (1 + cs) / 2;
            a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
            break;
        case 3:
            b0 = 1; b1 = -2 * cs; b2 = 1;
            a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
            break;
        case 4:
            b0 = A * ((A + 1) - (A - 1) * cs + 2 * sA * alpha);
            b1 = 2 * A * ((A - 1) - (A + 1) * cs);
            b2 = A * ((A + 1) - (A - 1) * cs - 2 * sA * alpha);
            a0 = (A + 1) + (A - 1) * cs + 2 * sA * alpha;
            a1 = -2 * ((A - 1) + (A + 1) * cs);
            a2 = (A + 1) + (A - 1) * cs - 2 * sA * alpha;
            break;
        case 5:
            b0 = A * ((A + 1) + (A - 1) * cs + 2 * sA * alpha);
            b1 = -2 * A * ((A - 1) + (A + 1) * cs);
            b2 = A * ((A + 1) + (A - 1) * cs - 2 * sA * alpha);
            a0 = (A + 1) - (A - 1) * cs + 2 * sA * alpha;
            a1 = 2 * ((A - 1) - (A + 1) * cs);
            a2 = (A + 1) - (A - 1) * cs - 2 * sA * alpha;
            break;
        case 6:
            b0 = 1 + alpha * A; b1 = -2 * cs; b2 = 1 - alpha * A;
            a0 = 1 + alpha / A; a1 = -2 * cs; a2 = 1 - alpha / A;
            break;
        case 7:
            b0 = 1 - alpha; b1 = -2 * cs; b2 = 1 + alpha;
            a0 = 1 + alpha; a1 = -2 * cs; a2 = 1 - alpha;
            break;
        default:
            break;
    }
    b[0] = b0 / a0;
    b[1] = b1 / a0;
    b[2] = b2 / a0;
    a[1] = a1 / a0;
    a[2] = a2 / a0;
    a[0] = 1.0;
}
} // namespace zdsp
