// Bad counts, orders and null blocks: every call reads and writes nothing outside (and here,
// nothing inside) its blocks and returns the documented value. The blocks carry guard values
// on both sides; the same table runs clean under the address and undefined-behaviour sanitizers
// (see README.md).
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace test_zdsp_bad_input_tests
{
namespace
{
using zdsp::BlkDsp;
using zdsp::cpx;

using Blocks = zdsptest::BadInputBlocks;
using zdsptest::BadInputCase;

/** For functions without a result. */
const auto v = zdsptest::returnsNothing;

// Runs BlkDsp calls with zero or negative counts, negative orders, sizes too large to process and
// null blocks, and checks that each touches nothing and returns the expected value. `cases()`
// builds one `BadInputCase` per call, each with a name, a callable taking the shared `Blocks` and
// an optional expected result. The parameterized `BadInput` test gives every case a fresh
// `Blocks`, runs its callable once, compares the result exactly and then checks that the blocks
// and their guards are unchanged. `DefinedSmallCounts` covers small counts where the functions do
// write a defined result: zeros, a plain copy or a first-order filter.
std::vector<BadInputCase> cases()
{
    // Entries without a third value rely on the default expected value of `BadInputCase`. The name
    // becomes the test name, so every name here must be unique and made only of letters and
    // digits.
    std::vector<BadInputCase> list = {
        // One block, elementwise: a count of zero or less, or a null block.
        { "abs", v ([] (Blocks& k) { BlkDsp::abs (k.A(), -3); }) },
        { "sgnNull", v ([] (Blocks&) { BlkDsp::sgn (nullptr, 5); }) },
        { "finv", v ([] (Blocks& k) { BlkDsp::finv (k.A(), 0); }) },
        { "fsqrt", v ([] (Blocks& k) { BlkDsp::fsqrt (k.A(), -1); }) },
        { "fsin", v ([] (Blocks& k) { BlkDsp::fsin (k.A(), 0); }) },
        { "fcos", v ([] (Blocks&) { BlkDsp::fcos (nullptr, 9); }) },
        { "fexp", v ([] (Blocks& k) { BlkDsp::fexp (k.A(), -9); }) },
        { "logabs", v ([] (Blocks& k) { BlkDsp::logabs (k.A(), 0); }) },
        { "reverse", v ([] (Blocks& k) { BlkDsp::reverse (k.A(), -2); }) },
        { "cumsum", v ([] (Blocks& k) { BlkDsp::cumsum (k.A(), 0); }) },
        { "diff", v ([] (Blocks& k) { BlkDsp::diff (k.A(), 0); }) },
        { "integrate", v ([] (Blocks& k) { BlkDsp::integrate (k.A(), -1, true, 1, 1); }) },
        { "set", v ([] (Blocks& k) { BlkDsp::set (k.A(), 5, -1); }) },
        { "prune", v ([] (Blocks& k) { BlkDsp::prune (k.A(), 99, 0, 0); }) },
        { "limit", v ([] (Blocks& k) { BlkDsp::limit (k.A(), -4, 0, 0); }) },
        { "normalize", v ([] (Blocks& k) { BlkDsp::normalize (k.A(), -1); }) },
        { "mulScalar", v ([] (Blocks& k) { BlkDsp::mul (k.A(), 3.0f, -1); }) },
        { "cpxconj", v ([] (Blocks& k) { BlkDsp::cpxconj (k.A(), 0); }) },
        // Reductions return 0.
        { "norm", [] (Blocks& k) { return BlkDsp::norm (k.A(), -1); } },
        { "sum", [] (Blocks&) { return BlkDsp::sum (nullptr, 4); } },
        { "energy", [] (Blocks& k) { return BlkDsp::energy (k.A(), -8); } },
        { "power", [] (Blocks& k) { return BlkDsp::power (k.A(), 0); } },
        { "rms", [] (Blocks& k) { return BlkDsp::rms (k.A(), 0); } },
        { "maxi", [] (Blocks& k) { return BlkDsp::maxi (k.A(), 0); } },
        { "mini", [] (Blocks&) { return BlkDsp::mini (nullptr, 3); } },
        { "farthesti", [] (Blocks& k) { return BlkDsp::farthesti (k.A(), 1, -5); } },
        { "nearesti", [] (Blocks&) { return BlkDsp::nearesti (nullptr, 1, 5); } },
        // Two blocks.
        { "addScalar", v ([] (Blocks& k) { BlkDsp::add (k.A(), 1.0f, -1); }) },
        { "subScalar", v ([] (Blocks& k) { BlkDsp::sub (k.A(), 1.0f, 0); }) },
        { "add", v ([] (Blocks& k) { BlkDsp::add (k.A(), k.B(), -1); }) },
        { "addNull", v ([] (Blocks& k) { BlkDsp::add (k.A(), (float*) nullptr, 4); }) },
        { "sub", v ([] (Blocks& k) { BlkDsp::sub (k.A(), k.B(), 0); }) },
        { "mul", v ([] (Blocks& k) { BlkDsp::mul (k.A(), k.B(), -7); }) },
        { "mac", v ([] (Blocks& k) { BlkDsp::mac (k.A(), k.B(), 2, 0); }) },
        { "max", v ([] (Blocks& k) { BlkDsp::max (k.A(), k.B(), -1); }) },
        { "min", v ([] (Blocks& k) { BlkDsp::min (k.A(), nullptr, 8); }) },
        { "copy", v ([] (Blocks& k) { BlkDsp::copy (k.A(), k.B(), -1); }) },
        { "swap", v ([] (Blocks& k) { BlkDsp::swap (k.A(), k.B(), -1); }) },
        { "dotp", [] (Blocks& k) { return BlkDsp::dotp (k.A(), k.B(), -3); } },
        { "sdist", [] (Blocks& k) { return BlkDsp::sdist (k.A(), nullptr, 3); } },
        // Convolution and correlation below their minimum sizes.
        { "convEmptyD", v ([] (Blocks& k) { BlkDsp::conv (k.A(), k.B(), 0, 4); }) },
        { "convEmptyR", v ([] (Blocks& k) { BlkDsp::conv (k.A(), k.B(), 4, -1); }) },
        { "ccorrNoLags", v ([] (Blocks& k) { BlkDsp::ccorr (k.A(), k.B(), 8, 2, 0); }) },
        { "uacorr", v ([] (Blocks& k) { BlkDsp::uacorr (k.A(), k.B(), 0, 5); }) },
        { "bacorr", v ([] (Blocks& k) { BlkDsp::bacorr (k.A(), k.B(), -2, 5); }) },
        { "fconv", v ([] (Blocks& k) { BlkDsp::fconv (k.A(), k.B(), 0, 3); }) },
        { "fconvTooLong", v ([] (Blocks& k) { BlkDsp::fconv (k.A(), k.B(), 1 << 30, 1); }) },
        { "fccorr", v ([] (Blocks& k) { BlkDsp::fccorr (k.A(), k.B(), 3, -3); }) },
        { "facorr", v ([] (Blocks& k) { BlkDsp::facorr (k.A(), 0); }) },
        { "facorrTooLong", v ([] (Blocks& k) { BlkDsp::facorr (k.A(), (1 << 29) + 1); }) },
        // Complex blocks and conversions.
        { "cpxset", v ([] (Blocks& k) { BlkDsp::cpxset (k.A(), cpx { 1, 1 }, -1); }) },
        { "cpxcopy", v ([] (Blocks& k) { BlkDsp::cpxcopy (k.A(), k.B(), -1); }) },
        { "cpxswap", v ([] (Blocks& k) { BlkDsp::cpxswap (k.A(), k.B(), 0); }) },
        { "cpxaddScalar", v ([] (Blocks& k) { BlkDsp::cpxadd (k.A(), cpx { 1, 1 }, 0); }) },
        { "cpxsubScalar", v ([] (Blocks& k) { BlkDsp::cpxsub (k.A(), cpx { 1, 1 }, -3); }) },
        { "cpxadd", v ([] (Blocks& k) { BlkDsp::cpxadd (k.A(), k.B(), -1); }) },
        { "cpxsub", v ([] (Blocks& k) { BlkDsp::cpxsub (k.A(), nullptr, 2); }) },
        { "cpxmulScalar", v ([] (Blocks& k) { BlkDsp::cpxmul (k.A(), cpx { 1, 1 }, 0); }) },
        { "cpxmul", v ([] (Blocks& k) { BlkDsp::cpxmul (k.A(), k.B(), -1); }) },
        { "cpxmac", v ([] (Blocks& k) { BlkDsp::cpxmac (k.A(), k.B(), cpx { 1, 1 }, 0); }) },
        { "cpxinv", v ([] (Blocks& k) { BlkDsp::cpxinv (k.A(), -1, false); }) },
        { "cpxprune", v ([] (Blocks& k) { BlkDsp::cpxprune (k.A(), 100, 0, 0); }) },
        { "cpxnormalize", v ([] (Blocks& k) { BlkDsp::cpxnormalize (k.A(), -1); }) },
        { "cpxcombine", v ([] (Blocks& k) { BlkDsp::cpxcombine (k.A(), nullptr, 3); }) },
        { "cpxsum", [] (Blocks& k) { const cpx s = BlkDsp::cpxsum (k.A(), -1); return (double) (s.re + s.im); } },
        { "cpxdotp", [] (Blocks& k) { const cpx s = BlkDsp::cpxdotp (k.A(), k.B(), 0); return (double) (s.re + s.im); } },
        { "cpxenergy", [] (Blocks& k) { return BlkDsp::cpxenergy (k.A(), -1); } },
        { "cpxnorm", [] (Blocks&) { return BlkDsp::cpxnorm (nullptr, 2); } },
        { "cpxpower", [] (Blocks& k) { return BlkDsp::cpxpower (k.A(), 0); } },
        { "cpxrms", [] (Blocks& k) { return BlkDsp::cpxrms (k.A(), -1); } },
        { "cpxmag", v ([] (Blocks& k) { BlkDsp::cpxmag (k.A(), k.B(), 0); }) },
        { "cpxpow", v ([] (Blocks& k) { BlkDsp::cpxpow (k.A(), nullptr, 3); }) },
        { "cpxarg", v ([] (Blocks& k) { BlkDsp::cpxarg (k.A(), k.B(), -1); }) },
        { "cpxre", v ([] (Blocks& k) { BlkDsp::cpxre (k.A(), k.B(), -1); }) },
        { "cpxim", v ([] (Blocks& k) { BlkDsp::cpxim (k.A(), k.B(), 0); }) },
        { "realtocpxBothNull", v ([] (Blocks& k) { BlkDsp::realtocpx (k.A(), nullptr, nullptr, 4); }) },
        { "realtocpx", v ([] (Blocks& k) { BlkDsp::realtocpx (k.A(), k.B(), k.C(), 0); }) },
        { "cpxptc", v ([] (Blocks& k) { BlkDsp::cpxptc (k.A(), k.B(), nullptr, 3); }) },
        { "deinterleaveNegativeOffset", v ([] (Blocks& k) { BlkDsp::deinterleave (k.A(), k.B(), 3, 2, -1); }) },
        { "deinterleaveBackwardsPastStart", v ([] (Blocks& k) { BlkDsp::deinterleave (k.A(), k.B(), 3, -5, 4); }) },
        { "interleave", v ([] (Blocks& k) { BlkDsp::interleave (k.A(), k.B(), -1, 2, 0); }) },
        { "interleaveBeyondInt", v ([] (Blocks& k) { BlkDsp::interleave (k.A(), k.B(), 3, 1 << 30, 1 << 30); }) },
        { "ftod", v ([] (Blocks& k) { BlkDsp::ftod (k.d.data(), k.A(), -1); }) },
        { "dtof", v ([] (Blocks& k) { BlkDsp::dtof (k.A(), nullptr, 2); }) },
        { "ftoi", v ([] (Blocks& k) { BlkDsp::ftoi (k.i.data(), k.A(), 0); }) },
        { "itof", v ([] (Blocks& k) { BlkDsp::itof (k.A(), k.i.data(), -1); }) },
        { "maplin", v ([] (Blocks& k) { BlkDsp::maplin (k.A(), 0, 0, 1, 0, 1); }) },
        { "xfade", v ([] (Blocks& k) { BlkDsp::xfade (k.A(), k.B(), -1); }) },
        { "xfadeWeights", v ([] (Blocks& k) { BlkDsp::xfade (k.A(), k.B(), nullptr, 4); }) },
        { "pxfade", v ([] (Blocks& k) { BlkDsp::pxfade (k.A(), k.B(), 0); }) },
        // Polynomials, lookup and sorting.
        { "polyvalNegativeOrder", v ([] (Blocks& k) { BlkDsp::polyval (k.A(), 4, k.B(), -1); }) },
        { "polyvalDouble", v ([] (Blocks& k) { BlkDsp::polyval (k.A(), 0, k.d.data(), 2); }) },
        { "cpxpolyvalNegativeOrder", v ([] (Blocks& k) { BlkDsp::cpxpolyval (k.A(), 4, k.B(), -1); }) },
        { "cpxpolyvalDouble", v ([] (Blocks& k) { BlkDsp::cpxpolyval (k.A(), 2, (double*) nullptr, 2); }) },
        { "chebyvalNegativeOrder", v ([] (Blocks& k) { BlkDsp::chebyval (k.A(), 4, k.d.data(), -2); }) },
        { "chebyval", v ([] (Blocks& k) { BlkDsp::chebyval (k.A(), -4, k.B(), 2); }) },
        { "unwrapOne", v ([] (Blocks& k) { BlkDsp::unwrap (k.A(), 1); }) },
        { "findpeaks", [] (Blocks& k) { return BlkDsp::findpeaks (k.A(), k.i.data(), 2); } },
        { "finddipsNull", [] (Blocks& k) { return BlkDsp::finddips (k.A(), nullptr, 9); } },
        { "select", [] (Blocks& k) { return BlkDsp::select (k.A(), k.B(), k.C(), nullptr, k.i.data(), k.j.data(), 0); } },
        { "selectNoMask", [] (Blocks& k) { return BlkDsp::select (k.A(), nullptr, k.C(), nullptr, nullptr, nullptr, 4); } },
        { "mtabinv", [] (Blocks& k) { return BlkDsp::mtabinv (k.A(), 5, 1); } },
        { "linlookupBits0", [] (Blocks& k) { return BlkDsp::linlookup (k.A(), 4, k.B(), 0, 2.5f, 1); }, 2.5 },
        { "linlookupBits32", [] (Blocks& k) { return BlkDsp::linlookup (k.A(), 4, k.B(), 32, 2.5f, 1); }, 2.5 },
        { "linlookupNoTable", [] (Blocks& k) { return BlkDsp::linlookup (k.A(), 4, nullptr, 2, 1.5f, 1); }, 1.5 },
        { "isort", v ([] (Blocks& k) { BlkDsp::isort (k.A(), k.i.data(), 0); }) },
        { "isortNoIndex", v ([] (Blocks& k) { BlkDsp::isort (k.A(), nullptr, 8); }) },
        { "qsNegativeLow", v ([] (Blocks& k) { BlkDsp::qs (k.A(), k.i.data(), 4, -1); }) },
        { "qsEmptyRange", v ([] (Blocks& k) { BlkDsp::qs (k.A(), k.i.data(), 2, 5); }) },
        // Matrices: orders that must not be negative.
        { "lu", [] (Blocks& k) { return BlkDsp::lu (k.A(), -1, k.i.data()); } },
        { "luEmpty", [] (Blocks& k) { return BlkDsp::lu (k.A(), 0, k.i.data()); }, 1.0 },
        { "mdet", [] (Blocks& k) { return BlkDsp::mdet (k.A(), -2); } },
        { "mtrace", [] (Blocks& k) { return BlkDsp::mtrace (k.A(), -3); } },
        { "mxpose", v ([] (Blocks& k) { BlkDsp::mxpose (k.A(), 0, 4); }) },
        { "mident", v ([] (Blocks& k) { BlkDsp::mident (k.A(), -1); }) },
        { "mmul", v ([] (Blocks& k) { BlkDsp::mmul (k.A(), 2, -1, 4); }) },
        { "madd", v ([] (Blocks& k) { BlkDsp::madd (k.A(), k.B(), 4, 0); }) },
        { "msub", v ([] (Blocks& k) { BlkDsp::msub (k.A(), k.B(), -4, -4); }) },
        { "mmulv", v ([] (Blocks& k) { BlkDsp::mmulv (k.A(), k.B(), k.C(), 0, 3); }) },
        { "mtmulv", v ([] (Blocks& k) { BlkDsp::mtmulv (k.A(), k.B(), k.C(), 3, -1); }) },
        { "mmulm", v ([] (Blocks& k) { BlkDsp::mmulm (k.A(), k.B(), k.C(), 0, 2, 2); }) },
        { "mmulmNegativeInner", v ([] (Blocks& k) { BlkDsp::mmulm (k.A(), k.B(), k.C(), 2, -1, 2); }) },
        { "minvmulm", [] (Blocks& k) { return BlkDsp::minvmulm (k.A(), k.B(), -1, 2); } },
        { "minvmulmEmpty", [] (Blocks& k) { return BlkDsp::minvmulm (k.A(), k.B(), 0, 2); }, 1.0 },
        // Filters.
        { "delay", v ([] (Blocks& k) { BlkDsp::delay (k.A(), k.B(), 0, k.C(), k.pos, 4); }) },
        { "delayNoInput", v ([] (Blocks& k) { BlkDsp::delay (k.A(), nullptr, 4, k.C(), k.pos, 4); }) },
        { "fir", v ([] (Blocks& k) { BlkDsp::fir (k.A(), 4, k.B(), -1, k.C()); }) },
        { "firNoState", v ([] (Blocks& k) { BlkDsp::fir (k.A(), 4, k.d.data(), 3, nullptr); }) },
        { "firEmpty", v ([] (Blocks& k) { BlkDsp::fir (k.A(), 0, k.B(), 3, k.C()); }) },
        { "iir", v ([] (Blocks& k) { BlkDsp::iir (k.A(), -1, k.d.data(), 2, k.e.data()); }) },
        { "iir1", v ([] (Blocks& k) { BlkDsp::iir1 (k.A(), -1, k.B(), k.C(), k.C() + 8); }) },
        { "viir1", v ([] (Blocks& k) { BlkDsp::viir1 (k.A(), 3, k.B(), k.B(), k.C(), nullptr, k.C() + 8); }) },
        { "biquadEmpty", v ([] (Blocks& k) { BlkDsp::biquad (k.A(), 0, k.d.data(), k.d.data(), k.e.data()); }) },
        { "med3", v ([] (Blocks& k) { BlkDsp::med3 (k.A(), 0, k.C()); }) },
        { "med5", v ([] (Blocks& k) { BlkDsp::med5 (k.A(), -2, k.C()); }) },
    };
    return list;
}

// An empty fixture; all of the data comes from the `BadInputCase` parameter.
class BadInput : public ::testing::TestWithParam<BadInputCase>
{
};

TEST_P (BadInput, TouchesNothingAndReturnsTheDocumentedValue)
{
    // A fresh `Blocks` for each case, so a write in one case cannot hide or cause a failure in
    // another.
    Blocks blocks;
    // The comparison is exact, so each call must return exactly the expected value, not a value
    // close to it.
    EXPECT_EQ (GetParam().call (blocks), GetParam().expected);
    // `untouched()` covers both the contents of the blocks and the guard values around them.
    EXPECT_TRUE (blocks.untouched());
}

// The name generator uses each case's own name. GoogleTest rejects duplicate names, so a repeated
// name in `cases()` fails the suite.
INSTANTIATE_TEST_SUITE_P (Table, BadInput, ::testing::ValuesIn (cases()),
                          [] (const auto& info) { return info.param.name; });

//==============================================================================================
// A count of zero or less gives the result the functions promise for it.
TEST (DefinedSmallCounts, ZerosWhereTheSummedLengthIsEmpty)
{
    // Unlike the table cases, these calls must write their output blocks. The guards around them
    // still have to survive.
    zdsptest::GuardedBlock<float> d (6), r (4);
    BlkDsp::ccorr (d.data(), r.data(), 0, 2, 6); // no overlap at all: six zero lags
    // All six lags are written as zero, not left as they were.
    EXPECT_EQ (d.contents(), std::vector<float> (6, 0.0f));
    EXPECT_TRUE (d.guardsIntact());

    zdsptest::GuardedBlock<float> u (4), x (3);
    // With length 4 and 3 lags, the call still fills all four output values with zeros.
    BlkDsp::uacorr (u.data(), x.data(), 4, 3);
    EXPECT_EQ (u.contents(), std::vector<float> (4, 0.0f));
    EXPECT_TRUE (u.guardsIntact());

    zdsptest::GuardedBlock<float> y (3), A (6), v (2);
    // An inner dimension of 0 makes every row an empty sum, so all three outputs are zero.
    BlkDsp::mmulv (y.data(), A.data(), v.data(), 3, 0);
    EXPECT_EQ (y.contents(), std::vector<float> (3, 0.0f));

    zdsptest::GuardedBlock<float> C (4);
    // The inner dimension is 0, so each of the four entries of the 2 by 2 product is an empty sum,
    // which is 0.
    BlkDsp::mmulm (C.data(), A.data(), v.data(), 2, 0, 2);
    EXPECT_EQ (C.contents(), std::vector<float> (4, 0.0f));
    EXPECT_TRUE (C.guardsIntact());

    // delay with len <= 0 copies; iir treats order 0 as 1.
    zdsptest::GuardedBlock<float> out (5), in (5, 10.0f), buf (2);
    // 9 lies outside the two-slot buffer; with length 0 the call must neither use nor change it.
    int pos = 9;
    BlkDsp::delay (out.data(), in.data(), 5, buf.data(), pos, 0);
    EXPECT_EQ (out.contents(), in.contents());
    EXPECT_EQ (pos, 9);

    double a[2] = { 1, -0.5 }, state[1] = { 0 };
    float impulse[3] = { 1, 0, 0 };
    // Order 0 is run as order 1, so a[1] is used: y[1] = x[1] - a[1] * y[0] = 0 + 0.5 * 1 = 0.5.
    BlkDsp::iir (impulse, 3, a, 0, state);
    EXPECT_EQ (impulse[1], 0.5f);
}
} // namespace
} // namespace test_zdsp_bad_input_tests
