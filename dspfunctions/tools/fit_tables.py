#!/usr/bin/python3
"""Fits the coefficient tables of the DSP function libraries and writes them as C++ headers.

Run offline from the repository root (Debian 12: python3-mpmath):

    /usr/bin/python3 dspfunctions/tools/fit_tables.py [name ...]

with no name every table of the registry is written. The output is committed: neither the build
nor CI runs this script. Each table is a section of its own: a function that returns the path of
its header (relative to the repository root) and the header's text, entered in TABLES.

A section may also write several headers: its function then returns a list of (path, text)
pairs. The piecewise special functions (erf, gammaln, J0 and J1) write row lists
(dspfunctions/blockdsp/tables/*.inc) that the functions include inside their static tables; each
of those sections first checks the finished function, evaluated here in IEEE double exactly as
the C++ code evaluates it, against mpmath, and prints the largest errors.
"""
import math
import os
import sys

import mpmath
from mpmath import mp

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def double_literal(value):
    """The double nearest an mpmath value, written so that C++ reads back the same double."""
    return repr(float(value))


def fit_relative(f, lo, hi, degree, fixed=None, points=120):
    """Coefficients (lowest power first) of the polynomial of the given degree in the variable
    that fits f on [lo, hi] with the least squared relative error at Chebyshev nodes. `fixed`
    maps powers to coefficients that are kept as given."""
    fixed = fixed or {}
    free = [p for p in range(degree + 1) if p not in fixed]
    rows, rhs = [], []
    for i in range(points):
        v = (lo + hi) / 2 + (hi - lo) / 2 * mpmath.cos(mpmath.pi * (2 * i + 1) / (2 * points))
        target = f(v)
        rows.append([v ** p / target for p in free])
        rhs.append(1 - sum(c * v ** p for p, c in fixed.items()) / target)
    solution = mpmath.qr_solve(mpmath.matrix(rows), mpmath.matrix(rhs))[0]
    coefficients = dict(fixed)
    coefficients.update({p: solution[i] for i, p in enumerate(free)})
    return [mpmath.mpf(coefficients[p]) for p in range(degree + 1)]


# --- bessi0 ----------------------------------------------------------------------------------
# I0(x) from three tables of polynomials, each row evaluated by Horner's scheme in double with
# the highest power first (the tables store that order):
#   a: |x| < 8.5, y = x^2/16, row floor(y), degree 12 in y; row 0 keeps the power series' last
#      coefficients 4, 4, 1 (I0 = sum (4y)^m / (m!)^2).
#   b: 8.5 <= |x| < 12.5, row floor(|x|) - 8, degree 13 in t = |x| - floor(|x|).
#   c: |x| >= 12.5, y = 60/|x|, row floor(y), degree 8: I0 = e^|x| sqrt(y) P(y).
def horner_double(coefficients_high_first, v):
    result = 0.0
    for c in coefficients_high_first:
        result = result * v + c
    return result


def bessi0_rows():
    mp.dps = 50
    i0 = lambda x: mpmath.besseli(0, x)
    a = []
    for k in range(5):
        lo, hi = mpmath.mpf(k), mpmath.mpf(min(k + 1, 8.5 ** 2 / 16))
        fixed = {0: 1, 1: 4, 2: 4} if k == 0 else None
        a.append(fit_relative(lambda y: i0(4 * mpmath.sqrt(y)), lo, hi, 12, fixed))
    b = []
    for k in range(8, 13):
        lo = mpmath.mpf(0.5) if k == 8 else mpmath.mpf(0)
        hi = mpmath.mpf(0.5) if k == 12 else mpmath.mpf(1)
        b.append(fit_relative(lambda t, k=k: i0(k + t), lo, hi, 13))
    c = []
    for k in range(5):
        lo = mpmath.mpf(k) if k > 0 else mpmath.mpf(60) / 710
        hi = mpmath.mpf(4.8) if k == 4 else mpmath.mpf(k + 1)
        c.append(fit_relative(lambda y: i0(60 / y) * mpmath.exp(-60 / y) / mpmath.sqrt(y), lo, hi, 8))
    return a, b, c


