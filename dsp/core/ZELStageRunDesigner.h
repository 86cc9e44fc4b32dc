#pragma once

#include "dsp/core/ZELMultiFilter.h"
#include "dsp/core/ZELRunDesignKernels.h"

#include <atomic>
#include <cstdint>
#include <memory>

/** Designs the coefficients of an engine's stages for a run of samples at once, while values
    glide: exactly the coefficients each stage's tick would design sample by sample, with what
    the stages share found once per run instead of once per stage and sample.

    A plan finds the stages whose ramps are bit-identical (ZELSmoothedValue::glidesAs): such
    stages receive the same design inputs on every sample of the run, so the inputs are stepped
    once (the others take the steps afterwards), and the design terms that depend only on those
    inputs are computed once: the tangent's terms and the common denominator (same frequencies,
    or same frequencies and Q) and the peak designs' sine and cosine terms (same frequencies).
    Each stage then adds only its own numerator terms; banks of the four tangent kinds at one
    frequency (the morph engine's) add theirs in one loop over the run. Stages alike stay alike
    while nothing but the runs moves them, so a plan holds from run to run until a stage's
    ramps, kind or format change otherwise (its ramp mark, ZELMultiFilter::getRampMark, is no
    longer the plan's) or the stages' counts of updates no longer pair as planned: a plan is
    made when ramps start, not for every run. The arithmetic is that of ZELBiquadDesign
    throughout, so the coefficients are bit for bit those of ZELMultiFilter's own update; the
    per-sample loops are ZELRunDesignKernels (two samples per vector where the processor has
    AVX).

    Used on the audio thread by the engine that owns it; its arrays are scratch, not state, so
    copying an engine copies none of them. */
class ZELStageRunDesigner
{
    using Family = ZELBiquadDesign::Family;

public:
    using D2 = ZELStereoSimd::D2;

    static constexpr int maxStages = 8;
    static constexpr int maxRun = ZELStageRunInputs::maxUpdates;

    /** Room for a run's coefficients of every stage, in the layout of ZELRunColumn (the pairs'
        blocks of all stages one after another), left unset on purpose: design() writes every
        stage of its mask for every sample of the run, and setting the whole room first (to
        identity filters, once per run) cost about a sixth of a swept morph frame. Only the
        stages of the mask may be read. */
    template <int Samples, int Stages>
    struct Designs
    {
        static constexpr int pairStride = Stages * ZELRunColumn::vectorsPerPair;

        Designs() noexcept {}

        /** Where design() writes: stage k's column is first + k * ZELRunColumn::vectorsPerPair. */
        __m128d* first() noexcept { return room; }

        /** Sample j's set of stage k, as the kernels read it. */
        ZELRunCoefficients of (int j, int k) const noexcept
        {
            return { room + (j >> 1) * pairStride + k * ZELRunColumn::vectorsPerPair + (j & 1) };
        }

        ZELStereoCoefficients get (int j, int k) const noexcept
        {
            return ZELRunColumn { const_cast<__m128d*> (room) + k * ZELRunColumn::vectorsPerPair, pairStride }.get (j);
        }

        void set (int j, int k, const ZELStereoCoefficients& c) noexcept
        {
            ZELRunColumn { room + k * ZELRunColumn::vectorsPerPair, pairStride }.set (j, c);
        }

        union
        {
            alignas (32) __m128d room[(Samples + 1) / 2 * pairStride];
        };
    };

    ZELStageRunDesigner() = default;
    ZELStageRunDesigner (const ZELStageRunDesigner&) {}
    ZELStageRunDesigner& operator= (const ZELStageRunDesigner&) noexcept
    {
        mPlanned = false;
        return *this;
    }

    /** design() into a room for the run. */
    template <typename Stage, int Samples, int Stages>
    void design (Stage* stages, unsigned mask, int count, Designs<Samples, Stages>& designs) noexcept
    {
        static_assert (Samples <= maxRun && Stages <= maxStages);
        design (stages, mask, count, designs.first(), Designs<Samples, Stages>::pairStride);
    }

