#pragma once

#include "dspfunctions/ZDSPExport.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

namespace zdsp
{
/** Special functions, polynomial tools, root finders and filter design. Never instantiated.

    Every function is pure (no state, no allocation unless it says so) and may run on any thread;
    `findroot` and `roots` draw from the process's rand(), which they advance.

    Precision: single-precision twins end in f; where both precisions exist as overloads of one
    name (the polynomial tools, `findroot`, `roots`), each computes in its own precision. Scalar
    arguments and results are float wherever a signature does not say double (the numerical
    tools and the filter design, like their neighbours). Filter design works in float, except
    `stoz` and `eqzbiquad`, which compute in double.

    Polynomials hold their coefficients lowest power first; order n means n + 1 of them. Filter
    coefficients come as denominator a before numerator b, ascending powers (of s or z^-1), and
    digital results are normalised to a[0] = 1.

    Bad input (each has a defined result; nothing outside the arrays that the counts describe is
    read or written):
    - A negative order or count does nothing: the polynomial tools, `chebypoly`, `chebytops`,
      `pstocheby`, `roottops`, the frequency mappings and `stoz` leave their arrays alone,
      `findroot` and `roots` return 0 (so does a null array). `integratepoly` with n < 0 only
      clears d[0]. The prototypes (`fqbutter`, `fqcheby`, `fqbessel`) write nothing for n < 1.
    - `chebyapprox`: ny < 0 or nc < 0 returns NaN and writes nothing; ny of 0 or 1 returns NaN (the
      sample positions divide by ny - 1), as does an all-zero sample set.
    - NaN propagates: erf, erfc, gammaln, gammalnf, probit, the Bessel functions and the
      inverse hyperbolics return NaN for a NaN argument; `rgamma` and `rbeta` return -1 (their
      failure value), as they do for an iteration limit reached. Infinite arguments: erf(+-inf) =
      +-1, erfc(+inf) = 0 and erfc(-inf) = 2, gammaln(inf) = gammalnf(inf) = inf; dbesj0, dbesj1
      and bessj of an infinite argument give NaN (the phase is undefined).
    - `bessj` takes any int order, INT_MIN included (negated in 64 bits).
    - `eqzbiquad` at fc = 0 uses the limit 1 of w0 / sin w0 in its bandwidth warping.
    - Cut-offs at or above half the sampling rate make the prewarping meaningless; the results
      are what the formulas give (infinite or negative frequencies).
*/
class SpecMath
{
public:
    SpecMath() = delete;

    /** The user function of `froot` and `rk4`: value at x, with the parameters passed through. */
    using Function = float (*) (float x, float* params, int nparams);

    //==========================================================================================
    // Special functions

    /** By their logarithmic formulas, without domain checks (IEEE results outside it). */
    ZDSP_EXPORT static float asinhf (float x);
    ZDSP_EXPORT static double asinh (double x);
    ZDSP_EXPORT static float acoshf (float x);
    ZDSP_EXPORT static double acosh (double x);
    ZDSP_EXPORT static float atanhf (float x);
    ZDSP_EXPORT static double atanh (double x);

    /** Absolute error within about 2.2e-16; exactly +-1 for |x| >= 6.9. erff rounds erf. */
    ZDSP_EXPORT static double erf (double x);
    ZDSP_EXPORT static float erff (float x);
    /** Relative error about 4e-15 up to |x| of about 7, then growing with the rounding of x * x
        inside exp(-x * x) (5.7e-14 near 26); 0 beyond about 27. erfcf rounds erfc. */
    ZDSP_EXPORT static double erfc (double x);
    ZDSP_EXPORT static float erfcf (float x);

    /** ln Gamma(|x|): absolute error below about 4e-15 for |x| < 8, relative 6e-16 above;
        gammaln(0) = +inf. */
    ZDSP_EXPORT static double gammaln (double x);
    /** ln Gamma(|x|) in float: absolute error about 1.2e-7 below 6, a few float ulps of
        (|x| - 0.5) ln |x| above. */
    ZDSP_EXPORT static float gammalnf (float x);