def bessi0_check(a, b, c):
    """The largest relative errors of the double evaluation below |x| = 40 and up to 709.78."""
    import math
    da = [[float(v) for v in reversed(row)] for row in a]
    db = [[float(v) for v in reversed(row)] for row in b]
    dc = [[float(v) for v in reversed(row)] for row in c]

    def evaluate(x):
        ax = abs(x)
        if ax < 8.5:
            y = x * x / 16
            return horner_double(da[int(y)], y)
        if ax < 12.5:
            k = int(ax)
            return horner_double(db[k - 8], ax - k)
        y = 60 / ax
        return math.exp(ax) * math.sqrt(y) * horner_double(dc[int(y)], y)

    below40 = above40 = 0
    steps = 40000
    for i in range(steps + 1):
        x = 709.78 * i / steps
        exact = mpmath.besseli(0, x)
        error = float(abs((evaluate(x) - exact) / exact))
        if x < 40:
            below40 = max(below40, error)
        else:
            above40 = max(above40, error)
    return below40, above40


def bessi0_table():
    a, b, c = bessi0_rows()
    below40, above40 = bessi0_check(a, b, c)
    print("bessi0: largest relative error %.3g below 40, %.3g up to 709.78" % (below40, above40))

    def block(name, rows, comment):
        lines = ["// %s" % comment,
                 "inline constexpr double %s[%d][%d] = {" % (name, len(rows), len(rows[0]))]
        for row in rows:
            values = [double_literal(v) for v in reversed(row)]
            lines.append("    { " + ",\n      ".join(", ".join(values[i:i + 4]) for i in range(0, len(values), 4)) + " },")
        lines.append("};")
        return "\n".join(lines)

    text = "\n".join([
        "// Generated by dspfunctions/tools/fit_tables.py (section bessi0) with mpmath %s." % mpmath.__version__,
        "// Do not edit: change the script and run it again.",
        "// Coefficients highest power first, for Horner's scheme in double. Largest relative error",
        "// of the evaluation in double: %.2g below |x| = 40, %.2g up to 709.78." % (below40, above40),
        "#pragma once",
        "",
        "namespace zdsp::besseltables",
        "{",
        block("a", a, "|x| < 8.5: polynomials in y = x^2/16, row floor(y)."),
        "",
        block("b", b, "8.5 <= |x| < 12.5: polynomials in t = |x| - floor(|x|), row floor(|x|) - 8."),
        "",
        block("c", c, "|x| >= 12.5: P(y) in I0 = e^|x| sqrt(y) P(y), y = 60/|x|, row floor(y)."),
        "} // namespace zdsp::besseltables",
        "",
    ])
    return "dspfunctions/blockdsp/BlkDspBesselTables.h", text


# --- Near-minimax rows (erf, gammaln, J0, J1) ---------------------------------------------------
# A row interpolates its function at the Chebyshev points of its segment, with the constant term
# fixed where the row must take a given value at its centre or start (the remaining part is then
# fitted as (f(s) - f(0)) / s).

