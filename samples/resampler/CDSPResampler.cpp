/*
 * Builds and runs the resampler's chain of stages. The constructor checks the rates and block
 * size, then plan() picks stages from the two rates and hands each to addProcessor().
 * addProcessor() threads latency and largest output length from stage to stage, and records
 * per-parity scratch sizes. allocateScratch() must follow the planning: it carves both ping-pong
 * buffers from one block. process() then sends each block through the stages in order, alternating
 * the two buffers.
 */
#include "samples/resampler/CDSPResampler.h"

#include "samples/resampler/CDSPBlockConvolver.h"
#include "samples/resampler/CDSPFracInterpolator.h"
#include "samples/resampler/CDSPHBDownsampler.h"
#include "samples/resampler/CDSPHBUpsampler.h"

#include <cmath>

namespace zrs
{
namespace
{
constexpr double kTransBand = 2.0;

/** Blocks larger than this anywhere in the chain are refused, so no count overflows an int. */
constexpr double kMaxBlockLen = (double) (1 << 30);

// Wraps a cached linear-phase low-pass of the given cutoff, transition band and gain in a
// convolver with up and down factors, continuing from the chain's fractional latency so far.
CDSPBlockConvolver* makeConvolver (double cutoff, double transBand, double gain, int up, int down, double prevLatency)
{
    return new CDSPBlockConvolver (CDSPFIRFilterCache::getLPFilter (cutoff, transBand, CDSPFIRFilter::kAttenuation, fprLinearPhase, gain), up, down, prevLatency);
}
} // namespace

CDSPResampler::CDSPResampler (double srcSampleRate, double dstSampleRate, int maxInLen)
    : mMaxInLen (maxInLen),
      mCurMaxOutLen (maxInLen),
      mSrcSampleRate (srcSampleRate),
      mDstSampleRate (dstSampleRate)
{
    const double ratio = dstSampleRate / srcSampleRate;

    mIsValid = std::isfinite (srcSampleRate) && std::isfinite (dstSampleRate)
            && srcSampleRate > 0.0 && dstSampleRate > 0.0
            && ratio <= kMaxRatio && ratio >= 1.0 / kMaxRatio
            && maxInLen > 0
            // The largest block of any stage is below 4 × the input block × max (1, ratio).
            && 4.0 * maxInLen * std::max (1.0, ratio) + 4096.0 < kMaxBlockLen;

    // With mCurMaxOutLen 0 and no stages or scratch, getMaxOutLen() reports nothing and process()
    // returns 0.
    if (! mIsValid)
    {
        mCurMaxOutLen = 0;
        return;
    }

    plan();
    allocateScratch();
}

CDSPResampler::~CDSPResampler()
{
    // The resampler owns every stage; the pointer array itself came from malloc.
    for (int i = 0; i < mStageCount; ++i)
        delete mStages[i];

    std::free (mStages);
}

void CDSPResampler::plan()
{
    const double s = mSrcSampleRate;
    const double d = mDstSampleRate;

    // No stages: process() then hands the input straight back.
    if (s == d)
        return;

    // Common ratios: one convolver.
    struct Common { double sFactor, dFactor; int up, down; };
    constexpr Common commons[] = { { 1, 2, 1, 2 }, { 1, 3, 1, 3 }, { 2, 3, 2, 3 }, { 3, 2, 3, 2 }, { 3, 4, 3, 4 } };

    for (const auto& c : commons)
    {
        // Example: 48000 to 32000 meets 2·s = 3·d, giving up 2, down 3, cutoff 1/3 and gain 2.
        if (c.sFactor * s == c.dFactor * d)
        {
            addProcessor (makeConvolver (1.0 / std::max (c.up, c.down), kTransBand, c.up, c.up, c.down, mLatencyFrac));
            return;
        }
    }

    // Power-of-two up-sampling after a ×2 or ×3 convolver.
    for (const int factor : { 2, 3 })
    {
        int c = 0;
        double rate = factor * s;

        // Example: factor 2, s 44100, d 176400: 88200 doubles once to 176400, so c is 1, and one
        // half-band upsampler follows the ×2 convolver.
        while (rate < d)
        {
            rate *= 2.0;
            ++c;
        }

        if (rate == d)
        {
            addProcessor (makeConvolver (1.0 / factor, kTransBand, factor, factor, 1, mLatencyFrac));

            for (int i = 0; i < c; ++i)
                addProcessor (new CDSPHBUpsampler (i, factor == 3, mLatencyFrac));

            return;
        }
    }

    if (2.0 * d > s)
    {
        // Up-sampling, or down-sampling by less than two: double first.
        addProcessor (makeConvolver (d > s ? 0.5 : d / (2.0 * s), kTransBand, 2.0, 2, 1, mLatencyFrac));

        // k is the largest count with (s / 0.965)·2^(k+1) <= d. Example: s 44100, d 192000 gives k
        // 2, r 4.
        const double n = s / 0.965;
        int k = 0;
        while (std::ldexp (n, k + 1) <= d)
            ++k;

        const double r = std::ldexp (1.0, k);

        // The interpolator finishes alone when no more doubling is needed, or one more would be
        // but it can step through a whole grid of the two rates.
        if (k == 0 || (k == 1 && CDSPFracInterpolator::findWholeGridStep (2.0 * s, d) > 0.0))
        {
            addProcessor (new CDSPFracInterpolator (2.0 * s, d, false, mLatencyFrac));
            return;
        }

        // Only the ratio of the two rates given matters. Example: k 2 converts 88200 to 192000/4 =
        // 48000, written as 352800 to 192000. The ×2 convolver and k-1 half-bands then make up the
        // k doublings.
        addProcessor (new CDSPFracInterpolator (2.0 * s * r, d, false, mLatencyFrac));
        // 1 - r·s/d is the share of the new band above the signal. Example: 1 - 176400/192000 =
        // 0.08125, giving 4.64.
        addProcessor (makeConvolver (0.5, std::min (45.0, (1.0 - r * s / d) / 0.0175), 2.0, 2, 1, mLatencyFrac));

        for (int i = 0; i < k - 1; ++i)
            addProcessor (new CDSPHBUpsampler (i, false, mLatencyFrac));

        return;
    }

    // Down-sampling by two or more: halve until the rate lies within [2·D, 4·D).
    int c = 0;
    // c is the smallest count with s < 4·d·2^c. With dd = d·2^c, s/dd is the ratio left after c
    // halvings. Example: 192000 to 44100 gives c 1 and dd 88200, so neither 2·dd nor 3·dd matches
    // s, and the interpolator takes over.
    while (s >= std::ldexp (4.0 * d, c))
        ++c;

    const double gain = std::ldexp (1.0, -c);
    const double dd = std::ldexp (d, c);
    int downFactor;
    double cutoff;
    bool useInterpolator;
    bool isThird;

    if (s == 2.0 * dd)
    {
        downFactor = 2; cutoff = 0.5; useInterpolator = false; isThird = false;
    }
    else if (s == 3.0 * dd)
    {
        downFactor = 3; cutoff = 1.0 / 3.0; useInterpolator = false; isThird = true;
    }
    else
    {
        downFactor = 1; cutoff = dd / s; useInterpolator = true; isThird = 3.0 * dd <= s;
    }

    for (int i = c - 1; i >= 0; --i)
        addProcessor (new CDSPHBDownsampler (i, isThird, mLatencyFrac));

    addProcessor (makeConvolver (cutoff, kTransBand, gain, 1, downFactor, mLatencyFrac));

    if (useInterpolator)
        addProcessor (new CDSPFracInterpolator (s, dd, isThird, mLatencyFrac));
}

void CDSPResampler::addProcessor (CDSPProcessor* processor)
{
    // Grows by 8 slots. The new processor is not owned yet, so on failure it is deleted before
    // throwing.
    if (mStageCount == mStageCapacity)
    {
        const int capacity = mStageCapacity + 8;
        auto** stages = static_cast<CDSPProcessor**> (std::malloc (sizeof (CDSPProcessor*) * (size_t) capacity));

        if (stages == nullptr)
        {
            delete processor;
            throw std::bad_alloc();
        }

        if (mStageCount > 0)
            std::memcpy (stages, mStages, sizeof (CDSPProcessor*) * (size_t) mStageCount);

        std::free (mStages);
        mStages = stages;
        mStageCapacity = capacity;
    }

    // Each stage's latency and largest output are fed to the next stage as its input.
    mLatencyFrac = processor->getLatencyFrac();
    mCurMaxOutLen = processor->getMaxOutLen (mCurMaxOutLen);

    // process() writes stage i into mTmpBufs[i & 1]. This index starts at 0 and flips with each
    // stage, so each capacity covers the largest output of its parity.
    if (mCurMaxOutLen > mTmpBufCapacities[mTmpBufIndex])
        mTmpBufCapacities[mTmpBufIndex] = mCurMaxOutLen;

    mTmpBufIndex ^= 1;
    mStages[mStageCount++] = processor;
}

void CDSPResampler::allocateScratch()
{
    if (mStageCount == 0)
        return;

    mScratch.alloc ((size_t) mTmpBufCapacities[0] + (size_t) mTmpBufCapacities[1]);
    mTmpBufs[0] = mScratch;
    mTmpBufs[1] = mScratch + mTmpBufCapacities[0];
}

int CDSPResampler::getInLenBeforeOutPos (int reqOutPos) const
{
    // Walks the stages from last to first, turning an output position into the input length that
    // reaches it.
    for (int i = mStageCount - 1; i >= 0; --i)
        reqOutPos = mStages[i]->getInLenBeforeOutPos (reqOutPos);

    return reqOutPos;
}

void CDSPResampler::clear()
{
    for (int i = 0; i < mStageCount; ++i)
        mStages[i]->clear();
}

int CDSPResampler::process (double* ip, int l, double*& op)
{
    if (! mIsValid)
    {
        op = ip;
        return 0;
    }

    for (int i = 0; i < mStageCount; ++i)
    {
        // A stage may point out elsewhere, so the next stage reads from wherever out ends.
        double* out = mTmpBufs[i & 1];
        l = mStages[i]->process (ip, l, out);
        ip = out;
    }

    op = ip;
    return l;
}

long long CDSPResampler::getOneshotFeedLimit (int inLen, int outLen) const
{
    // Input the whole output needs, with room to spare for the filters' delays.
    const double needed = (double) outLen * mSrcSampleRate / mDstSampleRate;
    // Example: inLen 1000, outLen 2000, 44100 to 88200: needed is 1000, and the limit is 3000 +
    // 4·mMaxInLen + 1048576.
    return (long long) inLen + (long long) (2.0 * needed) + 4LL * mMaxInLen + (1LL << 20);
}
} // namespace zrs
