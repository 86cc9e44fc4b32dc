// Complex blocks, complex reductions and the conversions between layouts and types.
#include "dspfunctions/blockdsp/BlkDsp.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace test_zdsp_complex_tests
{
namespace
{
using zdsp::BlkDsp;
using zdsp::cpx;
using zdsptest::bitsOf;

using Floats = std::vector<float>;

// Blocks here hold complex values as interleaved pairs, real then imaginary. The first two checks
// trace (1+2i)(3+4i) = 3 + 4i + 6i + 8i² = -5+10i, once with a constant and once with a second
// block.
TEST (ComplexArithmetic, ProductsAndInverses)
{
    Floats d { 1, 2 }, r { 3, 4 };
    BlkDsp::cpxmul (d.data(), cpx { 3, 4 }, 1);
    EXPECT_EQ (d, (Floats { -5, 10 }));
    d = { 1, 2 };
    BlkDsp::cpxmul (d.data(), r.data(), 1);
    EXPECT_EQ (d, (Floats { -5, 10 }));

    Floats m { 1, 1 }, mr { 1, 2 };
    // cpxmac adds the product to the block: (1+2i)(3+4i) = -5+10i, and with 1+1i already in m that
    // gives -4+11i.
    BlkDsp::cpxmac (m.data(), mr.data(), cpx { 3, 4 }, 1);
    EXPECT_EQ (m, (Floats { -4, 11 }));

    // Three pairs cover a plain inverse, 1/(2i) = -0.5i; an all-zero pair, whose result is NaN in
    // both parts; and a subnormal real part of 1e-40, whose inverse overflows to infinity.
    Floats inv { 0, 2, 0, 0, 1e-40f, 0 };
    BlkDsp::cpxinv (inv.data(), 3, true);
    EXPECT_EQ (inv[0], 0.0f);
    EXPECT_EQ (inv[1], -0.5f);
    EXPECT_TRUE (std::isnan (inv[2]) && std::isnan (inv[3]));
    EXPECT_TRUE (std::isinf (inv[4]));

    Floats a { 1, 2 }, b { 3, 4 };
    // The result 11+2i equals (1+2i) times the conjugate of (3+4i): 3 - 4i + 6i + 8.
    const cpx dot = BlkDsp::cpxdotp (a.data(), b.data(), 1);
    EXPECT_EQ (dot.re, 11.0f);
    EXPECT_EQ (dot.im, 2.0f);

    Floats s { 1, 2, 3, 4 };
    // Real and imaginary parts are summed separately: 1+3 and 2+4.
    const cpx total = BlkDsp::cpxsum (s.data(), 2);
    EXPECT_EQ (total.re, 4.0f);
    EXPECT_EQ (total.im, 6.0f);

    Floats c { 1, 2, 3, 4 };
    // cpxset writes only the first pair. Adding 1+1i to both pairs and subtracting 0.5+0.5i gives
    // 7.5+8.5i and 3.5+4.5i.
    BlkDsp::cpxset (c.data(), cpx { 7, 8 }, 1);
    BlkDsp::cpxadd (c.data(), cpx { 1, 1 }, 2);
    BlkDsp::cpxsub (c.data(), cpx { 0.5f, 0.5f }, 2);
    EXPECT_EQ (c, (Floats { 7.5f, 8.5f, 3.5f, 4.5f }));
    // With the source block equal to the destination, cpxadd doubles each value.
    BlkDsp::cpxadd (c.data(), c.data(), 2);
    EXPECT_EQ (c, (Floats { 15, 17, 7, 9 }));
    // Subtracting s = {1,2,3,4} elementwise gives 15-1, 17-2, 7-3, 9-4.
    BlkDsp::cpxsub (c.data(), s.data(), 2);
    EXPECT_EQ (c, (Floats { 14, 15, 4, 5 }));
}

TEST (ComplexReductions, EnergyIsTheRealEnergyOfTwiceTheFloats)
{
    // The test needs bit equality, so 50001 complex values must give exactly what energy gives
    // over 100002 floats, summation order included.
    Floats x ((std::size_t) 2 * 50001);
    for (std::size_t i = 0; i < x.size(); ++i)
        x[i] = (float) (i % 13) * 0.1f;
    EXPECT_EQ (bitsOf (BlkDsp::cpxenergy (x.data(), 50001)), bitsOf (BlkDsp::energy (x.data(), 100002)));

    // For 3+4i: the energy is 9+16 = 25 and the norm is 5. With one element, power and rms equal
    // the energy and the norm. normalize scales by the reciprocal 1/5, so the expected values are
    // 3*0.2f and 4*0.2f, not 3/5.
    Floats one { 3, 4 };
    EXPECT_EQ (BlkDsp::cpxenergy (one.data(), 1), 25.0f);
    EXPECT_EQ (BlkDsp::cpxnorm (one.data(), 1), 5.0f);
    EXPECT_EQ (BlkDsp::cpxpower (one.data(), 1), 25.0f);
    EXPECT_EQ (BlkDsp::cpxrms (one.data(), 1), 5.0f);
    BlkDsp::cpxnormalize (one.data(), 1);
    EXPECT_EQ (one, (Floats { 3 * 0.2f, 4 * 0.2f }));

    // The pair sums run in blocks of 8 values (cpxsum) and 4 terms (cpxdotp) into doubles.
    const int n = 50001;
    // The real parts sit at the even indices. 50001 % 8 = 1, so the head is one value summed in
    // float. Each later block of 8 is summed in float and then added into a double, which is
    // rounded to float at the end.
    float head = 0;
    for (int k = 0; k < n % 8; ++k)
        head += x[(std::size_t) 2 * k];
    double total = head;
    for (int k = n % 8; k < n; k += 8)
    {
        float block = 0;
        for (int j = 0; j < 8; ++j)
            block += x[(std::size_t) 2 * (k + j)];
        total += block;
    }
    EXPECT_EQ (bitsOf (BlkDsp::cpxsum (x.data(), n).re), bitsOf ((float) total));
}

TEST (ComplexMagnitudes, PruneCombineAndConversions)
{
    // The samples are 3-4i, i and -1. Their magnitudes start at 5 and the squared magnitude at 25.
    // The arguments are π/2 for i and π for -1.
    Floats z { 3, -4, 0, 1, -1, 0 }, d (3);
    BlkDsp::cpxmag (d.data(), z.data(), 3);
    EXPECT_EQ (d[0], 5.0f);
    BlkDsp::cpxpow (d.data(), z.data(), 3);
    EXPECT_EQ (d[0], 25.0f);
    BlkDsp::cpxarg (d.data(), z.data(), 3);
    EXPECT_FLOAT_EQ (d[1], 1.5707964f);
    EXPECT_FLOAT_EQ (d[2], 3.1415927f);
    BlkDsp::cpxre (d.data(), z.data(), 3);
    EXPECT_EQ (d, (Floats { 3, 0, -1 }));
    BlkDsp::cpxim (d.data(), z.data(), 3);
    EXPECT_EQ (d, (Floats { -4, 1, 0 }));

    // With these arguments, the pair 0.6+0.8i, of magnitude about 1, is zeroed. The pair 1+1i, of
    // magnitude about 1.414, is kept.
    Floats p { 0.6f, 0.8f, 1, 1 };
    BlkDsp::cpxprune (p.data(), 1, 0, 2);
    EXPECT_EQ (p, (Floats { 0, 0, 1, 1 }));

    // cpxcombine keeps each pair's direction and gives it the new magnitude: 3+4i has magnitude 5,
    // so magnitude 10 gives 6+8i. The zero pair stays zero whatever magnitude it is given.
    Floats c { 3, 4, 0, 0 }, mags { 10, 2 };
    BlkDsp::cpxcombine (c.data(), mags.data(), 2);
    EXPECT_EQ (c, (Floats { 6, 8, 0, 0 }));

    Floats re { 1, 2, 3, 0, 0, 0 };
    // Source and destination are the same buffer. With a null imaginary block every imaginary part
    // becomes 0. With im given, its values fill the odd slots.
    BlkDsp::realtocpx (re.data(), re.data(), nullptr, 3);
    EXPECT_EQ (re, (Floats { 1, 0, 2, 0, 3, 0 }));
    Floats re2 { 1, 2, 3, 0, 0, 0 }, im { 4, 5, 6 };
    BlkDsp::realtocpx (re2.data(), re2.data(), im.data(), 3);
    EXPECT_EQ (re2, (Floats { 1, 4, 2, 5, 3, 6 }));

    Floats mag { 2, 1 }, ph { 0, 1.5707964f }, polar (4);
    // Magnitude 2 at phase 0 gives 2+0i. Magnitude 1 at phase π/2 gives about 0+1i. The cosine of
    // the float nearest π/2 is not exactly 0, so that entry uses a tolerance.
    BlkDsp::cpxptc (polar.data(), mag.data(), ph.data(), 2);
    EXPECT_EQ (polar[0], 2.0f);
    EXPECT_EQ (polar[1], 0.0f);
    EXPECT_NEAR (polar[2], 0.0f, 1e-7f);
    EXPECT_EQ (polar[3], 1.0f);

    Floats inter { 10, 20, 11, 21, 12, 22 }, lane (3);
    // Three frames of two channels: channel 1 holds 20, 21 and 22. interleave writes lane back
    // into channel 1 only, and channel 0 keeps 10, 11 and 12.
    BlkDsp::deinterleave (lane.data(), inter.data(), 3, 2, 1);
    EXPECT_EQ (lane, (Floats { 20, 21, 22 }));
    lane = { -1, -2, -3 };
    BlkDsp::interleave (inter.data(), lane.data(), 3, 2, 1);
    EXPECT_EQ (inter, (Floats { 10, -1, 11, -2, 12, -3 }));
}

TEST (TypeConversions, RoundingAndSaturation)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // ftoi rounds halves away from zero (2.5 → 3, -2.5 → -3). Out-of-range values saturate to
    // INT_MAX or INT_MIN, and NaN gives INT_MIN. 0.49999997 gives 1, and 2147483520, the largest
    // float below 2^31, converts exactly.
    Floats in { 2.5f, -2.5f, 3e9f, -3e9f, 0.49999997f, nan, 2147483520.0f, -0.4f };
    std::vector<int> out (in.size());
    BlkDsp::ftoi (out.data(), in.data(), (int) in.size());
    EXPECT_EQ (out, (std::vector<int> { 3, -3, INT_MAX, INT_MIN, 1, INT_MIN, 2147483520, 0 }));

    // 16777217 is 2^24+1, which float cannot hold, so it rounds to 16777216.
    std::vector<int> ints { 16777217, -3 };
    Floats f (2);
    BlkDsp::itof (f.data(), ints.data(), 2);
    EXPECT_EQ (f, (Floats { 16777216.0f, -3.0f }));

    std::vector<double> dbl (2);
    Floats g { 0.1f, -7.0f };
    BlkDsp::ftod (dbl.data(), g.data(), 2);
    EXPECT_EQ (dbl[0], (double) 0.1f);
    // 0.1 narrows to the same float as 0.1f. 1e300 is beyond the float range and becomes infinity.
    std::vector<double> back { 0.1, 1e300 };
    BlkDsp::dtof (g.data(), back.data(), 2);
    EXPECT_EQ (g[0], 0.1f);
    EXPECT_TRUE (std::isinf (g[1]));
}

TEST (Mappings, LinearMapAndCrossfades)
{
    // The call maps 10 to 1 and 0 to -1, so 5 lands on 0. When the input range has zero width (4
    // to 4), every element becomes 0.
    Floats d { 0, 5, 10 };
    BlkDsp::maplin (d.data(), 3, 1, -1, 10, 0);
    EXPECT_EQ (d, (Floats { -1, 0, 1 }));
    Floats flat { -3, 4, 100 };
    BlkDsp::maplin (flat.data(), 3, 1, -1, 4, 4);
    for (float v : flat)
        EXPECT_EQ (v, 0.0f);

    // Across three elements the weight on b runs 0, 0.5, 1, so the block ends fully on b. With one
    // element the result is the mean of the two inputs: (2+4)/2 = 3.
    Floats a { 0, 0, 0 }, b { 1, 1, 1 };
    BlkDsp::xfade (a.data(), b.data(), 3);
    EXPECT_EQ (a, (Floats { 0, 0.5f, 1 }));
    Floats one { 2 }, other { 4 };
    BlkDsp::xfade (one.data(), other.data(), 1);
    EXPECT_EQ (one[0], 3.0f);
    // With explicit weights, each element is c*(1-w) + b*w, here 0, 0.25 and 1.
    Floats w { 0, 0.25f, 1 }, c { 0, 0, 0 };
    BlkDsp::xfade (c.data(), b.data(), w.data(), 3);
    EXPECT_EQ (c, (Floats { 0, 0.25f, 1 }));

    // Equal inputs of 1 stay at 1 at both ends. Across 64 elements, a fade from ones to zeros
    // keeps the first element at 1 and brings the last to within 1e-6 of 0.
    Floats p { 1, 1 }, q { 1, 1 };
    BlkDsp::pxfade (p.data(), q.data(), 2);
    EXPECT_FLOAT_EQ (p[0], 1.0f);
    EXPECT_FLOAT_EQ (p[1], 1.0f);
    Floats ramp (64, 1.0f), zeros (64, 0.0f);
    BlkDsp::pxfade (ramp.data(), zeros.data(), 64);
    EXPECT_EQ (ramp[0], 1.0f);
    EXPECT_NEAR (ramp[63], 0.0f, 1e-6f);
}
} // namespace
} // namespace test_zdsp_complex_tests
