/*
 * Each stage of the resampler is driven through one helper that feeds input in blocks and gathers
 * whatever every process call returns. Results are checked against independent references: a
 * long-double DFT, impulse responses measured through a plain convolver, analytic sines, and the
 * same input converted in one call. Filters come from a shared cache that counts uses, so every
 * request is either released with unref or handed to a convolver, which takes over that use.
 * Several cases feed the same input in different block sizes and require matching output. The last
 * case runs conversions on eight threads at once against references computed beforehand on one
 * thread.
 */
#include "samples/resampler/CDSPBlockConvolver.h"
#include "samples/resampler/CDSPFracInterpolator.h"
#include "samples/resampler/CDSPHBDownsampler.h"
#include "samples/resampler/CDSPHBUpsampler.h"
#include "samples/resampler/CDSPResampler.h"
#include "tests/samples/SpectrumHelpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <random>
#include <thread>

namespace
{
using namespace zrs;

/** Runs a stage over the whole input in blocks of the given size and collects its output. */
std::vector<double> runStage (CDSPProcessor& stage, std::vector<double> input, int blockSize)
{
    // Outputs pile up across calls; scratch is sized for the largest block's output plus a margin
    // of 16 and is reused on every call.
    std::vector<double> out;
    std::vector<double> scratch ((size_t) stage.getMaxOutLen (blockSize) + 16);

    // The last block may be short: 20000 inputs in blocks of 777 end with 20000 - 25·777 = 575
    // samples.
    for (size_t pos = 0; pos < input.size(); pos += (size_t) blockSize)
    {
        const int l = (int) std::min ((size_t) blockSize, input.size() - pos);
        // op is only a starting point: process may point it elsewhere (the resampler case passes a
        // null op and still reads n outputs through it), so outputs are copied from wherever op
        // points after the call.
        double* op = scratch.data();
        const int n = stage.process (input.data() + pos, l, op);
        out.insert (out.end(), op, op + n);
    }

    return out;
}

// Float samples of amplitude·sin(2π·frequency·i/rate), so sample 0 is 0 and the phase starts at
// -π/2 against a cosine.
std::vector<float> sine (int length, double frequency, double rate, double amplitude = 0.5)
{
    std::vector<float> x ((size_t) length);
    for (int i = 0; i < length; ++i)
        x[(size_t) i] = (float) (amplitude * std::sin (2.0 * M_PI * frequency * i / rate));
    return x;
}

// Output length rounded up: 5000 samples from 48000 to 44100 give ceil(4593.75) = 4594, the length
// the reuse case uses.
int convertedLength (double src, double dst, int length)
{
    return (int) std::ceil ((double) length * dst / src);
}

// ---------------------------------------------------------------------------------------------
TEST (ResamplerBase, BitOccupancy)
{
    // Zero still occupies one bit; otherwise the result is the bit length, so 255 needs 8, 256
    // needs 9 and 1416 needs 11.
    EXPECT_EQ (getBitOccupancy (0), 1);
    EXPECT_EQ (getBitOccupancy (1), 1);
    EXPECT_EQ (getBitOccupancy (255), 8);
    EXPECT_EQ (getBitOccupancy (256), 9);
    EXPECT_EQ (getBitOccupancy (1416), 11);
    EXPECT_EQ (getBitOccupancy (65536), 17);
    EXPECT_EQ (getBitOccupancy (1 << 24), 25);
}

TEST (ResamplerBase, CommonDivisorBySubtraction)
{
    // Each divisor reduces the pair to whole steps: 88200 and 48000 over 600 give 147 and 80, the
    // steps the fractional interpolator reports.
    EXPECT_EQ (findGCD (88200.0, 48000.0), 600.0);
    EXPECT_EQ (findGCD (96000.0, 44100.0), 300.0);
    EXPECT_EQ (findGCD (352800.0, 192000.0), 2400.0);
    // 88200 = 7·12600 and 47999 = 7·6857, and those two share no factor, so 7 is the largest
    // divisor.
    EXPECT_EQ (findGCD (88200.0, 47999.0), 7.0);
    EXPECT_EQ (findGCD (48000.0, 1.0), 0.0);   // would take far more than 149 subtractions
}

// The parameter is the transform length in bits, giving 2 to 2048 points.
class RealFFTTest : public ::testing::TestWithParam<int> {};

TEST_P (RealFFTTest, MatchesADirectTransformAndInvertsWithItsScale)
{
    const int bits = GetParam();
    const int n = 1 << bits;
    // The keeper lends a transform of 2^bits points from a pool shared by all keepers of that
    // size.
    CDSPRealFFTKeeper fft (bits);
    ASSERT_EQ (fft->getLen(), n);

    // Seeded with the bit count, so each length gets its own signal that repeats on every run.
    std::mt19937 random ((unsigned) bits);
    std::uniform_real_distribution<double> uniform (-1.0, 1.0);
    std::vector<double> x ((size_t) n);
    for (auto& v : x)
        v = uniform (random);

    // forward works in place, so x keeps the input for the direct sums.
    auto packed = x;
    fft->forward (packed.data());

    // Only bins 0 to n/2 are compared; a real input's other bins mirror these.
    for (int k = 0; k <= n / 2; ++k)
    {
        // Direct DFT in long double; reducing j·k modulo n keeps each angle within one turn, so
        // the reference stays precise at 2048 points.
        std::complex<long double> sum = 0.0;
        for (int j = 0; j < n; ++j)
            sum += (long double) x[(size_t) j] * std::polar (1.0L, -2.0L * (long double) M_PI * (long double) ((long long) j * k % n) / n);

        // Packed layout: slot 0 holds the real DC bin, slot 1 the real Nyquist bin, and bin k in
        // between sits at 2k and 2k+1. With bits 1, n is 2 and only those two bins exist.
        const double re = k == 0 ? packed[0] : (k == n / 2 ? packed[1] : packed[(size_t) (2 * k)]);
        const double im = (k == 0 || k == n / 2) ? 0.0 : packed[(size_t) (2 * k + 1)];
        // The tolerance grows with n because rounding accumulates with length.
        ASSERT_NEAR (re, (double) sum.real(), 1e-12 * n) << "bin " << k;
        ASSERT_NEAR (im, (double) sum.imag(), 1e-12 * n) << "bin " << k;
    }

    // The inverse is unscaled; multiplying by getInvMulConst brings each sample back to within
    // 1e-14.
    fft->inverse (packed.data());
    for (int j = 0; j < n; ++j)
        ASSERT_NEAR (packed[(size_t) j] * fft->getInvMulConst(), x[(size_t) j], 1e-14) << j;
}

INSTANTIATE_TEST_SUITE_P (Lengths, RealFFTTest, ::testing::Values (1, 2, 3, 4, 5, 8, 11));

TEST (FFTKeeper, LendsDifferentObjectsAtOnceAndPoolsThemAfterwards)
{
    constexpr int bits = 9;
    // The pool is shared by the whole program, so earlier cases may have left free objects of this
    // size; the checks are relative to this count.
    const int before = CDSPRealFFTKeeper::getFreeCount (bits);
    {
        CDSPRealFFTKeeper a (bits), b (bits);
        // Two keepers alive at once must never hold the same object.
        EXPECT_NE (a.get(), b.get());
    }
    // Both objects return to the pool: at least 2 are free afterwards, or the old count if it was
    // higher.
    EXPECT_EQ (CDSPRealFFTKeeper::getFreeCount (bits), std::max (before, 2));

    {
        CDSPRealFFTKeeper c (bits);
        // A new keeper takes one from the pool instead of creating another.
        EXPECT_EQ (CDSPRealFFTKeeper::getFreeCount (bits), std::max (before, 2) - 1);
    }
}

// ---------------------------------------------------------------------------------------------
/** A low-pass at the attenuation and phase every caller of the product asks for. */
CDSPFIRFilter& lowPass (double cutoff, double transBand, double gain)
{
    // The cache hands back a filter with one use counted for the caller, who must unref it or pass
    // it to a convolver.
    return CDSPFIRFilterCache::getLPFilter (cutoff, transBand, CDSPFIRFilter::kAttenuation, fprLinearPhase, gain);
}

/** The filter's impulse response, measured through a plain convolver. */
std::vector<double> impulseResponse (CDSPFIRFilter& filter)
{
    CDSPBlockConvolver convolver (filter, 1, 1);   // takes over the use counted for us
    // An odd kernel's latency is its centre index; as the convolver adds no delay, an impulse at h
    // puts the first tap at output 0 and the centre at output h.
    const int h = filter.getLatency();
    // Zeros beyond 2h+1 of three times twice the block length make sure the first 2h+1 outputs
    // have left the convolver before the input ends.
    std::vector<double> input ((size_t) (2 * h + 1 + 3 * (1 << (filter.getBlockLenBits() + 1))), 0.0);
    input[(size_t) h] = 1.0;
    const auto out = runStage (convolver, input, 1000);
    return std::vector<double> (out.begin(), out.begin() + 2 * h + 1);
}

/** kernelLen 0: the length is not one the product's requests give, so only the response counts. */
struct FilterCase { double cutoff, transBand, gain; int kernelLen; double atten = CDSPFIRFilter::kAttenuation; };

class LowPassDesignTest : public ::testing::TestWithParam<FilterCase> {};

TEST_P (LowPassDesignTest, LengthGainAndStopBand)
{
    const auto& c = GetParam();
    // Requested directly to pass the case's attenuation; the convolver inside impulseResponse
    // takes over this use.
    auto& filter = CDSPFIRFilterCache::getLPFilter (c.cutoff, c.transBand, c.atten, fprLinearPhase, c.gain);
    if (c.kernelLen > 0)
    {
        EXPECT_EQ (filter.getKernelLen(), c.kernelLen);
    }
    // For 1417 taps the latency is 708.
    EXPECT_EQ (filter.getLatency(), (filter.getKernelLen() - 1) / 2);
    EXPECT_TRUE (filter.isZeroPhase());

    const auto h = impulseResponse (filter);

    double dc = 0.0;
    for (double v : h)
        dc += v;
    // The taps sum to the DC gain; the tolerance is relative to that gain.
    EXPECT_NEAR (dc, c.gain, 1e-12 * c.gain);

    // Zero phase: the response is symmetric about its centre.
    for (size_t k = 0; k < h.size() / 2; ++k)
        ASSERT_NEAR (h[k], h[h.size() - 1 - k], 1e-15 * c.gain);

    // From the cutoff to the Nyquist frequency the response stays at or below the attenuation.
    const double cutoff = 0.5 * c.cutoff;
    // -400 dB lies below any response, so the first point measured replaces it.
    double worst = -400.0;
    // 3001 points from the cutoff to Nyquist in cycles per sample; the requested cutoff is
    // relative to Nyquist, so 0.5 becomes 0.25 here.
    for (int i = 0; i <= 3000; ++i)
    {
        const double f = cutoff + (0.5 - cutoff) * i / 3000.0;
        worst = std::max (worst, spectrum::toDb (spectrum::responseAt (h, f) / c.gain));
    }
    // The attenuation is rounded down for this check: 180.15 dB must reach -180 dB.
    EXPECT_LE (worst, -std::floor (c.atten));

    // The pass band below cutoff × (1 - 2 × transition band) is flat within 0.001 dB, or within
    // the ripple the attenuation allows when that is larger.
    const double passEdge = cutoff * (1.0 - 2.0 * c.transBand / 100.0);
    // For cutoff 0.5 and a 2 % band the pass edge is 0.25·0.96 = 0.24. At 60 dB the ripple bound
    // is 2·20·log10(1.001) ≈ 0.0174 dB, above 0.001; at 180 dB the 0.001 floor applies.
    const double ripple = std::max (0.001, 2.0 * spectrum::toDb (1.0 + std::pow (10.0, -c.atten / 20.0)));
    for (int i = 0; i <= 200; ++i)
    {
        const double f = passEdge * i / 200.0;
        ASSERT_LT (std::abs (spectrum::toDb (spectrum::responseAt (h, f) / c.gain)), ripple) << f;
    }
}

// The fifth band, (1 - 4·44100/192000)/0.0175 = 4.642857, is the one the planner uses for the
// second doubling from 44100 to 192000; cases with kernelLen 0 set their own attenuation.
INSTANTIATE_TEST_SUITE_P (Designs, LowPassDesignTest, ::testing::Values (
    FilterCase { 0.5, 2.0, 2.0, 1417 },
    FilterCase { 1.0 / 3.0, 2.0, 3.0, 2127 },
    FilterCase { 0.5, 45.0, 2.0, 63 },
    FilterCase { 0.459375, 2.0, 0.5, 1543 },
    FilterCase { 0.5, (1.0 - 4.0 * 44100.0 / 192000.0) / 0.0175, 2.0, 611 },
    FilterCase { 0.5, 15.0, 1.0, 189 },
    FilterCase { 0.5, 2.0, 2.0, 0, 100.0 },
    FilterCase { 1.0 / 3.0, 15.0, 1.0, 0, 120.0 },
    FilterCase { 0.5, 45.0, 1.0, 0, 70.0 },
    FilterCase { 0.459375, 2.0, 1.0, 0, 60.0 },
    FilterCase { 0.5, 30.0, 1.0, 0, 140.0 }));

struct DesignAttenCase { const char* name; double transBand, atten; int corrIndex; };

class DesignAttenuation : public ::testing::TestWithParam<DesignAttenCase> {};

TEST_P (DesignAttenuation, ReadsTheEntryAtTheAttenuationsPlaceInItsRangesTable)
{
    const auto& c = GetParam();
    // Bands below 10 % read table 0, below 25 % table 1, others table 2; 10 and 25 themselves fall
    // into the next range.
    const int range = c.transBand < 10.0 ? 0 : (c.transBand < 25.0 ? 1 : 2);
    // Per range, an allowance in dB and the divisor applied to the table entry.
    const double allowance[] = { 0.21, 0.69, 1.60 }, divisor[] = { 196.0, 210.0, 101.0 };

    // Every entry tells its own index and table apart.
    CDSPFIRFilter::AttenCorrTables corrs {};
    for (size_t t = 0; t < 3; ++t)
        for (size_t i = 0; i < corrs[t].size(); ++i)
            corrs[t][i] = (int8_t) ((int) (i % 100) - 50 + (int) t * 10);

    // ProductNarrow: range 0, entry 197 of table 0 is 47, so -180.15 - 0.21 - 47/196 ≈ -180.600.
    const double expected = -c.atten - allowance[range] - (c.corrIndex % 100 - 50 + range * 10) / divisor[range];
    EXPECT_DOUBLE_EQ (CDSPFIRFilter::getDesignAtten (c.transBand, c.atten, &corrs), expected);
}

// The index rises with the attenuation: 48.79 dB reads entry 0, 100 dB entry 77, 180.15 dB entry
// 197 (199 in the widest range); 20 dB clamps to 0 and 400 dB to 264.
INSTANTIATE_TEST_SUITE_P (Cases, DesignAttenuation, ::testing::Values (
    DesignAttenCase { "ProductNarrow", 2.0, 180.15, 197 },
    DesignAttenCase { "ProductMiddle", 15.0, 180.15, 197 },
    DesignAttenCase { "ProductWide", 45.0, 180.15, 199 },
    DesignAttenCase { "RangeEdgeTenPercentIsMiddle", 10.0, 180.15, 197 },
    DesignAttenCase { "RangeEdgeQuarterIsWide", 25.0, 180.15, 199 },
    DesignAttenCase { "HundredDb", 2.0, 100.0, 77 },
    DesignAttenCase { "TopOfTheTable", 2.0, 48.79, 0 },
    DesignAttenCase { "AboveTheTableClampsToItsTop", 30.0, 20.0, 0 },
    DesignAttenCase { "BelowTheTableClampsToItsEnd", 2.0, 400.0, 264 }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (DesignAttenuation, TheProductsThreeDesignAttenuationsComeFromTheBuiltInTables)
{
    // The narrow result is -180.15 - 0.21 - 49/196 = -180.61; the middle and wide ones likewise
    // come out of entries 27 over 210 and 14 over 101.
    EXPECT_DOUBLE_EQ (CDSPFIRFilter::getDesignAtten (2.0, CDSPFIRFilter::kAttenuation), -180.61);
    EXPECT_DOUBLE_EQ (CDSPFIRFilter::getDesignAtten (15.0, CDSPFIRFilter::kAttenuation), -180.96857142857144);
    EXPECT_DOUBLE_EQ (CDSPFIRFilter::getDesignAtten (45.0, CDSPFIRFilter::kAttenuation), -181.88861386138615);

    auto& filter = lowPass (0.5, 2.0, 1.0);
    // The filter keeps the design attenuation it was built with; nothing takes over its use, so it
    // is released by hand.
    EXPECT_DOUBLE_EQ (filter.getDesignAtten(), -180.61);
    filter.unref();
}

TEST (FilterCache, OtherAttenuationsAndCorrectionsGetFiltersOfTheirOwn)
{
    auto& plain = lowPass (0.41, 2.0, 1.0);

    // Tables equal to the built-in ones design the same filter.
    CDSPFIRFilter::AttenCorrTables same {};
    // Fills of 49, 27 and 14 reproduce the entries worked out above for these requests.
    for (size_t t = 0; t < 3; ++t)
        same[t].fill ((int8_t) (t == 0 ? 49 : (t == 1 ? 27 : 14)));
    auto& sameCorrs = CDSPFIRFilterCache::getLPFilter (0.41, 2.0, CDSPFIRFilter::kAttenuation, fprLinearPhase, 1.0, &same);
    // Equal table contents find the cached filter even though the tables are a different object,
    // so this is a second use of plain.
    EXPECT_EQ (&sameCorrs, &plain);

    auto other = same;
    // Entry 197 of table 0 is the one a 2 % band at kAttenuation reads: -180.36 + 100/196 ≈
    // -179.85 dB asks for less, so the kernel gets shorter.
    other[0][197] = -100;
    auto& otherCorrs = CDSPFIRFilterCache::getLPFilter (0.41, 2.0, CDSPFIRFilter::kAttenuation, fprLinearPhase, 1.0, &other);
    EXPECT_NE (&otherCorrs, &plain);
    EXPECT_DOUBLE_EQ (otherCorrs.getDesignAtten(), -180.36 + 100.0 / 196.0);
    EXPECT_LT (otherCorrs.getKernelLen(), plain.getKernelLen());

    // The requested attenuation is part of the key as well; 120 dB gives a shorter kernel still.
    auto& lower = CDSPFIRFilterCache::getLPFilter (0.41, 2.0, 120.0, fprLinearPhase, 1.0);
    EXPECT_NE (&lower, &plain);
    EXPECT_EQ (lower.getReqAtten(), 120.0);
    EXPECT_LT (lower.getKernelLen(), otherCorrs.getKernelLen());

    // Four releases for four requests, two of them on the same object.
    for (auto* f : { &plain, &sameCorrs, &otherCorrs, &lower })
        f->unref();
}

TEST (FilterCache, EqualRequestsShareOneFilter)
{
    auto& a = lowPass (0.37, 2.0, 1.0);
    auto& b = lowPass (0.37, 2.0, 1.0);
    EXPECT_EQ (&a, &b);
    // The second equal request returns the same object with a second use counted.
    EXPECT_EQ (a.getRefCount(), 2);
    // The gain is part of the key.
    auto& other = lowPass (0.37, 2.0, 2.0);
    EXPECT_NE (&a, &other);
    a.unref();
    b.unref();
    other.unref();
    // Reading the count after the last release works because the cache keeps unused filters.
    EXPECT_EQ (a.getRefCount(), 0);
}

/** A request's cutoff and transition band, one in each range of transition bands. */
struct StopBandShape
{
    const char* name;
    double cutoff, transBand;
    // Lets GoogleTest print the parameter by its name.
    friend void PrintTo (const StopBandShape& s, std::ostream* os) { *os << s.name; }
};

class LowPassStopBand : public ::testing::TestWithParam<std::tuple<StopBandShape, double>> {};

// Over the whole accepted range of attenuations, the designed kernel's response from the cutoff
// to the Nyquist frequency stays at or below the request, measured every eighth of a sidelobe.
TEST_P (LowPassStopBand, MeetsEveryAcceptedAttenuation)
{
    const auto& [shape, atten] = GetParam();
    auto& filter = CDSPFIRFilterCache::getLPFilter (shape.cutoff, shape.transBand, atten, fprLinearPhase, 1.0);
    EXPECT_EQ (filter.getReqAtten(), atten);

    const auto h = impulseResponse (filter);
    const double start = 0.5 * shape.cutoff;
    // About eight points per sidelobe width of 1/len cycles per sample: a 1417-tap kernel from
    // 0.25 gives ceil(0.25·8·1417) = 2834 points.
    const int points = (int) std::ceil ((0.5 - start) * 8.0 * (double) h.size());
    double worst = -400.0, worstAt = start;

    for (int i = 0; i <= points; ++i)
    {
        const double f = start + (0.5 - start) * i / points;
        // The tiny offset keeps an exact zero of the response away from the logarithm.
        const double db = spectrum::toDb (spectrum::zeroPhaseResponseAt (h, f) + 1e-300);

        if (db > worst)
        {
            worst = db;
            worstAt = f;
        }
    }

    // Here the bound is the request itself, not its floor.
    EXPECT_LE (worst, -atten) << "at " << worstAt << " cycles per sample";
}

// Every shape is paired with every attenuation from 1 dB up to kMaxAttenuation.
INSTANTIATE_TEST_SUITE_P (Range, LowPassStopBand, ::testing::Combine (
    ::testing::Values (StopBandShape { "HalfNarrow", 0.5, 2.0 }, StopBandShape { "ThirdMiddle", 1.0 / 3.0, 15.0 },
                       StopBandShape { "WideAt0459", 0.459375, 45.0 }),
    ::testing::Values (1.0, 20.0, 40.0, 60.0, 80.0, 100.0, 120.0, 140.0, 160.0, 180.0, CDSPFIRFilter::kAttenuation,
                       182.0, 190.0, 200.0, 220.0, 240.0, CDSPFIRFilter::kMaxAttenuation)),
    [] (const auto& info)
    {
        char atten[32];
        // %g keeps fractional digits, and the dot becomes p because test names take only letters,
        // digits and underscores: 180.15 would read 180p15dB.
        std::snprintf (atten, sizeof (atten), "%g", std::get<1> (info.param));
        std::string name = std::string (std::get<0> (info.param).name) + "_" + atten + "dB";
        std::replace (name.begin(), name.end(), '.', 'p');
        return name;
    });

TEST (LowPassStopBand, ARequestAboveTheTopGetsTheTopsFilterAndSaysSo)
{
    // Requests above kMaxAttenuation are clamped, so the same cached object comes back and reports
    // the top as its request.
    auto& top = CDSPFIRFilterCache::getLPFilter (0.5, 2.0, CDSPFIRFilter::kMaxAttenuation, fprLinearPhase, 1.0);
    auto& beyond = CDSPFIRFilterCache::getLPFilter (0.5, 2.0, 400.0, fprLinearPhase, 1.0);
    EXPECT_EQ (&beyond, &top);
    EXPECT_EQ (beyond.getReqAtten(), CDSPFIRFilter::kMaxAttenuation);
    top.unref();
    beyond.unref();
}

TEST (FilterCache, KeepsAtMost96UnusedFiltersButNeverDropsOneInUse)
{
    // Each i gives its own cutoff, 0.9 down in steps of 0.001, so every request is a new design;
    // the wide 45 % band keeps each design short.
    auto request = [] (int i) -> CDSPFIRFilter& { return lowPass (0.9 - i * 0.001, 45.0, 1.0); };

    for (int i = 0; i < 100; ++i)
        request (i).unref();
    // Released at once, 100 unused filters leave the cache at its limit, so the oldest were
    // dropped.
    EXPECT_EQ (CDSPFIRFilterCache::getObjCount(), CDSPFIRFilterCache::kMaxObjects);

    // i = 500 gives cutoff 0.4, which no other request here reaches (they stay above 0.65); it
    // stays in use throughout.
    auto& held = request (500);
    const double heldCutoff = held.getReqNormFreq();

    // The held filter reaches the list's end once and moves to the head instead of leaving.
    for (int i = 100; i < 250; ++i)
        request (i).unref();

    // One above the limit: the filter in use counts but is never removed.
    EXPECT_EQ (CDSPFIRFilterCache::getObjCount(), CDSPFIRFilterCache::kMaxObjects + 1);
    EXPECT_EQ (&request (500), &held);   // still the same object, now with two users
    // Same request values, so the object was not rebuilt as another design.
    EXPECT_EQ (held.getReqNormFreq(), heldCutoff);
    EXPECT_EQ (held.getRefCount(), 2);
    held.unref();
    held.unref();
}

// ---------------------------------------------------------------------------------------------
TEST (BlockConvolver, BlockGeometry)
{
    // At 1/1 the expected block takes 2680 new inputs with a 4096-point transform; at 2/1 the
    // input transform halves to 2048 while the output one stays 4096.
    CDSPBlockConvolver plain (lowPass (0.5, 2.0, 1.0), 1, 1);
    EXPECT_EQ (plain.getBlockInputLen(), 2680);
    EXPECT_EQ (plain.getInputFFTLen(), 4096);

    CDSPBlockConvolver doubling (lowPass (0.5, 2.0, 2.0), 2, 1);
    // 708 carried inputs equal the latency of the 1417-tap design of the first FilterCase, which
    // this request repeats.
    EXPECT_EQ (doubling.getCarriedInputLen(), 708);
    EXPECT_EQ (doubling.getBlockInputLen(), 2680);
    EXPECT_EQ (doubling.getInputFFTLen(), 2048);
    EXPECT_EQ (doubling.getOutputFFTLen(), 4096);

    CDSPBlockConvolver twoThirds (lowPass (1.0 / 3.0, 2.0, 2.0), 2, 3);
    // At 2/3 a block of 1000 inputs gives at most ceil(1000·2/3) = 667 outputs.
    EXPECT_EQ (twoThirds.getMaxOutLen (1000), 667);

    // A fractional delay of 0.5/3 + 1/3 = 0.5 at 1/2 leaves no whole input of delay.
    CDSPBlockConvolver oddPhase (lowPass (0.5, 2.0, 1.0), 1, 2, 0.5 / 3.0 + 1.0 / 3.0);
    EXPECT_EQ (oddPhase.getInputDelay(), 0);
}

TEST (BlockConvolver, FirstOutputIsTheFilteredFirstInput)
{
    // An impulse at the first sample gives the centre tap at output 0 and the right half of the
    // response after it: the same values as an impulse placed later, without any delay.
    std::vector<std::vector<double>> outputs;
    for (size_t impulseAt : { (size_t) 0, (size_t) 3000 })
    {
        // A fresh convolver for each run, taking over the filter's use.
        CDSPBlockConvolver convolver (lowPass (0.5, 2.0, 1.0), 1, 1);
        std::vector<double> input (20000, 0.0);
        input[impulseAt] = 1.0;
        outputs.push_back (runStage (convolver, input, 777));
    }

    // The output falls short of the input by the block length plus the latency, 2680 + 708.
    ASSERT_EQ (outputs[0].size(), 20000u - 2680u - 708u);
    EXPECT_GT (outputs[0][0], 0.4);
    for (size_t k = 0; k <= 800; ++k)
    {
        // The response to the first input equals the right half of the later impulse's response,
        // and that response mirrors about sample 3000.
        ASSERT_NEAR (outputs[0][k], outputs[1][3000 + k], 1e-15) << k;
        ASSERT_NEAR (outputs[1][3000 - k], outputs[1][3000 + k], 1e-15) << k;
        if (k > 0)
        {
            // Every later tap is smaller than the centre tap.
            ASSERT_LT (std::abs (outputs[0][k]), outputs[0][0]);
        }
    }
}

struct FactorCase { int up, down; };

class ConvolverFactorTest : public ::testing::TestWithParam<FactorCase> {};

TEST_P (ConvolverFactorTest, OutputsUpOverDownPerInputWhateverTheBlockSize)
{
    const auto [up, down] = GetParam();
    // Cutoff at the higher factor's share of Nyquist, and gain equal to up to make up for the
    // zeros inserted between inputs.
    const double cutoff = 1.0 / std::max (up, down);
    std::vector<double> input (30000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.01 * (double) i) + 0.3 * std::sin (0.0371 * (double) i);

    std::vector<std::vector<double>> outputs;
    // The whole input at once, single samples, an odd size and a power of two must all give the
    // same output.
    for (int block : { 30000, 1, 97, 4096 })
    {
        CDSPBlockConvolver convolver (lowPass (cutoff, 2.0, up), up, down);
        outputs.push_back (runStage (convolver, input, block));
    }

    for (size_t k = 1; k < outputs.size(); ++k)
    {
        ASSERT_EQ (outputs[k].size(), outputs[0].size());
        for (size_t i = 0; i < outputs[0].size(); ++i)
            ASSERT_NEAR (outputs[k][i], outputs[0][i], 1e-12) << k << ":" << i;
    }

    // The smooth signal comes out at the new rate: sample j sits at input time j·down/up.
    for (size_t j = 2000; j < outputs[0].size(); j += 1013)
    {
        // Output j sits at input time j·down/up, e.g. 2000·2/3 ≈ 1333.33 at 3/2; outputs before
        // 2000 are skipped.
        const double t = (double) j * down / up;
        // Both tones lie far below every cutoff used, so the expected values are the analytic
        // sines.
        EXPECT_NEAR (outputs[0][j], std::sin (0.01 * t) + 0.3 * std::sin (0.0371 * t), 1e-8) << j;
    }
}

INSTANTIATE_TEST_SUITE_P (Factors, ConvolverFactorTest, ::testing::Values (
    FactorCase { 1, 1 }, FactorCase { 2, 1 }, FactorCase { 3, 1 }, FactorCase { 1, 2 }, FactorCase { 1, 3 },
    FactorCase { 2, 3 }, FactorCase { 3, 2 }, FactorCase { 3, 4 }));

// ---------------------------------------------------------------------------------------------
struct HalfBandCase { int steepness; bool third; };

class HalfBandTest : public ::testing::TestWithParam<HalfBandCase> {};

TEST_P (HalfBandTest, UpsamplerImpulseIsTheKernelAndImagesAreRejected)
{
    const auto [steepness, third] = GetParam();
    const double* coeffs = nullptr;
    int count = 0;
    // The kernel comes back as count one-sided taps, the weights the odd outputs use.
    CDSPHBUpsampler::getKernel (steepness, third, coeffs, count);

    double sum = 0.0;
    for (int k = 0; k < count; ++k)
        sum += coeffs[k];
    // The taps on both sides sum to 2·0.5 = 1; with the centre tap of 1 the full response has DC
    // gain 2.
    EXPECT_NEAR (sum, 0.5, 1e-9);

    // The last `count` inputs wait for the samples after them.
    CDSPHBUpsampler up (steepness, third);
    std::vector<double> impulse (200, 0.0);
    impulse[0] = 1.0;
    const auto out = runStage (up, impulse, 200);
    // Two outputs per input, minus the last count inputs.
    ASSERT_EQ (out.size(), (size_t) (2 * (200 - count)));
    // Even outputs pass each input unchanged and odd ones carry the interpolated values, so the
    // impulse lays out the taps with no delay.
    EXPECT_EQ (out[0], 1.0);
    for (int i = 0; i < 200 - count; ++i)
    {
        ASSERT_EQ (out[(size_t) (2 * i + 1)], i < count ? coeffs[i] : 0.0) << i;
        if (i > 0)
        {
            ASSERT_EQ (out[(size_t) (2 * i)], 0.0) << i;
        }
    }

    // The symmetric response, centred on an impulse placed later.
    impulse.assign (200, 0.0);
    impulse[50] = 1.0;
    // A fresh stage; the impulse at input 50 puts the centre at output 100.
    const auto later = runStage (*std::make_unique<CDSPHBUpsampler> (steepness, third), impulse, 200);
    // 4·count + 1 samples around it: the whole kernel, zero even taps included.
    const std::vector<double> h (later.begin() + 100 - 2 * count, later.begin() + 101 + 2 * count);

    // The stage works behind a ×2 (or ×3) convolver and `steepness` doublings: its input is band
    // limited to 98 % of the original Nyquist band, so images lie from (1 - edge) to 1 of its
    // input rate. Response measured against the DC gain of 2 (zero stuffing halves the level).
    const double edge = (third ? 0.98 / 6.0 : 0.245) / (1 << steepness);
    for (int i = 0; i <= 1000; ++i)
    {
        const double image = (1.0 - edge + edge * i / 1000.0) / 2.0;
        ASSERT_LE (spectrum::toDb (spectrum::responseAt (h, image) / 2.0), -180.0) << image;
        const double pass = edge * i / 1000.0 / 2.0;
        ASSERT_LT (std::abs (spectrum::toDb (spectrum::responseAt (h, pass) / 2.0)), 0.001) << pass;
    }
}

TEST_P (HalfBandTest, ConstantsUpAndDown)
{
    const auto [steepness, third] = GetParam();
    CDSPHBUpsampler up (steepness, third);
    CDSPHBDownsampler down (steepness, third);
    const std::vector<double> constant (3000, 0.75);

    const auto upOut = runStage (up, constant, 131);
    // The upsampler holds back getKernelLen inputs.
    ASSERT_EQ (upOut.size(), (size_t) (2 * (3000 - up.getKernelLen())));
    // 100 outputs at each end are skipped, where the constant starts and stops.
    for (size_t i = 100; i < upOut.size() - 100; ++i)
        ASSERT_NEAR (upOut[i], 0.75, 2e-9) << i;   // the kernels sum to 0.5 within 1e-9

    const auto downOut = runStage (down, constant, 131);
    ASSERT_GE (downOut.size(), 1400u);
    for (size_t i = 100; i < downOut.size(); ++i)
        ASSERT_NEAR (downOut[i], 1.5, 4e-9) << i;
}

// Without third, steepness 0 to 6 and 9; with third, 0 to 6.
INSTANTIATE_TEST_SUITE_P (Kernels, HalfBandTest, ::testing::Values (
    HalfBandCase { 0, false }, HalfBandCase { 1, false }, HalfBandCase { 2, false }, HalfBandCase { 3, false },
    HalfBandCase { 4, false }, HalfBandCase { 5, false }, HalfBandCase { 6, false }, HalfBandCase { 9, false },
    HalfBandCase { 0, true }, HalfBandCase { 1, true }, HalfBandCase { 2, true }, HalfBandCase { 3, true },
    HalfBandCase { 4, true }, HalfBandCase { 5, true }, HalfBandCase { 6, true }));

TEST (HalfBand, UpsamplerHandsOnTwiceTheFractionOfDelay)
{
    CDSPHBUpsampler up (0, false, 0.6);
    // At twice the rate, 0.6 becomes 1.2 outputs: one whole output is dropped and 0.2 handed on.
    EXPECT_NEAR (up.getLatencyFrac(), 0.2, 1e-12);

    std::vector<double> impulse (100, 0.0);
    impulse[10] = 1.0;
    const auto out = runStage (up, impulse, 100);
    // The kernel length at steepness 0 is 11, so 2·(100 - 11) outputs, less the dropped one.
    EXPECT_EQ (out.size(), 2u * (100u - 11u) - 1u);
    // The impulse at input 10 would land at output 20; the dropped output moves it to 19.
    EXPECT_EQ (out[19], 1.0);   // one output dropped at the start

    CDSPHBDownsampler down (0, false, 0.6);
    // At half the rate, 0.6 input samples are 0.3 output samples.
    EXPECT_NEAR (down.getLatencyFrac(), 0.3, 1e-12);
}

TEST (HalfBand, DownsamplerIsIndependentOfBlockSizes)
{
    std::vector<double> input (5001);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (0.05 * (double) i);

    CDSPHBDownsampler whole (0, false);
    const auto reference = runStage (whole, input, 5001);
    EXPECT_EQ (reference.size(), 2500u - 10u);   // the last 10 odd inputs wait for later ones

    for (int block : { 1, 2, 3, 7, 1000 })
    {
        CDSPHBDownsampler down (0, false);
        // Exact equality: blocks of 1, 2, 3, 7 and 1000 split the even and odd inputs differently
        // yet give bitwise the same output.
        EXPECT_EQ (runStage (down, input, block), reference) << block;
    }
}

// ---------------------------------------------------------------------------------------------
TEST (FracInterpolator, WholeModeFor88200To48000)
{
    CDSPFracInterpolator interpolator (88200.0, 48000.0, false);
    // The reduced steps 147:80 are small enough for a table with one row per output phase.
    ASSERT_TRUE (interpolator.isWhole());
    EXPECT_EQ (interpolator.getSrcStep(), 147);
    EXPECT_EQ (interpolator.getDstStep(), 80);
    EXPECT_EQ (interpolator.getBank().getFilterLen(), 24);
    // One row per destination step: 80 rows.
    EXPECT_EQ (interpolator.getBank().getFilterFracs(), 80);
}

TEST (FracInterpolator, WholeModeSplitsTheFractionOfDelay)
{
    CDSPFracInterpolator interpolator (88200.0, 48000.0, false, 0.3);
    // A delay of 0.3 source samples at 80 rows per sample starts at 0.3·80 = 24 rows.
    EXPECT_EQ (interpolator.getInitFracPos(), 24);
    // The part left over, in source steps, is handed on: (0.3·80 - 24)/147, zero up to rounding.
    EXPECT_NEAR (interpolator.getLatencyFrac(), (0.3 * 80.0 - 24.0) / 147.0, 1e-15);
}

TEST (FracInterpolator, LargeReducedStepsUseThePolynomialBank)
{
    // Reduced by 7 the steps are 12600:6857, too large for a row per phase, so a polynomial bank
    // is used.
    CDSPFracInterpolator ordinary (88200.0, 47999.0, false);
    EXPECT_FALSE (ordinary.isWhole());
    EXPECT_EQ (ordinary.getBank().getFilterFracs(), 864);
    EXPECT_EQ (ordinary.getBank().getFilterLen(), 24);

    // With third the rows are shorter, 18 taps, over 831 fractions.
    CDSPFracInterpolator third (88200.0, 47999.0, true);
    EXPECT_EQ (third.getBank().getFilterFracs(), 831);
    EXPECT_EQ (third.getBank().getFilterLen(), 18);
}

TEST (FracInterpolator, EveryBankRowHasUnitDCGain)
{
    for (bool third : { false, true })
    {
        CDSPFracInterpolator whole (88200.0, 48000.0, third);
        const auto& bank = whole.getBank();
        for (int r = 0; r < bank.getFilterFracs(); ++r)
        {
            double sum = 0.0;
            for (int t = 0; t < bank.getFilterLen(); ++t)
                sum += bank.getTable()[r * bank.getFilterSize() + t];
            // Each table row must have DC gain 1 within 1e-13.
            ASSERT_NEAR (sum, 1.0, 1e-13) << r;
        }

        // Polynomial rows: the constant terms sum to 1, the slope and curvature terms to 0.
        CDSPFracInterpolator poly (88200.0, 47999.0, third);
        const auto& pbank = poly.getBank();
        for (int r = 0; r < pbank.getFilterFracs(); ++r)
        {
            double sums[3] = {};
            // Each pair of taps t and t+1 stores six values from 3t: the constant terms at offsets
            // 0 and 1, slope at 2 and 3, curvature at 4 and 5.
            for (int t = 0; t < pbank.getFilterLen(); t += 2)
                for (int e = 0; e < 3; ++e)
                    sums[e] += pbank.getTable()[r * pbank.getFilterSize() + 3 * t + 2 * e]
                             + pbank.getTable()[r * pbank.getFilterSize() + 3 * t + 2 * e + 1];
            // So the DC gain stays 1 at every fractional position between rows.
            ASSERT_NEAR (sums[0], 1.0, 1e-13) << r;
            ASSERT_NEAR (sums[1], 0.0, 1e-12) << r;
            ASSERT_NEAR (sums[2], 0.0, 1e-12) << r;
        }
    }
}

TEST (FracInterpolator, PolynomialModeStaysExactAcrossRebasing)
{
    // A slow sine interpolated at irrational-looking positions: no jump when the positions are
    // rebased after 1000 outputs.
    const double src = 88200.0, dst = 47999.0;
    std::vector<double> input (20000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = std::sin (2.0 * M_PI * 1000.0 * (double) i / src);

    CDSPFracInterpolator interpolator (src, dst, false);
    // Blocks of 333 split the 20000 inputs unevenly.
    const auto out = runStage (interpolator, input, 333);
    ASSERT_GT (out.size(), 5000u);

    // Output j lies at j/dst seconds; 20 outputs at each end are skipped and the roughly 10884
    // outputs must hold to 1e-7.
    for (size_t j = 20; j < out.size() - 20; ++j)
        ASSERT_NEAR (out[j], std::sin (2.0 * M_PI * 1000.0 * (double) j / dst), 1e-7) << j;
}

// ---------------------------------------------------------------------------------------------
std::string describe (const CDSPProcessor* stage)
{
    char text[160];

    // Each stage type gets its own text, matched against the plan strings below.
    if (auto* c = dynamic_cast<const CDSPBlockConvolver*> (stage))
    {
        // Ratio, requested cutoff, transition band in percent and gain.
        std::snprintf (text, sizeof (text), "conv %d/%d f=%.6f t=%.6f g=%g", c->getUpFactor(), c->getDownFactor(),
                       c->getFilter().getReqNormFreq(), c->getFilter().getReqTransBand(), c->getFilter().getReqGain());
        return text;
    }
    if (auto* u = dynamic_cast<const CDSPHBUpsampler*> (stage))
        return "hbup " + std::to_string (u->getKernelLen());
    if (auto* d = dynamic_cast<const CDSPHBDownsampler*> (stage))
        return "hbdown " + std::to_string (d->getKernelLen());
    if (auto* f = dynamic_cast<const CDSPFracInterpolator*> (stage))
    {
        if (f->isWhole())
            std::snprintf (text, sizeof (text), "interp %d:%d x%d", f->getSrcStep(), f->getDstStep(), f->getBank().getFilterLen());
        else
            std::snprintf (text, sizeof (text), "interp poly x%d", f->getBank().getFilterLen());
        return text;
    }
    // Any other stage type.
    return "?";
}

struct PlanCase { double src, dst; std::vector<std::string> stages; };

class StagePlanTest : public ::testing::TestWithParam<PlanCase> {};

TEST_P (StagePlanTest, PlansTheListedStages)
{
    const auto& c = GetParam();
    CDSPResampler24 resampler (c.src, c.dst, 4096);
    ASSERT_TRUE (resampler.isValid());

    std::vector<std::string> stages;
    for (int i = 0; i < resampler.getStageCount(); ++i)
        stages.push_back (describe (resampler.getStage (i)));

    EXPECT_EQ (stages, c.stages);
}

// 192000 to 22050: two half-band downsamplers reach 48000, the 1/1 filter runs at gain 0.25 to
// undo their gain of 2 each, and 320:147 interpolation reaches 22050. 44100 to 192000 goes ×2,
// 147:80, ×2 with a 4.642857 % band, then half-band up.
INSTANTIATE_TEST_SUITE_P (RatePairs, StagePlanTest, ::testing::Values (
    PlanCase { 44100, 44100, {} },
    PlanCase { 44100, 48000, { "conv 2/1 f=0.500000 t=2.000000 g=2", "interp 147:80 x24" } },
    PlanCase { 48000, 44100, { "conv 2/1 f=0.459375 t=2.000000 g=2", "interp 320:147 x24" } },
    PlanCase { 44100, 88200, { "conv 2/1 f=0.500000 t=2.000000 g=2" } },
    PlanCase { 44100, 176400, { "conv 2/1 f=0.500000 t=2.000000 g=2", "hbup 11" } },
    PlanCase { 16000, 96000, { "conv 3/1 f=0.333333 t=2.000000 g=3", "hbup 8" } },
    PlanCase { 96000, 48000, { "conv 1/2 f=0.500000 t=2.000000 g=1" } },
    PlanCase { 96000, 32000, { "conv 1/3 f=0.333333 t=2.000000 g=1" } },
    PlanCase { 96000, 64000, { "conv 2/3 f=0.333333 t=2.000000 g=2" } },
    PlanCase { 32000, 48000, { "conv 3/2 f=0.333333 t=2.000000 g=3" } },
    PlanCase { 64000, 48000, { "conv 3/4 f=0.250000 t=2.000000 g=3" } },
    PlanCase { 192000, 44100, { "hbdown 11", "conv 1/1 f=0.459375 t=2.000000 g=0.5", "interp 320:147 x24" } },
    PlanCase { 384000, 48000, { "hbdown 6", "hbdown 11", "conv 1/2 f=0.500000 t=2.000000 g=0.25" } },
    PlanCase { 288000, 48000, { "hbdown 8", "conv 1/3 f=0.333333 t=2.000000 g=0.5" } },
    PlanCase { 192000, 22050, { "hbdown 6", "hbdown 11", "conv 1/1 f=0.459375 t=2.000000 g=0.25", "interp 320:147 x24" } },
    PlanCase { 44100, 192000, { "conv 2/1 f=0.500000 t=2.000000 g=2", "interp 147:80 x24",
                                "conv 2/1 f=0.500000 t=4.642857 g=2", "hbup 11" } }));

struct RatePair { double src, dst; };

class ResamplerSignalTest : public ::testing::TestWithParam<RatePair> {};

TEST_P (ResamplerSignalTest, SinesKeepFrequencyLevelAndTime)
{
    const auto [src, dst] = GetParam();
    // One second: the input has as many samples as the source rate.
    const int inLen = (int) src;   // one second
    const int outLen = convertedLength (src, dst, inLen);
    const double lowerNyquist = 0.5 * std::min (src, dst);

    // 1000 Hz, near a quarter and 90 % of the lower rate: for 44100 to 48000 that is 1000, 11032
    // and 19845 Hz.
    for (double frequency : { 1000.0, 0.5 * lowerNyquist + 7.0, 0.9 * lowerNyquist })
    {
        frequency = std::round (frequency);
        const auto in = sine (inLen, frequency, src);
        std::vector<float> out ((size_t) outLen);
        // The whole second goes in as one block.
        CDSPResampler24 resampler (src, dst, inLen);
        ASSERT_TRUE (resampler.oneshot (in.data(), inLen, out.data(), outLen));

        // Measured well away from both ends, where the sine starts and stops abruptly.
        const int start = std::min (6000, outLen / 8), length = outLen - 2 * start;
        const auto tone = spectrum::toneAt (out.data(), start, length, frequency / dst);
        // Level relative to the input's 0.5, within 0.001 dB.
        EXPECT_NEAR (spectrum::toDb (std::abs (tone) / 0.5), 0.0, 0.001) << frequency;

        // Time aligned: the phase at `start` is that of the input sine at the same time.
        const double expected = 2.0 * M_PI * frequency * start / dst - M_PI / 2.0;
        EXPECT_NEAR (std::remainder (std::arg (tone) - expected, 2.0 * M_PI), 0.0, 1e-5) << frequency;

        // Same frequency: no phase drift between the two halves of the measured span.
        const int half = length / 2;
        const auto first = spectrum::toneAt (out.data(), start, half, frequency / dst);
        const auto second = spectrum::toneAt (out.data(), start + half, half, frequency / dst);
        const double drift = std::remainder (std::arg (second) - std::arg (first) - 2.0 * M_PI * frequency * half / dst, 2.0 * M_PI);
        // Dividing the phase left over by 2π·half/dst turns it into a frequency error in Hz.
        EXPECT_NEAR (drift / (2.0 * M_PI * half / dst), 0.0, 1e-5) << "Hz off at " << frequency;
    }
}

TEST_P (ResamplerSignalTest, ConstantInGivesTheSameConstantOut)
{
    const auto [src, dst] = GetParam();
    const int inLen = 50000;
    const int outLen = convertedLength (src, dst, inLen);
    const std::vector<float> in ((size_t) inLen, 0.25f);
    std::vector<double> out ((size_t) outLen);
    // Float in, double out.
    CDSPResampler24 resampler (src, dst, 4096);
    ASSERT_TRUE (resampler.oneshot (in.data(), inLen, out.data(), outLen));

    // Only the middle half, away from both ends.
    for (int i = outLen / 4; i < 3 * outLen / 4; ++i)
        ASSERT_NEAR (out[(size_t) i], 0.25, 1e-8) << i;
}

TEST_P (ResamplerSignalTest, ProcessInAnyBlocksEqualsOneshot)
{
    const auto [src, dst] = GetParam();
    const int inLen = 20000;
    const auto in = sine (inLen, 440.0, src);
    const int outLen = convertedLength (src, dst, inLen);
    std::vector<double> reference ((size_t) outLen);
    // The reference comes from one call with the whole input.
    CDSPResampler24 (src, dst, inLen).oneshot (in.data(), inLen, reference.data(), outLen);

    // Block by block, then the tail pushed out with zeros.
    CDSPResampler24 resampler (src, dst, 1000);
    // Fixed seed: block lengths from 1 to 1000 vary but repeat on every run.
    std::mt19937 random (7);
    std::vector<double> streamed, block;
    size_t pos = 0;
    while ((int) streamed.size() < outLen)
    {
        const int l = (int) (random() % 1000) + 1;
        block.assign ((size_t) l, 0.0);
        // Past the input's end the block stays zeros, which pushes the tail out.
        for (int i = 0; i < l && pos + (size_t) i < in.size(); ++i)
            block[(size_t) i] = in[pos + (size_t) i];
        pos += (size_t) l;

        double* op = nullptr;
        const int n = resampler.process (block.data(), l, op);
        // Any block up to 1000, the length given at construction, stays within the bound for 1000.
        ASSERT_LE (n, resampler.getMaxOutLen (1000));
        streamed.insert (streamed.end(), op, op + n);
    }

    for (int i = 0; i < outLen; ++i)
        ASSERT_NEAR (streamed[(size_t) i], reference[(size_t) i], 1e-6) << i;
}

// 88200 to 47999 exercises the polynomial bank; 384000 to 11025 the most stages.
INSTANTIATE_TEST_SUITE_P (RatePairs, ResamplerSignalTest, ::testing::Values (
    RatePair { 44100, 48000 }, RatePair { 48000, 44100 }, RatePair { 44100, 96000 }, RatePair { 96000, 44100 },
    RatePair { 44100, 176400 }, RatePair { 192000, 44100 }, RatePair { 44100, 192000 }, RatePair { 32000, 48000 },
    RatePair { 96000, 32000 }, RatePair { 16000, 96000 }, RatePair { 8000, 44100 }, RatePair { 44100, 22050 },
    RatePair { 88200, 47999 }, RatePair { 384000, 11025 }));

TEST (Resampler, OneSecondAt44100GivesExactly48000Samples)
{
    const auto in = sine (44100, 1000.0, 44100.0);
    // 10 extra samples preset to -1 reveal any write past the requested length.
    std::vector<float> out (48000 + 10, -1.0f);
    CDSPResampler24 resampler (44100.0, 48000.0, 44100);
    ASSERT_TRUE (resampler.oneshot (in.data(), 44100, out.data(), 48000));
    EXPECT_EQ (out[48000], -1.0f);   // nothing written past the requested length
    EXPECT_NE (out[47999], -1.0f);
}

TEST (Resampler, EqualRatesCopyAndPadWithZeros)
{
    const std::vector<float> in { 1.0f, -2.0f, 3.5f };
    std::vector<double> out (6, 9.0);
    // No stages at equal rates; the block length 2 is shorter than the three inputs.
    CDSPResampler24 resampler (48000.0, 48000.0, 2);
    EXPECT_EQ (resampler.getStageCount(), 0);
    ASSERT_TRUE (resampler.oneshot (in.data(), 3, out.data(), 6));
    // Input copied as it is, the rest of the output zero.
    EXPECT_EQ (out, (std::vector<double> { 1.0, -2.0, 3.5, 0.0, 0.0, 0.0 }));
}

TEST (Resampler, LongerOutputIsFilledWithSilenceAfterTheTail)
{
    // 1000 inputs give about 1089 outputs at 48000; from 10000 on only exact zeros may follow.
    const auto in = sine (1000, 1000.0, 44100.0);
    std::vector<float> out (20000, 1.0f);
    CDSPResampler24 resampler (44100.0, 48000.0, 1000);
    ASSERT_TRUE (resampler.oneshot (in.data(), 1000, out.data(), 20000));
    for (int i = 10000; i < 20000; ++i)
        ASSERT_EQ (out[(size_t) i], 0.0f) << i;
}

TEST (Resampler, CanBeReusedAfterOneshot)
{
    const auto in = sine (5000, 3000.0, 48000.0);
    std::vector<float> first (4594), second (4594);
    CDSPResampler24 resampler (48000.0, 44100.0, 512);
    ASSERT_TRUE (resampler.oneshot (in.data(), 5000, first.data(), 4594));
    // The second call must start from the same state as the first.
    ASSERT_TRUE (resampler.oneshot (in.data(), 5000, second.data(), 4594));
    EXPECT_EQ (first, second);
}

struct BadCase { const char* name; double src, dst; int maxInLen; };

class BadResamplerTest : public ::testing::TestWithParam<BadCase> {};

TEST_P (BadResamplerTest, IsRefusedWithoutCrashOrHang)
{
    const auto& c = GetParam();
    CDSPResampler24 resampler (c.src, c.dst, c.maxInLen);
    // A refused resampler has no stages, returns no outputs from process, and fails oneshot after
    // zeroing the output.
    EXPECT_FALSE (resampler.isValid()) << c.name;
    EXPECT_EQ (resampler.getStageCount(), 0);

    std::vector<double> in (64, 1.0);
    double* op = nullptr;
    EXPECT_EQ (resampler.process (in.data(), 64, op), 0);

    std::vector<float> out (100, 7.0f);
    EXPECT_FALSE (resampler.oneshot (in.data(), 64, out.data(), 100));
    EXPECT_EQ (out, std::vector<float> (100, 0.0f));
}

// Ratios of 1000 up and 10000 down are past the planner; block lengths 0 and 2^28 are refused.
INSTANTIATE_TEST_SUITE_P (Inputs, BadResamplerTest, ::testing::Values (
    BadCase { "zero source rate", 0.0, 48000.0, 1024 },
    BadCase { "zero destination rate", 44100.0, 0.0, 1024 },
    BadCase { "negative source rate", -44100.0, 48000.0, 1024 },
    BadCase { "negative destination rate", 44100.0, -48000.0, 1024 },
    BadCase { "infinite rate", std::numeric_limits<double>::infinity(), 48000.0, 1024 },
    BadCase { "NaN rate", 44100.0, std::numeric_limits<double>::quiet_NaN(), 1024 },
    BadCase { "ratio beyond the planner up", 100.0, 100000.0, 1024 },
    BadCase { "ratio beyond the planner down", 1000000.0, 100.0, 1024 },
    BadCase { "no input block", 44100.0, 48000.0, 0 },
    BadCase { "input block too large", 44100.0, 192000.0, 1 << 28 }));

TEST (Resampler, ZeroLengthSignalsFail)
{
    CDSPResampler24 resampler (44100.0, 48000.0, 1024);
    std::vector<float> in (10, 1.0f), out (10, 3.0f);
    EXPECT_FALSE (resampler.oneshot (in.data(), 0, out.data(), 10));
    // A failed call still zeroes the output.
    EXPECT_EQ (out, std::vector<float> (10, 0.0f));
    EXPECT_FALSE (resampler.oneshot (in.data(), 10, out.data(), 0));
    EXPECT_FALSE (resampler.oneshot (in.data(), -5, out.data(), 10));
    // Explicit template arguments, since nullptr alone gives no input sample type.
    EXPECT_FALSE ((resampler.oneshot<float, float> (nullptr, 10, out.data(), 10)));
}

TEST (Resampler, ExtremeButSupportedRatiosFinish)
{
    // 256 times up and down, and whole ratios at rates as low as 1 and 7.
    for (const RatePair pair : { RatePair { 1000.0, 256000.0 }, RatePair { 256000.0, 1000.0 }, RatePair { 1.0, 3.0 }, RatePair { 7.0, 1.0 } })
    {
        // Blocks of 64, far below the 300 inputs.
        CDSPResampler24 resampler (pair.src, pair.dst, 64);
        ASSERT_TRUE (resampler.isValid()) << pair.src << " " << pair.dst;
        std::vector<float> in (300, 0.5f);
        std::vector<float> out ((size_t) convertedLength (pair.src, pair.dst, 300));
        EXPECT_TRUE (resampler.oneshot (in.data(), 300, out.data(), (int) out.size()));
    }
}

TEST (Resampler, ThreadsConvertingAtOnceShareTheCachesSafely)
{
    const std::vector<RatePair> pairs { { 44100, 48000 }, { 48000, 44100 }, { 22050, 44100 }, { 96000, 44100 },
                                        { 44100, 192000 }, { 88200, 47999 }, { 32000, 48000 }, { 192000, 44100 } };
    const auto in = sine (30000, 1234.0, 44100.0);

    // References are computed first, on this thread only.
    std::vector<std::vector<float>> references;
    for (const auto& p : pairs)
    {
        std::vector<float> out ((size_t) convertedLength (p.src, p.dst, 30000));
        CDSPResampler24 (p.src, p.dst, 30000).oneshot (in.data(), 30000, out.data(), (int) out.size());
        references.push_back (out);
    }

    std::atomic<int> mismatches { 0 };
    std::vector<std::thread> threads;

    for (int t = 0; t < 8; ++t)
    {
        threads.emplace_back ([&, t]
        {
            for (int round = 0; round < 6; ++round)
            {
                // Thread t in round r converts pair (t + r) mod 8, so each pair runs on several
                // threads at once.
                const size_t index = (size_t) (t + round) % pairs.size();
                // Each round also designs and releases a filter of cutoff 0.3 + 0.0001·(10t + r),
                // which no other round requests.
                const auto& p = pairs[index];

                // A filter of its own now and then, so designs race with lookups and evictions.
                lowPass (0.3 + 0.0001 * (t * 10 + round), 20.0, 1.0).unref();

                std::vector<float> out (references[index].size());
                // The block length 1000 + 100t differs per thread, yet output must match the
                // reference within 1e-6.
                CDSPResampler24 resampler (p.src, p.dst, 1000 + 100 * t);
                resampler.oneshot (in.data(), 30000, out.data(), (int) out.size());

                for (size_t i = 0; i < out.size(); ++i)
                    if (std::abs (out[i] - references[index][i]) > 1e-6f)
                    {
                        // At most one count per conversion; atomic because every thread adds to
                        // it.
                        ++mismatches;
                        break;
                    }
            }
        });
    }

    // All threads finish before the count is read.
    for (auto& thread : threads)
        thread.join();

    EXPECT_EQ (mismatches.load(), 0);
}
} // namespace
