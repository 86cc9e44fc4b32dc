#pragma once

#include "nodes/ZELOrvelFilterNode.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "tests/support/RecordingProcessor.h"
#include "ui/views/response/ZELOrvelFilterResponseXYPad.h"

namespace orveltest
{
/** The response display at its size on the real processor, bound to the filter node the way the
    filter view binds it (its own connectToNode: the pad's parameters and mapping state, the
    crossover); `pad` is the display's own pad. The host's log starts empty. */
struct ResponsePadRig
{
    static constexpr int width = 374, height = 171;

    ResponsePadRig()
    {
        display.setSize (width, height);
        display.connectToNode (&node());
        recorded.log.clear();
    }

    ZELOrvelFilterNode& node()
    {
        return *dynamic_cast<ZELOrvelFilterNode*> (recorded.processor.getAudioGraphManagerInterface()->getNodeProcessor (3));
    }

    ZELParameter* parameter (int slot) { return node().getParameterHandler().getParameter (slot); }

    /** The host's log since the last call, joined with ", ". */
    juce::String takeLog()
    {
        const auto text = recorded.log.joinIntoString (", ");
        recorded.log.clear();
        return text;
    }

    RecordedProcessor recorded;
    ZELOrvelFilterResponse display { &recorded.processor };
    ZELOrvelFilterResponse::XYPad& pad = *display.getXYPad();
};
} // namespace orveltest
