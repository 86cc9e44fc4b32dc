/*
 * Tests the filter object against a model written out independently of it, and pins down its mode
 * handling, clamps, recovery from non-finite values, loop-width bit equality and display copy. For
 * the basic modes, basicStages turns a mode's menu name and resonance into a list of sections.
 * sectionMagnitude gives each section's bilinear-transformed analog magnitude, and
 * channelFrequency moves each section's frequency per channel by the spread. Their product must
 * match the filter's own complex response within 0.1 dB. The other tests drive process() directly
 * and read the engine state it reports.
 */
#include "FilterMeasurement.h"
#include "dsp/core/ZELRunDesignKernels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
using namespace filtertest;
using cd = std::complex<double>;

// lp, hp, bp and notch are second-order sections, lp1 and hp1 first-order, and peak a peaking
// section that uses gainDb.
enum class Kind { lp, hp, bp, notch, peak, lp1, hp1 };

// One section of the model: its frequency is the cutoff times frequencyFactor, and gainDb is read
// only for peak sections.
struct StageSetting
{
    Kind kind;
    double frequencyFactor;
    double q;
    double gainDb;
};

/** The basic modes written out from the resonance law, spread factors and stage table. */
std::vector<StageSetting> basicStages (int mode, double r)
{
    // Resonance law: r = 0 gives the Butterworth Q 0.70710677, r >= 1 gives 36, and between them Q
    // rises exponentially; r = 0.4 gives 0.70710677 + (6.3096 - 1) / 99 * 35.292892, about 2.600.
    const double Q = r == 0.0 ? 0.70710677 : (r >= 1.0 ? 36.0 : 0.70710677 + (std::pow (100.0, r) - 1.0) / 99.0 * 35.292892);
    // qx runs from 0 at r = 0 to 35.292892 at r = 1, so each k below starts at 0.70710677 and the
    // table factors times it give the Butterworth Qs of that order.
    const double qx = Q - 0.70710677;
    const double k2 = std::sqrt (0.49999997 + qx * 24.955845 / 35.292892);
    const double k3 = std::pow (0.35355338 + qx * 16.61701 / 35.292892, 1.0 / 3.0);
    const double k4 = std::pow (0.24999999 + qx * 12.477922 / 35.292892, 0.25);
    // Peak gain in dB, 20 log10 Q + 3.0103 floored at 0: about 0 at Q = 0.70710677 and about 34.1
    // dB at Q = 36.
    const double gp = std::max (0.0, 20.0 * std::log10 (Q) + 3.0103002);
    // P widens a Q value for the peak sections; P (0.70710677) is (0.5 * 0.70710677 + 1.414) *
    // 0.5, about 0.884.
    auto P = [] (double q) { return ((((q / 0.70710677) - 1.0) * 0.5 / 63.0 + 0.5) * q + 1.414) * 0.5; };

    // Read from the menu name ("LP 24": a low-pass of slope 24 dB per octave), not from the
    // mode table, so the table is checked too.
    const std::string name = ZELFilterModes::modes[(size_t) mode].name;
    const std::string prefix = name.substr (0, 2);
    // "LP 24" gives prefix "LP", slope 24 and order 2, two sections; a name without a space gives
    // slope 0.
    const int slope = name.find (' ') != std::string::npos ? std::atoi (name.c_str() + name.find (' ') + 1) : 0;
    // Any prefix other than LP or HP is modelled as band-pass; the Notch and Peak names return
    // before the switch below.
    const Kind k = prefix == "LP" ? Kind::lp : (prefix == "HP" ? Kind::hp : Kind::bp);
    const int order = slope / 12; // 1: 2nd order, 2: 4th, 3: 6th, 4: 8th

    // Slope 6 gives order 0, so these get a first-order section plus a peak at the cutoff; at r =
    // 0 gp is 0, and a = 1 makes the peak's numerator equal its denominator, so it is flat.
    if (name == "LP 6" || name == "HP 6")
        return { { k == Kind::lp ? Kind::lp1 : Kind::hp1, 1, 0.70710677, 0 }, { Kind::peak, 1, qx * 0.70710677 / 13.435029 + 0.70710677, gp } };
    // Two notches at the cutoff with fourth-order Butterworth Qs that grow to twice their size at
    // r = 1, plus peaks an octave above and below.
    if (name == "Notch 1")
        return { { Kind::notch, 1, 0.5411961 + qx * 0.5411961 / 35.292892, 0 }, { Kind::notch, 1, 1.306563 + qx * 1.306563 / 35.292892, 0 },
                 { Kind::peak, 2, P (0.5 * Q), gp }, { Kind::peak, 0.5, P (0.5 * Q), gp } };
    if (name == "Notch 2")
        return { { Kind::notch, 2, 0.70710677, 0 }, { Kind::notch, 0.5, 0.70710677, 0 }, { Kind::peak, 1, P (0.25 * Q), gp + 3.0 } };
    if (name == "Peak")
    {
        // Half the gain goes to each of two peaks at the cutoff, so together they reach 20 log10
        // Q, floored at 0.
        const double g = std::max (0.0, 20.0 * std::log10 (Q)) * 0.5;
        return { { Kind::peak, 1, P (1.5 * 0.76536691 * k2), g }, { Kind::peak, 1, P (1.5 * 1.84775913 * k2), g } };
    }

    switch (order)
    {
        case 1: return { { k, 1, Q, 0 } };
        case 2: return { { k, 1, 0.76536691 * k2, 0 }, { k, 1, 1.84775913 * k2, 0 } };
        case 3: return { { k, 1, 0.73205084 * k3, 0 }, { k, 1, k3, 0 }, { k, 1, 2.7320518 * k3, 0 } };
        default: return { { k, 1, 0.7209599 * k4, 0 }, { k, 1, 0.8504301 * k4, 0 }, { k, 1, 1.2727587 * k4, 0 }, { k, 1, 3.6245112 * k4, 0 } };
    }
}

