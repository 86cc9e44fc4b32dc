/*
 * Runs overlap-save FFT convolution with a cached low-pass kernel while up- and down-sampling by
 * integer factors. The constructor derives block sizes, the carried input length, latency and FFT
 * objects from the filter and the factors. process fills the current block through copyInput. Each
 * full block goes through processBlock, which does a forward FFT, spectrum expansion, the kernel
 * product and an inverse FFT. emitOutput then skips latency and picks output samples. mCurInput
 * and mCurOutput swap after each block, and clear restores the start state.
 */
#include "samples/resampler/CDSPBlockConvolver.h"

#include <algorithm>
#include <cstring>

namespace zrs
{
CDSPBlockConvolver::CDSPBlockConvolver (CDSPFIRFilter& filter, int upFactor, int downFactor, double prevLatency)
    : mFilter (&filter),
      mUpFactor (upFactor),
      mDownFactor (downFactor)
{
    const int kernelLen = filter.getKernelLen();
    const int blockLenBits = filter.getBlockLenBits();
    // FFT length in up-sampled samples: B = 10 gives 2048.
    mBlockLen2 = 1 << (blockLenBits + 1);

    int fftInBits;
    mUpShift = getPowerOfTwoShift (upFactor);

    if (mUpShift >= 0)
    {
        // The non-negative branch treats the factor as 1 << mUpShift, and only input-rate samples
        // are carried. For example, kernel 201 and up 2 give (200 + 1) >> 1 = 100 carried, a block
        // of 2048 - 200 = 1848, and a 1024-point input FFT holding 924 new samples plus 100 old
        // ones.
        mPrevInputLen = (kernelLen - 1 + upFactor - 1) >> mUpShift;
        mBlockLen = mBlockLen2 - mPrevInputLen * upFactor;
        fftInBits = blockLenBits + 1 - mUpShift;
    }
    else
    {
        // Zeros are stuffed in time, so the input FFT has full length and the carried samples are
        // up-sampled ones.
        mPrevInputLen = kernelLen - 1;
        mBlockLen = mBlockLen2 - mPrevInputLen;
        fftInBits = blockLenBits + 1;
    }

    mOutOffset = filter.getLatency();

    // The earlier stages' fraction is moved to the up-sampled rate. Its whole part joins mLatency;
    // the rest, divided by the down factor, goes on through getLatencyFrac. For example,
    // prevLatency 0.3 and up 2 give x = 0.6 and xi = 0.
    const double x = prevLatency * upFactor + filter.getLatencyFrac();
    const int xi = (int) x;
    mLatencyFrac = (x - xi) / downFactor;
    // One whole block is dropped because emitOutput reads the previous block's result, plus the
    // kernel's half length and xi.
    mLatency = mBlockLen + filter.getLatency() + xi;

    mInputDelay = 0;
    mDownSkipInit = 0;

    int fftOutBits;
    mDownShift = getPowerOfTwoShift (downFactor);

    if (mDownShift >= 0)
    {
        fftOutBits = blockLenBits + 1 - mDownShift;

        if (downFactor > 1 && mUpShift <= 0)
        {
            // Blocks must advance by whole output samples so the picked phase never drifts, and
            // the first kept sample must land on a picked position.
            const int r = mBlockLen % downFactor;
            // With kernel 199 and up 1, the block is 2048 - 198 = 1850; down 4 gives r = 2, so 200
            // samples are carried and the block is 1848.
            mPrevInputLen += r;
            mBlockLen -= r;
            mLatency -= r;

            // Since mOutOffset equals the filter latency, this is xi mod down. For example, xi = 1
            // and down 4 delay the input by 3 zeros.
            const int q = (xi + filter.getLatency() - mOutOffset) % downFactor;
            if (q != 0)
                mInputDelay = downFactor - q;
        }
    }
    else
    {
        fftOutBits = blockLenBits + 1;
    }

    mFFTInKeeper.reset (new CDSPRealFFTKeeper (fftInBits));
    mFFTIn = mFFTInKeeper->get();

    // Both transforms have the same size when the up and down shifts match, and then one object
    // serves both.
    if (fftOutBits == fftInBits)
    {
        mFFTOut = mFFTIn;
    }
    else
    {
        mFFTOutKeeper.reset (new CDSPRealFFTKeeper (fftOutBits));
        mFFTOut = mFFTOutKeeper->get();
    }

    // One buffer holds two FFT blocks followed by the carried input; the three pointers slice it.
    mWorkBlocks.alloc ((size_t) (2 * mBlockLen2 + mPrevInputLen));
    mCurInput = mWorkBlocks;
    mCurOutput = mWorkBlocks + mBlockLen2;
    mPrevInput = mWorkBlocks + 2 * mBlockLen2;

    clear();
}

CDSPBlockConvolver::~CDSPBlockConvolver()
{
    mFilter->unref();
}

int CDSPBlockConvolver::getInLenBeforeOutPos (int reqOutPos) const
{
    // Maps the output position to up-sampled time (position times down, plus the latency and the
    // scaled fraction), then divides by the up factor.
    return (int) (mDownFactor * mLatencyFrac / mUpFactor
                  + ((double) reqOutPos * mDownFactor + mLatency) / mUpFactor);
}

int CDSPBlockConvolver::getMaxOutLen (int maxInLen) const
{
    const long long up = (long long) maxInLen * mUpFactor;
    // Rounds up: 100 input samples with up 1 and down 3 give 34.
    return (int) ((up + mDownFactor - 1) / mDownFactor);
}

void CDSPBlockConvolver::clear()
{
    std::memset (mPrevInput, 0, sizeof (double) * (size_t) mPrevInputLen);
    mLatencyLeft = mLatency;
    // The first mInputDelay slots are zeroed and counted as already filled, which shifts the phase
    // of every picked sample.
    std::memset (mCurInput, 0, sizeof (double) * (size_t) mInputDelay);
    mInDataLeft = mBlockLen - mInputDelay;
    mUpSkip = 0;
    mDownSkip = mDownSkipInit;
}

void CDSPBlockConvolver::copyInput (double*& ip, int offset, int count)
{
    // In this branch offset and count stay multiples of the up factor, because the block and each
    // request (l times up) are. The input is stored at input rate, since the spectrum does the
    // up-sampling.
    if (mUpShift >= 0)
    {
        const int n = count >> mUpShift;
        std::memcpy (mCurInput + (offset >> mUpShift), ip, sizeof (double) * (size_t) n);
        ip += n;
        return;
    }

    // Every input sample followed by (up factor - 1) zeros; zeros owed at a block's end carry over.
    double* dst = mCurInput + offset;
    double* const end = dst + count;

    while (dst < end)
    {
        if (mUpSkip > 0)
        {
            const int z = std::min (mUpSkip, (int) (end - dst));
            std::memset (dst, 0, sizeof (double) * (size_t) z);
            dst += z;
            mUpSkip -= z;
            continue;
        }

        *dst++ = *ip++;
        // mUpSkip survives across calls, so zeros owed at the end of a request continue into the
        // next one.
        mUpSkip = mUpFactor - 1;
    }
}

void CDSPBlockConvolver::processBlock()
{
    const int e = mUpShift >= 0 ? (mBlockLen >> mUpShift) : mBlockLen;

    // The block is [new input | end of the previous input]: circularly the old samples come first.
    std::memcpy (mCurInput + e, mPrevInput, sizeof (double) * (size_t) mPrevInputLen);
    // The order matters: the old carried samples are placed first, then overwritten by the last
    // samples of this block's new input.
    std::memcpy (mPrevInput, mCurInput + e - mPrevInputLen, sizeof (double) * (size_t) mPrevInputLen);

    mFFTIn->forward (mCurInput);

    if (mUpShift > 0)
    {
        // Zero stuffing repeats the spectrum: mirror it to twice the length, then copy halves.
        int t = mFFTIn->getLen();
        double* const p = mCurInput;
        const double nyquist = p[1];
        const int half = t / 2;

        for (int j = 1; j < half; ++j)
        {
            p[2 * (half + j)] = p[2 * (half - j)];
            p[2 * (half + j) + 1] = -p[2 * (half - j) + 1];
        }

        // The packed Nyquist value moves to bin t. The doubled spectrum's Nyquist slot then takes
        // the image of DC, p[0].
        p[t] = nyquist;
        p[t + 1] = 0.0;
        p[1] = p[0];
        t *= 2;

        for (int shift = 1; shift < mUpShift; ++shift)
        {
            std::memcpy (p + t, p, sizeof (double) * (size_t) t);
            // The copied slot is the imaginary part of bin t, an image of DC, so it must be zero.
            p[t + 1] = 0.0;
            t *= 2;
        }
    }

    const double* const kernel = mFilter->getKernelBlock();
    const int outLen = mFFTOut->getLen();

    for (int i = 0; i < outLen; ++i)
        mCurInput[i] *= kernel[i];

    if (mDownShift > 0)
        mCurInput[1] = mCurInput[outLen] * kernel[outLen];

    mFFTOut->inverse (mCurInput);
}

int CDSPBlockConvolver::emitOutput (int offset, int count, double* op)
{
    int written = 0;

    if (offset < 0)
    {
        if (offset + count <= 0)
        {
            // All of the range lies before this block, so it is read from the buffer's tail.
            offset += mBlockLen2;
        }
        else
        {
            // The part before zero is emitted from the tail first; the rest follows from position
            // 0.
            written = emitOutput (offset + mBlockLen2, -offset, op);
            count += offset;
            offset = 0;
        }
    }

    // Up-sampled positions still owed to latency are consumed before anything is written.
    if (mLatencyLeft > 0)
    {
        if (mLatencyLeft >= count)
        {
            mLatencyLeft -= count;
            return written;
        }

        offset += mLatencyLeft;
        count -= mLatencyLeft;
        mLatencyLeft = 0;
    }

    op += written;

    if (mDownFactor == 1)
    {
        std::memcpy (op, mCurOutput + offset, sizeof (double) * (size_t) count);
        return written + count;
    }

    if (mDownShift > 0)
    {
        // The distance to the next multiple of the down factor. For example, offset 5 and down 4
        // give skip 3, so reading starts at index 2.
        const int skip = (mDownFactor - (offset & (mDownFactor - 1))) & (mDownFactor - 1);

        if (skip >= count)
            return written;

        const int n = (count - skip + mDownFactor - 1) >> mDownShift;
        std::memcpy (op, mCurOutput + ((offset + skip) >> mDownShift), sizeof (double) * (size_t) n);
        return written + n;
    }

    const double* src = mCurOutput + offset + mDownSkip;
    const int n = (count + mDownFactor - 1 - mDownSkip) / mDownFactor;

    for (int j = 0; j < n; ++j)
        op[j] = src[j * mDownFactor];

    // Carries the picking phase. For example, down 3, count 10 and skip 0 pick 4 samples at 0, 3,
    // 6 and 9, which leaves mDownSkip at 2.
    mDownSkip += mDownFactor * n - count;
    return written + n;
}

int CDSPBlockConvolver::process (double* ip, int l, double*& op)
{
    double* const out = op;
    int written = 0;
    // Input samples are counted as up-sampled positions throughout.
    int m = l * mUpFactor;

    while (m > 0)
    {
        const int offset = mBlockLen - mInDataLeft;

        if (m < mInDataLeft)
        {
            // A partial fill emits at once, still from the previous block's result.
            mInDataLeft -= m;
            copyInput (ip, offset, m);
            written += emitOutput (offset - mOutOffset, m, out + written);
            break;
        }

        const int b = mInDataLeft;
        m -= b;
        mInDataLeft = mBlockLen;
        copyInput (ip, offset, b);
        processBlock();
        written += emitOutput (offset - mOutOffset, b, out + written);
        // The block just computed becomes the output that later fills read.
        std::swap (mCurInput, mCurOutput);
    }

    return written;
}
} // namespace zrs
