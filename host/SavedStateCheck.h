#pragma once

#include "host/HostedPlugin.h"

namespace orvelhost
{
/** Whether a plug-in takes a saved state, told before the state is restored, so that nothing
    goes on as if a state were in force that the plug-in never saw or refused.

    JUCE's hosting drops, without a word, an empty state (both formats); for VST3 one that is not
    the binary XML document whose "IComponent" element holds the component's state as JUCE's
    text; for LV2 one in which lilv finds no preset. It hands on the statements of a damaged LV2
    document read before the damage (half a state restores some port values), so an LV2 state
    must read whole, as Turtle, with the prefixes lilv declares. What it hands on is read as it
    reads it (LV2: with the very lilv it bundles, host/LV2StateReading). A state that would make
    the hosting crash, hang or allocate what the file claims but does not hold is refused before
    the hosting or this check reads it that far: XML JUCE's parser would recurse too deeply in,
    a component text that claims more bytes than its characters fill (JUCE makes a block of the
    claimed size before it reads a character), Turtle or values lilv would crash on.

    Beyond that, another vendor's plug-in gets the state and gives no answer the host can see.
    Ours reads what it gets as its wrappers do (plugin/shared/ZELWrapperStateIntake) and its
    processor decides on the chunk, so an instance of our processor built here is given that
    chunk and asked whether it took it.

    Message thread (our processor is built on it). */
namespace SavedStateCheck
{
/** Why JUCE's hosting of the format would hand a plug-in nothing of state, or not all of it,
    or could not read it safely; empty when it hands it on whole. */
juce::String whyHostingDrops (const juce::MemoryBlock& state, bool isVST3);

/** Why a plug-in would not take state: why the hosting drops it, then, for Orvel Filter, why
    Orvel Filter refuses what it is handed ("Orvel Filter does not take it: ..."); empty when
    the plug-in takes it. Decided from the bytes alone, without a loaded plug-in. */
juce::String whyNotTaken (const juce::MemoryBlock& state, bool isVST3, bool isOrvelFilter);

/** whyNotTaken for the loaded plug-in. */
juce::String whyNotTaken (HostedPlugin& plugin, const juce::MemoryBlock& state);

/** Throws HostError ("state file refused (WHY): PATH") unless plugin takes state, read from
    file. */
void requireTaken (HostedPlugin& plugin, const juce::MemoryBlock& state, const juce::File& file);
} // namespace SavedStateCheck
} // namespace orvelhost
