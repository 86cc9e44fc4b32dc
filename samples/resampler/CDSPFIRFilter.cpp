#include "samples/resampler/CDSPFIRFilter.h"

#include <cmath>

namespace zrs
{
namespace
{
/** The design numbers for one range of transition bands at the fixed attenuation. The design
    attenuation is -180.15 dB lowered by the range's allowance (0.21, 0.69, 1.60 dB) and its
    correction (49 / 196, 27 / 210, 14 / 101 dB): -180.61, -180.96857142857144 and -181.88861386138615 dB; the window power, cutoff shift and
    length factor are the design's fitted functions evaluated there. */
struct DesignRange
{
    double windowPower;
    double cutoffShift;
    double lengthFactor;
};

constexpr DesignRange kRanges[3] = {
    { 0.15802469518561074, 0.8895590170747061, 28.357588615253746 },   // tb < 0.1
    { 0.15835239492580877, 0.8896628562234019, 28.415502994462674 },   // 0.1 <= tb < 0.25
    { 0.15919303734759993, 0.8899296191788856, 28.556176588621447 }    // tb >= 0.25
};

/** 1 / I0 (125) by the same approximation. */
constexpr double kWindowNorm = 1.4464347789334407e-53;
constexpr double kWindowAlpha = 125.0;
} // namespace

CDSPFIRFilter::CDSPFIRFilter (double reqNormFreq, double reqTransBand, double reqGain)
    : mReqNormFreq (reqNormFreq), mReqTransBand (reqTransBand), mReqGain (reqGain)
{
}

void CDSPFIRFilter::unref()
{
    CSyncKeeper lock (CDSPFIRFilterCache::StateSync);
    --mRefCount;
}

void CDSPFIRFilter::buildLPFilter()
{
    const double tb = mReqTransBand / 100.0;
    const DesignRange& range = kRanges[tb < 0.1 ? 0 : (tb < 0.25 ? 1 : 2)];

    const double f = mReqNormFreq;
    const double hl = (range.lengthFactor / tb) / (4.0 * f);
    const int h = (int) std::floor (hl);
    const int kernelLen = 2 * h + 1;
    const double omega = kPi * f * (1.0 - range.cutoffShift * tb);
    const int blockLenBits = getBitOccupancy (kernelLen - 1);
    const int fftLen = 1 << (blockLenBits + 1);

    CAlignedBuffer<double> taps ((size_t) h + 1);
    for (int k = 0; k <= h; ++k)
    {
        const double w = getPoweredKaiserWindow (k / hl, kWindowAlpha, kWindowNorm, range.windowPower);
        taps[(size_t) k] = w * (k == 0 ? omega / kPi : std::sin (k * omega) / (kPi * k));
    }

    double sum = taps[0];
    for (int k = 1; k <= h; ++k)
        sum += 2.0 * taps[(size_t) k];

    const double scale = mReqGain * (2.0 / fftLen) / sum;

    mKernelBlock.alloc ((size_t) fftLen);
    double* block = mKernelBlock;
    block[0] = taps[0] * scale;
    for (int k = 1; k <= h; ++k)
        block[k] = block[fftLen - k] = taps[(size_t) k] * scale;

    {
        CDSPRealFFTKeeper fft (blockLenBits + 1);
        fft->forward (block);
    }

    // The zero-phase kernel's spectrum is real: repeat each real part in its imaginary slot.
    for (int i = 2; i < fftLen; i += 2)
        block[i + 1] = block[i];

    mIsZeroPhase = true;
    mLatency = h;
    mLatencyFrac = 0.0;
    mKernelLen = kernelLen;
    mBlockLenBits = blockLenBits;
}

CDSPFIRFilter& CDSPFIRFilterCache::getLPFilter (double reqNormFreq, double reqTransBand, double reqGain)
{
    CSyncKeeper lock (StateSync);

    auto matches = [&] (const CDSPFIRFilter& filter)
    {
        return filter.mReqNormFreq == reqNormFreq && filter.mReqTransBand == reqTransBand
            && filter.mReqGain == reqGain && filter.mReqAtten == CDSPFIRFilter::kAttenuation
            && filter.mReqPhase == fprLinearPhase;
    };

    return CCachedObjectList::findOrCreate (Objects, ObjCount, kMaxObjects, true, matches, [&]
    {
        auto* filter = new CDSPFIRFilter (reqNormFreq, reqTransBand, reqGain);
        filter->buildLPFilter();
        return filter;
    });
}

int CDSPFIRFilterCache::getObjCount()
{
    CSyncKeeper lock (StateSync);
    return ObjCount;
}
} // namespace zrs