/** Magnitude of one bilinear-transformed analog section at f for a section frequency f0. */
double sectionMagnitude (const StageSetting& s, double f0, double f, double fs)
{
    // f0 is clamped to 1 Hz to Nyquist, and both frequencies are prewarped, so at f = f0 omega is
    // 1 and the analog prototype is read at its own centre.
    f0 = std::clamp (f0, 1.0, fs * 0.5);
    const double omega = std::tan (3.141592653589793 * f / fs) / std::tan (3.141592653589793 * f0 / fs);
    const cd jw (0.0, omega);
    const cd one (1.0, 0.0);

    switch (s.kind)
    {
        case Kind::lp: return std::abs (one / (jw * jw + jw / s.q + one));
        case Kind::hp: return std::abs (jw * jw / (jw * jw + jw / s.q + one));
        case Kind::bp: return std::abs (jw / (jw * jw + jw / s.q + one));
        case Kind::notch: return std::abs ((jw * jw + one) / (jw * jw + jw / s.q + one));
        case Kind::lp1: return std::abs (one / (jw + one));
        case Kind::hp1: return std::abs (jw / (jw + one));
        case Kind::peak:
        {
            // a = 10^(gainDb / 40); at omega = 1 the ratio is a squared, the full gainDb.
            const double a = std::pow (10.0, s.gainDb / 40.0);
            return std::abs ((jw * jw + jw * (a / s.q) + one) / (jw * jw + jw / (a * s.q) + one));
        }
    }
    return 0.0;
}

// Positive spread raises the right channel by twice the spread and lowers the left by half of it:
// 1000 Hz at 0.5 gives right 2000, left 750; at -0.3 it gives left 1600, right 850. Both results
// are clamped to 2.5 Hz .. 0.4975 fs.
double channelFrequency (double f, double spread, bool right, double fs)
{
    double l = f, r = f;
    if (spread > 0) { r = f + 2 * f * spread; l = f - 0.5 * f * spread; }
    if (spread < 0) { l = f - 2 * f * spread; r = f + 0.5 * f * spread; }
    return std::clamp (right ? r : l, 2.5, fs * 0.5 * 0.995);
}

struct BasicCase
{
    int mode;
    float resonance;
    float spread;
};

class BasicModeLaws : public ::testing::TestWithParam<BasicCase>
{
};
} // namespace

TEST_P (BasicModeLaws, ResponseFollowsTheStageTable)
{
    const auto p = GetParam();
    const double fs = sampleRate;
    const float cutoff = 1000.0f;

    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    settle (filter, { p.mode, cutoff, p.resonance, p.spread, 0.0f });

    const auto stages = basicStages (p.mode, p.resonance);
    // The filter must build exactly as many basic sections as the model lists for this mode.
    EXPECT_EQ (filter.getBasicStageCount(), (int) stages.size());

    for (double f : { 100.0, 700.0, 1000.0, 1500.0, 3000.0, 12000.0 })
    {
        std::complex<float> l, r;
        filter.getComplexResponseForFrequency ((float) f, l, r);

        for (int channel = 0; channel < 2; ++channel)
        {
            double expected = 1.0;
            for (const auto& s : stages)
                expected *= sectionMagnitude (s, channelFrequency (cutoff * s.frequencyFactor, p.spread, channel == 1, fs), f, fs);

            const double actual = std::abs (channel == 0 ? l : r);
            // Model points below -100 dB are skipped: there a 0.1 dB tolerance would compare
            // rounding residue.
            if (toDb (expected) < -100.0)
                continue;

            EXPECT_NEAR (toDb (expected), toDb (actual), 0.1)
                << "mode " << p.mode << " r " << p.resonance << " spread " << p.spread << " channel " << channel << " at " << f << " Hz";
        }
    }
}

