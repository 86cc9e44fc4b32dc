#include "dsp/filter/ZELPhaserFilter.h"

#include "dsp/core/ZELFilterLaws.h"

#include <cmath>

ZELTPTFilter::MultiOutput ZELTPTFilter::getComplexResponseMultiOutput (float frequency, float sampleRate) const noexcept
{
    MultiOutput out;

    if (frequency <= 0.0f)
    {
        // The integrator's gain is infinite at DC: the limits of the five outputs.
        out.lowPass = 1.0f;
        out.bandPass = 0.0f;
        out.highPass = 0.0f;
        out.notch = 1.0f;
        out.allPass = 1.0f;
        return out;
    }

    const float w = 6.2831855f * frequency / sampleRate;
    const std::complex<float> z (std::cos (w), std::sin (w));
    const std::complex<float> G = g * (z + 1.0f) / (z - 1.0f);
    out.bandPass = G / (G * G + k * G + 1.0f);
    out.lowPass = G * out.bandPass;
    out.notch = 1.0f - k * out.bandPass;
    out.highPass = out.notch - out.lowPass;
    out.allPass = 1.0f - 2.0f * k * out.bandPass;
    return out;
}

std::complex<float> ZELTPTFilter::getComplexResponse (float frequency, float sampleRate) const noexcept
{
    const auto out = getComplexResponseMultiOutput (frequency, sampleRate);

    switch (outputType)
    {
        case ZELMonoTPTFilter::lowPassOutput: return out.lowPass;
        case ZELMonoTPTFilter::bandPassOutput: return out.bandPass;
        case ZELMonoTPTFilter::highPassOutput: return out.highPass;
        case ZELMonoTPTFilter::notchOutput: return out.notch;
        case ZELMonoTPTFilter::allPassOutput: return out.allPass;
        default: return 0.0f;
    }
}

void ZELMonoTPTFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mSmoothed[0].setCurrentAndTargetValue (1000.0f);
    mSmoothed[1].setCurrentAndTargetValue (0.70710677f);
    mS1 = 0.0f;
    mS2 = 0.0f;
    mUpdateNeeded = true;
}

void ZELMonoTPTFilter::setParameters (int outputType, float cutoff, float q) noexcept
{
    mOutputTypeRequested = outputType;
    mSmoothed[0].setTarget (cutoff, mSmoothingOn);
    mSmoothed[1].setTarget (q, mSmoothingOn);

    if (mSmoothed[0].isSmoothing() || mSmoothed[1].isSmoothing())
        mUpdateNeeded = true;
}

void ZELMonoTPTFilter::updateCoefficients() noexcept
{
    const float fc = mSmoothed[0].getNextValue();
    const float q = mSmoothed[1].getNextValue();
    mCoefficients.outputType = mOutputTypeRequested;

    // A rational approximation of tan (pi x / 2), finite for x < 1.
    const float x = 2.0f * std::clamp (fc, 5.0f, 0.4999f * mSampleRate) / mSampleRate;
    const float t = 1.0f - x * x;
    const float g = x * (1.2736578f / t + (-0.0187108f * t + 0.31583527f));
    const float k = 1.0f / q;

    mCoefficients.g = g;
    mCoefficients.k = k;
    mCoefficients.h = (float) (1.0 / ((double) (g * g) + (double) (k * g + 1.0f)));
    mCoefficients.allPassSlope = 2.0f * k * g * mCoefficients.h;

    mUpdateNeeded = mSmoothed[0].isSmoothing() || mSmoothed[1].isSmoothing();
    mUpdatedOnce = true;
}

ZELPhaserFilter::ZELPhaserFilter()
    : mQRange (0.0707107f, 1.767767f, 0.0f, 0.3868528f, false)
{
}

void ZELPhaserFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mSmoothed[0].setCurrentAndTargetValue (0.0f);
    mHighestCutoff = 0.99f * sampleRate * 0.5f;

    for (auto& channel : mStages)
        for (auto& stage : channel)
            stage.prepareToPlay (sampleRate, maxBlockSize);

    mBlocker.prepareToPlay (sampleRate, maxBlockSize);
    mBlocker.setParameters (OnePoleHighPass, 5.0f, 0.70710677f, 0.0f, 0.0f, true);
}

float ZELPhaserFilter::feedbackForResonance (float resonance) noexcept
{
    const float sign = resonance > 0.0f ? 1.0f : (resonance < 0.0f ? -1.0f : 0.0f);
    return sign * std::min (0.99999f, 0.99999f * std::sqrt (std::abs (resonance)));
}

float ZELPhaserFilter::stageQForMorph (float morph) const noexcept
{
    return mQRange.convertFrom0to1 (0.5f * morph + 0.5f);
}

void ZELPhaserFilter::clearStages() noexcept
{
    for (auto& channel : mStages)
        for (auto& stage : channel)
            stage.clearState();

    mBlocker.resetStates();
}

