// The analysis functions, the ring buffer and the plate reverb: spec with every output beside
// the three real transforms it needs, the fundamental (type 3) of a frame, the reverb per sample
// with both outputs, NLMS per sample at order 32, and a ring buffer's write and read of 64
// floats beside two memcpy.
#include "bench/BenchNoise.h"
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/CircBuffer.h"
#include "dspfunctions/reverb/PlateVerb.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <vector>

namespace
{
using orvelbench::uniformNoise;
using zdsp::AudioAnalysis;

// spec at n = 1024 with frequencies, times and amplitudes, the frame copied in afresh.
void SpecAllOutputs (benchmark::State& state)
{
    constexpr int n = 1024;
    std::vector<float> w (n + 1), dw (n + 1), tw (n + 1), corr (4), tmp (n), fdev (n), amp (n / 2), tdev (n);
    zdsp::BlkDsp::hann (w.data(), n + 1);
    AudioAnalysis::prespec (w.data(), dw.data(), tw.data(), corr.data(), n);
    const auto input = uniformNoise (n, 7);
    std::vector<float> x (input);
    for (auto _ : state)
    {
        std::memcpy (x.data(), input.data(), n * sizeof (float));
        AudioAnalysis::spec (x.data(), fdev.data(), amp.data(), tdev.data(), n, w.data(), dw.data(), tw.data(), tmp.data(), corr.data());
        benchmark::DoNotOptimize (amp.data());
    }
}
BENCHMARK (SpecAllOutputs);

void ThreeRealFfts (benchmark::State& state)
{
    constexpr int n = 1024;
    const auto input = uniformNoise (n, 7);
    std::vector<float> a (input), b (input), c (input);
    for (auto _ : state)
    {
        for (auto* v : { &a, &b, &c })
        {
            std::memcpy (v->data(), input.data(), n * sizeof (float));
            zdsp::BlkDsp::realfft (v->data(), n);
        }
        benchmark::DoNotOptimize (c.data());
    }
}
BENCHMARK (ThreeRealFfts);

// A tone of period 73.3 samples with its second harmonic and a little noise.
void FundamentalType3 (benchmark::State& state)
{
    constexpr int n = 1024;
    auto x = uniformNoise (n, 8);
    for (int i = 0; i < n; ++i)
    {
        const double phase = 2.0 * M_PI * i / 73.3;
        x[(std::size_t) i] = (float) (std::sin (phase) + 0.5 * std::sin (2.0 * phase) + 0.1 * x[(std::size_t) i]);
    }
    for (auto _ : state)
        benchmark::DoNotOptimize (AudioAnalysis::fundamental (x.data(), n, 3));
}
BENCHMARK (FundamentalType3);

void PlateVerbPerSample (benchmark::State& state)
{
    PlateVerb* verb = PlateVerb_create (48000.0);
    const auto input = uniformNoise (4096, 3);
    std::size_t i = 0;
    double sum = 0.0;
    for (auto _ : state)
    {
        PlateVerb_process (verb, input[i]);
        sum += PlateVerb_getLeft (verb) + PlateVerb_getRight (verb);
        i = (i + 1) & 4095;
    }
    benchmark::DoNotOptimize (sum);
    state.SetItemsProcessed (state.iterations());
    PlateVerb_delete (verb);
}
BENCHMARK (PlateVerbPerSample);

void NlmsOrder32 (benchmark::State& state)
{
    constexpr int p = 32, n = 256;
    const auto x = uniformNoise (n, 4), d = uniformNoise (n, 5);
    std::vector<float> w (p + 1, 0.0f), h (p, 0.0f), e (n), xs (x), ds (d);
    for (auto _ : state)
    {
        AudioAnalysis::nlms (e.data(), xs.data(), ds.data(), w.data(), h.data(), n, p, 0.01f);
        benchmark::DoNotOptimize (e.data());
    }
    state.SetItemsProcessed (state.iterations() * n);
}
BENCHMARK (NlmsOrder32);

// A ring of 1000 floats; each iteration writes 64 and reads 64, so the blocks wander across the
// end of the storage.
void CircBufferWriteRead64 (benchmark::State& state)
{
    zdsp::CircBuffer ring (1000);
    auto in = uniformNoise (64, 6);
    std::vector<float> out (64);
    for (auto _ : state)
    {
        ring.Write (in.data(), 64);
        ring.Read (out.data(), 64);
        benchmark::DoNotOptimize (out.data());
    }
    state.SetItemsProcessed (state.iterations() * 64);
}
BENCHMARK (CircBufferWriteRead64);

// The same copies as plain memcpy of a count the compiler does not see (as the ring's is not).
void MemcpyTwice64 (benchmark::State& state)
{
    std::vector<float> storage (1001), in = uniformNoise (64, 6), out (64);
    std::size_t at = 0, count = 64;
    benchmark::DoNotOptimize (count);
    for (auto _ : state)
    {
        std::memcpy (storage.data() + at, in.data(), count * sizeof (float));
        std::memcpy (out.data(), storage.data() + at, count * sizeof (float));
        benchmark::DoNotOptimize (out.data());
        at = (at + count) % 900;
    }
    state.SetItemsProcessed (state.iterations() * 64);
}
BENCHMARK (MemcpyTwice64);
} // namespace
