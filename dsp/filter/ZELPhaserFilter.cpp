/*
 * Works out the frequency responses and the stereo processing of a phaser built from chains of
 * ZELMonoTPTFilter all-pass stages. A ZELMonoTPTFilter glides its cutoff and Q and derives
 * trapezoidal state-variable coefficients from them, one channel at a time or both at once in SSE
 * lanes. ZELPhaserFilter::setParametersForIndex chooses the stage count and output polarity from
 * an index and sets every active stage's targets along with the feedback target. processBlock runs
 * both channels in the two low lanes of SSE registers through a kernel chosen by the stage count,
 * feeding a mix of the wet and output signals back, and ends with a 5 Hz one-pole high-pass.
 * getComplexResponseForFrequency computes the closed-loop response that process realises.
 * prepareToPlay has to run before the parameters are set, because it fixes mHighestCutoff and the
 * stages' rates.
 */
#include "dsp/filter/ZELPhaserFilter.h"

#include "dsp/core/ZELFilterLaws.h"

#include <cmath>
#include <emmintrin.h>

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

    // 6.2831855 is 2π in float; z is the unit-circle point of the frequency.
    const float w = 6.2831855f * frequency / sampleRate;
    const std::complex<float> z (std::cos (w), std::sin (w));
    // Maps each integrator to the bilinear transform; the other outputs follow from the band-pass:
    // low = G·band, notch = 1 − k·band, high = notch − low, all-pass = 1 − 2k·band. At Nyquist z =
    // −1 gives G = 0, so notch, high and all-pass are 1.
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
        // An output type not listed here has no response and reads as 0.
        default: return 0.0f;
    }
}

void ZELMonoTPTFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    // Cutoff and Q start at 1000 Hz and Butterworth Q, so an update made before any setParameters
    // call still has finite values.
    mSmoothed[0].setCurrentAndTargetValue (1000.0f);
    mSmoothed[1].setCurrentAndTargetValue (ZELFilterLaws::butterworthQ);
    mS1 = 0.0f;
    mS2 = 0.0f;
    mUpdateNeeded = true;
}

void ZELMonoTPTFilter::setParameters (int outputType, float cutoff, float q) noexcept
{
    mOutputTypeRequested = outputType;
    mSmoothed[0].setTarget (cutoff, mSmoothingOn);
    mSmoothed[1].setTarget (q, mSmoothingOn);

    // An update is asked for here only while a ramp is moving; updateCoefficients keeps asking
    // until both ramps settle.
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
    // The sum and the reciprocal are formed in double and rounded once, the same steps updateBoth
    // takes, so a stage gets the same coefficients down either path.
    mCoefficients.h = (float) (1.0 / ((double) (g * g) + (double) (k * g + 1.0f)));
    // allPassSlope = 2kgh is the all-pass output's factor on its input that the stereo kernel
    // folds in.
    mCoefficients.allPassSlope = 2.0f * k * g * mCoefficients.h;

    mUpdateNeeded = mSmoothed[0].isSmoothing() || mSmoothed[1].isSmoothing();
    mUpdatedOnce = true;
}

