#pragma once

#include "dsp/core/ZELMultiFilter.h"
#include "dsp/core/ZELStageRunDesigner.h"
#include "dsp/filter/ZELFilterModes.h"
#include "dsp/filter/ZELSimpleCombFilter.h"

#include <complex>

/** The comb engine of the thirteen comb modes: two stereo combs in series (A then B) with up to
    four biquads in their loops or between them, an output gain and a 5 Hz blocker. */
class ZELCombFilterBank : public ZELSmoothedDSPBase<0>
{
public:
    enum FilterIndex
    {
        filter1 = 0,
        filter2,
        filter3,
        filter4,
        filter5,
        filter6,
        blocker,
        numFilters
    };

    static constexpr int designRun = 32;
    static_assert (designRun <= ZELStageRunDesigner::maxRun && filter6 < ZELStageRunDesigner::maxStages);

    ZELCombFilterBank() = default;

    /** A bank that designs its runs with a designer lent by its owner (see ZELRunDesignerOf). */
    explicit ZELCombFilterBank (ZELStageRunDesigner& runDesigner) noexcept : mRunDesigner (runDesigner) {}

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** Clears both delay lines and every biquad state (the write positions stay). */
    void reset() noexcept;

    /** The block's set-up from the filter object: a comb type (ZELFilterModes::CombType), cutoff
        in Hz, resonance -1..1, spread and morph 0..1. */
    void setParametersForType (int type, float cutoff, float resonance, float spread, float morph) noexcept;

    void _setParams_LPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool = false) noexcept;
    void _setParams_HPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool = false) noexcept;
    void _setParams_BPComb (bool flanger, float cutoff, float feedback, float morph, float spread, bool = false) noexcept;
    void _setParams_Shift (bool flanger, float cutoff, float feedback, float morph, float spread, bool = false) noexcept;

    /** Runs the chain of the present routing over a stereo block in place. */
    void processBlock (float* left, float* right, int numSamples) noexcept;

    void getComplexResponseForFrequency (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept;

    /** Takes what the response needs from another bank (no delay memory is copied). */
    void copyResponseStateFrom (const ZELCombFilterBank& other) noexcept;

    bool hasNonFiniteState() const noexcept;

    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        mCombA.visitStates (visitor);
        mCombB.visitStates (visitor);
        for (const auto& f : mFilters)
            f.visitStates (visitor);
    }

    int getRouting() const noexcept { return mRouting; }
    int getCombType() const noexcept { return mCombType; }
    float getOutputGain() const noexcept { return mOutputGain; }
    float getBankFeedback() const noexcept { return mBankFeedback; }
    float getBankFrequencyLeft() const noexcept { return mBankFrequencyLeft; }
    float getBankFrequencyRight() const noexcept { return mBankFrequencyRight; }
    bool isBlockerOn() const noexcept { return mBlockerOn; }
    const ZELSimpleCombFilter& getCombA() const noexcept { return mCombA; }
    const ZELSimpleCombFilter& getCombB() const noexcept { return mCombB; }
    ZELBiquadStage& getFilter (int index) noexcept { return mFilters[(size_t) index]; }
    const ZELBiquadStage& getFilter (int index) const noexcept { return mFilters[(size_t) index]; }

    /** The feedback factor of the comb modes from a resonance -1..1. */
    static float feedbackForResonance (float resonance) noexcept;

private:
    template <int Routing>
    void processRouting (float* left, float* right, int numSamples) noexcept;

    /** True when no ramp runs and no stage of the routing has an update due. */
    template <int Routing>
    bool isSettled() const noexcept;

    /** The settled samples of a block: both combs' kernels and the routing's stages in locals. */
    template <int Routing, bool FeedForwardA, bool BlockerOn>
    void runSettled (float* left, float* right, int numSamples, __m128& guardA, __m128& guardB) noexcept;

    /** The part the four type set-ups share: output gain, bank feedback and both combs (comb A
        at the bank frequencies as they stand). */
    void setCommon (bool flanger, float sigma, float feedback) noexcept;
    void scaleBankFrequencies (float factor) noexcept;
    void scaleBankFrequenciesByMorph (float morph) noexcept;
    float typeCompensation (float feedback) const noexcept;

    int mRouting = 5;
    ZELSimpleCombFilter mCombA;
    ZELSimpleCombFilter mCombB;
    std::array<ZELBiquadStage, numFilters> mFilters;
    ZELRunDesignerOf mRunDesigner;
    bool mBlockerOn = false;
    float mBankFeedback = 0.0f;
    float mOutputGain = 1.0f;
    float mBankFrequencyLeft = 650.0f;
    float mBankFrequencyRight = 650.0f;
    int mCombType = 13;

    JUCE_DECLARE_NON_COPYABLE (ZELCombFilterBank)
};
