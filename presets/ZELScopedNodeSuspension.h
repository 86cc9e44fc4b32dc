#pragma once

#include "graph/ZELProcessorNodeBase.h"

/** Suspends a node for its lifetime and resumes it when it ends, however the scope is left. The
    flag changes under the node's callback lock, so a block in progress finishes first and the
    graph skips the node (clearing its output) until it is resumed. */
class ZELScopedNodeSuspension
{
public:
    explicit ZELScopedNodeSuspension (ZELProcessorNodeBase& node) : mNode (node)
    {
        mNode.suspendProcessing (true);
    }

    ~ZELScopedNodeSuspension()
    {
        mNode.suspendProcessing (false);
    }

private:
    ZELProcessorNodeBase& mNode;

    JUCE_DECLARE_NON_COPYABLE (ZELScopedNodeSuspension)
};
