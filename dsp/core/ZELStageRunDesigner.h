#pragma once

#include "dsp/core/ZELMultiFilter.h"
#include "dsp/core/ZELRunDesignKernels.h"

#include <memory>

/** Designs the coefficients of an engine's stages for a run of samples at once, while values
    glide: exactly the coefficients each stage's tick would design sample by sample, with what
    the stages share found once per run instead of once per stage and sample.

    Before the run, stages whose ramps are bit-identical (ZELSmoothedValue::glidesAs) are
    found: such stages receive the same design inputs on every sample of the run, so the inputs
    are stepped once (the others take a copy of the ramps afterwards), and the design terms that
    depend only on those inputs are computed once: the tangent's terms and the common
    denominator (same frequencies, or same frequencies and Q) and the peak designs' sine and
    cosine terms (same frequencies). Each stage then adds only its own numerator terms. The
    arithmetic is that of ZELBiquadDesign throughout, so the coefficients are bit for bit those
    of ZELMultiFilter's own update; the per-sample loops are ZELRunDesignKernels (two samples
    per vector where the processor has AVX).

    Used on the audio thread by the engine that owns it; its arrays are scratch, not state, so
    copying an engine copies none of them. */
class ZELStageRunDesigner
{
    using Family = ZELBiquadDesign::Family;

public:
    using D2 = ZELStereoSimd::D2;

    static constexpr int maxStages = 8;
    static constexpr int maxRun = ZELStageRunInputs::maxUpdates;

    /** Room for a run's coefficients, [sample][stage], left unset on purpose: design() writes
        every stage of its mask for every sample of the run, and setting the whole array first
        (to identity filters, once per run) cost about a sixth of a swept morph frame. Only the
        stages of the mask may be read. */
    template <int Samples, int Stages>
    struct Designs
    {
        Designs() noexcept {}
        union
        {
            ZELStereoCoefficients at[Samples][Stages];
        };
    };

    ZELStageRunDesigner() = default;
    ZELStageRunDesigner (const ZELStageRunDesigner&) noexcept {}
    ZELStageRunDesigner& operator= (const ZELStageRunDesigner&) noexcept { return *this; }