void ZELMonoTPTFilter::updateBoth (ZELMonoTPTFilter& left, ZELMonoTPTFilter& right) noexcept
{
    // Lanes 2 and 3 are padding with Q and rate set to 1, so their divisions stay finite; only
    // lanes 0 and 1 are read back.
    const __m128 fc = _mm_setr_ps (left.mSmoothed[0].getNextValue(), right.mSmoothed[0].getNextValue(), 0.0f, 0.0f);
    const __m128 q = _mm_setr_ps (left.mSmoothed[1].getNextValue(), right.mSmoothed[1].getNextValue(), 1.0f, 1.0f);
    const __m128 rate = _mm_setr_ps (left.mSampleRate, right.mSampleRate, 1.0f, 1.0f);
    const __m128 one = _mm_set1_ps (1.0f);

    // std::clamp (fc, 5, 0.4999 rate): max and min take their second operand when unordered,
    // so a NaN passes as it does there.
    const __m128 highest = _mm_mul_ps (_mm_set1_ps (0.4999f), rate);
    // In _mm_max_ps (5, fc), fc is the second operand, so a NaN fc passes through, and it passes
    // min too.
    const __m128 clamped = _mm_min_ps (highest, _mm_max_ps (_mm_set1_ps (5.0f), fc));
    const __m128 x = _mm_div_ps (_mm_mul_ps (_mm_set1_ps (2.0f), clamped), rate);
    const __m128 t = _mm_sub_ps (one, _mm_mul_ps (x, x));
    const __m128 g = _mm_mul_ps (x, _mm_add_ps (_mm_div_ps (_mm_set1_ps (1.2736578f), t),
                                                _mm_add_ps (_mm_mul_ps (_mm_set1_ps (-0.0187108f), t), _mm_set1_ps (0.31583527f))));
    const __m128 k = _mm_div_ps (one, q);
    const __m128d gg = _mm_cvtps_pd (_mm_mul_ps (g, g));
    const __m128d kg1 = _mm_cvtps_pd (_mm_add_ps (_mm_mul_ps (k, g), one));
    const __m128 h = _mm_cvtpd_ps (_mm_div_pd (_mm_set1_pd (1.0), _mm_add_pd (gg, kg1)));
    const __m128 slope = _mm_mul_ps (_mm_mul_ps (_mm_mul_ps (_mm_set1_ps (2.0f), k), g), h);

    alignas (16) float lanes[4][4];
    _mm_store_ps (lanes[0], g);
    _mm_store_ps (lanes[1], k);
    _mm_store_ps (lanes[2], h);
    _mm_store_ps (lanes[3], slope);
    int index = 0;

    // index 0 is the left stage and 1 the right, matching the lanes that _mm_setr_ps filled.
    for (auto* stage : { &left, &right })
    {
        auto& c = stage->mCoefficients;
        c.outputType = stage->mOutputTypeRequested;
        c.g = lanes[0][index];
        c.k = lanes[1][index];
        c.h = lanes[2][index];
        c.allPassSlope = lanes[3][index];
        stage->mUpdateNeeded = stage->mSmoothed[0].isSmoothing() || stage->mSmoothed[1].isSmoothing();
        stage->mUpdatedOnce = true;
        ++index;
    }
}

ZELPhaserFilter::ZELPhaserFilter()
    : mQRange (0.0707107f, 1.767767f, 0.0f, 0.3868528f, false)
{
}

void ZELPhaserFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mSmoothed[0].setCurrentAndTargetValue (0.0f);
    // Example: at 48000 Hz the centre cutoff is capped at 23760 Hz.
    mHighestCutoff = 0.99f * sampleRate * 0.5f;

    for (auto& channel : mStages)
        for (auto& stage : channel)
            stage.prepareToPlay (sampleRate, maxBlockSize);

    mBlocker.prepareToPlay (sampleRate, maxBlockSize);
    mBlocker.setParameters (OnePoleHighPass, 5.0f, ZELFilterLaws::butterworthQ, 0.0f, 0.0f, true);
}

float ZELPhaserFilter::feedbackForResonance (float resonance) noexcept
{
    const float sign = resonance > 0.0f ? 1.0f : (resonance < 0.0f ? -1.0f : 0.0f);
    // Example: resonance 0.25 gives 0.99999 × √0.25 ≈ 0.499995; at magnitude 1 or above the
    // feedback stops at ±0.99999; negative resonance gives negative feedback, zero gives none.
    return sign * std::min (0.99999f, 0.99999f * std::sqrt (std::abs (resonance)));
}

float ZELPhaserFilter::stageQForMorph (float morph) const noexcept
{
    // Maps morph from −1 .. 1 onto 0 .. 1 before the range converts it.
    return mQRange.convertFrom0to1 (0.5f * morph + 0.5f);
}

