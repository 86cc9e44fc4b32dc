#include "samples/resampler/CDSPFIRFilter.h"

#include <algorithm>
#include <cmath>

namespace zrs
{
namespace
{
/** One range of transition bands: how its design attenuation is found, and the window power,
    cutoff shift and length factor the design's fitted functions give at the attenuation every
    caller of the product asks for (180.15 dB, designed at -180.61, -180.96857142857144 and
    -181.88861386138615 dB). */
struct DesignRange
{
    double allowance;      // dB taken off the requested attenuation before the correction
    double corrDivisor;    // a correction entry is this many parts of a dB
    int8_t correction;     // the built-in table's entry
    double windowPower;
    double cutoffShift;
    double lengthFactor;
};

constexpr DesignRange kRanges[3] = {
    { 0.21, 196.0, 49, 0.15802469518561074, 0.8895590170747061, 28.357588615253746 },   // tb < 0.1
    { 0.69, 210.0, 27, 0.15835239492580877, 0.8896628562234019, 28.415502994462674 },   // 0.1 <= tb < 0.25
    { 1.60, 101.0, 14, 0.15919303734759993, 0.8899296191788856, 28.556176588621447 }    // tb >= 0.25
};

/** The correction tables span design attenuations from -49 dB down by 176.25 dB in 264 steps. */
constexpr double kCorrTopAtten = -49.0;
constexpr double kCorrSpan = 176.25;

/** 1 / I0 (125) by the same approximation. */
constexpr double kWindowNorm = 1.4464347789334407e-53;
constexpr double kWindowAlpha = 125.0;

int rangeOf (double reqTransBand)
{
    const double tb = reqTransBand / 100.0;
    return tb < 0.1 ? 0 : (tb < 0.25 ? 1 : 2);
}

/** Each table has one known entry: the one read at the attenuation the product designs for
    (index 197, 197 and 199), found by measuring the product's filters. Every other entry is filled
    with its table's known one: the design numbers for other attenuations (numbersAt) were fitted
    and checked with these corrections in place, over the whole accepted range. */
constexpr CDSPFIRFilter::AttenCorrTables makeAttenCorrs()
{
    CDSPFIRFilter::AttenCorrTables tables {};
    for (size_t range = 0; range < 3; ++range)
        for (auto& entry : tables[range])
            entry = kRanges[range].correction;
    return tables;
}

double correctedAtten (int range, double reqAtten, const CDSPFIRFilter::AttenCorrTables& tables)
{
    const DesignRange& r = kRanges[range];
    const double atten = -reqAtten - r.allowance;
    const double position = std::floor ((kCorrTopAtten - atten) * (CDSPFIRFilter::kAttenCorrCount - 1) / kCorrSpan + 0.5);
    const int last = CDSPFIRFilter::kAttenCorrCount - 1;
    const int index = position > 0.0 ? (position < last ? (int) position : last) : 0; // NaN reads entry 0
    return atten - tables[(size_t) range][(size_t) index] / r.corrDivisor;
}

struct DesignNumbers
{
    double windowPower;
    double cutoffShift;
    double lengthFactor;
};

/** The range's design numbers at a design attenuation: its stored numbers at the product's own
    attenuation, scaled from there for others. Below it the window's power grows in proportion to
    |A| and the kernel's length to |A| + 10 dB. Above it that growth falls behind (1 dB short at
    182 dB, 12 dB at 200), so there both grow as Kaiser's design rules have a window's parameter
    and length grow, with |A| - 8.7 dB and |A| - 7.95 dB. Measured at cutoffs up to 0.5 and
    transition bands up to 45 %, every request from 0.5 to kMaxAttenuation is met with 0.15 dB or
    more to spare. */
DesignNumbers numbersAt (int range, double designAtten, double productAtten)
{
    const DesignRange& r = kRanges[range];
    if (designAtten == productAtten)
        return { r.windowPower, r.cutoffShift, r.lengthFactor };

    const double a = -designAtten;
    const double a0 = -productAtten;

    if (a < a0)
        return { r.windowPower * a / a0, r.cutoffShift, r.lengthFactor * (a + 10.0) / (a0 + 10.0) };

    return { r.windowPower * (a - 8.7) / (a0 - 8.7), r.cutoffShift, r.lengthFactor * (a - 7.95) / (a0 - 7.95) };
}
} // namespace

const CDSPFIRFilter::AttenCorrTables CDSPFIRFilter::AttenCorrs = makeAttenCorrs();

double CDSPFIRFilter::getDesignAtten (double reqTransBand, double reqAtten, const AttenCorrTables* attenCorrs)
{
    return correctedAtten (rangeOf (reqTransBand), reqAtten, attenCorrs != nullptr ? *attenCorrs : AttenCorrs);
}

CDSPFIRFilter::CDSPFIRFilter (double reqNormFreq, double reqTransBand, double reqAtten, EDSPFilterPhaseResponse reqPhase,
                              double reqGain, double designAtten)
    : mReqNormFreq (reqNormFreq),
      mReqTransBand (reqTransBand),
      mReqAtten (reqAtten),
      mReqPhase (reqPhase),
      mReqGain (reqGain),
      mDesignAtten (designAtten)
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
    const int rangeIndex = rangeOf (mReqTransBand);
    const DesignNumbers range = numbersAt (rangeIndex, mDesignAtten, correctedAtten (rangeIndex, kAttenuation, AttenCorrs));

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

CDSPFIRFilter& CDSPFIRFilterCache::getLPFilter (double reqNormFreq, double reqTransBand, double reqAtten,
                                                EDSPFilterPhaseResponse reqPhase, double reqGain,
                                                const CDSPFIRFilter::AttenCorrTables* attenCorrs)
{
    // Beyond the top, double precision cannot keep the stop band (the rounding of the convolution
    // alone sits near -290 dB): such requests get the top's filter, and say so in getReqAtten.
    reqAtten = std::min (reqAtten, CDSPFIRFilter::kMaxAttenuation);

    // Filters designed from other corrections differ only in their design attenuation.
    const double designAtten = CDSPFIRFilter::getDesignAtten (reqTransBand, reqAtten, attenCorrs);

    CSyncKeeper lock (StateSync);

    auto matches = [&] (const CDSPFIRFilter& filter)
    {
        return filter.mReqNormFreq == reqNormFreq && filter.mReqTransBand == reqTransBand
            && filter.mReqGain == reqGain && filter.mReqAtten == reqAtten && filter.mReqPhase == reqPhase
            && filter.mDesignAtten == designAtten;
    };

    return CCachedObjectList::findOrCreate (Objects, ObjCount, kMaxObjects, true, matches, [&]
    {
        auto* filter = new CDSPFIRFilter (reqNormFreq, reqTransBand, reqAtten, reqPhase, reqGain, designAtten);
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