    /** For the stages of mask (bit k: stages[k]) over count samples (at most maxRun): sample
        j's coefficients of stage k go to the column first + k * ZELRunColumn::vectorsPerPair
        (blocks pairStride vectors apart), each stage's ramps advance and its state is left as
        count ticks would leave it. */
    template <typename Stage>
    void design (Stage* stages, unsigned mask, int count, __m128d* first, int pairStride) noexcept
    {
        int updates[maxStages];
        unsigned ticking = 0;

        for (int k = 0; k < maxStages; ++k)
        {
            updates[k] = (mask & (1u << k)) != 0 ? stages[k].dueUpdates (count) : 0;

            if (updates[k] != 0)
                ticking |= 1u << k;
        }

        if (! planHolds (stages, mask, ticking, updates))
            makePlan (stages, mask, ticking, updates);

        const ZELRunDesignKernels& loops = ZELRunDesignKernels::active();

        // The ramps of every stage first (a stage may follow an earlier one's), then the
        // designs, so that the banks' pass finds the inputs of all their stages.
        for (int k = 0; k < maxStages; ++k)
            if (updates[k] != 0)
                stepRamps (stages, k, updates[k]);

        for (int k = 0; k < maxStages; ++k)
        {
            if ((mask & (1u << k)) == 0)
                continue;

            Stage& stage = stages[k];
            const ZELRunColumn column { first + k * ZELRunColumn::vectorsPerPair, pairStride };
            const int n = updates[k];

            if (n == 0)
            {
                const ZELStereoCoefficients c = stage.getStereoCoefficients();

                for (int j = 0; j < count; ++j)
                    column.set (j, c);

                continue;
            }

            const int root = mPlan[k].banksRoot;

            if (root < 0)
                designStage (stage, k, n, column, loops);
            else if (root == k)
                designBanks (k, n, first, pairStride, loops);

            const __m128d* last = column.at (n - 1);

            for (int j = n; j < count; ++j)
                column.copy (j, last);

            stage.finishUpdates ({ last });
        }
    }

private:
    /** Advances stage k's ramps over n updates, writing the design inputs the plan reads from
        it, or takes the ramps of the stage it glides as. */
    template <typename Stage>
    void stepRamps (Stage* stages, int k, int n) noexcept
    {
        const Plan& p = mPlan[k];

        if (p.rampOwner != k)
        {
            stages[k].followRampsOf (stages[p.rampOwner]);
            return;
        }

        stages[k].rampInto (n, mScratch->inputs[k], p.frequencyOwner == k, p.gainUsed);

        if (p.frequencyOwner != k)
            stages[k].followFrequencyRampsOf (stages[p.frequencyOwner]);
    }

    /** Stage k's n updates into its column, on its own or from the cores it shares. */
    template <typename Stage>
    void designStage (const Stage& stage, int k, int n, ZELRunColumn column, const ZELRunDesignKernels& loops) noexcept
    {
        const Plan& p = mPlan[k];
        const ZELStageRunInputs& in = mScratch->inputs[p.rampOwner];
        const ZELStageRunInputs& at = mScratch->inputs[p.frequencyOwner];
        const ZELFilterMode kind = stage.getKind();

        switch (ZELBiquadDesign::familyOf (kind))
        {
            case Family::Tangent:
                if (p.shareCore)
                    loops.tangentDesigns (kind, mScratch->tangent[p.coreOwner], in, n, column);
                else if (p.lone)
                    // A lone stage: each core goes straight into the numerators. (With
                    // several stages, small loops of cores overlap their divisions better.)
                    loops.loneTangentDesigns (kind, at, in, n, column);
                else
                {
                    if (p.shareFrom >= 0)
                        loops.tangentCoresAtQ (mScratch->tangent[mPlan[p.shareFrom].coreOwner], in, n, mScratch->tangent[k]);
                    else
                        loops.tangentCores (at, in, n, mScratch->tangent[k]);

                    loops.tangentDesigns (kind, mScratch->tangent[k], in, n, column);
                }
                break;

            case Family::Peak:
                if (p.coreOwner == k)
                    loops.peakCores (at, in, n, mScratch->peak[k]);

                loops.peakDesigns (kind, mScratch->peak[p.coreOwner], in, n, column);
                break;

            case Family::OnePole:
                loops.onePoleDesigns (kind, at, in, n, column);
                break;

            case Family::None:
            {
                // No design: the update takes zero terms, as ZELMultiFilter's does.
                ZELStereoCoefficients zero;
                zero.setTerms (ZELBiquadTerms<D2> {});

                for (int j = 0; j < n; ++j)
                    column.set (j, zero);
                break;
            }
        }
    }

