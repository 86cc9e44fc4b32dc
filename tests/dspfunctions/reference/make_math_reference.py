#!/usr/bin/python3
"""Writes ZDSPMathReference.h: reference values for the special functions (mpmath at 50 digits),
the polynomial tools and root finders (numpy.polynomial, numpy.roots), filter design
(scipy.signal), the responses (scipy.signal.freqz, freqs, group_delay), the statistics, the
regression and the statistical tests (numpy, scipy.stats). Debian 12: python3-numpy 1.24,
python3-scipy 1.10, python3-mpmath 1.2. Committed; the tests need no Python. Run from the
repository root:

    /usr/bin/python3 tests/dspfunctions/reference/make_math_reference.py

Inputs are float32 values (or doubles that the C++ code reads back exactly); expected values are
doubles written to round trip.
"""
import math
import os

import mpmath as mp
import numpy as np
import numpy.polynomial.chebyshev as npcheb
import numpy.polynomial.polynomial as nppoly
import scipy
import scipy.signal
import scipy.special
import scipy.stats

from reference_writer import Writer

mp.mp.dps = 50
HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ZDSPMathReference.h")
rng = np.random.RandomState(20261212)


def f32(values):
    return np.asarray(values, dtype=np.float32)


w = Writer()


def quoted(text):
    return '"%s"' % text


# --- Special functions (mpmath) ------------------------------------------------------------------
# Each row: function name, argument(s) and the value at 50 digits rounded to double.
def both_sides(edges, spread):
    points = []
    for e in edges:
        points += [math.nextafter(e, -math.inf), e, math.nextafter(e, math.inf), e - spread, e + spread]
    return points


special_rows = []


def special(name, points, value, second=0.0, third=0.0):
    for x in points:
        special_rows.append((quoted(name), repr(float(x)), repr(float(second)), repr(float(third)),
                             repr(float(value(x)))))


erf_edges = [1.0, math.sqrt(2.0), math.sqrt(3.0), 2.0, 2.2, 3.0, 4.0, 5.0, 6.0, 6.9]
erf_points = list(np.linspace(-7.5, 7.5, 151)) + both_sides(erf_edges, 1e-9) + [-2.2, -6.9, 1e-300, 1e-20, 0.1]
special("erf", erf_points, lambda x: mp.erf(x))
special("erfc", list(np.linspace(-5.0, 27.0, 161)) + both_sides([2.2, 6.9, 7.0], 1e-9) + [26.5, 27.2, 1e-12],
        lambda x: mp.erfc(x))
gammaln_edges = [0.25, 0.5, 1.0, 2.0, 3.5, 4.0, 5.0, 6.0, 7.0, 8.0]
gammaln_points = (list(np.linspace(0.01, 12.0, 160)) + both_sides(gammaln_edges, 1e-9)
                  + [1e-300, 1e-30, 1e-8, 0.6, 1.5, 20.5, 100.25, 1e5, 3.7e7, 1e300, -2.5, -0.6])
special("gammaln", gammaln_points, lambda x: mp.loggamma(abs(x)))
gammalnf_points = [float(np.float32(x)) for x in list(np.linspace(0.01, 40.0, 200)) + [1e-30, 0.5, 1.0, 2.0, 3.0, 5.99, 6.0, 6.01, 100.0, 1e6]]
special("gammalnf", gammalnf_points, lambda x: mp.loggamma(x))
bessel_edges = [1.0, 4.0, 8.5, 12.5]
bessel_points = (list(np.linspace(-40.0, 40.0, 201)) + both_sides(bessel_edges, 1e-9)
                 + [0.0, 2.0, 2.404825557695773, 60.5, 99.9, -8.5, -12.5])
special("dbesj0", bessel_points, lambda x: mp.besselj(0, x))
special("dbesj1", bessel_points, lambda x: mp.besselj(1, x))
for n in (2, 3, 5, 10, 29, 30, 40, -3, -4):
    xs = [float(np.float32(x)) for x in (0.05, 0.5, 1.0, 2.0, 3.0, 7.5, 10.0, 25.0, 45.0, -6.0)]
    special("bessj", xs, lambda x, n=n: mp.besselj(n, x), n)
probit_points = [float(np.float32(p)) for p in list(np.linspace(0.0005, 0.9995, 200))
                 + [1e-30, 1e-10, 1e-5, 0.02, 0.02425, 0.025, 0.5, 0.975, 0.97575, 0.98, 0.99999]]
