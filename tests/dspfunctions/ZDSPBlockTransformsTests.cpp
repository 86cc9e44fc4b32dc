// The block transforms: conventions (sign, packing, scaling) against numpy/scipy, exact inverses
// at every size, and the sizes they refuse.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace
{
using zdsp::BlkDsp;

// Checks BlkDsp's block transforms against numpy and scipy results, round-trips at every allowed
// size, and refused sizes. `forward` and `inverse` choose the transform pair by kind, sending any
// other kind to `realsymfft`. The same two helpers serve the reference table, the round-trip loop
// over sizes 1 to 4096 and the float and double versions of each transform. Fixed small tests pin
// the sign of the complex FFT's exponent, how `realfft` packs its half spectrum, the smallest
// sizes, and that refused sizes or null data leave a guarded block exactly as it was.
template <typename T>
void forward (const std::string& kind, T* x, int n)
{
    if (kind == "realfft")
        BlkDsp::realfft (x, n);
    else if (kind == "dct")
        BlkDsp::dct (x, n);
    else if (kind == "dst")
        BlkDsp::dst (x, n);
    else
        BlkDsp::realsymfft (x, n);
}

template <typename T>
void inverse (const std::string& kind, T* x, int n)
{
    if (kind == "realfft")
        BlkDsp::realifft (x, n);
    else if (kind == "dct")
        BlkDsp::idct (x, n);
    else if (kind == "dst")
        BlkDsp::idst (x, n);
    else
        BlkDsp::realsymifft (x, n);
}

class TransformReference : public ::testing::TestWithParam<zdspref::TransformCase>
{
};

TEST_P (TransformReference, MatchesNumpyAndScipyAndInvertsExactly)
{
    const auto& c = GetParam();
    // ldexp(1, -23) is float epsilon, so the bound is 8 epsilons per log2 n stage. For n = 64 it
    // is 8 × 2^-23 × 6 ≈ 5.7e-6.
    const double floatTolerance = 8 * std::ldexp (1.0, -23) * std::log2 ((double) c.n);
    const double doubleTolerance = 8 * std::ldexp (1.0, -52) * std::log2 ((double) c.n);

    // The arrays hold `inputSize` values, which can differ from `n` (`realsymfft` uses n + 1), so
    // the errors are measured over the whole array.
    std::vector<float> f (c.input, c.input + c.inputSize);
    std::vector<double> d (c.input, c.input + c.inputSize);
    forward (c.kind, f.data(), c.n);
    forward (c.kind, d.data(), c.n);
    EXPECT_LE (zdsptest::relativeL2 (f.data(), c.expected, f.size()), floatTolerance);
    EXPECT_LE (zdsptest::relativeL2 (d.data(), c.expected, d.size()), doubleTolerance);

    inverse (c.kind, f.data(), c.n);
    inverse (c.kind, d.data(), c.n);
    // The bound is doubled because a forward and an inverse transform both add error.
    EXPECT_LE (zdsptest::relativeL2 (f.data(), c.input, f.size()), 2 * floatTolerance);
    EXPECT_LE (zdsptest::relativeL2 (d.data(), c.input, d.size()), 2 * doubleTolerance);
}

// Names are the kind plus the size, so each pair of kind and n may appear only once in the table.
INSTANTIATE_TEST_SUITE_P (Numpy, TransformReference, ::testing::ValuesIn (zdspref::transformCases),
                          [] (const auto& info) { return std::string (info.param.kind) + "_" + std::to_string (info.param.n); });

//==============================================================================================
TEST (BlockTransformSigns, ComplexFftUsesTheNegativeExponent)
{
    const int n = 16, m = 3;
    std::vector<double> x ((std::size_t) 2 * n, 0.0);
    x[0] = 1;
    // An impulse at index 0 must give a flat spectrum of ones with zero imaginary parts.
    BlkDsp::fft (x.data(), n);
    for (int k = 0; k < n; ++k)
    {
        EXPECT_DOUBLE_EQ (x[(std::size_t) 2 * k], 1.0);
        EXPECT_DOUBLE_EQ (x[(std::size_t) 2 * k + 1], 0.0);
    }

    for (int j = 0; j < n; ++j)
    {
        x[(std::size_t) 2 * j] = std::cos (2 * M_PI * m * j / n);
        x[(std::size_t) 2 * j + 1] = std::sin (2 * M_PI * m * j / n);
    }
    // e^(+2πimj/n) ends up as n in bin m only if the forward transform uses e^(-2πijk/n). With the
    // opposite sign it would land in bin n - m.
    BlkDsp::fft (x.data(), n);
    for (int k = 0; k < n; ++k)
    {
        EXPECT_NEAR (x[(std::size_t) 2 * k], k == m ? n : 0.0, 1e-12) << k;
        EXPECT_NEAR (x[(std::size_t) 2 * k + 1], 0.0, 1e-12) << k;
    }
}

TEST (BlockTransformSigns, RealFftPacksTheHalfSpectrum)
{
    const int n = 32, m = 5;
    std::vector<float> x ((std::size_t) n);
    auto expectOnly = [&] (int index, double value)
    {
        for (int i = 0; i < n; ++i)
            EXPECT_NEAR (x[(std::size_t) i], i == index ? value : 0.0, 1e-5) << i;
    };

    for (int j = 0; j < n; ++j)
        x[(std::size_t) j] = (float) std::cos (2 * M_PI * m * j / n);
    BlkDsp::realfft (x.data(), n);
    // Bin m's real part is stored at index 2m and its imaginary part at 2m + 1. For n = 32 and m =
    // 5, index 10 must hold 16.
    expectOnly (2 * m, n / 2.0);

    for (int j = 0; j < n; ++j)
        x[(std::size_t) j] = (float) std::sin (2 * M_PI * m * j / n);
    BlkDsp::realfft (x.data(), n);
    // A sine's spectrum has imaginary part -n/2, so index 11 holds -16.
    expectOnly (2 * m + 1, -n / 2.0);

    for (int j = 0; j < n; ++j)
        x[(std::size_t) j] = 0.25f;
    BlkDsp::realfft (x.data(), n);
    // The DC term sits at index 0: 32 × 0.25 = 8.
    expectOnly (0, n * 0.25);

    for (int j = 0; j < n; ++j)
        x[(std::size_t) j] = j % 2 == 0 ? 1.0f : -1.0f;
    BlkDsp::realfft (x.data(), n);
    // An alternating sign is pure Nyquist, and it is stored at index 1 with value n; that slot
    // would otherwise be the DC bin's imaginary part, which is always zero.
    expectOnly (1, n);
}

TEST (BlockTransformSigns, SmallestSizes)
{
    float r[2] = { 3, 5 };
    BlkDsp::realfft (r, 2);
    // For two points, DC is 3 + 5 = 8 and Nyquist is 3 - 5 = -2.
    EXPECT_EQ (r[0], 8.0f);
    EXPECT_EQ (r[1], -2.0f);

    float s[2] = { 1, 2 };
    BlkDsp::dst (s, 2);
    EXPECT_FLOAT_EQ (s[0], 3 * 0.70710677f);
    EXPECT_FLOAT_EQ (s[1], -1.0f);

    float c[5] = { 2, 2, 2, 2, 2 };
    // Size 4 uses five values. A constant 2 gives 16, twice n times the value, in bin 0 and zero
    // in every other bin.
    BlkDsp::realsymfft (c, 4);
    EXPECT_FLOAT_EQ (c[0], 16.0f);
    for (int k = 1; k <= 4; ++k)
        EXPECT_NEAR (c[k], 0.0f, 1e-6f);

    float one[2] = { 0.5f, -0.25f }; // one complex point: the identity both ways
    BlkDsp::fft (one, 1);
    BlkDsp::ifft (one, 1);
    EXPECT_EQ (one[0], 0.5f);
    EXPECT_EQ (one[1], -0.25f);
}

TEST (BlockTransformInverses, EveryAllowedSizeRoundTrips)
{
    for (int n = 1; n <= 4096; n *= 2)
    {
        // 2n + 1 values cover the longest input: 2n floats for the complex FFT, and n + 1 for
        // `realsymfft`. The seed n gives each size its own data.
        const auto input = zdsptest::randomFloats ((std::size_t) 2 * n + 1, (unsigned) n);
        // The max with 1 keeps the bound nonzero at small sizes.
        const double tolerance = 16 * std::ldexp (1.0, -23) * std::max (1.0, std::log2 (2.0 * n));

        std::vector<float> x (input.begin(), input.begin() + 2 * n);
        BlkDsp::fft (x.data(), n);
        BlkDsp::ifft (x.data(), n);
        EXPECT_LE (zdsptest::relativeL2 (x.data(), input.data(), x.size()), tolerance) << "fft " << n;

        // Size 1 is only allowed for the complex FFT; the real transforms need at least 2.
        if (n < 2)
            continue;
        for (const char* kind : { "realfft", "dct", "dst", "realsymfft" })
        {
            const std::size_t length = std::string (kind) == "realsymfft" ? (std::size_t) n + 1 : (std::size_t) n;
            std::vector<float> y (input.begin(), input.begin() + (long) length);
            forward (kind, y.data(), n);
            inverse (kind, y.data(), n);
            EXPECT_LE (zdsptest::relativeL2 (y.data(), input.data(), length), tolerance) << kind << " " << n;
        }
    }
}

TEST (BlockTransformSizes, RefusedSizesLeaveTheBlockUntouched)
{
    zdsptest::GuardedBlock<float> block (40);
    const auto before = block.contents();
    // The real transforms refuse anything below 2 and any size that is not a power of two.
    for (int n : { -8, 0, 1, 3, 12, 20 })
    {
        BlkDsp::realfft (block.data(), n);
        BlkDsp::realifft (block.data(), n);
        BlkDsp::dct (block.data(), n);
        BlkDsp::idct (block.data(), n);
        BlkDsp::dst (block.data(), n);
        BlkDsp::idst (block.data(), n);
        BlkDsp::realsymfft (block.data(), n);
        BlkDsp::realsymifft (block.data(), n);
    }
    // `fft` accepts 1 but refuses these, including the two very large powers of two, 1 << 30 and
    // (1 << 29) + 1.
    for (int n : { -8, 0, 3, 12, (1 << 29) + 1, 1 << 30 })
    {
        BlkDsp::fft (block.data(), n);
        BlkDsp::ifft (block.data(), n);
    }
    // A null block with a valid size must also be refused.
    BlkDsp::fft ((double*) nullptr, 8);
    BlkDsp::PrepareTransforms();
    BlkDsp::UnPrepareTransforms();
    // Calling `UnPrepareTransforms` a second time, with nothing prepared, must be harmless.
    BlkDsp::UnPrepareTransforms();
    EXPECT_EQ (block.contents(), before);
    EXPECT_TRUE (block.guardsIntact());
}
} // namespace
