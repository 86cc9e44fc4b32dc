#pragma once

#include <juce_core/juce_core.h>

namespace ZELParameters
{
/** The host ids of the eleven parameters; entry i is parameter i's id, host index and row of
    the parameter table, so the order here and in the table must stay the same. */
inline const juce::StringArray StringID {
    "ZELOrvelFilterNode_Main_InputGain",
    "ZELOrvelFilterNode_Main_OutputGain",
    "ZELOrvelFilterNode_Main_DryWet",
    "ZELOrvelFilterNode_Main_Cutoff",
    "ZELOrvelFilterNode_Main_NormResonance",
    "ZELOrvelFilterNode_Main_Spread",
    "ZELOrvelFilterNode_Main_Morph",
    "ZELOrvelFilterNode_Main_AmpMod",
    "ZELOrvelFilterNode_Main_LowCrossoverFreq",
    "ZELOrvelFilterNode_Main_CutoffFollow",
    "ZELOrvelFilterNode_Main_MorphFollow"
};
} // namespace ZELParameters
