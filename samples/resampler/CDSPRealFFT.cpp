#include "samples/resampler/CDSPRealFFT.h"

#include <cmath>

namespace zrs
{
namespace sfft
{
namespace
{
/** Tables for n real points (m = n/2 complex points): ip[0] = n once built, ip[2 ...] the
    bit-reversal permutation of m; w[0 .. m) the complex FFT's twiddles e^(-2 pi i k/m) for k < m/2,
    w[m .. n + 2) the real split's twiddles e^(-2 pi i k/n) for k <= n/4. */
void makeTables (int n, int* ip, double* w)
{
    const int m = n / 2;
    int* rev = ip + 2;
    const int bits = getPowerOfTwoShift (m);

    for (int i = 0; i < m; ++i)
    {
        int r = 0;
        for (int b = 0; b < bits; ++b)
            r |= ((i >> b) & 1) << (bits - 1 - b);
        rev[i] = r;
    }

    for (int k = 0; k < m / 2; ++k)
    {
        w[2 * k] = std::cos (2.0 * kPi * k / m);
        w[2 * k + 1] = -std::sin (2.0 * kPi * k / m);
    }

    double* ws = w + m;
    for (int k = 0; k <= n / 4; ++k)
    {
        ws[2 * k] = std::cos (2.0 * kPi * k / n);
        ws[2 * k + 1] = -std::sin (2.0 * kPi * k / n);
    }

    ip[0] = n;
}

/** Forward complex FFT of m interleaved points in place (decimation in time). */
void complexForward (int m, double* d, const int* rev, const double* w)
{
    for (int i = 0; i < m; ++i)
    {
        const int r = rev[i];
        if (i < r)
        {
            std::swap (d[2 * i], d[2 * r]);
            std::swap (d[2 * i + 1], d[2 * r + 1]);
        }
    }

    // Spans of 2 and 4 need no multiplications.
    if (m >= 2)
    {
        for (int i = 0; i < 2 * m; i += 4)
        {
            const double ar = d[i], ai = d[i + 1], br = d[i + 2], bi = d[i + 3];
            d[i] = ar + br;  d[i + 1] = ai + bi;
            d[i + 2] = ar - br;  d[i + 3] = ai - bi;
        }
    }

    if (m >= 4)
    {
        for (int i = 0; i < 2 * m; i += 8)
        {
            double* a = d + i;
            const double x0r = a[0], x0i = a[1], x1r = a[2], x1i = a[3];
            const double x2r = a[4], x2i = a[5], x3r = a[6], x3i = a[7];
            a[0] = x0r + x2r;  a[1] = x0i + x2i;
            a[4] = x0r - x2r;  a[5] = x0i - x2i;
            // x3 * (-i)
            a[2] = x1r + x3i;  a[3] = x1i - x3r;
            a[6] = x1r - x3i;  a[7] = x1i + x3r;
        }
    }

    for (int span = 8; span <= m; span <<= 1)
    {
        const int half = span >> 1;
        const int step = m / span;   // twiddle stride, in complex entries

        for (int base = 0; base < m; base += span)
        {
            double* a = d + 2 * base;
            double* b = a + 2 * half;

            for (int j = 0; j < half; ++j)
            {
                const double wr = w[2 * j * step], wi = w[2 * j * step + 1];
                const double br = b[2 * j], bi = b[2 * j + 1];
                const double tr = br * wr - bi * wi;
                const double ti = br * wi + bi * wr;
                const double ar = a[2 * j], ai = a[2 * j + 1];
                a[2 * j] = ar + tr;  a[2 * j + 1] = ai + ti;
                b[2 * j] = ar - tr;  b[2 * j + 1] = ai - ti;
            }
        }
    }
}
} // namespace

void rdft (int n, int isgn, double* a, int* ip, double* w)
{
    if (n == 2)
    {
        const double x0 = a[0], x1 = a[1];
        a[0] = x0 + x1;
        a[1] = x0 - x1;

        if (isgn < 0)
        {
            a[0] *= 0.5;
            a[1] *= 0.5;
        }
        return;
    }

    if (ip[0] != n)
        makeTables (n, ip, w);

    const int m = n / 2;
    const int* rev = ip + 2;
    const double* ws = w + m;

    if (isgn >= 0)
    {
        // The even and odd samples as one complex signal of m points, then split.
        complexForward (m, a, rev, w);

        const double z0r = a[0], z0i = a[1];
        a[0] = z0r + z0i;
        a[1] = z0r - z0i;

        for (int k = 1; k <= m / 2; ++k)
        {
            const int nk = m - k;
            const double zkr = a[2 * k], zki = a[2 * k + 1];
            const double znr = a[2 * nk], zni = a[2 * nk + 1];

            // E = (Z[k] + conj Z[m-k]) / 2, O = (Z[k] - conj Z[m-k]) / 2i
            const double er = 0.5 * (zkr + znr), ei = 0.5 * (zki - zni);
            const double or_ = 0.5 * (zki + zni), oi = -0.5 * (zkr - znr);

            const double wr = ws[2 * k], wi = ws[2 * k + 1];
            const double tr = or_ * wr - oi * wi;
            const double ti = or_ * wi + oi * wr;

            // X[k] = E + W^k O, X[m-k] = conj (E - W^k O)
            a[2 * k] = er + tr;
            a[2 * k + 1] = ei + ti;

            if (nk != k)
            {
                a[2 * nk] = er - tr;
                a[2 * nk + 1] = -(ei - ti);
            }
        }
    }
    else
    {
        // Rebuild the conjugate of the complex spectrum, transform forward, conjugate back.
        const double x0 = a[0], xn = a[1];
        a[0] = 0.5 * (x0 + xn);
        a[1] = -0.5 * (x0 - xn);

        for (int k = 1; k <= m / 2; ++k)
        {
            const int nk = m - k;
            const double xkr = a[2 * k], xki = a[2 * k + 1];
            const double xnr = a[2 * nk], xni = a[2 * nk + 1];

            // E = (X[k] + conj X[m-k]) / 2, W^k O = (X[k] - conj X[m-k]) / 2
            const double er = 0.5 * (xkr + xnr), ei = 0.5 * (xki - xni);
            const double pr = 0.5 * (xkr - xnr), pi = 0.5 * (xki + xni);

            // O = W^-k (W^k O)
            const double wr = ws[2 * k], wi = -ws[2 * k + 1];
            const double or_ = pr * wr - pi * wi;
            const double oi = pr * wi + pi * wr;

            // Z[k] = E + i O, Z[m-k] = conj E + i conj O; store their conjugates.
            a[2 * k] = er - oi;
            a[2 * k + 1] = -(ei + or_);

            if (nk != k)
            {
                a[2 * nk] = er + oi;
                a[2 * nk + 1] = -(-ei + or_);
            }
        }

        complexForward (m, a, rev, w);

        for (int i = 1; i < n; i += 2)
            a[i] = -a[i];
    }
}
} // namespace sfft

CDSPRealFFT::CDSPRealFFT (int lenBits)
    : mLenBits (lenBits),
      mLen (1 << lenBits),
      mInvMulConst (2.0 / (1 << lenBits))
{
    mWorkArea.alloc ((size_t) (mLen / 2 + 2));
    mTable.alloc ((size_t) mLen + 2);
}

CDSPRealFFT::~CDSPRealFFT()
{
    delete mNext;
}

CDSPRealFFTLists::~CDSPRealFFTLists()
{
    for (int i = 30; i >= 0; --i)
        delete mLists[i];
}

CDSPRealFFT* CDSPRealFFTKeeper::acquire (int lenBits)
{
    CSyncKeeper lock (StateSync);

    if (CDSPRealFFT* object = FFTObjects[lenBits])
    {
        FFTObjects[lenBits] = object->mNext;
        object->mNext = nullptr;
        return object;
    }

    return new CDSPRealFFT (lenBits);
}

void CDSPRealFFTKeeper::release (CDSPRealFFT* object)
{
    if (object == nullptr)
        return;

    CSyncKeeper lock (StateSync);
    object->mNext = FFTObjects[object->mLenBits];
    FFTObjects[object->mLenBits] = object;
}

int CDSPRealFFTKeeper::getFreeCount (int lenBits)
{
    CSyncKeeper lock (StateSync);
    int count = 0;

    for (auto* object = FFTObjects[lenBits]; object != nullptr; object = object->mNext)
        ++count;

    return count;
}
} // namespace zrs
