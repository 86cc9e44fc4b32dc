#pragma once

#include "dsp/core/ZELSmoothedDSPBase.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** A smoothed gain in decibels applied to the first two channels of a buffer. Below the fade
    start the linear gain is faded towards 0, which it reaches at the floor. */
class ZELGain : public ZELSmoothedDSPBase<1>
{
public:
    ZELGain (float floorDb, float ceilingDb, float fadeStartDb) noexcept;

    /** dB values closer to 0 than this are unity gain exactly. */
    static constexpr float unityToleranceDb = 1.0e-5f;

    /** Sets the gain target in dB (ramped while smoothing is on, jumped otherwise); a running
        ramp makes the next processBlock work per sample. */
    void setGainDb (float gainDb) noexcept;

    /** Advances the ramp by one sample and refreshes the linear gain when the dB value moved. */
    void _updateGain() noexcept;

    /** Multiplies channels 0 and 1 by the gain (per sample while ramping). */
    void processBlock (juce::AudioBuffer<float>& buffer) noexcept;

    float getLinearGain() const noexcept { return mLinearGain; }
    bool isRamping() const noexcept { return mRamping; }

    /** True when processBlock would leave every sample as it is (unity and no ramp). */
    bool leavesSamplesAsTheyAre() const noexcept { return ! mRamping && mLinearGain == 1.0f; }
    void setRamping (bool ramping) noexcept { mRamping = ramping; }
    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }

    float getFloorDb() const noexcept { return mFloorDb; }
    float getCeilingDb() const noexcept { return mCeilingDb; }
    float getFadeStartDb() const noexcept { return mFadeStartDb; }

private:
    /** The linear gain of a dB value: unity near 0 dB, faded towards 0 below the fade start. */
    float linearGainFor (float gainDb) const noexcept;

    bool mSmoothingOn = true;
    float mLastDb = 0.0f;
    float mLinearGain = 1.0f;
    float mFloorDb;
    float mCeilingDb;
    float mFadeStartDb;
    bool mRamping = false;
};

/** The dry copy of the node's block and the smoothed dry/wet mix (0 dry .. 1 wet). */
class ZELDryWet : public ZELSmoothedDSPBase<1>
{
public:
    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    void setMixTarget (float mix) noexcept { mSmoothed[0].setTarget (mix, mSmoothingOn); }
    float getNextMix() noexcept { return mSmoothed[0].getNextValue(); }

    juce::AudioBuffer<float>& getDryBuffer() noexcept { return mDryBuffer; }

    /** Linear law: dry at mix <= 0, wet at mix >= 1, a straight blend between. */
    static float mix (float dry, float wet, float mixValue) noexcept
    {
        if (mixValue <= 0.0f)
            return dry;
        if (mixValue >= 1.0f)
            return wet;
        return dry * (1.0f - mixValue) + wet * mixValue;
    }

    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }
    int getMixingLaw() const noexcept { return mMixingLaw; }
    void setMixingLaw (int law) noexcept { mMixingLaw = law; }

private:
    bool mSmoothingOn = true;
    juce::AudioBuffer<float> mDryBuffer;
    int mMixingLaw = 0;
};
