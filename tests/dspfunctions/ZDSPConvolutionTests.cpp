// Binary operations, convolution and correlation, direct and through the FFT, against numpy.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPReferenceTables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
using zdsp::BlkDsp;

// Each parameter is a numpy reference case. x and y are copies of its inputs, and N is the buffer
// length that the FFT-based tests pad to. As an example of lag, with ysize 3, lag 0 is index 2 of
// the correlation table and lag -2 is index 0.
class PairReference : public ::testing::TestWithParam<zdspref::PairCase>
{
protected:
    const zdspref::PairCase& c = GetParam();
    std::vector<float> x { c.x, c.x + c.xsize };
    std::vector<float> y { c.y, c.y + c.ysize };
    const int N = BlkDsp::nexthipow2 (c.xsize + c.ysize);

    /** Correlation at lag k (numpy's full correlation starts at lag -(ysize - 1)). */
    double lag (int k) const { return c.correlation[k + c.ysize - 1]; }
};

TEST_P (PairReference, DirectConvolution)
{
    // conv works in place, so d must already have room for the full result of xsize + ysize - 1
    // values. The 123 filler must be overwritten, and y must come back unchanged.
    std::vector<float> d (x);
    d.resize ((std::size_t) (c.xsize + c.ysize - 1), 123.0f);
    BlkDsp::conv (d.data(), y.data(), c.xsize, c.ysize);
    EXPECT_LE (zdsptest::relativeL2 (d.data(), c.convolution, d.size()), 1e-6);
    EXPECT_EQ (y, std::vector<float> (c.y, c.y + c.ysize));
}

TEST_P (PairReference, FftConvolution)
{
    std::vector<float> a (x), b (y);
    // The 77 filler beyond each input must not leak into the result. Entries past the convolution
    // length must come out near zero.
    a.resize ((std::size_t) N, 77.0f);
    b.resize ((std::size_t) N, 77.0f);
    BlkDsp::fconv (a.data(), b.data(), c.xsize, c.ysize);
    EXPECT_LE (zdsptest::relativeL2 (a.data(), c.convolution, (std::size_t) (c.xsize + c.ysize - 1)), 1e-5);
    for (int i = c.xsize + c.ysize - 1; i < N; ++i)
        EXPECT_NEAR (a[(std::size_t) i], 0.0f, 1e-5f);

    // y keeps its packed spectrum.
    std::vector<float> spectrum (y);
    spectrum.resize ((std::size_t) N, 0.0f);
    BlkDsp::realfft (spectrum.data(), N);
    EXPECT_EQ (b, spectrum);
}

TEST_P (PairReference, FftCircularCorrelationPutsNegativeLagsAtTheTop)
{
    std::vector<float> a (x), b (y);
    // Lags 0 to xsize-1 sit at the start of the buffer and lag -m at index N-m. Every other slot,
    // where the -5 filler was, is expected to be 0.
    a.resize ((std::size_t) N, -5.0f);
    b.resize ((std::size_t) N, -5.0f);
    BlkDsp::fccorr (a.data(), b.data(), c.xsize, c.ysize);

    std::vector<double> expected ((std::size_t) N, 0.0);
    for (int k = 0; k < c.xsize; ++k)
        expected[(std::size_t) k] = lag (k);
    for (int m = 1; m < c.ysize; ++m)
        expected[(std::size_t) (N - m)] = lag (-m);
    EXPECT_LE (zdsptest::relativeL2 (a.data(), expected.data(), expected.size()), 1e-5);
}

TEST_P (PairReference, DirectCrossCorrelation)
{
    // Lags beyond xsize-1 are asked for, and all of them must be 0. The buffer is sized to the
    // larger of xsize and lags.
    const int lags = c.xsize + 3;
    std::vector<float> d (x);
    d.resize ((std::size_t) std::max (c.xsize, lags), 55.0f);
    BlkDsp::ccorr (d.data(), y.data(), c.xsize, c.ysize, lags);
    std::vector<double> expected ((std::size_t) lags, 0.0);
    for (int k = 0; k < c.xsize; ++k)
        expected[(std::size_t) k] = lag (k);
    EXPECT_LE (zdsptest::relativeL2 (d.data(), expected.data(), expected.size()), 1e-6);
}