def chebyshev_interpolant(g, lo, hi, degree):
    """Power-series coefficients (in the segment variable, lowest first, mpf) of the polynomial of
    the given degree that interpolates g at the Chebyshev points of the first kind on [lo, hi]."""
    count = degree + 1
    lo, hi = mpmath.mpf(lo), mpmath.mpf(hi)
    half, mid = (hi - lo) / 2, (hi + lo) / 2
    values = []
    for j in range(count):
        u = mpmath.cos(mpmath.pi * (j + mpmath.mpf(0.5)) / count)
        values.append(g(mid + half * u))
    # Chebyshev coefficients in u, then T_j(u) with u = (s - mid) / half in powers of s.
    cheb = []
    for m in range(count):
        total = mpmath.mpf(0)
        for j in range(count):
            total += values[j] * mpmath.cos(mpmath.pi * m * (j + mpmath.mpf(0.5)) / count)
        cheb.append(total * 2 / count)
    cheb[0] /= 2
    # T_m(u) as power series in u.
    t_prev, t_cur = [mpmath.mpf(1)], [mpmath.mpf(0), mpmath.mpf(1)]
    series_u = [mpmath.mpf(0)] * count
    for m in range(count):
        t = t_prev if m == 0 else t_cur
        if m >= 2:
            nxt = [mpmath.mpf(0)] * (m + 1)
            for i, c in enumerate(t_cur):
                nxt[i + 1] += 2 * c
            for i, c in enumerate(t_prev):
                nxt[i] -= c
            t_prev, t_cur = t_cur, nxt
            t = t_cur
        elif m == 1:
            t = t_cur
        for i, c in enumerate(t):
            series_u[i] += cheb[m] * c
    # u = (s - mid) / half: expand into powers of s.
    series_s = [mpmath.mpf(0)] * count
    for i, c in enumerate(series_u):
        # c * ((s - mid) / half)^i
        for r in range(i + 1):
            series_s[r] += c * mpmath.binomial(i, r) * (-mid) ** (i - r) / half ** i
    return series_s


def fit_row(f, lo, hi, degree, constant=None, exact_at_zero=None):
    """Coefficients highest power first, as doubles. Without a constant: plain interpolant of f.
    With one: the constant term is that double, the rest fits (f(s) - f(0)) / s at degree - 1,
    f(0) being exact (given exact_at_zero) or the constant itself."""
    if constant is None:
        series = chebyshev_interpolant(f, lo, hi, degree)
        return [float(c) for c in reversed(series)]
    def g(s):
        # At twice the precision, f(0) included: a Chebyshev point can lie within 1e-50 of 0.
        with mpmath.workdps(mp.dps * 2):
            anchor = mpmath.mpf(constant) if exact_at_zero is None else f(mpmath.mpf(0))
            return (f(s) - anchor) / s

    series = chebyshev_interpolant(g, lo, hi, degree - 1)
    return [float(c) for c in reversed(series)] + [float(constant)]


def horner(row, s):
    p = row[0]
    for c in row[1:]:
        p = p * s + c
    return p


def ulps_apart(a, b):
    return abs(a - b) / math.ulp(max(abs(b), 2.2250738585072014e-308))


def sweep(lo, hi, count):
    """Points spread over [lo, hi) with both ends and their neighbours."""
    points = [lo + (hi - lo) * i / count for i in range(count)]
    points += [lo, math.nextafter(lo, hi), math.nextafter(hi, lo)]
    return points


def check(name, evaluate, reference, points, bound, relative=False):
    worst, where = 0.0, None
    for x in points:
        got = evaluate(x)
        want = reference(x)
        error = abs(mpmath.mpf(got) - want)
        if relative and want != 0:
            error /= abs(want)
        error = float(error)
        if error > worst:
            worst, where = error, x
    status = "ok" if worst <= bound else "ABOVE BOUND"
    print("  %-34s max %s error %.3g at %r (bound %.3g) %s"
          % (name, "relative" if relative else "absolute", worst, where, bound, status))
    return worst


def rows_header(file_name, rows, note):
    """(path, text) of a row list under dspfunctions/blockdsp/tables, highest power first."""
    lines = ["// Generated by dspfunctions/tools/fit_tables.py (mpmath %s, 50 digits): do not edit."
             % mpmath.__version__]
    lines += ["// " + line for line in note]
    for row in rows:
        lines.append("{ " + ", ".join(repr(c) for c in row) + " },")
    return "dspfunctions/blockdsp/tables/" + file_name, "\n".join(lines) + "\n"


# --- erf -------------------------------------------------------------------------------------------

ERF_A0 = [5.958930743e-11, -1.13739022964e-09, 1.466005199839e-08, -1.635035446196e-07,
          1.6461004480962e-06, -1.492559551950604e-05, 0.00012055331122299264,
          -0.0008548326981129666, 0.005223977624823223, -0.026866170645077334,
          0.11283791670954882, -0.3761263890318375, 1.1283791670955126]
