#pragma once

#include "ui/controls/ZELXYPad.h"
#include "ui/views/ZELOrvelFilterResponse.h"

/** The pad over the response display: X = cutoff on the display's frequency axis, Y = resonance
    over its current mapping, the wheel = morph. Message thread only. */
class ZELOrvelFilterResponse::XYPad : public ZELXYPad
{
public:
    explicit XYPad (ZELProcessorInterface* processorInterface);

    JUCE_DECLARE_NON_COPYABLE (XYPad)
};
