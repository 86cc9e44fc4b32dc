/*
 * Builds the crossover handle, keeping a pointer to the owning response display and otherwise
 * adding nothing to ZELComponent.
 */
#include "ui/views/ZELOrvelFilterResponse_XOverHandle.h"

ZELOrvelFilterResponse_XOverHandle::ZELOrvelFilterResponse_XOverHandle (ZELProcessorInterface* processorInterface,
                                                                        ZELOrvelFilterResponse& owner)
    : ZELComponent (processorInterface),
      mOwner (&owner)
{
    juce::ignoreUnused (mOwner);
}