// Every Basic-family mode at resonances 0, 0.4 and 1, with spread 0.5 in even modes and -0.3 in
// odd ones, so both spread directions are covered.
INSTANTIATE_TEST_SUITE_P (EveryBasicMode, BasicModeLaws, ::testing::ValuesIn ([]
{
    std::vector<BasicCase> cases;
    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        if (ZELFilterModes::familyOf (mode) == ZELFilterModes::Family::Basic)
            for (float r : { 0.0f, 0.4f, 1.0f })
                cases.push_back ({ mode, r, mode % 2 == 0 ? 0.5f : -0.3f });
    return cases;
}()));

TEST (FilterObjectLaws, ZeroResonanceGivesButterworthSectionsAndFullResonanceQ36)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, (float) blockSize);
    settle (filter, { 2, 1000.0f, 0.0f, 0.0f, 0.0f }, 512);
    // At zero resonance the Qs are the table factors times 0.70710677: 0.76536691 and 1.84775913
    // give the fourth-order Butterworth pair.
    EXPECT_NEAR (filter.getBasicStageQ (0), 0.5411961f, 2.0e-6f);
    EXPECT_NEAR (filter.getBasicStageQ (1), 1.3065630f, 2.0e-6f);

    settle (filter, { 4, 1000.0f, 0.0f, 0.0f, 0.0f }, 512);
    // Four sections at zero resonance: k4 is 0.25^0.25 = 0.70710677, so 0.7209599 * k4 is
    // 0.5097956, and so on.
    EXPECT_NEAR (filter.getBasicStageQ (0), 0.5097956f, 2.0e-6f);
    EXPECT_NEAR (filter.getBasicStageQ (1), 0.6013449f, 2.0e-6f);
    EXPECT_NEAR (filter.getBasicStageQ (2), 0.8999762f, 2.0e-6f);
    EXPECT_NEAR (filter.getBasicStageQ (3), 2.5629154f, 2.0e-6f);

    settle (filter, { 1, 1000.0f, 1.0f, 0.0f, 0.0f }, 512);
    EXPECT_EQ (filter.getBasicStageQ (0), 36.0f);

    // Negative resonance in a basic mode is clamped to 0 first.
    settle (filter, { 1, 1000.0f, -0.7f, 0.0f, 0.0f }, 512);
    // A clamp to 0 must give exactly the r == 0 branch's Q, not a value from the exponential law.
    EXPECT_EQ (filter.getBasicStageQ (0), 0.70710677f);
}

TEST (FilterObjectModes, FirstBlockIsAModeChangeEvenInModeZero)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, 64.0f);
    // selectedMode is -1 after preparation, so the first block differs from it even when mode 0 is
    // asked for.
    EXPECT_EQ (filter.getEngineState().selectedMode, -1);
    float l[64] = {}, r[64] = {};
    filter.process (0, 1000.0f, 0.0f, 0.0f, 0.0f, l, r, 64);
    EXPECT_EQ (filter.getEngineState().selectedMode, 0);
    EXPECT_TRUE (filter.getEngineState().engineChanged);
}

