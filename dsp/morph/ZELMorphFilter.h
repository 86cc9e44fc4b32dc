#pragma once

#include "dsp/core/ZELMultiFilter.h"
#include "dsp/core/ZELStageRunDesigner.h"
#include "dsp/morph/ZELMorphModes.h"

#include <array>
#include <complex>
#include <utility>

/** The morphing multi-stage filter: eight stereo biquad stages that each of 30 modes sets,
    connects in series and in parallel and blends by a smoothed morph value. Smoothed value 0 is
    the morph, smoothed value 1 the working Q (read by the "Vowel Mid 12" levels). */
class ZELMorphFilter : public ZELSmoothedDSPBase<2>
{
public:
    using Stage = ZELMultiFilter<ZELStagesSingle>;

    using ZELMorphMode = ZELMorphModes::Mode;

    static constexpr int numModes = ZELMorphModes::numModes;
    static constexpr int numStages = 8;
    static constexpr int noMode = ZELMorphModes::noMode;

    /** Samples whose stage designs run ahead of their audio while coefficients glide. */
    static constexpr int designRun = 32;
    static_assert (designRun <= ZELStageRunDesigner::maxRun && numStages <= ZELStageRunDesigner::maxStages);

    /** A stereo sample as it flows between stages: the two channels' floats in the low lanes of
        an SSE register (the others zero), each lane computing what the channel's scalar code
        computes. */
    struct Frame
    {
        __m128 v;

        Frame() noexcept : v (_mm_setzero_ps()) {}
        Frame (__m128 x) noexcept : v (x) {}
        Frame (float left, float right) noexcept : v (_mm_setr_ps (left, right, 0.0f, 0.0f)) {}

        friend Frame operator+ (Frame a, Frame b) noexcept { return _mm_add_ps (a.v, b.v); }
        friend Frame operator* (float w, Frame a) noexcept { return _mm_mul_ps (_mm_set1_ps (w), a.v); }

        void store (float* left, float* right) const noexcept
        {
            _mm_store_ss (left, v);
            _mm_store_ss (right, _mm_shuffle_ps (v, v, 0x55));
        }
    };

    ZELMorphFilter() = default;

    /** An engine that designs its runs with a designer lent by its owner (see ZELRunDesignerOf). */
    explicit ZELMorphFilter (ZELStageRunDesigner& runDesigner) noexcept : mRunDesigner (runDesigner) {}

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Stores the mode (clearing every stage state when it changes), sets the stages the mode
        runs and the morph and working-Q targets. Called once per block. */
    void setParameters (int mode, float cutoff, float q, float spread, float morph) noexcept;

    /** Filters one stereo sample in place. */
    void processSample (float& left, float& right) noexcept { processBlock (&left, &right, 1); }

    /** Filters a stereo block in place, sample by sample, exactly as processSample would. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    /** The present complex response of each channel at a frequency (Hz). */
    void getComplexResponseForFrequency (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept;

    /** Clears both channels' states of all eight stages (remembered orders resynchronised). */
    void resetStageStates() noexcept;

    /** Takes every value the response and the display read from another engine. */
    void copyResponseStateFrom (const ZELMorphFilter& other) noexcept { *this = other; }

    bool hasNonFiniteState() const noexcept;

    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        for (const auto& stage : mStages)
            stage.visitStates (visitor);
    }

    int getMode() const noexcept { return mMode; }
    float getLastMorph() const noexcept { return mLastMorph; }
    float getSectionQ (int index) const noexcept { return mSectionQ[(size_t) index]; }
    bool getMorphChanged() const noexcept { return mMorphChanged; }
    void clearMorphChanged() noexcept { mMorphChanged = false; }
    Stage& getStage (int index) noexcept { return mStages[(size_t) index]; }
    const Stage& getStage (int index) const noexcept { return mStages[(size_t) index]; }
    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }

    /** The scaled Butterworth section pair for a Q (0.54118 and 1.30651 at the Butterworth Q). */
    static void scaledButterworthPair (float q, float& q1, float& q2) noexcept;

    /** Crossfades shared by the topologies. */
    template <typename T>
    static T lin (T a, T b, float x) noexcept
    {
        if (x <= 0.0f)
            return a;
        if (x >= 1.0f)
            return b;
        return (1.0f - x) * a + x * b;
    }

    template <typename T>
    static T ease (T a, T b, float x) noexcept
    {
        if (x <= 0.0f)
            return a;
        if (x >= 1.0f)
            return b;
        return (1.0f - x * x) * a + (x * (2.0f - x)) * b;
    }

    /** Eases y1 to y2 over the first third, y2 to y3 over the second, and moves linearly from
        y3 to y4 over the last. */
    template <typename T>
    static T threeSegment (T y1, T y2, T y3, T y4, float m) noexcept
    {
        const float t = clampedThirds (m);
        const T a = ease (y1, y2, t);
        const T b = lin (y3, y4, t - 2.0f);
        return ease (a, b, t - 1.0f);
    }

    /** Linear blends P1 to P2 to P3 to P4 over the thirds of the unclamped morph. */
    template <typename T>
    static T thirds (T p1, T p2, T p3, T p4, float m) noexcept
    {
        if (m < 0.33333334f)
            return lin (p1, p2, 3.0f * m);
        if (m < 0.6666667f)
            return lin (p2, p3, 3.0f * m - 1.0f);
        if (m < 1.0f)
            return lin (p3, p4, 3.0f * m - 2.0f);
        return p4;
    }

    /** The two sweep frequencies of the barber modes at a cycle position. */
    static void barberFrequencies (float phi, float cutoff, float& fA, float& fB) noexcept;

    static float clampedThirds (float m) noexcept { return m >= 0.0f ? 3.0f * std::min (m, 1.0f) : 0.0f; }

