/*
 * Runs one of four filter engines (stacked basic stages, morph, comb or phaser) in place on a
 * stereo block, chosen by a clamped mode. process resets every engine when the mode changes,
 * replaces non-finite controls with the previous block's and clamps them. It designs the active
 * engine only when the mode or controls differ bit for bit from the last design, sets the four
 * smoothing targets and then runs that engine. The response and non-finite-state queries dispatch
 * on the selected mode's family, and copyResponseStateFrom takes over another instance's design
 * state.
 */
#include "dsp/filter/ZELOrvelFilter.h"

#include "dsp/core/ZELFilterLaws.h"

#include <cmath>
#include <cstring>

using namespace ZELFilterLaws;

// memcmp compares bit patterns, so -0.0 and 0.0 count as different inputs, while a NaN matches the
// same NaN bits.
bool ZELOrvelFilter::SetUpInputs::sameAs (const SetUpInputs& other) const noexcept
{
    const float mine[] = { cutoff, resonance, spread, morph };
    const float theirs[] = { other.cutoff, other.resonance, other.spread, other.morph };
    return mode == other.mode && std::memcmp (mine, theirs, sizeof mine) == 0;
}

void ZELOrvelFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    for (auto& stage : mBasicStages)
        stage.prepareToPlay (sampleRate, maxBlockSize);

    mMorph.prepareToPlay (sampleRate, maxBlockSize);
    mComb.prepareToPlay (sampleRate, maxBlockSize);
    mPhaser.prepareToPlay (sampleRate, maxBlockSize);
    // Forgets the inputs of the last design, which process compares against before designing
    // again.
    mLastSetUp = {};
}

void ZELOrvelFilter::resetEngines() noexcept
{
    // Every engine is reset, not only the one in use.
    for (auto& stage : mBasicStages)
        stage.resetStates();

    mMorph.resetStageStates();
    mComb.reset();
    mPhaser.clearStages();

    // The engines' own resets may touch what their set-ups keep.
    mLastSetUp = {};
}

// Non-morph modes pass q and morph through and return noMode. Morph rows map q by their Q law and
// may force the morph value to 0 or 1.
int ZELOrvelFilter::morphModeFor (int filterMode, float q, float morph, float& morphQ, float& morphValue) noexcept
{
    const auto& row = ZELFilterModes::infoFor (filterMode);

    if (row.family != ZELFilterModes::Family::Morph)
    {
        morphQ = q;
        morphValue = morph;
        return ZELMorphModes::noMode;
    }

    morphQ = morphQFor (row.qLaw, q);
    morphValue = row.morphInput == ZELFilterModes::MorphInput::Zero ? 0.0f
               : row.morphInput == ZELFilterModes::MorphInput::One ? 1.0f
                                                                    : morph;
    return row.engineMode;
}

float ZELOrvelFilter::morphQFor (ZELFilterModes::QLaw law, float q) noexcept
{
    using QLaw = ZELFilterModes::QLaw;
    // The resonance above the Butterworth Q: q = butterworthQ gives qx = 0.
    const float qx = q - butterworthQ;

    switch (law)
    {
        case QLaw::Barber: return rootQ (qx, 53.5f, 53.292892f);
        case QLaw::Creative: return rootQ (qx, 35.5f, qSpan);
        case QLaw::SeriesOdd: return rootQ (qx, 31.899998f, 31.69289f);
        case QLaw::SeriesEven: return rootQ (qx, 33.7f, 33.492893f);
        case QLaw::Vowel: return vowelQ (qx);
        // The Resonance law, and any law not listed, returns q as given.
        case QLaw::Resonance: break;
    }

    return q;
}

void ZELOrvelFilter::setBasicStage (int index, ZELFilterMode kind, float frequency, float q, float spread, float gainDb) noexcept
{
    mBasicStages[(size_t) index].setParameters (kind, frequency, q, spread, gainDb, false);
    // Kept for the display; PeakPair overwrites it afterwards with the section Q.
    mBasicStageQ[(size_t) index] = q;
}

