// Cost of the filter engines: one stereo block of 512 samples at 48 kHz through the filter
// object, per filter mode, in steady state and while cutoff and morph sweep (new targets every
// 256 samples, so every stage recomputes its coefficients on every sample; the biquad modes also
// with the designs' SSE2 loops forced), with only the cutoff automated as a host moves it; and,
// in the same
// run, the floors they are measured against: N double biquads in series with both channels in
// the lanes of one SSE2 register, the phaser's feedback loop of N all-pass stages, and the comb
// modes' two delay lines with their loop sections.

#include "dsp/core/ZELFilterLaws.h"
#include "dsp/core/ZELRunDesignKernels.h"
#include "dsp/filter/ZELOrvelFilter.h"
#include "dsp/core/ZELStereoSimd.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace bench_zel_filter
{
namespace
{
constexpr float sampleRate = 48000.0f;
constexpr int blockSize = 512;

struct Signal
{
    std::vector<float> left, right, sourceLeft, sourceRight;

    Signal() : left (blockSize), right (blockSize), sourceLeft (blockSize), sourceRight (blockSize)
    {
        std::mt19937 random (1);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        for (int i = 0; i < blockSize; ++i)
            sourceLeft[(size_t) i] = noise (random), sourceRight[(size_t) i] = noise (random);
    }

    void refill()
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
    }
};

void setFrameCounter (benchmark::State& state)
{
    state.counters["ns_per_frame"] = benchmark::Counter ((double) blockSize,
                                                         benchmark::Counter::kIsIterationInvariantRate
                                                             | benchmark::Counter::kInvert);
}

void setCounters (benchmark::State& state)
{
    setFrameCounter (state);
    state.SetLabel (ZELFilterModes::modes[(size_t) state.range (0)].name);
}

/** Processes the signal's block 200 times to settle the filter, then times it. */
template <typename ProcessBlock>
void runSteady (benchmark::State& state, Signal& signal, ProcessBlock&& processBlock)
{
    for (int i = 0; i < 200; ++i)
    {
        signal.refill();
        processBlock();
    }

    for (auto _ : state)
    {
        signal.refill();
        processBlock();
        benchmark::DoNotOptimize (signal.left.data());
        benchmark::ClobberMemory();
    }
}

void FilterSteady (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int mode = (int) state.range (0);
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    Signal signal;

    runSteady (state, signal, [&]
    {
        filter.process (mode, 1000.0f, 0.5f, 0.25f, 0.4f, signal.left.data(), signal.right.data(), blockSize);
    });

    setCounters (state);
}

void FilterSweep (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int mode = (int) state.range (0);
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    Signal signal;
    int step = 0;

    for (auto _ : state)
    {
        signal.refill();

        for (int half = 0; half < 2; ++half)
        {
            const float position = (float) (step++ % 64) / 63.0f;
            const float cutoff = 200.0f * std::pow (40.0f, position);
            filter.process (mode, cutoff, 0.5f, 0.25f, position, signal.left.data() + half * 256,
                            signal.right.data() + half * 256, 256);
        }

        benchmark::DoNotOptimize (signal.left.data());
        benchmark::ClobberMemory();
    }

    setCounters (state);
}

/** A host's automation of the cutoff at the other settings' defaults (resonance 0.25, no spread,
    morph 0): a new cutoff every host block of 512 samples (500 Hz and 2 kHz in turn), which
    reaches the engine as a target in each of the graph's internal blocks of 278 and 234 samples
    (halfway along the parameter's ramp over the host block, then the new value), so every
    block starts new ramps. Mode 18 (Morph 24) is the default sound. */
void FilterCutoffAutomated (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int mode = (int) state.range (0);
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    Signal signal;
    const float cutoffs[2] = { 500.0f, 2000.0f };
    constexpr int firstPart = 278;
    int block = 0;

    auto runBlock = [&]
    {
        signal.refill();
        const float from = cutoffs[block & 1];
        const float to = cutoffs[++block & 1];
        const float halfway = from * std::pow (to / from, (float) firstPart / (float) blockSize);
        filter.process (mode, halfway, 0.25f, 0.0f, 0.0f, signal.left.data(), signal.right.data(), firstPart);
        filter.process (mode, to, 0.25f, 0.0f, 0.0f, signal.left.data() + firstPart, signal.right.data() + firstPart,
                        blockSize - firstPart);
    };

    for (int i = 0; i < 20; ++i)
        runBlock();

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (signal.left.data());
        benchmark::ClobberMemory();
    }

    setCounters (state);
}

