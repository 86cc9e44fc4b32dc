#pragma once

#include "dsp/filter/ZELOrvelFilterNode.h"
#include "graph/ZELNodeHandler_Parameters.h"
#include "tests/support/RecordingProcessor.h"
#include "ui/views/ZELOrvelFilterResponseXYPad.h"

namespace orveltest
{
/** The response display's pad at the display's size on the real processor, bound as the filter
    view binds it (cutoff, resonance, morph, then the mapping check); the host's log starts empty. */
struct ResponsePadRig
{
    static constexpr int width = 374, height = 171;

    ResponsePadRig()
    {
        pad.setSize (width, height);
        pad.setParameters (parameter (ZELOrvelFilterNode::CutoffSlot), parameter (ZELOrvelFilterNode::NormResonanceSlot),
                           parameter (ZELOrvelFilterNode::MorphSlot));
        pad.verifyMappingState();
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
    ZELOrvelFilterResponse::XYPad pad { &recorded.processor };
};
} // namespace orveltest
