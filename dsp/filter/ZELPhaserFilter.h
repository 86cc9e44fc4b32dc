#pragma once

#include "dsp/core/ZELMultiFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <complex>
#include <cstring>

/** Coefficients of one topology-preserving-transform state-variable stage. */
struct ZELTPTFilter
{
    float g = 0.0f;
    float h = 0.0f;
    float k = 1.41421354f;
    int outputType = 0;
    float allPassSlope = 1.0f; // 2 k g h: the all-pass output is x (1 - slope) + a state term

    struct MultiOutput
    {
        std::complex<float> lowPass, bandPass, highPass, notch, allPass;
    };

    /** The stage's low-pass, band-pass, high-pass, notch and all-pass responses. */
    MultiOutput getComplexResponseMultiOutput (float frequency, float sampleRate) const noexcept;

    /** The response of the stage's own output type. */
    std::complex<float> getComplexResponse (float frequency, float sampleRate) const noexcept;
};

/** One channel of one state-variable stage with smoothed cutoff (multiplicative) and Q. */
class ZELMonoTPTFilter : public ZELSmoothedDSPBase<2>
{
public:
    enum OutputType
    {
        lowPassOutput = 0,
        bandPassOutput = 1,
        highPassOutput = 2,
        notchOutput = 3,
        allPassOutput = 8
    };

    ZELMonoTPTFilter() noexcept { mSmoothed[0] = ZELSmoothedValue (true); }

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Sets the output type and the cutoff and Q targets (jumped while smoothing is off). */
    void setParameters (int outputType, float cutoff, float q) noexcept;

    inline float processSample (float x) noexcept
    {
        if (mUpdateNeeded)
            updateCoefficients();

        return processSampleWithoutUpdate (x);
    }

    inline float processSampleWithoutUpdate (float x) noexcept
    {
        const float g = mCoefficients.g;
        const float k = mCoefficients.k;
        const float hp = (x - (g + k) * mS1 - mS2) * mCoefficients.h;
        const float bp = g * hp + mS1;
        mS1 = g * hp + bp;
        const float lp = g * bp + mS2;
        mS2 = g * bp + lp;

        switch (mCoefficients.outputType)
        {
            case lowPassOutput: return lp;
            case bandPassOutput: return bp;
            case highPassOutput: return hp;
            case notchOutput: return x - k * bp;
            case allPassOutput: return x - 2.0f * k * bp;
            default: return 0.0f;
        }
    }

    /** The same as processSample for the all-pass output, arranged so that the output needs
        one multiply-add after the input arrives (the states follow off that path), which lets
        a chain of stages run at the speed of its additions. */
    inline float processAllPass (float x) noexcept
    {
        if (mUpdateNeeded)
            updateCoefficients();

        if (mCoefficients.outputType != allPassOutput)
            return processSampleWithoutUpdate (x);

        return processAllPassWithoutUpdate (x);
    }

    /** True when this stage's cutoff and Q glide exactly as the other's (same values, targets,
        steps and counts), so both compute the same coefficients on every sample. */
    bool glidesWith (const ZELMonoTPTFilter& other) const noexcept
    {
        return sameRamp (mSmoothed[0], other.mSmoothed[0]) && sameRamp (mSmoothed[1], other.mSmoothed[1])
            && mOutputTypeRequested == other.mOutputTypeRequested && mUpdateNeeded == other.mUpdateNeeded
            && mSampleRate == other.mSampleRate;
    }

    /** Both stages' coefficient updates when both are due: the arithmetic of their own
        updates, one lane each of an SSE register. */
    static void updateBoth (ZELMonoTPTFilter& left, ZELMonoTPTFilter& right) noexcept;

    /** After a run in which the leader, gliding as this stage did at the run's start, made its
        updates: the state this stage's own updates would have left (its ramps advanced as
        often, to the same values, and the same coefficients). */
    void takeUpdatesOf (const ZELMonoTPTFilter& leader) noexcept
    {
        if (! mUpdateNeeded)
            return;

        mSmoothed = leader.mSmoothed;
        mCoefficients = leader.mCoefficients;
        mUpdateNeeded = leader.mUpdateNeeded;
        mUpdatedOnce = true;
    }

    /** True when both stages run with the same coefficients now. */
    bool hasCoefficientsOf (const ZELMonoTPTFilter& other) const noexcept
    {
        const auto& a = mCoefficients;
        const auto& b = other.mCoefficients;
        return std::memcmp (&a.g, &b.g, sizeof (float)) == 0 && std::memcmp (&a.h, &b.h, sizeof (float)) == 0
            && std::memcmp (&a.k, &b.k, sizeof (float)) == 0 && std::memcmp (&a.allPassSlope, &b.allPassSlope, sizeof (float)) == 0
            && a.outputType == b.outputType;
    }

