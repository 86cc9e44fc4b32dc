#pragma once

#include <juce_core/juce_core.h>

namespace orvelhost
{
/** The plug-in's own state chunk inside the state a hosted instance reports, and back. JUCE's
    hosting wraps it: for VST3 in an XML document whose "IComponent" element holds the
    component's stream (the chunk, then the wrapper's private data) in JUCE's base64 text; for
    LV2 in a Turtle document whose state property ending in "StateString" holds the same text. */
namespace HostedStateChunk
{
/** The plug-in's chunk; throws HostError when the state holds none. */
juce::MemoryBlock extract (const juce::MemoryBlock& hostedState, bool isVST3);

/** The hosted state with its chunk replaced by chunk (a VST3 wrapper's private data after the
    chunk is kept); throws HostError when the state holds no chunk to replace. */
juce::MemoryBlock replace (const juce::MemoryBlock& hostedState, const juce::MemoryBlock& chunk, bool isVST3);
} // namespace HostedStateChunk
} // namespace orvelhost
