/*
 * Translates between the saved node names and graph node ids through one name-to-id map: a direct
 * lookup one way, a linear scan the other.
 */
#include "graph/ZELNodeNames.h"

#include "constants/ZELNodeDefines.h"

namespace ZELNodeDefines
{
int getNodeID (const juce::String& nodeName)
{
    const auto found = NodeStringToIDMap.find (nodeName);
    return found != NodeStringToIDMap.end() ? found->second : -1;
}

juce::String getNodeName (int nodeID)
{
    for (const auto& [name, id] : NodeStringToIDMap)
        if (id == nodeID)
            return name;

    return "ERROR";
}
} // namespace ZELNodeDefines
