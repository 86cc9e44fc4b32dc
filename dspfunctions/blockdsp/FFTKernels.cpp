/*
 * Implements SplitRadix for float and double: in-place complex, real, DCT/DST and symmetric cosine
 * and sine transforms, followed by checked free functions of the same names. A complex transform
 * runs one first-kind pass over the whole array. The rest goes through fixed 16- and 32-point
 * kernels or through cftrec4, which walks the quarter tree from the end with cfttree and cftleaf,
 * and ends with a bit reversal. rdft, ddct and ddst wrap that transform with realSplit, and the
 * trigonometric ones also with rotation and index butterflies; dfct and dfst halve their problem
 * level by level through ddct or ddst. Every size counts reals, two per complex point, and must be
 * a power of two: the kernels only assert this, while the wrappers at the end refuse other sizes
 * and null arrays.
 */
#include "dspfunctions/blockdsp/FFTKernels.h"
#include "dspfunctions/blockdsp/SplitRadixFFT.h"

#include <cassert>
#include <cmath>

// A split-radix decimation-in-frequency FFT that needs no tables. A block of N complex points
// is split into four quarters by one pass; its sub-transforms are of two kinds:
// - first kind: the plain DFT (positive exponent) of the block;
// - second kind: the DFT of x[j] e^(i pi j / N), the odd bins of a block twice as long, whose
//   twiddle the parent pass left to the child.
// A first-kind pass leaves quarters of kinds (1, 0, 1, 1), a second-kind pass (1, 0, 1, 0), so
// the last quarter always inherits its parent's kind. Results come out in bit-reversed order.
// Twiddles come from a three-term recurrence restarted from exact sines and cosines every 64
// points of a pass (128 array elements), every 128 pairs of the real split (256 elements) and
// every 128 pairs of the DCT/DST rotation.
namespace zdsp::fftdetail
{
namespace
{
// pi/2, divided in each routine by a quarter or half count so that the step comes out as the angle
// noted beside it.
constexpr double halfPi = 1.5707963267948966;

template <typename T>
struct K
{
    static constexpr T c4 = T (0.7071067811865476);   // cos(pi/4)
    static constexpr T c8 = T (0.9238795325112867);   // cos(pi/8)
    static constexpr T s8 = T (0.3826834323650898);   // sin(pi/8)
    static constexpr T c16 = T (0.9807852804032304);  // cos(pi/16)
    static constexpr T s16 = T (0.19509032201612828); // sin(pi/16)
    static constexpr T c316 = T (0.8314696123025452); // cos(3pi/16)
    static constexpr T s316 = T (0.5555702330196022); // sin(3pi/16)
};

// Chooses a butterfly's twiddle handling at compile time: unit needs no multiply, middle uses
// fixed constants, and general takes the twiddles as arguments.
enum class Twiddle
{
    unit,   // j = 0
    middle, // j = M/2
    general
};

/** A twiddle sequence w(k) = e^(i k step) advanced by w(k+1) = w(k-1) + 2i sin(step) w(k) and
    restarted from exact values on request. */
template <typename T>
struct Recurrence
{
    T step, twoSin;
    // prev and the current pair hold w(k - 1) and w(k). The defaults never start a sequence,
    // because both passes call restart(1) before the first general butterfly.
    T prevRe = 1, prevIm = 0, re = 1, im = 0;

    explicit Recurrence (T angleStep) : step (angleStep), twoSin (2 * std::sin (angleStep)) {}

    // Replaces both terms with exact values, discarding the rounding the recurrence has gathered
    // since the last restart.
    void restart (int k)
    {
        const T a0 = T (k - 1) * step, a1 = T (k) * step;
        prevRe = std::cos (a0);
        prevIm = std::sin (a0);
        re = std::cos (a1);
        im = std::sin (a1);
    }

