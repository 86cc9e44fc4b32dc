#!/usr/bin/python3
"""Fits the coefficient tables of the library's piecewise polynomial approximations and writes
them as C++ row lists (dspfunctions/blockdsp/tables/*.inc) that the functions include inside their
static table definitions. The output is committed; building needs no Python.

Needs python3-mpmath (Debian 12: 1.2.1); every value is computed at 50 significant digits.

    /usr/bin/python3 dspfunctions/tools/fit_tables.py            # every table
    /usr/bin/python3 dspfunctions/tools/fit_tables.py erf gammaln # some of them
    /usr/bin/python3 dspfunctions/tools/fit_tables.py --list

Each family is one function registered with @family: it returns the tables to write (file name
and rows, highest power first) and checks the finished function, evaluated here in IEEE double
exactly as the C++ code evaluates it, against mpmath. Rows that are fixed beforehand are written
verbatim. A new family is a new registered function; nothing else changes.

A row is a near-minimax fit: the polynomial that interpolates the function at the Chebyshev
points of its segment, with the constant term fixed where the row must take a given value at its
centre or start (the remaining part is fitted as (f(s) - f(0)) / s).
"""
import math
import os
import sys

import mpmath as mp

mp.mp.dps = 50

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TABLE_DIR = os.path.join(ROOT, "dspfunctions", "blockdsp", "tables")

FAMILIES = {}


def family(name):
    def register(function):
        FAMILIES[name] = function
        return function
    return register


# --- Fitting --------------------------------------------------------------------------------------

def chebyshev_interpolant(g, lo, hi, degree):
    """Power-series coefficients (in the segment variable, lowest first, mpf) of the polynomial of
    the given degree that interpolates g at the Chebyshev points of the first kind on [lo, hi]."""
    count = degree + 1
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    half, mid = (hi - lo) / 2, (hi + lo) / 2
    values = []
    for j in range(count):
        u = mp.cos(mp.pi * (j + mp.mpf(0.5)) / count)
        values.append(g(mid + half * u))
    # Chebyshev coefficients in u, then T_j(u) with u = (s - mid) / half in powers of s.
    cheb = []
    for m in range(count):
        total = mp.mpf(0)
        for j in range(count):
            total += values[j] * mp.cos(mp.pi * m * (j + mp.mpf(0.5)) / count)
        cheb.append(total * 2 / count)
    cheb[0] /= 2
    # T_m(u) as power series in u.
    t_prev, t_cur = [mp.mpf(1)], [mp.mpf(0), mp.mpf(1)]
    series_u = [mp.mpf(0)] * count
    for m in range(count):
        t = t_prev if m == 0 else t_cur
        if m >= 2:
            nxt = [mp.mpf(0)] * (m + 1)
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
    series_s = [mp.mpf(0)] * count
    for i, c in enumerate(series_u):
        # c * ((s - mid) / half)^i
        for r in range(i + 1):
            series_s[r] += c * mp.binomial(i, r) * (-mid) ** (i - r) / half ** i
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
        with mp.workdps(mp.mp.dps * 2):
            anchor = mp.mpf(constant) if exact_at_zero is None else f(mp.mpf(0))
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
        error = abs(mp.mpf(got) - want)
        if relative and want != 0:
            error /= abs(want)
        error = float(error)
        if error > worst:
            worst, where = error, x
    status = "ok" if worst <= bound else "ABOVE BOUND"
    print("  %-34s max %s error %.3g at %r (bound %.3g) %s"
          % (name, "relative" if relative else "absolute", worst, where, bound, status))
    return worst


def write_rows(file_name, rows, note):
    path = os.path.join(TABLE_DIR, file_name)
    lines = ["// Generated by dspfunctions/tools/fit_tables.py (mpmath %s, 50 digits): do not edit."
             % mp.__version__]
    lines += ["// " + line for line in note]
    for row in rows:
        lines.append("{ " + ", ".join(repr(c) for c in row) + " },")
    with open(path, "w") as out:
        out.write("\n".join(lines) + "\n")
    print("  wrote", os.path.relpath(path, ROOT))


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


