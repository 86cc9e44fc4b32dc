#pragma once

#include <juce_core/juce_core.h>

#include <map>
#include <vector>

namespace ZELNodeDefines
{
/** The graph node ids of an instance. Ids are positions: the processor adds the nodes in this
    order, and the graph refuses any other id. */
enum InstanceNodeID : int
{
    AudioInputNodeID = 1,
    MidiInputNodeID = 2,
    OrvelFilterNodeID = 3,
    AudioOutputNodeID = 4,
    MidiOutputNodeID = 5
};

/** Names of the node types by type index; the filter node is type 0, the only one. */
inline const juce::StringArray NodeTypeString { "ZELOrvelFilterNode" };

/** Graph node ids by node name, as the saved connection trees name the nodes. Exact,
    case-sensitive keys. */
inline const std::map<juce::String, int> NodeStringToIDMap {
    { "AudioInputNode", AudioInputNodeID },
    { "MidiInputNode", MidiInputNodeID },
    { "ZELOrvelFilterNode_Main", OrvelFilterNodeID },
    { "AudioOutputNode", AudioOutputNodeID },
    { "MidiOutputNode", MidiOutputNodeID }
};
} // namespace ZELNodeDefines

/** Properties every processing node keeps in its property tree, read by position:
    0 "Bypassed" (bool), 1 "SubPresetName" (the name of the loaded sub-preset). */
inline const std::vector<juce::Identifier> ZELNodeBasePropertyIdentifiers {
    juce::Identifier ("Bypassed"),
    juce::Identifier ("SubPresetName")
};