void ZELPhaserFilter::clearStages() noexcept
{
    for (auto& channel : mStages)
        for (auto& stage : channel)
            stage.clearState();

    mBlocker.resetStates();
}

void ZELPhaserFilter::setParametersForIndex (int index, float cutoff, float resonance, float spread, float morph) noexcept
{
    const float amount = feedbackForResonance (resonance);

    // A new index means a new stage count or polarity, so every stage and the high-pass start from
    // zeroed state.
    if (index != mPhaserIndex)
    {
        mPhaserIndex = index;
        mChanged = true;
        clearStages();
    }

    // Compared before it is stored, so only a real change of the feedback target counts.
    if (amount != mLastFeedbackTarget)
        mChanged = true;

    mLastFeedbackTarget = amount;
    mSmoothed[0].setTarget (amount, mSmoothingOn);

    mSign = 1.0f;
    const int indexInFamily = std::clamp (index, 0, 7);
    // The two low bits give 2, 4, 6 or 8 stages and indices 4..7 invert the chain: index 5 gives
    // (5 & 3) + 1 = 2, so 4 stages with sign −1.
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
            // Only the first mStageCount stages get new targets. Each channel's frequency from the
            // spread is held between 1 Hz and the stage's getNyquist.
            const float target = frequency[c] < 1.0f ? 1.0f : std::min (stage.getNyquist(), frequency[c]);
            stage.setParameters (ZELMonoTPTFilter::allPassOutput, target, q);
        }
    }
}

template <int NumStages>
void ZELPhaserFilter::processStages (float* left, float* right, int numSamples) noexcept
{
    // Stages that glide exactly as the first one of their channel (and, unless an update comes
    // first, run with its coefficients) share its coefficient updates: the usual case, as the
    // set-up gives them all the same targets.
    bool lockstep = true;

    // Any later stage that glides differently, or holds other coefficients while its first stage
    // has no pending update, rules out the shared path for the whole block.
    for (const auto& stages : mStages)
        for (int s = 1; s < NumStages; ++s)
            lockstep = lockstep && stages[(size_t) s].glidesWith (stages[0])
                    && (stages[0].isUpdateNeeded() || stages[(size_t) s].hasCoefficientsOf (stages[0]));

    if (lockstep)
        processStages<NumStages, true> (left, right, numSamples);
    else
        processStages<NumStages, false> (left, right, numSamples);
}

namespace
{
/** Both channels' coefficients of an all-pass stage in the low lanes of an SSE register, with
    the terms the kernel forms of them alone (g + k, 1 - slope, 2 k) formed once. */
struct StereoAllPassCoefficients
{
    __m128 g, h, slope, gPlusK, oneMinusSlope, twoK;

    void set (const ZELTPTFilter& left, const ZELTPTFilter& right) noexcept
    {
        g = _mm_setr_ps (left.g, right.g, 0.0f, 0.0f);
        const __m128 k = _mm_setr_ps (left.k, right.k, 0.0f, 0.0f);
        h = _mm_setr_ps (left.h, right.h, 0.0f, 0.0f);
        slope = _mm_setr_ps (left.allPassSlope, right.allPassSlope, 0.0f, 0.0f);
        gPlusK = _mm_add_ps (g, k);
        oneMinusSlope = _mm_sub_ps (_mm_set1_ps (1.0f), slope);
        twoK = _mm_mul_ps (_mm_set1_ps (2.0f), k);
    }
};

/** The all-pass stage kernel of both channels in the low lanes of an SSE register: exactly
    ZELMonoTPTFilter::processAllPassWithoutUpdate on each lane. */
struct StereoAllPass
{
    __m128 s1, s2;

