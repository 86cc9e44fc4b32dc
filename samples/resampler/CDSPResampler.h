#pragma once

#include "samples/resampler/CDSPProcessor.h"
#include "samples/resampler/ZRSUtilities.h"

#include <algorithm>
#include <cstring>

namespace zrs
{
/** Converts a signal from one sample rate to another through a chain of stages planned from the
    two rates: block convolvers for small integer factors, half-band up- and down-samplers for
    factors of two, and a fractional interpolator for what remains. Transition band 2 % of the
    lower Nyquist band, stop-band attenuation 180.15 dB, linear phase. A resampler is used by one
    thread at a time; several may be built and run on several threads at once. */
class CDSPResampler : public CDSPProcessor
{
public:
    /** The largest ratio either way the planner supports. */
    static constexpr double kMaxRatio = 256.0;

    /** Plans and builds the chain. Rates must be positive and finite, their ratio within
        kMaxRatio either way and the largest input block positive and small enough that no block
        in the chain overflows; otherwise the resampler is invalid (isValid() false): it has no
        stages, process() produces nothing and oneshot() fails. */
    CDSPResampler (double srcSampleRate, double dstSampleRate, int maxInLen);
    ~CDSPResampler() override;

    bool isValid() const noexcept { return mIsValid; }
    int getStageCount() const noexcept { return mStageCount; }
    const CDSPProcessor* getStage (int index) const noexcept { return mStages[index]; }

    int getInLenBeforeOutPos (int reqOutPos) const override;
    int getLatency() const override { return 0; }
    double getLatencyFrac() const override { return mLatencyFrac; }
    int getMaxOutLen (int /*maxInLen*/) const override { return mCurMaxOutLen; }
    void clear() override;

    /** Runs a block through every stage. With equal rates the input comes back unchanged. */
    int process (double* ip, int l, double*& op) override;

    /** Converts a whole signal: the first output sample belongs to the first input sample and
        exactly outLen samples are written (zeros follow the converted tail when the output is
        longer). Returns false, with the output cleared, when the resampler is invalid or either
        length is not positive. Ends with clear(), so the resampler can convert another signal. */
    template <typename Tin, typename Tout>
    bool oneshot (const Tin* ip, int inLen, Tout* op, int outLen)
    {
        if (op == nullptr || outLen <= 0)
            return false;

        if (! mIsValid || ip == nullptr || inLen <= 0)
        {
            std::fill (op, op + outLen, Tout (0));
            return false;
        }

        CAlignedBuffer<double> work ((size_t) mMaxInLen);
        bool isZero = false;
        long long fed = 0;
        const long long feedLimit = getOneshotFeedLimit (inLen, outLen);

        while (outLen > 0)
        {
            int count;

            if (inLen == 0)
            {
                count = mMaxInLen;

                if (! isZero)
                {
                    isZero = true;
                    std::fill (work.get(), work.get() + mMaxInLen, 0.0);
                }
            }
            else
            {
                count = std::min (inLen, mMaxInLen);
                for (int i = 0; i < count; ++i)
                    work[(size_t) i] = (double) ip[i];
                ip += count;
                inLen -= count;
            }

            double* out = nullptr;
            const int produced = std::min (process (work, count, out), outLen);

            for (int i = 0; i < produced; ++i)
                op[i] = (Tout) out[i];

            op += produced;
            outLen -= produced;
            fed += count;

            if (outLen > 0 && fed > feedLimit)
            {
                // Cannot happen with a sound chain; never loop for ever.
                std::fill (op, op + outLen, Tout (0));
                clear();
                return false;
            }
        }

        clear();
        return true;
    }

private:
    void plan();
    void addProcessor (CDSPProcessor* processor);
    void allocateScratch();
    long long getOneshotFeedLimit (int inLen, int outLen) const;

    CDSPProcessor** mStages = nullptr;
    int mStageCapacity = 0;
    int mStageCount = 0;
    int mMaxInLen;
    CAlignedBuffer<double> mScratch;
    double* mTmpBufs[2] = {};
    int mTmpBufCapacities[2] = {};
    int mTmpBufIndex = 0;
    int mCurMaxOutLen;
    double mLatencyFrac = 0.0;
    double mSrcSampleRate;
    double mDstSampleRate;
    bool mIsValid = false;
};

/** The resampler this system uses. */
class CDSPResampler24 : public CDSPResampler
{
public:
    CDSPResampler24 (double srcSampleRate, double dstSampleRate, int maxInLen)
        : CDSPResampler (srcSampleRate, dstSampleRate, maxInLen)
    {
    }

    ~CDSPResampler24() override = default;
};
} // namespace zrs
