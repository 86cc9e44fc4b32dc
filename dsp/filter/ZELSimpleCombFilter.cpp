#include "dsp/filter/ZELSimpleCombFilter.h"

#include <algorithm>
#include <cmath>

ZELSimpleCombFilter::ZELSimpleCombFilter()
{
    mSmoothed[0] = ZELSmoothedValue (true);
    mSmoothed[1] = ZELSmoothedValue (true);
}

void ZELSimpleCombFilter::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);

    mDelayLength = (int) (sampleRate / lowestFrequency * 1.125f) + 1;

    // One more value than the delay: index n mirrors index 0, so the interpolation reads two
    // neighbours without wrapping. Both channels' lines in one block of fresh zero pages, none
    // of them made until a comb mode writes them (see prefaultLine).
    const auto lineValues = (size_t) (mDelayLength + 1);

    // The same lines again are cleared only where a block wrote them since.
    if (mLineValues != lineValues)
    {
        mLines = ZELZeroPages (2 * lineValues * sizeof (float));
        mLineValues = lineValues;
        mLineClear = true;
    }

    auto* const lines = static_cast<float*> (mLines.get());
    mKernel.leftLine = lines;
    mKernel.rightLine = lines + lineValues;
    mKernel.length = mDelayLength;
    mKernel.writeIndex = 0;
    clearDelayLine();

    mSmoothed[0].setCurrentAndTargetValue (20000.0f);
    mSmoothed[1].setCurrentAndTargetValue (20000.0f);
    mSmoothed[2].setCurrentAndTargetValue (0.0f);
    mChanged = true;
    advanceRamps();
}

float ZELSimpleCombFilter::compensationFactor (float compensationDb, float feedback) noexcept
{
    if (compensationDb == 0.0f)
        return 1.0f;

    // A range 0..|dB| whose skew puts its centre at 1 % of its end for positive feedback and
    // is linear for negative feedback.
    const float end = std::abs (compensationDb);
    const float skew = feedback >= 0.0f ? (float) (std::log (0.5) / std::log (0.01)) : 1.0f;
    float proportion = std::min (1.0f, std::abs (feedback));

    if (skew != 1.0f && proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / skew);

    const float v = end * proportion;
    return compensationDb > 0.0f ? std::pow (10.0f, v / 20.0f) : std::pow (10.0f, -v / 20.0f);
}

void ZELSimpleCombFilter::setParameters (float frequencyLeft, float frequencyRight, float feedback,
                                         float compensationDb, bool feedForward, bool) noexcept
{
    // A non-finite request keeps the previous one: the delays index the line.
    const float top = std::max (lowestFrequency, mNyquist);
    auto frequency = [&] (float requested, const ZELSmoothedValue& value)
    { return std::isfinite (requested) ? std::clamp (requested, lowestFrequency, top) : value.getTargetValue(); };

    mSmoothed[0].setTarget (frequency (frequencyLeft, mSmoothed[0]), mSmoothingOn);
    mSmoothed[1].setTarget (frequency (frequencyRight, mSmoothed[1]), mSmoothingOn);
    mSmoothed[2].setTarget (feedback, mSmoothingOn);
    mFeedForward = feedForward;
    mSmoothed[3].setTarget (compensationFactor (compensationDb, feedback), mSmoothingOn);
    mChanged = true;
}

void ZELSimpleCombFilter::advanceRamps() noexcept
{
    mFeedback = mSmoothed[2].getNextValue();
    mInputGain = mSmoothed[3].getNextValue();
    mDelayLeft = boundedDelay (mSampleRate / mSmoothed[0].getNextValue());
    mDelayRight = boundedDelay (mSampleRate / mSmoothed[1].getNextValue());
    mChanged = isRampingAny();
    updateKernel();
}

void ZELSimpleCombFilter::updateKernel() noexcept
{
    mKernel.delays = _mm_setr_ps (mDelayLeft, mDelayRight, mDelayLeft, mDelayRight);
    mKernel.inputGain = _mm_set1_ps (mInputGain);
    mKernel.feedback = _mm_set1_ps (mFeedback);
}

float ZELSimpleCombFilter::boundedDelay (float delay) const noexcept
{
    // The frequency clamp keeps the delay inside the line; this also holds for any value
    // that rounding or a broken frequency might give.
    const float longest = (float) std::max (2, mDelayLength - 1);
    return delay >= 2.0f ? std::min (delay, longest) : 2.0f;
}

bool ZELSimpleCombFilter::isRampingAny() const noexcept
{
    return mSmoothed[0].isSmoothing() || mSmoothed[1].isSmoothing()
        || mSmoothed[2].isSmoothing() || mSmoothed[3].isSmoothing();
}

void ZELSimpleCombFilter::prefaultLine() const noexcept
{
    ZELMemoryPages::prefaultForWriting (mLines.get(), 2 * mLineValues * sizeof (float));
}

void ZELSimpleCombFilter::clearDelayLine() noexcept
{
    // Through the line's own pointers: the buffer's clear() skips buffers it believes clear,
    // and the samples write past its bookkeeping.
    if (! mLineClear && mKernel.leftLine != nullptr)
    {
        std::fill_n (mKernel.leftLine, mDelayLength + 1, 0.0f);
        std::fill_n (mKernel.rightLine, mDelayLength + 1, 0.0f);
    }

    mLineClear = true;
    mWriteGuard = 0.0f;
}

std::complex<float> ZELSimpleCombFilter::getCombTerm (float frequency, float delaySamples,
                                                      std::complex<float> loopResponse) const noexcept
{
    const double w = 6.283185307179586 * (double) frequency / (double) mSampleRate;
    const std::complex<float> delay ((float) std::cos (w * delaySamples), (float) -std::sin (w * delaySamples));
    const std::complex<float> tap = mFeedback * loopResponse * delay;

    if (mFeedForward)
        return mInputGain * (1.0f + tap);

    return mInputGain / (1.0f - tap);
}

void ZELSimpleCombFilter::copyResponseStateFrom (const ZELSimpleCombFilter& other) noexcept
{
    mSampleRate = other.mSampleRate;
    mNyquist = other.mNyquist;
    mFeedback = other.mFeedback;
    mInputGain = other.mInputGain;
    mDelayLeft = other.mDelayLeft;
    mDelayRight = other.mDelayRight;
    mFeedForward = other.mFeedForward;
    updateKernel();
}