void ZELOrvelFilter::setUpButterworth (ZELFilterMode kind, int order, float fc, float q, float spread) noexcept
{
    // The Butterworth pole Q values of orders 4, 6 and 8, scaled by the resonance.
    const float qx = q - butterworthQ;

    // Order 2 is a single stage at the given Q; orders 4 and 6 use two and three stages at the
    // same cutoff.
    switch (order)
    {
        case 2:
            setBasicStage (0, kind, fc, q, spread);
            mBasicStageCount = 1;
            break;

        case 4:
        {
            const float k2 = spreadFactor2 (qx);
            setBasicStage (0, kind, fc, butterworth4D1 * k2, spread);
            setBasicStage (1, kind, fc, butterworth4D2 * k2, spread);
            mBasicStageCount = 2;
            break;
        }

        case 6:
        {
            const float k3 = spreadFactor3 (qx);
            setBasicStage (0, kind, fc, 0.73205084f * k3, spread);
            setBasicStage (1, kind, fc, k3, spread);
            setBasicStage (2, kind, fc, 2.7320518f * k3, spread);
            mBasicStageCount = 3;
            break;
        }

        // Any order other than 2, 4 or 6 takes the four-stage cascade.
        default:
        {
            const float k4 = spreadFactor4 (qx);
            setBasicStage (0, kind, fc, 0.7209599f * k4, spread);
            setBasicStage (1, kind, fc, 0.8504301f * k4, spread);
            setBasicStage (2, kind, fc, 1.2727587f * k4, spread);
            setBasicStage (3, kind, fc, 3.6245112f * k4, spread);
            mBasicStageCount = 4;
            break;
        }
    }
}

void ZELOrvelFilter::setUpBasic (int mode, float fc, float resonance, float spread) noexcept
{
    using Shape = ZELFilterModes::BasicShape;
    const auto& row = ZELFilterModes::infoFor (mode);
    const auto kind = (ZELFilterMode) row.engineMode;
    const float q = resonanceToQ (resonance);
    const float qx = q - butterworthQ;
    // gp is the peak gain for this Q and goes to the peak stages of the one-pole and notch shapes.
    const float gp = resonancePeakGainDb (q);

    switch (row.shape)
    {
        // The one-pole response, plus a peak at the cutoff that carries the resonance.
        case Shape::OnePole:
            setBasicStage (0, kind, fc, butterworthQ, spread);
            setBasicStage (1, Peak, fc, onePolePeakQ (qx), spread, gp);
            mBasicStageCount = 2;
            break;

        case Shape::Butterworth:
            setUpButterworth (kind, row.order, fc, q, spread);
            break;

        case Shape::NotchPair:
            // Both notch Qs grow linearly with qx in proportion to their base values. The peaks
            // sit an octave above and an octave below the cutoff.
            setBasicStage (0, Notch, fc, butterworth4Q1 + qx * butterworth4Q1 / qSpan, spread);
            setBasicStage (1, Notch, fc, butterworth4Q2 + qx * butterworth4Q2 / qSpan, spread);
            setBasicStage (2, Peak, 2.0f * fc, peakQ (0.5f * q), spread, gp);
            setBasicStage (3, Peak, 0.5f * fc, peakQ (0.5f * q), spread, gp);
            mBasicStageCount = 4;
            break;

        case Shape::NotchPeak:
            // Notches an octave either side of the cutoff, with a peak at the cutoff 3 dB above
            // gp.
            setBasicStage (0, Notch, 2.0f * fc, butterworthQ, spread);
            setBasicStage (1, Notch, 0.5f * fc, butterworthQ, spread);
            setBasicStage (2, Peak, fc, peakQ (0.25f * q), spread, gp + 3.0f);
            mBasicStageCount = 3;
            break;

        case Shape::PeakPair:
        {
            // The stages carry peak Qs; the display reads the section Qs they come from.
            const float k2 = spreadFactor2 (qx);
            // Half of q in dB per stage, never negative: q = 10 gives 20 dB, so each of the two
            // stages gets 10 dB, and q below 1 gives 0 dB.
            const float gain = std::max (0.0f, 20.0f * std::log10 (q)) * 0.5f;
            setBasicStage (0, Peak, fc, peakQ (1.5f * butterworth4D1 * k2), spread, gain);
            setBasicStage (1, Peak, fc, peakQ (1.5f * butterworth4D2 * k2), spread, gain);
            mBasicStageQ[0] = butterworth4D1 * k2;
            mBasicStageQ[1] = butterworth4D2 * k2;
            mBasicStageCount = 2;
            break;
        }

        // Leaves the stages and mBasicStageCount as the previous design set them.
        case Shape::None:
            break;
    }
}

