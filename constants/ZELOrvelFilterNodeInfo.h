/*
 * Holds the filter node's fixed names as static inline members, so every file that includes the
 * header shares one definition and needs no instance to read them. The identifiers key values in
 * the node's property tree, the strings spell out the modulation property names, and four maps
 * translate between channel indices and the names saved connections carry. The maps come in two
 * pairs, each the exact inverse of the other, so an index turned into its saved name turns back
 * into the same index. The MIDI channel appears on both the input and the output side under one
 * shared name.
 */
#pragma once

#include <juce_core/juce_core.h>

#include <map>

/** The filter node's fixed identifiers: the names of its own properties in its property tree
    (the names saved states and sub-preset files carry), the names of its modulation properties,
    and the maps between its channel indices and the channel names of saved connections. */
struct ZELOrvelFilterNodeInfo
{
    // Which of the switchable value mappings is in force (cutoff: Hz or note; resonance and
    // morph: unipolar or bipolar).
    static inline const juce::Identifier CutoffCurrentMappingPropertyIdentifier { "CutoffCurrentMapping" };
    // A juce::Identifier matches by its text, so renaming any of these changes the key under which
    // saved states and sub-preset files store the value, and files written with the old text would
    // no longer be found under the new one.
    static inline const juce::Identifier NormResonanceCurrentMappingPropertyIdentifier { "NormResonanceCurrentMapping" };
    static inline const juce::Identifier MorphCurrentMappingPropertyIdentifier { "MorphCurrentMapping" };

    // The node's own settings.
    static inline const juce::Identifier FilterModePropertyIdentifier { "FilterMode" };
    // FollowAttack and FollowRelease are a pair stored side by side; keep both when adding or
    // renaming either.
    static inline const juce::Identifier FollowAttackPropertyIdentifier { "FollowAttack" };
    static inline const juce::Identifier FollowReleasePropertyIdentifier { "FollowRelease" };
    // LowBandBypass and MonoLowBandActive are separate properties, so the mono-lows setting is
    // kept whatever the low-band switch holds.
    static inline const juce::Identifier LowBandBypassPropertyIdentifier { "LowBandBypass" };
    static inline const juce::Identifier MonoLowBandActivePropertyIdentifier { "MonoLowBandActive" };
    static inline const juce::Identifier InputSendModePropertyIdentifier { "InputSendMode" };
    static inline const juce::Identifier OutputLimiterModePropertyIdentifier { "OutputLimiterMode" };

