// The block DSP library: its table-free FFT beside FFTW's single-precision plans, the vector
// operations beside plain loops, and the filters and convolutions per sample.
#include "dspfunctions/blockdsp/BlkDsp.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
using zdsp::BlkDsp;

// The generator restarts at seed 17 on every call, so two calls with the same n return identical
// vectors.
std::vector<float> noise (std::size_t n)
{
    std::mt19937 generator (17);
    std::uniform_real_distribution<float> distribution (-1.0f, 1.0f);
    std::vector<float> v (n);
    for (auto& x : v)
        x = distribution (generator);
    return v;
}

// Every FFT iteration restores its input first (an unscaled transform repeated would overflow),
// the library's and FFTW's alike.
void fftSizes (benchmark::internal::Benchmark* b)
{
    // Doubling from 64 to 65536 registers 11 sizes for each transform.
    for (int n = 64; n <= 65536; n *= 2)
        b->Arg (n);
}

template <bool real>
void libraryTransform (benchmark::State& state)
{
    const int n = (int) state.range (0);
    // The complex transform gets 2n floats (n values as re/im pairs); the real one gets n.
    const auto input = noise ((std::size_t) (real ? n : 2 * n));
    std::vector<float> x (input);
    for (auto _ : state)
    {
        std::memcpy (x.data(), input.data(), input.size() * sizeof (float));
        if constexpr (real)
            BlkDsp::realfft (x.data(), n);
        else
            BlkDsp::fft (x.data(), n);
        benchmark::DoNotOptimize (x.data());
    }
    // Items are transform points (n), not floats, so the real and complex rates compare per point.
    state.SetItemsProcessed (state.iterations() * n);
}

void LibraryFft (benchmark::State& state) { libraryTransform<false> (state); }
void LibraryRealFft (benchmark::State& state) { libraryTransform<true> (state); }

void fftwComplex (benchmark::State& state, unsigned flags)
{
    const int n = (int) state.range (0);
    const auto input = noise ((std::size_t) 2 * n);
    // FFTW-allocated aligned storage for n complex values, transformed in place (in and out are
    // the same pointer), as the library transforms are.
    auto* x = fftwf_alloc_complex ((std::size_t) n);
    // FFTW_ESTIMATE plans without trial runs and without touching the array, so the plan can be
    // made before any input is copied.
    fftwf_plan plan = fftwf_plan_dft_1d (n, x, x, FFTW_FORWARD, flags);
    for (auto _ : state)
    {
        std::memcpy (x, input.data(), input.size() * sizeof (float));
        fftwf_execute (plan);
        benchmark::DoNotOptimize (x);
    }
    fftwf_destroy_plan (plan);
    fftwf_free (x);
    state.SetItemsProcessed (state.iterations() * n);
}

// FFTW_NO_SIMD gives a scalar-only FFTW plan beside the default one.
void FftwScalarFft (benchmark::State& state) { fftwComplex (state, FFTW_ESTIMATE | FFTW_NO_SIMD); }
void FftwFft (benchmark::State& state) { fftwComplex (state, FFTW_ESTIMATE); }

void fftwReal (benchmark::State& state, unsigned flags)
{
    const int n = (int) state.range (0);
    const auto input = noise ((std::size_t) n);
    auto* x = fftwf_alloc_real ((std::size_t) n + 2); // in place: n/2 + 1 complex values
    // The r2c output of n/2 + 1 complex values fills the same buffer, e.g. n = 64 gives 33 values,
    // i.e. 66 floats.
    fftwf_plan plan = fftwf_plan_dft_r2c_1d (n, x, reinterpret_cast<fftwf_complex*> (x), flags);
    for (auto _ : state)
    {
        std::memcpy (x, input.data(), input.size() * sizeof (float));
        fftwf_execute (plan);
        benchmark::DoNotOptimize (x);
    }
    fftwf_destroy_plan (plan);
    fftwf_free (x);
    state.SetItemsProcessed (state.iterations() * n);
}