    /** For the stages of mask (bit k: stages[k]) over count samples (at most maxRun): sample
        j's coefficients of stage k go to designs[j * stride + k], each stage's ramps advance
        and its state is left as count ticks would leave it. */
    template <typename Stage>
    void design (Stage* stages, unsigned mask, int count, ZELStereoCoefficients* designs, int stride) noexcept
    {
        constexpr int allAlike = Stage::frequenciesAlike | Stage::qAlike | Stage::gainAlike;

        int updates[maxStages];
        int rampOwner[maxStages];
        int frequencyOwner[maxStages];
        int shareFrom[maxStages]; // an earlier stage of the same design at the same frequencies
        bool shareCore[maxStages]; // ... and the same Q: its tangent core as it is
        int coreOwner[maxStages];  // the stage whose arrays hold a stage's cores
        bool gainUsed[maxStages];  // a stage's ramps feed a design that takes the gain
        const bool lone = (mask & (mask - 1u)) == 0;
        const ZELRunDesignKernels& loops = ZELRunDesignKernels::active();

        // The plan, from the states before the run.
        for (int k = 0; k < maxStages; ++k)
        {
            updates[k] = (mask & (1u << k)) != 0 ? stages[k].dueUpdates (count) : 0;
            rampOwner[k] = k;
            frequencyOwner[k] = k;
            shareFrom[k] = -1;
            shareCore[k] = false;
            coreOwner[k] = k;
            gainUsed[k] = false;

            if (updates[k] == 0)
                continue;

            const auto own = ZELBiquadDesign::familyOf (stages[k].getKind());
            const bool shares = own == Family::Tangent || own == Family::Peak;

            for (int i = 0; i < k; ++i)
            {
                if (updates[i] != updates[k])
                    continue;

                const int alike = stages[k].likeness (stages[i]);

                if (rampOwner[k] == k && alike == allAlike)
                    rampOwner[k] = rampOwner[i];

                if (frequencyOwner[k] == k && (alike & Stage::frequenciesAlike) != 0)
                    frequencyOwner[k] = frequencyOwner[i];

                if (shares && (alike & Stage::frequenciesAlike) != 0 && ! shareCore[k] && ZELBiquadDesign::familyOf (stages[i].getKind()) == own)
                {
                    shareFrom[k] = i;
                    shareCore[k] = (alike & Stage::qAlike) != 0;
                }

                if (rampOwner[k] != k && (shareCore[k] || own != Family::Tangent))
                    break;
            }

            if (own == Family::Peak)
                gainUsed[rampOwner[k]] = true;

            if (shareFrom[k] >= 0)
            {
                const int source = coreOwner[shareFrom[k]];

                if (shareCore[k] || own == Family::Peak)
                    coreOwner[k] = source;
            }
        }

        for (int k = 0; k < maxStages; ++k)
        {
            if ((mask & (1u << k)) == 0)
                continue;

            Stage& stage = stages[k];
            ZELStereoCoefficients* column = designs + k;
            const int n = updates[k];

            if (n == 0)
            {
                const ZELStereoCoefficients c = stage.getStereoCoefficients();

                for (int j = 0; j < count; ++j)
                    column[j * stride] = c;

                continue;
            }

            if (rampOwner[k] != k)
            {
                stage.followRampsOf (stages[rampOwner[k]]);
            }
            else
            {
                stage.rampInto (n, mInputs[k], frequencyOwner[k] == k, gainUsed[k]);

                if (frequencyOwner[k] != k)
                    stage.followFrequencyRampsOf (stages[frequencyOwner[k]]);
            }

            const ZELStageRunInputs& in = mInputs[rampOwner[k]];
            const ZELStageRunInputs& at = mInputs[frequencyOwner[k]];
            const ZELFilterMode kind = stage.getKind();

            switch (ZELBiquadDesign::familyOf (kind))
            {
                case Family::Tangent:
                    if (shareCore[k])
                        loops.tangentDesigns (kind, mTangent[coreOwner[k]], in, n, column, stride);
                    else if (lone && shareFrom[k] < 0)
                        // A lone stage: each core goes straight into the numerators. (With
                        // several stages, small loops of cores overlap their divisions better.)
                        loops.loneTangentDesigns (kind, at, in, n, column, stride);
                    else
                    {
                        if (shareFrom[k] >= 0)
                            loops.tangentCoresAtQ (mTangent[coreOwner[shareFrom[k]]], in, n, mTangent[k]);
                        else
                            loops.tangentCores (at, in, n, mTangent[k]);

                        loops.tangentDesigns (kind, mTangent[k], in, n, column, stride);
                    }
                    break;

                case Family::Peak:
                    if (coreOwner[k] == k)
                        loops.peakCores (at, in, n, mPeak[k]);

                    loops.peakDesigns (kind, mPeak[coreOwner[k]], in, n, column, stride);
                    break;

                case Family::OnePole:
                    loops.onePoleDesigns (kind, at, in, n, column, stride);
                    break;

                case Family::None:
                {
                    // No design: the update takes zero terms, as ZELMultiFilter's does.
                    const ZELBiquadTerms<D2> zero {};

                    for (int j = 0; j < n; ++j)
                        column[j * stride].setTerms (zero);
                    break;
                }
            }

            const ZELStereoCoefficients last = column[(n - 1) * stride];

            for (int j = n; j < count; ++j)
                column[j * stride] = last;

            stage.finishUpdates (last);
        }
    }

private:
    ZELStageRunInputs mInputs[maxStages];
    ZELRunDesignKernels::TangentCores mTangent[maxStages];
    ZELRunDesignKernels::PeakCores mPeak[maxStages];
};

/** The designer an engine uses: the one its owner lends it, or one of its own for an engine
    used alone. The designer's arrays are scratch (about 31 kB), and the engines of one filter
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