    void advance()
    {
        // The real and imaginary parts of w(k - 1) + 2i sin(step) w(k); multiplying by i swaps the
        // parts and negates the new real one.
        const T nextRe = prevRe - twoSin * im;
        const T nextIm = prevIm + twoSin * re;
        prevRe = re;
        prevIm = im;
        re = nextRe;
        im = nextIm;
    }
};

/** First-kind butterfly on the points at real index i0 of each quarter (stride L reals). */
template <typename T, bool conjugateInput, Twiddle tw>
inline void butterfly1 (T* a, int i0, int L, T w1r = 1, T w1i = 0, T w3r = 1, T w3i = 0)
{
    const int i1 = i0 + L, i2 = i1 + L, i3 = i2 + L;
    // With conjugateInput the imaginary parts are negated as they are read, so the pass transforms
    // conj(x).
    const T ai = conjugateInput ? -a[i0 + 1] : a[i0 + 1];
    const T bi = conjugateInput ? -a[i1 + 1] : a[i1 + 1];
    const T ci = conjugateInput ? -a[i2 + 1] : a[i2 + 1];
    const T di = conjugateInput ? -a[i3 + 1] : a[i3 + 1];

    const T x0r = a[i0] + a[i2], x0i = ai + ci;
    const T x1r = a[i0] - a[i2], x1i = ai - ci;
    const T x2r = a[i1] + a[i3], x2i = bi + di;
    const T x3r = a[i1] - a[i3], x3i = bi - di;

    // a + b + c + d feeds the first quarter, which stays first kind. a - b + c - d feeds the
    // second quarter, whose second-kind transform applies its own twiddle w^(2j).
    a[i0] = x0r + x2r;
    a[i0 + 1] = x0i + x2i;
    a[i1] = x0r - x2r;
    a[i1 + 1] = x0i - x2i;

    const T yr = x1r - x3i, yi = x1i + x3r; // (a - c) + i (b - d)
    const T zr = x1r + x3i, zi = x1i - x3r; // (a - c) - i (b - d)

    // y and z feed the bins 4m + 1 and 4m + 3. After the twiddles w^j and w^3j, their quarters
    // need plain first-kind transforms.
    if constexpr (tw == Twiddle::unit)
    {
        a[i2] = yr;
        a[i2 + 1] = yi;
        a[i3] = zr;
        a[i3 + 1] = zi;
    }
    else if constexpr (tw == Twiddle::middle)
    {
        // e^(i pi/4) and e^(3i pi/4)
        a[i2] = K<T>::c4 * (yr - yi);
        a[i2 + 1] = K<T>::c4 * (yr + yi);
        a[i3] = K<T>::c4 * (-zr - zi);
        a[i3 + 1] = K<T>::c4 * (zr - zi);
    }
    else
    {
        a[i2] = w1r * yr - w1i * yi;
        a[i2 + 1] = w1r * yi + w1i * yr;
        a[i3] = w3r * zr - w3i * zi;
        a[i3 + 1] = w3r * zi + w3i * zr;
    }
}

/** Second-kind butterfly: the quarters combine with e^(i pi/4) and e^(3i pi/4) before the
    twiddles v^j and v^3j. */
template <typename T, Twiddle tw>
inline void butterfly2 (T* a, int i0, int L, T v1r = 1, T v1i = 0, T v3r = 1, T v3i = 0)
{
    const int i1 = i0 + L, i2 = i1 + L, i3 = i2 + L;
    // Splitting the second-kind sum into quarters multiplies them by powers of e^(i pi/4). Hence c
    // enters as i c, and the b, d combinations are rotated by e^(i pi/4) and e^(3i pi/4).
    const T ur = a[i0] - a[i2 + 1], ui = a[i0 + 1] + a[i2];   // a + i c
    const T u1r = a[i1] - a[i3 + 1], u1i = a[i1 + 1] + a[i3]; // b + i d
    const T vr = a[i0] + a[i2 + 1], vi = a[i0 + 1] - a[i2];   // a - i c
    const T v1r_ = a[i1] + a[i3 + 1], v1i_ = a[i1 + 1] - a[i3]; // b - i d

    const T pr = K<T>::c4 * (u1r - u1i), pi = K<T>::c4 * (u1r + u1i);       // e^(i pi/4) (b + i d)
    const T qr = K<T>::c4 * (-v1r_ - v1i_), qi = K<T>::c4 * (v1r_ - v1i_); // e^(3i pi/4) (b - i d)

    const T e0r = ur + pr, e0i = ui + pi;
    const T e1r = ur - pr, e1i = ui - pi;
    const T e2r = vr + qr, e2i = vi + qi;
    const T e3r = vr - qr, e3i = vi - qi;

    // e0, e1, e2 and e3 collect the bins 4m, 4m + 2, 4m + 1 and 4m + 3. The first two take v^j and
    // the last two v^3j, and the quarters holding 4m + 2 and 4m + 3 are left to second-kind
    // transforms.
    if constexpr (tw == Twiddle::unit)
    {
        a[i0] = e0r;
        a[i0 + 1] = e0i;
        a[i1] = e1r;
        a[i1 + 1] = e1i;
        a[i2] = e2r;
        a[i2 + 1] = e2i;
        a[i3] = e3r;
        a[i3 + 1] = e3i;
    }
    else
    {
        // v^(M/2) = e^(i pi/8) and v^(3M/2) = e^(3i pi/8), whose cosine and sine are (c8, s8) and
        // (s8, c8). The parameters are overwritten in place.
        if constexpr (tw == Twiddle::middle)
        {
            v1r = K<T>::c8;
            v1i = K<T>::s8;
            v3r = K<T>::s8;
            v3i = K<T>::c8;
        }
        a[i0] = v1r * e0r - v1i * e0i;
        a[i0 + 1] = v1r * e0i + v1i * e0r;
        a[i1] = v1r * e1r - v1i * e1i;
        a[i1 + 1] = v1r * e1i + v1i * e1r;
        a[i2] = v3r * e2r - v3i * e2i;
        a[i2 + 1] = v3r * e2i + v3i * e2r;
        a[i3] = v3r * e3r - v3i * e3i;
        a[i3 + 1] = v3r * e3i + v3i * e3r;
    }
}

/** One pass of the first kind over n reals (n >= 16), optionally on the conjugated input. */
template <typename T, bool conjugateInput>
void firstKindPass (int n, T* a)
{
    // Example: n = 32 (16 points) gives L = 8 and M = 4. Point 0 takes the unit butterfly and
    // point 2 the middle one, and the loop's single step p = 1 also covers the mirror point 3.
    const int L = n >> 2; // reals per quarter
    const int M = n >> 3; // points per quarter
    butterfly1<T, conjugateInput, Twiddle::unit> (a, 0, L);
    butterfly1<T, conjugateInput, Twiddle::middle> (a, M, L);

    const T step = T (halfPi / M); // 2 pi / N
    Recurrence<T> w1 (step), w3 (T (3) * step);
    // One recurrence step serves point p and its mirror M - p, so each sequence runs only M/2 - 1
    // steps.
    for (int p = 1; p < M / 2; ++p)
    {
        if (p == 1 || (p & 63) == 0)
        {
            w1.restart (p);
            w3.restart (p);
        }
        butterfly1<T, conjugateInput, Twiddle::general> (a, 2 * p, L, w1.re, w1.im, w3.re, w3.im);
        // Point M - p: w^(M-p) = i conj (w^p), w^(3(M-p)) = -i conj (w^3p).
        butterfly1<T, conjugateInput, Twiddle::general> (a, 2 * (M - p), L, w1.im, w1.re, -w3.im, -w3.re);
        w1.advance();
        w3.advance();
    }
}

/** One pass of the second kind over n reals (n >= 16). */
template <typename T>
void secondKindPass (int n, T* a)
{
    const int L = n >> 2;
    const int M = n >> 3;
    butterfly2<T, Twiddle::unit> (a, 0, L);
    butterfly2<T, Twiddle::middle> (a, M, L);

    const T step = T (halfPi / (n >> 2)); // pi / N
    Recurrence<T> v1 (step), v3 (T (3) * step);
    for (int p = 1; p < M / 2; ++p)
    {
        if (p == 1 || (p & 63) == 0)
        {
            v1.restart (p);
            v3.restart (p);
        }
        butterfly2<T, Twiddle::general> (a, 2 * p, L, v1.re, v1.im, v3.re, v3.im);
        // Point M - p: v^(M-p) = e^(i pi/4) conj (v^p), v^(3(M-p)) = e^(3i pi/4) conj (v^3p).
        const T m1r = K<T>::c4 * (v1.re + v1.im), m1i = K<T>::c4 * (v1.re - v1.im);
        const T m3r = K<T>::c4 * (v3.im - v3.re), m3i = K<T>::c4 * (v3.re + v3.im);
        butterfly2<T, Twiddle::general> (a, 2 * (M - p), L, m1r, m1i, m3r, m3i);
        v1.advance();
        v3.advance();
    }
}

/** 2-point transforms of the first kind (x0 + x1, x0 - x1) and the second kind
    (x0 + i x1, x0 - i x1). */
template <typename T>
inline void dft2 (T* a)
{
    const T xr = a[0] - a[2], xi = a[1] - a[3];
    a[0] += a[2];
    a[1] += a[3];
    a[2] = xr;
    a[3] = xi;
}

template <typename T>
inline void dft2Second (T* a)
{
    // i x1 is (-x1i, x1r), so a[0] - a[3] and a[1] + a[2] give x0 + i x1, and the other two sums
    // give x0 - i x1.
    const T xr = a[0] + a[3], xi = a[1] - a[2];
    a[0] -= a[3];
    a[1] += a[2];
    a[2] = xr;
    a[3] = xi;
}

template <typename T>
inline void swapPoints (T* a, int p, int q)
{
    const T re = a[2 * p], im = a[2 * p + 1];
    a[2 * p] = a[2 * q];
    a[2 * p + 1] = a[2 * q + 1];
    a[2 * q] = re;
    a[2 * q + 1] = im;
}

/** Advances a bit-reversed counter of a range whose highest bit is top. */
inline int nextReversed (int j, int top) noexcept
{
    // Adds 1 in reversed bit order: flip the highest bit and, while that cleared it (j < bit),
    // carry into the next lower bit. With top = 4 the counter runs 0, 4, 2, 6, 1, 5, 3, 7.
    int bit = top;
    j ^= bit;
    while (j < bit)
    {
        bit >>= 1;
        j ^= bit;
    }
    return j;
}

template <typename T>
inline void realSplit (int n, T* a, bool inverse)
{
    // Combines the points at array indices j and n - j (2 <= j < n/2) with the weights wr = (1 -
    // sin)/2 and wi = cos/2 of the angle j pi / n. The inverse uses the conjugate weight. Elements
    // 0, 1, n/2 and n/2 + 1 are not touched.
    const int nh = n >> 1;
    const T step = T (halfPi / nh); // pi / n per array index
    const T half = T (0.5);
    // j falls by 2 per pair, so the angle falls by two steps; hence the negative argument.
    const T twoSin = 2 * std::sin (T (-2) * step);

    auto apply = [&] (int j, T c, T s)
    {
        const int k = n - j;
        const T wr = half - half * s, wi = half * c;
        const T xr = a[j] - a[k], xi = a[j + 1] + a[k + 1];
        const T yr = inverse ? wr * xr + wi * xi : wr * xr - wi * xi;
        const T yi = inverse ? wr * xi - wi * xr : wr * xi + wi * xr;
        a[j] -= yr;
        a[j + 1] -= yi;
        a[k] += yr;
        a[k + 1] -= yi;
    };

    T prevC = 0, prevS = 0, c = 0, s = 0;
    int pair = 0;
    // Pairs run from j = n/2 - 2 down to 4 on the recurrence, restarted from exact values on the
    // first pair and every 128th. j = 2 is applied after the loop with exact values, and for n = 8
    // it is the only pair.
    int j = nh - 2;
    for (; j > 2; j -= 2, ++pair)
    {
        if ((pair & 127) == 0)
        {
            // prev takes the angle of the larger index j + 2, which matches the downward
            // direction.
            const T a0 = T (j + 2) * step, a1 = T (j) * step;
            prevC = std::cos (a0);
            prevS = std::sin (a0);
            c = std::cos (a1);
            s = std::sin (a1);
        }
        apply (j, c, s);
        const T nextC = prevC - twoSin * s;
        const T nextS = prevS + twoSin * c;
        prevC = c;
        prevS = s;
        c = nextC;
        s = nextS;
    }
    const T a2 = T (2) * step;
    apply (2, std::cos (a2), std::sin (a2));
}

template <typename T>
inline void rotation (int n, T* a, bool sine)
{
    // Each pair of reals j and n - j (1 <= j < n/2) is rotated with wr = (cos - sin)/2 and wi =
    // (cos + sin)/2 of the angle j pi / (2n). The middle element n/2 pairs with itself and is only
    // scaled by cos(pi/4).
    const T step = T (halfPi / n); // pi / (2n)
    const T half = T (0.5);
    const T twoSin = 2 * std::sin (step);

    auto apply = [&] (int j, T c, T s)
    {
        const int k = n - j;
        const T wr = half * (c - s), wi = half * (c + s);
        const T aj = a[j], ak = a[k];
        if (sine)
        {
            a[j] = wi * ak - wr * aj;
            a[k] = wr * ak + wi * aj;
        }
        else
        {
            a[j] = wr * aj + wi * ak;
            a[k] = wi * aj - wr * ak;
        }
    };

    T prevC = 1, prevS = 0, c = 1, s = 0;
    // For n = 4 the loop is empty, and j = 1 uses c8 and s8 exactly. That gives wr = c4 s8 and wi
    // = c4 c8, the constants dctsub4 uses.
    const int last = (n >> 1) - 1;
    for (int j = 1; j < last; ++j)
    {
        if (((j - 1) & 127) == 0)
        {
            const T a0 = T (j - 1) * step, a1 = T (j) * step;
            prevC = std::cos (a0);
            prevS = std::sin (a0);
            c = std::cos (a1);
            s = std::sin (a1);
        }
        apply (j, c, s);
        const T nextC = prevC - twoSin * s;
        const T nextS = prevS + twoSin * c;
        prevC = c;
        prevS = s;
        c = nextC;
        s = nextS;
    }
    const T al = T (last) * step;
    apply (last, std::cos (al), std::sin (al));
    a[n >> 1] *= K<T>::c4;
}

template <typename T>
inline void secondKindKernels (int n, T* a)
{
    using S = SplitRadix<T>;
    // Finishes a second-kind block of 64 or 128 reals after its pass. Its quarters are of kinds
    // (1, 0, 1, 0), so the fixed kernels alternate, unlike cftfx41, whose last quarter is first
    // kind.
    if (n == 128)
    {
        S::cftf161 (a);
        S::cftf162 (a + 32);
        S::cftf161 (a + 64);
        S::cftf162 (a + 96);
    }
    else
    {
        S::cftf081 (a);
        S::cftf082 (a + 16);
        S::cftf081 (a + 32);
        S::cftf082 (a + 48);
    }
}
} // namespace

//==============================================================================================
template <typename T>
void SplitRadix<T>::cdft (int n, int sign, T* a)
{
    // sign >= 0 gives the positive exponent; sign < 0 gives the negative one through the
    // conjugating path.
    if (sign >= 0)
        cftfsub (n, a);
    else
        cftbsub (n, a);
}

template <typename T>
void SplitRadix<T>::rdft (int n, int sign, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    if (sign >= 0)
    {
        // The complex step treats the reals as n/2 points. rftfsub needs n >= 8, so 4 reals skip
        // the split, and for n = 2 only the packing below runs.
        if (n > 4)
        {
            cftfsub (n, a);
            rftfsub (n, a);
        }
        else if (n == 4)
        {
            cftfsub (n, a);
        }
        // The two real end bins are packed into a[0] and a[1]; for n = 2 this is the whole
        // transform, taking [x0, x1] to [x0 + x1, x0 - x1].
        const T x = a[0] - a[1];
        a[0] += a[1];
        a[1] = x;
    }
    else
    {
        // For n = 2 these two lines alone take [x0 + x1, x0 - x1] back to [x0, x1].
        a[1] = T (0.5) * (a[0] - a[1]);
        a[0] -= a[1];
        if (n > 4)
        {
            rftbsub (n, a);
            cftbsub (n, a);
        }
        else if (n == 4)
        {
            cftbsub (n, a);
        }
    }
}

namespace
{
/** DCT-II/III (sine false) and DST-II/III (sine true): the same butterflies around the real
    transform, with the signs of the odd terms flipped for the sine. */
template <typename T, bool sine>
void trigonometricTransform (int n, int sign, T* a)
{
    using S = SplitRadix<T>;
    // Signs flip only in the sine case, so one body serves both transforms.
    auto flip = [] (T v) { return sine ? -v : v; };
    // The negative sign folds neighbours into sums and differences, runs the inverse split and
    // complex transform, and ends with the rotation. The non-negative sign runs the same stages in
    // the opposite order and then unfolds.
    if (sign < 0)
    {
        const T x = a[n - 1];
        for (int j = n - 2; j >= 2; j -= 2)
        {
            a[j + 1] = flip (a[j]) - a[j - 1];
            a[j] = sine ? a[j] - a[j - 1] : a[j] + a[j - 1];
        }
        a[1] = sine ? a[0] + x : a[0] - x;
        a[0] = sine ? a[0] - x : a[0] + x;
        if (n > 4)
        {
            S::rftbsub (n, a);
            S::cftbsub (n, a);
            sine ? S::dstsub (n, a) : S::dctsub (n, a);
        }
        else
        {
            // n = 2 needs only dctsub4 or dstsub4; n = 4 first adds the 2-point complex step.
            if (n == 4)
                S::cftbsub (n, a);
            sine ? S::dstsub4 (n, a) : S::dctsub4 (n, a);
        }
        return;
    }

    if (n > 4)
    {
        sine ? S::dstsub (n, a) : S::dctsub (n, a);
        S::cftfsub (n, a);
        S::rftfsub (n, a);
    }
    else
    {
        sine ? S::dstsub4 (n, a) : S::dctsub4 (n, a);
        if (n == 4)
            S::cftfsub (n, a);
    }
    const T x = a[0] - a[1];
    a[0] += a[1];
    for (int j = 2; j < n; j += 2)
    {
        a[j - 1] = flip (a[j]) - a[j + 1];
        a[j] = sine ? a[j] - a[j + 1] : a[j] + a[j + 1];
    }
    a[n - 1] = flip (x);
}

/** The complex transform by size: the first pass (on the conjugated input for the negative
    exponent), the middle passes, and the bit reversal (conjugating for the negative exponent;
    below 64 reals fixed kernels and permutations). */
template <typename T, bool backward>
void complexTransform (int n, T* a)
{
    using S = SplitRadix<T>;
    // Above 32 reals, a separate first pass covers the whole array. The rest is chosen by size:
    // cftrec4 from 1024 reals, cftleaf for 256 and 512, and cftfx41 for 64 and 128.
    if (n > 32)
    {
        // The backward path conjugates on input (cftb1st) and again in bitrv2conj, so
        // conj(DFT+(conj x)) yields the negative exponent while the middle passes stay unchanged.
        backward ? S::cftb1st (n, a) : S::cftmdl1 (n, a);
        if (n > 512)
            S::cftrec4 (n, a);
        else if (n > 128)
            S::cftleaf (n, 1, a);
        else
            S::cftfx41 (n, a);
        backward ? S::bitrv2conj (n, a) : S::bitrv2 (n, a);
    }
    else if (n == 32)
    {
        S::cftf161 (a);
        backward ? S::bitrv216neg (a) : S::bitrv216 (a);
    }
    else if (n == 16)
    {
        S::cftf081 (a);
        backward ? S::bitrv208neg (a) : S::bitrv208 (a);
    }
    else if (n == 8)
    {
        // The 4-point kernels differ only in the sign of the i (x1 - x3) term in the two odd
        // outputs.
        backward ? S::cftb040 (a) : S::cftf040 (a);
    }
    else if (n == 4)
    {
        // The 2-point sums x0 + x1 and x0 - x1 are the same for both exponents.
        S::cftx020 (a);
    }
}
} // namespace

template <typename T>
void SplitRadix<T>::ddct (int n, int sign, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    trigonometricTransform<T, false> (n, sign, a);
}

template <typename T>
void SplitRadix<T>::ddst (int n, int sign, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    trigonometricTransform<T, true> (n, sign, a);
}

template <typename T>
void SplitRadix<T>::dfct (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    // Uses a[0 .. n], n + 1 values. The fold leaves differences in the lower half and sums above,
    // with a[n] becoming a[0] + a[n], the first value of t. Each level transforms the lower m
    // values with ddct, reorders them with bitrv1, and moves half the work up for the next level.
    int m = n >> 1;
    for (int j = 0; j < m; ++j)
    {
        const int k = n - j;
        const T s = a[j] + a[k];
        a[j] -= a[k];
        a[k] = s;
    }
    T t = a[n];
    while (m >= 2)
    {
        ddct (m, 1, a);
        if (m > 2)
            bitrv1 (m, a);
        const int h = m >> 1;
        const T x = a[m];
        a[m] = a[0];
        a[0] = t - x;
        t += x;
        for (int j = 1; j < h; ++j)
        {
            const int k = m - j;
            const T mk = a[m + k], mj = a[m + j];
            a[m + j] = a[j];
            a[m + k] = a[k];
            a[j] = mk - mj;
            a[k] = mk + mj;
        }
        const T x2 = a[h];
        a[h] = a[m + h];
        a[m + h] = x2;
        m = h;
    }
    const T x = a[1];
    a[1] = a[0];
    a[0] = t + x;
    a[n] = t - x;
    // The final bitrv1 reorders the whole array; n = 2 needs none.
    if (n > 2)
        bitrv1 (n, a);
}

template <typename T>
void SplitRadix<T>::dfst (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    // a[0] takes the middle value a[m] and is rebuilt at each level. Output index 0 ends as 0,
    // which the final reversal leaves in place.
    int m = n >> 1;
    for (int j = 1; j < m; ++j)
    {
        const int k = n - j;
        const T d = a[j] - a[k];
        a[j] += a[k];
        a[k] = d;
    }
    a[0] = a[m];
    while (m >= 2)
    {
        ddst (m, 1, a);
        if (m > 2)
            bitrv1 (m, a);
        const int h = m >> 1;
        for (int j = 1; j < h; ++j)
        {
            const int k = m - j;
            const T mk = a[m + k], mj = a[m + j];
            a[m + j] = a[j];
            a[m + k] = a[k];
            a[j] = mk + mj;
            a[k] = mk - mj;
        }
        a[m] = a[0];
        a[0] = a[m + h];
        a[m + h] = a[h];
        m = h;
    }
    a[1] = a[0];
    a[0] = 0;
    if (n > 2)
        bitrv1 (n, a);
}

//==============================================================================================
template <typename T>
void SplitRadix<T>::cftfsub (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    complexTransform<T, false> (n, a);
}

template <typename T>
void SplitRadix<T>::cftbsub (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    complexTransform<T, true> (n, a);
}

template <typename T>
void SplitRadix<T>::rftfsub (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 8, 1 << 30));
    realSplit (n, a, false);
}