special("probit", probit_points, lambda p: scipy.stats.norm.ppf(p))
for a in (0.1, 0.5, 1.0, 3.0, 10.0, 45.5, 200.0):
    xs = [float(np.float32(x)) for x in (0.01, 0.1, 0.9, 1.0, 2.5, a, a + 0.7, 1.5 * a + 1, 3 * a + 5)]
    special("rgamma", xs, lambda x, a=a: scipy.special.gammainc(np.float32(a), x), float(np.float32(a)))
for a, b in ((0.5, 0.5), (1.0, 3.0), (2.0, 2.0), (5.0, 0.7), (20.0, 30.0), (0.3, 8.0), (100.0, 120.0)):
    a32, b32 = float(np.float32(a)), float(np.float32(b))
    xs = [float(np.float32(x)) for x in (0.001, 0.05, 0.2, 0.45, 0.5, 0.62, 0.8, 0.99)]
    special("rbeta", xs, lambda x, a=a32, b=b32: scipy.special.betainc(a, b, x), a32, b32)
w.table("SpecialCase", "specialCases", special_rows)

# --- Polynomials (numpy.polynomial) --------------------------------------------------------------
poly_rows = []
for na, nb in ((0, 0), (1, 1), (2, 4), (5, 3), (7, 7)):
    a = rng.uniform(-2, 2, na + 1)
    b = rng.uniform(-2, 2, nb + 1)
    product = nppoly.polymul(a, b)
    composed = nppoly.Polynomial(a)(nppoly.Polynomial(b)).coef
    composed = np.concatenate([composed, np.zeros(na * nb + 1 - len(composed))])
    derivative = nppoly.polyder(a) if na > 0 else np.zeros(1)
    integral = nppoly.polyint(a)
    to_power = npcheb.cheb2poly(a)
    to_cheb = npcheb.poly2cheb(a)
    poly_rows.append((na, nb, w.array("double", a), w.array("double", b), w.array("double", product),
                      w.array("double", composed), w.array("double", derivative),
                      w.array("double", integral), w.array("double", to_power), w.array("double", to_cheb)))
w.table("PolynomialCase", "polynomialCases", poly_rows)

# --- Roots (numpy.roots) -------------------------------------------------------------------------
root_rows = []
for n in (1, 2, 3, 4, 5, 6, 8, 10):
    d = f32(rng.uniform(-1, 1, n + 1))
    d[n] = np.float32(0.5 + abs(d[n]))
    r = np.roots(d.astype(np.float64)[::-1])
    root_rows.append((n, w.array("float", d), w.array("double", r.real), w.array("double", r.imag)))
# Known roots: (x - 1)(x + 2)(x^2 + 1)(x - 0.5)
known = np.poly([1, -2, 1j, -1j, 0.5]).real[::-1]
r = np.roots(known[::-1])
root_rows.append((5, w.array("float", known), w.array("double", r.real), w.array("double", r.imag)))
w.table("RootCase", "rootCases", root_rows)

# --- Filter design chains (scipy.signal) ---------------------------------------------------------
design_rows = []
frequencies = lambda fs: f32(np.concatenate([np.linspace(1.0, fs * 0.49, 60), [fs * 0.001, fs * 0.01]]))


def design(kind, order, fc, fs, ripple, low, high, b, a):
    f = frequencies(fs)
    _, h = scipy.signal.freqz(b, a, worN=f.astype(np.float64), fs=fs)
    design_rows.append((quoted(kind), order, repr(float(fc)), repr(float(fs)), repr(float(ripple)),
                        repr(float(low)), repr(float(high)), len(f), w.array("float", f),
                        w.array("double", np.abs(h))))


for order, fc, btype in ((1, 1000.0, "lowpass"), (2, 1000.0, "lowpass"), (3, 5000.0, "lowpass"),
                         (6, 12000.0, "lowpass"), (2, 300.0, "highpass"), (5, 4000.0, "highpass")):
    b, a = scipy.signal.butter(order, fc, btype, fs=48000.0)
    design("butter_" + btype, order, fc, 48000.0, 0.0, 0.0, 0.0, b, a)
for order, fc, ripple in ((1, 2000.0, 3.0), (3, 2000.0, 1.0), (5, 6000.0, 0.5)):
    b, a = scipy.signal.cheby1(order, ripple, fc, "lowpass", fs=48000.0)
    design("cheby1", order, fc, 48000.0, ripple, 0.0, 0.0, b, a)