    // Modulation property names: each parameter id followed by each suffix. Nothing looks
    // them up; the modulation manager names its properties from the parameter table.
    static inline const juce::String InputGainModAmountPropertyString { "InputGainModAmount" };
    // Each block of five keeps the same suffix order: ModAmount, ModBypass, ModBiPolar,
    // ModRemapSkew, then DepthModRange, where "Depth" comes straight after the parameter id,
    // giving "InputGainDepthModRange" and not "InputGainModDepthRange".
    static inline const juce::String InputGainModBypassPropertyString { "InputGainModBypass" };
    static inline const juce::String InputGainModBiPolarPropertyString { "InputGainModBiPolar" };
    static inline const juce::String InputGainModRemapSkewPropertyString { "InputGainModRemapSkew" };
    static inline const juce::String InputGainDepthModRangePropertyString { "InputGainDepthModRange" };
    static inline const juce::String OutputGainModAmountPropertyString { "OutputGainModAmount" };
    static inline const juce::String OutputGainModBypassPropertyString { "OutputGainModBypass" };
    static inline const juce::String OutputGainModBiPolarPropertyString { "OutputGainModBiPolar" };
    static inline const juce::String OutputGainModRemapSkewPropertyString { "OutputGainModRemapSkew" };
    static inline const juce::String OutputGainDepthModRangePropertyString { "OutputGainDepthModRange" };
    static inline const juce::String DryWetModAmountPropertyString { "DryWetModAmount" };
    static inline const juce::String DryWetModBypassPropertyString { "DryWetModBypass" };
    static inline const juce::String DryWetModBiPolarPropertyString { "DryWetModBiPolar" };
    static inline const juce::String DryWetModRemapSkewPropertyString { "DryWetModRemapSkew" };
    static inline const juce::String DryWetDepthModRangePropertyString { "DryWetDepthModRange" };
    // Eleven parameters times five suffixes give the fifty-five strings in this list.
    static inline const juce::String CutoffModAmountPropertyString { "CutoffModAmount" };
    static inline const juce::String CutoffModBypassPropertyString { "CutoffModBypass" };
    static inline const juce::String CutoffModBiPolarPropertyString { "CutoffModBiPolar" };
    static inline const juce::String CutoffModRemapSkewPropertyString { "CutoffModRemapSkew" };
    static inline const juce::String CutoffDepthModRangePropertyString { "CutoffDepthModRange" };
    static inline const juce::String NormResonanceModAmountPropertyString { "NormResonanceModAmount" };
    static inline const juce::String NormResonanceModBypassPropertyString { "NormResonanceModBypass" };
    static inline const juce::String NormResonanceModBiPolarPropertyString { "NormResonanceModBiPolar" };
    static inline const juce::String NormResonanceModRemapSkewPropertyString { "NormResonanceModRemapSkew" };
    static inline const juce::String NormResonanceDepthModRangePropertyString { "NormResonanceDepthModRange" };
    static inline const juce::String SpreadModAmountPropertyString { "SpreadModAmount" };
    static inline const juce::String SpreadModBypassPropertyString { "SpreadModBypass" };
    static inline const juce::String SpreadModBiPolarPropertyString { "SpreadModBiPolar" };
    static inline const juce::String SpreadModRemapSkewPropertyString { "SpreadModRemapSkew" };
    static inline const juce::String SpreadDepthModRangePropertyString { "SpreadDepthModRange" };
    static inline const juce::String MorphModAmountPropertyString { "MorphModAmount" };
    static inline const juce::String MorphModBypassPropertyString { "MorphModBypass" };
    static inline const juce::String MorphModBiPolarPropertyString { "MorphModBiPolar" };
    static inline const juce::String MorphModRemapSkewPropertyString { "MorphModRemapSkew" };
    static inline const juce::String MorphDepthModRangePropertyString { "MorphDepthModRange" };
    // The parameter id here is "AmpMod", so adding the suffix "ModAmount" yields
    // "AmpModModAmount"; the doubled "Mod" comes from joining the two and is the expected
    // spelling.
    static inline const juce::String AmpModModAmountPropertyString { "AmpModModAmount" };
    static inline const juce::String AmpModModBypassPropertyString { "AmpModModBypass" };
    static inline const juce::String AmpModModBiPolarPropertyString { "AmpModModBiPolar" };
    static inline const juce::String AmpModModRemapSkewPropertyString { "AmpModModRemapSkew" };
    static inline const juce::String AmpModDepthModRangePropertyString { "AmpModDepthModRange" };
    static inline const juce::String LowCrossoverFreqModAmountPropertyString { "LowCrossoverFreqModAmount" };
    static inline const juce::String LowCrossoverFreqModBypassPropertyString { "LowCrossoverFreqModBypass" };
    static inline const juce::String LowCrossoverFreqModBiPolarPropertyString { "LowCrossoverFreqModBiPolar" };
    static inline const juce::String LowCrossoverFreqModRemapSkewPropertyString { "LowCrossoverFreqModRemapSkew" };
    static inline const juce::String LowCrossoverFreqDepthModRangePropertyString { "LowCrossoverFreqDepthModRange" };
    // CutoffFollow and MorphFollow are parameters of their own, so their names are built from the
    // full id ("CutoffFollow" plus "ModAmount") rather than from Cutoff or Morph.
    static inline const juce::String CutoffFollowModAmountPropertyString { "CutoffFollowModAmount" };
    static inline const juce::String CutoffFollowModBypassPropertyString { "CutoffFollowModBypass" };
    static inline const juce::String CutoffFollowModBiPolarPropertyString { "CutoffFollowModBiPolar" };
    static inline const juce::String CutoffFollowModRemapSkewPropertyString { "CutoffFollowModRemapSkew" };
    static inline const juce::String CutoffFollowDepthModRangePropertyString { "CutoffFollowDepthModRange" };
    static inline const juce::String MorphFollowModAmountPropertyString { "MorphFollowModAmount" };
    static inline const juce::String MorphFollowModBypassPropertyString { "MorphFollowModBypass" };
    static inline const juce::String MorphFollowModBiPolarPropertyString { "MorphFollowModBiPolar" };
    static inline const juce::String MorphFollowModRemapSkewPropertyString { "MorphFollowModRemapSkew" };
    static inline const juce::String MorphFollowDepthModRangePropertyString { "MorphFollowDepthModRange" };

    // Channel names of the filter node in saved connections; 4096 is the graph's MIDI channel.
    static inline const std::map<int, juce::String> InputIDToNameMap {
        { 0, "AudioIn0" }, { 1, "AudioIn1" }, { 4096, "MidiChannelIndex" }
    };

    // The inverse of InputIDToNameMap: channel 1 gives "AudioIn1", and "AudioIn1" gives 1 again. A
    // channel added to one map needs the same entry in the other, or it saves under a name that
    // loads as nothing. Keys are exact, case-sensitive strings.
    static inline const std::map<juce::String, int> InputNameToIDMap {
        { "AudioIn0", 0 }, { "AudioIn1", 1 }, { "MidiChannelIndex", 4096 }
    };

    // Output audio names start "AudioOut" rather than "AudioIn", but the MIDI name
    // "MidiChannelIndex" is the same on both sides, so the direction of a MIDI channel comes only
    // from which map is used.
    static inline const std::map<int, juce::String> OutputIDToNameMap {
        { 0, "AudioOut0" }, { 1, "AudioOut1" }, { 4096, "MidiChannelIndex" }
    };

    // The inverse of OutputIDToNameMap, holding the same three pairs with key and value swapped.
    static inline const std::map<juce::String, int> OutputNameToIDMap {
        { "AudioOut0", 0 }, { "AudioOut1", 1 }, { "MidiChannelIndex", 4096 }
    };
};
