#pragma once

#include "samples/resampler/ZRSUtilities.h"

namespace zrs
{
/** Doubles the rate with a short symmetric half-band FIR kernel evaluated in the time domain.
    Output pair i is x[i] and sum c[k] (x[i-k] + x[i+1+k]). The first output belongs to the first
    input. */
class CDSPHBUpsampler : public CDSPProcessor
{
public:
    /** Room for the longest kernel, in coefficients; the stages' sums are built up to this. */
    static constexpr int kMaxKernel = 14;

    /** The kernel for a steepness index (0 is the longest; 6 and above share the shortest), of
        the ordinary kind or of the third kind (a chain whose block convolver uses a factor of 3).
        The coefficients of every kernel add up to 0.5. */
    static void getHBFilter (int steepIndex, const double*& coeffs, int& count);
    static void getHBFilterThird (int steepIndex, const double*& coeffs, int& count);
    static void getKernel (int steepIndex, bool isThird, const double*& coeffs, int& count);

    CDSPHBUpsampler (int steepIndex, bool isThird, double prevLatency = 0.0);

    int getInLenBeforeOutPos (int reqOutPos) const override;
    int getLatency() const override { return 0; }
    double getLatencyFrac() const override { return mLatencyFrac; }
    int getMaxOutLen (int maxInLen) const override { return 2 * maxInLen; }
    void clear() override;
    int process (double* ip, int l, double*& op) override;

    int getKernelLen() const noexcept { return mFltLen; }

private:
    static constexpr int kBufLen = 512;

    using ConvFn = void (*) (double* op, const double* window, const double* coeffs, int pairs, int& readPos);

    CMirroredRing<kBufLen, 2 * kMaxKernel> mRing;
    alignas (16) double mFlt[kMaxKernel] = {};
    int mFltLen = 0;
    double mLatencyFrac = 0.0;
    int mLatency = 0;
    int mLatencySkip = 0;
    ConvFn mConvFn = nullptr;
};
} // namespace zrs
