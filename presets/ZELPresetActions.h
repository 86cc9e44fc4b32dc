#pragma once

#include "processor/ZELProcessorInterface.h"

/** Turns a whole preset (the form of the host's saved state too) into the running instance's
    state, and reads that state back section by section. Message thread only. */
class ZELPresetActions : public ZELProcessorAccess
{
public:
    explicit ZELPresetActions (ZELProcessorInterface* processorInterface);

private:
    JUCE_DECLARE_NON_COPYABLE (ZELPresetActions)
};
