#pragma once

#include "dsp/core/ZELSmoothedDSPBase.h"

#include <array>

namespace ZELOscLookupTables
{
/** 2048 entries of one sine cycle, entry i = sin (2 pi i / 2048), built once per process. */
const std::array<float, 2048>& sine_table() noexcept;
} // namespace ZELOscLookupTables

/** A sine oscillator reading the shared table with linear interpolation. */
class ZELOptimizedSineOsc : public ZELSmoothedDSPBase<0>
{
public:
    static constexpr float maxPhase = 0.9999999f;

    ZELOptimizedSineOsc() noexcept;

    /** The table value at a phase plus the oscillator's phase offset, wrapped into one cycle. */
    float valueAt (float phase) const noexcept;

    /** Returns the value at the present phase and offset, then advances the phase. */
    float getNextValue() noexcept;

    void setFrequency (float frequency) noexcept { mFrequency = frequency; }
    void setPhaseOffset (float offset) noexcept { mPhaseOffset = offset; }
    void setPhase (float phase) noexcept;
    float getPhase() const noexcept { return mPhase; }
    float getFrequency() const noexcept { return mFrequency; }
    float getPhaseOffset() const noexcept { return mPhaseOffset; }

private:
    const std::array<float, 2048>* mTable;
    float mPhase = 0.0f;
    float mPhaseOffset = 0.0f;
    float mFrequency = 440.0f;
};

/** Two sine oscillators (left and right) for the amplitude modulation. Its four smoothed values
    are the left and right frequency and the left and right phase offset. */
class ZELAmpModulator : public ZELSmoothedDSPBase<4>
{
public:
    /** One channel's oscillator with its frequency and phase-offset ramps. */
    struct Side
    {
        ZELOptimizedSineOsc& oscillator;
        ZELSmoothedValue& frequency;
        ZELSmoothedValue& phaseOffset;

        /** Advances both ramps by one sample into the oscillator and returns its next value. */
        float getNextValue() noexcept
        {
            oscillator.setFrequency (frequency.getNextValue());
            oscillator.setPhaseOffset (phaseOffset.getNextValue());
            return oscillator.getNextValue();
        }
    };

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Channel 0 (left) or 1 (right). */
    Side getSide (int channel) noexcept
    {
        return { channel == 0 ? mLeft : mRight, mSmoothed[(size_t) channel], mSmoothed[(size_t) (2 + channel)] };
    }

    ZELOptimizedSineOsc& getLeftOscillator() noexcept { return mLeft; }
    ZELOptimizedSineOsc& getRightOscillator() noexcept { return mRight; }
    void setStartPhase (float phase) noexcept { mStartPhase = phase; }
    float getLeftValue() const noexcept { return mLeftValue; }
    float getRightValue() const noexcept { return mRightValue; }

private:
    ZELOptimizedSineOsc mLeft;
    ZELOptimizedSineOsc mRight;
    float mStartPhase = 0.0f;
    float mLeftValue = 0.0f;
    float mRightValue = 0.0f;
};