TEST_P (PairReference, Autocorrelations)
{
    // bacorr and facorr: lag k summed over xsize - k products.
    std::vector<double> full ((std::size_t) c.xsize);
    // The reference is summed in long double, so its rounding error stays well below the
    // tolerance.
    for (int k = 0; k < c.xsize; ++k)
    {
        long double s = 0;
        for (int j = 0; j + k < c.xsize; ++j)
            s += (long double) x[(std::size_t) (j + k)] * x[(std::size_t) j];
        full[(std::size_t) k] = (double) s;
    }
    std::vector<float> d ((std::size_t) c.xsize + 2, 9.0f);
    // Asking bacorr for two more lags than xsize yields exact zeros for both.
    BlkDsp::bacorr (d.data(), x.data(), c.xsize + 2, c.xsize);
    EXPECT_LE (zdsptest::relativeL2 (d.data(), full.data(), full.size()), 1e-6);
    EXPECT_EQ (d[(std::size_t) c.xsize], 0.0f);
    EXPECT_EQ (d[(std::size_t) c.xsize + 1], 0.0f);

    const int M = BlkDsp::nexthipow2 (2 * c.xsize);
    std::vector<float> f (x);
    f.resize ((std::size_t) M, 3.0f);
    // facorr works in place on a buffer of length M. Positive lags come out at the start and are
    // mirrored at M-k. The mirrored tolerance scales with 1 + |lag 0|.
    BlkDsp::facorr (f.data(), c.xsize);
    EXPECT_LE (zdsptest::relativeL2 (f.data(), full.data(), full.size()), 1e-5);
    for (int k = 1; k < c.xsize; ++k)
        EXPECT_NEAR (f[(std::size_t) (M - k)], full[(std::size_t) k], 1e-4 * (1 + std::fabs (full[0])));
}

// Each case is named by its sizes, for example "5x3" for xsize 5 and ysize 3.
INSTANTIATE_TEST_SUITE_P (Numpy, PairReference, ::testing::ValuesIn (zdspref::pairCases),
                          [] (const auto& info)
                          { return std::to_string (info.param.xsize) + "x" + std::to_string (info.param.ysize); });

//==============================================================================================
TEST (Convolution, SmallCasesFromTheDefinitions)
{
    // {1,2,3} convolved with {1,1} is 1, 1+2, 2+3, 3. A single tap of 2 just scales.
    float d[4] = { 1, 2, 3, 0 };
    float r[2] = { 1, 1 };
    BlkDsp::conv (d, r, 3, 2);
    EXPECT_EQ (std::vector<float> (d, d + 4), (std::vector<float> { 1, 3, 5, 3 }));

    float doubled[3] = { 1, 2, 3 };
    float two = 2;
    BlkDsp::conv (doubled, &two, 3, 1);
    EXPECT_EQ (std::vector<float> (doubled, doubled + 3), (std::vector<float> { 2, 4, 6 }));

    float c[5] = { 1, 2, 3, 4, 99 };
    // Lag k is c[k] + c[k+1]: 3, 5, 7. Lag 3 has one product, 4, and lag 4 has none, so it is 0.
    BlkDsp::ccorr (c, r, 4, 2, 5);
    EXPECT_EQ (std::vector<float> (c, c + 5), (std::vector<float> { 3, 5, 7, 4, 0 }));

    float x[3] = { 1, 2, 3 };
    float u[4];
    // With 2 lags uacorr gives 5 and 8. When lags reach 4, more than the 3 inputs, every output is
    // 0.
    BlkDsp::uacorr (u, x, 2, 3);
    EXPECT_EQ (u[0], 5.0f);
    EXPECT_EQ (u[1], 8.0f);
    BlkDsp::uacorr (u, x, 4, 3);
    EXPECT_EQ (std::vector<float> (u, u + 4), (std::vector<float> (4, 0.0f)));
    // bacorr gives 1+4+9 = 14 and 1*2 + 2*3 = 8, then 1*3 = 3. The fourth lag is 0.
    BlkDsp::bacorr (u, x, 4, 3);
    EXPECT_EQ (std::vector<float> (u, u + 4), (std::vector<float> { 14, 8, 3, 0 }));

    // With an 8-float buffer, lags 1 and 2 are mirrored at indices 7 and 6.
    float f[8] = { 1, 2, 3 };
    BlkDsp::facorr (f, 3);
    EXPECT_NEAR (f[0], 14, 1e-5);
    EXPECT_NEAR (f[1], 8, 1e-5);
    EXPECT_NEAR (f[2], 3, 1e-5);
    EXPECT_NEAR (f[7], 8, 1e-5);
    EXPECT_NEAR (f[6], 3, 1e-5);
}