void FftwScalarRealFft (benchmark::State& state) { fftwReal (state, FFTW_ESTIMATE | FFTW_NO_SIMD); }
void FftwRealFft (benchmark::State& state) { fftwReal (state, FFTW_ESTIMATE); }

BENCHMARK (LibraryFft)->Apply (fftSizes);
BENCHMARK (FftwScalarFft)->Apply (fftSizes);
BENCHMARK (FftwFft)->Apply (fftSizes);
BENCHMARK (LibraryRealFft)->Apply (fftSizes);
BENCHMARK (FftwScalarRealFft)->Apply (fftSizes);
BENCHMARK (FftwRealFft)->Apply (fftSizes);

//==============================================================================================
// Vector operations beside the plain loops they replace (compiled here, with the same flags).
__attribute__ ((noinline)) void plainAdd (float* d, const float* r, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] += r[i];
}

__attribute__ ((noinline)) void plainMul (float* d, const float* r, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] *= r[i];
}

__attribute__ ((noinline)) void plainMac (float* d, const float* r, float c, int n)
{
    for (int i = 0; i < n; ++i)
        d[i] += r[i] * c;
}

__attribute__ ((noinline)) void plainCpxMul (float* d, const float* r, int n)
{
    for (int k = 0; k < n; ++k)
    {
        // All four parts are read before any write, so overwriting d[2k] cannot corrupt the
        // imaginary part; this is the product (dr + i·di)(rr + i·ri).
        const float dr = d[2 * k], di = d[2 * k + 1], rr = r[2 * k], ri = r[2 * k + 1];
        d[2 * k] = rr * dr - ri * di;
        d[2 * k + 1] = di * rr + dr * ri;
    }
}

__attribute__ ((noinline)) float plainSum (const float* d, int n)
{
    // One float accumulator added in index order.
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += d[i];
    return s;
}

__attribute__ ((noinline)) float plainEnergy (const float* d, int n)
{
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += d[i] * d[i];
    return s;
}

__attribute__ ((noinline)) float plainDot (const float* d, const float* r, int n)
{
    float s = 0;
    for (int i = 0; i < n; ++i)
        s += d[i] * r[i];
    return s;
}

// Chooses the operation Vector runs; every entry is registered once for the library and once for
// the plain loop.
enum class Op
{
    add,
    mul,
    mac,
    cpxmul,
    sum,
    energy,
    dotp
};