    /** Inverse of the standard normal distribution function (no refinement step); p <= 0 gives
        the most negative finite float, p >= 1 the largest. */
    ZDSP_EXPORT static float probit (float p);

    /** Regularized lower incomplete gamma P(a, x); -1 for a <= 0, NaN or no convergence. */
    ZDSP_EXPORT static float rgamma (float a, float x);
    /** Regularized incomplete beta I_x(a, b); -1 for a <= 0, b <= 0, NaN or no convergence. */
    ZDSP_EXPORT static float rbeta (float x, float a, float b);

    //==========================================================================================
    // Bessel functions of the first kind

    /** Absolute error about 1e-15 (for moderate arguments: beyond, the rounding of the phase). */
    ZDSP_EXPORT static double dbesj0 (double x);
    ZDSP_EXPORT static double dbesj1 (double x);
    /** J_n(x) in float for any int order, from J0 and J1 by recurrence; a negative x through
        J_n(-x) = (-1)^n J_n(x). Orders so far above |x| that the result rounds to zero return
        0 at once. */
    ZDSP_EXPORT static float bessj (float x, int n);

    //==========================================================================================
    // Polynomial arithmetic (in place; a must hold the result's coefficients)

    /** a := a + b; order max(na, nb). */
    ZDSP_EXPORT static void addpoly (float* a, int na, float* b, int nb);
    ZDSP_EXPORT static void addpoly (double* a, int na, double* b, int nb);
    /** a := a - b; order max(na, nb). */
    ZDSP_EXPORT static void subpoly (float* a, int na, float* b, int nb);
    ZDSP_EXPORT static void subpoly (double* a, int na, double* b, int nb);
    /** d := c d. */
    ZDSP_EXPORT static void mulpoly (float* d, float c, int n);
    ZDSP_EXPORT static void mulpoly (double* d, double c, int n);
    /** a := a b, order na + nb. */
    ZDSP_EXPORT static void pmulpoly (float* a, int na, float* b, int nb);
    ZDSP_EXPORT static void pmulpoly (double* a, int na, double* b, int nb);
    /** p(x) := p(c x). */
    ZDSP_EXPORT static void scalepoly (float* d, float c, int n);
    ZDSP_EXPORT static void scalepoly (double* d, double c, int n);
    /** a(x) := a(b(x)), order na nb; allocates a temporary. */
    ZDSP_EXPORT static void sspoly (float* a, int na, float* b, int nb);
    ZDSP_EXPORT static void sspoly (double* a, int na, double* b, int nb);
    /** x^n p(1 / x). */
    ZDSP_EXPORT static void revpoly (float* d, int n);
    ZDSP_EXPORT static void revpoly (double* d, int n);
    /** Derivative; d[n] becomes 0. */
    ZDSP_EXPORT static void diffpoly (float* d, int n);
    ZDSP_EXPORT static void diffpoly (double* d, int n);
    /** Integral of the order n - 1 polynomial in d[0 .. n - 1], zero constant; order n. */
    ZDSP_EXPORT static void integratepoly (float* d, int n);
    ZDSP_EXPORT static void integratepoly (double* d, int n);

    //==========================================================================================
    // Chebyshev series (c[0] not halved)

    /** Power coefficients of T_n into p[0 .. n]; allocates a temporary. */
    ZDSP_EXPORT static void chebypoly (double* p, int n);
    /** Chebyshev series to power series, in place; allocates a temporary. */
    ZDSP_EXPORT static void chebytops (double* d, int n);
    /** Power series to Chebyshev series, in place. */
    ZDSP_EXPORT static void pstocheby (double* d, int n);
    /** Fits c[0 .. nc] to ny equidistant samples over [-1, 1]; returns the relative maximum
        error. Allocates a temporary. */
    ZDSP_EXPORT static float chebyapprox (double* c, int nc, float* y, int ny);

    //==========================================================================================
    // Roots and numerical tools