TEST (BinaryOperations, ExtremesPreferTheSecondBlockUnlessStrictlyBetter)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A NaN in d loses to r's value, so r's 0 and 5 replace it.
    float d[2] = { 1, nan }, r[2] = { 2, 0 };
    BlkDsp::max (d, r, 2);
    EXPECT_EQ (d[0], 2.0f);
    EXPECT_EQ (d[1], 0.0f);
    float e[1] = { nan }, s[1] = { 5 };
    BlkDsp::min (e, s, 1);
    EXPECT_EQ (e[0], 5.0f);

    float a[2] = { 1, 2 }, b[2] = { 3, 5 };
    // sdist is (1-3)² + (2-5)² = 4 + 9 = 13. Zero length gives 0 for both sdist and dotp.
    EXPECT_EQ (BlkDsp::sdist (a, b, 2), 13.0f);
    EXPECT_EQ (BlkDsp::sdist (a, b, 0), 0.0f);
    EXPECT_EQ (BlkDsp::dotp (a, b, 0), 0.0f);
}

TEST (BinaryOperations, OverlappingBlocksBehaveElementByElement)
{
    // d one element after r: element i reads d[i - 1] as already updated.
    for (int n : { 3, 17, 64 })
    {
        // The expected block is a running prefix sum of 1..n+1, because each write feeds the next
        // element. The lengths 3, 17 and 64 vary where the prefix sum ends in the block.
        std::vector<float> block ((std::size_t) n + 1), expected;
        for (int i = 0; i <= n; ++i)
            block[(std::size_t) i] = (float) (i + 1);
        expected = block;
        for (int i = 0; i < n; ++i)
            expected[(std::size_t) i + 1] = expected[(std::size_t) i + 1] + expected[(std::size_t) i];
        BlkDsp::add (block.data() + 1, block.data(), n);
        EXPECT_EQ (block, expected) << n;

        std::vector<float> same { 1, 2, 3, 4, 5, 6, 7, 8, 9 };
        // Multiplying a block by itself squares each element.
        BlkDsp::mul (same.data(), same.data(), 9);
        EXPECT_EQ (same, (std::vector<float> { 1, 4, 9, 16, 25, 36, 49, 64, 81 }));
    }

    std::vector<float> moved { 1, 2, 3, 4, 5 };
    // The overlapping copy shifts the original values up by one, as memmove would.
    BlkDsp::copy (moved.data() + 1, moved.data(), 4);
    EXPECT_EQ (moved, (std::vector<float> { 1, 1, 2, 3, 4 }));

    std::vector<float> m { 1, 2, 3 }, r { 10, 20, 30 };
    // m += 0.5*r gives 1+5, 2+10 and 3+15. swap exchanges the blocks, and sub then gives 10-6,
    // 20-12 and 30-18.
    BlkDsp::mac (m.data(), r.data(), 0.5f, 3);
    EXPECT_EQ (m, (std::vector<float> { 6, 12, 18 }));
    BlkDsp::swap (m.data(), r.data(), 3);
    EXPECT_EQ (m, (std::vector<float> { 10, 20, 30 }));
    BlkDsp::sub (m.data(), r.data(), 3);
    EXPECT_EQ (m, (std::vector<float> { 4, 8, 12 }));
    BlkDsp::add (m.data(), 1.0f, 3);
    BlkDsp::sub (m.data(), 0.5f, 3);
    EXPECT_EQ (m, (std::vector<float> { 4.5f, 8.5f, 12.5f }));
}
} // namespace
