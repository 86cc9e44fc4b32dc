#pragma once

#include "samples/resampler/ZRSUtilities.h"

namespace zrs
{
/** A bank of short windowed-sinc filters, one per fraction of an input period. Plain rows (whole
    mode) hold F taps for the fraction r / R; polynomial rows hold per tap the three coefficients of
    a second-order fit between row r and row r + 1, pairs of taps interleaved. Every row has a DC
    gain of 1. Built and shared by CDSPFracDelayFilterBankCache. */
class CDSPFracDelayFilterBank : public CStdClassAllocator
{
    friend class CDSPFracDelayFilterBankCache;
    friend struct CCachedObjectList;

public:
    ~CDSPFracDelayFilterBank() = default;

    int getFilterLen() const noexcept { return mFilterLen; }
    int getFilterFracs() const noexcept { return mFilterFracs; }
    int getElementSize() const noexcept { return mElementSize; }
    int getInterpPoints() const noexcept { return mInterpPoints; }
    double getAttenuation() const noexcept { return mAtten; }
    bool isThird() const noexcept { return mIsThird; }
    int getFilterSize() const noexcept { return mFilterSize; }
    const double* getTable() const noexcept { return mTable; }
    int getRefCount() const noexcept { return mRefCount; }

    /** Gives one use back to the cache. */
    void unref();

    /** The window row for an attenuation: filter length, window alpha and power, the row's
        attenuation. Only the rows of the attenuations this system asks for are known. */
    static void getWinParams (double reqAtten, bool isThird, int& filterLen, double& alpha, double& power, double& rowAtten);

private:
    CDSPFracDelayFilterBank (int reqFracs, int elementSize, int interpPoints, double reqAtten, bool isThird);
    void buildBank();

    int mFilterLen = 0;
    int mFilterFracs = 0;
    int mReqFracs;
    int mElementSize;
    int mInterpPoints;
    double mAtten = 0.0;
    double mReqAtten;
    bool mIsThird;
    int mFilterSize = 0;
    CAlignedBuffer<double> mTable;
    CPtrKeeper<CDSPFracDelayFilterBank*> mNext;
    int mRefCount = 1;
    double mAlpha = 0.0;
    double mPower = 0.0;
};

/** The process-wide banks: static ones (never evicted) and dynamic ones (up to 12 unused kept). */
class CDSPFracDelayFilterBankCache : public CStdClassAllocator
{
public:
    static constexpr int kMaxObjects = 12;

    static CDSPFracDelayFilterBank& getFilterBank (int reqFracs, int elementSize, int interpPoints,
                                                   double reqAtten, bool isThird, bool isStatic);

    static int getObjCount();

private:
    static CSyncObject StateSync;
    static CPtrKeeper<CDSPFracDelayFilterBank*> Objects;
    static CPtrKeeper<CDSPFracDelayFilterBank*> StaticObjects;
    static int ObjCount;

    friend class CDSPFracDelayFilterBank;
    friend struct CDSPResamplerStatics;
};

/** Covers whatever ratio the integer stages leave. When the two rates share a small grid (the
    reduced destination step is below 1501) it steps through that many fractions with one exact
    filter each; otherwise it evaluates a dense polynomial bank at the exact position. */
class CDSPFracInterpolator : public CDSPProcessor
{
public:
    static constexpr int kMaxWholeSteps = 1501;

    /** The common divisor of the two rates when they share a grid small enough for whole mode
        (both whole multiples of it, the destination below kMaxWholeSteps of them), else 0. */
    static double findWholeGridStep (double srcSampleRate, double dstSampleRate);

    CDSPFracInterpolator (double srcSampleRate, double dstSampleRate, bool isThird, double prevLatency = 0.0);
    ~CDSPFracInterpolator() override;

    int getInLenBeforeOutPos (int reqOutPos) const override;
    int getLatency() const override { return 0; }
    double getLatencyFrac() const override { return mLatencyFrac; }
    int getMaxOutLen (int maxInLen) const override;
    void clear() override;
    int process (double* ip, int l, double*& op) override;

    bool isWhole() const noexcept { return mIsWhole; }
    int getSrcStep() const noexcept { return mSrcStep; }
    int getDstStep() const noexcept { return mDstStep; }
    int getInitFracPos() const noexcept { return mInitFracPos; }
    const CDSPFracDelayFilterBank& getBank() const noexcept { return *mBank; }

private:
    static constexpr int kBufLen = 256;

    double* convolveWhole (double* op);
    double* convolvePolynomial (double* op);

    CMirroredRing<kBufLen, 64> mRing;
    double mSrcSampleRate;
    double mDstSampleRate;
    double mPrevLatencyFrac;
    int mInitFracPos = 0;
    int mPrevLatencyInt;
    double mLatencyFrac = 0.0;
    int mFilterLen = 0;
    int mHalfLen = 0;      // M
    int mSrcStep = 0;
    int mDstStep = 0;
    int mInputSkip = 0;
    int mFracPos = 0;
    double mFracPosPoly = 0.0;
    int mOutCtr = 0;
    int mLastIntPos = 0;
    double mInitFracPosPoly = 0.0;
    CDSPFracDelayFilterBank* mBank = nullptr;
    bool mIsWhole = false;
};
} // namespace zrs