    /** The n updates of every stage of root's banks, in one pass. */
    void designBanks (int root, int n, __m128d* first, int pairStride, const ZELRunDesignKernels& loops) noexcept
    {
        Banks& b = mBanks[root];
        b.kernel.pairStride = pairStride;

        for (int s = 0; s < b.kernel.banks * ZELRunDesignKernels::TangentBanks::kinds; ++s)
            b.kernel.firsts[s] = first + b.stages[s] * ZELRunColumn::vectorsPerPair;

        // The first bank's core at the frequencies, the others' from its terms at their Qs.
        loops.tangentCores (mScratch->inputs[mPlan[root].frequencyOwner], *b.kernel.in[0], n, mScratch->tangent[root]);

        for (int bank = 1; bank < b.kernel.banks; ++bank)
            loops.tangentCoresAtQ (mScratch->tangent[root], *b.kernel.in[bank], n, mScratch->tangent[b.coreOf[bank]]);

        loops.tangentBanks (b.kernel, n);
    }

    /** How a stage takes part in a run: whose ramps and frequencies it takes, and whose terms. */
    struct Plan
    {
        int rampOwner;      // the stage whose ramps are this one's (itself, or an earlier one)
        int frequencyOwner; // the stage whose frequencies are this one's
        int shareFrom;      // an earlier stage of the same design at the same frequencies
        int coreOwner;      // the stage whose arrays hold this one's cores
        bool shareCore;     // ... and the same Q: the tangent core as it is
        bool gainUsed;      // the stage's ramps feed a design that takes the gain
        bool lone;          // a tangent stage alone in the mask, sharing nothing
        int banksRoot;      // the first stage of the banks it belongs to (-1: designed on its own)
    };

    /** Banks of the four kinds (ZELRunDesignKernels::TangentBanks) at one frequency: the
        stages whose shareFrom chains lead to the first. */
    struct Banks
    {
        static constexpr int maxBanks = ZELRunDesignKernels::TangentBanks::maxBanks;

        ZELRunDesignKernels::TangentBanks kernel; // the columns set per run
        int stages[maxStages];                    // bank by bank, in the kernel's order of kinds
        int coreOf[maxBanks];                     // the stage whose arrays hold each bank's core
    };

    /** True when the plan of the last run holds for this one: the same stages of the same mask
        update, each is as the runs left it, and stages that share anything update alike. */
    template <typename Stage>
    bool planHolds (const Stage* stages, unsigned mask, unsigned ticking, const int* updates) const noexcept
    {
        if (! mPlanned || mask != mPlanMask || ticking != mPlanTicking)
            return false;

        for (int k = 0; k < maxStages; ++k)
        {
            if ((ticking & (1u << k)) == 0)
                continue;

            const Plan& p = mPlan[k];
            const int n = updates[k];

            if (n != updates[p.rampOwner] || n != updates[p.frequencyOwner] || n != updates[p.coreOwner]
                || (p.shareFrom >= 0 && n != updates[p.shareFrom]) || stages[k].getRampMark() != mMarks[k])
                return false;
        }

        return true;
    }

