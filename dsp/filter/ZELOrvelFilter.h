#pragma once

#include "dsp/filter/ZELCombFilterBank.h"
#include "dsp/core/ZELFilterLaws.h"
#include "dsp/filter/ZELFilterModes.h"
#include "dsp/core/ZELMultiFilter.h"
#include "dsp/core/ZELStageRunDesigner.h"
#include "dsp/filter/ZELPhaserFilter.h"
#include "dsp/morph/ZELMorphFilter.h"

#include <array>
#include <complex>
#include <memory>

/** The filter object: the basic, morph, comb and phaser engines among which the 59 filter
    modes are divided, and the engine step that selects one per block, resets all of them on a
    mode change, turns cutoff, resonance, spread and morph into engine settings and filters the
    block. The response display evaluates copies of it (copyResponseStateFrom) that the node
    hands over. */
class ZELOrvelFilter : public ZELSmoothedDSPBase<4>
{
public:
    static constexpr int numBasicStages = 4;

    /** Samples whose stage designs run ahead of their audio while coefficients glide. */
    static constexpr int designRun = 32;
    static_assert (designRun <= ZELStageRunDesigner::maxRun && numBasicStages <= ZELStageRunDesigner::maxStages);

    /** The state the engine step writes every block and the display copies. */
    struct EngineState
    {
        float displayValue0 = 0.0f;
        float displayValue1 = 1.0f;
        int displayValue2 = 0;
        int selectedMode = -1; // so that the first block always counts as a mode change
        float cutoff = 650.0f;
        float resonance = 0.0f;
        float spread = 0.0f;
        float morph = 0.0f;
        float displayValue3 = 0.0f;
        float displayValue4 = 60.0f;
        int family = 0;
        bool engineChanged = false;
    };

    ZELOrvelFilter() = default;

    void prepareToPlay (float sampleRate, float maxBlockSize) override;

    /** The engine step: filters a stereo block in place in a filter mode (a number outside the
        mode table is clamped into it) with the block's cutoff (Hz), resonance, spread and morph. */
    void process (int filterMode, float cutoff, float resonance, float spread, float morph,
                  float* left, float* right, int numSamples) noexcept;

    /** The selected engine's present complex response per channel. */
    void getComplexResponseForFrequency (float frequency, std::complex<float>& left, std::complex<float>& right) const noexcept;

    /** Clears every engine's filter state (the same reset as a mode change). */
    void resetEngines() noexcept;

    /** True when any filter state of the selected engine is NaN or infinite. */
    bool hasNonFiniteState() const noexcept;

    /** Calls visitor (double) for every state value of every engine. */
    template <typename Visitor>
    void visitStates (Visitor&& visitor) const
    {
        for (const auto& stage : mBasicStages)
            stage.visitStates (visitor);
        mMorph.visitStates (visitor);
        mComb.visitStates (visitor);
        mPhaser.visitStates (visitor);
    }

    /** Takes the engine state and everything the responses read from another filter object. */
    void copyResponseStateFrom (const ZELOrvelFilter& other) noexcept;

    const EngineState& getEngineState() const noexcept { return mEngineState; }
    void clearEngineChanged() noexcept { mEngineState.engineChanged = false; }
    int getBasicStageCount() const noexcept { return mBasicStageCount; }
    float getBasicStageQ (int index) const noexcept { return mBasicStageQ[(size_t) index]; }
    const ZELBiquadStage& getBasicStage (int index) const noexcept { return mBasicStages[(size_t) index]; }
    ZELMorphFilter& getMorphFilter() noexcept { return mMorph; }
    const ZELMorphFilter& getMorphFilter() const noexcept { return mMorph; }
    ZELCombFilterBank& getCombFilter() noexcept { return mComb; }
    const ZELCombFilterBank& getCombFilter() const noexcept { return mComb; }
    ZELPhaserFilter& getPhaserFilter() noexcept { return mPhaser; }
    const ZELPhaserFilter& getPhaserFilter() const noexcept { return mPhaser; }
    void setSmoothingOn (bool on) noexcept { mSmoothingOn = on; }

    /** The morph engine mode, its Q and the morph a filter mode of the morph family runs with,
        from the resonance law's Q (no mode for the other families). */
    static int morphModeFor (int filterMode, float q, float morph, float& morphQ, float& morphValue) noexcept;

    /** The morph engine's Q under a mode's Q law. */
    static float morphQFor (ZELFilterModes::QLaw law, float q) noexcept;

private:
    void setUpBasic (int mode, float cutoff, float resonance, float spread) noexcept;
    void setUpButterworth (ZELFilterMode kind, int order, float fc, float q, float spread) noexcept;
    void setBasicStage (int index, ZELFilterMode kind, float frequency, float q, float spread, float gainDb = 0.0f) noexcept;

    template <int NumStages>
    void runBasic (float* left, float* right, int numSamples) noexcept;

    /** What the engines were last set up with. The set-ups are pure functions of these (and of
        what preparation fixed), and setting a target a stage already has changes nothing, so
        the same values again need no set-up: their laws (powers, logarithms) are not run. */
    struct SetUpInputs
    {
        int mode = -1;
        float cutoff = 0.0f, resonance = 0.0f, spread = 0.0f, morph = 0.0f;

        /** Bit for bit: -0 and 0 count as different, which only costs a set-up. */
        bool sameAs (const SetUpInputs& other) const noexcept;
    };

    SetUpInputs mLastSetUp;

    bool mSmoothingOn = true;
    int mBasicStageCount = 0;
    std::array<float, numBasicStages> mBasicStageQ { ZELFilterLaws::butterworthQ, ZELFilterLaws::butterworthQ,
                                                     ZELFilterLaws::butterworthQ, ZELFilterLaws::butterworthQ };
    std::array<ZELBiquadStage, numBasicStages> mBasicStages;
    ZELStageRunDesigner mRunDesigner; // also the morph engine's and the comb bank's
    ZELMorphFilter mMorph { mRunDesigner };
    ZELCombFilterBank mComb { mRunDesigner };
    ZELPhaserFilter mPhaser;
    EngineState mEngineState;

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilter)
};