// NumStages is a compile-time count, so the per-sample stage loops have fixed bounds; process
// picks it from mBasicStageCount.
template <int NumStages>
void ZELOrvelFilter::runBasic (float* left, float* right, int numSamples) noexcept
{
    using namespace ZELStereoSimd;

    // All used stages per sample: identical results to stage after stage over the block, and
    // the stages' recursions overlap in the processor. While coefficients glide, each stage
    // updates before it runs.
    auto ticking = [this]
    {
        for (int s = 0; s < NumStages; ++s)
            if (mBasicStages[(size_t) s].needsTick())
                return true;

        return false;
    };

    int i = 0;

    // ticking is checked once per run, so a run of up to designRun samples is designed even if the
    // stages settle within it.
    while (i < numSamples && ticking())
    {
        // A run of samples' designs first: they do not depend on the audio, so the processor
        // overlaps them instead of waiting for each in the audio's recursion.
        const int count = std::min (designRun, numSamples - i);
        ZELStageRunDesigner::Designs<designRun, NumStages> designs;
        // The mask selects every used stage; for example, three stages give 0b111.
        mRunDesigner.design (mBasicStages.data(), (1u << NumStages) - 1u, count, designs);

        // Kernel states are copied to locals and written back after the run, so the next run or
        // the settled loop continues from them.
        ZELStereoBiquad f[NumStages];

        for (int s = 0; s < NumStages; ++s)
            f[s] = mBasicStages[(size_t) s].getStereoKernel();

        for (int j = 0; j < count; ++j, ++i)
        {
            __m128d x = load (left + i, right + i);

            for (int s = 0; s < NumStages; ++s)
                x = roundToFloat (f[s].process (designs.of (j, s), x));

            store (x, left + i, right + i);
        }

        for (int s = 0; s < NumStages; ++s)
            mBasicStages[(size_t) s].getStereoKernel() = f[s];
    }

    // A block that ended while still gliding has already written its states back.
    if (i >= numSamples)
        return;

    // Settled: coefficients and states as locals for the rest of the block.
    ZELStereoCoefficients c[NumStages];
    ZELStereoBiquad f[NumStages];

    for (int s = 0; s < NumStages; ++s)
    {
        // The coefficients are read once: no stage needs a tick any more, so they hold for the
        // rest of the block.
        c[s] = mBasicStages[(size_t) s].getStereoCoefficients();
        f[s] = mBasicStages[(size_t) s].getStereoKernel();
    }

    for (; i < numSamples; ++i)
    {
        __m128d x = load (left + i, right + i);

        for (int s = 0; s < NumStages; ++s)
            x = roundToFloat (f[s].process (c[s], x));

        store (x, left + i, right + i);
    }

    for (int s = 0; s < NumStages; ++s)
        mBasicStages[(size_t) s].getStereoKernel() = f[s];
}

void ZELOrvelFilter::process (int filterMode, float cutoff, float resonance, float spread, float morph,
                              float* left, float* right, int numSamples) noexcept
{
    // Compare like with like: the mode is clamped where it is taken in, so an out-of-range value
    // does not count as a change in every block.
    const int mode = ZELFilterModes::clampMode (filterMode);
    const auto& row = ZELFilterModes::infoFor (mode);

    // A new mode resets all engines, which also clears the remembered set-up before the comparison
    // below.
    if (mode != mEngineState.selectedMode)
    {
        mEngineState.selectedMode = mode;
        resetEngines();
        mEngineState.family = (int) row.family;
        mEngineState.engineChanged = true;
    }

    // A non-finite control value keeps the previous block's value.
    auto finiteOr = [] (float value, float previous) { return std::isfinite (value) ? value : previous; };
    cutoff = finiteOr (cutoff, mEngineState.cutoff);
    resonance = finiteOr (resonance, mEngineState.resonance);
    spread = finiteOr (spread, mEngineState.spread);
    morph = finiteOr (morph, mEngineState.morph);

    // Bipolar rows allow -1..1 and the others 0..1.
    resonance = juce::jlimit (row.bipolarResonance ? -1.0f : 0.0f, 1.0f, resonance);
    morph = juce::jlimit (row.bipolarMorph ? -1.0f : 0.0f, 1.0f, morph);

    // The display fields start each block at these values.
    mEngineState.displayValue0 = 0.0f;
    mEngineState.displayValue1 = 1.0f;
    mEngineState.displayValue2 = 0;
    mEngineState.cutoff = cutoff;
    mEngineState.resonance = resonance;
    mEngineState.spread = spread;
    mEngineState.morph = morph;
    mEngineState.displayValue3 = 0.0f;
    mEngineState.displayValue4 = 60.0f;

    const auto family = row.family;
    // Built after sanitising and clamping, so the comparison sees exactly the values the engines
    // receive.
    const SetUpInputs setUp { mode, cutoff, resonance, spread, morph };

    if (! setUp.sameAs (mLastSetUp))
    {
        mLastSetUp = setUp;

        switch (family)
        {
            case ZELFilterModes::Family::Basic:
                setUpBasic (mode, cutoff, resonance, spread);
                break;

            case ZELFilterModes::Family::Morph:
            {
                float morphQ, morphValue;
                // The Q from the resonance is mapped by the row's law before it reaches the morph
                // engine.
                const int morphMode = morphModeFor (mode, resonanceToQ (resonance), morph, morphQ, morphValue);
                mMorph.setParameters (morphMode, cutoff, morphQ, spread, morphValue);
                break;
            }

            case ZELFilterModes::Family::Comb:
                mComb.setParametersForType (row.engineMode, cutoff, resonance, spread, morph);
                break;

            case ZELFilterModes::Family::Phaser:
                mPhaser.setParametersForIndex (row.engineMode, cutoff, resonance, spread, morph);
                break;
        }
    }

    // Smoothing targets are set every block, whether or not the design changed.
    mSmoothed[0].setTarget (cutoff, mSmoothingOn);
    mSmoothed[1].setTarget (resonance, mSmoothingOn);
    mSmoothed[2].setTarget (spread, mSmoothingOn);
    mSmoothed[3].setTarget (morph, mSmoothingOn);

    switch (family)
    {
        case ZELFilterModes::Family::Basic:
            // A stage count outside 1..4 runs no stage and leaves the block unchanged.
            switch (mBasicStageCount)
            {
                case 1: runBasic<1> (left, right, numSamples); break;
                case 2: runBasic<2> (left, right, numSamples); break;
                case 3: runBasic<3> (left, right, numSamples); break;
                case 4: runBasic<4> (left, right, numSamples); break;
                default: break;
            }
            break;

        case ZELFilterModes::Family::Morph: mMorph.processBlock (left, right, numSamples); break;
        case ZELFilterModes::Family::Comb: mComb.processBlock (left, right, numSamples); break;
        case ZELFilterModes::Family::Phaser: mPhaser.processBlock (left, right, numSamples); break;
    }
}

