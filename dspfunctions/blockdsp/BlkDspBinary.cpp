/*
 * Element-wise real-block arithmetic against a second block or a scalar, copy and swap, dot
 * product and squared distance, direct convolution and correlations, and convolution, correlation
 * and autocorrelation through realfft. Results go into the first block, d or x. When usable
 * rejects that block the functions return without writing, and dotp and sdist return 0. conv,
 * ccorr and the FFT functions reuse the first block's storage for a longer output, so it must have
 * room for that output, and their loop order decides which inputs are still intact when read. The
 * FFT pair functions also leave y holding its own spectrum.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/BlkDspSums.h"

#include <cstring>

namespace zdsp
{
using blkdetail::blockedSum;
using blkdetail::usable;

namespace
{
// The loops below are written element by element; the compiler vectorises them behind a
// run-time overlap test, so overlapping blocks keep the element-by-element result.
template <typename F>
inline void combine (float* d, const float* r, int n, F f)
{
    // r is only tested for null, so it must hold n values; d may equal r, since each d[i] depends
    // only on d[i] and r[i].
    if (! usable (d, n) || r == nullptr)
        return;
    for (int i = 0; i < n; ++i)
        d[i] = f (d[i], r[i]);
}

template <typename F>
inline void withScalar (float* d, int n, F f)
{
    if (! usable (d, n))
        return;
    for (int i = 0; i < n; ++i)
        d[i] = f (d[i]);
}
} // namespace

void BlkDsp::add (float* d, float c, int n)
{
    withScalar (d, n, [c] (float x) { return x + c; });
}

void BlkDsp::sub (float* d, float c, int n)
{
    withScalar (d, n, [c] (float x) { return x - c; });
}

void BlkDsp::add (float* d, float* r, int n)
{
    combine (d, r, n, [] (float x, float y) { return x + y; });
}

void BlkDsp::sub (float* d, float* r, int n)
{
    combine (d, r, n, [] (float x, float y) { return x - y; });
}

void BlkDsp::mul (float* d, float* r, int n)
{
    combine (d, r, n, [] (float x, float y) { return x * y; });
}

void BlkDsp::mac (float* d, float* r, float c, int n)
{
    // d[i] = d[i] + r[i] * c, one scaled block accumulated into d.
    combine (d, r, n, [c] (float x, float y) { return x + y * c; });
}

void BlkDsp::max (float* d, float* r, int n)
{
    // x > y is false whenever either side is NaN, so a NaN in r replaces d[i] and a NaN in d is
    // replaced by r[i]; min behaves the same way with <.
    combine (d, r, n, [] (float x, float y) { return x > y ? x : y; });
}

void BlkDsp::min (float* d, float* r, int n)
{
    combine (d, r, n, [] (float x, float y) { return x < y ? x : y; });
}

void BlkDsp::copy (float* d, float* r, int n)
{
    // memmove keeps the result right when the blocks overlap, and the byte count is computed in
    // size_t so a large n cannot overflow an int.
    if (usable (d, n) && r != nullptr)
        std::memmove (d, r, (std::size_t) n * sizeof (float));
}

void BlkDsp::swap (float* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return;
    for (int i = 0; i < n; ++i)
    {
        const float x = d[i];
        d[i] = r[i];
        r[i] = x;
    }
}

float BlkDsp::dotp (float* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return 0.0f;
    // Each term d[i] * r[i] goes to blockedSum<16>, which gathers the total instead of a single
    // running float here.
    return blockedSum<16> (n, [d, r] (int i) { return d[i] * r[i]; });
}

float BlkDsp::sdist (float* d, float* r, int n)
{
    if (! usable (d, n) || r == nullptr)
        return 0.0f;
    // One float total in index order; e.g. d = {1, 2}, r = {0, 4} gives 1 + 4 = 5.
    float s = 0.0f;
    for (int i = 0; i < n; ++i)
    {
        const float e = d[i] - r[i];
        s += e * e;
    }
    return s;
}

//==============================================================================================
void BlkDsp::conv (float* d, float* r, int dsize, int rsize)
{
    if (! usable (d, dsize) || ! usable (r, rsize))
        return;
    // The output length dsize + rsize - 1 is formed in long long so the check against INT_MAX
    // cannot itself overflow; longer results leave d unchanged.
    const long long total = (long long) dsize + rsize - 1;
    if (total > 0x7FFFFFFF)
        return;
    const int top = (int) total - 1;
    // d must have room for dsize + rsize - 1 values; the entries from dsize up start at zero.
    for (int k = dsize; k <= top; ++k)
        d[k] = 0.0f;

    // From the top down, each output overwrites an input no later output needs.
    for (int k = top; k >= 0; --k)
    {
        // jlo and jhi clip j so that both r[j] and d[k - j] stay inside their inputs. Example
        // dsize 3, rsize 2: k = 3 gives only j = 1 (d[2] r[1]), and k = 0 gives only j = 0 (d[0]
        // r[0]).
        const int jlo = k - dsize + 1 > 0 ? k - dsize + 1 : 0;
        const int jhi = k < rsize - 1 ? k : rsize - 1;
        float s = 0.0f;
        for (int j = jlo; j <= jhi; ++j)
            s += d[k - j] * r[j];
        d[k] = s;
    }
}

void BlkDsp::ccorr (float* d, float* r, int dsize, int rsize, int lags)
{
    // d[k] becomes the sum of d[k + j] r[j] for lag k; d must hold lags values, which may exceed
    // dsize. Going up from k = 0 works in place because lag k reads only d[k] and later entries.
    if (! usable (d, lags))
        return;
    // A null r acts as an empty one, so every lag comes out 0.
    if (r == nullptr)
        rsize = 0;

    // full counts the lags at which all of r lies inside d, min(dsize - rsize + 1, lags), formed
    // in long long and floored at 0. Example dsize 4, rsize 2, lags 4: full = 3, and lag 3 then
    // sums only d[3] r[0].
    int full = (long long) dsize - rsize + 1 < lags ? (int) ((long long) dsize - rsize + 1) : lags;
    if (full < 0)
        full = 0;

    for (int k = 0; k < full; ++k)
    {
        float s = 0.0f;
        for (int j = 0; j < rsize; ++j)
            s += d[k + j] * r[j];
        d[k] = rsize > 0 ? s : 0.0f;
    }
    for (int k = full; k < lags; ++k)
    {
        // Partial lags sum dsize - k terms; lags at or past dsize have no overlap and are 0.
        if (k < dsize)
        {
            float s = 0.0f;
            for (int j = 0; j < dsize - k; ++j)
                s += d[k + j] * r[j];
            d[k] = s;
        }
        else
        {
            d[k] = 0.0f;
        }
    }
}

void BlkDsp::uacorr (float* d, float* x, int dsize, int xsize)
{
    if (! usable (d, dsize))
        return;
    // Every lag sums the same number of terms, xsize - dsize + 1, so reads reach at most x[xsize -
    // 1]. Example xsize 5, dsize 2: 4 terms, and lag 1 reads x[1] to x[4]. A null x or xsize below
    // dsize zeroes d.
    if (x == nullptr || xsize < dsize)
    {
        for (int k = 0; k < dsize; ++k)
            d[k] = 0.0f;
        return;
    }
    const int terms = xsize - dsize + 1;
    for (int k = 0; k < dsize; ++k)
    {
        float s = 0.0f;
        for (int j = 0; j < terms; ++j)
            s += x[k + j] * x[j];
        d[k] = s;
    }
}

void BlkDsp::bacorr (float* d, float* x, int dsize, int xsize)
{
    if (! usable (d, dsize))
        return;
    if (x == nullptr)
        xsize = 0;
    // Here the term count shrinks with the lag, xsize - k, so lags at or beyond xsize are 0, and a
    // null x counts as empty.
    for (int k = 0; k < dsize; ++k)
    {
        float s = 0.0f;
        for (int j = 0; j < xsize - k; ++j)
            s += x[k + j] * x[j];
        d[k] = s;
    }
}

//==============================================================================================
namespace
{
/** N for the FFT-based pair functions, or 0 when the sizes are invalid. */
int pairTransformSize (const float* x, const float* y, int xsize, int ysize)
{
    // N is nexthipow2 of xsize + ysize; the sum is formed in long long and capped at 2^30 so it
    // cannot overflow before the call.
    if (! usable (x, xsize) || ! usable (y, ysize))
        return 0;
    const long long total = (long long) xsize + ysize;
    if (total > (1LL << 30))
        return 0;
    return BlkDsp::nexthipow2 ((int) total);
}

