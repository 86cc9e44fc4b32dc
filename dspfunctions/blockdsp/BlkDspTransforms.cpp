/*
 * Maps the BlkDsp transforms onto the split-radix kernels for float and double. Each public method
 * forwards to a template that checks the pointer and a power-of-two size, then adjusts signs,
 * order or scale around a single kernel call. The forward transforms only change the sign or
 * position of kernel outputs. The inverses rescale by 1/n or 2/n. Sizes count complex points for
 * fft and ifft (2n values), reals for the others, and n + 1 values for the symmetric pair.
 */
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/SplitRadixFFT.h"

// Thin layers over the kernels that turn their conventions into the usual DFT (negative
// exponent forward) and make every inverse exact. Invalid sizes leave the block untouched.
namespace zdsp
{
namespace
{
using fftdetail::isPowerOfTwoIn;
// The largest size in reals; complex sizes stop at half of it because n points occupy 2n values.
constexpr long long maxSize = 1LL << 30;

template <typename T>
using Kernels = fftdetail::SplitRadix<T>;

template <typename T>
void scale (T* x, int n, T s)
{
    for (int i = 0; i < n; ++i)
        x[i] *= s;
}

template <typename T>
void negateOddFromThree (T* x, int n)
{
    for (int i = 3; i < n; i += 2)
        x[i] = -x[i];
}

template <typename T>
void forwardComplex (T* x, int n)
{
    // cdft with sign -1 takes the conjugating path, which gives the negative exponent. One point
    // is its own transform, so n = 1 is skipped here but accepted by the inverse, which then only
    // scales by 1.
    if (x != nullptr && isPowerOfTwoIn (n, 2, maxSize / 2))
        Kernels<T>::cdft (2 * n, -1, x);
}

template <typename T>
void inverseComplex (T* x, int n)
{
    if (x == nullptr || ! isPowerOfTwoIn (n, 1, maxSize / 2))
        return;
    if (n > 1)
        Kernels<T>::cdft (2 * n, 1, x);
    scale (x, 2 * n, T (1) / T (n));
}

template <typename T>
bool realSizeValid (const T* x, int n)
{
    return x != nullptr && isPowerOfTwoIn (n, 2, maxSize);
}

template <typename T>
void forwardReal (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    Kernels<T>::rdft (n, 1, x);
    negateOddFromThree (x, n);
}

template <typename T>
void inverseReal (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    // Scaling by 2/n before the backward kernel makes the round trip exact. For n = 2 the factor
    // is 1, and the kernel alone maps [x0 + x1, x0 - x1] back to [x0, x1].
    scale (x, n, T (2) / T (n));
    negateOddFromThree (x, n);
    Kernels<T>::rdft (n, -1, x);
}

template <typename T>
void forwardSymmetric (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    // x holds n + 1 values because the kernel reads and writes x[n]. Here the interior terms are
    // doubled; the inverse instead halves the two ends before the same kernel and divides all n +
    // 1 values by n.
    for (int i = 1; i < n; ++i)
        x[i] *= T (2);
    Kernels<T>::dfct (n, x);
}

template <typename T>
void inverseSymmetric (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    x[0] *= T (0.5);
    x[n] *= T (0.5);
    Kernels<T>::dfct (n, x);
    scale (x, n + 1, T (1) / T (n));
}

template <typename T>
void forwardCosine (T* x, int n)
{
    if (realSizeValid (x, n))
        Kernels<T>::ddct (n, -1, x);
}

template <typename T>
void inverseCosine (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    x[0] *= T (0.5);
    Kernels<T>::ddct (n, 1, x);
    scale (x, n, T (2) / T (n));
}

template <typename T>
void forwardSine (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    Kernels<T>::ddst (n, -1, x);
    // The kernel leaves S[n] in x[0]: rotate it to the end.
    const T last = x[0];
    for (int i = 0; i < n - 1; ++i)
        x[i] = x[i + 1];
    x[n - 1] = last;
}

template <typename T>
void inverseSine (T* x, int n)
{
    if (! realSizeValid (x, n))
        return;
    // The inverse moves the last coefficient back into x[0] at half weight before running the
    // opposite-sign kernel and the 2/n scale.
    const T t = x[n - 1];
    for (int i = n - 1; i > 0; --i)
        x[i] = x[i - 1];
    x[0] = t * T (0.5);
    Kernels<T>::ddst (n, 1, x);
    scale (x, n, T (2) / T (n));
}
} // namespace

void BlkDsp::fft (float* x, int n) { forwardComplex (x, n); }
void BlkDsp::fft (double* x, int n) { forwardComplex (x, n); }
void BlkDsp::ifft (float* x, int n) { inverseComplex (x, n); }
void BlkDsp::ifft (double* x, int n) { inverseComplex (x, n); }
void BlkDsp::realfft (float* x, int n) { forwardReal (x, n); }
void BlkDsp::realfft (double* x, int n) { forwardReal (x, n); }
void BlkDsp::realifft (float* x, int n) { inverseReal (x, n); }
void BlkDsp::realifft (double* x, int n) { inverseReal (x, n); }
void BlkDsp::realsymfft (float* x, int n) { forwardSymmetric (x, n); }
void BlkDsp::realsymfft (double* x, int n) { forwardSymmetric (x, n); }
void BlkDsp::realsymifft (float* x, int n) { inverseSymmetric (x, n); }
void BlkDsp::realsymifft (double* x, int n) { inverseSymmetric (x, n); }
void BlkDsp::dct (float* x, int n) { forwardCosine (x, n); }
void BlkDsp::dct (double* x, int n) { forwardCosine (x, n); }
void BlkDsp::idct (float* x, int n) { inverseCosine (x, n); }
void BlkDsp::idct (double* x, int n) { inverseCosine (x, n); }
void BlkDsp::dst (float* x, int n) { forwardSine (x, n); }
void BlkDsp::dst (double* x, int n) { forwardSine (x, n); }
void BlkDsp::idst (float* x, int n) { inverseSine (x, n); }
void BlkDsp::idst (double* x, int n) { inverseSine (x, n); }

// No-ops: the kernels compute their twiddles from sines and cosines as they go, so there is
// nothing to build or release.
void BlkDsp::PrepareTransforms() {}
void BlkDsp::UnPrepareTransforms() {}

void BlkDsp::mul (float* x, float c, int n)
{
    if (x != nullptr)
        scale (x, n, c);
}

void BlkDsp::cpxconj (float* x, int n)
{
    if (x == nullptr)
        return;
    // A long long index keeps 2i + 1 from exceeding int for n near its limit; n <= 0 skips the
    // loop.
    for (long long i = 0; i < n; ++i)
        x[2 * i + 1] = -x[2 * i + 1];
}
} // namespace zdsp