template <typename T>
void SplitRadix<T>::rftbsub (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 8, 1 << 30));
    realSplit (n, a, true);
}

template <typename T>
void SplitRadix<T>::dctsub (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 4, 1 << 30));
    rotation (n, a, false);
}

template <typename T>
void SplitRadix<T>::dstsub (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 4, 1 << 30));
    rotation (n, a, true);
}

template <typename T>
void SplitRadix<T>::dctsub4 (int n, T* a)
{
    assert (n == 2 || n == 4);
    if (n == 4)
    {
        const T c1 = K<T>::c4 * K<T>::s8, c2 = K<T>::c4 * K<T>::c8;
        const T x = c1 * a[1] + c2 * a[3];
        a[3] = c2 * a[1] - c1 * a[3];
        a[1] = x;
    }
    a[n >> 1] *= K<T>::c4;
}

template <typename T>
void SplitRadix<T>::dstsub4 (int n, T* a)
{
    assert (n == 2 || n == 4);
    if (n == 4)
    {
        const T c1 = K<T>::c4 * K<T>::s8, c2 = K<T>::c4 * K<T>::c8;
        const T x = c1 * a[3] + c2 * a[1];
        a[1] = c2 * a[3] - c1 * a[1];
        a[3] = x;
    }
    a[n >> 1] *= K<T>::c4;
}

