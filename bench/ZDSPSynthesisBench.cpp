// The unit generators' updates and the band-limited oscillator per sample, the sine generator
// beside a loop of sinf, and the Kaiser window.
#include "dspfunctions/blockdsp/AudioSynth.h"
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/oscillator/PolyBLEP.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace bench_zdsp_synthesis
{
namespace
{
using namespace zdsp;
// Samples per Update call; items processed count samples, so rates are per sample.
constexpr int blockSize = 64;
// The same smoothing value goes to every unit that takes one, so their costs compare under equal
// conditions.
constexpr float smoothing = 1.0f / 256.0f; // controls always gliding a little

/** Runs update once per iteration on a block of 64 samples, the input a signal at -6 dB
    copied in afresh each time (so filters run on signal, not on their own decaying output). */
template <typename Update>
void perSample (benchmark::State& state, Update update)
{
    // a is overwritten from source on every iteration, b keeps the sine as a steady second input,
    // c is there for units that write a separate output, and each int entry holds 1 << 20
    // (1048576).
    std::vector<float> source (blockSize), a (blockSize), b (blockSize), c (blockSize);
    std::vector<int> pm (blockSize, 1 << 20);
    // source and b both get 0.5·sin(0.1·i); b is never restored, so a unit that writes into b
    // changes its own later input.
    for (int i = 0; i < blockSize; ++i)
        source[(std::size_t) i] = b[(std::size_t) i] = (float) (0.5 * std::sin (0.1 * i));
    for (auto _ : state)
    {
        std::copy (source.begin(), source.end(), a.begin());
        // Each lambda picks only the buffers its unit uses and ignores the rest, so every unit
        // pays the same setup and per-iteration copy.
        update (a.data(), b.data(), c.data(), pm.data());
        benchmark::DoNotOptimize (a.data());
        // Both a and c are kept observable, because a unit writes either to a or to c.
        benchmark::DoNotOptimize (c.data());
    }
    state.SetItemsProcessed (state.iterations() * blockSize);
}

void UnitWaveOsc (benchmark::State& state)
{
    WaveOsc osc (2048, 8, 20, 20000, 48000);
    // Odd positions 1, 3, 5, … get 1, 1/2, 1/3, … up to 1/1022; even positions stay zero.
    std::vector<float> spectrum (2046, 0.0f);
    for (int m = 1; m < 1023; ++m)
        spectrum[(std::size_t) (2 * m - 1)] = 1.0f / (float) m;
    // The same spectrum is loaded at indices 0 through 7.
    for (int k = 0; k < 8; ++k)
        osc.LoadTable (spectrum.data(), k);
    perSample (state, [&] (float* a, float*, float*, int* pm) { osc.Update (a, blockSize, smoothing, 0.5f, 0.0f, 0.4f, pm); });
}

void UnitSampleOsc (benchmark::State& state)
{
    SampleOsc osc;
    // 48000 + 16 samples of a slow sine; PreComp is given the length 48000, so 16 extra samples
    // follow it in the buffer.
    std::vector<float> data (48000 + 16);
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = (float) std::sin (0.01 * (double) i);
    SampleOsc::PreComp (data.data(), 48000, 24000, 48000);
    perSample (state, [&] (float* a, float*, float*, int*) { osc.Update (a, data.data(), blockSize, smoothing, 1.37f, 48000, -1, 24000.0f); });
}

void UnitFMOscCarrier (benchmark::State& state)
{
    FMOsc osc (20, 20000, 48000);
    perSample (state, [&] (float* a, float*, float*, int* pm) { osc.UpdateCar (a, blockSize, smoothing, 0.5f, 0.8f, 0.2f, pm, false); });
}

void UnitFMOscModulator (benchmark::State& state)
{
    FMOsc osc (20, 20000, 48000);
    perSample (state, [&] (float*, float*, float*, int* pm) { osc.UpdateMod (pm, blockSize, smoothing, 0.5f, 0.01f, 0.2f, nullptr, false); });
}

void UnitVAOscSaw (benchmark::State& state)
{
    VAOsc osc (20, 16000, 48000);
    perSample (state, [&] (float* a, float*, float*, int* pm) { osc.Update (a, blockSize, smoothing, 0.7f, 0.5f, pm); });
}

void UnitVAOscPulse (benchmark::State& state)
{
    VAOsc osc (20, 16000, 48000);
    // Apart from SetShape (1), this differs from UnitVAOscSaw only in the 0.3 passed where the saw
    // passes 0.5.
    osc.SetShape (1);
    perSample (state, [&] (float* a, float*, float*, int* pm) { osc.Update (a, blockSize, smoothing, 0.7f, 0.3f, pm); });
}

void UnitRawSawOsc (benchmark::State& state)
{
    RawSawOsc osc (20, 20000, 48000);
    perSample (state, [&] (float* a, float*, float*, int* pm) { osc.Update (a, blockSize, smoothing, 0.5f, pm); });
}

void UnitAudioToPM (benchmark::State& state)
{
    AudioToPM converter (48000, 1000);
    perSample (state, [&] (float*, float* b, float*, int* pm) { converter.Update (b, pm, blockSize, smoothing, 0.5f); });
}

void UnitChambFilter (benchmark::State& state)
{
    ChambFilter filter (48000, 20);
    // Type 1 is set here; UnitChambFilterCmp keeps the constructor's type and calls UpdateCmp
    // instead.
    filter.SetType (1);
    perSample (state, [&] (float* a, float*, float*, int*) { filter.Update (a, blockSize, smoothing, 0.5f, 0.5f); });
}

void UnitChambFilterCmp (benchmark::State& state)
{
    ChambFilter filter (48000, 20);
    perSample (state, [&] (float* a, float*, float*, int*) { filter.UpdateCmp (a, blockSize, smoothing, 0.5f, 0.9f); });
}

void UnitMoogFilter (benchmark::State& state)
{
    MoogFilter filter (48000, 20);
    perSample (state, [&] (float* a, float*, float*, int*) { filter.Update (a, blockSize, smoothing, 0.5f, 0.5f); });
}

void UnitLowpass1 (benchmark::State& state)
{
    Lowpass1 filter (48000, 20);
    perSample (state, [&] (float* a, float*, float*, int*) { filter.Update (a, blockSize, smoothing, 0.5f); });
}

void UnitHighpass1 (benchmark::State& state)
{
    Highpass1 filter (48000, 20);
    perSample (state, [&] (float* a, float*, float*, int*) { filter.Update (a, blockSize, smoothing, 0.5f); });
}

void UnitHilbert (benchmark::State& state)
{
    Hilbert hilbert;
    perSample (state, [&] (float* a, float* b, float* c, int*) { hilbert.Update (a, b, c, blockSize); });
}

void UnitRingMod (benchmark::State& state)
{
    RingMod ring (48000);
    perSample (state, [&] (float* a, float* b, float* c, int*) { ring.Update (a, b, c, blockSize); });
}

void UnitNoisePink (benchmark::State& state)
{
    Noise noise;
    noise.SetType (1);
    perSample (state, [&] (float* a, float*, float*, int*) { noise.Update (a, blockSize); });
}

void UnitDelay (benchmark::State& state)
{
    Delay line (4800, 48000, 0.5f);
    // SetType (1000) is called once before timing, on a line built with 4800, 48000 and 0.5.
    line.SetType (1000);
    perSample (state, [&] (float*, float* b, float* c, int*) { line.Update (b, c, blockSize); });
}

void UnitVarDelay (benchmark::State& state)
{
    VarDelay line (4800);
    // The same non-integer value 1000.3 is passed on every call, so the delay stays fixed
    // throughout the run.
    perSample (state, [&] (float*, float* b, float* c, int*) { line.Update (b, c, blockSize, smoothing, 1000.3f); });
}

void UnitEnvelope (benchmark::State& state)
{
    Envelope envelope (48000, 10, 4);
    envelope.Preset (1);
    // Preset and Event run once before timing and the envelope is never triggered again, so the
    // timed updates continue from whatever state those calls leave.
    envelope.Event (0);
    perSample (state, [&] (float* a, float*, float*, int*) { envelope.Update (a, blockSize, 0.0f, 1.0f); });
}

void UnitAmp (benchmark::State& state)
{
    Amp amp;
    amp.SetType (2);
    perSample (state, [&] (float* a, float*, float*, int*) { amp.Update (a, blockSize, smoothing, 0.7f); });
}

void PolyBLEPGetAndInc (benchmark::State& state)
{
    PolyBLEP osc;
    osc.setSampleRate (48000);
    osc.setFrequency (431.0);
    // range(0) is cast straight to the Waveform enum; DenseRange below registers 0 through 13,
    // i.e. 14 instances.
    osc.setWaveform ((PolyBLEP::Waveform) state.range (0));
    osc.setPulseWidth (0.3);
    for (auto _ : state)
        benchmark::DoNotOptimize (osc.getAndInc());
    state.SetItemsProcessed (state.iterations());
}

void SineGenerator (benchmark::State& state)
{
    const int n = (int) state.range (0);
    std::vector<float> d ((std::size_t) n);
    float phase = 0.0f;
    for (auto _ : state)
    {
        // The returned phase is the next call's start, so consecutive blocks continue one signal
        // rather than restarting at zero.
        phase = BlkDsp::sine (d.data(), n, 3.7f, phase, false);
        benchmark::DoNotOptimize (d.data());
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void SinfLoop (benchmark::State& state)
{
    const int n = (int) state.range (0);
    std::vector<float> d ((std::size_t) n);
    float phase = 0.0f;
    // 6.2831855f is 2π in float; step spreads 3.7 cycles over n − 1 intervals, e.g. 23.248 / 63 ≈
    // 0.369 rad at n = 64 and ≈ 0.0227 rad at n = 1024.
    const float step = 6.2831855f * 3.7f / (float) (n - 1);
    for (auto _ : state)
    {
        for (int i = 0; i < n; ++i)
            d[(std::size_t) i] = std::sin (phase + step * (float) i);
        // The phase advances by n steps and is wrapped into [0, 2π), so the sine's argument stays
        // small as iterations accumulate and float precision does not degrade.
        phase = std::fmod (phase + step * (float) n, 6.2831855f);
        benchmark::DoNotOptimize (d.data());
    }
    state.SetItemsProcessed (state.iterations() * n);
}

void KaiserWindow (benchmark::State& state)
{
    std::vector<float> d (1024);
    for (auto _ : state)
    {
        // The whole 1024-point window (parameter 9.0) is recomputed on every iteration, into the
        // same buffer.
        BlkDsp::kaiser (d.data(), 1024, 9.0);
        benchmark::DoNotOptimize (d.data());
    }
}

BENCHMARK (UnitWaveOsc);
BENCHMARK (UnitSampleOsc);
BENCHMARK (UnitFMOscCarrier);
BENCHMARK (UnitFMOscModulator);
BENCHMARK (UnitVAOscSaw);
BENCHMARK (UnitVAOscPulse);
BENCHMARK (UnitRawSawOsc);
BENCHMARK (UnitAudioToPM);
BENCHMARK (UnitChambFilter);
BENCHMARK (UnitChambFilterCmp);
BENCHMARK (UnitMoogFilter);
BENCHMARK (UnitLowpass1);
BENCHMARK (UnitHighpass1);
BENCHMARK (UnitHilbert);
BENCHMARK (UnitRingMod);
BENCHMARK (UnitNoisePink);
BENCHMARK (UnitDelay);
BENCHMARK (UnitVarDelay);
BENCHMARK (UnitEnvelope);
BENCHMARK (UnitAmp);
BENCHMARK (PolyBLEPGetAndInc)->DenseRange (0, 13);
// Both sine versions run at 64 and 1024 so that each size has a direct pair.
BENCHMARK (SineGenerator)->Arg (64)->Arg (1024);
BENCHMARK (SinfLoop)->Arg (64)->Arg (1024);
BENCHMARK (KaiserWindow);
} // namespace
} // namespace bench_zdsp_synthesis
