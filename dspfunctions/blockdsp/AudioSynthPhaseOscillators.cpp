/*
 * Phase-accumulating oscillators and an audio-to-phase converter keep phases as 32-bit unsigned
 * words, where 2^32 is one cycle and wrapping keeps the phase modulo one cycle. Each oscillator
 * maps freq in [0, 1] to a target increment k0 E16(freq range) between the bounds set by
 * frequencyMapping. It steps its integer state toward those targets with integerStep, so no block
 * overshoots. SetPhase only records a request, which the next Update takes before its first
 * sample. An int buffer pm adds a per-sample phase offset in the same units that FMOsc::UpdateMod
 * and AudioToPM::Update write.
 */
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/AudioSynthShared.h"
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <algorithm>
#include <cmath>

namespace zdsp
{
using namespace synthdetail;

//==============================================================================================
// FMOsc

int16_t* FMOsc::tab = nullptr;
int FMOsc::instances = 0;

namespace
{
// Indices run from 0 to 16384 so that |u >> 17| of any phase has an entry. Because cosine is even,
// the half period covers the whole cycle.
int16_t* buildCosineTable()
{
    // Half a period: 16383 cos(2 pi i / 32768) + 0.5, truncated; the last three are -16382.
    auto* table = new int16_t[16385];
    for (int i = 0; i <= 16384; ++i)
        table[i] = (int16_t) (16383.0f * std::cos (6.2831855f * (float) i / 32768.0f) + 0.5f);
    return table;
}
} // namespace

FMOsc::FMOsc (float fa, float fb, float fs)
    : phase (0), increment (0), modAmplitude (0), feedback (0), last (0),
      carAmplitude (0.0f)
{
    const auto mapping = frequencyMapping (fa, fb, fs, 2.3e-5f, 0.4999f);
    k0 = mapping.k0;
    range = mapping.range;
    acquireClassTable (fmOscMutex(), tab, instances, buildCosineTable);
}

FMOsc::~FMOsc()
{
    releaseClassTable (fmOscMutex(), tab, instances);
}

void FMOsc::SetPhase (float p)
{
    reset.request (p);
}

template <bool carrier, typename Out>
void FMOsc::run (Out* out, int n, float c, float freq, float amp, float fb, int* pm, bool add)
{
    if (n <= 0 || out == nullptr)
        return;
    const double cs = smoothing (c, n);
    // For fs = 48000 and fa = 20 Hz, k0 = 2^32 20 / 48000 = 1789570, which is the increment at
    // freq 0.
    const int64_t incrementTarget = saturate (targetIncrement ({ k0, range, 0, 0 }, freq), 0, INT32_MAX);
    const int32_t incrementStep = (int32_t) integerStep (incrementTarget, increment, cs, n);
    // At fb = 1, feedback >> 15 is 41287; times the table peak of 16383 this gives 6.76e8, about
    // 0.157 of 2^32.
    const int64_t feedbackTarget = fb > 0.0f ? (int64_t) (1352914560.0f * std::min (fb, 1.0f)) : 0;
    const int32_t feedbackStep = (int32_t) integerStep (feedbackTarget, feedback, cs, n);
    float carrierStep = 0.0f;
    int32_t modulatorStep = 0;
    // At amp = 1 the carrier scale times the table peak 16383 gives an output peak of 0.9997.
    if constexpr (carrier)
        carrierStep = (float) ((clampTo (amp, 1e-8f, 1.0f) * 6.1020255e-5f - carAmplitude) * cs);
    else
        modulatorStep = (int32_t) integerStep (amp > 0.0f ? (int64_t) (2147483520.0f * std::min (amp, 1.0f)) : 0,
                                               modAmplitude, cs, n);

    // A phase reset also clears the feedback sample, so the first sample after it carries no
    // feedback term.
    if (reset.take (phase))
        last = 0;

    for (int k = 0; k < n; ++k)
    {
        // The feedback term stays within about 0.157 cycles: no 32-bit product overflows.
        const uint32_t u = phase + (uint32_t) phaseOffset (pm, k) + (uint32_t) ((feedback >> 15) * last);
        // The arithmetic shift keeps the sign and gives -16384..16383. The table is read at the
        // absolute value, so phase 2^31 reads entry 16384, the trough.
        const int32_t i = (int32_t) u >> 17;
        const int32_t v = tab[i < 0 ? -i : i];
        last = v;
        if constexpr (carrier)
        {
            const float o = (float) v * carAmplitude;
            out[k] = add ? out[k] + o : o;
        }
        else
        {
            // Wrapping product: at full amplitude the deviation is about 8 cycles, kept modulo one.
            const uint32_t o = (uint32_t) v * (uint32_t) (modAmplitude >> 10);
            // Adding in unsigned arithmetic lets the sum of several modulators wrap instead of
            // overflowing a signed int.
            out[k] = (int32_t) (add ? (uint32_t) out[k] + o : o);
        }
        phase += (uint32_t) increment;
        increment += incrementStep;
        feedback += feedbackStep;
        if constexpr (carrier)
            carAmplitude += carrierStep;
        else
            modAmplitude += modulatorStep;
    }
}

void FMOsc::UpdateCar (float* out, int n, float c, float freq, float amp, float fb, int* pm, bool add)
{
    run<true> (out, n, c, freq, amp, fb, pm, add);
}

void FMOsc::UpdateMod (int* out, int n, float c, float freq, float amp, float fb, int* pm, bool add)
{
    run<false> (out, n, c, freq, amp, fb, pm, add);
}

//==============================================================================================
// VAOsc

float* VAOsc::tab = nullptr;
int VAOsc::instances = 0;

namespace
{
float* buildStepCorrectionTable()
{
    // 2^31 p(x) at x = (i + 0.5)/4096; p falls from about 1 to about 0.
    float c[8] = { 0.99986f, -2.97566f, -0.2393f, 7.83529f, -3.25094f, -11.51283f, 13.50376f, -4.36023f };
    auto* table = new float[4096];
    BlkDsp::linear (table, 4096, 0x1p-13f, 1.0f - 0x1p-13f);
    BlkDsp::polyval (table, 4096, c, 7);
    BlkDsp::mul (table, 2147483648.0f, 4096);
    return table;
}

/** The signed phase F as a float with its step corrected: g is half the distance from F up to
    the next multiple of 2^31; within one increment of it the table's residual is added. */
inline float corrected (int32_t f, int32_t increment, int32_t reciprocal, const float* tab)
{
    float h = (float) f;
    // g works out to 2^30 minus half of f modulo 2^31, which is half the distance to the next
    // multiple of 2^31 and lies between 1 and 2^30.
    const int32_t g = -(int32_t) (((uint32_t) f >> 1) | 0xC0000000u);
    if (increment > g)
    {
        // reciprocal is about 2^49 / increment, so this index is 4096 g / increment, between 0 and
        // 4095 while g < increment. For increment 2^24 and g 2^23 it is 2048.
        const int64_t j = std::min<int64_t> (((int64_t) g * reciprocal) >> 32, 131071) >> 5;
        h += f < 0 ? tab[j] : -tab[j];
    }
    return h;
}
} // namespace

VAOsc::VAOsc (float fa, float fb, float fs)
    : phase (0), increment (0), reciprocal (INT32_MAX), pulseOffset (-(1 << 30)), y (0.0f), shape (0)
{
    const auto mapping = frequencyMapping (fa, fb, fs, 6.11e-5f, 0.333f);
    k0 = mapping.k0;
    range = mapping.range;
    acquireClassTable (vaOscMutex(), tab, instances, buildStepCorrectionTable);
}

VAOsc::~VAOsc()
{
    releaseClassTable (vaOscMutex(), tab, instances);
}

void VAOsc::SetShape (int s)
{
    // 0 selects the sawtooth loop in Update, and any positive value selects the pulse loop.
    shape = s > 0 ? 1 : 0;
}

void VAOsc::SetPhase (float p)
{
    reset.request (p);
}

void VAOsc::Update (float* out, int n, float c, float freq, float width, int* pm)
{
    if (n <= 0 || out == nullptr)
        return;
    const double cs = smoothing (c, n);
    const int64_t incrementTarget = saturate (targetIncrement ({ k0, range, 0, 0 }, freq), 0, INT32_MAX);
    // 2^49 / increment in single precision; a zero increment has the largest reciprocal.
    const int64_t reciprocalTarget = incrementTarget > 0
        ? saturate ((double) (562949953421312.0f / (float) incrementTarget), 0, INT32_MAX) : INT32_MAX;
    const int32_t incrementStep = (int32_t) integerStep (incrementTarget, increment, cs, n);
    // For an increment of 2^24 the reciprocal target is 2^25. Increments below 2^18 saturate it at
    // INT32_MAX, where corrected limits its index to 4095.
    const int32_t reciprocalStep = (int32_t) integerStep (reciprocalTarget, reciprocal, cs, n);

    reset.take (phase);

    if (shape == 0)
    {
        for (int k = 0; k < n; ++k)
        {
            const int32_t f = (int32_t) (phase + (uint32_t) phaseOffset (pm, k));
            // 7.164020e-10 is 1.5384615 2^-31, and the recursion's DC gain is 1 / 1.5384615, so a
            // constant f gives y = f 2^-31.
            y = corrected (f, increment, reciprocal, tab) * 7.164020e-10f - 0.5384615f * y;
            out[k] = y;
            phase += (uint32_t) increment;
            increment += incrementStep;
            reciprocal += reciprocalStep;
        }
        return;
    }

    // Width 1 asks for -2^31 and width 0.5 for -2^30, the constructor's start; a zero, negative or
    // NaN width asks for 0.
    const int64_t offsetTarget = width > 0.0f ? (int64_t) (-2147483648.0f * std::min (width, 1.0f)) : 0;
    const int32_t offsetStep = (int32_t) integerStep (offsetTarget, pulseOffset, cs, n);
    for (int k = 0; k < n; ++k)
    {
        // The rising ramp plus the reversed ramp shifted by the offset: a pulse.
        const uint32_t f = phase + (uint32_t) phaseOffset (pm, k);
        // j = 2 pulseOffset - f falls as f rises, and it is corrected like f, so both ramps' steps
        // get the table's residual.
        const int32_t j = (int32_t) (2u * (uint32_t) pulseOffset - f);
        const float h = corrected ((int32_t) f, increment, reciprocal, tab);
        const float hj = corrected (j, increment, reciprocal, tab);
        y = (h + hj) * 3.582010e-10f - 0.5384615f * y;
        out[k] = y;
        phase += (uint32_t) increment;
        increment += incrementStep;
        reciprocal += reciprocalStep;
        pulseOffset += offsetStep;
    }
}

//==============================================================================================
// RawSawOsc

RawSawOsc::RawSawOsc (float fa, float fb, float fs)
    : phase (0), increment (0)
{
    // At fs = 48000 the low-frequency mode holds when both bounds are at most 182.4 Hz.
    lowFrequency = std::max (fa, fb) <= 0.0038f * fs;
    // The low-frequency mode's increment carries 8 more fractional bits.
    const auto mapping = frequencyMapping (fa, fb, fs, lowFrequency ? 1e-7f : 2.3e-5f, 0.4999f, lowFrequency ? 256.0 : 1.0);
    k0 = mapping.k0;
    range = mapping.range;
}

void RawSawOsc::SetPhase (float p)
{
    reset.request (p);
}

void RawSawOsc::Update (float* out, int n, float c, float freq, int* pm)
{
    if (n <= 0 || out == nullptr)
        return;
    const int64_t target = saturate (targetIncrement ({ k0, range, 0, 0 }, freq), 0, int64_t (1) << 40);
    const int64_t step = integerStep (target, increment, smoothing (c, n), n);

    reset.take (phase);
    const int shift = lowFrequency ? 8 : 0;
    for (int k = 0; k < n; ++k)
    {
        // No step correction is applied here: the signed phase times 2^-31 is a ramp from -1 to
        // just under 1.
        out[k] = (float) (int32_t) (phase + (uint32_t) phaseOffset (pm, k)) * 4.656612873077393e-10f; // 2^-31
        phase += (uint32_t) (increment >> shift);
        increment += step;
    }
}

//==============================================================================================
// AudioToPM

namespace
{
/** 16 round(v) in 32-bit wrapping arithmetic: rounded half away from zero into 64 bits, the low
    32 bits kept. A non-finite sum or one beyond 2^62 gives 0. */
inline int32_t phaseModulationOf (float v)
{
    if (! (std::fabs (v) <= 0x1p62f))
        return 0;
    const auto rounded = (int64_t) (v >= 0.0f ? (double) v + 0.5 : (double) v - 0.5);
    return (int32_t) ((uint32_t) (uint64_t) rounded * 16u);
}
} // namespace

AudioToPM::AudioToPM (float fs, float fc) : depth (0.0f), previous (0.0f)
{
    // fc is floored at 5 Hz, and theta is pi fc / fs, or 1.5676548 when fs is not positive or fc /
    // fs reaches 0.499. For fs = 48000 and fc = 5, l = 2 tan(theta) / (1 + tan(theta)) = 6.54e-4
    // and pole = 0.99935.
    const float f = (fc >= 5.0f ? fc : 5.0f) / fs;
    const float theta = fs > 0.0f && f < 0.499f ? 3.14159265f * f : 1.5676548f;
    const float l = 2.0f * std::sin (theta) / (std::cos (theta) + std::sin (theta));
    depthScale = 536870912.0f * l; // 2^29 l
    pole = 1.0f - l;
}

void AudioToPM::Update (float* in, int* out, int n, float c, float depthControl)
{
    if (n <= 0 || in == nullptr || out == nullptr)
        return;
    const float step = (float) ((clampTo (depthControl, 1e-8f, 1.0f) * depthScale - depth) * smoothing (c, n));
    static constexpr float guard[2] = { 1e-15f, -2.8e-16f };
    for (int k = 0; k < n; ++k)
    {
        // A one-pole lowpass whose sum with its previous value is the output. At depth 1 a
        // constant input v settles to previous + r = 2^30 v, so the output is 2^34 v modulo 2^32,
        // four cycles per unit of input.
        const float r = in[k] * depth + pole * previous + guard[k & 1];
        out[k] = phaseModulationOf (previous + r);
        previous = r;
        depth += step;
    }
}
} // namespace zdsp
