#pragma once

#include "dsp/core/ZELSmoothedDSPBase.h"

/** Fades values below about -96 dBFS quadratically to 0 and zeroes anything below the smallest
    normal float, so decaying envelopes end at exactly 0. */
inline float ZELFlushDenormal (float v) noexcept
{
    if (v < 1.17549435e-38f)
        return 0.0f;
    if (v <= 1.6e-5f)
        return v * (v - 1.17549435e-38f) * 0.99999988f / 1.6e-5f;
    return v;
}

/** Peak envelope follower with four styles (0, 1: attack/release one-pole; 2: decaying peak
    hold smoothed by the attack; 3: smoothed peak hold). */
class ZELPeakFollower
{
public:
    float processSampleAbs (float x) noexcept;

    void reset() noexcept
    {
        mEnvelope = 0.0f;
        mPeak = 0.0f;
    }

    void setSampleRate (float sampleRate) noexcept { mSampleRate = sampleRate; }
    void setStyle (int style) noexcept { mStyle = style; }
    void setAttackCoefficient (float a) noexcept { mAttack = a; }
    void setReleaseCoefficient (float b) noexcept { mRelease = b; }

    float getSampleRate() const noexcept { return mSampleRate; }
    float getEnvelope() const noexcept { return mEnvelope; }
    float getPeak() const noexcept { return mPeak; }
    int getStyle() const noexcept { return mStyle; }
    float getAttackCoefficient() const noexcept { return mAttack; }
    float getReleaseCoefficient() const noexcept { return mRelease; }

private:
    float mSampleRate = 44100.0f;
    float mEnvelope = 0.0f;
    float mPeak = 0.0f;
    int mStyle = 0;
    float mAttack = 0.0f;
    float mRelease = 0.0f;
};

/** A stereo peak compressor with a static curve in decibels (downward, quadratic knee). */
class ZELDynamicsLegacy
{
public:
    /** Curve type 0 with threshold, ratio and knee half-width in dB. */
    void setCurve (float thresholdDb, float ratio, float kneeHalfWidthDb) noexcept;

    float calcCurve (float levelDb) const noexcept;

    void processSample (float& left, float& right) noexcept;

    /** Style-0 followers with attack and release times in samples; each coefficient is
        exp (-2 / time), recomputed only when the time changed (0 for a time <= 0). */
    void setFollowerTimes (float attackSamples, float releaseSamples) noexcept;

    ZELPeakFollower& getLeftFollower() noexcept { return mLeftFollower; }
    ZELPeakFollower& getRightFollower() noexcept { return mRightFollower; }
    void setStereoLink (bool link) noexcept { mStereoLink = link; }
    void setCurveType (int type) noexcept { mCurveType = type; }
    float getLastLeftGain() const noexcept { return mLastLeftGain; }
    float getLastRightGain() const noexcept { return mLastRightGain; }
    float getLastLeftLevel() const noexcept { return mLastLeftLevel; }
    float getLastRightLevel() const noexcept { return mLastRightLevel; }

private:
    static float levelDb (float envelope) noexcept;

    ZELPeakFollower mLeftFollower;
    ZELPeakFollower mRightFollower;
    bool mStereoLink = false;
    int mCurveType = 0;
    float mThreshold = 0.0f;
    float mRatio = 1.0f;
    float mKneeWidth = 0.0f;
    float mKneeStart = 0.0f;
    float mKneeEnd = 0.0f;
    float mRange = 0.0f;
    float mKneeSlope = 0.0f;
    float mLastLeftLevel = -100.0f;
    float mLastRightLevel = -100.0f;
    float mLastLeftGain = 1.0f;
    float mLastRightGain = 1.0f;
    float mAttackTime = -1.0f;
    float mReleaseTime = -1.0f;
};

/** The output limiter: a driven peak limiter followed by a soft clipper and a trim, so its
    output never exceeds 0.94406092 in magnitude. Mode 0 (and any other than 1, 2) is off. */
class ZELSoftClipLimiter : public ZELSmoothedDSPBase<0>
{
public:
    static constexpr float outputBound = 0.94406092f;

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    void setMode (int mode) noexcept { mMode = mode; }
    int getMode() const noexcept { return mMode; }

    /** False in the modes that pass the block untouched (every mode but 1 and 2). */
    bool changesSamples() const noexcept { return mMode == 1 || mMode == 2; }

    /** Limits a stereo block in place in the present mode. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** The soft clipper of each mode (exposed for tests): output within -1..1. */
    static float shape (int mode, float x) noexcept;

    ZELDynamicsLegacy& getDynamics() noexcept { return mDynamics; }

private:
    int mMode = 0;
    ZELDynamicsLegacy mDynamics;
};
