// The plate reverb: line lengths and slot counts, the first output samples of an impulse, exact
// silence, the decay diffusion, the counter's wrap, the decay rate of the tail, and the handles
// that cannot run (unusable rates, a line without storage; failed allocations are in
// memory/ZDSPPlateVerbOutOfMemoryTests.cpp).
#include "dspfunctions/reverb/PlateVerb.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <type_traits>
#include <vector>

namespace
{
// Each handle the tests create goes back through PlateVerb_delete when its unique_ptr leaves
// scope, including when an ASSERT returns early from a test.
struct VerbDeleter
{
    void operator() (PlateVerb* verb) const { PlateVerb_delete (verb); }
};
using Verb = std::unique_ptr<PlateVerb, VerbDeleter>;

// PlateVerb_create gives nullptr for unusable rates, so callers ASSERT on the result before they
// use it; a null unique_ptr never calls the deleter.
Verb makeVerb (double rate)
{
    return Verb (PlateVerb_create (rate));
}

// Reads a tap as slot count minus delay and turns it back into the delay: tank1Delay1 at 29761 Hz
// has 8192 slots and tap 0 = 8192 - 4453 = 3739, so (8192 - 3739) & 0xFFFF = 4453. The mask folds
// a difference of 65536 to 0, matching the length & 0xFFFF comparisons below.
int delayOf (const DelayBuffer& line, int tap)
{
    return (line.mask + 1 - line.taps[tap]) & 0xFFFF;
}

// The pointer to member lets one table reach each DelayBuffer field of a PlateVerb. length is the
// delay of tap 0 at 29761 Hz, and taps are the delays of taps 1, 2, ... in order.
struct LineCase
{
    DelayBuffer PlateVerb::*line;
    int length;
    std::vector<int> taps;
};

// Each length is given at the design rate of 29761 Hz. The six tank lines from tank1Delay1 on also
// carry the output taps that the left and right sums read.
const std::vector<LineCase> lines = {
    { &PlateVerb::inputDiffuser1, 142, {} },
    { &PlateVerb::inputDiffuser2, 107, {} },
    { &PlateVerb::inputDiffuser3, 379, {} },
    { &PlateVerb::inputDiffuser4, 277, {} },
    { &PlateVerb::tank1AllPass1, 672, {} },
    { &PlateVerb::tank2AllPass1, 908, {} },
    { &PlateVerb::tank1Delay1, 4453, { 353, 3627, 1990 } },
    { &PlateVerb::tank2Delay1, 4217, { 266, 2974, 2111 } },
    { &PlateVerb::tank1AllPass2, 1800, { 187, 1228 } },
    { &PlateVerb::tank2AllPass2, 2656, { 335, 1913 } },
    { &PlateVerb::tank1Delay2, 3720, { 1066, 2673 } },
    { &PlateVerb::tank2Delay2, 3163, { 121, 1996 } },
};

// The records are the exported interface's: their fields in this order and of these widths.
TEST (PlateVerb, RecordsHoldTheirFieldsInOrder)
{
    // These checks run at compile time, so a change to a field's type stops the build instead of
    // failing at run time.
    static_assert (std::is_same_v<decltype (DelayBuffer::buffer), double*>);
    static_assert (std::is_same_v<decltype (DelayBuffer::mask), uint16_t>);
    static_assert (std::is_same_v<decltype (DelayBuffer::taps), uint16_t[4]>);
    static_assert (std::is_same_v<decltype (PlateVerb::time), uint16_t>);
    EXPECT_LT (offsetof (DelayBuffer, buffer), offsetof (DelayBuffer, mask));
    EXPECT_LT (offsetof (DelayBuffer, mask), offsetof (DelayBuffer, taps));

    // The offsets are listed in the order in which the fields must be declared. Each offset has to
    // exceed the one before it, so moving any field breaks a comparison.
    const std::size_t order[] = {
        offsetof (PlateVerb, inputDiffuser1), offsetof (PlateVerb, inputDiffuser2), offsetof (PlateVerb, inputDiffuser3),
        offsetof (PlateVerb, inputDiffuser4), offsetof (PlateVerb, tank1AllPass1), offsetof (PlateVerb, tank2AllPass1),
        offsetof (PlateVerb, tank1Delay1), offsetof (PlateVerb, tank2Delay1), offsetof (PlateVerb, tank1Damping),
        offsetof (PlateVerb, tank2Damping), offsetof (PlateVerb, tank1AllPass2), offsetof (PlateVerb, tank2AllPass2),
        offsetof (PlateVerb, tank1Delay2), offsetof (PlateVerb, tank2Delay2), offsetof (PlateVerb, inputDiffusion1),
        offsetof (PlateVerb, inputDiffusion2), offsetof (PlateVerb, decayDiffusion), offsetof (PlateVerb, damping),
        offsetof (PlateVerb, decay), offsetof (PlateVerb, decayDiffusion2), offsetof (PlateVerb, sampleRate),
        offsetof (PlateVerb, time),
    };
    // The message names the later field of the failing pair and counts from 1.
    for (std::size_t i = 1; i < std::size (order); ++i)
        EXPECT_LT (order[i - 1], order[i]) << "field " << i + 1;
}

TEST (PlateVerb, AtTheDesignRateEveryLengthAndTapIsItsCount)
{
    // At the design rate the scale factor is 1, so every length and tap must equal its table entry
    // exactly.
    auto verb = makeVerb (29761.0);
    ASSERT_NE (verb, nullptr);
    for (const auto& c : lines)
    {
        const DelayBuffer& line = (*verb).*c.line;
        EXPECT_EQ (delayOf (line, 0), c.length);
        for (std::size_t k = 0; k < c.taps.size(); ++k)
            EXPECT_EQ (delayOf (line, (int) k + 1), c.taps[k]);
        // The smallest power of two strictly above the length.
        EXPECT_GT (line.mask + 1, c.length);
        // For example, 4453 needs 8192 slots: 8192 is above 4453 and at most 8906.
        EXPECT_LE (line.mask + 1, 2 * c.length);
    }
    // 29761 lies inside the accepted range and is stored unchanged.
    EXPECT_EQ (verb->sampleRate, 29761.0);
}

// heldAt is the rate the handle keeps after limiting. longest is tank1Delay1's delay, and
// longestSlots is that line's slot count.
struct RateCase
{
    double rate, heldAt;
    int longest, longestSlots;
};

class PlateVerbRates : public ::testing::TestWithParam<RateCase>
{
};

TEST_P (PlateVerbRates, LinesScaleWithTheRateUpToTheCap)
{
    const auto c = GetParam();
    auto verb = makeVerb (c.rate);
    ASSERT_NE (verb, nullptr);
    EXPECT_EQ (verb->sampleRate, c.heldAt);
    EXPECT_EQ (delayOf (verb->tank1Delay1, 0), c.longest);
    EXPECT_EQ (verb->tank1Delay1.mask + 1, c.longestSlots);
    for (const auto& l : lines)
    {
        const DelayBuffer& line = (*verb).*l.line;
        // Lengths scale with the rate and round up. For example, 4453 / 29761 * 44100 = 6598.48
        // gives 6599, and at 384000 Hz the result 57456.13 gives 57457.
        const int length = (int) std::ceil (l.length / 29761.0 * c.heldAt);
        EXPECT_EQ (delayOf (line, 0), length & 0xFFFF);
        EXPECT_GT (line.mask + 1, length);
        EXPECT_LE (line.mask + 1, 2 * length);
    }
}

// Rates above 384000 Hz, infinity included, are held at 384000 Hz and build the same lines as
// 384000 Hz itself. The longest line then needs 65536 slots, the most a 16-bit mask can describe.
INSTANTIATE_TEST_SUITE_P (Table, PlateVerbRates, ::testing::Values (
    RateCase { 44100.0, 44100.0, 6599, 8192 },
    RateCase { 48000.0, 48000.0, 7183, 8192 },
    RateCase { 384000.0, 384000.0, 57457, 65536 },
    RateCase { 768000.0, 384000.0, 57457, 65536 },
    RateCase { std::numeric_limits<double>::infinity(), 384000.0, 57457, 65536 }));

/** Runs an impulse of 1.0 into a fresh handle and returns the call (1-based) at which each
    output first leaves exact zero, with its value. */
struct FirstSample
{
    // A call of 0 means the output has stayed exactly zero so far.
    int call;
    double value;
};

// The impulse goes in on call 1 only. The loop stops once both outputs have been seen, or after
// 2000 calls if one of them never leaves zero.
void firstNonZero (double rate, FirstSample& left, FirstSample& right)
{
    auto verb = makeVerb (rate);
    ASSERT_NE (verb, nullptr);
    // Both records are reset so that a result reported for one output is never left over from
    // another run.
    left = right = { 0, 0.0 };
    for (int call = 1; call <= 2000 && (left.call == 0 || right.call == 0); ++call)
    {
        PlateVerb_process (verb.get(), call == 1 ? 1.0 : 0.0);
        const double l = PlateVerb_getLeft (verb.get()), r = PlateVerb_getRight (verb.get());
        if (left.call == 0 && l != 0.0)
            left = { call, l };
        if (right.call == 0 && r != 0.0)
            right = { call, r };
    }
}

struct ImpulseCase
{
    double rate;
    int leftCall, rightCall;
};

class PlateVerbImpulse : public ::testing::TestWithParam<ImpulseCase>
{
};

TEST_P (PlateVerbImpulse, OutputsStayExactlyZeroUntilTheShortestTaps)
{
    // The impulse passes the input diffusers in the same sample (0.75 0.75 0.625 0.625) and the
    // tank's first all-pass (-0.7): -0.15380859375 on line 8 (left, tap 266 at 29761 Hz) and
    // line 7 (right, tap 353).
    const auto c = GetParam();
    FirstSample left {}, right {};
    firstNonZero (c.rate, left, right);
    EXPECT_EQ (left.call, c.leftCall);
    EXPECT_EQ (left.value, -0.15380859375);
    EXPECT_EQ (right.call, c.rightCall);
    EXPECT_EQ (right.value, -0.15380859375);
}

// Only the tap delays change with the rate: 266 * 44100 / 29761 = 394.2 rounds up to 395, and 353
// gives 523.1, which rounds up to 524. The value stays the same because the gains do not depend on
// the rate.
INSTANTIATE_TEST_SUITE_P (Table, PlateVerbImpulse, ::testing::Values (
    ImpulseCase { 29761.0, 266, 353 },
    ImpulseCase { 44100.0, 395, 524 }));

TEST (PlateVerb, SilenceGivesExactZeros)
{
    auto verb = makeVerb (48000.0);
    // 70000 calls take the 16-bit counter past its wrap at 65536, so silence has to stay exactly
    // zero across it.
    for (int i = 0; i < 70000; ++i)
    {
        PlateVerb_process (verb.get(), 0.0);
        ASSERT_EQ (PlateVerb_getLeft (verb.get()), 0.0);
        ASSERT_EQ (PlateVerb_getRight (verb.get()), 0.0);
    }
}

struct DecayCase
{
    double decay, diffusion2;
};

class PlateVerbDecay : public ::testing::TestWithParam<DecayCase>
{
};

// The table fits decay + 0.15 held to [0.25, 0.5]: 0 gives 0.25, 0.25 gives 0.4, and 0.9 gives
// 0.5. The decay itself is stored as given, even at -3.
TEST_P (PlateVerbDecay, SecondDecayDiffusionFollowsTheDecay)
{
    auto verb = makeVerb (29761.0);
    PlateVerb_setDecay (verb.get(), GetParam().decay);
    EXPECT_EQ (verb->decay, GetParam().decay);
    // DOUBLE_EQ is used because 0.25 + 0.15 is not exact in binary.
    EXPECT_DOUBLE_EQ (verb->decayDiffusion2, GetParam().diffusion2);
}

INSTANTIATE_TEST_SUITE_P (Table, PlateVerbDecay, ::testing::Values (
    DecayCase { 0.0, 0.25 }, DecayCase { 0.25, 0.4 }, DecayCase { 0.9, 0.5 }, DecayCase { -3.0, 0.25 }));

TEST (PlateVerb, ClampKeepsNaNAndTheDefaultsAreInPlace)
{
    EXPECT_EQ (clamp (0.3, 0.25, 0.5), 0.3);
    EXPECT_EQ (clamp (0.1, 0.25, 0.5), 0.25);
    EXPECT_EQ (clamp (0.7, 0.25, 0.5), 0.5);
    // Both comparisons are false for NaN, so clamp passes it through unchanged.
    EXPECT_TRUE (std::isnan (clamp (std::nan (""), 0.25, 0.5)));

    auto verb = makeVerb (29761.0);
    EXPECT_EQ (verb->inputDiffusion1, 0.75);
    EXPECT_EQ (verb->inputDiffusion2, 0.625);
    EXPECT_EQ (verb->decayDiffusion, 0.7);
    EXPECT_EQ (verb->damping, 0.95);
    EXPECT_EQ (verb->decay, 0.75);
    EXPECT_EQ (verb->decayDiffusion2, 0.5);
    // The counter starts at 0 in a new handle, which the wrap test below depends on.
    EXPECT_EQ (verb->time, 0);
}

TEST (PlateVerb, TheCounterWrapsWithoutAStep)
{
    // With every line still zero, a handle whose counter starts just below the wrap must give
    // the same samples as one starting at 0: every slot count divides 65536.
    auto reference = makeVerb (48000.0);
    auto wrapping = makeVerb (48000.0);
    // Starting 1500 steps before the wrap, the 20000 samples carry this handle across it early in
    // the run.
    wrapping->time = 65536 - 1500;
    // A fixed seed makes every run feed the same noise.
    std::mt19937 random (7);
    std::uniform_real_distribution<double> noise (-1.0, 1.0);
    for (int i = 0; i < 20000; ++i)
    {
        const double x = noise (random);
        PlateVerb_process (reference.get(), x);
        PlateVerb_process (wrapping.get(), x);
        // Equality must be exact: any difference in slot arithmetic at the wrap would show up as a
        // changed sample.
        ASSERT_EQ (PlateVerb_getLeft (reference.get()), PlateVerb_getLeft (wrapping.get())) << i;
        ASSERT_EQ (PlateVerb_getRight (reference.get()), PlateVerb_getRight (wrapping.get())) << i;
    }
}

struct TailCase
{
    double rate, decay;
};

class PlateVerbTail : public ::testing::TestWithParam<TailCase>
{
};

TEST_P (PlateVerbTail, EnergyFallsByTheDecayPerRoundTrip)
{
    // The tank's loop passes the decay four times per round trip of 21589 samples at 29761 Hz;
    // from 1 s to 4.5 s the energy envelope (windows of 50 ms, a least-squares line through
    // their levels in dB) falls at 20 log10 (decay^4) dB per round trip, within 25 %.
    const auto c = GetParam();
    auto verb = makeVerb (c.rate);
    PlateVerb_setDecay (verb.get(), c.decay);
    // The window is 50 ms in samples, for example 2400 at 48000 Hz.
    const int window = (int) (0.05 * c.rate);
    // The first second is skipped so that the onset and diffusion build-up do not bend the fitted
    // line.
    const int first = (int) c.rate, last = (int) (4.5 * c.rate);
    std::vector<double> times, levels;
    double energy = 0.0;
    for (int i = 0; i < last; ++i)
    {
        PlateVerb_process (verb.get(), i == 0 ? 1.0 : 0.0);
        const double l = PlateVerb_getLeft (verb.get()), r = PlateVerb_getRight (verb.get());
        if (i < first)
            continue;
        energy += l * l + r * r;
        if ((i - first + 1) % window == 0)
        {
            // Each level is placed at the middle of its window.
            times.push_back ((i - window / 2) / c.rate);
            levels.push_back (10.0 * std::log10 (energy));
            energy = 0.0;
        }
    }
    const double n = (double) times.size();
    double st = 0, sl = 0, stt = 0, stl = 0;
    for (std::size_t k = 0; k < times.size(); ++k)
    {
        st += times[k];
        sl += levels[k];
        stt += times[k] * times[k];
        stl += times[k] * levels[k];
    }
    // This is the ordinary least-squares slope of level against time, in dB per second.
    const double slope = (n * stl - st * sl) / (n * stt - st * st);
    // For decay 0.75, 20 log10(0.75^4) = -9.99 dB per round trip of 21589 / 29761 = 0.725 s, which
    // is -13.8 dB/s. The lines scale with the rate, so the figure is the same at every rate.
    const double expected = 20.0 * std::log10 (std::pow (c.decay, 4.0)) / (21589.0 / 29761.0);
    EXPECT_NEAR (slope, expected, 0.25 * std::fabs (expected)) << "dB per second";
}

INSTANTIATE_TEST_SUITE_P (Table, PlateVerbTail, ::testing::Values (
    TailCase { 29761.0, 0.75 }, TailCase { 48000.0, 0.75 }, TailCase { 44100.0, 0.6 }));

TEST (PlateVerb, UnusableRatesGiveNoHandle)
{
    // Zero, negative and NaN rates, and minus infinity, return no handle. Plus infinity is instead
    // held at 384000 Hz, as the rate table shows.
    for (double rate : { 0.0, -48000.0, std::nan (""), -std::numeric_limits<double>::infinity() })
        EXPECT_EQ (PlateVerb_create (rate), nullptr) << rate;
}

TEST (PlateVerb, InitializeWithAnUnusableRateLeavesEveryLineWithoutStorage)
{
    // A PlateVerb on the stack is set up directly with initialize, with no create or delete call.
    PlateVerb verb;
    initialize (&verb, std::nan (""));
    for (const auto& l : lines)
    {
        EXPECT_EQ ((verb.*l.line).buffer, nullptr);
        EXPECT_EQ ((verb.*l.line).mask, 0);
    }
    EXPECT_EQ (verb.sampleRate, 0.0);
    // With no storage in any line, processing still runs and both outputs are exactly 0.
    PlateVerb_process (&verb, 1.0);
    EXPECT_EQ (PlateVerb_getLeft (&verb), 0.0);
    EXPECT_EQ (PlateVerb_getRight (&verb), 0.0);
    initialize (&verb, -1.0);
    EXPECT_EQ (verb.tank1Delay1.buffer, nullptr);
}

TEST (PlateVerb, AHandleWithALineWithoutStorageOutputsZero)
{
    // Each line gets a fresh handle, so only one line lacks storage in each round. The 500 samples
    // of input put nonzero data in the handle first, yet removing any single line makes both
    // outputs exactly 0.
    for (const auto& l : lines)
    {
        auto verb = makeVerb (29761.0);
        for (int i = 0; i < 500; ++i)
            PlateVerb_process (verb.get(), 1.0);
        DelayBuffer_delete (&((*verb).*l.line));
        PlateVerb_process (verb.get(), 1.0);
        EXPECT_EQ (PlateVerb_getLeft (verb.get()), 0.0);
        EXPECT_EQ (PlateVerb_getRight (verb.get()), 0.0);
    }
}

TEST (PlateVerb, DelayBuffersRefuseWhatTheirFieldsCannotHold)
{
    DelayBuffer line;
    // A length of 0 still gets one slot, with mask 0, and real storage.
    DelayBuffer_init (&line, 0);
    EXPECT_EQ (line.mask, 0); // one slot
    EXPECT_NE (line.buffer, nullptr);
    DelayBuffer_delete (&line);
    EXPECT_EQ (line.buffer, nullptr);

    // 4096 is itself a power of two, so the slot count doubles to 8192 to stay strictly above the
    // length.
    DelayBuffer_init (&line, 4096);
    EXPECT_EQ (line.mask + 1, 8192);
    EXPECT_EQ (delayOf (line, 0), 4096);
    DelayBuffer_write (&line, 70000, 2.5); // slot 70000 AND 8191
    DelayBuffer_setDelay (&line, 1, 10);
    // With a delay of 10, tap 1 at time 70010 reads slot 70000 & 8191, the slot written just
    // above.
    EXPECT_EQ (DelayBuffer_read (&line, 1, 70010), 2.5);
    // The tap array has four entries, so tap 9 is ignored and reading it gives 0.
    DelayBuffer_setDelay (&line, 9, 10); // no such tap: nothing
    EXPECT_EQ (DelayBuffer_read (&line, 9, 70010), 0.0);
    DelayBuffer_delete (&line);

    // A length of 65535 needs 65536 slots, which is mask 65535, the largest a uint16_t holds.
    DelayBuffer_init (&line, 65535);
    EXPECT_EQ (line.mask, 65535);
    DelayBuffer_delete (&line);
    // 65536 would need a mask beyond 16 bits, and -1 is negative. Neither gets storage, every read
    // and filter step returns 0, and the write must not touch memory.
    for (int length : { 65536, -1 })
    {
        DelayBuffer_init (&line, length);
        EXPECT_EQ (line.buffer, nullptr);
        EXPECT_EQ (DelayBuffer_read (&line, 0, 0), 0.0);
        EXPECT_EQ (DelayBuffer_process (&line, 0, 1.0), 0.0);
        EXPECT_EQ (AllPassFilter_process (&line, 0, 0.5, 1.0), 0.0);
        DelayBuffer_write (&line, 0, 1.0);
    }
}

TEST (PlateVerb, AllPassAndLowPassSteps)
{
    DelayBuffer line;
    DelayBuffer_init (&line, 3);
    // Read before write: the first three outputs are g x, then the delayed v comes back.
    EXPECT_EQ (AllPassFilter_process (&line, 0, 0.5, 1.0), 0.5);
    EXPECT_EQ (AllPassFilter_process (&line, 1, 0.5, 0.0), 0.0);
    EXPECT_EQ (AllPassFilter_process (&line, 2, 0.5, 0.0), 0.0);
    EXPECT_EQ (AllPassFilter_process (&line, 3, 0.5, 0.0), 1.0 - 0.5 * 0.5); // m = 1, v = -0.5
    DelayBuffer_delete (&line);

    double state = 1.0;
    // The state moves a quarter of the way toward the input, 1 + 0.25 * (3 - 1) = 1.5, and the new
    // state is the result.
    EXPECT_EQ (LowPassFilter_process (&state, 0.25, 3.0), 1.5);
    EXPECT_EQ (state, 1.5);
}
} // namespace
