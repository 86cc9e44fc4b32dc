// Bad counts, orders and null arrays of the mathematical functions, the responses, the statistics
// and the designer: nothing outside (and here nothing inside) the arrays is touched, and the
// documented value comes back. Guard values sit on both sides of every array.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "dspfunctions/blockdsp/SpecMath.h"
#include "dspfunctions/halfband/PolyphaseIir2Designer.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>

namespace
{
using zdsp::BlkDsp;
using zdsp::SpecMath;
using zhb::PolyphaseIir2Designer;

// Six guarded 16-element blocks with different starting fills, so a write or a copy between arrays
// shows up in the per-array comparison. The accessors hand raw pointers to the calls.
struct Arrays
{
    zdsptest::GuardedBlock<float> a { 16 }, b { 16, 50.0f }, c { 16, -20.0f };
    zdsptest::GuardedBlock<double> d { 16 }, e { 16, 30.0 };
    zdsptest::GuardedBlock<int> i { 16 };

    float* A() { return a.data(); }
    float* B() { return b.data(); }
    float* C() { return c.data(); }
    double* D() { return d.data(); }
    double* E() { return e.data(); }
};

// name becomes the test name suffix. call runs one function on a fresh Arrays and returns its
// result as a double.
struct MathBadInput
{
    std::string name;
    std::function<double (Arrays&)> call;
    double expected = 0.0; // NaN: the result must be NaN
};

// Wraps a void call so it fits the table and returns 0.0, which matches the default expected value
// of 0.0.
std::function<double (Arrays&)> v (std::function<void (Arrays&)> f)
{
    return [f] (Arrays& arrays)
    {
        f (arrays);
        return 0.0;
    };
}

// A NaN sentinel. Since NaN never equals itself, the test checks it with std::isnan and not with
// equality.
const double nan = std::nan ("");

// Each entry gets its own Arrays, so cases cannot see each other's writes. Entries without an
// expected value must return 0: for example a root count of zero, zero correlations, or a
// histogram sum of 0.
std::vector<MathBadInput> cases()
{
    return {
        // Polynomials: a negative order does nothing.
        { "addpoly", v ([] (Arrays& k) { SpecMath::addpoly (k.A(), -1, k.B(), 3); }) },
        { "subpolyNegativeB", v ([] (Arrays& k) { SpecMath::subpoly (k.D(), 3, k.E(), -2); }) },
        { "mulpoly", v ([] (Arrays& k) { SpecMath::mulpoly (k.A(), 3.0f, -1); }) },
        { "pmulpoly", v ([] (Arrays& k) { SpecMath::pmulpoly (k.A(), 3, k.B(), -1); }) },
        { "pmulpolyNegativeA", v ([] (Arrays& k) { SpecMath::pmulpoly (k.D(), -5, k.E(), 2); }) },
        { "scalepoly", v ([] (Arrays& k) { SpecMath::scalepoly (k.D(), 2.0, -3); }) },
        { "sspoly", v ([] (Arrays& k) { SpecMath::sspoly (k.A(), -2, k.B(), 2); }) },
        { "revpoly", v ([] (Arrays& k) { SpecMath::revpoly (k.A(), -4); }) },
        { "diffpoly", v ([] (Arrays& k) { SpecMath::diffpoly (k.A(), -1); }) },
        { "diffpolyDouble", v ([] (Arrays& k) { SpecMath::diffpoly (k.D(), INT_MIN); }) },
        { "chebypoly", v ([] (Arrays& k) { SpecMath::chebypoly (k.D(), -1); }) },
        { "chebytops", v ([] (Arrays& k) { SpecMath::chebytops (k.D(), -2); }) },
        { "pstocheby", v ([] (Arrays& k) { SpecMath::pstocheby (k.D(), -2); }) },
        { "chebyapproxNegative", [] (Arrays& k) { return (double) SpecMath::chebyapprox (k.D(), 3, k.A(), -1); }, nan },
        { "chebyapproxNegativeOrder", [] (Arrays& k) { return (double) SpecMath::chebyapprox (k.D(), -1, k.A(), 8); }, nan },
        { "addpolyNull", v ([] (Arrays& k) { SpecMath::addpoly (nullptr, 3, k.B(), 3); }) },

        // Roots and tools.
        { "findroot", [] (Arrays& k) { return (double) SpecMath::findroot (k.A(), k.B(), -3); } },
        { "findrootNull", [] (Arrays& k) { return (double) SpecMath::findroot (k.D(), nullptr, 3); } },
        { "roots", [] (Arrays& k) { return (double) SpecMath::roots (k.A(), k.B(), -1); } },
        { "rootsDouble", [] (Arrays& k) { return (double) SpecMath::roots (k.D(), k.B(), -1); } },
        { "roottops", v ([] (Arrays& k) { SpecMath::roottops (k.D(), k.E(), k.A(), -1); }) },
        { "fitcubicNull", v ([] (Arrays& k) { SpecMath::fitcubic (nullptr, k.A(), k.B()); }) },

        // Design: orders and section counts below 1.
        { "fqbessel", v ([] (Arrays& k) { SpecMath::fqbessel (k.A(), k.B(), 0); }) },
        { "fqbutter", v ([] (Arrays& k) { SpecMath::fqbutter (k.A(), k.B(), -3); }) },
        { "fqcheby", v ([] (Arrays& k) { SpecMath::fqcheby (k.A(), k.B(), 1.0f, -1); }) },
        { "fqlowpass", v ([] (Arrays& k) { SpecMath::fqlowpass (k.A(), 100.0f, 0, 48000.0f); }) },
        { "fqhighpass", v ([] (Arrays& k) { SpecMath::fqhighpass (k.A(), 100.0f, -2, 48000.0f); }) },
        { "fqbandpass", v ([] (Arrays& k) { SpecMath::fqbandpass (k.A(), k.B(), k.C(), 100.0f, 10.0f, 0, 48000.0f); }) },
        { "stoz", v ([] (Arrays& k) { SpecMath::stoz (k.D(), k.E(), k.A(), k.B(), -1, 48000.0f); }) },

        // Responses: n <= 0 writes nothing (and leaves f alone).
        { "freqz", v ([] (Arrays& k) { BlkDsp::freqz (k.A(), k.B(), k.C(), 0, k.D(), 2, k.E(), 2); }) },
        { "freqs", v ([] (Arrays& k) { BlkDsp::freqs (k.A(), k.B(), k.C(), -4, k.A(), 2, k.B(), 2); }) },
        { "gdelz", v ([] (Arrays& k) { BlkDsp::gdelz (k.A(), k.C(), -1, k.D(), 2, k.E(), 2); }) },
        { "gdels", v ([] (Arrays& k) { BlkDsp::gdels (k.A(), k.C(), 0, k.B(), 2, k.B(), 2); }) },

        // Statistics.
        { "median", [] (Arrays& k) { return (double) BlkDsp::median (k.A(), 0); }, nan },
        { "mad", [] (Arrays& k) { return (double) BlkDsp::mad (k.A(), -2); }, nan },
        { "quantile", [] (Arrays& k) { return (double) BlkDsp::quantile (k.A(), 0.5f, -1); }, nan },
        { "mean", [] (Arrays& k) { return (double) BlkDsp::mean (k.A(), 0); }, nan },
        { "aad", [] (Arrays& k) { return (double) BlkDsp::aad (k.A(), 0, 1.0f); }, nan },
        { "gmean", [] (Arrays& k) { return (double) BlkDsp::gmean (k.A(), 0); }, nan },
        { "hmean", [] (Arrays& k) { return (double) BlkDsp::hmean (k.A(), -1); }, nan },
        { "cov", [] (Arrays& k) { return (double) BlkDsp::cov (k.A(), k.B(), 0); }, nan },
        { "var", [] (Arrays& k) { return (double) BlkDsp::var (k.A(), -1); } },
        { "cpears", [] (Arrays& k) { return (double) BlkDsp::cpears (k.A(), k.B(), 0); } },
        { "cspear", [] (Arrays& k) { return (double) BlkDsp::cspear (k.A(), k.B(), 1); } },
        { "ckend", [] (Arrays& k) { return (double) BlkDsp::ckend (k.A(), k.B(), -1); } },
        { "histogramNoBins", [] (Arrays& k) { return (double) BlkDsp::histogram (k.A(), k.i.data(), 0, 0, 0.0f, 1.0f); } },
        { "qqpairs", v ([] (Arrays& k) { BlkDsp::qqpairs (k.A(), k.B(), -1, true); }) },
        { "outliers", [] (Arrays& k) { return (double) BlkDsp::outliers (k.A(), k.B(), 0, 1.0f); } },
        { "grubbs", [] (Arrays& k) { return (double) BlkDsp::grubbs (k.A(), 0, nullptr, nullptr); } },
        { "linreg", [] (Arrays& k) { return (double) BlkDsp::linreg (k.A(), k.B(), k.C(), 0, 1, nullptr, nullptr, nullptr).re; } },
        { "linregNegativeM", [] (Arrays& k) { return (double) BlkDsp::linreg (k.A(), k.B(), k.C(), 5, -1, nullptr, nullptr, nullptr).re; } },
        { "polyfit", v ([] (Arrays& k) { BlkDsp::polyfit (k.A(), -1, 5, k.B(), k.C(), nullptr); }) },

        // Delay-constrained designs outside the scratch capacity: -1, coef untouched.
        { "pdlyCount", [] (Arrays& k) { return (double) PolyphaseIir2Designer::compute_coefs_spec_order_pdly (k.D(), k.E(), k.E() + 1, 300, 2.0, 0.1, 1e-6, 0, 200, 0.01, 0.4); }, -1 },
        { "gdlyCount", [] (Arrays& k) { return (double) PolyphaseIir2Designer::compute_coefs_spec_order_gdly (k.D(), k.E(), k.E() + 1, 0, 2.0, 0.1, 1e-6, 0, 200, 0.01, 0.4); }, -1 },
    };
}

class MathBadInputs : public ::testing::TestWithParam<MathBadInput>
{
};

// Snapshots every array before the call and compares it afterwards. Both the contents and the
// guards on either side must be unchanged.
TEST_P (MathBadInputs, TouchNothingAndReturnTheDocumentedValue)
{
    Arrays arrays;
    const auto a = arrays.a.contents(), b = arrays.b.contents(), c = arrays.c.contents();
    const auto d = arrays.d.contents(), e = arrays.e.contents();
    const auto i = arrays.i.contents();

    const double result = GetParam().call (arrays);
    if (std::isnan (GetParam().expected))
        EXPECT_TRUE (std::isnan (result)) << result;
    else
        EXPECT_EQ (result, GetParam().expected);

    EXPECT_EQ (arrays.a.contents(), a);
    EXPECT_EQ (arrays.b.contents(), b);
    EXPECT_EQ (arrays.c.contents(), c);
    EXPECT_EQ (arrays.d.contents(), d);
    EXPECT_EQ (arrays.e.contents(), e);
    EXPECT_EQ (arrays.i.contents(), i);
    EXPECT_TRUE (arrays.a.guardsIntact() && arrays.b.guardsIntact() && arrays.c.guardsIntact());
    EXPECT_TRUE (arrays.d.guardsIntact() && arrays.e.guardsIntact() && arrays.i.guardsIntact());
}

// The generator uses each case name as the test name, so names must be unique and valid as gtest
// identifiers.
INSTANTIATE_TEST_SUITE_P (Table, MathBadInputs, ::testing::ValuesIn (cases()),
                          [] (const auto& info) { return info.param.name; });

TEST (MathSmallCounts, DefinedResultsOfTheSmallestCounts)
{
    // integratepoly with a negative order only clears d[0]; chebyapprox with no samples gives NaN
    // coefficients.
    zdsptest::GuardedBlock<double> d (4), c (3);
    SpecMath::integratepoly (d.data(), -1);
    // Only d[0] changes; entries 1 to 3 keep the block's initial fill.
    EXPECT_EQ (d.contents(), (std::vector<double> { 0, 2, 3, 4 }));
    // No samples with order 2 yields a NaN return and NaN in all three coefficients.
    EXPECT_TRUE (std::isnan (SpecMath::chebyapprox (c.data(), 2, nullptr, 0)));
    for (double value : c.contents())
        EXPECT_TRUE (std::isnan (value));
    EXPECT_TRUE (d.guardsIntact() && c.guardsIntact());

    // histogram with n <= 0 counts nothing.
    zdsptest::GuardedBlock<float> x (3);
    zdsptest::GuardedBlock<int> bins (2, 0);
    // n = −1 returns 0. The bins keep their initial fill, so the call neither counts into them nor
    // clears them.
    EXPECT_EQ (BlkDsp::histogram (x.data(), bins.data(), -1, 2, 0.0f, 1.0f), 0);
    EXPECT_EQ (bins.contents(), (std::vector<int> { 0, 1 }));
}
} // namespace