    inline __m128 process (const StereoAllPassCoefficients& c, __m128 x) noexcept
    {
        // The all-pass output is x − 2k·band with band = g·h·(x − u) + s1 expanded, so y needs
        // only x and the old states; the state updates follow the trapezoidal rule, s1 ← g·hp +
        // band and s2 ← s2 + 2g·band.
        const __m128 u = _mm_add_ps (_mm_mul_ps (c.gPlusK, s1), s2);
        const __m128 y = _mm_add_ps (_mm_mul_ps (x, c.oneMinusSlope), _mm_sub_ps (_mm_mul_ps (c.slope, u), _mm_mul_ps (c.twoK, s1)));
        const __m128 hp = _mm_mul_ps (_mm_sub_ps (x, u), c.h);
        const __m128 bp = _mm_add_ps (_mm_mul_ps (c.g, hp), s1);
        s1 = _mm_add_ps (_mm_mul_ps (c.g, hp), bp);
        s2 = _mm_add_ps (_mm_mul_ps (c.g, bp), _mm_add_ps (_mm_mul_ps (c.g, bp), s2));
        return y;
    }
};

inline float lane (__m128 x, int index) noexcept
{
    alignas (16) float values[4];
    _mm_store_ps (values, x);
    return values[index];
}
} // namespace

template <int NumStages, bool Lockstep>
void ZELPhaserFilter::processStages (float* left, float* right, int numSamples) noexcept
{
    auto& stagesL = mStages[0];
    auto& stagesR = mStages[1];
    // One kernel per stage holds both channels' states; lanes 2 and 3 start at zero and are never
    // read back.
    StereoAllPass kernels[NumStages];

    // In lockstep every stage of a channel runs with its first stage's coefficients: one set
    // serves them all, and only the first stages update during the block; the others take
    // their state at its end.
    constexpr int numSets = Lockstep ? 1 : NumStages;
    StereoAllPassCoefficients coefficients[numSets];

    for (int s = 0; s < NumStages; ++s)
    {
        kernels[s].s1 = _mm_setr_ps (stagesL[(size_t) s].getState1(), stagesR[(size_t) s].getState1(), 0.0f, 0.0f);
        kernels[s].s2 = _mm_setr_ps (stagesL[(size_t) s].getState2(), stagesR[(size_t) s].getState2(), 0.0f, 0.0f);
    }

    for (int s = 0; s < numSets; ++s)
        coefficients[s].set (stagesL[(size_t) s].getCoefficients(), stagesR[(size_t) s].getCoefficients());

    // Coefficient updates depend on the ramps only, not on the audio: each sample's updates run
    // before its kernels, in the order the stages would run them.
    auto updating = [&]
    {
        for (int s = 0; s < numSets; ++s)
            if (stagesL[(size_t) s].isUpdateNeeded() || stagesR[(size_t) s].isUpdateNeeded())
                return true;

        return false;
    };

    auto update = [&]
    {
        for (int s = 0; s < numSets; ++s)
        {
            // Both channels are updated in one SSE pass only when both need an update; otherwise
            // each updates on its own, and the register set is rebuilt either way.
            if (stagesL[(size_t) s].isUpdateNeeded() && stagesR[(size_t) s].isUpdateNeeded())
                ZELMonoTPTFilter::updateBoth (stagesL[(size_t) s], stagesR[(size_t) s]);
            else
            {
                stagesL[(size_t) s].updateIfNeeded();
                stagesR[(size_t) s].updateIfNeeded();
            }

            coefficients[s].set (stagesL[(size_t) s].getCoefficients(), stagesR[(size_t) s].getCoefficients());
        }
    };

    const __m128 sign = _mm_set1_ps (mSign);
    const __m128 half = _mm_set1_ps (0.5f);
    const __m128 wetShare = _mm_set1_ps (0.975f);
    const __m128 outShare = _mm_set1_ps (0.024999976f);
    __m128 feedback = _mm_setr_ps (mFeedbackState[0], mFeedbackState[1], 0.0f, 0.0f);
    auto runSample = [&] (int i, const StereoAllPassCoefficients* sets) noexcept
    {
        // The feedback amount advances its ramp once per sample and is shared by both channels.
        const __m128 b = _mm_set1_ps (mSmoothed[0].getNextValue());
        // Left goes into lane 0 and right into lane 1.
        const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
        __m128 y = _mm_add_ps (x, _mm_mul_ps (b, feedback));

        for (int s = 0; s < NumStages; ++s)
            y = kernels[s].process (sets[Lockstep ? 0 : s], y);

        y = _mm_mul_ps (sign, y);
        const __m128 out = _mm_mul_ps (_mm_add_ps (x, y), half);
        // The value fed back next sample is 0.975 of the wet signal plus 0.025 of the output,
        // which is the average of dry and wet.
        feedback = _mm_add_ps (_mm_mul_ps (wetShare, y), _mm_mul_ps (outShare, out));
        _mm_store_ss (left + i, out);
        // Shuffle 0x55 copies lane 1 into lane 0 so that _mm_store_ss can write the right sample.
        _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 0x55));
    };

    // While the ramps glide, a run of samples' updates comes first, then the run's audio: each
    // update is a chain of divisions, which the processor overlaps when nothing of the audio's
    // feedback loop stands between them.
    constexpr int run = 16;
    bool ramping = updating();
    int i = 0;

    while (i < numSamples && ramping)
    {
        const int count = std::min (run, numSamples - i);
        // Each sample in a run keeps its own snapshot of the coefficients. Example, 40 samples
        // with the ramps ending after 20 updates: the first run updates for all 16 samples; in the
        // second, samples 16..19 update and 20..31 copy the final set; samples 32..39 run in the
        // plain loop below.
        StereoAllPassCoefficients sets[run][numSets];

        for (int j = 0; j < count; ++j)
        {
            if (ramping)
            {
                update();
                ramping = updating();
            }

            for (int s = 0; s < numSets; ++s)
                sets[j][s] = coefficients[s];
        }

        for (int j = 0; j < count; ++j)
            runSample (i + j, sets[j]);

        i += count;
    }

    for (; i < numSamples; ++i)
        runSample (i, coefficients);

    // Lane values go back to scalar members so the next block, and hasNonFiniteState, see them.
    mFeedbackState[0] = lane (feedback, 0);
    mFeedbackState[1] = lane (feedback, 1);

    for (int s = 0; s < NumStages; ++s)
    {
        stagesL[(size_t) s].setStates (lane (kernels[s].s1, 0), lane (kernels[s].s2, 0));
        stagesR[(size_t) s].setStates (lane (kernels[s].s1, 1), lane (kernels[s].s2, 1));
    }

    if constexpr (Lockstep)
        for (int s = 1; s < NumStages; ++s)
        {
            stagesL[(size_t) s].takeUpdatesOf (stagesL[0]);
            stagesR[(size_t) s].takeUpdatesOf (stagesR[0]);
        }
}

