/*
 * Halves the sample rate by splitting the input into even and odd sample buffers and filtering
 * with a half-band kernel taken from CDSPHBUpsampler. process fills both buffers pairwise and
 * carries a lone even sample over to the next call. produce runs the length-specific convolveDown
 * over every pair that has its full lookahead, and the leading latency outputs are then dropped.
 */
#include "samples/resampler/CDSPHBDownsampler.h"

#include <algorithm>

namespace zrs
{
namespace
{
template <int N>
void convolveDown (double* op, const double* even, const double* odd, const double* c, int count, int& readPos)
{
    int rp = readPos;

    for (int j = 0; j < count; ++j)
    {
        // With o at odd[i], o[-1-k] is x[2i-1-2k] and o[k] is x[2i+1+2k]. Reads reach rp + 2N - 1,
        // which can run into the mirror area past kBufLen.
        const double* o = odd + rp + N;   // odd[i]: x[2i+1]
        double s = even[rp + N];          // x[2i]

        for (int k = 0; k < N; ++k)
            s += c[k] * (o[-1 - k] + o[k]);

        op[j] = s;
        rp = (rp + 1) & 1023;
    }

    readPos = rp;
}

using DownConvFn = void (*) (double*, const double*, const double*, const double*, int, int&);

constexpr DownConvFn FltConvFn[CDSPHBUpsampler::kMaxKernel] = {
    convolveDown<1>, convolveDown<2>, convolveDown<3>, convolveDown<4>, convolveDown<5>,
    convolveDown<6>, convolveDown<7>, convolveDown<8>, convolveDown<9>, convolveDown<10>,
    convolveDown<11>, convolveDown<12>, convolveDown<13>, convolveDown<14>
};
} // namespace

CDSPHBDownsampler::CDSPHBDownsampler (int steepIndex, bool isThird, double prevLatency)
{
    const double* coeffs = nullptr;
    CDSPHBUpsampler::getKernel (steepIndex, isThird, coeffs, mFltLen);
    std::copy (coeffs, coeffs + mFltLen, mFlt);
    mConvFn = FltConvFn[mFltLen - 1];

    mLatency = (int) (prevLatency * 0.5);
    mLatencyFrac = prevLatency * 0.5 - mLatency;
    // Reading starts mFltLen slots before the end, and clear zeroes those slots. The first
    // output's centre therefore falls on slot kBufLen, and zeros stand for the samples before the
    // first input.
    mReadStart = kBufLen - mFltLen;

    clear();
}

int CDSPHBDownsampler::getInLenBeforeOutPos (int reqOutPos) const
{
    return (int) (2.0 * (reqOutPos + mLatency + mLatencyFrac)) + 2 * mFltLen - 1;
}

void CDSPHBDownsampler::clear()
{
    mLatencySkip = mLatency;
    mBufLeft = 0;
    mWritePosEven = 0;
    mWritePosOdd = 0;
    mReadPos = mReadStart;
    std::fill (mBufEven + mReadStart, mBufEven + kBufLen, 0.0);
    std::fill (mBufOdd + mReadStart, mBufOdd + kBufLen, 0.0);
}

void CDSPHBDownsampler::writeSample (double* buf, int pos, double value) noexcept
{
    writeMirrored (buf, kBufLen, 2 * mFltLen - 1, pos, &value, 1);
}

double* CDSPHBDownsampler::produce (double* op)
{
    if (mBufLeft > mFltLen - 1)
    {
        // Each output needs its own pair plus mFltLen - 1 pairs after it, so those last pairs wait
        // for the next block.
        const int count = mBufLeft - (mFltLen - 1);
        mConvFn (op, mBufEven, mBufOdd, mFlt, count, mReadPos);
        op += count;
        mBufLeft = mFltLen - 1;
    }

    return op;
}

int CDSPHBDownsampler::process (double* ip, int l, double*& op0)
{
    double* op = op0;

    // An odd count last time left the even buffer one sample ahead.
    if (l > 0 && mWritePosEven != mWritePosOdd)
    {
        writeSample (mBufOdd, mWritePosOdd, *ip++);
        mWritePosOdd = (mWritePosOdd + 1) & (kBufLen - 1);
        ++mBufLeft;
        --l;
        op = produce (op);
    }

    while (l >= 2)
    {
        // A block stops at the buffer end so that writes never wrap mid-block. It also stops at
        // mReadStart - mBufLeft so unread pairs are not overwritten.
        const int b = std::min ({ l / 2, kBufLen - mWritePosOdd, mReadStart - mBufLeft });

        for (int j = 0; j < b; ++j)
        {
            writeSample (mBufEven, mWritePosOdd + j, ip[2 * j]);
            writeSample (mBufOdd, mWritePosOdd + j, ip[2 * j + 1]);
        }

        ip += 2 * b;
        l -= 2 * b;
        mWritePosOdd = (mWritePosOdd + b) & (kBufLen - 1);
        mWritePosEven = mWritePosOdd;
        mBufLeft += b;
        op = produce (op);
    }

    if (l == 1)
    {
        writeSample (mBufEven, mWritePosEven, *ip);
        mWritePosEven = (mWritePosEven + 1) & (kBufLen - 1);
    }

    return skipLatencyOutputs (op0, (int) (op - op0), mLatencySkip);
}
} // namespace zrs
