#pragma once

#include "host/HostedPlugin.h"

namespace orvelhost
{
/** Whether the loaded plug-in takes a saved state, told before the state is restored, so that
    nothing goes on as if a state were in force that the plug-in never saw or refused.

    JUCE's hosting drops, without a word, an empty state (both formats); for VST3 one that is not
    the binary XML document whose "IComponent" element holds the component's state as JUCE's
    text; for LV2 one in which lilv finds no preset (lilv crashes on one that holds other
    statements). It hands on the statements of a damaged LV2 document read before the damage
    (half a state restores some port values), so an LV2 state must read whole, as Turtle, with
    the prefixes lilv declares.

    Beyond that, another vendor's plug-in gets the state and gives no answer the host can see.
    Ours reads what it gets as its wrappers do (plugin/shared/ZELWrapperStateIntake) and its
    processor decides on the chunk, so an instance of our processor built here is given that
    chunk and asked whether it took it. Message thread. */
namespace SavedStateCheck
{
/** Why JUCE's hosting of the format would hand a plug-in nothing of state, or not all of it;
    empty when it hands it on whole. */
juce::String whyHostingDrops (const juce::MemoryBlock& state, bool isVST3);

/** Throws HostError ("state file refused (WHY): PATH") unless plugin takes state, read from
    file. */
void requireTaken (HostedPlugin& plugin, const juce::MemoryBlock& state, const juce::File& file);
} // namespace SavedStateCheck
} // namespace orvelhost
