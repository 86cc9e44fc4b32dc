// The split-radix kernels against their defining sums, evaluated in long double, at every size
// path of the decomposition (fixed kernels, one and two passes, the leaves, the depth-first
// recursion and the twiddle restarts), for both precisions; and the inverse pairs.
#include "dspfunctions/blockdsp/FFTKernels.h"
#include "tests/dspfunctions/ZDSPTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace
{
using LD = long double;
// Pi to long double precision, so every reference angle carries more digits than the double
// results it is checked against.
const LD pi = 3.141592653589793238462643383279502884L;

// The enumerator order is shared with the names table in nameOf and enters the seed of each
// accuracy case, so the two must stay in the same order.
enum class Kernel
{
    cdftForward,
    cdftBackward,
    rdftForward,
    rdftBackward,
    dctII,
    dctIII,
    dstII,
    dstIII,
    dctI,
    dstI
};

const char* nameOf (Kernel k)
{
    static const char* names[] = { "cdftForward", "cdftBackward", "rdftForward", "rdftBackward", "dctII",
                                   "dctIII",      "dstII",        "dstIII",      "dctI",         "dstI" };
    // Indexes by the enumerator value, so k must be one of the ten listed.
    return names[(int) k];
}

int lengthOf (Kernel k, int n)
{
    // DCT-I works on n + 1 samples, a[0] through a[n]; every other kernel works on n.
    return k == Kernel::dctI ? n + 1 : n;
}

/** cos and sin of m pi / (2n) for m in [0, 4n): every angle of the definitions is a multiple. */
struct Angles
{
    // c and s hold cos and sin of m·2π/(4n), that is mπ/(2n), for m in [0, 4n).
    std::vector<LD> c, s;
    int period;

    // One full period of 4n steps is tabulated, so each term of an O(n²) sum is a lookup, and any
    // integer multiple is reduced exactly by the modulo instead of passing a large argument to
    // cosl.
    explicit Angles (int n) : c ((std::size_t) 4 * n), s ((std::size_t) 4 * n), period (4 * n)
    {
        for (int m = 0; m < period; ++m)
        {
            c[(std::size_t) m] = cosl (2 * pi * m / period);
            s[(std::size_t) m] = sinl (2 * pi * m / period);
        }
    }

    // The double modulo also maps negative m into range: with n = 4 the period is 16, and m = -3
    // gives -3 % 16 = -3, then 13, so cos(13π/8).
    LD cosOf (long long m) const { return c[(std::size_t) (((m % period) + period) % period)]; }
    LD sinOf (long long m) const { return s[(std::size_t) (((m % period) + period) % period)]; }
};

/** A radix-2 complex DFT in long double with exact twiddles, for sizes beyond the direct sums. */
void longDoubleFft (std::vector<LD>& a, int points, int sign)
{
    // In-place bit-reversal permutation of points interleaved complex values, points a power of
    // two; j is i with its bits reversed, advanced by clearing its set top bits and then setting
    // the first clear one.
    for (int i = 1, j = 0; i < points; ++i)
    {
        int bit = points >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo the first.
        if (i < j)
        {
            std::swap (a[(std::size_t) 2 * i], a[(std::size_t) 2 * j]);
            std::swap (a[(std::size_t) 2 * i + 1], a[(std::size_t) 2 * j + 1]);
        }
    }
    // One table of points / 2 twiddles e^{sign·i·2πk/points} serves every stage.
    std::vector<LD> wr ((std::size_t) points / 2), wi ((std::size_t) points / 2);
    for (int k = 0; k < points / 2; ++k)
    {
        wr[(std::size_t) k] = cosl (2 * pi * k / points);
        // sign +1 gives the e^{+i} exponent that reference uses for cdftForward, and -1 the e^{-i}
        // one.
        wi[(std::size_t) k] = sign * sinl (2 * pi * k / points);
    }
    for (int len = 2; len <= points; len <<= 1)
    {
        // A stage of length len needs e^{sign·i·2πk/len}, which is entry k·points/len of the full
        // table; for points = 8 and len = 4 that is every second entry.
        const int stride = points / len;
        for (int start = 0; start < points; start += len)
            for (int k = 0; k < len / 2; ++k)
            {
                const std::size_t u = (std::size_t) 2 * (start + k), v = (std::size_t) 2 * (start + k + len / 2);
                const LD c = wr[(std::size_t) k * stride], s = wi[(std::size_t) k * stride];
                // (tr, ti) is the odd input a[v] times the twiddle c + i s.
                const LD tr = a[v] * c - a[v + 1] * s, ti = a[v] * s + a[v + 1] * c;
                // The lower output is written first from the old a[u], and a[u] is updated only
                // afterwards, so both outputs come from the same inputs.
                a[v] = a[u] - tr;
                a[v + 1] = a[u + 1] - ti;
                a[u] += tr;
                a[u + 1] += ti;
            }
    }
}

/** The kernel's defining sum, as its header states it, in long double. */
std::vector<LD> reference (Kernel kernel, int n, const std::vector<float>& input)
{
    // Widened once, so the sums run entirely in long double from the same float values the kernels
    // receive.
    std::vector<LD> x (input.begin(), input.end());
    std::vector<LD> y (x.size(), 0);
    // N is the number of complex points for cdft, where n counts reals, and the Nyquist bin for
    // rdft.
    const int N = n / 2;

    // The direct complex sum is O(N²); above 4096 reals the long double FFT gives the same sums
    // for the largest sizes.
    if ((kernel == Kernel::cdftForward || kernel == Kernel::cdftBackward) && n > 4096)
    {
        y = x;
        longDoubleFft (y, N, kernel == Kernel::cdftForward ? 1 : -1);
        return y;
    }

    // Each kernel below writes its angle as an integer multiple m of this unit and reads it
    // through cosOf and sinOf.
    const Angles w (n); // unit angle pi / (2n)
    switch (kernel)
    {
        case Kernel::cdftForward:
        case Kernel::cdftBackward:
        {
            const int sign = kernel == Kernel::cdftForward ? 1 : -1;
            for (int k = 0; k < N; ++k)
            {
                LD re = 0, im = 0;
                for (int j = 0; j < N; ++j)
                {
                    // 2πjk/N with N = n/2 equals 8jk·π/(2n); the product is formed in long long so
                    // it cannot overflow int.
                    const long long m = 8LL * j * k;
                    // With sign +1 this is the sum of x_j e^{+2πijk/N} that the forward entry is
                    // checked against.
                    const LD c = w.cosOf (m), s = sign * w.sinOf (m);
                    re += x[(std::size_t) 2 * j] * c - x[(std::size_t) 2 * j + 1] * s;
                    im += x[(std::size_t) 2 * j] * s + x[(std::size_t) 2 * j + 1] * c;
                }
                y[(std::size_t) 2 * k] = re;
                y[(std::size_t) 2 * k + 1] = im;
            }
            break;
        }
        case Kernel::rdftForward:
            // Bins 0 through N inclusive; the angle 2πjk/n is 4jk units.
            for (int k = 0; k <= N; ++k)
            {
                LD R = 0, I = 0;
                for (int j = 0; j < n; ++j)
                {
                    R += x[(std::size_t) j] * w.cosOf (4LL * j * k);
                    I += x[(std::size_t) j] * w.sinOf (4LL * j * k);
                }
                if (k == 0)
                    y[0] = R;
                else if (k == N)
                    y[1] = R;
                else
                {
                    y[(std::size_t) 2 * k] = R;
                    y[(std::size_t) 2 * k + 1] = I;
                }
            }
            break;
        case Kernel::rdftBackward:
            for (int j = 0; j < n; ++j)
            {
                // DC and Nyquist enter at half weight; the Nyquist angle of 2n·j units is πj, so
                // x[1] contributes (-1)^j x[1].
                LD s = (x[0] + x[1] * w.cosOf (2LL * n * j)) / 2;
                for (int k = 1; k < N; ++k)
                    s += x[(std::size_t) 2 * k] * w.cosOf (4LL * j * k) + x[(std::size_t) 2 * k + 1] * w.sinOf (4LL * j * k);
                y[(std::size_t) j] = s;
            }
            break;
        case Kernel::dctII:
        // Both type-II sums use the angle (2j + 1)k units.
        case Kernel::dstII:
            for (int k = 0; k < n; ++k)
            {
                // The plain k = 0 sine sum is zero for every input, so that slot holds the k = n
                // term instead.
                const int kk = kernel == Kernel::dstII && k == 0 ? n : k; // S[n] sits in a[0]
                LD s = 0;
                for (int j = 0; j < n; ++j)
                    s += x[(std::size_t) j] * (kernel == Kernel::dctII ? w.cosOf ((2LL * j + 1) * kk) : w.sinOf ((2LL * j + 1) * kk));
                y[(std::size_t) k] = s;
            }
            break;
        case Kernel::dctIII:
            for (int k = 0; k < n; ++k)
            {
                LD s = 0;
                for (int j = 0; j < n; ++j)
                    s += x[(std::size_t) j] * w.cosOf ((long long) j * (2 * k + 1));
                y[(std::size_t) k] = s;
            }
            break;
        case Kernel::dstIII:
            for (int k = 0; k < n; ++k)
            {
                LD s = 0;
                // Summed over j = 1..n, with the j = n coefficient read from x[0].
                for (int j = 1; j <= n; ++j)
                    s += x[(std::size_t) (j == n ? 0 : j)] * w.sinOf ((long long) j * (2 * k + 1));
                y[(std::size_t) k] = s;
            }
            break;
        case Kernel::dctI:
            for (int k = 0; k <= n; ++k)
            {
                LD s = 0;
                // DCT-I over all n + 1 points at full weight; the angle jkπ/n is 2jk units.
                for (int j = 0; j <= n; ++j)
                    s += x[(std::size_t) j] * w.cosOf (2LL * j * k);
                y[(std::size_t) k] = s;
            }
            break;
        case Kernel::dstI:
            // Only j and k in 1..n-1 take part, so y[0] keeps its initial 0.
            for (int k = 1; k < n; ++k)
            {
                LD s = 0;
                for (int j = 1; j < n; ++j)
                    s += x[(std::size_t) j] * w.sinOf (2LL * j * k);
                y[(std::size_t) k] = s;
            }
            break;
    }
    return y;
}

template <typename T>
void run (Kernel kernel, int n, T* a)
{
    // The type-II transforms are the -1 direction of ddct and ddst, and the type-III ones the +1
    // direction.
    switch (kernel)
    {
        case Kernel::cdftForward: zdsp::cdft (n, 1, a); break;
        case Kernel::cdftBackward: zdsp::cdft (n, -1, a); break;
        case Kernel::rdftForward: zdsp::rdft (n, 1, a); break;
        case Kernel::rdftBackward: zdsp::rdft (n, -1, a); break;
        case Kernel::dctII: zdsp::ddct (n, -1, a); break;
        case Kernel::dctIII: zdsp::ddct (n, 1, a); break;
        case Kernel::dstII: zdsp::ddst (n, -1, a); break;
        case Kernel::dstIII: zdsp::ddst (n, 1, a); break;
        case Kernel::dctI: zdsp::dfct (n, a); break;
        case Kernel::dstI: zdsp::dfst (n, a); break;
    }
}

template <typename T>
double tolerance (int n)
{
    // Unit roundoff of T's mantissa: 2^-23 for float, 2^-52 for double.
    const double epsilon = std::is_same_v<T, float> ? std::ldexp (1.0, -23) : std::ldexp (1.0, -52);
    // The bound grows with the number of passes: for n = 1024 it is 80·2^-52 ≈ 1.8e-14 in double
    // and 80·2^-23 ≈ 9.5e-6 in float, and n = 2 allows 8 epsilon.
    return 8.0 * epsilon * std::log2 ((double) n);
}

template <typename T>
double errorAgainst (Kernel kernel, int n, const std::vector<float>& input, const std::vector<LD>& expected)
{
    // Both precisions start from the same float values, so any difference between them comes from
    // the arithmetic alone.
    std::vector<T> a (input.begin(), input.end());
    run (kernel, n, a.data());
    // The in-place result is measured against the reference over every element, including y[0] of
    // dstI, which the reference holds at 0.
    return zdsptest::relativeL2 (a.data(), expected.data(), a.size());
}

using KernelCase = std::tuple<Kernel, int>;

class KernelAccuracy : public ::testing::TestWithParam<KernelCase>
{
};

TEST_P (KernelAccuracy, MatchesItsDefinitionInBothPrecisions)
{
    const auto [kernel, n] = GetParam();
    // The kernel index is below 16, so n·16 + kernel gives each (kernel, n) case its own seed.
    const auto input = zdsptest::randomFloats ((std::size_t) lengthOf (kernel, n), (unsigned) (n * 16 + (int) kernel));
    // One long double reference serves both precisions.
    const auto expected = reference (kernel, n, input);

    EXPECT_LE (errorAgainst<double> (kernel, n, input, expected), tolerance<double> (n));
    EXPECT_LE (errorAgainst<float> (kernel, n, input, expected), tolerance<float> (n));
}

std::vector<KernelCase> accuracyCases()
{
    std::vector<KernelCase> cases;
    // Complex sizes from 2 to 65536; those above 4096 reals are checked against the long double
    // FFT rather than the direct sum.
    for (int n = 2; n <= 65536; n *= 2)
    {
        cases.emplace_back (Kernel::cdftForward, n);
        cases.emplace_back (Kernel::cdftBackward, n);
    }
    // The real and trigonometric transforms through their own size paths, up to the first
    // restarts of the real split (1024) and of the rotation (512) and beyond.
    for (int n = 2; n <= 4096; n *= 2)
        for (auto kernel : { Kernel::rdftForward, Kernel::rdftBackward, Kernel::dctII, Kernel::dctIII, Kernel::dstII,
                             Kernel::dstIII, Kernel::dctI, Kernel::dstI })
            cases.emplace_back (kernel, n);
    // 16 sizes of the two complex kernels plus 12 sizes of the eight others make 128 cases.
    return cases;
}

// Each case is named by kernel and size, for example dctII_64.
INSTANTIATE_TEST_SUITE_P (EverySizePath, KernelAccuracy, ::testing::ValuesIn (accuracyCases()),
                          [] (const auto& info)
                          { return std::string (nameOf (std::get<0> (info.param))) + "_" + std::to_string (std::get<1> (info.param)); });

//==============================================================================================
// Inverse pairs restore the input times their factor.
enum class Pair
{
    complex,
    real,
    cosine,
    sine,
    cosineI,
    sineI
};

template <typename T>
double roundTripError (Pair pair, int n)
{
    // The DCT-I pair reads n + 1 samples.
    const int length = pair == Pair::cosineI ? n + 1 : n;
    const auto input = zdsptest::randomFloats ((std::size_t) length, (unsigned) (3 * n + (int) pair));
    std::vector<T> a (input.begin(), input.end());
    // The factor is n / 2 for each of the six pairs: for n = 8, a forward and an inverse pass
    // return 4 times the input.
    T factor = T (n) / T (2);
    switch (pair)
    {
        case Pair::complex:
            zdsp::cdft (n, 1, a.data());
            zdsp::cdft (n, -1, a.data());
            break;
        case Pair::real:
            zdsp::rdft (n, 1, a.data());
            zdsp::rdft (n, -1, a.data());
            break;
        case Pair::cosine:
            zdsp::ddct (n, -1, a.data());
            // Halving the first output before the type-III pass gives the DC term the half weight
            // that makes the pair return n / 2 times the input.
            a[0] *= T (0.5);
            zdsp::ddct (n, 1, a.data());
            break;
        case Pair::sine:
            zdsp::ddst (n, -1, a.data());
            // The same halving, on the slot that holds the k = n term.
            a[0] *= T (0.5);
            zdsp::ddst (n, 1, a.data());
            break;
        case Pair::cosineI:
            for (int twice = 0; twice < 2; ++twice)
            {
                // Both endpoints go to half weight before each pass, so two DCT-I passes return n
                // / 2 times the input.
                a[0] *= T (0.5);
                a[(std::size_t) n] *= T (0.5);
                zdsp::dfct (n, a.data());
            }
            break;
        case Pair::sineI:
            zdsp::dfst (n, a.data());
            // DST-I applied twice returns n / 2 times the input.
            zdsp::dfst (n, a.data());
            break;
    }
    // The expected values are the original float input, scaled in long double.
    std::vector<LD> expected (input.begin(), input.end());
    for (auto& e : expected)
        e *= factor;
    if (pair == Pair::sineI)
    {
        expected[0] = 0; // a[0] is ignored and set to 0
    }
    return zdsptest::relativeL2 (a.data(), expected.data(), a.size());
}

class InversePairs : public ::testing::TestWithParam<std::tuple<Pair, int>>
{
};

TEST_P (InversePairs, RestoreTheInputTimesTheirFactor)
{
    const auto [pair, n] = GetParam();
    // Two transforms run in sequence, so each precision is allowed twice its single-transform
    // bound.
    EXPECT_LE (roundTripError<double> (pair, n), 2 * tolerance<double> (n));
    EXPECT_LE (roundTripError<float> (pair, n), 2 * tolerance<float> (n));
}

// Sizes 2 to 2048, then 8192 and 65536.
INSTANTIATE_TEST_SUITE_P (EverySize, InversePairs,
                          ::testing::Combine (::testing::Values (Pair::complex, Pair::real, Pair::cosine, Pair::sine,
                                                                 Pair::cosineI, Pair::sineI),
                                              ::testing::Values (2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 8192, 65536)));

//==============================================================================================
// Small sizes give the closed forms exactly.
TEST (KernelClosedForms, SmallestSizes)
{
    // Four reals are the two complex points 1 + 2i and 3 + 4i.
    double a[4] = { 1, 2, 3, 4 };
    zdsp::cdft (4, -1, a); // (x0 + x1, x0 - x1) for either sign
    EXPECT_EQ (std::vector<double> (a, a + 4), (std::vector<double> { 4, 6, -2, -2 }));

    double c2[2] = { 1, 2 };
    // A single complex point is its own transform.
    zdsp::cdft (2, 1, c2);
    EXPECT_EQ (std::vector<double> (c2, c2 + 2), (std::vector<double> { 1, 2 }));

    double r2[2] = { 3, 5 };
    // Two reals: y[0] = 3 + 5 is DC and y[1] = 3 - 5 the Nyquist bin.
    zdsp::rdft (2, 1, r2);
    EXPECT_EQ (std::vector<double> (r2, r2 + 2), (std::vector<double> { 8, -2 }));

    double r4[4] = { 1, 2, 3, 4 };
    // DC 1+2+3+4 = 10, Nyquist 1-2+3-4 = -2, and bin 1 has real part 1-3 = -2 and imaginary part
    // 2-4 = -2 under the + sin sign of the reference.
    zdsp::rdft (4, 1, r4);
    EXPECT_EQ (std::vector<double> (r4, r4 + 4), (std::vector<double> { 10, -2, -2, -2 }));

    // cos(π/4) to double precision.
    const double c4 = 0.7071067811865476;
    double d2[2] = { 1, 2 };
    // Type III at n = 2: y_k = x0 + x1 cos((2k+1)π/4), which gives 1 + 2c4 and 1 - 2c4.
    zdsp::ddct (2, 1, d2);
    EXPECT_DOUBLE_EQ (d2[0], 1 + 2 * c4);
    EXPECT_DOUBLE_EQ (d2[1], 1 - 2 * c4);

    double s2[2] = { 1, 2 };
    // Type II with a[0] holding the k = 2 term: sin(π/2) + 2 sin(3π/2) = -1; a[1] is sin(π/4) + 2
    // sin(3π/4) = 3c4.
    zdsp::ddst (2, -1, s2);
    EXPECT_DOUBLE_EQ (s2[0], -1.0);
    EXPECT_DOUBLE_EQ (s2[1], 3 * c4);

    double f2[3] = { 1, 2, 4 };
    // DCT-I over three points: k = 0 gives 1+2+4 = 7, k = 1 gives 1 + 0 - 4 = -3, and k = 2 gives
    // 1 - 2 + 4 = 3.
    zdsp::dfct (2, f2);
    EXPECT_EQ (std::vector<double> (f2, f2 + 3), (std::vector<double> { 7, -3, 3 }));

    double g2[2] = { 9, 5 };
    // Only j = k = 1 takes part: 5 sin(π/2) = 5, and a[0] becomes 0.
    zdsp::dfst (2, g2);
    EXPECT_EQ (std::vector<double> (g2, g2 + 2), (std::vector<double> { 0, 5 }));
}

TEST (KernelPrecisions, FloatAndDoubleAgreeToSinglePrecision)
{
    for (int n : { 64, 1024, 16384 })
    {
        const auto input = zdsptest::randomFloats ((std::size_t) n, (unsigned) n);
        std::vector<float> f (input);
        std::vector<double> d (input.begin(), input.end());
        // The same backward transform runs in both precisions; their relative difference must fit
        // the float bound for that size.
        zdsp::cdft (n, -1, f.data());
        zdsp::cdft (n, -1, d.data());
        EXPECT_LE (zdsptest::relativeL2 (f.data(), d.data(), f.size()), tolerance<float> (n)) << n;
    }
}

//==============================================================================================
// The exported steps of the decomposition check their arguments: a size outside a routine's
// range, a null array or an impossible tree position leaves the array untouched.
TEST (KernelArguments, InvalidSizesLeaveTheArrayUntouched)
{
    // A 64-float block whose contents are recorded before any call and compared afterwards, along
    // with its guards.
    zdsptest::GuardedBlock<float> block (64);
    const auto before = block.contents();
    float* a = block.data();

    // Negative, zero, one, odd and non-power-of-two sizes, each passed to every entry point and to
    // the steps that take only a size and an array.
    for (int n : { -4, 0, 1, 3, 6, 48, 100 })
    {
        zdsp::cdft (n, 1, a);
        zdsp::rdft (n, 1, a);
        zdsp::ddct (n, -1, a);
        zdsp::ddst (n, 1, a);
        zdsp::dfct (n, a);
        zdsp::dfst (n, a);
        zdsp::cftfsub (n, a);
        zdsp::cftbsub (n, a);
        zdsp::bitrv2 (n, a);
        zdsp::bitrv2conj (n, a);
    }
    // Each further step is given a single size; as with the sizes above, no call may write.
    zdsp::bitrv1 (0, a);
    zdsp::rftfsub (4, a);
    zdsp::rftbsub (4, a);
    zdsp::dctsub (2, a);
    zdsp::dstsub (2, a);
    zdsp::dctsub4 (8, a);
    zdsp::dstsub4 (8, a);
    zdsp::cftmdl1 (8, a);
    zdsp::cftmdl2 (8, a);
    zdsp::cftb1st (8, a);
    zdsp::cftrec4 (128, a);
    zdsp::cftleaf (128, 1, a);
    zdsp::cftfx41 (32, a);
    EXPECT_EQ (zdsp::cfttree (256, 256, 0, a), -1);  // k = 0 would never end
    EXPECT_EQ (zdsp::cfttree (256, 512, 4, a), -1);  // the parent block of 1024 starts before a
    EXPECT_EQ (zdsp::cfttree (64, 64, 1, a), -1);    // below the leaf sizes
    // Null arrays in either precision, with a valid size where the routine takes one.
    zdsp::cdft (64, 1, (float*) nullptr);
    zdsp::cftf161 ((float*) nullptr);
    zdsp::cftx020 ((double*) nullptr);

    // A write by any single call above shows here, since the whole block must compare equal.
    EXPECT_EQ (block.contents(), before);
    EXPECT_TRUE (block.guardsIntact());
}

TEST (KernelArguments, DecompositionStepsComposeToTheEntryPoint)
{
    // The exported steps are the same routines the entry point runs: cftfsub is cdft's forward.
    const auto input = zdsptest::randomFloats (2048, 7);
    // Both copies start from the same doubles.
    std::vector<double> viaEntry (input.begin(), input.end()), viaSteps (viaEntry);
    zdsp::cdft (2048, 1, viaEntry.data());
    // EXPECT_EQ on doubles demands bit-identical results, so these three steps must perform
    // exactly the arithmetic of cdft's forward path, in the same order.
    zdsp::cftmdl1 (2048, viaSteps.data());
    zdsp::cftrec4 (2048, viaSteps.data());
    zdsp::bitrv2 (2048, viaSteps.data());
    EXPECT_EQ (viaEntry, viaSteps);
}
} // namespace