@family("erf")
def fit_erf():
    """erf on |x| < 6.9: table a (w * P(t - k), t = w^2, k = 0..4) and table b
    (1 - erf = Q(w - k)^16, k = 2..6); row 0 of each is fixed."""
    a = [ERF_A0]
    for k in range(1, 5):
        f = lambda s, k=k: mp.erf(mp.sqrt(k + s)) / mp.sqrt(k + s)
        exact = mp.erf(mp.sqrt(k)) / mp.sqrt(k)
        a.append(fit_row(f, 0, 1, 12, float(exact), exact))
    b = [ERF_B0]
    for k in range(3, 7):
        f = lambda s, k=k: mp.erfc(k + s) ** (mp.mpf(1) / 16)
        exact = mp.erfc(k) ** (mp.mpf(1) / 16)
        b.append(fit_row(f, 0, 1, 12, float(exact), exact))

    edges = [0.0, 1.0, math.sqrt(2.0), math.sqrt(3.0), 2.0, 2.2, 3.0, 4.0, 5.0, 6.0, 6.9]
    points = []
    for lo, hi in zip(edges, edges[1:]):
        points += sweep(lo, hi, 400)
    check("erf", lambda x: erf_double(x, a, b), lambda x: mp.erf(x), points, 2.2e-16)
    write_rows("erf_a.inc", a, ["erf table a: rows k = 0..4, erf(w) = w * P_k(w^2 - k); row 0 fixed."])
    write_rows("erf_b.inc", b, ["erf table b: rows k - 2 for k = 2..6, erfc(w) = Q_k(w - k)^16; row 0 fixed."])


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
    return ((t - mp.mpf(0.5)) + mp.sqrt((mp.mpf(0.5) - t) ** 2 + 4 * (t / 2 + mp.mpf(4.5)))) / 2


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


@family("gammaln")
def fit_gammaln():
    """ln Gamma: table a (1 / Gamma(w) = w A(w), w < 0.5), table b (segments of
    t = w - 4.5 / (w + 0.5) for 0.5 <= w < 3.5) and table c (3.5 <= w < 8); b and c rows take the
    value at their centre as constant term, rows 0 of b and c are fixed, and the constants of
    b rows 2 and 4 are tuned so that the double evaluation at w = 1 and w = 2 gives 0."""
    # Row 0: the two lowest terms w + gamma w^2 are fixed, the rest fits (1/Gamma - w - g w^2) / w^3.
    def rest(w):
        with mp.workdps(100):
            return (mp.rgamma(w) - w - mp.euler * w * w) / w ** 3

    r0 = fit_row(rest, 0, 0.25, 8)
    a0 = r0 + [EULER_GAMMA, 1.0]
    # Row 1: 1 / Gamma(w) = w A(w) with A of degree 10 on [0.25, 0.5].
    a1 = fit_row(lambda w: mp.rgamma(w) / w, 0.25, 0.5, 10)
    a = [a0, a1]

    b = [GAMMALN_B0]
    for k in range(-3, 3):
        mid = mp.mpf(k) + mp.mpf(0.5)
        f = lambda s, mid=mid: mp.loggamma(w_of_t(mid + s))
        exact = mp.loggamma(w_of_t(mid))
        b.append(fit_row(f, -0.5, 0.5, 13, float(exact), exact))
    for w, row in ((1.0, 2), (2.0, 4)):
        t = w - 4.5 / (w + 0.5)
        k = math.floor(t)
        assert k + 4 == row
        b[row] = tune_constant(b[row], t - (k + 0.5))

    c = [GAMMALN_C0]
    for k in range(4, 8):
        mid = mp.mpf(k) + mp.mpf(0.5)
        f = lambda s, mid=mid: mp.loggamma(mid + s)
        exact = mp.loggamma(mid)
        c.append(fit_row(f, -0.5, 0.5, 12, float(exact), exact))

    # Below w = 0.001 ln Gamma exceeds 6.9 and the rounding of -ln(y) alone passes 4e-15: relative there.
    check("gammaln below 0.001", lambda x: gammaln_double(x, a, b, c), lambda x: mp.loggamma(x),
          sweep(1e-300, 1e-10, 300) + sweep(1e-10, 1e-3, 300), 2.2e-16, relative=True)
    below = []
    for lo, hi in ((1e-3, 0.25), (0.25, 0.5), (0.5, 1.0), (1.0, 2.0), (2.0, 3.5),
                   (3.5, 4.0), (4.0, 5.0), (5.0, 6.0), (6.0, 7.0), (7.0, 8.0)):
        below += sweep(lo, hi, 300)
    evaluate = lambda x: gammaln_double(x, a, b, c)
    check("gammaln below 8", evaluate, lambda x: mp.loggamma(x), below, 4e-15)
    check("gammaln above 8", evaluate, lambda x: mp.loggamma(x),
          sweep(8.0, 30.0, 400) + sweep(30.0, 1e6, 200), 6e-16, relative=True)
    for w in (1.0, 2.0):
        print("  gammaln(%g) = %r" % (w, evaluate(w)))
    write_rows("gammaln_a.inc", a, ["gammaln table a: rows for w < 0.25 and 0.25 <= w < 0.5, 1 / Gamma(w) = w A(w);",
                                    "evaluated as (((a0 w + a1) w + ...) + a10) w."])
    write_rows("gammaln_b.inc", b, ["gammaln table b: rows k + 4 for k = floor(t) = -4..2, t = w - 4.5 / (w + 0.5);",
                                    "row 0 fixed; the constants of rows 2 and 4 make w = 1 and w = 2 give 0."])
    write_rows("gammaln_c.inc", c, ["gammaln table c: rows k - 3 for k = floor(w) = 3..7, centred at k + 0.5; row 0 fixed."])


