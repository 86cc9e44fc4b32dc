#!/usr/bin/python3
"""Writes ZDSPAnalysisReferenceTables.h: reference results for the analysis tests, from numpy and
scipy (Debian 12: python3-numpy 1.24, python3-scipy 1.10) in double precision from
single-precision inputs. Committed; the tests need no Python.

Run from the repository root:  /usr/bin/python3 tests/dspfunctions/reference/make_analysis_reference.py
"""
import os

import numpy as np
import scipy
import scipy.linalg
import scipy.signal
import scipy.stats

from reference_writer import Writer, rng, signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ZDSPAnalysisReferenceTables.h")

w = Writer()


def coloured(n, poles):
    """White noise through an all-pole filter with the given pole radii and angles: a signal
    whose autocorrelation has a well-conditioned predictor."""
    x = signal(n + 200).astype(np.float64)
    for radius, angle in poles:
        a = [1.0, -2.0 * radius * np.cos(angle), radius * radius]
        x = scipy.signal.lfilter([1.0], a, x)
    return (x[200:] / np.max(np.abs(x[200:]))).astype(np.float32)


def autocorrelation(x, p):
    """Biased autocorrelation r[0..p], accumulated in double, stored as floats."""
    xd = x.astype(np.float64)
    return np.array([np.dot(xd[: len(xd) - L], xd[L:]) for L in range(p + 1)], dtype=np.float32)


# --- Levinson-Durbin: a[1..p] solves the Toeplitz normal equations of the float r -----------
levinson_rows = []
lsf_rows = []
for p, poles in ((1, [(0.9, 0.3)]), (2, [(0.9, 0.3)]), (4, [(0.95, 0.2), (0.8, 1.9)]),
                 (8, [(0.97, 0.15), (0.9, 0.9), (0.85, 2.2)]), (12, [(0.98, 0.1), (0.9, 0.7), (0.9, 1.6), (0.8, 2.6)]),
                 (16, [(0.95, 0.1), (0.9, 0.5), (0.9, 1.2), (0.85, 2.0), (0.8, 2.8)])):
    x = coloured(1024, poles)
    r = autocorrelation(x, p)
    rd = r.astype(np.float64)
    a = scipy.linalg.solve_toeplitz(rd[:p], -rd[1 : p + 1])
    error = (rd[0] + np.dot(a, rd[1 : p + 1])) / rd[0]
    coefficients = np.concatenate([[1.0], a])
    levinson_rows.append((p, w.array("float", r), w.array("double", coefficients), repr(float(error))))

    # Line spectral frequencies of the even orders: the angles of the roots of
    # A(z) +- z^-(p+1) A(1/z) on the upper half circle, without the fixed roots at z = -1 and +1.
    if p % 2 == 0:
        ext = np.concatenate([coefficients, [0.0]])
        symmetric, antisymmetric = ext + ext[::-1], ext - ext[::-1]
        angles = []
        for poly, fixed in ((symmetric, -1.0), (antisymmetric, 1.0)):
            roots = np.roots(poly)
            for z in roots:
                if abs(z - fixed) < 1e-9:
                    continue
                if z.imag > 0:
                    angles.append(np.angle(z) / (2.0 * np.pi))
        angles = np.sort(np.array(angles))
        assert len(angles) == p, (p, angles)
        lsf_rows.append((p, w.array("double", coefficients), w.array("double", angles), w.array("float", x[:512])))

w.table("LevinsonCase", "levinsonCases", levinson_rows)
w.table("LineSpectralCase", "lineSpectralCases", lsf_rows)

