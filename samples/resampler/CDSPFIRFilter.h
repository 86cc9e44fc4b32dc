#pragma once

#include "samples/resampler/CDSPRealFFT.h"

#include <array>
#include <cstdint>

namespace zrs
{
/** A linear-phase low-pass FIR filter (a windowed sinc at the fixed stop-band attenuation of
    180.15 dB), stored as the spectrum of its zero-phase kernel, ready for FFT convolution. Filters
    are built and shared by CDSPFIRFilterCache. */
class CDSPFIRFilter : public CStdClassAllocator
{
    friend class CDSPFIRFilterCache;
    friend struct CCachedObjectList;

public:
    /** The stop-band attenuation every caller of the product asks for, dB. */
    static constexpr double kAttenuation = 180.15;

    /** The highest stop-band attenuation a filter is designed for, dB: a larger request is
        designed for this one, and the filter's getReqAtten() tells so. */
    static constexpr double kMaxAttenuation = 260.0;

    /** Corrections of the design attenuation, one table per range of transition bands (below 10 %,
        10 % to below 25 %, 25 % and above). Entry i serves the design attenuation
        -49 - i * 176.25 / 264 dB and lowers it by entry / the range's divisor (196, 210, 101) dB.
        The built-in tables know one entry each, the one the product's attenuation reads; the
        others repeat it (see CDSPFIRFilter.cpp). */
    static constexpr int kAttenCorrCount = 265;
    using AttenCorrTables = std::array<std::array<int8_t, kAttenCorrCount>, 3>;

    /** The attenuation the design works with (negative dB) for a requested transition band (percent)
        and stop-band attenuation (positive dB): lowered by the range's allowance, then by the
        correction the tables hold for it (the built-in tables when attenCorrs is null). */
    static double getDesignAtten (double reqTransBand, double reqAtten, const AttenCorrTables* attenCorrs = nullptr);

    ~CDSPFIRFilter() = default;

    double getReqNormFreq() const noexcept { return mReqNormFreq; }
    double getReqTransBand() const noexcept { return mReqTransBand; }
    double getReqGain() const noexcept { return mReqGain; }

    /** The stop-band attenuation the filter was designed to meet: the request, at most
        kMaxAttenuation. */
    double getReqAtten() const noexcept { return mReqAtten; }
    EDSPFilterPhaseResponse getReqPhase() const noexcept { return mReqPhase; }
    double getDesignAtten() const noexcept { return mDesignAtten; }
    bool isZeroPhase() const noexcept { return mIsZeroPhase; }

    /** The kernel's half length h: the delay of its centre tap. */
    int getLatency() const noexcept { return mLatency; }
    double getLatencyFrac() const noexcept { return mLatencyFrac; }
    int getKernelLen() const noexcept { return mKernelLen; }

    /** B: the FFT block holding the kernel has 2^(B+1) points. */
    int getBlockLenBits() const noexcept { return mBlockLenBits; }

    /** The kernel's spectrum in the packed order of the real FFT, each real part repeated in the
        imaginary slot beside it, so a packed spectrum is filtered by an element-wise product. The
        kernel carries the inverse transform's 2/N scale and the requested gain. */
    const double* getKernelBlock() const noexcept { return mKernelBlock; }

    int getRefCount() const noexcept { return mRefCount; }

    /** Gives one use back to the cache. */
    void unref();

private:
    CDSPFIRFilter (double reqNormFreq, double reqTransBand, double reqAtten, EDSPFilterPhaseResponse reqPhase,
                   double reqGain, double designAtten);
    void buildLPFilter();

    static const AttenCorrTables AttenCorrs;

    double mReqNormFreq;
    double mReqTransBand;
    double mReqAtten;
    EDSPFilterPhaseResponse mReqPhase;
    double mReqGain;
    double mDesignAtten;
    CPtrKeeper<CDSPFIRFilter*> mNext;
    int mRefCount = 1;
    bool mIsZeroPhase = true;
    int mLatency = 0;
    double mLatencyFrac = 0.0;
    int mKernelLen = 0;
    int mBlockLenBits = 0;
    CAlignedBuffer<double> mKernelBlock;
};

/** The process-wide list of designed filters (up to 96 unused ones kept), most recently used
    first. */
class CDSPFIRFilterCache : public CStdClassAllocator
{
public:
    static constexpr int kMaxObjects = 96;

    /** A low-pass with normalised cutoff f (1 is the Nyquist frequency), transition band in
        percent, stop-band attenuation in dB, phase response and DC gain; attenCorrs replaces the
        built-in corrections of the design attenuation when given. Counts one more user of the
        filter; the user gives it back with CDSPFIRFilter::unref(). Requests must be valid:
        0 < f <= 1, transition band > 0, attenuation > 0, gain > 0.

        With the built-in corrections, the response from f to the Nyquist frequency stays at or
        below -attenuation for every attenuation up to kMaxAttenuation (a larger one is designed
        for kMaxAttenuation), at cutoffs up to 0.5 (every one the resampler asks for) and
        transition bands up to 45 %. Wider designs are a few dozen taps long, and the truncated
        window's edge or the transition band's mirror at the Nyquist frequency can leave them
        short: at f 0.9 and 45 % the product's own design reaches 179.5 dB of its 180.15. */
    static CDSPFIRFilter& getLPFilter (double reqNormFreq, double reqTransBand, double reqAtten,
                                       EDSPFilterPhaseResponse reqPhase, double reqGain,
                                       const CDSPFIRFilter::AttenCorrTables* attenCorrs = nullptr);

    static int getObjCount();

private:
    static CSyncObject StateSync;
    static CPtrKeeper<CDSPFIRFilter*> Objects;
    static int ObjCount;

    friend class CDSPFIRFilter;
    friend struct CDSPResamplerStatics;
};
} // namespace zrs