template <Op op, bool library>
void Vector (benchmark::State& state)
{
    const int n = (int) state.range (0); // floats
    auto d = noise ((std::size_t) n);
    // Same seed as d, so r starts equal to d; d is changed in place by the non-reducing ops, r
    // never is.
    const auto r = noise ((std::size_t) n);
    // Keep values bounded: multiply by numbers near one.
    auto near1 = r;
    // Factors lie within 1 ± 1e-6, and mac adds r·1e-6, so d drifts only slightly over millions of
    // iterations.
    for (auto& v : near1)
        v = 1.0f + v * 1e-6f;
    float result = 0;
    for (auto _ : state)
    {
        float* dp = d.data();
        // r is const, so the chosen pointer is cast to the float* that both function families
        // take.
        float* rp = const_cast<float*> (op == Op::mul || op == Op::cpxmul ? near1.data() : r.data());
        if constexpr (op == Op::add)
            library ? BlkDsp::add (dp, rp, n) : plainAdd (dp, rp, n);
        else if constexpr (op == Op::mul)
            library ? BlkDsp::mul (dp, rp, n) : plainMul (dp, rp, n);
        else if constexpr (op == Op::mac)
            library ? BlkDsp::mac (dp, rp, 1e-6f, n) : plainMac (dp, rp, 1e-6f, n);
        else if constexpr (op == Op::cpxmul)
            library ? BlkDsp::cpxmul (dp, rp, n / 2) : plainCpxMul (dp, rp, n / 2);
        else if constexpr (op == Op::sum)
            result += library ? BlkDsp::sum (dp, n) : plainSum (dp, n);
        else if constexpr (op == Op::energy)
            result += library ? BlkDsp::energy (dp, n) : plainEnergy (dp, n);
        else
            result += library ? BlkDsp::dotp (dp, rp, n) : plainDot (dp, rp, n);
        benchmark::DoNotOptimize (dp);
        // ClobberMemory makes the compiler treat memory as read, so the in-place writes to d
        // cannot be elided.
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize (result);
    state.SetItemsProcessed (state.iterations() * n);
}

// Registers "Library/op" and "Plain/op" at 64, 256, 1024 and 4096 floats.
#define ZEL_VECTOR_BENCH(op)                                                                     \
    BENCHMARK (Vector<Op::op, true>)->Name ("Library/" #op)->RangeMultiplier (4)->Range (64, 4096); \
    BENCHMARK (Vector<Op::op, false>)->Name ("Plain/" #op)->RangeMultiplier (4)->Range (64, 4096);

ZEL_VECTOR_BENCH (add)
ZEL_VECTOR_BENCH (mul)
ZEL_VECTOR_BENCH (mac)
ZEL_VECTOR_BENCH (cpxmul)
ZEL_VECTOR_BENCH (sum)
ZEL_VECTOR_BENCH (energy)
ZEL_VECTOR_BENCH (dotp)

//==============================================================================================
// Filters and convolution per sample (blocks of 512).
void Biquad (benchmark::State& state)
{
    auto x = noise (512);
    // s holds two state values that persist across iterations, and x is filtered in place without
    // being restored, so each pass filters the previous output.
    double a[] = { 1, -1.8, 0.82 }, b[] = { 0.005, 0.01, 0.005 }, s[] = { 0, 0 };
    for (auto _ : state)
    {
        BlkDsp::biquad (x.data(), 512, a, b, s);
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (Biquad);

void Fir32 (benchmark::State& state)
{
    auto x = noise (512);
    // 33 coefficients of 1/33 with order 32, and a 32-value buffer that carries over between
    // blocks.
    std::vector<float> c (33, 1.0f / 33), buf (32, 0.0f);
    for (auto _ : state)
    {
        BlkDsp::fir (x.data(), 512, c.data(), 32, buf.data());
        benchmark::DoNotOptimize (x.data());
    }
    state.SetItemsProcessed (state.iterations() * 512);
}
BENCHMARK (Fir32);

/** conv and fconv of a 512-sample block with a response of the given length; items are output
    samples (512 + length - 1). */
template <bool viaFft>
void Convolution (benchmark::State& state)
{
    // Response lengths of 8, 32, 128 and 512 (multiplier 4).
    const int m = (int) state.range (0);
    const auto input = noise (512);
    auto response = noise ((std::size_t) m);
    const int N = BlkDsp::nexthipow2 (512 + m);
    // Both buffers get N floats, more room than the 512 input samples.
    std::vector<float> x ((std::size_t) N), y ((std::size_t) N);
    for (auto _ : state)
    {
        std::memcpy (x.data(), input.data(), 512 * sizeof (float));
        if constexpr (viaFft)
        {
            // fconv is given y, which is refilled with the response every iteration; conv reads
            // the response vector directly.
            std::memcpy (y.data(), response.data(), (std::size_t) m * sizeof (float));
            BlkDsp::fconv (x.data(), y.data(), 512, m);
        }
        else
        {
            BlkDsp::conv (x.data(), response.data(), 512, m);
        }
        benchmark::DoNotOptimize (x.data());
    }
    // Items are output samples, e.g. m = 8 gives 519 per iteration.
    state.SetItemsProcessed (state.iterations() * (512 + m - 1));
}
BENCHMARK (Convolution<false>)->Name ("Conv")->RangeMultiplier (4)->Range (8, 512);
BENCHMARK (Convolution<true>)->Name ("FConv")->RangeMultiplier (4)->Range (8, 512);
} // namespace
