/*
 * Checks the float comparison helper, the pffft real transform and its allocator, the pool behind
 * ZELFFT, and ZELSpectralSlope's gain table. The pffft tests first compare the ordered forward
 * output with a direct DFT. They then require every buffer arrangement (in place, unaligned, with
 * or without a work buffer) to reproduce that output bit for bit. The pool test builds analysers
 * of one size on two threads and checks that they share one setup, and that a later analyser
 * shares it too, after the first two are gone.
 */
#include "dsp/filter/ZELFFT.h"
#include "platform/ZELApproximatelyEqual.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <random>
#include <thread>
#include <vector>

TEST (ApproximatelyEqual, RelativeToleranceAndNonFiniteValues)
{
    EXPECT_TRUE (approximatelyEqual (1.0f, 1.0f + 1.0e-7f));
    // Relative tolerance: values 1e-7 apart at 1.0 count as equal, while values 1e-6 apart do not.
    EXPECT_FALSE (approximatelyEqual (1.0f, 1.0f + 1.0e-6f));
    // Near zero, a tiny absolute difference still counts as equal.
    EXPECT_TRUE (approximatelyEqual (0.0f, 1.0e-39f));
    EXPECT_TRUE (approximatelyEqual (1.0e20f, 1.0e20f * (1.0f + 1.0e-7f)));
    const float inf = std::numeric_limits<float>::infinity();
    EXPECT_TRUE (approximatelyEqual (inf, inf));
    EXPECT_FALSE (approximatelyEqual (inf, 1.0e38f));
    // NaN never compares equal, even to itself.
    EXPECT_FALSE (approximatelyEqual (std::nanf (""), std::nanf ("")));
}

TEST (Pffft, ForwardTransformGivesTheOrderedRealLayout)
{
    const int n = 64;
    PFFFT_Setup* setup = pffft_new_setup (n, PFFFT_REAL);
    ASSERT_NE (setup, nullptr);

    std::mt19937 random (1);
    std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
    std::vector<float> input ((size_t) n), output ((size_t) n), work ((size_t) n);
    for (auto& v : input)
        v = noise (random);

    pffft_transform_ordered (setup, input.data(), output.data(), work.data(), PFFFT_FORWARD);

    // Expected ordered layout: output[0] is bin 0's real part and output[1] is the real part at
    // n/2, since neither has an imaginary part. Bins 1 to n/2 − 1 follow as real and imaginary
    // pairs at indices 2k and 2k + 1.
    for (int k = 0; k <= n / 2; ++k)
    {
        double re = 0, im = 0;
        for (int t = 0; t < n; ++t)
        {
            re += input[(size_t) t] * std::cos (2 * M_PI * k * t / n);
            // Forward sign convention: the imaginary part sums −sin, as in e^(−iωt).
            im -= input[(size_t) t] * std::sin (2 * M_PI * k * t / n);
        }

        if (k == 0)
            EXPECT_NEAR (output[0], re, 1.0e-4);
        else if (k == n / 2)
            EXPECT_NEAR (output[1], re, 1.0e-4);
        else
        {
            EXPECT_NEAR (output[(size_t) (2 * k)], re, 1.0e-4) << k;
            EXPECT_NEAR (output[(size_t) (2 * k + 1)], im, 1.0e-4) << k;
        }
    }

    // In place, without a work buffer, and back again (scaled by n).
    std::vector<float> data = input;
    // Run in place with no work buffer, the transform must match the out-of-place result exactly,
    // not just approximately.
    pffft_transform_ordered (setup, data.data(), data.data(), nullptr, PFFFT_FORWARD);
    for (int i = 0; i < n; ++i)
        EXPECT_EQ (data[(size_t) i], output[(size_t) i]);

    // The backward transform is unnormalised, so the round trip returns the input times n.
    pffft_transform_ordered (setup, data.data(), data.data(), nullptr, PFFFT_BACKWARD);
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR (data[(size_t) i] / n, input[(size_t) i], 1.0e-5);

    pffft_destroy_setup (setup);
    // A size the library cannot set up for gives null instead of a setup.
    EXPECT_EQ (pffft_new_setup (63, PFFFT_REAL), nullptr);
}