template <typename T>
void SplitRadix<T>::bitrv1 (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 1, 1 << 30));
    // The last index, all ones, maps to itself, so the loop stops before it; swapping only when i
    // < j moves each pair once.
    const int top = n >> 1;
    int j = 0;
    for (int i = 0; i < n - 1; ++i)
    {
        if (i < j)
        {
            const T x = a[i];
            a[i] = a[j];
            a[j] = x;
        }
        j = nextReversed (j, top);
    }
}

template <typename T>
void SplitRadix<T>::bitrv2 (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    const int points = n >> 1;
    const int top = points >> 1;
    int j = 0;
    for (int i = 0; i < points - 1; ++i)
    {
        if (i < j)
            swapPoints (a, i, j);
        j = nextReversed (j, top);
    }
}

template <typename T>
void SplitRadix<T>::bitrv2conj (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 2, 1 << 30));
    const int points = n >> 1;
    const int top = points >> 1;
    int j = 0;
    // Every point is visited, including fixed points and the last one, because each needs its
    // imaginary part negated. The counter is not advanced after the last point.
    for (int i = 0; i < points; ++i)
    {
        if (i < j)
        {
            swapPoints (a, i, j);
            a[2 * i + 1] = -a[2 * i + 1];
            a[2 * j + 1] = -a[2 * j + 1];
        }
        else if (i == j)
        {
            a[2 * i + 1] = -a[2 * i + 1];
        }
        if (i < points - 1)
            j = nextReversed (j, top);
    }
}