void ZELPhaserFilter::setParametersForMode (int filterMode, float cutoff, float resonance, float spread, float morph) noexcept
{
    const float amount = feedbackForResonance (resonance);
    const int index = filterMode - 51;

    if (index != mPhaserIndex)
    {
        mPhaserIndex = index;
        mChanged = true;
        clearStages();
    }

    if (amount != mLastFeedbackTarget)
        mChanged = true;

    mLastFeedbackTarget = amount;
    mSmoothed[0].setTarget (amount, mSmoothingOn);

    mSign = 1.0f;
    const int indexInFamily = std::clamp (index, 0, 7);
    mStageCount = 2 * ((indexInFamily & 3) + 1);

    if (indexInFamily >= 4)
        mSign = -1.0f;

    const float centre = std::min (mHighestCutoff, cutoff);
    const float q = stageQForMorph (morph);

    float frequency[2];
    ZELFilterLaws::applySpread (centre, spread, frequency[0], frequency[1]);

    for (int c = 0; c < 2; ++c)
    {
        auto& stages = mStages[(size_t) c];

        for (int i = 0; i < mStageCount; ++i)
        {
            auto& stage = stages[(size_t) i];
            const float target = frequency[c] < 1.0f ? 1.0f : std::min (stage.getNyquist(), frequency[c]);
            stage.setParameters (ZELMonoTPTFilter::allPassOutput, target, q);
        }
    }
}

template <int NumStages>
void ZELPhaserFilter::processStages (float* left, float* right, int numSamples) noexcept
{
    // Stages that glide exactly as the first one of their channel share its coefficient
    // update (the usual case: the set-up gives them all the same targets).
    bool lockstep = true;

    for (const auto& stages : mStages)
        for (int s = 1; s < NumStages; ++s)
            lockstep = lockstep && stages[(size_t) s].glidesWith (stages[0]);

    if (lockstep)
        processStages<NumStages, true> (left, right, numSamples);
    else
        processStages<NumStages, false> (left, right, numSamples);
}

template <int NumStages, bool Lockstep>
void ZELPhaserFilter::processStages (float* left, float* right, int numSamples) noexcept
{
    auto& stagesL = mStages[0];
    auto& stagesR = mStages[1];
    const float sign = mSign;
    float fbL = mFeedbackState[0];
    float fbR = mFeedbackState[1];

    for (int i = 0; i < numSamples; ++i)
    {
        const float b = mSmoothed[0].getNextValue();
        const float xL = left[i];
        const float xR = right[i];
        float yL = xL + b * fbL;
        float yR = xR + b * fbR;

        if constexpr (Lockstep)
        {
            yL = stagesL[0].processAllPass (yL);
            yR = stagesR[0].processAllPass (yR);

            for (int s = 1; s < NumStages; ++s)
            {
                stagesL[(size_t) s].followCoefficients (stagesL[0]);
                stagesR[(size_t) s].followCoefficients (stagesR[0]);
                yL = stagesL[(size_t) s].processWithoutUpdate (yL);
                yR = stagesR[(size_t) s].processWithoutUpdate (yR);
            }
        }
        else
        {
            for (int s = 0; s < NumStages; ++s)
            {
                yL = stagesL[(size_t) s].processAllPass (yL);
                yR = stagesR[(size_t) s].processAllPass (yR);
            }
        }

        yL = sign * yL;
        yR = sign * yR;
        const float outL = (xL + yL) * 0.5f;
        const float outR = (xR + yR) * 0.5f;
        fbL = 0.975f * yL + 0.024999976f * outL;
        fbR = 0.975f * yR + 0.024999976f * outR;
        left[i] = outL;
        right[i] = outR;
    }

    mFeedbackState[0] = fbL;
    mFeedbackState[1] = fbR;
}

void ZELPhaserFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    switch (mStageCount)
    {
        case 2: processStages<2> (left, right, numSamples); break;
        case 4: processStages<4> (left, right, numSamples); break;
        case 6: processStages<6> (left, right, numSamples); break;
        default: processStages<8> (left, right, numSamples); break;
    }

    mBlocker.processBlock (left, right, numSamples);
}

void ZELPhaserFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                      std::complex<float>& right) const noexcept
{
    const float w = 6.2831855f * frequency / mSampleRate;
    const std::complex<float> zInverse (std::cos (w), -std::sin (w));
    const float a = mLastFeedbackTarget;
    std::complex<float> result[2];

    for (int c = 0; c < 2; ++c)
    {
        std::complex<float> chain (mSign, 0.0f);

        for (int i = 0; i < mStageCount; ++i)
        {
            const auto& stage = mStages[(size_t) c][(size_t) i];
            chain *= stage.getCoefficients().getComplexResponse (frequency, stage.getSampleRate());
        }

        const std::complex<float> y = chain / (1.0f - 0.975f * a * zInverse * chain);
        result[c] = 0.5f * (1.0f + y) / (1.0f - 0.024999976f * 0.5f * a * zInverse * y);
    }

    left = result[0];
    right = result[1];
}

void ZELPhaserFilter::copyResponseStateFrom (const ZELPhaserFilter& other) noexcept
{
    *this = other;
}

bool ZELPhaserFilter::hasNonFiniteState() const noexcept
{
    bool finite = std::isfinite (mFeedbackState[0]) && std::isfinite (mFeedbackState[1]);

    for (const auto& channel : mStages)
        for (const auto& stage : channel)
            finite = finite && std::isfinite (stage.getState1()) && std::isfinite (stage.getState2());

    return ! finite || mBlocker.hasNonFiniteState();
}
