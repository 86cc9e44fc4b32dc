// The analysis functions, the ring buffer and the plate reverb: the reverb per sample with both
// outputs, NLMS per sample at order 32, and a ring buffer's write and read of 64 floats beside
// two memcpy.
#include "dspfunctions/blockdsp/AudioAnalysis.h"
#include "dspfunctions/blockdsp/CircBuffer.h"
#include "dspfunctions/reverb/PlateVerb.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using zdsp::AudioAnalysis;

std::vector<float> noise (std::size_t n, unsigned seed)
{
    std::mt19937 generator (seed);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = distribution (generator);
    return v;
}

void PlateVerbPerSample (benchmark::State& state)
{
    PlateVerb* verb = PlateVerb_create (48000.0);
    const auto input = noise (4096, 3);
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
    const auto x = noise (n, 4), d = noise (n, 5);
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
    auto in = noise (64, 6);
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
    std::vector<float> storage (1001), in = noise (64, 6), out (64);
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