private:
    /** Sets stage k (1-based) to a kind, cutoff, Q and gain, gliding, with the block's spread. */
    void setStage (int k, ZELFilterMode kind, float cutoff, float q, float gainDb = 0.0f) noexcept
    {
        mStages[(size_t) (k - 1)].setParameters (kind, cutoff, q, mSpread, gainDb, false);
    }

    template <int Group>
    void runGroup (float* left, float* right, int numSamples) noexcept;

    /** True while a stage of the topology's mask has a coefficient update due. */
    bool anyStageTicking (unsigned stageMask) const noexcept;

    float nextMorph() noexcept;

    /** The scaled Butterworth pair's radicand for a line value x (1/2 at the Butterworth Q). */
    static float pairRadicand (float x) noexcept;

    /** The two section Qs of the scaled pair: j times the fourth-order Butterworth factors. */
    static void sectionPair (float j, float& q1, float& q2) noexcept;

    /** Stores the scaled Butterworth pair of q as the first two section Qs and returns it. */
    std::pair<float, float> storeSectionPair (float q) noexcept;

    /** A mode's stage set-up from cutoff c, Q q and morph m; returns the working Q for
        smoothed value 1. */
    using StageSetUp = float (ZELMorphFilter::*) (int mode, float c, float q, float m) noexcept;

    struct EngineModeRow
    {
        int group;        // the per-sample topology (ZELMorphTopologies)
        StageSetUp setUp; // the stage set-up
    };

    static const EngineModeRow engineModes[numModes];

    /** The group of a mode; -1 for a mode that passes audio through. */
    static int groupFor (int mode) noexcept;

    float setMorph12Stages (int mode, float c, float q, float m) noexcept;
    float setMorph12x2Stages (int mode, float c, float q, float m) noexcept;
    float setMorph24Stages (int mode, float c, float q, float m) noexcept;
    float setCrestSingleQStages (int mode, float c, float q, float m) noexcept;
    float setCrestStages (int mode, float c, float q, float m) noexcept;
    float setBassMorphStages (int mode, float c, float q, float m) noexcept;
    float setShiftyStages (int mode, float c, float q, float m) noexcept;
    float setTransferStages (int mode, float c, float q, float m) noexcept;
    float setScatterStages (int mode, float c, float q, float m) noexcept;
    float setGapStages (int mode, float c, float q, float m) noexcept;
    float setVariNotchStages (int mode, float c, float q, float m) noexcept;
    float setVowel12Stages (int mode, float c, float q, float m) noexcept;
    float setVowel24Stages (int mode, float c, float q, float m) noexcept;
    float setBarberStages (int mode, float c, float q, float m) noexcept;
    float setFlutterStages (int mode, float c, float q, float m) noexcept;
    float setSnarlHowlStages (int mode, float c, float q, float m) noexcept;
    float setSeriesStages (int mode, float c, float q, float m) noexcept;
    float setUnselected27Stages (int mode, float c, float q, float m) noexcept;
    float setPairBankStages (int mode, float c, float q, float m) noexcept;

    std::array<Stage, numStages> mStages;
    ZELRunDesignerOf mRunDesigner;
    int mMode = noMode;
    float mLastMorph = 0.0f;
    std::array<float, numStages> mSectionQ { ZELFilterLaws::butterworthQ, ZELFilterLaws::butterworthQ,
                                             ZELFilterLaws::butterworthQ, ZELFilterLaws::butterworthQ,
                                             ZELFilterLaws::butterworthQ, ZELFilterLaws::butterworthQ,
                                             ZELFilterLaws::butterworthQ, ZELFilterLaws::butterworthQ };
    bool mMorphChanged = false;
    bool mSmoothingOn = true;
    float mSpread = 0.0f;
};