/** FilterSweep with the run designer's SSE2 loops forced where the processor has AVX: the
    figure of a machine without AVX. */
void FilterSweepSse2 (benchmark::State& state)
{
    ZELRunDesignKernels::allowWide (false);
    FilterSweep (state);
    ZELRunDesignKernels::allowWide (true);
}

/** The bare morph engine in each of its 30 modes (ten of them no filter mode selects), steady,
    with the node's Q at resonance 0.5. */
void MorphEngineSteady (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int mode = (int) state.range (0);
    ZELMorphFilter engine;
    engine.prepareToPlay (sampleRate, (float) blockSize);
    Signal signal;
    const float q = ZELFilterLaws::resonanceToQ (0.5f);

    runSteady (state, signal, [&]
    {
        engine.setParameters (mode, 1000.0f, q, 0.25f, 0.4f);
        engine.processBlock (signal.left.data(), signal.right.data(), blockSize);
    });

    setFrameCounter (state);
}

/** The floor of N sections: N stereo biquads in series (the engines' kernel, both channels in
    one register), steady, with the rounding to float between sections that the engines'
    arithmetic has (range 1) or without it (range 0: a pure double chain). */
void BiquadFloor (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    using namespace ZELStereoSimd;
    const int sections = (int) state.range (0);
    const bool floatSteps = state.range (1) != 0;
    ZELStereoCoefficients c[8];
    ZELStereoBiquad f[8];

    for (int k = 0; k < sections; ++k)
    {
        ZELBiquadTerms<D2> terms;
        ZELBiquadDesign::design (LowPass, D2 (48000.0), D2 (1000.0 + 100.0 * k, 1200.0 + 100.0 * k), D2 (0.8), D2 (1.0), terms);
        c[k].setTerms (terms);
    }

    Signal signal;

    auto run = [&]
    {
        float* left = signal.left.data();
        float* right = signal.right.data();

        for (int i = 0; i < blockSize; ++i)
        {
            __m128d x = load (left + i, right + i);

            for (int k = 0; k < sections; ++k)
            {
                x = f[k].process (c[k], x);

                if (floatSteps)
                    x = roundToFloat (x);
            }

            store (x, left + i, right + i);
        }
    };

    runSteady (state, signal, run);
    setFrameCounter (state);
}

/** The phaser's floor: its feedback loop of N all-pass state-variable stages per channel, both
    channels in the lanes of one register, steady (no smoothing, no coefficient updates). */