TEST (FilterObjectModes, OutOfRangeModeIsClampedAndDoesNotResetEveryBlock)
{
    // A mode past the table runs as the last mode, block after block, exactly as a filter told
    // the last mode: a reset every block would drop the state the engine built up.
    ZELOrvelFilter filter, reference;
    filter.prepareToPlay (sampleRate, 64.0f);
    reference.prepareToPlay (sampleRate, 64.0f);
    float l[64], r[64], refL[64], refR[64];

    for (int block = 0; block < 21; ++block)
    {
        for (int i = 0; i < 64; ++i)
            l[i] = r[i] = refL[i] = refR[i] = (float) std::sin (0.05 * (block * 64 + i));

        // Sixteen past the end of the table; the reference is told the last mode itself, and both
        // outputs must match bit for bit.
        filter.process (ZELFilterModes::numModes + 16, 1000.0f, 0.5f, 0.0f, 0.0f, l, r, 64);
        reference.process (ZELFilterModes::lastMode, 1000.0f, 0.5f, 0.0f, 0.0f, refL, refR, 64);
        EXPECT_EQ (filter.getEngineState().selectedMode, ZELFilterModes::lastMode);
        EXPECT_EQ (filter.getEngineState().engineChanged, block == 0) << block;
        // Cleared each block, so engineChanged turning true after block 0 would mean a reset
        // happened.
        filter.clearEngineChanged();

        for (int i = 0; i < 64; ++i)
        {
            ASSERT_EQ (l[i], refL[i]) << block << " " << i;
            ASSERT_EQ (r[i], refR[i]) << block << " " << i;
        }
    }
}

TEST (FilterObjectModes, ChangingModeWithinAFamilyResetsEveryEngine)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, 64.0f);
    float l[64], r[64];
    std::fill (l, l + 64, 0.5f);
    std::fill (r, r + 64, 0.5f);
    filter.process (2, 1000.0f, 0.5f, 0.0f, 0.0f, l, r, 64);
    // After a block of 0.5 the first stage holds non-zero state.
    ASSERT_NE (filter.getBasicStage (0).getKernel (0, 0).s1, 0.0);

    filter.clearEngineChanged();
    std::fill (l, l + 64, 0.0f);
    std::fill (r, r + 64, 0.0f);
    filter.process (3, 1000.0f, 0.5f, 0.0f, 0.0f, l, r, 64);
    EXPECT_TRUE (filter.getEngineState().engineChanged);
    // The input is silent, so any state carried over from mode 2 would leave a non-zero last
    // sample.
    EXPECT_EQ (l[63], 0.0f);
}

TEST (FilterObjectModes, FamiliesAndClampsFollowTheMode)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, 64.0f);
    float l[64] = {}, r[64] = {};
    // Each row: mode, expected family, and the resonance and morph given and reported. The rows
    // show modes 16/17, 37/38 and 50/51 on family edges, and which families keep negative values.
    const struct { int mode; int family; float resonanceIn, resonanceOut, morphIn, morphOut; } cases[] = {
        { 16, 0, -0.5f, 0.0f, -0.5f, 0.0f }, { 17, 1, 2.0f, 1.0f, -1.0f, 0.0f }, { 37, 1, 0.5f, 0.5f, 1.5f, 1.0f },
        { 38, 2, -0.5f, -0.5f, -0.5f, 0.0f }, { 50, 2, -2.0f, -1.0f, 0.5f, 0.5f }, { 51, 3, -0.5f, -0.5f, -0.5f, -0.5f },
    };

    for (const auto& c : cases)
    {
        filter.process (c.mode, 1000.0f, c.resonanceIn, 0.0f, c.morphIn, l, r, 64);
        EXPECT_EQ (filter.getEngineState().family, c.family) << c.mode;
        EXPECT_EQ (filter.getEngineState().resonance, c.resonanceOut) << c.mode;
        EXPECT_EQ (filter.getEngineState().morph, c.morphOut) << c.mode;
    }
}

TEST (FilterObjectModes, NonFiniteStateIsDetectedAndResetClearsIt)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, 64.0f);
    float l[64], r[64];
    std::fill (l, l + 64, 0.5f);
    std::fill (r, r + 64, 0.5f);
    filter.process (1, 1000.0f, 0.5f, 0.0f, 0.0f, l, r, 64);
    EXPECT_FALSE (filter.hasNonFiniteState());

    l[0] = std::numeric_limits<float>::quiet_NaN();
    // One NaN input sample is enough to make the state non-finite.
    filter.process (1, 1000.0f, 0.5f, 0.0f, 0.0f, l, r, 64);
    EXPECT_TRUE (filter.hasNonFiniteState());

    filter.resetEngines();
    EXPECT_FALSE (filter.hasNonFiniteState());
}

TEST (FilterObjectModes, NonFiniteControlsKeepThePreviousValues)
{
    ZELOrvelFilter filter;
    filter.prepareToPlay (sampleRate, 64.0f);
    const float nan = std::numeric_limits<float>::quiet_NaN();

    for (int mode : { 1, 18, 38, 51 })
    {
        float l[64], r[64];
        std::fill (l, l + 64, 0.5f);
        std::fill (r, r + 64, 0.5f);
        filter.process (mode, 1000.0f, 0.5f, 0.0f, 0.5f, l, r, 64);
        // NaN cutoff, resonance and morph and infinite spread follow a block with finite values,
        // which the filter must keep.
        filter.process (mode, nan, nan, std::numeric_limits<float>::infinity(), nan, l, r, 64);
        EXPECT_FALSE (filter.hasNonFiniteState()) << mode;
        EXPECT_TRUE (std::isfinite (l[63]) && std::isfinite (r[63])) << mode;
    }
}