    inline float processAllPassWithoutUpdate (float x) noexcept
    {
        const float g = mCoefficients.g;
        const float k = mCoefficients.k;
        const float c = mCoefficients.allPassSlope;
        const float u = (g + k) * mS1 + mS2;
        const float y = x * (1.0f - c) + (c * u - 2.0f * k * mS1);
        const float hp = (x - u) * mCoefficients.h;
        const float bp = g * hp + mS1;
        mS1 = g * hp + bp;
        mS2 = g * bp + (g * bp + mS2);
        return y;
    }

    /** Runs the coefficient update when one is due (the first sample after a set-up or a
        clear always has one, so a stage never runs with coefficients it was not given). */
    inline void updateIfNeeded() noexcept
    {
        if (mUpdateNeeded)
            updateCoefficients();
    }

    /** The states, for an owner that runs the kernel of several stages with locals. */
    void setStates (float s1, float s2) noexcept
    {
        mS1 = s1;
        mS2 = s2;
    }

    void clearState() noexcept
    {
        mS1 = 0.0f;
        mS2 = 0.0f;
        mUpdateNeeded = true;
    }

    const ZELTPTFilter& getCoefficients() const noexcept { return mCoefficients; }
    float getState1() const noexcept { return mS1; }
    float getState2() const noexcept { return mS2; }
    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }
    bool isUpdateNeeded() const noexcept { return mUpdateNeeded; }

private:
    void updateCoefficients() noexcept;

    static bool sameRamp (const ZELSmoothedValue& a, const ZELSmoothedValue& b) noexcept
    {
        return a.getCurrentValue() == b.getCurrentValue() && a.getTargetValue() == b.getTargetValue()
            && a.getCountdown() == b.getCountdown() && a.getStep() == b.getStep()
            && a.getRampLength() == b.getRampLength();
    }

    bool mSmoothingOn = true;
    ZELTPTFilter mCoefficients;
    float mS1 = 0.0f;
    float mS2 = 0.0f;
    int mOutputTypeRequested = 0;
    bool mUpdateNeeded = true;
    bool mUpdatedOnce = false;
};

/** The phaser engine: 2, 4, 6 or 8 all-pass stages per channel with feedback around the chain,
    an equal mix with the input (inverted wet for the minus modes) and a 5 Hz blocker. */
class ZELPhaserFilter : public ZELSmoothedDSPBase<1>
{
public:
    static constexpr int maxStages = 8;

    ZELPhaserFilter();

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** The block's set-up from the filter object: the phaser index (0..3: 2, 4, 6, 8 stages;
        4..7 the same with the wet signal inverted), cutoff in Hz, resonance -1..1, spread,
        morph -1..1. */
    void setParametersForIndex (int index, float cutoff, float resonance, float spread, float morph) noexcept;

    void processBlock (float* left, float* right, int numSamples) noexcept;

    void getComplexResponseForFrequency (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept;

    /** Clears all sixteen stages (marked for new coefficients) and the blocker. */
    void clearStages() noexcept;

    /** The stage Q that a morph -1..1 gives (0.0707107 .. 0.35355339 .. 1.767767). */
    float stageQForMorph (float morph) const noexcept;

    static float feedbackForResonance (float resonance) noexcept;

    void copyResponseStateFrom (const ZELPhaserFilter& other) noexcept;
    bool hasNonFiniteState() const noexcept;

    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        for (int c = 0; c < 2; ++c)
            for (const auto& stage : mStages[(size_t) c])
            {
                visitor ((double) stage.getState1());
                visitor ((double) stage.getState2());
            }
        visitor ((double) mFeedbackState[0]);
        visitor ((double) mFeedbackState[1]);
        mBlocker.visitStates (visitor);
    }

    int getStageCount() const noexcept { return mStageCount; }
    int getPhaserIndex() const noexcept { return mPhaserIndex; }
    float getSign() const noexcept { return mSign; }
    float getLastFeedbackTarget() const noexcept { return mLastFeedbackTarget; }
    float getFeedbackState (int channel) const noexcept { return mFeedbackState[channel]; }
    float getHighestCutoff() const noexcept { return mHighestCutoff; }
    const ZELMonoTPTFilter& getStage (int channel, int index) const noexcept { return mStages[(size_t) channel][(size_t) index]; }
    bool getChanged() const noexcept { return mChanged; }
    void clearChanged() noexcept { mChanged = false; }

private:
    template <int NumStages, bool Lockstep>
    void processStages (float* left, float* right, int numSamples) noexcept;

    template <int NumStages>
    void processStages (float* left, float* right, int numSamples) noexcept;

    bool mSmoothingOn = true;
    float mFeedbackState[2] = { 0.0f, 0.0f };
    int mPhaserIndex = -1;
    int mStageCount = 2;
    float mLastFeedbackTarget = 0.0f;
    float mSign = 1.0f;
    std::array<std::array<ZELMonoTPTFilter, maxStages>, 2> mStages;
    ZELBiquadStage mBlocker;
    juce::NormalisableRange<float> mQRange;
    float mHighestCutoff = 1.0f;
    bool mChanged = false;
};
