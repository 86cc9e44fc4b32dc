/*
 * Shared string constants: musical symbols built from UTF-8 byte sequences, the host parameter IDs
 * in slot order, and the tree property names that record each mapped parameter's current mapping.
 * Every constant is inline, so each translation unit that includes the header refers to the same
 * object.
 */
#pragma once

// TEMPORARY: stands in for the shared constants that are being built on another branch.
// Removed when those land; nothing else may include it.

#include <juce_core/juce_core.h>

namespace ZELSpecialCharacters
{
// CharPointer_UTF8 makes juce::String read the escaped bytes as UTF-8, so the characters do not
// depend on the source file's encoding or on the compiler's execution character set.
inline const juce::String InfinitySymbol { juce::CharPointer_UTF8 ("\xe2\x88\x9e") };
inline const juce::String SharpSymbol { juce::CharPointer_UTF8 ("\xe2\x99\xaf") };
inline const juce::String DoubleSharpSymbol { juce::CharPointer_UTF8 ("\xf0\x9d\x84\xaa") };
inline const juce::String FlatSymbol { juce::CharPointer_UTF8 ("\xe2\x99\xad") };
inline const juce::String DoubleFlatSymbol { juce::CharPointer_UTF8 ("\xf0\x9d\x84\xab") };
} // namespace ZELSpecialCharacters

namespace ZELParameters
{
// There are eleven IDs, in the same order as ZELOrvelFilterNode::Slot (InputGainSlot first,
// MorphFollowSlot last), so the entry at a slot's number is that slot's ID.
inline const juce::StringArray StringID {
    "ZELOrvelFilterNode_Main_InputGain", "ZELOrvelFilterNode_Main_OutputGain", "ZELOrvelFilterNode_Main_DryWet",
    "ZELOrvelFilterNode_Main_Cutoff", "ZELOrvelFilterNode_Main_NormResonance", "ZELOrvelFilterNode_Main_Spread",
    "ZELOrvelFilterNode_Main_Morph", "ZELOrvelFilterNode_Main_AmpMod", "ZELOrvelFilterNode_Main_LowCrossoverFreq",
    "ZELOrvelFilterNode_Main_CutoffFollow", "ZELOrvelFilterNode_Main_MorphFollow"
};
} // namespace ZELParameters

struct ZELOrvelFilterNodeInfo
{
    static inline const juce::Identifier CutoffCurrentMappingPropertyIdentifier { "CutoffCurrentMapping" };
    // switchMappingsForMode writes this property and MorphCurrentMapping: 0 means the unipolar
    // mapping and 1 the bipolar one.
    static inline const juce::Identifier NormResonanceCurrentMappingPropertyIdentifier { "NormResonanceCurrentMapping" };
    static inline const juce::Identifier MorphCurrentMappingPropertyIdentifier { "MorphCurrentMapping" };
};
