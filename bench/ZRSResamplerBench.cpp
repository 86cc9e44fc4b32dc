// Sample-rate conversion speed: seconds of stereo audio converted per second of wall time.
#include "samples/resampler/CDSPResampler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
// Each signal is this many seconds long, and both rate counters count that many seconds of audio
// per iteration.
constexpr int kSeconds = 10;

// A signal has kSeconds × rate samples, 441000 at 44100 Hz, and is the sum of two sines with a
// peak of at most 0.5; the seed changes the first sine's frequency, so the two channels differ.
std::vector<float> makeSignal (double rate, int seed)
{
    std::vector<float> x ((size_t) (kSeconds * rate));
    for (size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (0.4 * std::sin (0.0123 * (double) i * (seed + 1)) + 0.1 * std::sin (0.331 * (double) i));
    return x;
}

/** Whole signals in one pass per channel, as in-memory samples convert them (resampler built
    each time: filter designs come from the caches). */
void oneshotStereo (benchmark::State& state, double src, double dst)
{
    const std::vector<float> channels[2] = { makeSignal (src, 0), makeSignal (src, 1) };
    const int inLen = (int) channels[0].size();
    // The length is rounded up to hold every output sample; 441000 × 48000 / 44100 gives exactly
    // 480000.
    const int outLen = (int) std::ceil (inLen * dst / src);
    std::vector<float> out ((size_t) outLen);

    for (auto _ : state)
    {
        for (const auto& channel : channels)
        {
            // The resampler is built inside the loop, so its construction cost is part of each
            // measured iteration.
            zrs::CDSPResampler24 resampler (src, dst, inLen);
            resampler.oneshot (channel.data(), inLen, out.data(), outLen);
            benchmark::DoNotOptimize (out.data());
        }
    }

    // kIsRate divides by elapsed time, so the counter reads seconds of stereo audio converted per
    // second of wall time.
    state.counters["audio_s_per_s"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}

/** Block by block (512 samples per channel), the streaming use. */
void streamStereo (benchmark::State& state, double src, double dst)
{
    constexpr int block = 512;
    // The streaming path feeds and reads double samples, so the float signal is converted once,
    // outside the timed loop.
    std::vector<double> channels[2];
    for (int c = 0; c < 2; ++c)
    {
        const auto x = makeSignal (src, c);
        channels[c].assign (x.begin(), x.end());
    }

    // The two resamplers live across iterations, so each iteration continues the previous one's
    // stream without resetting.
    zrs::CDSPResampler24 left (src, dst, block), right (src, dst, block);
    zrs::CDSPResampler24* resamplers[2] = { &left, &right };
    double sink = 0.0;

    for (auto _ : state)
    {
        for (int c = 0; c < 2; ++c)
        {
            // A tail shorter than a block is never fed: at 44100 Hz, 441000 = 861 × 512 + 168, so
            // 168 samples per channel are dropped.
            for (size_t pos = 0; pos + block <= channels[c].size(); pos += block)
            {
                double* op = nullptr;
                const int n = resamplers[c]->process (channels[c].data() + pos, block, op);
                // op is read only when n > 0, and summing the last sample keeps the output in use.
                if (n > 0)
                    sink += op[n - 1];
            }
        }
        benchmark::DoNotOptimize (sink);
    }

    state.counters["audio_s_per_s"] = benchmark::Counter ((double) kSeconds * (double) state.iterations(), benchmark::Counter::kIsRate);
}
} // namespace

BENCHMARK_CAPTURE (oneshotStereo, 44100_to_48000, 44100.0, 48000.0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (oneshotStereo, 48000_to_44100, 48000.0, 44100.0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (streamStereo, 44100_to_48000, 44100.0, 48000.0)->Unit (benchmark::kMillisecond);
BENCHMARK_CAPTURE (streamStereo, 48000_to_44100, 48000.0, 44100.0)->Unit (benchmark::kMillisecond);
