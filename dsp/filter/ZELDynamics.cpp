/*
 * Rectifies each sample into a per-channel peak envelope, turns that envelope into decibels, and
 * runs it through a static downward curve. The curve's output minus the input level becomes a
 * linear gain on the sample. The limiter sets follower times, curve and stereo link at the start
 * of each block, then for each sample applies drive, this gain, a soft clipper and a trim.
 */
#include "dsp/filter/ZELDynamics.h"

#include <algorithm>
#include <cmath>

float ZELPeakFollower::processSampleAbs (float x) noexcept
{
    const float a = std::abs (x);

    switch (mStyle)
    {
        case 0:
        case 1:
        {
            // Styles 0 and 1 are the same one-pole: the attack coefficient is used while the input
            // rises above the envelope, the release coefficient otherwise.
            const float c = a > mEnvelope ? mAttack : mRelease;
            mEnvelope = a + c * (mEnvelope - a);
            break;
        }
        case 2:
            // The held peak decays by the release factor each sample but jumps at once to any
            // louder input.
            mPeak = ZELFlushDenormal (std::max (mPeak * mRelease, a));
            mEnvelope = mAttack * mEnvelope + (1.0f - mAttack) * mPeak;
            break;
        case 3:
            // The peak is release-smoothed yet never falls below the present input.
            mPeak = ZELFlushDenormal (std::max (mRelease * mPeak + (1.0f - mRelease) * a, a));
            mEnvelope = mAttack * mEnvelope + (1.0f - mAttack) * mPeak;
            break;
        default:
            break;
    }

    mEnvelope = ZELFlushDenormal (mEnvelope);
    return mEnvelope;
}

void ZELDynamicsLegacy::setCurve (float thresholdDb, float ratio, float kneeHalfWidthDb) noexcept
{
    mCurveType = 0;
    mThreshold = thresholdDb;
    mRatio = ratio;
    mKneeWidth = kneeHalfWidthDb;
    mKneeStart = thresholdDb - kneeHalfWidthDb;
    mKneeEnd = thresholdDb + kneeHalfWidthDb;
    mKneeSlope = 1.0f / ratio - 1.0f;
}

float ZELDynamicsLegacy::calcCurve (float x) const noexcept
{
    if (mCurveType < 0 || mCurveType > 4)
        return 0.0f;

    if (mCurveType != 0)
        return x;

    // The quadratic knee meets both straight parts. Threshold 12, ratio 4, knee 12 gives a slope
    // of -0.75; at x = 24, d = 24 and 24 + 576 * -0.75 / 48 = 15, which is also (24 - 12) / 4 +
    // 12.
    if (mKneeWidth > 0.0f && mKneeStart <= x && x <= mKneeEnd)
    {
        const float d = x - mThreshold + mKneeWidth;
        return x + d * d * mKneeSlope / (4.0f * mKneeWidth);
    }

    if (x > mKneeEnd)
        return (x - mThreshold) / mRatio + mThreshold;

    return x;
}

float ZELDynamicsLegacy::levelDb (float envelope) noexcept
{
    // The negated test also catches NaN, so silence, negative input and NaN all read as the -100
    // dB floor.
    if (! (envelope > 0.0f))
        return -100.0f;

    return std::max (-100.0f, 20.0f * std::log10 (envelope));
}

void ZELDynamicsLegacy::processSample (float& left, float& right) noexcept
{
    mLastLeftLevel = levelDb (mLeftFollower.processSampleAbs (left));
    mLastRightLevel = levelDb (mRightFollower.processSampleAbs (right));

    if (mStereoLink)
    {
        // Linked channels take the louder level, so both get one gain and the stereo image holds.
        const float level = std::max (mLastLeftLevel, mLastRightLevel);
        mLastLeftGain = mLastRightGain = std::pow (10.0f, (calcCurve (level) - level) * 0.05f);
    }
    else
    {
        mLastLeftGain = std::pow (10.0f, (calcCurve (mLastLeftLevel) - mLastLeftLevel) * 0.05f);
        mLastRightGain = std::pow (10.0f, (calcCurve (mLastRightLevel) - mLastRightLevel) * 0.05f);
    }

    left *= mLastLeftGain;
    right *= mLastRightGain;
}

void ZELDynamicsLegacy::setFollowerTimes (float attackSamples, float releaseSamples) noexcept
{
    auto coefficient = [] (float time) { return time > 0.0f ? std::exp (-2.0f / time) : 0.0f; };

    for (auto* follower : { &mLeftFollower, &mRightFollower })
        follower->setStyle (0);

    // The stored times start at -1, so the first call always computes both coefficients.
    if (attackSamples != mAttackTime)
    {
        mAttackTime = attackSamples;
        mLeftFollower.setAttackCoefficient (coefficient (attackSamples));
        mRightFollower.setAttackCoefficient (coefficient (attackSamples));
    }

    if (releaseSamples != mReleaseTime)
    {
        mReleaseTime = releaseSamples;
        mLeftFollower.setReleaseCoefficient (coefficient (releaseSamples));
        mRightFollower.setReleaseCoefficient (coefficient (releaseSamples));
    }
}

void ZELSoftClipLimiter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mDynamics.getLeftFollower().setSampleRate (sampleRate);
    mDynamics.getRightFollower().setSampleRate (sampleRate);
    // Clearing the envelopes keeps a level from a previous run from ducking the first samples.
    mDynamics.getLeftFollower().reset();
    mDynamics.getRightFollower().reset();
}

float ZELSoftClipLimiter::shape (int mode, float x) noexcept
{
    float u = x;

    if (mode == 2)
        u = x * (1.0f + x * x * (0.31755f + 0.2033f * x * x));

    if (u > 3.0f)
        return 1.0f;
    if (u < -3.0f)
        return -1.0f;
    if (! (u == u))
        return 0.0f;

    // Rounding can put the curve a hair above 1 just below |u| = 3.
    return std::clamp (u * (27.0f + u * u) / (27.0f + 9.0f * u * u), -1.0f, 1.0f);
}

void ZELSoftClipLimiter::processBlock (float* left, float* right, int numSamples) noexcept
{
    // Off modes return before touching the followers, so their envelopes stay frozen while off.
    if (! changesSamples())
        return;

    const float attackSeconds = mMode == 1 ? 0.1f : 0.2f;
    // At 48 kHz, mode 1 gives 4800 attack samples, a coefficient of exp (-2 / 4800), about
    // 0.99958, and 1200 release samples.
    mDynamics.setFollowerTimes (attackSeconds * mSampleRate, 0.025f * mSampleRate);

    // Mode 1 is a hard limiter at 0 dB with a 6 dB half-knee; mode 2 compresses 4:1 above 12 dB
    // with its knee starting at 0 dB.
    if (mMode == 1)
        mDynamics.setCurve (-0.0f, 10000000.0f, 6.0f);
    else
        mDynamics.setCurve (12.0f, 4.0f, 12.0f);

    mDynamics.setStereoLink (false);

    constexpr float drive = 1.0592537f;
    constexpr float trim = 0.94406092f;

    for (int i = 0; i < numSamples; ++i)
    {
        float l = left[i] * drive;
        float r = right[i] * drive;
        mDynamics.processSample (l, r);
        // Since shape stays within -1..1, the trim holds each output to at most trim in magnitude.
        left[i] = shape (mMode, l) * trim;
        right[i] = shape (mMode, r) * trim;
    }
}
