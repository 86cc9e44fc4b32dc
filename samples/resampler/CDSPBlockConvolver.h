#pragma once

#include "samples/resampler/CDSPFIRFilter.h"

namespace zrs
{
/** Filters with a low-pass by overlap-save FFT convolution and changes the rate by an integer up
    factor and an integer down factor at the same time. Power-of-two factors work in the frequency
    domain (spectrum repetition, spectrum truncation), others in the time domain (zero stuffing,
    picking every D-th sample). The first output sample belongs to the first input sample. */
class CDSPBlockConvolver : public CDSPProcessor
{
public:
    /** Takes one use of the filter (already counted by the cache) and gives it back when destroyed.
        prevLatency is the fraction of delay the stages before left (0 <= prevLatency). */
    CDSPBlockConvolver (CDSPFIRFilter& filter, int upFactor, int downFactor, double prevLatency = 0.0);
    ~CDSPBlockConvolver() override;

    int getInLenBeforeOutPos (int reqOutPos) const override;
    int getLatency() const override { return 0; }
    double getLatencyFrac() const override { return mLatencyFrac; }
    int getMaxOutLen (int maxInLen) const override;
    void clear() override;
    int process (double* ip, int l, double*& op) override;

    const CDSPFIRFilter& getFilter() const noexcept { return *mFilter; }
    int getUpFactor() const noexcept { return mUpFactor; }
    int getDownFactor() const noexcept { return mDownFactor; }
    int getBlockInputLen() const noexcept { return mBlockLen; }
    int getCarriedInputLen() const noexcept { return mPrevInputLen; }
    int getInputFFTLen() const noexcept { return mFFTIn->getLen(); }
    int getOutputFFTLen() const noexcept { return mFFTOut->getLen(); }
    int getInputDelay() const noexcept { return mInputDelay; }

private:
    void copyInput (double*& ip, int offset, int count);
    void processBlock();
    int emitOutput (int offset, int count, double* op);

    CDSPFIRFilter* mFilter;
    CPtrKeeper<CDSPRealFFTKeeper*> mFFTInKeeper;
    CPtrKeeper<CDSPRealFFTKeeper*> mFFTOutKeeper;
    const CDSPRealFFT* mFFTIn;
    const CDSPRealFFT* mFFTOut;
    int mUpFactor;
    int mDownFactor;
    int mBlockLen2;        // L = 2^(B+1)
    int mOutOffset;        // the kernel's half length
    int mPrevInputLen;     // P
    int mBlockLen;         // I: new up-sampled samples per block
    int mLatency;
    double mLatencyFrac;
    int mUpShift;
    int mDownShift;
    int mInputDelay;
    double* mPrevInput = nullptr;
    double* mCurInput = nullptr;
    double* mCurOutput = nullptr;
    int mInDataLeft = 0;
    int mLatencyLeft = 0;
    int mUpSkip = 0;
    int mDownSkip = 0;
    int mDownSkipInit = 0;
    CAlignedBuffer<double> mWorkBlocks;
};
} // namespace zrs
