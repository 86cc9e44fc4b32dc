#pragma once

#include "dsp/core/ZELMultiFilter.h"

#include <array>
#include <complex>
#include <utility>

/** The morphing multi-stage filter: eight stereo biquad stages that each of 30 modes sets,
    connects in series and in parallel and blends by a smoothed morph value. Smoothed value 0 is
    the morph, smoothed value 1 the working Q (read by the "Vowel Mid 12" levels). */
class ZELMorphFilter : public ZELDSPBase<2>
{
public:
    using Stage = ZELMultiFilter<ZELStagesSingle, ZELIIRFilter>;

    enum ZELMorphMode : int
    {
        Morph12 = 0,
        Morph12x2 = 1,
        Morph24 = 2,
        CrestSingleQ = 3,
        Crest = 4,
        BassMorphSingleQ = 5,
        BassMorph = 6,
        ShiftySingleQ = 7,
        Shifty = 8,
        TransferSingleQ = 9,
        Transfer = 10,
        ScatterSingleQ = 11,
        Scatter = 12,
        GapSingleQ = 13,
        VariNotch = 14,
        DualBP = 15,
        VowelMid12 = 16,
        VowelLP12 = 17,
        VowelLP24 = 18,
        VowelMid24 = 19,
        VowelFull24 = 20,
        Barber = 21,
        LPBarber = 22,
        Flutter = 23,
        Snarl = 24,
        Howl = 25,
        Series = 26,
        Unselected27 = 27,
        Unselected28 = 28,
        Unselected29 = 29,
        numModes = 30
    };

    static constexpr int numStages = 8;
    static constexpr int noMode = 30;

    /** A stereo sample as it flows between stages. */
    struct Frame
    {
        float l, r;

        friend Frame operator+ (Frame a, Frame b) noexcept { return { a.l + b.l, a.r + b.r }; }
        friend Frame operator* (float w, Frame a) noexcept { return { w * a.l, w * a.r }; }
    };

    ZELMorphFilter() = default;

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

    /** The scaled Butterworth section pair for a Q (0.54118 and 1.30651 at 0.70710677). */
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

    /** The stage step on a stereo sample: the coefficient tick when due, then both kernels. */
    inline Frame step (int k, Frame x) noexcept
    {
        auto& stage = mStages[(size_t) (k - 1)];
        stage.tick();
        return { stage.processLeft (x.l), stage.processRight (x.r) };
    }

    template <int Group>
    void runGroup (float* left, float* right, int numSamples) noexcept;

    float nextMorph() noexcept;

    /** Stores the scaled Butterworth pair of q as the first two section Qs and returns it. */
    std::pair<float, float> storeSectionPair (float q) noexcept;

    /** Sets the stages of a mode; returns the working Q for smoothed value 1. */
    float setStagesForMode (int mode, float c, float q, float m) noexcept;
    void setVowel12Stages (int mode, float c, float q, float m) noexcept;
    void setVowel24Stages (int mode, float c, float q, float m) noexcept;
    void setBarberStages (int mode, float c, float q, float m) noexcept;

    std::array<Stage, numStages> mStages;
    int mMode = noMode;
    float mLastMorph = 0.0f;
    std::array<float, numStages> mSectionQ { 0.70710677f, 0.70710677f, 0.70710677f, 0.70710677f,
                                             0.70710677f, 0.70710677f, 0.70710677f, 0.70710677f };
    bool mMorphChanged = false;
    bool mSmoothingOn = true;
    float mSpread = 0.0f;
};