    /** All roots of d[0 .. n] by Laguerre's method with deflation, as (re, im) pairs into r
        (2n entries, conjugates adjacent); d is destroyed. Returns the effective order, or -1
        when the step budget ran out (r then holds the roots found so far). Restarts draw from
        rand(). Convergence is tested by a relative step of the larger part of the estimate (the
        real part alone never settles a root on the imaginary axis). */
    ZDSP_EXPORT static int findroot (float* d, float* r, int n);
    ZDSP_EXPORT static int findroot (double* d, double* r, int n);
    /** findroot on a copy of d (d is kept); the double version writes float roots. */
    ZDSP_EXPORT static int roots (float* d, float* r, int n);
    ZDSP_EXPORT static int roots (double* d, float* r, int n);
    /** The n + 1 complex coefficients of the monic polynomial with the n roots r. */
    ZDSP_EXPORT static void roottops (double* re, double* im, float* r, int n);
    /** A zero of f in [a, b] by bisection; f(a) is never evaluated. */
    ZDSP_EXPORT static float froot (Function f, float* p, int np, float a, float b, float tol);
    /** The increment of y over one classical Runge-Kutta step of y' = f(y). */
    ZDSP_EXPORT static float rk4 (Function f, float* p, int np, float y, float h);
    /** Extremum (position in re, value in im) of the parabola through (-1, a), (0, b), (1, c). */
    ZDSP_EXPORT static cpx paraext (float a, float b, float c);
    /** Cubic through (x0, y0) and (x1, y1) with slopes d0 and d1. */
    ZDSP_EXPORT static void fitcubic (double* c, float x0, float y0, float d0, float x1, float y1, float d1);
    /** Cubic through the middle two of four points, slopes from the neighbours. */
    ZDSP_EXPORT static void fitcubic (double* c, float* x, float* y);
    /** Catmull-Rom segment on [0, 1] through y[1] and y[2]. */
    ZDSP_EXPORT static void fitcubic (float* c, float* y);

    //==========================================================================================
    // Filter design. Section lists: f[i], q[i] for s^2 + (f / q) s + f^2, q = 0 marking s + f.
    // Types: 0 low-pass, 1 band-pass, 2 high-pass, 3 notch, 4 low shelf, 5 high shelf,
    // 6 peaking, 7 all-pass, anything else the identity. Gains in dB; q <= 0 is minus a
    // bandwidth in octaves.

    /** Prototype sections of order n (>= 1): n / 2 second-order, then one first-order for odd n. */
    ZDSP_EXPORT static void fqbutter (float* f, float* q, int n);
    ZDSP_EXPORT static void fqcheby (float* f, float* q, float ripple, int n);
    /** Orders 1 .. 10 from a table; above 10 the order-10 sections and f = 3.4028235e38. */
    ZDSP_EXPORT static void fqbessel (float* f, float* q, int n);
    /** Scale (prewarped when fs > 0) the m section frequencies to fc. */
    ZDSP_EXPORT static void fqlowpass (float* f, float fc, int m, float fs);
    ZDSP_EXPORT static void fqhighpass (float* f, float fc, int m, float fs);
    /** m sections become 2m band-pass sections with gains g (arrays of 2m). */
    ZDSP_EXPORT static void fqbandpass (float* f, float* q, float* g, float fc, float bw, int m, float fs);
    /** Analog sections at fc in Hz. */
    ZDSP_EXPORT static void dsbilin (float* a, float* b, float fc, int type, float gain);
    ZDSP_EXPORT static void dsbiquad (float* a, float* b, float fc, float q, int type, float gain);
    /** Bilinear transform of an analog filter of order n (arrays of n + 1); allocates. */
    ZDSP_EXPORT static void stoz (double* az, double* bz, float* as, float* bs, int n, float fs);
    /** Digital sections at fc relative to the sampling rate. */
    ZDSP_EXPORT static void dzbilin (float* a, float* b, float fc, int type, float gain);
    ZDSP_EXPORT static void eqzbiquad (double* a, double* b, float fc, float q, int type, float gain);
};
} // namespace zdsp
