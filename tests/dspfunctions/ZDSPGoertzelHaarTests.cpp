// Goertzel bins against numpy.fft.fft, and the Haar transforms against an orthonormal Haar
// transform in numpy.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPGeneratorReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using zdsp::BlkDsp;

TEST (Goertzel, AgainstNumpyFft)
{
    for (const auto& c : zdspgenref::goertzelCases)
    {
        std::vector<float> d (c.input, c.input + c.n);
        const auto bin = BlkDsp::goertzel (d.data(), c.n, c.k);
        // The tolerance is 1e-5 times sqrt(n), but never below 1e-5, so longer inputs get a wider
        // margin.
        EXPECT_NEAR (bin.re, c.re, 1e-5 * std::max (1.0, std::sqrt ((double) c.n))) << c.n << " " << c.k;
        EXPECT_NEAR (bin.im, c.im, 1e-5 * std::max (1.0, std::sqrt ((double) c.n))) << c.n << " " << c.k;
    }
}

TEST (Goertzel, CosineOfWholePeriodsAndThePlainSum)
{
    std::vector<float> d (256);
    for (int i = 0; i < 256; ++i)
        d[(std::size_t) i] = (float) std::cos (6.283185307179586 * 5 * i / 256.0);
    // Five whole periods of a unit cosine over 256 samples put n/2 = 128 into bin 5, with a zero
    // imaginary part.
    const auto bin = BlkDsp::goertzel (d.data(), 256, 5);
    EXPECT_NEAR (bin.re, 128.0, 1e-3);
    EXPECT_NEAR (bin.im, 0.0, 1e-3);

    const float ramp[4] = { 1, 2, 3, 4.5f };
    // Bin 0 is the plain sum, 1 + 2 + 3 + 4.5 = 10.5. An empty null input gives 0 + 0i.
    const auto dc = BlkDsp::goertzel (const_cast<float*> (ramp), 4, 0);
    EXPECT_EQ (dc.re, 10.5f);
    EXPECT_EQ (dc.im, 0.0f);

    const auto none = BlkDsp::goertzel (nullptr, 0, 1);
    EXPECT_EQ (none.re, 0.0f);
    EXPECT_EQ (none.im, 0.0f);
}

double energy (const std::vector<float>& v)
{
    // The sum of squares is accumulated in double, so the energy comparison's relative tolerance
    // of 1e-5 is not eaten by float rounding.
    double e = 0;
    for (float x : v)
        e += (double) x * x;
    return e;
}

TEST (Haar, AgainstAnOrthonormalHaarTransform)
{
    for (const auto& c : zdspgenref::haarCases)
    {
        zdsptest::GuardedBlock<float> block (c.n);
        std::copy (c.input, c.input + c.n, block.data());
        const auto input = block.contents();
        BlkDsp::hwt (block.data(), c.n);
        EXPECT_TRUE (block.guardsIntact());
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR (block.data()[i], c.coefficients[i], 1e-5) << c.n << " at " << i;
        // An orthonormal transform keeps the energy, so the coefficients' sum of squares must
        // match the input's. ihwt must then restore the input.
        EXPECT_NEAR (energy (block.contents()), energy (input), 1e-5 * energy (input)) << c.n;

        BlkDsp::ihwt (block.data(), c.n);
        EXPECT_TRUE (block.guardsIntact());
        for (int i = 0; i < c.n; ++i)
            EXPECT_NEAR (block.data()[i], input[(std::size_t) i], 1e-5) << c.n << " at " << i;
    }
}

TEST (Haar, ConstantBlockHasOnlyTheApproximation)
{
    std::vector<float> d (64, 0.5f);
    BlkDsp::hwt (d.data(), 64);
    // A constant 0.5 over 64 samples puts 0.5 * sqrt(64) = 4 into the approximation coefficient,
    // with every detail coefficient 0.
    EXPECT_NEAR (d[0], 0.5 * 8.0, 1e-5);
    for (std::size_t i = 1; i < d.size(); ++i)
        EXPECT_NEAR (d[i], 0.0, 1e-6) << i;
}

TEST (Haar, OtherLengthsLeaveTheBlock)
{
    for (int n : { -4, 0, 1, 3, 6, 12, 1000 })
    {
        // The block is sized at least 1, so negative and zero lengths still get a guarded
        // allocation. Lengths that are not powers of two of at least 2 must leave it unchanged.
        zdsptest::GuardedBlock<float> block (std::max (n, 1));
        const auto before = block.contents();
        BlkDsp::hwt (block.data(), n);
        BlkDsp::ihwt (block.data(), n);
        EXPECT_TRUE (block.guardsIntact()) << n;
        EXPECT_EQ (block.contents(), before) << n;
    }
    BlkDsp::hwt (nullptr, 8);
    BlkDsp::ihwt (nullptr, 8);
}
} // namespace
