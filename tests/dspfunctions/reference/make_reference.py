#!/usr/bin/python3
"""Writes ZDSPReferenceTables.h: inputs and reference results for the block DSP library tests,
computed with numpy and scipy (Debian 12: python3-numpy 1.24, python3-scipy 1.10) in double
precision from single-precision inputs. The tables are committed; the tests need no Python.

Run from the repository root:  /usr/bin/python3 tests/dspfunctions/reference/make_reference.py

Each family is a list of cases; add cases to a list (or a family with its emitter) and run the
script again. Inputs are float32 values from a seeded generator, written so that C++ reads back
the same floats; expected values are doubles written to round trip.
"""
import os

import numpy as np
import scipy.fft
import scipy.signal

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "ZDSPReferenceTables.h")

rng = np.random.RandomState(20240611)


def signal(n):
    return rng.uniform(-1.0, 1.0, n).astype(np.float32)


def floats(values):
    return ", ".join(repr(float(np.float32(v))) + "f" for v in values)


def doubles(values):
    return ", ".join(repr(float(v)) for v in values)


class Writer:
    def __init__(self):
        self.lines = []
        self.count = 0

    def array(self, kind, values):
        self.count += 1
        name = "v%d" % self.count
        body = floats(values) if kind == "float" else doubles(values)
        if len(values) == 0:
            body = "0"
        self.lines.append("inline constexpr %s %s[] = { %s };" % (kind, name, body))
        return name

    def table(self, struct, name, rows):
        self.lines.append("inline constexpr %s %s[] = {" % (struct, name))
        for row in rows:
            self.lines.append("    { %s }," % ", ".join(str(field) for field in row))
        self.lines.append("};")
        self.lines.append("")


w = Writer()

# --- Transforms -------------------------------------------------------------------------------
# realfft: the packed half spectrum of numpy.fft.rfft; dct and dst: scipy's type-2 transforms
# halved (dst in the library's S[1..n] order); realsymfft: scipy's DCT-I of the n + 1 values.
transform_rows = []
for kind in ("realfft", "dct", "dst", "realsymfft"):
    for n in (2, 16, 512):
        x = signal(n + 1 if kind == "realsymfft" else n)
        xd = x.astype(np.float64)
        if kind == "realfft":
            spectrum = np.fft.rfft(xd)
            y = np.empty(n)
            y[0] = spectrum[0].real
            y[1] = spectrum[n // 2].real
            for k in range(1, n // 2):
                y[2 * k] = spectrum[k].real
                y[2 * k + 1] = spectrum[k].imag
        elif kind == "dct":
            y = scipy.fft.dct(xd, 2) / 2
        elif kind == "dst":
            y = scipy.fft.dst(xd, 2) / 2
        else:
            y = scipy.fft.dct(xd, 1)
        transform_rows.append(('"%s"' % kind, n, w.array("float", x), len(x), w.array("double", y)))
w.table("TransformCase", "transformCases", transform_rows)

# --- Convolution and correlation ---------------------------------------------------------------
# full convolution (numpy.convolve) and full correlation (numpy.correlate, lag -(b-1) first).
pair_rows = []
for a, b in ((1, 1), (3, 2), (4, 5), (5, 4), (33, 7), (7, 33), (100, 37)):
    x = signal(a)
    y = signal(b)
    xd, yd = x.astype(np.float64), y.astype(np.float64)
    pair_rows.append((a, b, w.array("float", x), w.array("float", y),
                      w.array("double", np.convolve(xd, yd)),
                      w.array("double", np.correlate(xd, yd, "full"))))
w.table("PairCase", "pairCases", pair_rows)

# --- Matrices ----------------------------------------------------------------------------------
matrix_rows = []
for n, p in ((1, 1), (3, 2), (5, 1), (8, 3)):
    A = signal(n * n).reshape(n, n) + 2.0 * np.eye(n, dtype=np.float32)
    A = A.astype(np.float32)
    X = signal(n * p).reshape(n, p)
    Ad, Xd = A.astype(np.float64), X.astype(np.float64)
    matrix_rows.append((n, p, w.array("float", A.ravel()), w.array("float", X.ravel()),
                        w.array("double", [np.linalg.det(Ad)]),
                        w.array("double", np.linalg.solve(Ad, Xd).ravel()),
                        w.array("double", (Ad @ Xd).ravel()),
                        w.array("double", (Ad.T @ Xd[:, 0]).ravel())))
w.table("MatrixCase", "matrixCases", matrix_rows)

# --- Filters (scipy.signal.lfilter) ------------------------------------------------------------
filter_rows = []


def add_filter(kind, b, a, length=256):
    x = signal(length)
    y = scipy.signal.lfilter(np.asarray(b, np.float64), np.asarray(a, np.float64), x.astype(np.float64))
    filter_rows.append(('"%s"' % kind, len(b), w.array("double", b), len(a), w.array("double", a),
                        length, w.array("float", x), w.array("double", y)))


# Coefficients exactly representable in float, so float and double overloads see the same filter.
def f32(values):
    return [float(np.float32(v)) for v in values]


add_filter("biquad", f32([0.2, 0.3, 0.1]), f32([1.0, -0.9, 0.4]))
add_filter("biquad", f32([1.0, -2.0, 1.0]), f32([1.0, -1.8, 0.82]))
add_filter("iir", [1.0], f32([1.0, -0.5]))
add_filter("iir", [1.0], f32([1.0, -1.2, 0.6, -0.1]))
add_filter("iir1", f32([0.4, 0.25]), f32([1.0, -0.7]))
add_filter("iir1", f32([1.0, -1.0]), f32([1.0, 0.3]))
add_filter("fir", f32([0.5, -0.25, 0.125, 0.0625]), [1.0])
add_filter("fir", f32(np.hanning(33)[1:-1] / 16), [1.0])
w.table("FilterCase", "filterCases", filter_rows)

header = """// Generated by tests/dspfunctions/reference/make_reference.py with numpy %s and scipy %s.
// Do not edit: change the script and run it again.
#pragma once

namespace zdspref
{
struct TransformCase
{
    const char* kind; // realfft, dct, dst or realsymfft
    int n;
    const float* input;
    int inputSize; // n, or n + 1 for realsymfft
    const double* expected;
};

struct PairCase
{
    int xsize, ysize;
    const float* x;
    const float* y;
    const double* convolution; // xsize + ysize - 1 values
    const double* correlation; // lags -(ysize - 1) .. xsize - 1
};

struct MatrixCase
{
    int n, p;
    const float* A; // n x n
    const float* X; // n x p
    const double* det;
    const double* solution; // A^-1 X
    const double* product;  // A X
    const double* transposedProduct; // A^T times column 0 of X
};

struct FilterCase
{
    const char* kind; // biquad, iir, iir1 or fir
    int bSize;
    const double* b;
    int aSize;
    const double* a; // a[0] = 1
    int length;
    const float* input;
    const double* expected;
};

""" % (np.__version__, scipy.__version__)

with open(OUT, "w") as out:
    out.write(header)
    out.write("\n".join(w.lines))
    out.write("\n} // namespace zdspref\n")
print("wrote", OUT)