template <typename T>
void SplitRadix<T>::bitrv216 (T* a)
{
    // These are the six pairs that 4-bit reversal exchanges; points 0, 6, 9 and 15 stay put.
    swapPoints (a, 1, 8);
    swapPoints (a, 2, 4);
    swapPoints (a, 3, 12);
    swapPoints (a, 5, 10);
    swapPoints (a, 7, 14);
    swapPoints (a, 11, 13);
}

template <typename T>
void SplitRadix<T>::bitrv216neg (T* a)
{
    // Bit reversal, then point p to 16 - p: the order of the negative exponent.
    bitrv216 (a);
    for (int p = 1; p < 8; ++p)
        swapPoints (a, p, 16 - p);
}

template <typename T>
void SplitRadix<T>::bitrv208 (T* a)
{
    swapPoints (a, 1, 4);
    swapPoints (a, 3, 6);
}

template <typename T>
void SplitRadix<T>::bitrv208neg (T* a)
{
    bitrv208 (a);
    for (int p = 1; p < 4; ++p)
        swapPoints (a, p, 8 - p);
}

template <typename T>
void SplitRadix<T>::cftmdl1 (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 16, 1 << 30));
    firstKindPass<T, false> (n, a);
}

template <typename T>
void SplitRadix<T>::cftmdl2 (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 16, 1 << 30));
    secondKindPass<T> (n, a);
}

