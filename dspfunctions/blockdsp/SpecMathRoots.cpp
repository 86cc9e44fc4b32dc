/*
 * Finds polynomial roots by Laguerre's method with deflation and rebuilds polynomials from their
 * roots. Small numeric helpers sit alongside: bisection, one Runge-Kutta step, a parabola's
 * extremum and cubic fits. laguerre does all root finding in the precision of its arrays, using
 * the Complex template and the per-precision LaguerreConstants. findroot lets laguerre deflate the
 * caller's coefficients in place, while the roots overloads give it a copy. Roots come back as
 * interleaved real and imaginary parts, two entries per root, which is the layout roottops reads.
 */
#include "dspfunctions/blockdsp/SpecMath.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace zdsp
{
namespace
{
/** Complex arithmetic in the working precision, written out so that float stays float. */
template <typename T>
struct Complex
{
    T re, im;

    Complex operator+ (Complex o) const { return { re + o.re, im + o.im }; }
    Complex operator- (Complex o) const { return { re - o.re, im - o.im }; }
    Complex operator* (Complex o) const { return { re * o.re - im * o.im, re * o.im + im * o.re }; }
    Complex operator* (T s) const { return { re * s, im * s }; }
    T norm() const { return re * re + im * im; }

    Complex operator/ (Complex o) const
    {
        // Smith's division: no overflow of the squared norm for large parts.
        if (std::fabs (o.re) >= std::fabs (o.im))
        {
            const T r = o.im / o.re, den = o.re + o.im * r;
            return { (re + im * r) / den, (im - re * r) / den };
        }
        const T r = o.re / o.im, den = o.re * r + o.im;
        return { (re * r + im) / den, (im * r - re) / den };
    }
};

/** Principal square root: real part >= 0, imaginary part with the sign of Im w. */
template <typename T>
Complex<T> principalRoot (Complex<T> w)
{
    // Example: w = -4 gives r = 4, a real part of 0 and an imaginary part of +2, taking the sign
    // of +0.
    const T r = std::hypot (w.re, w.im);
    const T re = std::sqrt ((r + w.re) * T (0.5));
    const T im = std::copysign (std::sqrt ((r - w.re) * T (0.5)), w.im);
    return { re, im };
}

template <typename T>
struct LaguerreConstants;

template <>
struct LaguerreConstants<double>
{
    static constexpr double h0 = 5.960464477539062e-14;
    static constexpr double growth = 1.4142135;
    static constexpr int budgetPerOrder = 40;
    static constexpr int restartAfter = 40;
    // Starting points are real, drawn from std::rand and scaled toward [-1, 1]. h0 is the first
    // relative step of the convergence test, and growth multiplies it after each accepted
    // iteration. budgetPerOrder times n caps iterations over all roots, and restartAfter caps
    // iterations from one start.
    static double randomStart() { return 2.0 * std::rand() / 2147483647.0 - 1.0; }
};

template <>
struct LaguerreConstants<float>
{
    static constexpr float h0 = 1.1920928955078125e-07f;
    static constexpr float growth = 1.4142135f;
    static constexpr int budgetPerOrder = 20;
    static constexpr int restartAfter = 20;
    static float randomStart() { return float (std::rand()) * 2.0f * 4.656612873077393e-10f - 1.0f; }
};

template <typename T>
int laguerre (T* d, T* r, int n)
{
    using C = Complex<T>;
    using K = LaguerreConstants<T>;
    // d holds n + 1 coefficients in ascending order, and r needs 2 n entries. The function returns
    // the degree left after dropping zero top coefficients, or -1 when the budget runs out with d
    // partly deflated and r partly written. A constant or all-zero d writes no roots and returns
    // 0.
    if (d == nullptr || r == nullptr || n < 0)
        return 0;

    int top = n; // NaN counts as non-zero
    while (top >= 1 && d[top] == 0)
        --top;
    const int order = top;

    int m = 0; // the active polynomial is d[m .. top]
    // Each zero low coefficient is a root at 0; it is stored in turn and removed by moving m up.
    if (order >= 1 && d[0] == 0)
        while (m < order && d[m] == 0)
        {
            r[2 * m] = 0;
            r[2 * m + 1] = 0;
            ++m;
        }
    int k = order - m;
    int64_t budget = (int64_t) K::budgetPerOrder * n;

    while (k >= 3)
    {
        // A start that wanders beyond twice this bound is restarted.
        const T bound = T (1) + std::fabs (d[m]) / std::fabs (d[top]);
        C z { 0, 0 };
        T h = K::h0;
        int steps = 0;
        auto restart = [&] {
            z = { K::randomStart(), 0 };
            h = K::h0;
            steps = 0;
        };

        for (;;)
        {
            // Converged when a relative step h of z's larger part moves p by at least |p|. The
            // real part alone (h (Re z)) never moves it near a root on or close to the imaginary
            // axis, and such roots (x^3 + 2x^2 + x + 2 has +-i) exhausted the budget.
            C p { d[top], 0 }, dp { 0, 0 }, q { 0, 0 };
            const C zp = std::fabs (z.re) >= std::fabs (z.im) ? C { z.re * (T (1) + h), z.im }
                                                                : C { z.re, z.im * (T (1) + h) };
            C pp { d[top], 0 };
            // One Horner pass gives p, dp = p' and q = p'' / 2 at z, plus pp = p at the perturbed
            // point zp.
            for (int j = top - 1; j >= m; --j)
            {
                q = q * z + dp;
                dp = dp * z + p;
                p = p * z + C { d[j], 0 };
                pp = pp * zp + C { d[j], 0 };
            }
            if ((pp - p).norm() >= p.norm())
                break; // converged

            if (budget <= 0)
                return -1;
            if (steps >= K::restartAfter)
            {
                restart();
                continue;
            }

            --budget;
            const T km1 = T (k - 1), kk = T (k);
            // With p'' = 2q, w is (k - 1)((k - 1) p'^2 - k p p''). Of p' + sqrt(w) and p' -
            // sqrt(w), the sign agreeing with p' is taken, so g is the larger and the step k p / g
            // the smaller.
            const C w = (dp * dp * km1 - p * (q * T (2)) * kk) * km1;
            const C s = principalRoot (w);
            const C g = dp.re * s.re + dp.im * s.im >= 0 ? dp + s : dp - s;
            if (g.norm() > 0)
            {
                // Growing h after each accepted step loosens the convergence test as iterations
                // accumulate.
                h = h * K::growth;
                z = z - (p * kk) / g;
                if (z.norm() > T (4) * bound * bound)
                    restart();
                else
                    ++steps;
            }
            else
            {
                // With g = 0 there is no step to take, so a fresh random start is drawn.
                restart();
            }
        }

        // The root is treated as real when im^2 <= h^1.5 re^2. Dividing by (x - re) from the top
        // down leaves the quotient in d[m + 1 .. top] and the remainder in d[m], which m += 1
        // drops. Example: (-1, 0, 1) at re = 1 becomes (0, 1, 1), so the quotient is x + 1.
        if (std::sqrt (h) * h * z.re * z.re >= z.im * z.im)
        {
            r[2 * m] = z.re;
            r[2 * m + 1] = 0;
            for (int j = top - 1; j >= m; --j)
                d[j] = d[j] + z.re * d[j + 1];
            m += 1;
            k -= 1;
        }
        else
        {
            r[2 * m] = z.re;
            r[2 * m + 1] = z.im;
            r[2 * m + 2] = z.re;
            r[2 * m + 3] = -z.im;
            // The conjugate pair is removed by dividing by x^2 - 2 re x + |z|^2. The quotient
            // lands in d[m + 2 .. top], and m += 2 drops the two remainder entries.
            const T twice = T (2) * z.re, norm = z.norm();
            d[top - 1] = d[top - 1] + twice * d[top];
            for (int j = top - 2; j >= m; --j)
                d[j] = d[j] + twice * d[j + 1] - norm * d[j + 2];
            m += 2;
            k -= 2;
        }
    }

    if (k == 1)
    {
        // A degree of 1 or 2 left after deflation is solved directly; a negative discriminant
        // gives a conjugate pair.
        r[2 * m] = -d[m] / d[top];
        r[2 * m + 1] = 0;
    }
    else if (k == 2)
    {
        const T a = d[top], b = d[top - 1], c = d[m];
        const T disc = b * b - T (4) * a * c;
        if (disc >= 0)
        {
            const T root = std::sqrt (disc);
            r[2 * m] = (root - b) / (T (2) * a);
            r[2 * m + 1] = 0;
            r[2 * m + 2] = -(b + root) / (T (2) * a);
            r[2 * m + 3] = 0;
        }
        else
        {
            const T re = -b / (T (2) * a), im = -std::sqrt (-disc) / (T (2) * a);
            r[2 * m] = re;
            r[2 * m + 1] = im;
            r[2 * m + 2] = re;
            r[2 * m + 3] = -im;
        }
    }
    return order;
}
} // namespace

int SpecMath::findroot (float* d, float* r, int n)
{
    // Deflates the caller's d in place; roots avoids this by working on a copy.
    return laguerre (d, r, n);
}

int SpecMath::findroot (double* d, double* r, int n)
{
    return laguerre (d, r, n);
}

int SpecMath::roots (float* d, float* r, int n)
{
    if (d == nullptr || r == nullptr || n < 0)
        return 0;
    // d must hold n + 1 entries.
    std::vector<float> copy (d, d + n + 1);
    return laguerre (copy.data(), r, n);
}

int SpecMath::roots (double* d, float* r, int n)
{
    if (d == nullptr || r == nullptr || n < 0)
        return 0;
    std::vector<double> copy (d, d + n + 1);
    // Entries findroot leaves alone go back unchanged (float to double and back is exact).
    std::vector<double> found (r, r + 2 * (std::size_t) n);
    const int result = laguerre (copy.data(), found.data(), n);
    for (std::size_t i = 0; i < found.size(); ++i)
        r[i] = (float) found[i];
    return result;
}

void SpecMath::roottops (double* re, double* im, float* r, int n)
{
    if (re == nullptr || im == nullptr || r == nullptr || n < 0)
        return;
    // Multiplies a running product by (x - z) for each root, from the top down in place. The
    // result is a monic polynomial with n + 1 complex coefficients, ascending. Example: roots 1
    // and -1 give (-1, 0, 1), which is x^2 - 1.
    re[0] = 1.0;
    im[0] = 0.0;
    for (int i = 0; i < n; ++i)
    {
        const double zr = -(double) r[2 * i], zi = -(double) r[2 * i + 1]; // -z
        re[i + 1] = re[i];
        im[i + 1] = im[i];
        for (int j = i; j >= 1; --j)
        {
            const double pr = re[j], pi = im[j];
            re[j] = re[j - 1] + (zr * pr - zi * pi);
            im[j] = im[j - 1] + (zr * pi + zi * pr);
        }
        const double pr = re[0], pi = im[0];
        re[0] = zr * pr - zi * pi;
        im[0] = zr * pi + zi * pr;
    }
}

float SpecMath::froot (Function f, float* p, int np, float a, float b, float tol)
{
    if (f == nullptr)
        return (a + b) * 0.5f;
    // A tolerance below the floor, NaN included, is raised to it.
    if (! (tol >= 1.1754943508222875e-38f))
        tol = 1.1754943508222875e-38f;
    float pos, neg;
    // Bisection assumes f changes sign between a and b, and only f(b) decides which end counts as
    // negative. The loop stops once mid lies within tol of either end, and mid is returned.
    if (f (b, p, np) < 0)
    {
        neg = b;
        pos = a;
    }
    else
    {
        pos = b;
        neg = a;
    }
    float mid = (a + b) / 2;
    while (std::fabs (pos - mid) > tol && std::fabs (mid - neg) > tol)
    {
        if (f (mid, p, np) < 0)
            neg = mid;
        else
            pos = mid;
        mid = (pos + neg) / 2;
    }
    return mid;
}

float SpecMath::rk4 (Function f, float* p, int np, float y, float h)
{
    if (f == nullptr)
        return 0.0f;
    // One classical fourth-order Runge-Kutta step of y' = f(y). It returns the increment h (k1 + 2
    // k2 + 2 k3 + k4) / 6, not the new y.
    const float k1 = f (y, p, np);
    const float k2 = f (y + h / 2 * k1, p, np);
    const float k3 = f (y + h / 2 * k2, p, np);
    const float k4 = f (y + h * k3, p, np);
    return h * ((k1 + k4) * 0.16666667f + (k2 + k3) * 0.33333334f);
}

cpx SpecMath::paraext (float a, float b, float c)
{
    // Fits a parabola through (-1, a), (0, b) and (1, c); m is half its slope at 0 and e its x^2
    // coefficient. The vertex is then at x = -m / e, with value b + m x. When |m| >= |e|, the
    // vertex would lie at |x| >= 1 or not exist, and {0, b} is returned. Example: a = 1, b = 2, c
    // = 2 give m = 0.25, e = -0.5, x = 0.5 and value 2.125.
    const float m = (c - a) * 0.25f;
    const float e = (a + c) * 0.5f - b;
    if (std::fabs (m) >= std::fabs (e))
        return { 0.0f, b };
    const float x = -m / e;
    return { x, b + m * x };
}

void SpecMath::fitcubic (double* c, float x0, float y0, float d0, float x1, float y1, float d1)
{
    if (c == nullptr)
        return;
    // Produces the coefficients, ascending in x, of the cubic with value y0 and slope d0 at x0 and
    // value y1 and slope d1 at x1. Coincident x values give the constant mean of y0 and y1.
    // Example: (0, 0, 0) and (1, 1, 0) give c = (0, 0, 3, -2).
    if (std::fabs (x0 - x1) < 1.1754943508222875e-38f)
    {
        c[0] = (y0 + y1) / 2;
        c[1] = c[2] = c[3] = 0.0;
        return;
    }
    const float r = 1.0f / (x0 - x1);
    const float s = (y0 - y1) * r;
    const float c3 = (d1 + d0 - 2.0f * s) * (r * r);
    const float c2 = (d0 - s) * r - (2.0f * x0 + x1) * c3;
    const float c1 = s - (x0 + x1) * c2 - (x0 * x0 + x0 * x1 + x1 * x1) * c3;
    const float c0 = y0 - ((c3 * x0 + c2) * x0 + c1) * x0;
    c[0] = c0;
    c[1] = c1;
    c[2] = c2;
    c[3] = c3;
}

void SpecMath::fitcubic (double* c, float* x, float* y)
{
    if (c == nullptr || x == nullptr || y == nullptr)
        return;
    constexpr float tiny = 1.1754943508222875e-38f;
    // Fits the span from x[1] to x[2]. Each end slope averages the secants on either side, falling
    // back to the middle secant s when a neighbour shares its x.
    if (std::fabs (x[2] - x[1]) < tiny)
    {
        c[0] = (y[1] + y[2]) / 2;
        c[1] = c[2] = c[3] = 0.0;
        return;
    }
    const float s = (y[2] - y[1]) / (x[2] - x[1]);
    const float d1 = std::fabs (x[1] - x[0]) < tiny ? s : ((y[1] - y[0]) / (x[1] - x[0]) + s) * 0.5f;
    const float d2 = std::fabs (x[3] - x[2]) < tiny ? s : (s + (y[3] - y[2]) / (x[3] - x[2])) * 0.5f;
    fitcubic (c, x[1], y[1], d1, x[2], y[2], d2);
}

void SpecMath::fitcubic (float* c, float* y)
{
    if (c == nullptr || y == nullptr)
        return;
    // Assumes uniform spacing and builds a cubic in t running from 0 at y[1] to 1 at y[2]. Its end
    // slopes are (y[2] - y[0]) / 2 and (y[3] - y[1]) / 2, and c[0..3] are ascending in t.
    const float c1 = (y[2] - y[0]) / 2;
    const float c3 = (y[3] - y[1]) / 2 + c1 - 2 * (y[2] - y[1]);
    c[0] = y[1];
    c[1] = c1;
    c[2] = y[2] - y[1] - c1 - c3;
    c[3] = c3;
}
} // namespace zdsp
