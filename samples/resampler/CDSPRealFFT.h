#pragma once

#include "samples/resampler/ZRSUtilities.h"

namespace zrs
{
namespace sfft
{
/** Real discrete Fourier transform of n points (n a power of two, at least 2), in place.
    Forward (isgn 1) packs the result as: a[0] the DC value, a[1] the value at n/2, a[2k] and
    a[2k+1] the real and imaginary parts of bin k (1 <= k < n/2), with X[k] = sum x[j] e^(-2 pi i jk/n).
    Inverse (isgn -1) of such a packed spectrum returns n/2 times the signal.
    ip is the work area (at least n/2 + 2 ints, ip[0] = 0 before first use) and w the table
    (at least n + 2 doubles); both are filled on first use for this n. */
void rdft (int n, int isgn, double* a, int* ip, double* w);
} // namespace sfft

/** One real FFT of length 2^b with its tables. Objects are lent out by CDSPRealFFTKeeper. */
class CDSPRealFFT : public CStdClassAllocator
{
    friend class CDSPRealFFTKeeper;
    friend class CDSPRealFFTLists;

public:
    int getLenBits() const noexcept { return mLenBits; }
    int getLen() const noexcept { return mLen; }

    /** The factor that makes inverse (forward (x)) equal x. */
    double getInvMulConst() const noexcept { return mInvMulConst; }

    void forward (double* p) const { sfft::rdft (mLen, 1, p, mWorkArea, mTable); }
    void inverse (double* p) const { sfft::rdft (mLen, -1, p, mWorkArea, mTable); }

private:
    explicit CDSPRealFFT (int lenBits);
    ~CDSPRealFFT();

    int mLenBits;
    int mLen;
    double mInvMulConst;
    CDSPRealFFT* mNext = nullptr;
    CAlignedBuffer<int> mWorkArea;
    CAlignedBuffer<double> mTable;
};

/** The free FFT objects of each length, 31 lists indexed by length bits; deletes every object at
    unload. */
class CDSPRealFFTLists
{
public:
    CDSPRealFFTLists() = default;
    ~CDSPRealFFTLists();

    CDSPRealFFT*& operator[] (int lenBits) noexcept { return mLists[lenBits]; }

private:
    CDSPRealFFT* mLists[31] = {};
};

/** Borrows one FFT object of a length from the process-wide pool and gives it back when destroyed.
    Two keepers of the same length at the same time hold two different objects. */
class CDSPRealFFTKeeper : public CStdClassAllocator
{
public:
    CDSPRealFFTKeeper() = default;
    explicit CDSPRealFFTKeeper (int lenBits) : mObject (acquire (lenBits)) {}
    ~CDSPRealFFTKeeper() { release (mObject); }

    const CDSPRealFFT* operator->() const noexcept { return mObject; }
    const CDSPRealFFT* get() const noexcept { return mObject; }

    /** Number of free objects of a length in the pool (for diagnostics and tests). */
    static int getFreeCount (int lenBits);

    CDSPRealFFTKeeper (const CDSPRealFFTKeeper&) = delete;
    CDSPRealFFTKeeper& operator= (const CDSPRealFFTKeeper&) = delete;

private:
    static CDSPRealFFT* acquire (int lenBits);
    static void release (CDSPRealFFT* object);

    CDSPRealFFT* mObject = nullptr;

    static CSyncObject StateSync;
    static CDSPRealFFTLists FFTObjects;

    friend struct CDSPResamplerStatics;
};
} // namespace zrs
