// Where the processor's time goes: the whole audio callback in process (no plug-in wrapper) at
// 48 kHz with host blocks of 512 samples, with 0, 1 and 2 oversampling stages and the default
// settings, beside its parts: the oversampler alone (up and down, nothing between) and the
// filter node alone at the rate it runs at; and the cost of a parameter a host moves every block.

#include "nodes/ZELOrvelFilterNode.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace
{
constexpr double hostRate = 48000.0;
constexpr int hostBlock = 512;

void fillNoise (juce::AudioBuffer<float>& buffer, std::mt19937& random)
{
    std::uniform_real_distribution<float> sample (-0.25f, 0.25f);

    for (int channel = 0; channel < buffer.getNumChannels(); ++channel)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (channel, i, sample (random));
}

void setFrames (benchmark::State& state, int framesPerIteration)
{
    state.SetItemsProcessed (state.iterations() * framesPerIteration);
    state.counters["ns/frame"] = benchmark::Counter ((double) state.iterations() * framesPerIteration,
                                                     benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/** The whole callback, defaults, with the given number of 2x stages. */
void ProcessorDefaults (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    processor.getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY,
                                                                 (int) state.range (0), nullptr);
    processor.prepareToPlay (hostRate, hostBlock);

    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    std::mt19937 random (1);

    for (int i = 0; i < 200; ++i)
    {
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fillNoise (buffer, random);
        state.ResumeTiming();
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrames (state, hostBlock);
}

/** The whole callback at a host block size, in a filter mode (LP 12 is mode 1, Morph 24 mode
    18): what a host block costs beyond its samples shows as the difference between small and
    large blocks. */
void ProcessorBlockSize (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    const int block = (int) state.range (1);
    auto* node = processor.getFilterNode();
    node->selectFilterMode ((int) state.range (0));
    node->applyModeChangeRequests();
    processor.prepareToPlay (hostRate, block);

    juce::AudioBuffer<float> buffer (2, block);
    juce::MidiBuffer midi;
    std::mt19937 random (1);

    for (int i = 0; i < 200 * 512 / block; ++i)
    {
        fillNoise (buffer, random);
        processor.processBlock (buffer, midi);
    }

    // Noise for many blocks, made beforehand: timing pauses would cost more than a small block.
    juce::AudioBuffer<float> noise (2, 48000);
    fillNoise (noise, random);
    int offset = 0;

    for (auto _ : state)
    {
        if (offset + block > noise.getNumSamples())
            offset = 0;

        buffer.copyFrom (0, 0, noise, 0, offset, block);
        buffer.copyFrom (1, 0, noise, 1, offset, block);
        offset += block;
        processor.processBlock (buffer, midi);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrames (state, block);
}

/** LP 12 at block 512 with one parameter set before every block, as a host's automation does
    (alternating between two values, so every block starts a new ramp): none (-1), the output
    gain (which no filter sees) or the cutoff. */
void ProcessorParameterMoves (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    auto* node = processor.getFilterNode();
    node->selectFilterMode (1);
    node->applyModeChangeRequests();
    processor.prepareToPlay (hostRate, hostBlock);

    const int slot = (int) state.range (0);
    auto* parameter = slot >= 0 ? processor.getParameters()[slot] : nullptr;
    const float values[2] = { 0.45f, 0.55f };

    juce::AudioBuffer<float> buffer (2, hostBlock);
    juce::MidiBuffer midi;
    std::mt19937 random (1);
    juce::AudioBuffer<float> noise (2, 48000);
    fillNoise (noise, random);
    int offset = 0;
    int index = 0;

    auto runBlock = [&]
    {
        if (offset + hostBlock > noise.getNumSamples())
            offset = 0;

        buffer.copyFrom (0, 0, noise, 0, offset, hostBlock);
        buffer.copyFrom (1, 0, noise, 1, offset, hostBlock);
        offset += hostBlock;

        if (parameter != nullptr)
            parameter->setValue (values[index++ & 1]);

        processor.processBlock (buffer, midi);
    };

    for (int i = 0; i < 200; ++i)
        runBlock();

    for (auto _ : state)
    {
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrames (state, hostBlock);
}

/** The oversampler's up and down stages with nothing between them. */
void OversamplerAlone (benchmark::State& state)
{
    ZELProcessorOversampling oversampler (nullptr);
    oversampler.prepare (hostRate, hostBlock, (int) state.range (0));

    juce::AudioBuffer<float> buffer (2, hostBlock);
    std::mt19937 random (2);
    fillNoise (buffer, random);
    const juce::ScopedNoDenormals noDenormals;

    for (auto _ : state)
    {
        oversampler.processUp (buffer, hostBlock);
        oversampler.processDown (buffer, hostBlock);
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrames (state, hostBlock);
}

/** The filter node alone, in chunks of the graph's internal block size, at the oversampled rate
    of the given number of stages; ns per host frame (so 2^stages node frames each). */
void FilterNodeAlone (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    OrvelFilterAudioProcessor processor;
    processor.prepareToPlay (hostRate, hostBlock);

    const int factor = 1 << state.range (0);
    const double rate = hostRate * factor;
    const int chunk = ZELProcessorOversampling::getInternalBlockSize (5, rate, hostBlock * factor);

    auto* node = processor.getFilterNode();
    node->releaseResources();
    node->setRateAndBufferSizeDetails (rate, chunk);
    node->prepareToPlay (rate, chunk);

    juce::AudioBuffer<float> buffer (2, hostBlock * factor);
    juce::MidiBuffer midi;
    std::mt19937 random (3);
    const juce::ScopedNoDenormals noDenormals;

    auto runBlock = [&]
    {
        for (int start = 0; start < buffer.getNumSamples(); start += chunk)
        {
            const int n = juce::jmin (chunk, buffer.getNumSamples() - start);
            juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, start, n);
            node->processBlock (view, midi);
        }
    };

    for (int i = 0; i < 200; ++i)
    {
        fillNoise (buffer, random);
        runBlock();
    }

    for (auto _ : state)
    {
        state.PauseTiming();
        fillNoise (buffer, random);
        state.ResumeTiming();
        runBlock();
        benchmark::DoNotOptimize (buffer.getReadPointer (0));
    }

    setFrames (state, hostBlock);
}
} // namespace

BENCHMARK (ProcessorDefaults)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (ProcessorBlockSize)->ArgNames ({ "mode", "block" })->ArgsProduct ({ { 1, 18 }, { 16, 512 } });
BENCHMARK (ProcessorParameterMoves)->ArgName ("slot")->Arg (-1)->Arg (ZELOrvelFilterNode::OutputGainSlot)->Arg (ZELOrvelFilterNode::CutoffSlot);
BENCHMARK (OversamplerAlone)->Arg (0)->Arg (1)->Arg (2);
BENCHMARK (FilterNodeAlone)->Arg (0)->Arg (1)->Arg (2);