    /** Finds what the stages of a run share, from their states before it. */
    template <typename Stage>
    void makePlan (Stage* stages, unsigned mask, unsigned ticking, const int* updates) noexcept
    {
        constexpr int allAlike = Stage::frequenciesAlike | Stage::qAlike | Stage::gainAlike;
        const bool lone = (mask & (mask - 1u)) == 0;

        for (int k = 0; k < maxStages; ++k)
        {
            Plan& p = mPlan[k];
            p = { k, k, -1, k, false, false, false, -1 };

            if ((ticking & (1u << k)) == 0)
                continue;

            const auto own = ZELBiquadDesign::familyOf (stages[k].getKind());
            const bool shares = own == Family::Tangent || own == Family::Peak;

            for (int i = 0; i < k; ++i)
            {
                if (updates[i] != updates[k])
                    continue;

                const int alike = stages[k].likeness (stages[i]);

                if (p.rampOwner == k && alike == allAlike)
                    p.rampOwner = mPlan[i].rampOwner;

                if (p.frequencyOwner == k && (alike & Stage::frequenciesAlike) != 0)
                    p.frequencyOwner = mPlan[i].frequencyOwner;

                if (shares && (alike & Stage::frequenciesAlike) != 0 && ! p.shareCore && ZELBiquadDesign::familyOf (stages[i].getKind()) == own)
                {
                    p.shareFrom = i;
                    p.shareCore = (alike & Stage::qAlike) != 0;
                }

                if (p.rampOwner != k && (p.shareCore || own != Family::Tangent))
                    break;
            }

            if (own == Family::Peak)
                mPlan[p.rampOwner].gainUsed = true;

            if (p.shareFrom >= 0)
            {
                const int source = mPlan[p.shareFrom].coreOwner;

                if (p.shareCore || own == Family::Peak)
                    p.coreOwner = source;
            }

            p.lone = lone && p.shareFrom < 0;
        }

        makeBanks (stages, ticking);

        // Numbers no other plan gives (see ZELMultiFilter::getRampMark).
        static std::atomic<std::uint64_t> plans { 0 };
        const std::uint64_t plan = plans.fetch_add (1, std::memory_order_relaxed);

        for (int k = 0; k < maxStages; ++k)
        {
            mMarks[k] = (plan * maxStages + (std::uint64_t) k) * 2u + 1u;

            if ((ticking & (1u << k)) != 0)
                stages[k].setRampMark (mMarks[k]);
        }

        mPlanned = true;
        mPlanMask = mask;
        mPlanTicking = ticking;
    }

    /** Finds the tangent stages at one frequency that form banks of the four kinds (the
        others design on their own). Each stage's shareFrom chain leads to its group's first
        stage; the stages of one core are a bank. */
    template <typename Stage>
    void makeBanks (const Stage* stages, unsigned ticking) noexcept
    {
        using Kernel = ZELRunDesignKernels::TangentBanks;
        static_assert (Kernel::kinds == 4);

        // Fewer than four stages (a comb's loop filters): no bank, and no search. (Three
        // times the lowest bit off: what remains has a fourth.)
        unsigned fourth = ticking & (ticking - 1u);
        fourth &= fourth - 1u;
        fourth &= fourth - 1u;

        if (fourth == 0)
            return;

        unsigned groups[maxStages]; // by first stage, its group's stages (bit k: stage k)
        unsigned roots = 0;
        int grouped = 0;

        for (int k = 0; k < maxStages; ++k)
        {
            if ((ticking & (1u << k)) == 0 || mPlan[k].shareFrom < 0
                || ZELBiquadDesign::familyOf (stages[k].getKind()) != Family::Tangent)
                continue;

            int root = k;

            while (mPlan[root].shareFrom >= 0)
                root = mPlan[root].shareFrom;

            if ((roots & (1u << root)) == 0)
            {
                roots |= 1u << root;
                groups[root] = 1u << root;
                ++grouped;
            }

            groups[root] |= 1u << k;
            ++grouped;
        }

        if (grouped < Kernel::kinds)
            return;

        for (int root = 0; root < maxStages; ++root)
            if ((roots & (1u << root)) != 0 && takeBanks (stages, root, groups[root]))
                for (int k = root; k < maxStages; ++k)
                    if ((groups[root] & (1u << k)) != 0)
                        mPlan[k].banksRoot = root;
    }