void zeroTail (float* x, int from, int to)
{
    for (int i = from; i < to; ++i)
        x[i] = 0.0f;
}

/** x = x * conj?(y) over packed spectra; conjugated y has its Nyquist value negated already. */
void multiplySpectra (float* x, const float* y, int N, float nyquistSign)
{
    // Slots 0 and 1 hold two real values multiplied on their own; each later pair k is the complex
    // product (xr + i xi)(yr + i yi).
    x[0] = x[0] * y[0];
    x[1] = x[1] * (nyquistSign * y[1]);
    for (int k = 1; k < N / 2; ++k)
    {
        const float xr = x[2 * k], xi = x[2 * k + 1];
        const float yr = y[2 * k], yi = y[2 * k + 1];
        x[2 * k] = xr * yr - xi * yi;
        x[2 * k + 1] = xi * yr + xr * yi;
    }
}
/** fconv and fccorr: both blocks zero-padded to N and transformed; x times y, or times the
    conjugate of y (whose Nyquist value the conjugation negated, so its product undoes the sign),
    transformed back. */
void convolveThroughFft (float* x, float* y, int xsize, int ysize, bool correlate)
{
    const int N = pairTransformSize (x, y, xsize, ysize);
    if (N == 0)
        return;
    // Both blocks must have room for N floats, since their tails are zeroed and transformed in
    // place.
    zeroTail (x, xsize, N);
    zeroTail (y, ysize, N);
    BlkDsp::realfft (x, N);
    BlkDsp::realfft (y, N);
    if (correlate)
        BlkDsp::cpxconj (y, N / 2);
    multiplySpectra (x, y, N, correlate ? -1.0f : 1.0f);
    BlkDsp::realifft (x, N);
}
} // namespace

void BlkDsp::fconv (float* x, float* y, int xsize, int ysize)
{
    convolveThroughFft (x, y, xsize, ysize, false);
}

void BlkDsp::fccorr (float* x, float* y, int xsize, int ysize)
{
    convolveThroughFft (x, y, xsize, ysize, true);
}

void BlkDsp::facorr (float* x, int n)
{
    // n is capped at 2^29 so 2 n fits an int; x must have room for the padded length M.
    if (! usable (x, n) || n > (1 << 29))
        return;
    const int M = nexthipow2 (2 * n);
    zeroTail (x, n, M);
    realfft (x, M);
    // Each bin becomes its squared magnitude: slots 0 and 1 are squared directly, and pair k
    // becomes re^2 + im^2 with a zero imaginary part, so the inverse transform yields an
    // autocorrelation of the zero-padded block.
    x[0] = x[0] * x[0];
    x[1] = x[1] * x[1];
    for (int k = 1; k < M / 2; ++k)
    {
        const float re = x[2 * k], im = x[2 * k + 1];
        x[2 * k] = re * re + im * im;
        x[2 * k + 1] = 0.0f;
    }
    realifft (x, M);
}
} // namespace zdsp