void PhaserLoopFloor (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    const int stages = (int) state.range (0);
    const __m128 g = _mm_set1_ps (0.07f), k = _mm_set1_ps (2.0f), h = _mm_set1_ps (0.85f), slope = _mm_set1_ps (0.24f);
    const __m128 two = _mm_set1_ps (2.0f), one = _mm_set1_ps (1.0f), half = _mm_set1_ps (0.5f);
    __m128 s1[8], s2[8];

    for (int i = 0; i < 8; ++i)
        s1[i] = s2[i] = _mm_setzero_ps();

    __m128 feedback = _mm_setzero_ps();
    Signal signal;

    auto run = [&]
    {
        float* left = signal.left.data();
        float* right = signal.right.data();
        const __m128 b = _mm_set1_ps (0.5f);

        for (int i = 0; i < blockSize; ++i)
        {
            const __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));
            __m128 y = _mm_add_ps (x, _mm_mul_ps (b, feedback));

            for (int s = 0; s < stages; ++s)
            {
                const __m128 u = _mm_add_ps (_mm_mul_ps (_mm_add_ps (g, k), s1[s]), s2[s]);
                const __m128 out = _mm_add_ps (_mm_mul_ps (y, _mm_sub_ps (one, slope)),
                                               _mm_sub_ps (_mm_mul_ps (slope, u), _mm_mul_ps (_mm_mul_ps (two, k), s1[s])));
                const __m128 hp = _mm_mul_ps (_mm_sub_ps (y, u), h);
                const __m128 bp = _mm_add_ps (_mm_mul_ps (g, hp), s1[s]);
                s1[s] = _mm_add_ps (_mm_mul_ps (g, hp), bp);
                s2[s] = _mm_add_ps (_mm_mul_ps (g, bp), _mm_add_ps (_mm_mul_ps (g, bp), s2[s]));
                y = out;
            }

            const __m128 out = _mm_mul_ps (_mm_add_ps (x, y), half);
            feedback = _mm_add_ps (_mm_mul_ps (_mm_set1_ps (0.975f), y), _mm_mul_ps (_mm_set1_ps (0.024999976f), out));
            _mm_store_ss (left + i, out);
            _mm_store_ss (right + i, _mm_shuffle_ps (out, out, 0x55));
        }
    };

    runSteady (state, signal, run);
    setFrameCounter (state);
}

/** The comb modes' floor: two stereo feedback combs in series (the comb engine's A and B) with
    both channels in the lanes of one register, each reading its delay line at a constant
    fractional delay per channel (linear interpolation between two neighbours with constant
    weights; the line holds a copy of its first value at its end, so the neighbours need no
    wrap) and writing both channels every sample, steady; plus the mode's biquad sections
    (range 0), rounded to float between stages: the first in comb A's loop, the second in comb
    B's loop, the third before comb A, the fourth between the combs. */