ERF_B0 = [-2.9734388465e-10, 2.69776334046e-09, -6.40788827665e-09, -1.6678201321e-08,
          -2.1854388148686e-07, 2.66246030457984e-06, 1.612722157047886e-05,
          -0.00025616361025506627, 0.00015380842432375364, 0.00815533022524928,
          -0.014022836638963193, -0.19746892495383023, 0.7151172032884284]


def erf_double(x, a, b):
    w = abs(x)
    if w < 2.2:
        t = w * w
        k = math.floor(t)
        y = w * horner(a[k], t - k)
    elif w < 6.9:
        k = math.floor(w)
        q = horner(b[k - 2], w - k)
        q = q * q
        q = q * q
        q = q * q
        q = q * q
        y = 1.0 - q
    else:
        y = 1.0
    return -y if x < 0 else y


def fit_erf():
    """erf on |x| < 6.9: table a (w * P(t - k), t = w^2, k = 0..4) and table b
    (1 - erf = Q(w - k)^16, k = 2..6); row 0 of each is fixed."""
    mp.dps = 50
    a = [ERF_A0]
    for k in range(1, 5):
        f = lambda s, k=k: mpmath.erf(mpmath.sqrt(k + s)) / mpmath.sqrt(k + s)
        exact = mpmath.erf(mpmath.sqrt(k)) / mpmath.sqrt(k)
        a.append(fit_row(f, 0, 1, 12, float(exact), exact))
    b = [ERF_B0]
    for k in range(3, 7):
        f = lambda s, k=k: mpmath.erfc(k + s) ** (mpmath.mpf(1) / 16)
        exact = mpmath.erfc(k) ** (mpmath.mpf(1) / 16)
        b.append(fit_row(f, 0, 1, 12, float(exact), exact))

    edges = [0.0, 1.0, math.sqrt(2.0), math.sqrt(3.0), 2.0, 2.2, 3.0, 4.0, 5.0, 6.0, 6.9]
    points = []
    for lo, hi in zip(edges, edges[1:]):
        points += sweep(lo, hi, 400)
    check("erf", lambda x: erf_double(x, a, b), lambda x: mpmath.erf(x), points, 2.2e-16)
    return [rows_header("erf_a.inc", a, ["erf table a: rows k = 0..4, erf(w) = w * P_k(w^2 - k); row 0 fixed."]),
            rows_header("erf_b.inc", b, ["erf table b: rows k - 2 for k = 2..6, erfc(w) = Q_k(w - k)^16; row 0 fixed."])]


# --- gammaln ---------------------------------------------------------------------------------------

GAMMALN_B0 = [-4.587497028e-11, 1.902363396e-10, 8.6377323367e-10, 1.15513678861e-08,
              -2.556403058605e-08, -1.5236723372486e-07, -3.1680510638574e-06, 1.22903704923381e-06,
              2.334372474572637e-05, 0.0011154403808879769, 0.00344717051723469,
              0.031982870451487885, -0.327053336529554, 0.4012044244095393]
GAMMALN_C0 = [1.16333640008e-08, -8.33156123568e-08, 3.832869977018e-07, -1.5814047847688e-06,
              6.50106723241e-06, -2.74514060128677e-05, 0.0001209015360925566,
              -0.0005666333178228163, 0.0029294103665559734, -0.018034008606918582,
              0.16517887805011663, 1.103156640645243, 1.2009736023470743]
EULER_GAMMA = 0.5772156649015352