/** While cutoff, resonance, spread and morph glide, every biquad-based mode renders the same bits
    with the designs' AVX loops (two samples per vector) as with their SSE2 loops, at the sample
    rates the renders cover, in blocks whose runs of designs have odd lengths. */
TEST (FilterObjectModes, SweepsRenderTheSameBitsWithEitherWidthOfDesignLoops)
{
    // Without AVX there is no wide loop to compare, so the test is skipped.
    if (! ZELRunDesignKernels::wideAvailable())
        GTEST_SKIP() << "the processor has no AVX";

    constexpr int length = 3000;
    // Block lengths include 1, odd lengths and 511, below the prepared 512, so runs of designs end
    // at odd sample counts.
    constexpr int blocks[] = { 256, 37, 1, 129, 300, 16, 511 };

    auto render = [&] (int mode, float rate, bool wide)
    {
        // allowWide is switched globally, so it is set back to true before returning, for later
        // renders and tests.
        ZELRunDesignKernels::allowWide (wide);
        ZELOrvelFilter filter;
        filter.prepareToPlay (rate, 512.0f);
        std::vector<float> out ((size_t) (2 * length));

        for (int i = 0; i < length; ++i)
        {
            // The left half is a sine plus a repeating step pattern from (i * 7919) % 13, within
            // ±0.1; the right half is a cosine.
            out[(size_t) i] = 0.5f * (float) std::sin (0.013 * i) + 0.1f * (float) ((i * 7919) % 13 - 6) / 6.0f;
            out[(size_t) (length + i)] = 0.4f * (float) std::cos (0.021 * i);
        }

        for (int start = 0, b = 0; start < length; ++b)
        {
            const int n = std::min (blocks[b % 7], length - start);
            // position cycles 0 .. 1 over nine blocks: cutoff 40 * 300^position sweeps 40 Hz to 12
            // kHz while resonance falls 1 to 0, spread moves -0.5 to 0.5 and morph 0 to 1.
            const float position = (float) (b % 9) / 8.0f;
            filter.process (mode, 40.0f * std::pow (300.0f, position), 1.0f - position, position - 0.5f, position,
                            out.data() + start, out.data() + length + start, n);
            start += n;
        }

        ZELRunDesignKernels::allowWide (true);
        return out;
    };

    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
    {
        const auto family = ZELFilterModes::familyOf (mode);

        if (family != ZELFilterModes::Family::Basic && family != ZELFilterModes::Family::Morph)
            continue;

        for (float rate : { 44100.0f, 96000.0f })
        {
            const auto avx = render (mode, rate, true);
            const auto sse2 = render (mode, rate, false);
            // memcmp demands identical bits, not closeness.
            EXPECT_EQ (std::memcmp (avx.data(), sse2.data(), avx.size() * sizeof (float)), 0)
                << ZELFilterModes::modes[(size_t) mode].name << " at " << rate << " Hz";
        }
    }
}

TEST (FilterObjectCopy, DisplayCopyGivesTheLiveResponse)
{
    ZELOrvelFilter live;
    live.prepareToPlay (sampleRate, (float) blockSize);
    // The display filter is never prepared; copyResponseStateFrom alone must make it report the
    // live mode and magnitudes within 1e-6.
    ZELOrvelFilter display;

    for (int mode : { 4, 18, 44, 55 })
    {
        settle (live, { mode, 800.0f, 0.4f, 0.3f, 0.4f }, 4096);
        display.copyResponseStateFrom (live);
        EXPECT_EQ (display.getEngineState().selectedMode, mode);

        for (float f : { 100.0f, 800.0f, 5000.0f })
        {
            std::complex<float> l1, r1, l2, r2;
            live.getComplexResponseForFrequency (f, l1, r1);
            display.getComplexResponseForFrequency (f, l2, r2);
            EXPECT_NEAR (std::abs (l1), std::abs (l2), 1.0e-6f) << mode << " " << f;
            EXPECT_NEAR (std::abs (r1), std::abs (r2), 1.0e-6f) << mode << " " << f;
        }
    }
}