template <int sections>
void runCombLoopFloor (benchmark::State& state)
{
    juce::ScopedNoDenormals noDenormals;
    using namespace ZELStereoSimd;
    ZELStereoCoefficients c[4];
    ZELStereoBiquad f[4];

    for (int k = 0; k < 4; ++k)
    {
        ZELBiquadTerms<D2> terms;
        ZELBiquadDesign::design (LowPass, D2 (48000.0), D2 (1000.0 + 100.0 * k, 1200.0 + 100.0 * k), D2 (0.8), D2 (1.0), terms);
        c[k].setTerms (terms);
    }

    const int n = 6610;
    std::vector<float> lines[4];

    for (auto& line : lines)
        line.assign ((size_t) n + 1, 0.0f);

    int writeIndex = 0;
    Signal signal;

    // Everything a block touches, but the lines and the signal, in locals (as the engines do),
    // so the stages' states stay in registers.
    auto run = [&]
    {
        // 1000 Hz with spread: delays of 41.7 and 55.3 samples.
        const int leftDelay = 42, rightDelay = 56;
        const __m128 weights = _mm_setr_ps (0.7f, 0.3f, 0.3f, 0.7f);
        const __m128 gain = _mm_set1_ps (0.9f), feedback = _mm_set1_ps (0.6f);
        const ZELStereoCoefficients c0 = c[0], c1 = c[1], c2 = c[2], c3 = c[3];
        ZELStereoBiquad f0 = f[0], f1 = f[1], f2 = f[2], f3 = f[3];
        float* const lineA[2] = { lines[0].data(), lines[1].data() };
        float* const lineB[2] = { lines[2].data(), lines[3].data() };
        float* const left = signal.left.data();
        float* const right = signal.right.data();
        int w = writeIndex;

        auto stage = [] (const ZELStereoCoefficients& coefficients, ZELStereoBiquad& kernel, __m128 x)
        { return _mm_cvtpd_ps (kernel.process (coefficients, _mm_cvtps_pd (x))); };

        auto comb = [&] (float* const* line, int leftRead, int rightRead, __m128 x, auto loop)
        {
            x = _mm_mul_ps (x, gain);
            const __m128 taps = _mm_unpacklo_ps (_mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (line[0] + leftRead))),
                                                 _mm_castsi128_ps (_mm_loadl_epi64 (reinterpret_cast<const __m128i*> (line[1] + rightRead))));
            const __m128 products = _mm_mul_ps (weights, taps);
            const __m128 y = _mm_add_ps (_mm_add_ps (products, _mm_movehl_ps (products, products)), x);
            const __m128 stored = loop (_mm_mul_ps (y, feedback));
            _mm_store_ss (line[0] + w, stored);
            _mm_store_ss (line[1] + w, _mm_shuffle_ps (stored, stored, 0x55));

            if (w == 0)
            {
                _mm_store_ss (line[0] + n, stored);
                _mm_store_ss (line[1] + n, _mm_shuffle_ps (stored, stored, 0x55));
            }

            return y;
        };

        auto loopA = [&] (__m128 x)
        {
            if constexpr (sections > 0)
                x = stage (c0, f0, x);
            return x;
        };

        auto loopB = [&] (__m128 x)
        {
            if constexpr (sections > 1)
                x = stage (c1, f1, x);
            return x;
        };

        for (int i = 0; i < blockSize; ++i)
        {
            const int leftRead = w - leftDelay < 0 ? w - leftDelay + n : w - leftDelay;
            const int rightRead = w - rightDelay < 0 ? w - rightDelay + n : w - rightDelay;
            __m128 x = _mm_unpacklo_ps (_mm_load_ss (left + i), _mm_load_ss (right + i));

            if constexpr (sections > 2)
                x = stage (c2, f2, x);

            x = comb (lineA, leftRead, rightRead, x, loopA);

            if constexpr (sections > 3)
                x = stage (c3, f3, x);

            x = comb (lineB, leftRead, rightRead, x, loopB);
            _mm_store_ss (left + i, x);
            _mm_store_ss (right + i, _mm_shuffle_ps (x, x, 0x55));
            w = w + 1 < n ? w + 1 : 0;
        }

        writeIndex = w;
        f[0] = f0, f[1] = f1, f[2] = f2, f[3] = f3;
    };

    runSteady (state, signal, run);
    setFrameCounter (state);
}

void CombLoopFloor (benchmark::State& state)
{
    switch (state.range (0))
    {
        case 0: runCombLoopFloor<0> (state); break;
        case 1: runCombLoopFloor<1> (state); break;
        case 2: runCombLoopFloor<2> (state); break;
        case 3: runCombLoopFloor<3> (state); break;
        default: runCombLoopFloor<4> (state); break;
    }
}

void allModes (benchmark::internal::Benchmark* b)
{
    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        b->Arg (mode);
}

/** The modes whose engines run on the biquad core's run designer (basic and morph families). */
void biquadModes (benchmark::internal::Benchmark* b)
{
    using Family = ZELFilterModes::Family;

    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        if (const auto family = ZELFilterModes::familyOf (mode); family == Family::Basic || family == Family::Morph)
            b->Arg (mode);
}

BENCHMARK (BiquadFloor)->ArgsProduct ({ { 1, 2, 3, 4, 5, 6, 7, 8 }, { 0, 1 } });
BENCHMARK (PhaserLoopFloor)->DenseRange (2, 8, 2);
BENCHMARK (CombLoopFloor)->DenseRange (0, 4);
BENCHMARK (FilterSteady)->Apply (allModes);
BENCHMARK (FilterSweep)->Apply (allModes);
BENCHMARK (FilterSweepSse2)->Apply (biquadModes);
BENCHMARK (FilterCutoffAutomated)->Apply (allModes);
BENCHMARK (MorphEngineSteady)->DenseRange (0, ZELMorphFilter::numModes - 1);
} // namespace
} // namespace bench_zel_filter
