#pragma once

#include "samples/resampler/CDSPHBUpsampler.h"

namespace zrs
{
/** Halves the rate with the half-band kernels of CDSPHBUpsampler: output i is
    x[2i] + sum c[k] (x[2i-1-2k] + x[2i+1+2k]), twice the half-band filter's output (the following
    block convolver compensates with its gain). The first output belongs to the first input. */
class CDSPHBDownsampler : public CDSPProcessor
{
public:
    CDSPHBDownsampler (int steepIndex, bool isThird, double prevLatency = 0.0);

    int getInLenBeforeOutPos (int reqOutPos) const override;
    int getLatency() const override { return 0; }
    double getLatencyFrac() const override { return mLatencyFrac; }
    int getMaxOutLen (int maxInLen) const override { return (maxInLen + 1) / 2; }
    void clear() override;
    int process (double* ip, int l, double*& op) override;

    int getKernelLen() const noexcept { return mFltLen; }

private:
    static constexpr int kBufLen = 1024;
    static constexpr int kMirrorLen = 2 * CDSPHBUpsampler::kMaxKernel - 1;

    using ConvFn = void (*) (double* op, const double* even, const double* odd, const double* coeffs, int count, int& readPos);

    void writeSample (double* buf, int pos, double value) noexcept;
    double* produce (double* op);

    double mBufEven[kBufLen + kMirrorLen] = {};
    double mBufOdd[kBufLen + kMirrorLen] = {};
    alignas (16) double mFlt[CDSPHBUpsampler::kMaxKernel] = {};
    double mLatencyFrac = 0.0;
    int mLatency = 0;
    int mFltLen = 0;
    int mReadStart = 0;
    int mLatencySkip = 0;
    int mBufLeft = 0;
    int mWritePosEven = 0;
    int mWritePosOdd = 0;
    int mReadPos = 0;
    ConvFn mConvFn = nullptr;
};
} // namespace zrs
