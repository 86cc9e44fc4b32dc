/*
 * Polynomial and Chebyshev-series arithmetic on caller arrays: a degree-n array holds n + 1
 * coefficients in ascending powers, and most results overwrite their input. The SpecMath overloads
 * forward float and double arrays to shared templates. product also serves as the Horner step of
 * substitute. chebyshevPolynomials generates T0..Tn for chebypoly and chebytops. chebyapprox fits
 * a Chebyshev series to evenly spaced samples and reports the fit's relative error.
 */
#include "dspfunctions/blockdsp/SpecMath.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace zdsp
{
namespace
{
template <typename T>
void add (T* a, int na, const T* b, int nb, T sign)
{
    // a must hold max(na, nb) + 1 entries. Terms past na are set from b rather than added; sign -1
    // turns the sum into a difference.
    if (a == nullptr || b == nullptr || na < 0 || nb < 0)
        return;
    const int common = std::min (na, nb);
    for (int i = 0; i <= common; ++i)
        a[i] += sign * b[i];
    for (int i = na + 1; i <= nb; ++i)
        a[i] = sign * b[i];
}

template <typename T>
void multiply (T* d, T c, int n)
{
    if (d == nullptr || n < 0)
        return;
    for (int i = 0; i <= n; ++i)
        d[i] *= c;
}

/** a := a b in place, from the top down so that every a[i] is read before it is overwritten. */
template <typename T>
void product (T* a, int na, const T* b, int nb)
{
    if (a == nullptr || b == nullptr || na < 0 || nb < 0)
        return;
    // a needs na + nb + 1 entries. Each a[i] sums a[i - j] b[j] only where i - j <= na. Example: a
    // = (1, 1) times b = (1, 1) gives (1, 2, 1).
    for (int i = na + 1; i <= na + nb; ++i)
        a[i] = 0;
    for (int i = na + nb; i >= 0; --i)
    {
        const int first = std::max (0, i - na), last = std::min (nb, i);
        T sum = 0;
        for (int j = first; j <= last; ++j)
            sum += a[i - j] * b[j];
        a[i] = sum;
    }
}

template <typename T>
void scale (T* d, T c, int n)
{
    if (d == nullptr || n < 0)
        return;
    // Multiplying d[i] by c^i turns p(x) into p(c x), leaving d[0] alone. Example: (1, 1, 1) with
    // c = 2 becomes (1, 2, 4).
    T power = c;
    for (int i = 1; i <= n; ++i)
    {
        d[i] *= power;
        power *= c;
    }
}

template <typename T>
void substitute (T* a, int na, const T* b, int nb)
{
    if (a == nullptr || b == nullptr || na < 0 || nb < 0)
        return;
    // Computes a(b(x)) by Horner's rule, so a must hold na nb + 1 entries. Example: a = (0, 0, 1)
    // and b = (1, 1) take q through (1), then (1, 1), then (1, 2, 1), which is (1 + x)^2.
    const long long size = (long long) na * nb + 1;
    std::vector<T> q ((std::size_t) size, T (0));
    q[0] = a[na];
    int order = 0;
    for (int k = na - 1; k >= 0; --k)
    {
        product (q.data(), order, b, nb);
        order += nb;
        q[0] += a[k];
    }
    std::copy (q.begin(), q.end(), a);
}

template <typename T>
void reverse (T* d, int n)
{
    if (d == nullptr || n <= 0)
        return;
    // Swapping d[j] with d[n - j] gives x^n p(1 / x); with an odd count, the middle entry stays in
    // place.
    for (int j = 0; j < (n + 1) / 2; ++j)
        std::swap (d[j], d[n - j]);
}

template <typename T>
void differentiate (T* d, int n)
{
    if (d == nullptr || n < 0)
        return;
    // The degree stays n, with the top entry cleared. Example: (1, 2, 3) becomes (2, 6, 0).
    for (int i = 0; i < n; ++i)
        d[i] = T (i + 1) * d[i + 1];
    d[n] = 0;
}

template <typename T>
void integrate (T* d, int n)
{
    if (d == nullptr)
        return;
    // Each coefficient moves up one place and is divided by its new power, and d[0] becomes 0. The
    // input d[n] is overwritten, so the result still fits in n + 1 entries. Example: (2, 6, 0)
    // becomes (0, 2, 3).
    for (int i = n; i >= 1; --i)
        d[i] = d[i - 1] / T (i);
    d[0] = 0;
}
} // namespace

// subpoly is addpoly with sign -1.
void SpecMath::addpoly (float* a, int na, float* b, int nb) { add (a, na, b, nb, 1.0f); }
void SpecMath::addpoly (double* a, int na, double* b, int nb) { add (a, na, b, nb, 1.0); }
void SpecMath::subpoly (float* a, int na, float* b, int nb) { add (a, na, b, nb, -1.0f); }
void SpecMath::subpoly (double* a, int na, double* b, int nb) { add (a, na, b, nb, -1.0); }
void SpecMath::mulpoly (float* d, float c, int n) { multiply (d, c, n); }
void SpecMath::mulpoly (double* d, double c, int n) { multiply (d, c, n); }
void SpecMath::pmulpoly (float* a, int na, float* b, int nb) { product (a, na, b, nb); }
void SpecMath::pmulpoly (double* a, int na, double* b, int nb) { product (a, na, b, nb); }
void SpecMath::scalepoly (float* d, float c, int n) { scale (d, c, n); }
void SpecMath::scalepoly (double* d, double c, int n) { scale (d, c, n); }
void SpecMath::sspoly (float* a, int na, float* b, int nb) { substitute (a, na, b, nb); }
void SpecMath::sspoly (double* a, int na, double* b, int nb) { substitute (a, na, b, nb); }
void SpecMath::revpoly (float* d, int n) { reverse (d, n); }
void SpecMath::revpoly (double* d, int n) { reverse (d, n); }
void SpecMath::diffpoly (float* d, int n) { differentiate (d, n); }
void SpecMath::diffpoly (double* d, int n) { differentiate (d, n); }
void SpecMath::integratepoly (float* d, int n) { integrate (d, n); }
void SpecMath::integratepoly (double* d, int n) { integrate (d, n); }

//==============================================================================================
// Chebyshev series

namespace
{
/** Walks T0 .. Tn as power series: visit (k, coefficients of T_k, which hold k + 1 values). */
template <typename Visit>
void chebyshevPolynomials (int n, Visit visit)
{
    // The pointer handed to visit points into a local buffer and is valid only during that call.
    std::vector<double> previous ((std::size_t) n + 1, 0.0), current ((std::size_t) n + 1, 0.0);
    current[0] = 1.0; // T0
    visit (0, current.data());
    if (n == 0)
        return;
    previous.swap (current); // previous = T0
    current.assign ((std::size_t) n + 1, 0.0);
    current[1] = 1.0; // T1
    visit (1, current.data());
    for (int k = 1; k < n; ++k)
    {
        // T(k+1) = 2 x T(k) - T(k-1), written over T(k-1).
        for (int i = k + 1; i >= 1; --i)
            previous[(std::size_t) i] = 2.0 * current[(std::size_t) i - 1] - previous[(std::size_t) i];
        // 2 x T(k) has no constant term, so the new constant is just minus the old one. Example:
        // T2 = (-1, 0, 2).
        previous[0] = -previous[0];
        previous.swap (current);
        visit (k + 1, current.data());
    }
}
} // namespace

void SpecMath::chebypoly (double* p, int n)
{
    if (p == nullptr || n < 0)
        return;
    chebyshevPolynomials (n, [p, n] (int k, const double* t) {
        if (k == n)
            std::copy (t, t + n + 1, p);
    });
}

void SpecMath::chebytops (double* d, int n)
{
    if (d == nullptr || n < 0)
        return;
    std::vector<double> sum ((std::size_t) n + 1, 0.0);
    // On entry d holds the series coefficients d[k] of T_k; on exit it holds power-series
    // coefficients. The sum goes to a separate buffer because d[k] is still read for later k.
    chebyshevPolynomials (n, [d, &sum] (int k, const double* t) {
        for (int i = 0; i <= k; ++i)
            sum[(std::size_t) i] += d[k] * t[i];
    });
    std::copy (sum.begin(), sum.end(), d);
}

void SpecMath::pstocheby (double* d, int n)
{
    if (d == nullptr || n < 0)
        return;
    // x^i = 2^(1 - i) sum_j C(i, j) T(i - 2j), the T0 term halved (folded into the final halving).
    d[0] *= 2.0;
    // Working upward, d[i] is read and cleared before its share goes into d[i], d[i - 2], and so
    // on. Entries above i are therefore still in powers of x, while those below are already in
    // T's. Example: x^2 = (0, 0, 1) ends as (0.5, 0, 0.5), which is 0.5 T0 + 0.5 T2.
    double factor = 1.0; // 2^(1 - i)
    for (int i = 1; i <= n; ++i)
    {
        double h = d[i] * factor;
        d[i] = 0.0;
        double l = i, m = 1.0;
        for (int k = i; k >= 0; k -= 2)
        {
            d[k] += h;
            h = h * l / m;
            l -= 1.0;
            m += 1.0;
        }
        factor *= 0.5;
    }
    d[0] *= 0.5;
}

float SpecMath::chebyapprox (double* c, int nc, float* y, int ny)
{
    const float notANumber = std::nanf ("");
    if (c == nullptr || nc < 0 || ny < 0 || (y == nullptr && ny > 0))
        return notANumber;

    constexpr double pi = 3.141592653589793;
    // y holds ny samples spread evenly over x in [-1, 1], and c needs nc + 1 entries. Each
    // Chebyshev node is mapped to a fractional sample position l and read by linear interpolation.
    // Example: ny = 5 and k = 0 give l about 3.90, which blends y[3] and y[4].
    std::vector<double> nodes ((std::size_t) ny);
    for (int k = 0; k < ny; ++k)
    {
        const double l = (std::cos (pi * (k + 0.5) / ny) * 0.5 + 0.5) * (ny - 1);
        const int i = (int) std::floor (l);
        const double w = l - i;
        double v = (double) y[i] * (1.0 - w);
        // y[i + 1] is read only when l has a fractional part, so an l landing exactly on the last
        // sample never steps past y[ny - 1].
        if (w != 0.0)
            v += (double) y[i + 1] * w;
        nodes[(std::size_t) k] = v;
    }
    for (int j = 0; j <= nc; ++j)
    {
        double sum = 0.0;
        for (int k = 0; k < ny; ++k)
            sum += nodes[(std::size_t) k] * std::cos (j * pi * (k + 0.5) / ny);
        c[j] = (2.0 / ny) * sum;
    }
    c[0] *= 0.5;

    // Clenshaw's recurrence evaluates the series at each sample. The result is the largest
    // absolute error divided by the largest |y|, or NaN for bad arguments or ny = 0.
    double e = 0.0, s = 0.0;
    for (int i = 0; i < ny; ++i)
    {
        const double x = 2.0 * i / (ny - 1) - 1.0;
        double u = 0.0, t = 0.0;
        for (int j = nc; j >= 1; --j)
        {
            const double next = 2.0 * x * u - t + c[j];
            t = u;
            u = next;
        }
        const double value = x * u - t + c[0];
        const double error = std::fabs (value - (double) y[i]);
        if (! (error <= e))
            e = error; // NaN sticks
        s = std::max (s, std::fabs ((double) y[i]));
    }
    if (ny == 0)
        e = notANumber;
    return (float) (e / s);
}
} // namespace zdsp