TEST (Pffft, EveryBufferLayoutGivesTheSameTransform)
{
    // The forward plan is made for aligned buffers: an unaligned input, and a size past the
    // stack space with or without the caller's work buffer, must compute the same values.
    for (const int n : { 64, 32768 })
    {
        PFFFT_Setup* setup = pffft_new_setup (n, PFFFT_REAL);
        ASSERT_NE (setup, nullptr);

        // One float of slack lets the input start one float past an aligned address.
        auto* aligned = static_cast<float*> (pffft_aligned_malloc (sizeof (float) * (size_t) (n + 1)));
        auto* work = static_cast<float*> (pffft_aligned_malloc (sizeof (float) * (size_t) (n + 2)));
        std::mt19937 random (3);
        std::uniform_real_distribution<float> noise (-1.0f, 1.0f);
        std::vector<float> input ((size_t) n);

        for (auto& v : input)
            v = noise (random);

        std::vector<float> reference ((size_t) n);
        std::copy (input.begin(), input.end(), aligned);
        pffft_transform_ordered (setup, aligned, reference.data(), nullptr, PFFFT_FORWARD);

        // Bin 0 is the sum of the input.
        EXPECT_NEAR (reference[0], std::accumulate (input.begin(), input.end(), 0.0), 1.0e-3 * std::sqrt ((double) n));

        struct Layout
        {
            const char* name;
            size_t offset;
            bool withWork;
        };

        // Each layout runs in place and is compared with != against the reference, so any
        // difference in rounding counts.
        for (const auto& layout : { Layout { "aligned, work", 0, true }, Layout { "unaligned", 1, false }, Layout { "unaligned, work", 1, true } })
        {
            float* in = aligned + layout.offset;
            std::copy (input.begin(), input.end(), in);
            pffft_transform_ordered (setup, in, in, layout.withWork ? work : nullptr, PFFFT_FORWARD);

            int differing = 0;

            for (int i = 0; i < n; ++i)
                differing += in[i] != reference[(size_t) i] ? 1 : 0;

            EXPECT_EQ (differing, 0) << n << " points, " << layout.name;
        }

        pffft_aligned_free (aligned);
        pffft_aligned_free (work);
        pffft_destroy_setup (setup);
    }
}

TEST (Pffft, AlignedAllocation)
{
    void* p = pffft_aligned_malloc (100);
    ASSERT_NE (p, nullptr);
    // The allocator returns at least 16-byte alignment.
    EXPECT_EQ (reinterpret_cast<uintptr_t> (p) % 16, 0u);
    pffft_aligned_free (p);
}

TEST (FFTPool, AnalysersOfOneSizeShareOneSetUpThatOutlivesThem)
{
    std::shared_ptr<ZELFFT::ZELFFTSetup> kept;
    {
        // The two analysers are built at the same time on separate threads, so the pool's lookup
        // runs concurrently.
        std::unique_ptr<ZELFFT> first, second;
        std::thread a ([&] { first = std::make_unique<ZELFFT> (11); });
        std::thread b ([&] { second = std::make_unique<ZELFFT> (11); });
        a.join();
        b.join();
        EXPECT_EQ (first->getSetup().get(), second->getSetup().get());
        // Order 11 gives 2^11 = 2048 points.
        EXPECT_EQ (first->getSize(), 2048);
        kept = first->getSetup();
    }

    // One count is held by kept; the other is the pool's own.
    EXPECT_GE (kept.use_count(), 2); // the pool still holds it
    ZELFFT third (11);
    EXPECT_EQ (third.getSetup().get(), kept.get());

    ZELFFT large (14);
    // An impulse has a flat spectrum. Read in the ordered layout, index 3 is bin 1's imaginary
    // part (0) and index 4 is bin 2's real part (1).
    std::vector<float> impulse (1u << 14, 0.0f);
    impulse[0] = 1.0f;
    large.performForwardTransform (impulse.data());
    EXPECT_FLOAT_EQ (impulse[0], 1.0f);
    EXPECT_FLOAT_EQ (impulse[3], 0.0f);
    EXPECT_FLOAT_EQ (impulse[4], 1.0f);
}

TEST (SpectralSlope, TiltClampEmptyAndUnchanged)
{
    ZELSpectralSlope slope;
    slope.setBinCount (513);
    slope.setSlopeDBOct (100.0f, 0.0f, 48000.0);
    // A slope of 100 dB per octave is held to 60.
    EXPECT_EQ (slope.getSlope(), 60.0f);
    ASSERT_EQ (slope.getGains().size(), 513u);
    EXPECT_EQ (slope.getGains()[0], 1.0f);
    EXPECT_FLOAT_EQ (slope.getGains()[1], 1.0f);
    // With pivot 0, bin 1 gets unity gain, and bin 2, one octave above it, gets +60 dB, which is
    // 10^(60/20) = 1000.
    EXPECT_FLOAT_EQ (slope.getGains()[2], std::pow (10.0f, 60.0f * 0.05f));

    const float* before = slope.getGains().data();
    slope.setSlopeDBOct (100.0f, 0.0f, 48000.0);
    // Repeating the same settings leaves the gain table's storage where it was.
    EXPECT_EQ (slope.getGains().data(), before);

    slope.setSlopeDBOct (0.0f, 1000.0f, 48000.0);
    // A zero slope leaves the table empty.
    EXPECT_TRUE (slope.getGains().empty());

    slope.setSlopeDBOct (4.5f, 1000.0f, 48000.0);
    // 513 × 2 × 1000 / 48000 = 21.375, so the pivot is bin 21, where the gain should be close to
    // unity.
    const int pivotBin = (int) std::lround (513 * 2.0 * 1000.0 / 48000.0);
    EXPECT_NEAR (slope.getGains()[(size_t) pivotBin], 1.0f, 0.05f);
}
