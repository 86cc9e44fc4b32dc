/*
 * A table-driven sine oscillator, and a left and right pair of them for amplitude modulation. One
 * sine table is built on first use and shared by every oscillator through a pointer. valueAt adds
 * the phase offset, wraps the result into one cycle and interpolates linearly between neighbouring
 * entries. getNextValue reads at the current phase and then advances the phase by frequency /
 * sampleRate. The modulator's prepareToPlay prepares both oscillators, then sets both to the
 * wrapped start phase and stores their first values.
 */
#include "dsp/filter/ZELAmpModulator.h"

#include <algorithm>
#include <cmath>

const std::array<float, 2048>& ZELOscLookupTables::sine_table() noexcept
{
    // A function-local static is initialised only once, on the first call, even when several
    // threads make that call.
    static const std::array<float, 2048> table = []
    {
        std::array<float, 2048> t {};
        for (size_t i = 0; i < t.size(); ++i)
            t[i] = (float) std::sin (2.0 * 3.141592653589793 * (double) i / 2048.0);
        return t;
    }();

    return table;
}

ZELOptimizedSineOsc::ZELOptimizedSineOsc() noexcept
    : mTable (&ZELOscLookupTables::sine_table())
{
}

void ZELOptimizedSineOsc::setPhase (float phase) noexcept
{
    mPhase = std::clamp (phase, 0.0f, maxPhase);
}

float ZELOptimizedSineOsc::valueAt (float phase) const noexcept
{
    float x = phase + mPhaseOffset;

    // A non-finite phase would never wrap: read the table's start instead.
    if (! std::isfinite (x))
        x = 0.0f;

    // One cycle: x - floor (x) is what adding 1 while negative gives, and keeps the table
    // index in range for any offset.
    x -= std::floor (x);

    const float position = 2048.0f * x;
    // Example: x = 0.25 gives position 512, so j = 512 and t = 0. At x = 0.9999999, j is 2047 and
    // (j + 1) & 2047 wraps to entry 0, so the last segment interpolates back to the cycle's start.
    const int j = (int) position;
    const float t = position - (float) j;
    const auto& table = *mTable;
    return (1.0f - t) * table[(size_t) (j & 2047)] + t * table[(size_t) ((j + 1) & 2047)];
}

float ZELOptimizedSineOsc::getNextValue() noexcept
{
    const float value = valueAt (mPhase);
    // Example: 440 Hz at 48000 Hz advances the phase by about 0.009167 per sample.
    float next = mPhase + mFrequency / mSampleRate;
    next -= std::floor (next);

    if (! std::isfinite (next))
        next = 0.0f;

    // For a tiny negative value, next - floor (next) can round up to exactly 1.0f. The clamp keeps
    // the phase below one.
    mPhase = std::clamp (next, 0.0f, maxPhase);
    return value;
}

void ZELAmpModulator::prepareToPlay (float sampleRate, float maxBlockSize)
{
    prepareBase (sampleRate, maxBlockSize);
    mLeft.prepareToPlay (sampleRate, maxBlockSize);
    mRight.prepareToPlay (sampleRate, maxBlockSize);

    // Example: a start phase of 1.25 gives 0.25, and -0.25 gives 0.75.
    const float p = std::clamp (mStartPhase - std::floor (mStartPhase), 0.0f, ZELOptimizedSineOsc::maxPhase);
    mLeft.setPhase (p);
    mRight.setPhase (p);
    mLeftValue = mLeft.valueAt (p);
    mRightValue = mRight.valueAt (p);
}