for low, high in ((500.0, 2000.0), (3000.0, 3500.0)):
    b, a = scipy.signal.butter(2, [low, high], "bandpass", fs=48000.0)
    design("bandpass", 2, 0.0, 48000.0, 0.0, low, high, b, a)
w.table("DesignCase", "designCases", design_rows)

bilinear_rows = []
for n in (1, 2, 3, 4):
    bs = f32(rng.uniform(0.1, 2, n + 1))
    As = f32(rng.uniform(0.5, 3, n + 1))
    fs = 4.0
    bz, az = scipy.signal.bilinear(bs.astype(np.float64)[::-1], As.astype(np.float64)[::-1], fs)
    bz = np.concatenate([bz, np.zeros(n + 1 - len(bz))])
    bilinear_rows.append((n, repr(fs), w.array("float", As), w.array("float", bs),
                          w.array("double", az), w.array("double", bz)))
w.table("BilinearCase", "bilinearCases", bilinear_rows)

# --- Responses (scipy.signal.freqz, freqs, group_delay) ------------------------------------------
response_rows = []
for kind, na, nb in (("z", 2, 2), ("z", 4, 3), ("z", 0, 5), ("s", 2, 0), ("s", 3, 2), ("s", 1, 1)):
    if kind == "z":
        b = rng.uniform(-1, 1, nb + 1)
        # Poles at radius 0.85 in conjugate pairs (and one real pole for an odd order).
        poles = np.concatenate([0.85 * np.exp(1j * np.linspace(0.4, 2.4, na // 2)),
                                0.85 * np.exp(-1j * np.linspace(0.4, 2.4, na // 2)), [0.5] * (na % 2)])
        a = np.real(np.poly(poles)) if na else np.ones(1)
        f = f32(np.linspace(0.0, 0.499, 80))
        worN = 2 * np.pi * f.astype(np.float64)
        _, h = scipy.signal.freqz(b, a, worN=worN)
        _, gd = scipy.signal.group_delay((b, a), w=worN)
        response_rows.append((quoted(kind), na, nb, w.array("double", a), w.array("double", b),
                              w.array("float", []), w.array("float", []), len(f), w.array("float", f),
                              w.array("double", np.abs(h)), w.array("double", np.unwrap(np.angle(h))),
                              w.array("double", gd)))
    else:
        a = f32(np.real(np.poly(-rng.uniform(0.5, 3, na))))[::-1].copy()  # ascending, stable
        b = f32(rng.uniform(0.2, 2, nb + 1))
        f = f32(np.linspace(0.01, 2.0, 80))
        wk = (f * np.float32(6.2831855)).astype(np.float32).astype(np.float64)
        _, h = scipy.signal.freqs(b.astype(np.float64)[::-1], a.astype(np.float64)[::-1], worN=wk)
        # -d(arg H)/dw = -Re(H'(s) / H(s)) at s = jw = Re(A'/A) - Re(B'/B)
        s = 1j * wk
        A = np.polyval(a.astype(np.float64)[::-1], s)
        B = np.polyval(b.astype(np.float64)[::-1], s)
        dA = np.polyval(np.polyder(a.astype(np.float64)[::-1]), s) if na > 0 else 0 * s
        dB = np.polyval(np.polyder(b.astype(np.float64)[::-1]), s) if nb > 0 else 0 * s
        gd = np.real(dA / A) - np.real(dB / B)
        response_rows.append((quoted(kind), na, nb, w.array("double", []), w.array("double", []),
                              w.array("float", a), w.array("float", b), len(f), w.array("float", f),
                              w.array("double", np.abs(h)), w.array("double", np.unwrap(np.angle(h))),
                              w.array("double", gd)))
w.table("ResponseCase", "responseCases", response_rows)

# --- Statistics (numpy, scipy.stats) -------------------------------------------------------------
stats_rows = []
for n in (2, 3, 7, 16, 33, 100, 257):
    x = f32(rng.normal(1.0, 2.0, n))
    y = f32(0.6 * x + rng.normal(0, 1.0, n))
    p = f32(rng.uniform(0.1, 2.0, n))
    pos = f32(rng.uniform(0.5, 4.0, n))
    xd, yd, pd, posd = (v.astype(np.float64) for v in (x, y, p, pos))
    mean_p = np.sum(pd * xd) / np.sum(pd)
    v1, v2 = np.sum(pd), np.sum(pd * pd)
    pdvar = np.sum(pd * (xd - mean_p) ** 2) * v1 / (v1 * v1 - v2)
    values = [np.mean(xd), np.var(xd, ddof=1), mean_p, pdvar, np.mean(np.abs(xd - 0.25)), np.median(xd),
              scipy.stats.median_abs_deviation(xd, scale=1.0), np.quantile(xd, 0.3, method="hazen"),
              np.quantile(xd, 0.77, method="hazen"), scipy.stats.gmean(posd), scipy.stats.hmean(posd),
              np.cov(xd, yd, bias=True)[0, 1], scipy.stats.pearsonr(xd, yd)[0] if n > 1 else 0,
              scipy.stats.spearmanr(xd, yd)[0], scipy.stats.kendalltau(xd, yd)[0]]
    stats_rows.append((n, w.array("float", x), w.array("float", y), w.array("float", p),
                       w.array("float", pos), w.array("double", values)))
w.table("StatisticsCase", "statisticsCases", stats_rows)

# --- Regression (numpy.linalg.lstsq, numpy.polyfit, scipy.stats.f) -------------------------------
regression_rows = []
for n, m in ((12, 1), (40, 2), (200, 3), (9, 0)):
    X = f32(rng.uniform(-1, 1, (m, n)))
    beta = rng.uniform(-2, 2, m + 1)
    y = f32(beta[0] + (beta[1:] @ X.astype(np.float64) if m else 0) + rng.normal(0, 0.3, n))
    design_matrix = np.column_stack([np.ones(n)] + [X[j].astype(np.float64) for j in range(m)])
    coef, _, _, _ = np.linalg.lstsq(design_matrix, y.astype(np.float64), rcond=None)
    residuals = y.astype(np.float64) - design_matrix @ coef
    r2 = 1 - np.var(residuals, ddof=1) / np.var(y.astype(np.float64), ddof=1)
    df1, df2 = m, n - m - 1
    F = (r2 / df1) / ((1 - r2) / df2) if m else 0.0
    pF = scipy.stats.f.sf(F, df1, df2) if m else 0.0
    cov = np.linalg.inv(design_matrix.T @ design_matrix) * np.sum(residuals ** 2) / df2
    regression_rows.append((n, m, w.array("float", X.ravel()), w.array("float", y),
                            w.array("double", coef), w.array("double", np.sqrt(np.diag(cov))),
                            w.array("double", [r2, F, pF])))
w.table("RegressionCase", "regressionCases", regression_rows)

polyfit_rows = []
for n, m, weighted in ((10, 1, False), (30, 3, True), (50, 4, False), (25, 2, True)):
    x = f32(rng.uniform(-3, 5, n))
    y = f32(np.polyval(rng.uniform(-1, 1, m + 1), x.astype(np.float64)) + rng.normal(0, 0.1, n))
    wt = f32(rng.uniform(0.2, 2, n)) if weighted else f32(np.ones(n))
    c = np.polyfit(x.astype(np.float64), y.astype(np.float64), m, w=np.sqrt(wt.astype(np.float64)))[::-1]
    polyfit_rows.append((n, m, "true" if weighted else "false", w.array("float", x), w.array("float", y),
                         w.array("float", wt), w.array("double", c)))
w.table("PolyfitCase", "polyfitCases", polyfit_rows)

# --- Statistical tests (scipy.stats) -------------------------------------------------------------
test_rows = []


def test_case(kind, args, p):
    test_rows.append((quoted(kind), w.array("double", args), repr(float(p))))


for df, t in ((5, 0.3), (5, 2.5), (12, 1.1), (30, 3.2), (3, 6.5), (100, 1.9), (8, 9.0)):
    test_case("t_twosided", [df, t], 2 * scipy.stats.t.sf(abs(t), df))
    test_case("t_onesided", [df, t], scipy.stats.t.sf(t, df))
    test_case("t_onesided", [df, -t], scipy.stats.t.sf(-t, df))
for vx, nx, vy, ny in ((1.0, 10, 1.6, 12), (2.5, 8, 1.0, 30), (0.7, 25, 1.1, 5), (4.0, 6, 1.0, 6)):
    F = vx / vy
    test_case("f_onesided", [vx, nx, vy, ny], scipy.stats.f.sf(F, nx - 1, ny - 1))
    test_case("f_twosided", [vx, nx, vy, ny], min(1, 2 * min(scipy.stats.f.sf(F, nx - 1, ny - 1), scipy.stats.f.cdf(F, nx - 1, ny - 1))))
for vx, nx, sigma2 in ((1.3, 10, 1.0), (0.6, 20, 1.0), (2.2, 7, 1.5)):
    X = vx * (nx - 1) / sigma2
    test_case("chi2var_onesided", [vx, nx, sigma2], scipy.stats.chi2.sf(X, nx - 1))
    test_case("chi2var_twosided", [vx, nx, sigma2], min(1, 2 * min(scipy.stats.chi2.sf(X, nx - 1), scipy.stats.chi2.cdf(X, nx - 1))))
for p, k, n in ((0.5, 7, 10), (0.3, 1, 12), (0.1, 4, 20), (0.7, 30, 50), (0.25, 3, 40)):
    test_case("binom_onesided", [p, k, n], scipy.stats.binom.sf(k - 1, n, p))
    lower, upper = scipy.stats.binom.cdf(k, n, p), scipy.stats.binom.sf(k - 1, n, p)
    tail = upper if k > n * p else lower
    test_case("binom_twosided", [p, k, n], min(1.0, 2 * tail))
for n in (10, 25):
    a = f32(rng.normal(0, 1, n))
    b = f32(rng.normal(0.2, 1.8, n + 3))
    for center in ("mean", "median"):
        stat, p = scipy.stats.levene(a.astype(np.float64), b.astype(np.float64), center=center)
        test_case("levene_" + center, [n, n + 3] + list(a) + list(b), p)
obs = f32([18, 25, 31, 12, 14])
ex = f32([20, 20, 30, 15, 15])
X = np.sum((obs.astype(np.float64) * 0 + ex * np.sum(obs) / np.sum(ex) - obs) ** 2 / (ex * np.sum(obs) / np.sum(ex)))
test_case("chi2_gof", list(obs) + list(ex), scipy.stats.chi2.sf(X, 4))
w.table("TestCase", "testCases", test_rows)

header = """// Generated by tests/dspfunctions/reference/make_math_reference.py with numpy %s, scipy %s and
// mpmath %s. Do not edit: change the script and run it again.
#pragma once

namespace zdspmathref
{
struct SpecialCase
{
    const char* function; // erf, erfc, gammaln, gammalnf, dbesj0, dbesj1, bessj, probit, rgamma, rbeta
    double x;
    double second; // bessj: order; rgamma: a; rbeta: a
    double third;  // rbeta: b
    double expected;
};

struct PolynomialCase
{
    int na, nb;
    const double* a;        // na + 1
    const double* b;        // nb + 1
    const double* product;  // na + nb + 1
    const double* composed; // a(b(x)), na nb + 1
    const double* derivative;
    const double* integral;  // na + 2
    const double* chebToPower; // a read as a Chebyshev series
    const double* powerToCheb; // a read as a power series
};

struct RootCase
{
    int n;
    const float* d; // n + 1, ascending
    const double* re;
    const double* im;
};

struct DesignCase
{
    const char* kind; // butter_lowpass, butter_highpass, cheby1, bandpass
    int order;
    double fc, fs, ripple, low, high;
    int count;
    const float* f;
    const double* magnitude;
};

struct BilinearCase
{
    int n;
    double fs;
    const float* as; // ascending powers of s
    const float* bs;
    const double* az; // ascending powers of z^-1, az[0] = 1
    const double* bz;
};

struct ResponseCase
{
    const char* kind; // z or s
    int na, nb;
    const double* az;
    const double* bz;
    const float* as;
    const float* bs;
    int count;
    const float* f;
    const double* magnitude;
    const double* phase; // unwrapped
    const double* groupDelay;
};

struct StatisticsCase
{
    int n;
    const float* x;
    const float* y;
    const float* p;
    const float* positive;
    // mean, var, pdmean, pdvar, aad(0.25), median, mad, quantile 0.3, quantile 0.77, gmean,
    // hmean (of positive), cov, pearson, spearman, kendall
    const double* expected;
};

struct RegressionCase
{
    int n, m;
    const float* x; // m regressors of n
    const float* y;
    const double* coef;
    const double* err;
    const double* fit; // R^2, F, p
};

struct PolyfitCase
{
    int n, m;
    bool weighted;
    const float* x;
    const float* y;
    const float* w;
    const double* coef;
};

struct TestCase
{
    const char* kind;
    const double* args;
    double p;
};

""" % (np.__version__, scipy.__version__, mp.__version__)


def main():
    w.write(OUT, header, "zdspmathref")


if __name__ == "__main__":
    main()