# --- MFCC: the triangular filter bank on mel = ln(1 + f/700), log energies, DCT-II ----------
def mfcc(s, n, nfilt, ncoef, fs, fhi, flo):
    m = np.log(np.float32(flo) / np.float32(700) + np.float32(1))
    o = np.log(np.float32(fhi) / np.float32(700) + np.float32(1))
    u = np.float32((o - m) / np.float32(nfilt + 1))
    F = np.float32(np.float32(n) * np.float32(1400) / np.float32(fs))
    edges = []
    r = np.float32(m)
    for i in range(nfilt + 2):
        position = float((np.exp(r) - np.float32(1)) * F + np.float32(0.5))
        # The truncation must not depend on rounding: keep away from integers.
        assert abs(position - round(position)) > 1e-3, position
        edges.append(min(max(int(position), 0), n))
        r = np.float32(r + u)
    energies = []
    for j in range(1, nfilt + 1):
        lo, ce, up = edges[j - 1], edges[j], edges[j + 1]
        total = 0.0
        for k in range(lo, ce + 1):
            total += float(s[k]) * (k - lo + 1) / (ce - lo + 1)
        for k in range(ce + 1, up + 1):
            total += float(s[k]) * (1.0 - (k - ce) / (up - ce + 1))
        energies.append(total)
    energies = np.array(energies)
    peak = energies.max()
    energies = np.log(np.clip(energies, 1e-10 * peak, peak))
    j = np.arange(nfilt)
    return np.array([np.sum(energies * np.cos((2 * j + 1) * i * np.pi / (2 * nfilt))) for i in range(ncoef)])


mfcc_rows = []
for n, nfilt, ncoef, fs, fhi, flo in ((256, 20, 13, 16000.0, 7000.0, 100.0), (512, 26, 13, 44100.0, 16000.0, 0.0),
                                      (1024, 40, 20, 48000.0, 20000.0, 60.0), (64, 8, 8, 8000.0, 4000.0, 300.0)):
    s = np.abs(signal(n + 1)) + np.float32(0.01)
    mfcc_rows.append((n, nfilt, ncoef, repr(fs) + "f", repr(fhi) + "f", repr(flo) + "f", w.array("float", s),
                      w.array("double", mfcc(s, n, nfilt, ncoef, fs, fhi, flo))))
w.table("MfccCase", "mfccCases", mfcc_rows)

# --- Matching pursuit: an orthonormal dictionary from numpy.linalg.qr ------------------------
L, m = 32, 8
q, _ = np.linalg.qr(rng.uniform(-1.0, 1.0, (L, m)))
dictionary = q.T.astype(np.float32)  # atom i in row i
w.lines.append("inline constexpr int pursuitLength = %d, pursuitAtoms = %d;" % (L, m))
w.lines.append("inline constexpr float pursuitDictionary[] = { %s };" % ", ".join(
    repr(float(v)) + "f" for v in dictionary.reshape(-1)))

# --- Spectral flatness: scipy.stats.gmean over numpy's mean of the band ----------------------
flatness_rows = []
for n, f1, f2 in ((64, 0.05, 0.3), (256, 0.4, 0.1), (512, 0.0, 0.5), (33, 0.2, 0.21)):
    s = np.abs(signal(n)) + np.float32(0.001)
    lo = int(np.float32(min(f1, f2)) * np.float32(2 * n) + np.float32(0.5))
    hi = int(np.float32(max(f1, f2)) * np.float32(2 * n) + np.float32(0.5))
    lo, hi = min(max(lo, 1), n - 1), min(max(hi, 1), n - 1)
    band = s[lo : hi + 1].astype(np.float64)
    flatness_rows.append((n, repr(f1) + "f", repr(f2) + "f", w.array("float", s),
                          repr(float(scipy.stats.gmean(band) / np.mean(band)))))
w.table("FlatnessCase", "flatnessCases", flatness_rows)

header = """// Generated by tests/dspfunctions/reference/make_analysis_reference.py with numpy %s and
// scipy %s. Do not edit: change the script and run it again.
#pragma once

namespace zdspanaref
{
struct LevinsonCase
{
    int p;
    const float* r;         // r[0..p]
    const double* a;        // a[0..p], a[0] = 1
    double error;           // final prediction error / r[0]
};

struct LineSpectralCase
{
    int p;
    const double* a;        // a[0..p]
    const double* lsf;      // p increasing frequencies in cycles per sample
    const float* excitation; // 512 samples
};

struct MfccCase
{
    int n, nfilt, ncoef;
    float fs, fhi, flo;
    const float* spectrum; // n + 1 values
    const double* coefficients;
};

struct FlatnessCase
{
    int n;
    float f1, f2;
    const float* spectrum;
    double flatness;
};

""" % (np.__version__, scipy.__version__)

w.write(OUT, header, "zdspanaref")
