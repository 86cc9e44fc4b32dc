// The DSP library's special functions, Bessel functions and order statistics beside the standard
// library's in the same run: ns per call over a fixed spread of arguments (see bench/README.md).
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/SpecMath.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace
{
using zdsp::BlkDsp;
using zdsp::SpecMath;

// Each argument set holds this many values, so one benchmark iteration makes 1024 calls.
constexpr int argumentCount = 1024;

// Returns argumentCount values uniform in [lo, hi) from the fixed seed 4242, so every run and both
// sides of each library/standard pair see exactly the same arguments.
std::vector<double> arguments (double lo, double hi)
{
    std::mt19937 generator (4242);
    std::uniform_real_distribution<double> distribution (lo, hi);
    std::vector<double> values (argumentCount);
    for (auto& v : values)
        v = distribution (generator);
    return values;
}

/** Calls f on every argument per iteration; reports time per call. */
template <typename F>
void perCall (benchmark::State& state, const std::vector<double>& xs, F f)
{
    for (auto _ : state)
    {
        // The results are summed into one value and passed to DoNotOptimize so that the compiler
        // cannot drop the calls as dead code; both sides of a pair pay the same small cost for the
        // addition.
        double sink = 0;
        for (double x : xs)
            sink += f (x);
        benchmark::DoNotOptimize (sink);
    }
    // Items are calls (iterations × 1024), so the reported rate converts directly to time per
    // call.
    state.SetItemsProcessed (state.iterations() * (int64_t) xs.size());
}

// Each set is a function-local static, built once on first use and shared by the library benchmark
// and its standard counterpart; gamma's range starts at 0.1, which keeps it clear of lgamma's
// poles at zero and the negative integers.
const std::vector<double>& erfArguments() { static const auto v = arguments (-6.0, 6.0); return v; }
const std::vector<double>& erfcArguments() { static const auto v = arguments (-3.0, 10.0); return v; }
const std::vector<double>& gammaArguments() { static const auto v = arguments (0.1, 20.0); return v; }
const std::vector<double>& besselArguments() { static const auto v = arguments (0.0, 30.0); return v; }

// Every call sits in a lambda of the same shape, so the call overhead is alike on both sides.
void LibraryErf (benchmark::State& s) { perCall (s, erfArguments(), [] (double x) { return SpecMath::erf (x); }); }
void StdErf (benchmark::State& s) { perCall (s, erfArguments(), [] (double x) { return std::erf (x); }); }
void LibraryErfc (benchmark::State& s) { perCall (s, erfcArguments(), [] (double x) { return SpecMath::erfc (x); }); }
void StdErfc (benchmark::State& s) { perCall (s, erfcArguments(), [] (double x) { return std::erfc (x); }); }
void LibraryGammaln (benchmark::State& s) { perCall (s, gammaArguments(), [] (double x) { return SpecMath::gammaln (x); }); }
void StdLgamma (benchmark::State& s) { perCall (s, gammaArguments(), [] (double x) { return std::lgamma (x); }); }
void LibraryBesselJ0 (benchmark::State& s) { perCall (s, besselArguments(), [] (double x) { return SpecMath::dbesj0 (x); }); }
void StdBesselJ0 (benchmark::State& s) { perCall (s, besselArguments(), [] (double x) { return std::cyl_bessel_j (0.0, x); }); }

void LibraryBesselJn (benchmark::State& s)
{
    // The order comes from the registered argument (5 or 40 below).
    const int n = (int) s.range (0);
    // bessj takes a float argument, so each double is narrowed on the way in and the result is
    // widened back for the shared sum.
    perCall (s, besselArguments(), [n] (double x) { return (double) SpecMath::bessj ((float) x, n); });
}

void StdBesselJn (benchmark::State& s)
{
    const double n = (double) s.range (0);
    // Rounding x through float first means the standard function is evaluated at exactly the value
    // the library version receives, so both compute the same points.
    perCall (s, besselArguments(), [n] (double x) { return std::cyl_bessel_j (n, (double) (float) x); });
}

BENCHMARK (LibraryErf);
BENCHMARK (StdErf);
BENCHMARK (LibraryErfc);
BENCHMARK (StdErfc);
BENCHMARK (LibraryGammaln);
BENCHMARK (StdLgamma);
BENCHMARK (LibraryBesselJ0);
BENCHMARK (StdBesselJ0);
// Each order becomes its own instance, e.g. LibraryBesselJn/5 and LibraryBesselJn/40.
BENCHMARK (LibraryBesselJn)->Arg (5)->Arg (40);
BENCHMARK (StdBesselJn)->Arg (5)->Arg (40);

//==============================================================================================
// Order statistics of 4096 values: the library copies and selects; the reference copies and runs
// std::nth_element once (the median of an even count needs a second, cheap pass in both).

const std::vector<float>& orderData()
{
    // Built once by an immediately invoked lambda: 4096 standard-normal values from seed 99, read
    // by all three order-statistics benchmarks.
    static const auto values = []
    {
        std::mt19937 generator (99);
        std::normal_distribution<float> distribution (0.0f, 1.0f);
        std::vector<float> v (4096);
        for (auto& x : v)
            x = distribution (generator);
        return v;
    }();
    return values;
}

void LibraryMedian (benchmark::State& state)
{
    // A local copy, made once outside the timed loop, because median and quantile take a non-const
    // float pointer.
    auto data = orderData();
    for (auto _ : state)
        benchmark::DoNotOptimize (BlkDsp::median (data.data(), (int) data.size()));
}

void LibraryQuantile (benchmark::State& state)
{
    auto data = orderData();
    for (auto _ : state)
        benchmark::DoNotOptimize (BlkDsp::quantile (data.data(), 0.3f, (int) data.size()));
}

void StdNthElement (benchmark::State& state)
{
    const auto& data = orderData();
    // The scratch buffer is allocated once; each iteration refills it, so nth_element always
    // starts from the same unordered data and never from the previous pass's partly ordered
    // result.
    std::vector<float> copy (data.size());
    for (auto _ : state)
    {
        std::copy (data.begin(), data.end(), copy.begin());
        // Puts the value of rank 2048 (4096 / 2) in its sorted place; this is a single selection
        // only.
        std::nth_element (copy.begin(), copy.begin() + (std::ptrdiff_t) copy.size() / 2, copy.end());
        benchmark::DoNotOptimize (copy[copy.size() / 2]);
    }
}

BENCHMARK (LibraryMedian);
BENCHMARK (LibraryQuantile);
BENCHMARK (StdNthElement);
} // namespace
