// Cost of the filter engines: one stereo block of 512 samples at 48 kHz through the filter
// object, per filter mode, in steady state and while cutoff and morph sweep (new targets every
// 256 samples, so every stage recomputes its coefficients on every sample).

#include "dsp/core/ZELFilterLaws.h"
#include "dsp/filter/ZELOrvelFilter.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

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

void allModes (benchmark::internal::Benchmark* b)
{
    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        b->Arg (mode);
}
} // namespace

BENCHMARK (FilterSteady)->Apply (allModes);
BENCHMARK (FilterSweep)->Apply (allModes);
BENCHMARK (MorphEngineSteady)->DenseRange (0, ZELMorphFilter::numModes - 1);