template <typename T>
void SplitRadix<T>::cftb1st (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 16, 1 << 30));
    firstKindPass<T, true> (n, a);
}

template <typename T>
void SplitRadix<T>::cftrec4 (int n, T* a)
{
    assert (isPowerOfTwoIn (n, 256, 1 << 30));
    int m = n;
    // The caller has already run the top pass. This loop gives each last quarter its first-kind
    // pass down to a leaf of 256 or 512 reals. Example: with n = 2048 there is a pass on a[1536 ..
    // 2047] and then its leaf, after which cfttree handles the blocks at 1024 (kind 1), 512 (kind
    // 0) and 0 (kind 1).
    while (m > 512)
    {
        m >>= 2;
        cftmdl1 (m, &a[n - m]);
    }
    cftleaf (m, 1, &a[n - m]);
    int k = 0;
    // j is where the next leaf ends and k counts the leaves already done. cfttree runs every pass
    // whose block ends at j before cftleaf finishes the leaf below it.
    for (int j = n - m; j > 0; j -= m)
    {
        ++k;
        const int kind = cfttree (m, j, k, a);
        cftleaf (m, kind, &a[j - m]);
    }
}

template <typename T>
int SplitRadix<T>::cfttree (int n, int j, int k, T* a)
{
    assert (k >= 1 && j >= n);
    // When k is not a multiple of 4, the block ending at j is quarter 2, 1 or 0 of its parent (k
    // mod 4 = 1, 2, 3), of kind 1, 0 or 1, and only its own pass is due.
    if ((k & 3) != 0)
    {
        const int kind = k & 1;
        if (kind != 0)
            cftmdl1 (n, &a[j - n]);
        else
            cftmdl2 (n, &a[j - n]);
        return kind;
    }

    int s = n;
    int i = k;
    // Otherwise, each factor 4 in k adds a level of not-yet-started blocks ending at j. The
    // largest is placed by i's residue, and the nested ones are its last quarters, inheriting its
    // kind. Example: n = 8192, m = 512, k = 4, j = 6144 gives s = 2048 and kind 1, with passes on
    // a[4096 .. 6143] and then a[5632 .. 6143].
    while ((i & 3) == 0)
    {
        s <<= 2;
        i >>= 2;
    }
    const int kind = i & 1;
    // The loop stops above 128, so its last pass is at size m (256 or 512): the leaf's own top
    // pass.
    for (; s > 128; s >>= 2)
    {
        if (kind != 0)
            cftmdl1 (s, &a[j - s]);
        else
            cftmdl2 (s, &a[j - s]);
    }
    return kind;
}

