#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace ZELNodeDefines
{
/** Names of the node types by type index; the filter node is type 0, the only one. */
inline const juce::StringArray NodeTypeString { "ZELOrvelFilterNode" };

/** Graph node ids by node name, as the saved connection trees name the nodes. Exact,
    case-sensitive keys. */
inline const std::map<juce::String, int> NodeStringToIDMap {
    { "AudioInputNode", 1 },
    { "MidiInputNode", 2 },
    { "ZELOrvelFilterNode_Main", 3 },
    { "AudioOutputNode", 4 },
    { "MidiOutputNode", 5 }
};
} // namespace ZELNodeDefines

/** Properties every processing node keeps in its property tree, read by position:
    0 "Bypassed" (bool), 1 "SubPresetName" (the name of the loaded sub-preset). */
inline const std::vector<juce::Identifier> ZELNodeBasePropertyIdentifiers {
    juce::Identifier ("Bypassed"),
    juce::Identifier ("SubPresetName")
};
