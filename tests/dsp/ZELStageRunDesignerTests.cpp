#include "dsp/core/ZELStageRunDesigner.h"
#include "dsp/core/ZELRunDesignKernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace
{
constexpr int numStages = ZELStageRunDesigner::maxStages;
constexpr int longestRun = ZELStageRunDesigner::maxRun;
using Stages = std::array<ZELBiquadStage, numStages>;

bool sameBits (const ZELStereoCoefficients& a, const ZELStereoCoefficients& b)
{
    return std::memcmp (&a, &b, sizeof a) == 0;
}

/** One stage's settings for a block. */
struct Setting
{
    ZELFilterMode kind;
    float cutoff, q, spread, gainDb;
};

/** A history: the settings of every stage at the start of each block (a stage missing from a
    block keeps its settings, so its ramp may end while others start), and what else happens
    to the stages before a run of a block (to both sets alike). */
struct Case
{
    std::string name;
    unsigned mask;
    std::vector<std::vector<std::pair<int, Setting>>> blocks;
    int blockSize = 40; // runs of 16, 16 and 8 (or 32 and 8), ramps of 278 samples ending inside runs
    std::function<void (Stages&, int block, int run)> beforeRun = {};
};

void PrintTo (const Case& c, std::ostream* os)
{
    *os << c.name;
}

/** The designs' loops: SSE2, one update per vector, or AVX, two updates per vector. */
enum class Loops
{
    sse2,
    avx
};

/** Selects the loops for a test and restores the default afterwards. */
struct LoopsInUse
{
    explicit LoopsInUse (Loops loops) { ZELRunDesignKernels::allowWide (loops == Loops::avx); }
    ~LoopsInUse() { ZELRunDesignKernels::allowWide (true); }
};

void apply (Stages& stages, const std::vector<std::pair<int, Setting>>& block)
{
    for (const auto& [k, s] : block)
        stages[(size_t) k].setParameters (s.kind, s.cutoff, s.q, s.spread, s.gainDb, false);
}

class StageRunDesigner : public ::testing::TestWithParam<std::tuple<Case, Loops, int>>
{
};

/** Every sample's coefficients, and the stages' states after each block, are bit for bit those
    of the stages ticking one by one, sample by sample, whatever the stages share, with either
    width of the designs' loops (runs of odd length leave half a vector); every slot of the
    mask is written. */
TEST_P (StageRunDesigner, DesignsEverySampleAsTheStagesOwnTicks)
{
    const auto& [c, loops, run] = GetParam();

    if (loops == Loops::avx && ! ZELRunDesignKernels::wideAvailable())
        GTEST_SKIP() << "the processor has no AVX";

    const LoopsInUse inUse (loops);
    ASSERT_EQ (&ZELRunDesignKernels::active(), loops == Loops::avx ? &zelRunDesignKernelsAvx : &zelRunDesignKernelsSse2);
    Stages ticked, designed;

    for (auto* stages : { &ticked, &designed })
        for (auto& stage : *stages)
            stage.prepareToPlay (48000.0f, 64.0f);

    ZELStageRunDesigner designer;
    const int blockSize = c.blockSize;

    for (size_t b = 0; b < c.blocks.size(); ++b)
    {
        apply (ticked, c.blocks[b]);
        apply (designed, c.blocks[b]);

        for (int start = 0; start < blockSize; start += run)
        {
            if (c.beforeRun)
                for (auto* stages : { &ticked, &designed })
                    c.beforeRun (*stages, (int) b, start / run);

            const int count = std::min (run, blockSize - start);
            // The engines leave this room unset: a slot the designer skipped would hold NaN here.
            ZELStageRunDesigner::Designs<longestRun, numStages> designs;
            const __m128d poison = _mm_set1_pd (std::numeric_limits<double>::quiet_NaN());

            for (auto& slot : designs.room)
                slot = poison;

            designer.design (designed.data(), c.mask, count, designs);

            for (int j = 0; j < count; ++j)
            {
                for (int k = 0; k < numStages; ++k)
                {
                    if ((c.mask & (1u << k)) == 0)
                        continue;

                    ticked[(size_t) k].tick();
                    EXPECT_TRUE (sameBits (ticked[(size_t) k].getStereoCoefficients(), designs.get (j, k)))
                        << "block " << b << ", sample " << start + j << ", stage " << k;
                }
            }
        }

        for (int k = 0; k < numStages; ++k)
        {
            if ((c.mask & (1u << k)) == 0)
                continue;

            const auto& t = ticked[(size_t) k];
            const auto& d = designed[(size_t) k];
            EXPECT_TRUE (sameBits (t.getStereoCoefficients(), d.getStereoCoefficients())) << "block " << b << ", stage " << k;
            EXPECT_EQ (t.needsTick(), d.needsTick()) << "block " << b << ", stage " << k;

            for (int v = 0; v < 4; ++v)
                EXPECT_TRUE (t.getSmoothedValue (v).glidesAs (d.getSmoothedValue (v)))
                    << "block " << b << ", stage " << k << ", ramp " << v;
        }
    }
}

// Blocks of 40 samples against ramps of 278: a ramp started in block 0 runs through block 6,
// so later blocks start new ramps over running ones and a stage left alone stops mid-run.
Setting at (ZELFilterMode kind, float cutoff, float q, float spread = 0.0f, float gainDb = 0.0f)
{
    return { kind, cutoff, q, spread, gainDb };
}

std::vector<std::vector<std::pair<int, Setting>>> everyStageEachBlock (int blocks, unsigned mask,
                                                                       const std::function<Setting (int, int)>& setting)
{
    std::vector<std::vector<std::pair<int, Setting>>> result ((size_t) blocks);

    for (int b = 0; b < blocks; ++b)
        for (int k = 0; k < numStages; ++k)
            if ((mask & (1u << k)) != 0)
                result[(size_t) b].push_back ({ k, setting (b, k) });

    return result;
}

std::vector<Case> cases()
{
    std::vector<Case> list;
    const ZELFilterMode bank[4] = { LowPass, BandPass, HighPass, Notch };

    // Two banks of four tangent kinds at one cutoff and two Qs, with spread: shared ramps, shared
    // cores, and shared tangent terms under a different Q.
    list.push_back ({ "TwoBanksAtOneCutoff", 0xff, everyStageEachBlock (10, 0xff, [&] (int b, int k)
    {
        return at (bank[k % 4], 200.0f * (float) (b + 1) * (float) (b + 1), k < 4 ? 0.6f : 1.4f, 0.25f);
    }) });

    // Peaks and shelves at shared frequencies with different gains and Qs, negative spread.
    list.push_back ({ "PeaksAndShelvesSharingFrequencies", 0xff, everyStageEachBlock (10, 0xff, [] (int b, int k)
    {
        const ZELFilterMode kinds[4] = { Peak, LowShelf, HighShelf, Peak };
        return at (kinds[k % 4], (k < 6 ? 900.0f : 3000.0f) * (b % 2 == 0 ? 1.0f : 2.5f), 0.5f + 0.1f * (float) (k % 3),
                   -0.4f, k % 2 == 0 ? 6.0f : -9.0f * (float) b);
    }) });

    // One-pole kinds beside tangent kinds at the same cutoff; an out-of-range kind designs
    // nothing; frequencies clamped at the top.
    list.push_back ({ "OnePolesBesideTangentKindsAndClamping", 0x3f, everyStageEachBlock (8, 0x3f, [] (int b, int k)
    {
        const ZELFilterMode kinds[6] = { OnePoleLowPass, LowPass, OnePoleHighPass, OnePoleAllPass, AllPass, (ZELFilterMode) 12 };
        return at (kinds[k], b % 2 == 0 ? 30000.0f : 500.0f, 0.70710677f, 0.9f);
    }) });

    // Stages alike at first, then apart: one is left alone (its ramp ends inside a run) and
    // one changes only its kind (a single update) while the others glide.
    {
        Case c { "StagesThatDriftApartAndStop", 0x0f, {} };
        c.blocks.push_back ({ { 0, at (LowPass, 400.0f, 0.8f) }, { 1, at (LowPass, 400.0f, 0.8f) },
                              { 2, at (BandPass, 400.0f, 0.8f) }, { 3, at (Peak, 400.0f, 0.8f, 0.0f, 3.0f) } });
        c.blocks.push_back ({ { 0, at (LowPass, 5000.0f, 0.8f) }, { 2, at (BandPass, 5000.0f, 0.8f) } });

        for (int b = 0; b < 6; ++b)
            c.blocks.push_back ({ { 0, at (LowPass, 5000.0f, 0.8f) } });

        c.blocks.push_back ({ { 1, at (HighPass, 400.0f, 0.8f) }, { 2, at (BandPass, 70.0f, 2.0f) } });

        for (int b = 0; b < 8; ++b)
            c.blocks.push_back ({});

        list.push_back (c);
    }

    // Two banks of the four tangent kinds at one gliding cutoff, as the morph engine's banks,
    // whose Qs, at rest once their first ramps end (block 7), jump between two runs of block 8
    // (set at once) and rest there, and whose second bank is a bank no more for two blocks (a
    // stage turns into a peak, then back): the Qs the runs find in place must be the stages',
    // and stages that leave or rejoin the banks must design as their ticks do.
    {
        auto q = [] (int b, int k) { return (k < 4 ? 0.6f : 1.4f) * (b >= 9 ? 1.5f : 1.0f); };
        Case c { "BanksWhoseQsJumpAtRestAndKindsChange", 0xff, everyStageEachBlock (14, 0xff, [&] (int b, int k)
        {
            const bool peak = k == 6 && (b == 10 || b == 11);
            return at (peak ? Peak : bank[k % 4], 300.0f * (float) (b + 1), q (b, k), 0.0f, peak ? 4.0f : 0.0f);
        }) };
        c.beforeRun = [q, bank] (Stages& stages, int b, int r)
        {
            if (b == 8 && r == 1)
                for (int k = 0; k < numStages; ++k)
                    stages[(size_t) k].setParameters (bank[k % 4], stages[(size_t) k].getSmoothedValue (0).getTargetValue(),
                                                      q (b + 1, k), 0.0f, 0.0f, true);
        };
        list.push_back (c);
    }

    // A lone stage, as the two-pole basic modes run it.
    auto lone = [] (int b, int)
    {
        return at (b % 3 == 2 ? HighPass : LowPass, 100.0f * (float) (b + 1), 0.9f + 0.2f * (float) b, 0.1f);
    };
    list.push_back ({ "LoneStage", 0x01, everyStageEachBlock (9, 0x01, lone) });

    // Blocks of 37: runs of 16, 16 and 5 (or 32 and 5), and ramps ending at odd counts, so that
    // runs of odd length reach every design (own, shared and re-used tangent cores, peaks,
    // shelves, one-poles, a lone stage) and the last update of a run sits alone in its vector.
    // Gains glide in stages whose designs do not take them.
    list.push_back ({ "LoneStageInOddRuns", 0x01, everyStageEachBlock (9, 0x01, lone), 37 });
    list.push_back ({ "EveryDesignInOddRuns", 0xff, everyStageEachBlock (10, 0xff, [] (int b, int k)
    {
        // Stage 4's ramps are stage 0's (its gain ramp unused by stage 0's own design).
        const Setting bankOf[8] = { at (LowPass, 300.0f, 0.7f, 0.0f, 9.0f), at (BandPass, 300.0f, 2.5f, 0.0f, 4.0f),
                                    at (HighPass, 2000.0f, 0.7f), at (Notch, 2000.0f, 0.7f), at (Peak, 300.0f, 0.7f, 0.0f, 9.0f),
                                    at (LowShelf, 5000.0f, 0.8f, 0.0f, -6.0f), at (OnePoleLowPass, 2000.0f, 0.7f),
                                    at (AllPass, 700.0f, 3.0f) };
        Setting s = bankOf[k];
        s.cutoff *= b % 2 == 0 ? 1.0f : 3.0f + 0.1f * (float) b;
        s.spread = 0.3f;
        s.gainDb *= b % 3 == 0 ? 1.0f : -0.5f;
        return s;
    }), 37 });

    // No spread, as 0, NaN (which moves no channel) and -0 at rest, while the cutoffs glide
    // below 2.5 Hz and above the highest frequency: the clamp of unspread cutoffs at both ends.
    // Cutoffs change every 8 blocks, so their ramps end; the glide from 23 kHz up to the Nyquist
    // frequency spends many updates above the highest.
    list.push_back ({ "UnspreadCutoffsClampedAtBothEnds", 0x07, everyStageEachBlock (40, 0x07, [] (int b, int k)
    {
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const float spreads[3] = { 0.0f, b < 2 ? 0.0f : nan, b < 2 ? 0.0f : (b < 12 ? nan : -0.0f) };
        const float cutoffs[4] = { 1.0f, 30000.0f, 23000.0f, 30000.0f };
        const ZELFilterMode kinds[3] = { LowPass, BandPass, Peak };
        return at (kinds[k], cutoffs[(b / 8) % 4], 0.8f, spreads[k], k == 2 ? 6.0f : 0.0f);
    }) });

    // Stages changed between two runs otherwise than by new settings: what a plan found alike
    // may be alike no more. Stages 0 to 3 glide alike, stage 4 elsewhere; blocks of 100, so
    // that a block has a third run.
    auto alikeAndApart = [] (int b, int k)
    {
        return k < 4 ? at ((ZELFilterMode) k, 300.0f * (float) (b + 2), 0.8f, 0.2f) : at (LowPass, 5000.0f / (float) (b + 1), 2.0f);
    };

    {
        Case c { "StageTakesACopyOfAnotherBetweenRuns", 0x1f, everyStageEachBlock (4, 0x1f, alikeAndApart), 100 };
        c.beforeRun = [] (Stages& stages, int b, int r)
        {
            if (b == 1 && r == 1)
                stages[2] = stages[4];
        };
        list.push_back (c);
    }

    {
        // Back to the state of an earlier run of the same plan.
        Case c { "StageRestoredFromAnEarlierCopyBetweenRuns", 0x1f, everyStageEachBlock (4, 0x1f, alikeAndApart), 100 };
        auto saved = std::make_shared<std::map<const Stages*, ZELBiquadStage>>();
        c.beforeRun = [saved] (Stages& stages, int b, int r)
        {
            if (b == 1 && r == 1)
                (*saved)[&stages] = stages[1];

            if (b == 1 && r == 2)
                stages[1] = saved->at (&stages);
        };
        list.push_back (c);
    }

    {
        Case c { "StageTicksOnItsOwnBetweenRuns", 0x1f, everyStageEachBlock (4, 0x1f, alikeAndApart), 100 };
        c.beforeRun = [] (Stages& stages, int b, int r)
        {
            if (b == 1 && r == 1)
                stages[1].tick();
        };
        list.push_back (c);
    }

    {
        Case c { "StagePreparedAgainBetweenRuns", 0x1f, everyStageEachBlock (4, 0x1f, alikeAndApart), 100 };
        c.beforeRun = [] (Stages& stages, int b, int r)
        {
            if (b == 1 && r == 1)
            {
                stages[3].prepareToPlay (44100.0f, 64.0f);
                stages[3].setParameters (Notch, 900.0f, 0.8f, 0.2f, 0.0f, false);
            }
        };
        list.push_back (c);
    }

    return list;
}

// Runs of 16 samples, and of the longest the designer takes (what the engines run).
INSTANTIATE_TEST_SUITE_P (Histories, StageRunDesigner,
                          ::testing::Combine (::testing::ValuesIn (cases()), ::testing::Values (Loops::sse2, Loops::avx),
                                              ::testing::Values (16, longestRun)),
                          [] (const ::testing::TestParamInfo<std::tuple<Case, Loops, int>>& info)
                          {
                              return std::get<0> (info.param).name + (std::get<1> (info.param) == Loops::avx ? "_Avx" : "_Sse2")
                                     + "_RunsOf" + std::to_string (std::get<2> (info.param));
                          });
} // namespace
