// Cost of the signal path around the filter object, alone (no graph, no parameters): one stereo
// block of 512 samples at 48 kHz in Morph 24 (cutoff 1000 Hz, resonance 0.5, spread 0.25,
// morph 0.4, the settings of FilterSteady), steady, with each of the path's stages turned on in
// turn. Against FilterSteady/18 it shows what the path adds to the engine.

#include "dsp/filter/ZELOrvelFilterSignalPath.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <vector>

namespace bench_zel_orvel_filter_signal_path
{
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The stages each case turns on, in its argument's order. */
struct Variant
{
    const char* label;
    void (*apply) (ZELOrvelFilterSignalPath::Settings&);
};

const Variant variants[] = {
    { "engine only", [] (ZELOrvelFilterSignalPath::Settings&) {} },
    { "gains and dry/wet 0.5", [] (ZELOrvelFilterSignalPath::Settings& s)
      { s.inputGainDb = -3.0f; s.outputGainDb = -2.0f; s.dryWet = 0.5f; } },
    { "amp mod 0.5", [] (ZELOrvelFilterSignalPath::Settings& s)
      { s.ampMod = 0.5f; } },
    { "low band", [] (ZELOrvelFilterSignalPath::Settings& s)
      { s.lowBandActive = true; } },
    { "follower", [] (ZELOrvelFilterSignalPath::Settings& s)
      { s.cutoffFollow = 0.3f; s.morphFollow = 0.3f; } },
    { "limiter", [] (ZELOrvelFilterSignalPath::Settings& s)
      { s.limiterMode = 1; } },
    { "everything", [] (ZELOrvelFilterSignalPath::Settings& s)
      {
    s.inputGainDb = -3.0f;
    s.outputGainDb = -2.0f;
    s.dryWet = 0.5f;
    s.ampMod = 0.5f;
    s.lowBandActive = true;
    s.cutoffFollow = 0.3f;
    s.morphFollow = 0.3f;
    s.limiterMode = 1;
     } },
};

/** SignalPath/variant: ns per stereo frame. */
void SignalPath (benchmark::State& state)
{
    const auto& variant = variants[state.range (0)];
    ZELOrvelFilterSignalPath::Settings settings;
    settings.filterMode = ZELFilterModes::modeNamed ("Morph 24");
    settings.cutoffHz = 1000.0f;
    settings.resonance = 0.5f;
    settings.spread = 0.25f;
    settings.morph = 0.4f;
    variant.apply (settings);

    ZELOrvelFilterSignalPath path;
    path.prepare (sampleRate, blockSize);

    std::vector<float> sourceLeft (blockSize), sourceRight (blockSize), left (blockSize), right (blockSize);
    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-0.5f, 0.5f);

    for (int i = 0; i < blockSize; ++i)
        sourceLeft[(size_t) i] = noise (random), sourceRight[(size_t) i] = noise (random);

    const juce::ScopedNoDenormals noDenormals;

    auto runBlock = [&]
    {
        std::copy (sourceLeft.begin(), sourceLeft.end(), left.begin());
        std::copy (sourceRight.begin(), sourceRight.end(), right.begin());
        path.process (settings, left.data(), right.data(), blockSize);
    };

    // Past every glide of the settings.
    for (int i = 0; i < 200; ++i)
        runBlock();

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (left.data());
        benchmark::ClobberMemory();
    }

    state.counters["ns_per_frame"] = benchmark::Counter ((double) blockSize, benchmark::Counter::kIsIterationInvariantRate
                                                                                 | benchmark::Counter::kInvert);
    state.SetLabel (variant.label);
}
} // namespace

BENCHMARK (SignalPath)->DenseRange (0, (int) std::size (variants) - 1);
} // namespace bench_zel_orvel_filter_signal_path