def gammaln_double(x, a, b, c):
    w = abs(x)
    if w < 0.5:
        row = a[0] if w < 0.25 else a[1]
        y = row[0]
        for coefficient in row[1:]:
            y = y * w + coefficient
        y = y * w
        return math.inf if y == 0 else -math.log(y)
    if w < 3.5:
        t = w - 4.5 / (w + 0.5)
        k = math.floor(t)
        return horner(b[k + 4], t - (k + 0.5))
    if w < 8.0:
        k = math.floor(w)
        return horner(c[k - 3], w - (k + 0.5))
    h = 1.0 / w
    h2 = h * h
    s = ((((((-0.0016331235920050082 * h2 + 0.0008364453370338596) * h2 - 0.0005951894757572819) * h2
            + 0.0007936505750541542) * h2 - 0.0027777777773546303) * h2 + 0.08333333333333309) * h
         + 0.9189385332046728)
    return (w - 0.5) * math.log(w) - w + s


def w_of_t(t):
    """Inverse of t = w - 4.5 / (w + 0.5) on w > 0."""
    return ((t - mpmath.mpf(0.5)) + mpmath.sqrt((mpmath.mpf(0.5) - t) ** 2 + 4 * (t / 2 + mpmath.mpf(4.5)))) / 2


def tune_constant(row, s, target=0.0):
    """Moves the constant term by whole ulps until the double evaluation at s is closest to target."""
    best = list(row)
    for _ in range(64):
        value = horner(best, s)
        if value == target:
            break
        step = math.nextafter(best[-1], -math.inf if value > target else math.inf)
        trial = best[:-1] + [step]
        if abs(horner(trial, s) - target) >= abs(value - target):
            break
        best = trial
    return best


def fit_gammaln():
    """ln Gamma: table a (1 / Gamma(w) = w A(w), w < 0.5), table b (segments of
    t = w - 4.5 / (w + 0.5) for 0.5 <= w < 3.5) and table c (3.5 <= w < 8); b and c rows take the
    value at their centre as constant term, rows 0 of b and c are fixed, and the constants of
    b rows 2 and 4 are tuned so that the double evaluation at w = 1 and w = 2 gives 0."""
    mp.dps = 50
    # Row 0: the two lowest terms w + gamma w^2 are fixed, the rest fits (1/Gamma - w - g w^2) / w^3.
    def rest(w):
        with mpmath.workdps(100):
            return (mpmath.rgamma(w) - w - mpmath.euler * w * w) / w ** 3

    r0 = fit_row(rest, 0, 0.25, 8)
    a0 = r0 + [EULER_GAMMA, 1.0]
    # Row 1: 1 / Gamma(w) = w A(w) with A of degree 10 on [0.25, 0.5].
    a1 = fit_row(lambda w: mpmath.rgamma(w) / w, 0.25, 0.5, 10)
    a = [a0, a1]

    b = [GAMMALN_B0]
    for k in range(-3, 3):
        mid = mpmath.mpf(k) + mpmath.mpf(0.5)
        f = lambda s, mid=mid: mpmath.loggamma(w_of_t(mid + s))
        exact = mpmath.loggamma(w_of_t(mid))
        b.append(fit_row(f, -0.5, 0.5, 13, float(exact), exact))
    for w, row in ((1.0, 2), (2.0, 4)):
        t = w - 4.5 / (w + 0.5)
        k = math.floor(t)
        assert k + 4 == row
        b[row] = tune_constant(b[row], t - (k + 0.5))

    c = [GAMMALN_C0]
    for k in range(4, 8):
        mid = mpmath.mpf(k) + mpmath.mpf(0.5)
        f = lambda s, mid=mid: mpmath.loggamma(mid + s)
        exact = mpmath.loggamma(mid)
        c.append(fit_row(f, -0.5, 0.5, 12, float(exact), exact))

    # Below w = 0.001 ln Gamma exceeds 6.9 and the rounding of -ln(y) alone passes 4e-15: relative there.
    check("gammaln below 0.001", lambda x: gammaln_double(x, a, b, c), lambda x: mpmath.loggamma(x),
          sweep(1e-300, 1e-10, 300) + sweep(1e-10, 1e-3, 300), 2.2e-16, relative=True)
    below = []
    for lo, hi in ((1e-3, 0.25), (0.25, 0.5), (0.5, 1.0), (1.0, 2.0), (2.0, 3.5),
                   (3.5, 4.0), (4.0, 5.0), (5.0, 6.0), (6.0, 7.0), (7.0, 8.0)):
        below += sweep(lo, hi, 300)
    evaluate = lambda x: gammaln_double(x, a, b, c)
    check("gammaln below 8", evaluate, lambda x: mpmath.loggamma(x), below, 4e-15)
    check("gammaln above 8", evaluate, lambda x: mpmath.loggamma(x),
          sweep(8.0, 30.0, 400) + sweep(30.0, 1e6, 200), 6e-16, relative=True)
    for w in (1.0, 2.0):
        print("  gammaln(%g) = %r" % (w, evaluate(w)))
    return [rows_header("gammaln_a.inc", a, ["gammaln table a: rows for w < 0.25 and 0.25 <= w < 0.5, 1 / Gamma(w) = w A(w);",
                                    "evaluated as (((a0 w + a1) w + ...) + a10) w."]),
            rows_header("gammaln_b.inc", b, ["gammaln table b: rows k + 4 for k = floor(t) = -4..2, t = w - 4.5 / (w + 0.5);",
                                    "row 0 fixed; the constants of rows 2 and 4 make w = 1 and w = 2 give 0."]),
            rows_header("gammaln_c.inc", c, ["gammaln table c: rows k - 3 for k = floor(w) = 3..7, centred at k + 0.5; row 0 fixed."])]