void ZELPhaserFilter::processBlock (float* left, float* right, int numSamples) noexcept
{
    // setParametersForIndex only sets 2, 4, 6 or 8; any other count runs eight stages.
    switch (mStageCount)
    {
        case 2: processStages<2> (left, right, numSamples); break;
        case 4: processStages<4> (left, right, numSamples); break;
        case 6: processStages<6> (left, right, numSamples); break;
        default: processStages<8> (left, right, numSamples); break;
    }

    // The high-pass runs on the mixed output after the all-pass chain.
    mBlocker.processBlock (left, right, numSamples);
}

void ZELPhaserFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                      std::complex<float>& right) const noexcept
{
    const float w = 6.2831855f * frequency / mSampleRate;
    const std::complex<float> zInverse (std::cos (w), -std::sin (w));
    // The response uses the feedback target, not the smoothed value, so during a glide it shows
    // where the sound is heading.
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

        // The loop with feedback b·(0.975 y + 0.025 out) delayed a sample is solved in two steps:
        // the first division closes the wet share, and the second closes the output share using
        // out = (1 + y) / 2, which gives the same closed-loop ratio as solving both together.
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

    // Any NaN or infinity in the feedback, the stage states or the high-pass counts.
    return ! finite || mBlocker.hasNonFiniteState();
}