template <typename T>
void SplitRadix<T>::cftleaf (int n, int kind, T* a)
{
    assert (n == 256 || n == 512);
    // The leaf's own top pass must already have run. The first three quarters are always of kinds
    // 1, 0, 1, and kind picks the last one.
    const int q = n >> 2;
    cftmdl1 (q, a);
    cftfx41 (q, a);
    cftmdl2 (q, a + q);
    secondKindKernels (q, a + q);
    cftmdl1 (q, a + 2 * q);
    cftfx41 (q, a + 2 * q);
    if (kind != 0)
    {
        cftmdl1 (q, a + 3 * q);
        cftfx41 (q, a + 3 * q);
    }
    else
    {
        cftmdl2 (q, a + 3 * q);
        secondKindKernels (q, a + 3 * q);
    }
}

template <typename T>
void SplitRadix<T>::cftfx41 (int n, T* a)
{
    assert (n == 64 || n == 128);
    // Quarters of kinds (1, 0, 1, 1) through the 32-real kernels for n = 128, or the 16-real ones
    // for n = 64.
    if (n == 128)
    {
        cftf161 (a);
        cftf162 (a + 32);
        cftf161 (a + 64);
        cftf161 (a + 96);
    }
    else
    {
        cftf081 (a);
        cftf082 (a + 16);
        cftf081 (a + 32);
        cftf081 (a + 48);
    }
}

template <typename T>
void SplitRadix<T>::cftf161 (T* a)
{
    using C = K<T>;
    // w = e^(i pi/8): w^1, w^3 for point 1; w^3, w^9 for point 3 (its mirror).
    butterfly1<T, false, Twiddle::unit> (a, 0, 8);
    butterfly1<T, false, Twiddle::general> (a, 2, 8, C::c8, C::s8, C::s8, C::c8);
    butterfly1<T, false, Twiddle::middle> (a, 4, 8);
    butterfly1<T, false, Twiddle::general> (a, 6, 8, C::s8, C::c8, -C::c8, -C::s8);
    // Then the four 2-point quarters, of kinds 1, 0, 1, 1 as in any first-kind block.
    butterfly1<T, false, Twiddle::unit> (a, 0, 2);
    butterfly2<T, Twiddle::unit> (a, 8, 2);
    butterfly1<T, false, Twiddle::unit> (a, 16, 2);
    butterfly1<T, false, Twiddle::unit> (a, 24, 2);
}

template <typename T>
void SplitRadix<T>::cftf162 (T* a)
{
    using C = K<T>;
    // v = e^(i pi/16): v^1, v^3 for point 1; v^3, v^9 for point 3.
    butterfly2<T, Twiddle::unit> (a, 0, 8);
    butterfly2<T, Twiddle::general> (a, 2, 8, C::c16, C::s16, C::c316, C::s316);
    butterfly2<T, Twiddle::middle> (a, 4, 8);
    butterfly2<T, Twiddle::general> (a, 6, 8, C::c316, C::s316, -C::s16, C::c16);
    // Here the quarters are of kinds 1, 0, 1, 0, as a second-kind block requires.
    butterfly1<T, false, Twiddle::unit> (a, 0, 2);
    butterfly2<T, Twiddle::unit> (a, 8, 2);
    butterfly1<T, false, Twiddle::unit> (a, 16, 2);
    butterfly2<T, Twiddle::unit> (a, 24, 2);
}

template <typename T>
void SplitRadix<T>::cftf081 (T* a)
{
    butterfly1<T, false, Twiddle::unit> (a, 0, 4);
    butterfly1<T, false, Twiddle::middle> (a, 2, 4);
    // The 1-point quarters are finished with dft2 or dft2Second, again of kinds 1, 0, 1, 1.
    dft2 (a);
    dft2Second (a + 4);
    dft2 (a + 8);
    dft2 (a + 12);
}

template <typename T>
void SplitRadix<T>::cftf082 (T* a)
{
    butterfly2<T, Twiddle::unit> (a, 0, 4);
    butterfly2<T, Twiddle::middle> (a, 2, 4);
    dft2 (a);
    dft2Second (a + 4);
    dft2 (a + 8);
    dft2Second (a + 12);
}

template <typename T>
void SplitRadix<T>::cftf040 (T* a)
{
    // Output is in natural order. X1 = (x0 - x2) + i (x1 - x3) is the positive exponent; cftb040
    // uses -i in X1 and X3.
    const T x0r = a[0] + a[4], x0i = a[1] + a[5];
    const T x1r = a[0] - a[4], x1i = a[1] - a[5];
    const T x2r = a[2] + a[6], x2i = a[3] + a[7];
    const T x3r = a[2] - a[6], x3i = a[3] - a[7];
    a[0] = x0r + x2r;
    a[1] = x0i + x2i;
    a[2] = x1r - x3i;
    a[3] = x1i + x3r;
    a[4] = x0r - x2r;
    a[5] = x0i - x2i;
    a[6] = x1r + x3i;
    a[7] = x1i - x3r;
}

template <typename T>
void SplitRadix<T>::cftb040 (T* a)
{
    const T x0r = a[0] + a[4], x0i = a[1] + a[5];
    const T x1r = a[0] - a[4], x1i = a[1] - a[5];
    const T x2r = a[2] + a[6], x2i = a[3] + a[7];
    const T x3r = a[2] - a[6], x3i = a[3] - a[7];
    a[0] = x0r + x2r;
    a[1] = x0i + x2i;
    a[2] = x1r + x3i;
    a[3] = x1i - x3r;
    a[4] = x0r - x2r;
    a[5] = x0i - x2i;
    a[6] = x1r - x3i;
    a[7] = x1i + x3r;
}

template <typename T>
void SplitRadix<T>::cftx020 (T* a)
{
    dft2 (a);
}

template struct SplitRadix<float>;
template struct SplitRadix<double>;
} // namespace zdsp::fftdetail

