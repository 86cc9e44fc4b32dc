#pragma once

#include "dsp/core/ZELDSPBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <complex>

/** A stereo comb with a fractional, linearly interpolated delay per channel: a feedback comb
    (y = x + fb * y[n - d]) or a feed-forward comb (y = x + fb * x[n - d]), with an input gain
    that compensates the level the feedback adds. Delay frequencies, feedback and input gain are
    smoothed. Owners may filter the value just written into the delay line (loop filters). */
class ZELSimpleCombFilter : public ZELDSPBase<4>
{
public:
    static constexpr float lowestFrequency = 8.17f;

    ZELSimpleCombFilter();

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Delay frequencies in Hz (clamped to 8.17 Hz .. Nyquist), feedback factor, level
        compensation in dB and the comb flavour. */
    void setParameters (float frequencyLeft, float frequencyRight, float feedback, float compensationDb,
                        bool feedForward, bool = false) noexcept;

    inline void processSample (float& left, float& right) noexcept
    {
        processSample (left, right, [] (float&, float&) noexcept {});
    }

    template <typename LoopFilter>
    inline void processSample (float& left, float& right, LoopFilter&& loopFilter) noexcept
    {
        processSample (left, right, loopFilter, mWriteGuard);
    }

    /** One stereo sample through the comb; loopFilter (float& left, float& right) reshapes the
        two values the comb writes into its delay line (the feedback path of a feedback comb,
        the delayed tap of a feed-forward comb) before they are stored. writeGuard gathers the
        guard of the written values (see addWriteGuard): an owner that runs a block of samples
        keeps it in a local and hands it over after the block. */
    template <typename LoopFilter>
    inline void processSample (float& left, float& right, LoopFilter&& loopFilter, float& writeGuard) noexcept
    {
        if (mChanged)
            advanceRamps();

        const int n = mDelayLength;
        const int w = mWriteIndex;
        float storedLeft, storedRight;
        left = processChannel (mLeftLine, w, n, mDelayLeft, left, storedLeft);
        right = processChannel (mRightLine, w, n, mDelayRight, right, storedRight);
        loopFilter (storedLeft, storedRight);
        mLeftLine[w] = storedLeft;
        mRightLine[w] = storedRight;

        // The guard sees every value where it enters the line: x - x is 0 for a finite x and
        // NaN otherwise, and a NaN stays in the sum until the line is cleared.
        writeGuard += (storedLeft - storedLeft) + (storedRight - storedRight);

        mLastWriteIndex = w;
        mWriteIndex = w + 1 < n ? w + 1 : 0;
        mLineClear = false;
    }

    /** Takes the guard a block's samples gathered in a local. */
    void addWriteGuard (float writeGuard) noexcept { mWriteGuard += writeGuard; }

    /** Clears the delay line unless it is already clear; the write position stays. */
    void clearDelayLine() noexcept;

    /** The comb's own factor at a frequency for a delay of d samples and a loop response. */
    std::complex<float> getCombTerm (float frequency, float delaySamples, std::complex<float> loopResponse) const noexcept;

    /** The input gain factor that a compensation in dB gives for a feedback factor. */
    static float compensationFactor (float compensationDb, float feedback) noexcept;

    int getDelayLength() const noexcept { return mDelayLength; }
    bool isFeedForward() const noexcept { return mFeedForward; }
    float getFeedback() const noexcept { return mFeedback; }
    float getInputGain() const noexcept { return mInputGain; }
    float getDelayLeft() const noexcept { return mDelayLeft; }
    float getDelayRight() const noexcept { return mDelayRight; }
    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }

    /** True when a NaN or an infinity was written into the delay line since it was last
        cleared (the values are checked as they are written, not by scanning the line). */
    bool hasNonFiniteState() const noexcept { return ! (mWriteGuard == 0.0f); }

    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        for (int i = 0; i < mDelayLength; ++i)
        {
            visitor ((double) mLeftLine[i]);
            visitor ((double) mRightLine[i]);
        }
    }

    /** Copies what the response needs (feedback, gain, delays, flavour), not the delay line. */
    void copyResponseStateFrom (const ZELSimpleCombFilter& other) noexcept;

private:
    void advanceRamps() noexcept;
    bool isRampingAny() const noexcept;
    float boundedDelay (float delay) const noexcept;

    /** The comb output of one channel; stored receives the value for the delay line. The read
        positions lie at least two samples behind the write position (the delay is at least 2),
        so storing after the read is the same as storing before it. */
    inline float processChannel (const float* line, int w, int n, float delay, float x, float& stored) const noexcept
    {
        x *= mInputGain;

        const float p = (float) w - delay + (float) n;
        int i = (int) p;
        const float t = p - (float) i;
        i = i < n ? i : i - n;
        const int next = i + 1 < n ? i + 1 : 0;
        const float y = (1.0f - t) * line[i] + t * line[next] + x;

        stored = (mFeedForward ? x : y) * mFeedback;
        return y;
    }

    bool mSmoothingOn = true;
    bool mChanged = true;
    juce::AudioBuffer<float> mDelayLine;
    float* mLeftLine = nullptr;
    float* mRightLine = nullptr;
    int mWriteIndex = 0;
    int mLastWriteIndex = 0;
    int mDelayLength = 0;
    float mFeedback = 0.0f;
    float mInputGain = 1.0f;
    float mDelayLeft = 2.0f;
    float mDelayRight = 2.0f;
    bool mFeedForward = false;
    bool mLineClear = true;
    float mWriteGuard = 0.0f;

    JUCE_DECLARE_NON_COPYABLE (ZELSimpleCombFilter)
};
