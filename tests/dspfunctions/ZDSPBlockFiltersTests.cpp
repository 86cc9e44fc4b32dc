// Block filters against scipy.signal.lfilter, block-size independence, and their state rules.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"
#include "tests/dspfunctions/reference/ZDSPReferenceTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace
{
using zdsp::BlkDsp;
using Floats = std::vector<float>;

/** Runs a reference case through the library in blocks of the given sizes (cycled). */
struct FilterRun
{
    // Compares BlkDsp's block filters (`biquad`, `iir`, `iir1`, `fir`) with reference outputs
    // computed by scipy.signal.lfilter. `FilterRun` holds one reference case, its coefficients
    // copied to double and float, and zeroed state. It feeds the input to the filter chosen by the
    // case's kind, either as one block or cut into cycled block sizes, so the test can check that
    // state carried between calls gives the one-block result. The remaining tests pin exact small
    // cases: how FIR state is ordered, denormal flushing and dither in the recursive filters,
    // coefficient ramps in `viir1`, the circular delay's position rules and the running medians.
    const zdspref::FilterCase& c;
    // Each of these members is built from `c`, so `c` must stay declared first: members are
    // initialized in declaration order.
    std::vector<double> a { c.a, c.a + c.aSize };
    std::vector<double> b { c.b, c.b + c.bSize };
    Floats af { a.begin(), a.end() };
    Floats bf { b.begin(), b.end() };
    // Every `FilterRun` starts with zeroed state, so the one-block run and the many-block run both
    // start from rest.
    std::vector<double> state = std::vector<double> (8, 0.0);
    Floats floatState = Floats (64, 0.0f);

    void process (float* d, int n)
    {
        // `kind` is copied into a `std::string` so that `==` compares text, not pointers.
        const std::string kind = c.kind;
        if (kind == "biquad")
            BlkDsp::biquad (d, n, a.data(), b.data(), state.data());
        else if (kind == "iir")
            BlkDsp::iir (d, n, a.data(), c.aSize - 1, state.data());
        else if (kind == "iir1")
            BlkDsp::iir1 (d, n, af.data(), bf.data(), floatState.data());
        else
            BlkDsp::fir (d, n, b.data(), c.bSize - 1, floatState.data());
    }

    // Block sizes are used in turn, and the last block is cut to what remains. For example, a
    // length of 12 with sizes {1, 7, 2, 33} gives blocks of 1, 7, 2 and 2.
    Floats run (const std::vector<int>& blockSizes)
    {
        Floats x (c.input, c.input + c.length);
        int start = 0;
        for (std::size_t i = 0; start < c.length; ++i)
        {
            const int n = std::min (blockSizes[i % blockSizes.size()], c.length - start);
            process (x.data() + start, n);
            start += n;
        }
        return x;
    }
};

class FilterReference : public ::testing::TestWithParam<zdspref::FilterCase>
{
};

TEST_P (FilterReference, MatchesLfilterInOneBlockAndInMany)
{
    // The whole input in a single block is checked against lfilter's output by relative L2 error.
    const auto whole = FilterRun { GetParam() }.run ({ GetParam().length });
    EXPECT_LE (zdsptest::relativeL2 (whole.data(), GetParam().expected, whole.size()), 1e-6);

    // The same signal cut into uneven blocks: only the dither may differ (and, for iir1, the
    // rounding of its four-sample steps against single steps).
    const auto pieces = FilterRun { GetParam() }.run ({ 1, 7, 2, 33, 4, 5 });
    // `iir1` gets 1e-6 because its four-sample steps round differently from single steps; the
    // other kinds differ only by dither and get 1e-12.
    const float tolerance = std::string (GetParam().kind) == "iir1" ? 1e-6f : 1e-12f;
    for (std::size_t i = 0; i < whole.size(); ++i)
        EXPECT_NEAR (pieces[i], whole[i], tolerance * (1 + std::fabs (whole[i]))) << i;
}

// Names are the kind plus the case's index, which keeps them unique when a kind repeats.
INSTANTIATE_TEST_SUITE_P (Scipy, FilterReference, ::testing::ValuesIn (zdspref::filterCases),
                          [] (const auto& info)
                          { return std::string (info.param.kind) + "_" + std::to_string (info.index); });

TEST (FirFilter, FloatCoefficientsAndStateOrder)
{
    float c[] = { 1, 1 };
    float buf[] = { 0 };
    Floats d { 1, 2, 3 };
    // Coefficients {1, 1} with order 1 give y[n] = x[n] + x[n-1], so {1, 2, 3} becomes {1, 3, 5},
    // and the state keeps the last input, 3.
    BlkDsp::fir (d.data(), 3, c, 1, buf);
    EXPECT_EQ (d, (Floats { 1, 3, 5 }));
    EXPECT_EQ (buf[0], 3.0f);
    Floats next { 1 };
    BlkDsp::fir (next.data(), 1, c, 1, buf);
    // 1 + 3 = 4: the next call picks up the input stored by the last one.
    EXPECT_EQ (next[0], 4.0f);

    float c3[] = { 1, 0, 0, 0 };
    float buf3[] = { 5, 6, 7 };
    Floats two { 1, 2 };
    BlkDsp::fir (two.data(), 2, c3, 3, buf3);
    // State is kept newest first: after inputs 1 and 2, {5, 6, 7} becomes {2, 1, 5}, and 6 and 7
    // drop out.
    EXPECT_EQ (Floats (buf3, buf3 + 3), (Floats { 2, 1, 5 }));

    float gain[] = { 0.5f };
    float untouched[] = { 42 };
    Floats g { 2, 4 };
    // Order 0 is a plain gain of 0.5, and the state is neither read nor written.
    BlkDsp::fir (g.data(), 2, gain, 0, untouched);
    EXPECT_EQ (g, (Floats { 1, 2 }));
    EXPECT_EQ (untouched[0], 42.0f);
}

TEST (RecursiveFilters, IirFlushesTinyOutputs)
{
    double a[] = { 1, -0.5 }, state[] = { 0 };
    Floats d (200, 0.0f);
    d[0] = 1;
    // With a = {1, -0.5}, each output is half the one before, so d[k] = 2^-k.
    BlkDsp::iir (d.data(), 200, a, 1, state);
    EXPECT_EQ (d[1], 0.5f);
    EXPECT_EQ (d[2], 0.25f);
    int firstZero = -1;
    for (int i = 0; i < 200; ++i)
        if (d[(std::size_t) i] == 0.0f)
        {
            firstZero = i;
            break;
        }
    ASSERT_GT (firstZero, 40);
    // d[firstZero - 1] = 2^-(firstZero - 1), so this checks that flushing to zero only starts once
    // the values are below 2e-15.
    EXPECT_LT (std::ldexp (1.0, -(firstZero - 1)), 2e-15);
    for (int i = firstZero; i < 200; ++i)
        EXPECT_EQ (d[(std::size_t) i], 0.0f);
    EXPECT_EQ (state[0], 0.0);
}

TEST (RecursiveFilters, BiquadDitherStaysTinyAndOneSampleIsOneSample)
{
    double a[] = { 1, 0, 0 }, b[] = { 1, 0, 0 }, state[] = { 0, 0 };
    Floats d { 1, 2, 3, 4, 5, 6 };
    // With a = b = {1, 0, 0} the biquad passes samples through unchanged, apart from a tiny dither
    // added to its state.
    BlkDsp::biquad (d.data(), 6, a, b, state);
    EXPECT_EQ (d[0], 1.0f);
    EXPECT_EQ (d[1], 2.0f);
    for (int i = 2; i < 6; ++i)
        EXPECT_EQ (d[(std::size_t) i], (float) (i + 1)); // dither below 1.5e-15 vanishes in float
    EXPECT_NE (state[1], 0.0);
    EXPECT_LT (std::fabs (state[1]), 1.5e-15);

    double zero[] = { 0, 0 };
    Floats one { 3, 99 };
    // A count of 1 processes exactly one sample and leaves the 99 after it alone.
    BlkDsp::biquad (one.data(), 1, a, b, zero);
    EXPECT_EQ (one, (Floats { 3, 99 }));

    // A decaying state never goes subnormal.
    double a2[] = { 1, -1.9, 0.9025 }, b2[] = { 1, 0, 0 }, s2[] = { 0, 0 };
    Floats impulse (20000, 0.0f);
    impulse[0] = 1;
    BlkDsp::biquad (impulse.data(), 20000, a2, b2, s2);
    EXPECT_TRUE (std::fpclassify (s2[0]) != FP_SUBNORMAL && std::fpclassify (s2[1]) != FP_SUBNORMAL);
    EXPECT_LT (std::fabs (s2[0]), 1e-13);
}

TEST (RecursiveFilters, FirstOrderSectionsAndRamps)
{
    // iir1 without feedback is a plain FIR up to the dither.
    float a[] = { 1, 0 }, b[] = { 0.5f, 0.25f }, state[] = { 0 };
    Floats d { 1, 0, 0, 0, 0, 0, 0 };
    // With no feedback, an impulse through b = {0.5, 0.25} gives 0.5, then 0.25, then values of
    // dither size only.
    BlkDsp::iir1 (d.data(), 7, a, b, state);
    EXPECT_EQ (d[0], 0.5f);
    EXPECT_NEAR (d[1], 0.25f, 1e-14f);
    for (int i = 2; i < 7; ++i)
        EXPECT_LT (std::fabs (d[(std::size_t) i]), 2e-15f);

    // viir1 with one sample uses the start set; with equal sets it is iir1 up to dither.
    float as[] = { 1, -0.5f }, ae[] = { 1, 0.5f }, bs[] = { 1, 0 }, be[] = { 2, 1 }, vs[] = { 0 };
    Floats one { 1 };
    // With one sample, only the start set applies: b0 = 1 gives output 1, and the state takes that
    // value.
    BlkDsp::viir1 (one.data(), 1, as, ae, bs, be, vs);
    EXPECT_NEAR (one[0], 1.0f, 1e-14f);
    EXPECT_NEAR (vs[0], 1.0f, 1e-14f);

    float s1[] = { 0 }, s2[] = { 0 };
    Floats x1 = zdsptest::randomFloats (64, 5), x2 = x1;
    BlkDsp::iir1 (x1.data(), 64, as, bs, s1);
    // When the start and end sets are equal there is no ramp, so `viir1` must track `iir1` to
    // 1e-6.
    BlkDsp::viir1 (x2.data(), 64, as, as, bs, bs, s2);
    for (std::size_t i = 0; i < x1.size(); ++i)
        EXPECT_NEAR (x1[i], x2[i], 1e-6f) << i;

    // The ramp reaches the end set at the last sample: b0 goes 1 -> 2 over 3 samples of ones
    // with a = 0 (as[1] = ae[1] = 0 here).
    float zeroA[] = { 1, 0 }, b0s[] = { 1, 0 }, b0e[] = { 2, 0 }, rs[] = { 0 };
    Floats ones { 1, 1, 1 };
    // b0 steps by (2 - 1) / (3 - 1) = 0.5 per sample, so the outputs on an input of ones are 1,
    // 1.5 and 2.
    BlkDsp::viir1 (ones.data(), 3, zeroA, zeroA, b0s, b0e, rs);
    EXPECT_NEAR (ones[0], 1.0f, 1e-6f);
    EXPECT_NEAR (ones[1], 1.5f, 1e-6f);
    EXPECT_NEAR (ones[2], 2.0f, 1e-6f);
}

TEST (Delay, CircularBufferAcrossCalls)
{
    float buf[4] = {};
    int pos = 0;
    Floats first { 1, 2 }, second { 3, 4 }, third { 5, 6 }, out (2);
    // The buffer has 4 slots and the blocks hold 2 samples, so the position goes 0 to 2 to 0
    // (wrapped) to 2. The third call outputs the first block, delayed by four samples.
    BlkDsp::delay (out.data(), first.data(), 2, buf, pos, 4);
    EXPECT_EQ (pos, 2);
    BlkDsp::delay (out.data(), second.data(), 2, buf, pos, 4);
    EXPECT_EQ (pos, 0);
    BlkDsp::delay (out.data(), third.data(), 2, buf, pos, 4);
    EXPECT_EQ (out, first);
    EXPECT_EQ (pos, 2);

    float small[3] = {};
    int p = 0;
    Floats in { 1, 2, 3, 4, 5 }, o (5);
    // The 5-sample block is longer than the 3-slot buffer. The output is the input delayed by 3,
    // and afterwards the buffer holds the last three inputs from slot 0, with the position at 0.
    BlkDsp::delay (o.data(), in.data(), 5, small, p, 3);
    EXPECT_EQ (o, (Floats { 0, 0, 0, 1, 2 }));
    EXPECT_EQ (Floats (small, small + 3), (Floats { 3, 4, 5 }));
    EXPECT_EQ (p, 0);

    int q = 7; // out of range positions are clamped
    Floats c (2);
    BlkDsp::delay (c.data(), first.data(), 2, small, q, 0);
    EXPECT_EQ (c, first);
    BlkDsp::delay (c.data(), first.data(), 2, small, q, 3); // h = 2, wraps
    EXPECT_EQ (q, 1);
}

TEST (Medians, ThreeAndFive)
{
    float state[2] = { 0, 0 };
    Floats d { 1, 9, 2, 8, 3 };
    // Each output is the median of the two stored inputs and the current one: (0,0,1) gives 0,
    // (0,1,9) gives 1, (1,9,2) gives 2, (9,2,8) gives 8 and (2,8,3) gives 3. The state keeps the
    // last two inputs, {8, 3}.
    BlkDsp::med3 (d.data(), 5, state);
    EXPECT_EQ (d, (Floats { 0, 1, 2, 8, 3 }));
    EXPECT_EQ (Floats (state, state + 2), (Floats { 8, 3 }));
    Floats one { 7, 99 };
    // The median of 8, 3 and 7 is 7, and the state shifts to {3, 7}.
    BlkDsp::med3 (one.data(), 1, state);
    EXPECT_EQ (one, (Floats { 7, 99 }));
    EXPECT_EQ (Floats (state, state + 2), (Floats { 3, 7 }));

    float s5[4] = {};
    Floats e { 5, 1, 4, 2, 3 };
    // The windows are (0,0,0,0,5), (0,0,0,5,1), (0,0,5,1,4), (0,5,1,4,2) and (5,1,4,2,3), with
    // medians 0, 0, 1, 2 and 3.
    BlkDsp::med5 (e.data(), 5, s5);
    EXPECT_EQ (e, (Floats { 0, 0, 1, 2, 3 }));

    // Against a sort for every arrangement of a few distinct values.
    Floats values { 0.5f, -2, 7, 3, 1 };
    // Sorting first lets `next_permutation` go through all 120 orders. In each one, the first four
    // values are the state and the last is the input; the median is always 1.
    std::sort (values.begin(), values.end());
    do
    {
        float st[4] = { values[0], values[1], values[2], values[3] };
        float x = values[4];
        BlkDsp::med5 (&x, 1, st);
        ASSERT_EQ (x, 1.0f);
    } while (std::next_permutation (values.begin(), values.end()));
}
} // namespace