//==============================================================================================
// The exported routines: argument checks over the unchecked kernels.
namespace zdsp
{
namespace
{
using fftdetail::isPowerOfTwoIn;
constexpr long long maxSize = 1LL << 30;

template <typename T>
bool cfttreeArgumentsValid (int n, int j, int k, const T* a)
{
    // k < 1 is refused because with k = 0 the factor-4 loop in cfttree never ends. s repeats
    // cfttree's block size in 64 bits, and s <= j keeps a[j - s] inside the array.
    if (a == nullptr || ! isPowerOfTwoIn (n, 256, maxSize) || k < 1)
        return false;
    long long s = n;
    for (int i = k; (i & 3) == 0; i >>= 2)
        s <<= 2;
    return s <= j && j <= maxSize;
}
} // namespace

// One wrapper per routine: a null array or a size outside [lo, hi] (powers of two) does nothing.
#define ZDSP_SIZED_KERNEL(T, name, lo, hi)                                                       \
    void name (int n, T* a)                                                                      \
    {                                                                                            \
        if (a != nullptr && isPowerOfTwoIn (n, lo, hi))                                          \
            fftdetail::SplitRadix<T>::name (n, a);                                               \
    }
// cdft, rdft, ddct and ddst accept any sign; only the pointer and size are checked.
#define ZDSP_SIGNED_KERNEL(T, name)                                                              \
    void name (int n, int sign, T* a)                                                            \
    {                                                                                            \
        if (a != nullptr && isPowerOfTwoIn (n, 2, maxSize))                                      \
            fftdetail::SplitRadix<T>::name (n, sign, a);                                         \
    }
#define ZDSP_FIXED_KERNEL(T, name)                                                               \
    void name (T* a)                                                                             \
    {                                                                                            \
        if (a != nullptr)                                                                        \
            fftdetail::SplitRadix<T>::name (a);                                                  \
    }

// cfttree answers -1 for refused arguments, a value no kind takes.
#define ZDSP_DEFINE_FFT_KERNELS(T)                                                               \
    ZDSP_SIGNED_KERNEL (T, cdft)                                                                 \
    ZDSP_SIGNED_KERNEL (T, rdft)                                                                 \
    ZDSP_SIGNED_KERNEL (T, ddct)                                                                 \
    ZDSP_SIGNED_KERNEL (T, ddst)                                                                 \
    ZDSP_SIZED_KERNEL (T, dfct, 2, maxSize)                                                      \
    ZDSP_SIZED_KERNEL (T, dfst, 2, maxSize)                                                      \
    ZDSP_SIZED_KERNEL (T, cftfsub, 2, maxSize)                                                   \
    ZDSP_SIZED_KERNEL (T, cftbsub, 2, maxSize)                                                   \
    ZDSP_SIZED_KERNEL (T, rftfsub, 8, maxSize)                                                   \
    ZDSP_SIZED_KERNEL (T, rftbsub, 8, maxSize)                                                   \
    ZDSP_SIZED_KERNEL (T, dctsub, 4, maxSize)                                                    \
    ZDSP_SIZED_KERNEL (T, dctsub4, 2, 4)                                                         \
    ZDSP_SIZED_KERNEL (T, dstsub, 4, maxSize)                                                    \
    ZDSP_SIZED_KERNEL (T, dstsub4, 2, 4)                                                         \
    ZDSP_SIZED_KERNEL (T, bitrv1, 1, maxSize)                                                    \
    ZDSP_SIZED_KERNEL (T, bitrv2, 2, maxSize)                                                    \
    ZDSP_SIZED_KERNEL (T, bitrv2conj, 2, maxSize)                                                \
    ZDSP_FIXED_KERNEL (T, bitrv216)                                                              \
    ZDSP_FIXED_KERNEL (T, bitrv216neg)                                                           \
    ZDSP_FIXED_KERNEL (T, bitrv208)                                                              \
    ZDSP_FIXED_KERNEL (T, bitrv208neg)                                                           \
    ZDSP_SIZED_KERNEL (T, cftmdl1, 16, maxSize)                                                  \
    ZDSP_SIZED_KERNEL (T, cftmdl2, 16, maxSize)                                                  \
    ZDSP_SIZED_KERNEL (T, cftb1st, 16, maxSize)                                                  \
    ZDSP_SIZED_KERNEL (T, cftrec4, 256, maxSize)                                                 \
    ZDSP_SIZED_KERNEL (T, cftfx41, 64, 128)                                                      \
    ZDSP_FIXED_KERNEL (T, cftf161)                                                               \
    ZDSP_FIXED_KERNEL (T, cftf162)                                                               \
    ZDSP_FIXED_KERNEL (T, cftf081)                                                               \
    ZDSP_FIXED_KERNEL (T, cftf082)                                                               \
    ZDSP_FIXED_KERNEL (T, cftf040)                                                               \
    ZDSP_FIXED_KERNEL (T, cftb040)                                                               \
    ZDSP_FIXED_KERNEL (T, cftx020)                                                               \
    int cfttree (int n, int j, int k, T* a)                                                      \
    {                                                                                            \
        if (! cfttreeArgumentsValid (n, j, k, a))                                                \
            return -1;                                                                           \
        return fftdetail::SplitRadix<T>::cfttree (n, j, k, a);                                   \
    }                                                                                            \
    void cftleaf (int n, int kind, T* a)                                                         \
    {                                                                                            \
        if (a != nullptr && (n == 256 || n == 512))                                              \
            fftdetail::SplitRadix<T>::cftleaf (n, kind, a);                                      \
    }

// Defines the full set for both element types as free functions in zdsp.
ZDSP_DEFINE_FFT_KERNELS (double)
ZDSP_DEFINE_FFT_KERNELS (float)

#undef ZDSP_DEFINE_FFT_KERNELS
#undef ZDSP_SIZED_KERNEL
#undef ZDSP_SIGNED_KERNEL
#undef ZDSP_FIXED_KERNEL
} // namespace zdsp