void ZELOrvelFilter::getComplexResponseForFrequency (float frequency, std::complex<float>& left,
                                                     std::complex<float>& right) const noexcept
{
    // Starts at unity. The basic family multiplies in each used stage's response, since a
    // cascade's response is the product of its stages'.
    left = right = std::complex<float> (1.0f, 0.0f);

    switch (ZELFilterModes::familyOf (mEngineState.selectedMode))
    {
        case ZELFilterModes::Family::Basic:
            for (int s = 0; s < mBasicStageCount; ++s)
            {
                std::complex<float> l, r;
                mBasicStages[(size_t) s].getComplexResponseForFrequency (frequency, l, r);
                left *= l;
                right *= r;
            }
            break;

        case ZELFilterModes::Family::Morph: mMorph.getComplexResponseForFrequency (frequency, left, right); break;
        case ZELFilterModes::Family::Comb: mComb.getComplexResponseForFrequency (frequency, left, right); break;
        case ZELFilterModes::Family::Phaser: mPhaser.getComplexResponseForFrequency (frequency, left, right); break;
    }
}

bool ZELOrvelFilter::hasNonFiniteState() const noexcept
{
    switch (ZELFilterModes::familyOf (mEngineState.selectedMode))
    {
        case ZELFilterModes::Family::Basic:
            // Checks all basic stages, including those past mBasicStageCount.
            for (const auto& stage : mBasicStages)
                if (stage.hasNonFiniteState())
                    return true;
            return false;

        case ZELFilterModes::Family::Morph: return mMorph.hasNonFiniteState();
        case ZELFilterModes::Family::Comb: return mComb.hasNonFiniteState();
        case ZELFilterModes::Family::Phaser: return mPhaser.hasNonFiniteState();
    }

    // Reached only for a family the switch does not list.
    return false;
}

void ZELOrvelFilter::copyResponseStateFrom (const ZELOrvelFilter& other) noexcept
{
    // Copies the smoothing, the preparation and the stage designs (with their states), then each
    // engine's response state.
    mSmoothed = other.mSmoothed;
    mPrepared = other.mPrepared;
    mMaxBlockSize = other.mMaxBlockSize;
    mSampleRate = other.mSampleRate;
    mNyquist = other.mNyquist;
    mBasicStageCount = other.mBasicStageCount;
    mBasicStageQ = other.mBasicStageQ;
    mBasicStages = other.mBasicStages;
    mMorph.copyResponseStateFrom (other.mMorph);
    mComb.copyResponseStateFrom (other.mComb);
    mPhaser.copyResponseStateFrom (other.mPhaser);
    mEngineState = other.mEngineState;
    // The remembered inputs are dropped, so this instance's next process call compares against
    // nothing taken from the other instance.
    mLastSetUp = {};
}