    /** Lists the group of root as banks, if its stages are banks of the four kinds: each
        core's stages, in order, LowPass, BandPass, HighPass and Notch (so at most two banks
        among the eight stages). */
    template <typename Stage>
    bool takeBanks (const Stage* stages, int root, unsigned group) noexcept
    {
        using Kernel = ZELRunDesignKernels::TangentBanks;
        static constexpr ZELFilterMode bank[Kernel::kinds] = { LowPass, BandPass, HighPass, Notch };
        Banks& b = mBanks[root];
        b.kernel.banks = 0;
        int size = 0;

        for (int c = root; c < maxStages; ++c)
        {
            if ((group & (1u << c)) == 0 || mPlan[c].coreOwner != c)
                continue;

            int atCore = 0;

            for (int k = c; k < maxStages; ++k)
            {
                if ((group & (1u << k)) == 0 || mPlan[k].coreOwner != c)
                    continue;

                if (atCore == Kernel::kinds || stages[k].getKind() != bank[atCore])
                    return false;

                b.stages[size++] = k;
                ++atCore;
            }

            if (atCore != Kernel::kinds)
                return false;

            b.coreOf[b.kernel.banks] = c;
            b.kernel.in[b.kernel.banks] = &mScratch->inputs[mPlan[c].rampOwner];
            b.kernel.cores[b.kernel.banks++] = &mScratch->tangent[c];
        }

        return true;
    }

    Plan mPlan[maxStages];
    Banks mBanks[maxStages];
    std::uint64_t mMarks[maxStages];
    bool mPlanned = false;
    unsigned mPlanMask = 0;
    unsigned mPlanTicking = 0;

    /** The arrays a run writes before it reads them (about 62 kB), in a block of their own that
        is left unset: a new instance's filter object was zero-filled whole, and every page of
        these touched, though a run writes only what its gliding stages need. */
    struct Scratch
    {
        ZELStageRunInputs inputs[maxStages];
        ZELRunDesignKernels::TangentCores tangent[maxStages];
        ZELRunDesignKernels::PeakCores peak[maxStages];
    };

    std::unique_ptr<Scratch> mScratch { new Scratch }; // default-initialised on purpose: not Scratch()
};

/** The designer an engine uses: the one its owner lends it, or one of its own for an engine
    used alone. The designer's arrays are scratch (about 62 kB), and the engines of one filter
    object run one after another on one thread, so they share their filter's: each of them
    would otherwise make every instance hold three. */
class ZELRunDesignerOf
{
public:
    ZELRunDesignerOf() : mOwn (std::make_unique<ZELStageRunDesigner>()), mDesigner (mOwn.get()) {}
    explicit ZELRunDesignerOf (ZELStageRunDesigner& lent) noexcept : mDesigner (&lent) {}

    /** A copy of an engine designs with one of its own (it may run on another thread than the
        original); an engine assigned another's state keeps its designer. Neither copies the
        scratch. */
    ZELRunDesignerOf (const ZELRunDesignerOf&) : ZELRunDesignerOf() {}
    ZELRunDesignerOf& operator= (const ZELRunDesignerOf&) noexcept { return *this; }

    ZELStageRunDesigner* operator->() const noexcept { return mDesigner; }

private:
    std::unique_ptr<ZELStageRunDesigner> mOwn;
    ZELStageRunDesigner* mDesigner;
};