# --- Bessel J0 and J1 ------------------------------------------------------------------------------

BESSEL = {
    0: dict(b0=[6.26681117e-11, -2.2270614428e-09, 6.62981656302e-08, -1.6268486502196e-06,
                3.21978384111685e-05, -0.000500523773331583, 0.005906031353744981,
                -0.05052653237401097, 0.2936432097610504, -1.048256508109164, 1.918112328604043,
                -1.13191994752217, -0.1965480952704682],
            phase0=-0.005208333333333284, quarter=mp.pi / 4),
    1: dict(b0=[2.43721316e-12, -9.400554763e-11, 3.0605338998e-09, -8.287270492518e-08,
                1.83020515991344e-06, -3.219783841164382e-05, 0.00043795830161515317,
                -0.00442952351530869, 0.03157908273375946, -0.1468216048805252, 0.3930961905409364,
                -0.4795280821510107, 0.14148999344027124],
            phase0=0.015624999999999941, quarter=3 * mp.pi / 4),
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
    j, y = mp.besselj(order, w), mp.bessely(order, w)
    turn = mp.exp(mp.mpc(0, -(w - quarter)))
    z = mp.mpc(j, y) * turn
    v = 24 / w
    return mp.sqrt(j * j + y * y) / mp.sqrt(v), mp.arg(z) / v


@family("besselj")
def fit_besselj():
    """J0 and J1: table b (J0(x), J1(x) / x in t = x^2 / 16 about k + 0.5), table c (about
    w = k + 0.5, k = 8..12) and table d (amplitude and phase of the asymptotic form in t = (24 / w)^2,
    not shifted; constant terms fixed); row 0 of b is fixed."""
    for order in (0, 1):
        spec = BESSEL[order]
        if order == 0:
            fb = lambda t: mp.besselj(0, 4 * mp.sqrt(t))
        else:
            fb = lambda t: mp.besselj(1, 4 * mp.sqrt(t)) / (4 * mp.sqrt(t))
        b = [spec["b0"]]
        for k in range(1, 5):
            mid = mp.mpf(k) + mp.mpf(0.5)
            exact = fb(mid)
            b.append(fit_row(lambda s, mid=mid: fb(mid + s), -0.5, 0.5, 12, float(exact), exact))
        c = []
        for k in range(8, 13):
            mid = mp.mpf(k) + mp.mpf(0.5)
            exact = mp.besselj(order, mid)
            c.append(fit_row(lambda s, mid=mid: mp.besselj(order, mid + s), -0.5, 0.5, 13, float(exact), exact))
        d = []
        for k in range(0, 4):
            lo = max(k, 1e-6)
            amp = fit_row(lambda t: modulus_and_phase(order, 24 / mp.sqrt(t), spec["quarter"])[0],
                          lo, k + 1, 6, AMPLITUDE0)
            phase = fit_row(lambda t: modulus_and_phase(order, 24 / mp.sqrt(t), spec["quarter"])[1],
                            lo, k + 1, 5, spec["phase0"])
            d.append(amp + phase)

        points = []
        for lo, hi in ((0.0, 1.0), (1.0, 4.0), (4.0, 8.0), (8.0, 8.5), (8.5, 12.5), (12.5, 13.0),
                       (13.0, 14.0), (14.0, 30.0), (30.0, 100.0)):
            points += sweep(lo, hi, 300)
        name = "dbesj%d" % order
        check(name, lambda x: besselj_double(order, x, b, c, d), lambda x: mp.besselj(order, x),
              points, 1e-15)
        write_rows("%s_b.inc" % name, b, ["%s table b: rows k = floor(t) = 0..4, t = x^2 / 16, about k + 0.5; row 0 fixed." % name])
        write_rows("%s_c.inc" % name, c, ["%s table c: rows k - 8 for k = floor(w) = 8..12, about k + 0.5." % name])
        write_rows("%s_d.inc" % name, d, ["%s table d: rows k = floor(t) = 0..3, t = (24 / w)^2: 7 amplitude, then 6 phase" % name,
                                           "coefficients, in t itself."])


def main(arguments):
    if "--list" in arguments:
        for name, function in FAMILIES.items():
            print(name + ":", " ".join(function.__doc__.split()))
        return 0
    names = arguments or list(FAMILIES)
    unknown = [n for n in names if n not in FAMILIES]
    if unknown:
        print("unknown families:", ", ".join(unknown), "(known:", ", ".join(FAMILIES) + ")")
        return 2
    os.makedirs(TABLE_DIR, exist_ok=True)
    for name in names:
        print(name)
        FAMILIES[name]()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
