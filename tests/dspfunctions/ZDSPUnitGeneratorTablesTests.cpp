// The unit generators' class tables: contents, one table per class shared by the instances,
// built by the first and freed by the last, also when instances come and go on many threads,
// and the noise offsets of the filters.
#include "dspfunctions/blockdsp/AudioSynth.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

namespace
{
using namespace zdsp;

TEST (UnitGeneratorTables, CosineTableOfTheOperator)
{
    FMOsc osc (100.0f, 1000.0f, 48000.0f);
    ASSERT_NE (FMOsc::tab, nullptr);
    EXPECT_EQ (FMOsc::tab[0], 16383);
    EXPECT_EQ (FMOsc::tab[8192], 0);
    EXPECT_EQ (FMOsc::tab[16382], -16382);
    EXPECT_EQ (FMOsc::tab[16383], -16382);
    EXPECT_EQ (FMOsc::tab[16384], -16382);
    for (int i = 1; i <= 16384; ++i)
        ASSERT_LE (FMOsc::tab[i], FMOsc::tab[i - 1]) << i;
}

TEST (UnitGeneratorTables, StepCorrectionTableFallsFromOneToZero)
{
    VAOsc osc (100.0f, 1000.0f, 48000.0f);
    ASSERT_NE (VAOsc::tab, nullptr);
    EXPECT_NEAR (VAOsc::tab[0] / 2147483648.0, 1.0, 2e-3);
    EXPECT_NEAR (VAOsc::tab[4095] / 2147483648.0, 0.0, 2e-3);
}

TEST (UnitGeneratorTables, InterpolationRowsSumToAboutOne)
{
    SampleOsc osc;
    ASSERT_NE (SampleOsc::c, nullptr);
    for (int row = 0; row < 2048; row += 97)
    {
        double sum = 0;
        for (int s = 0; s < 10; ++s)
            sum += SampleOsc::c[10 * row + s];
        EXPECT_NEAR (sum, 1.0, 0.01) << row;
    }
}

template <typename Osc, typename T>
void expectSharedAndReleased (T*& table, int& instances, const std::function<Osc*()>& make)
{
    ASSERT_EQ (table, nullptr);
    ASSERT_EQ (instances, 0);
    std::unique_ptr<Osc> first (make());
    T* const built = table;
    ASSERT_NE (built, nullptr);
    {
        std::unique_ptr<Osc> second (make());
        EXPECT_EQ (table, built);
        EXPECT_EQ (instances, 2);
    }
    EXPECT_EQ (table, built); // the first still uses it
    first.reset();
    EXPECT_EQ (table, nullptr);
    EXPECT_EQ (instances, 0);
    first.reset (make()); // built again by the next construction
    EXPECT_NE (table, nullptr);
    first.reset();
    EXPECT_EQ (table, nullptr);
}

TEST (UnitGeneratorTables, BuiltByTheFirstAndFreedByTheLast)
{
    expectSharedAndReleased<FMOsc> (FMOsc::tab, FMOsc::instances, [] { return new FMOsc (1, 2, 48000); });
    expectSharedAndReleased<VAOsc> (VAOsc::tab, VAOsc::instances, [] { return new VAOsc (1, 2, 48000); });
    expectSharedAndReleased<SampleOsc> (SampleOsc::c, SampleOsc::instances, [] { return new SampleOsc(); });
    expectSharedAndReleased<ChambFilter> (ChambFilter::tab, ChambFilter::instances, [] { return new ChambFilter (48000, 20); });
    expectSharedAndReleased<MoogFilter> (MoogFilter::tab, MoogFilter::instances, [] { return new MoogFilter (48000, 20); });
}

TEST (UnitGeneratorTables, RebuiltNoiseTableDiffers)
{
    std::vector<float> before;
    {
        ChambFilter filter (48000, 20);
        before.assign (ChambFilter::tab, ChambFilter::tab + 4096);
    }
    ChambFilter filter (48000, 20);
    EXPECT_NE (std::vector<float> (ChambFilter::tab, ChambFilter::tab + 4096), before);
    for (int i = 0; i < 4096; ++i)
        ASSERT_LT (std::fabs (ChambFilter::tab[i]), 1e-13f); // quiet: 3e-15 times pinked noise
}

TEST (UnitGeneratorTables, EachFilterReadsTheNoiseFromItsOwnOffset)
{
    // An input of minus the table from the expected offset cancels the noise exactly: the
    // lowpass then stays exactly at 0. Any other offset leaves noise in the output.
    auto silentFrom = [] (ChambFilter& filter, int offset)
    {
        std::vector<float> d (512);
        for (int k = 0; k < 512; ++k)
            d[(std::size_t) k] = -ChambFilter::tab[(offset + k) & 4095];
        filter.Update (d.data(), 512, 0.0f, 0.5f, 0.3f);
        for (float v : d)
            if (v != 0.0f)
                return false;
        return true;
    };
    ChambFilter first (48000, 20), second (48000, 20), third (48000, 20);
    EXPECT_TRUE (silentFrom (first, 0));
    EXPECT_TRUE (silentFrom (second, 2531));
    EXPECT_TRUE (silentFrom (third, 966));
    ChambFilter fourth (48000, 20);
    EXPECT_FALSE (silentFrom (fourth, 0));

    std::vector<float> m (64);
    MoogFilter a (48000, 20), b (48000, 20);
    for (int k = 0; k < 64; ++k)
        m[(std::size_t) k] = -MoogFilter::tab[(2531 + k) & 4095];
    b.Update (m.data(), 64, 0.0f, 0.5f, 0.3f);
    for (float v : m)
        EXPECT_EQ (v, 0.0f);
}

TEST (UnitGeneratorTables, SharedAndFreedUnderConcurrentConstructionAndDestruction)
{
    // Threads create and destroy instances of every table-owning class; every live instance
    // must see a complete table, and the last one out frees it. (Also run under
    // ThreadSanitizer: see tests/dspfunctions/README.md.)
    std::atomic<int> wrong { 0 };
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back ([&wrong, t]
        {
            for (int i = 0; i < 300; ++i)
            {
                FMOsc fm (100, 1000, 48000);
                ChambFilter chamb (48000, 20);
                MoogFilter moog (48000, 20);
                VAOsc va (100, 1000, 48000);
                if (FMOsc::tab == nullptr || FMOsc::tab[8192] != 0 || FMOsc::tab[16384] != -16382)
                    ++wrong;
                if (ChambFilter::tab == nullptr || MoogFilter::tab == nullptr || VAOsc::tab == nullptr)
                    ++wrong;
                if (i % 50 == t)
                {
                    SampleOsc sample;
                    if (SampleOsc::c == nullptr)
                        ++wrong;
                }
                float d[32] = {};
                fm.UpdateCar (d, 32, 0.1f, 0.5f, 1.0f, 0.3f, nullptr, false);
                chamb.Update (d, 32, 0.1f, 0.5f, 0.5f);
                moog.Update (d, 32, 0.1f, 0.5f, 0.5f);
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ (wrong.load(), 0);
    EXPECT_EQ (FMOsc::tab, nullptr);
    EXPECT_EQ (ChambFilter::tab, nullptr);
    EXPECT_EQ (MoogFilter::tab, nullptr);
    EXPECT_EQ (VAOsc::tab, nullptr);
    EXPECT_EQ (SampleOsc::c, nullptr);
    EXPECT_EQ (FMOsc::instances + ChambFilter::instances + MoogFilter::instances + VAOsc::instances + SampleOsc::instances, 0);
}
} // namespace