# --- Bessel J0 and J1 ------------------------------------------------------------------------------

BESSEL = {
    0: dict(b0=[6.26681117e-11, -2.2270614428e-09, 6.62981656302e-08, -1.6268486502196e-06,
                3.21978384111685e-05, -0.000500523773331583, 0.005906031353744981,
                -0.05052653237401097, 0.2936432097610504, -1.048256508109164, 1.918112328604043,
                -1.13191994752217, -0.1965480952704682],
            phase0=-0.005208333333333284, quarters=1),
    1: dict(b0=[2.43721316e-12, -9.400554763e-11, 3.0605338998e-09, -8.287270492518e-08,
                1.83020515991344e-06, -3.219783841164382e-05, 0.00043795830161515317,
                -0.00442952351530869, 0.03157908273375946, -0.1468216048805252, 0.3930961905409364,
                -0.4795280821510107, 0.14148999344027124],
            phase0=0.015624999999999941, quarters=3),
}
AMPLITUDE0 = 0.16286750396763996


def besselj_double(order, x, b, c, d):
    w = abs(x)
    if w < 1.0:
        t = x * x
        if order == 0:
            return ((((((-2.3655394e-12 * t + 4.70889868e-10) * t - 6.78167892231e-8) * t
                       + 6.7816840038636e-6) * t - 0.0004340277777716935) * t + 0.01562499999999924) * t
                    - 0.24999999999999997) * t + 1.0
        y = w * (((((((-1.4810349e-13 * t + 3.363594618e-11) * t - 5.65140051697e-09) * t
                     + 6.7816840144764e-07) * t - 5.425347222188379e-05) * t + 0.0026041666666666245) * t
                  - 0.0625) * t + 0.5)
    elif w < 8.5:
        t = x * x * 0.0625
        k = math.floor(t)
        y = horner(b[k], t - (k + 0.5))
        if order == 1:
            y = w * y
    elif w < 12.5:
        k = math.floor(w)
        y = horner(c[k - 8], w - (k + 0.5))
    else:
        v = 24.0 / w
        t = v * v
        k = math.floor(t)
        amplitude = math.sqrt(v) * horner(d[k][:7], t)
        phase = horner(d[k][7:], t) * v - 0.7853981633974483 + w
        y = amplitude * (math.cos(phase) if order == 0 else math.sin(phase))
    return -y if order == 1 and x < 0 else y


