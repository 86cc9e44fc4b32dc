#pragma once

#include <juce_core/juce_core.h>

namespace ZELNodeDefines
{
/** The graph node id of a node name of the saved connection trees (exact, case-sensitive);
    -1 for an unknown name. */
int getNodeID (const juce::String& nodeName);

/** The node name of a graph node id as the saved connection trees write it; "ERROR" for an id
    outside 1 ... 5. */
juce::String getNodeName (int nodeID);
} // namespace ZELNodeDefines
