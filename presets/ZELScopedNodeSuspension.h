#pragma once

#include "graph/ZELProcessorNodeBase.h"

/** Suspends a node for its lifetime and resumes it when it ends, however the scope is left. A
    block in progress finishes first, and the graph skips the node (clearing its output) until
    it is resumed (ZELProcessorNodeBase::suspendBetweenBlocks). */
class ZELScopedNodeSuspension
{
public:
    explicit ZELScopedNodeSuspension (ZELProcessorNodeBase& node) : mNode (node)
    {
        mNode.suspendBetweenBlocks (true);
    }

    ~ZELScopedNodeSuspension()
    {
        mNode.suspendBetweenBlocks (false);
    }

private:
    ZELProcessorNodeBase& mNode;

    JUCE_DECLARE_NON_COPYABLE (ZELScopedNodeSuspension)
};