def modulus_and_phase(order, w, quarter):
    """M(w) / sqrt(v) and (theta(w) - w + quarter) / v with J = M cos(theta), Y = M sin(theta)."""
    j, y = mpmath.besselj(order, w), mpmath.bessely(order, w)
    turn = mpmath.exp(mpmath.mpc(0, -(w - quarter)))
    z = mpmath.mpc(j, y) * turn
    v = 24 / w
    return mpmath.sqrt(j * j + y * y) / mpmath.sqrt(v), mpmath.arg(z) / v


def fit_besselj():
    """J0 and J1: table b (J0(x), J1(x) / x in t = x^2 / 16 about k + 0.5), table c (about
    w = k + 0.5, k = 8..12) and table d (amplitude and phase of the asymptotic form in t = (24 / w)^2,
    not shifted; constant terms fixed); row 0 of b is fixed."""
    mp.dps = 50
    outputs = []
    for order in (0, 1):
        spec = BESSEL[order]
        if order == 0:
            fb = lambda t: mpmath.besselj(0, 4 * mpmath.sqrt(t))
        else:
            fb = lambda t: mpmath.besselj(1, 4 * mpmath.sqrt(t)) / (4 * mpmath.sqrt(t))
        b = [spec["b0"]]
        for k in range(1, 5):
            mid = mpmath.mpf(k) + mpmath.mpf(0.5)
            exact = fb(mid)
            b.append(fit_row(lambda s, mid=mid: fb(mid + s), -0.5, 0.5, 12, float(exact), exact))
        c = []
        for k in range(8, 13):
            mid = mpmath.mpf(k) + mpmath.mpf(0.5)
            exact = mpmath.besselj(order, mid)
            c.append(fit_row(lambda s, mid=mid: mpmath.besselj(order, mid + s), -0.5, 0.5, 13, float(exact), exact))
        d = []
        for k in range(0, 4):
            lo = max(k, 1e-6)
            amp = fit_row(lambda t: modulus_and_phase(order, 24 / mpmath.sqrt(t), spec["quarters"] * mpmath.pi / 4)[0],
                          lo, k + 1, 6, AMPLITUDE0)
            phase = fit_row(lambda t: modulus_and_phase(order, 24 / mpmath.sqrt(t), spec["quarters"] * mpmath.pi / 4)[1],
                            lo, k + 1, 5, spec["phase0"])
            d.append(amp + phase)

        points = []
        for lo, hi in ((0.0, 1.0), (1.0, 4.0), (4.0, 8.0), (8.0, 8.5), (8.5, 12.5), (12.5, 13.0),
                       (13.0, 14.0), (14.0, 30.0), (30.0, 100.0)):
            points += sweep(lo, hi, 300)
        name = "dbesj%d" % order
        check(name, lambda x: besselj_double(order, x, b, c, d), lambda x: mpmath.besselj(order, x),
              points, 1e-15)
        outputs.append(rows_header("%s_b.inc" % name, b, ["%s table b: rows k = floor(t) = 0..4, t = x^2 / 16, about k + 0.5; row 0 fixed." % name]))
        outputs.append(rows_header("%s_c.inc" % name, c, ["%s table c: rows k - 8 for k = floor(w) = 8..12, about k + 0.5." % name]))
        outputs.append(rows_header("%s_d.inc" % name, d, ["%s table d: rows k = floor(t) = 0..3, t = (24 / w)^2: 7 amplitude, then 6 phase" % name,
                                                          "coefficients, in t itself."]))
    return outputs


TABLES = {
    "bessi0": bessi0_table,
    "erf": fit_erf,
    "gammaln": fit_gammaln,
    "besselj": fit_besselj,
}


def main(names):
    for name in names or sorted(TABLES):
        if name not in TABLES:
            sys.exit("unknown table %s (known: %s)" % (name, ", ".join(sorted(TABLES))))
        print(name)
        written = TABLES[name]()
        for path, text in written if isinstance(written, list) else [written]:
            with open(os.path.join(ROOT, path), "w") as out:
                out.write(text)
            print("wrote", path)


if __name__ == "__main__":
    main(sys.argv[1:])
