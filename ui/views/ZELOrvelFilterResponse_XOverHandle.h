#pragma once

#include "ui/views/ZELOrvelFilterResponse.h"

/** An invisible strip on the response display's crossover line that drags the low crossover
    frequency; a double click runs mOnDoubleClick. The owner places, shows and hides it.
    Message thread only. */
class ZELOrvelFilterResponse_XOverHandle : public ZELComponent
{
public:
    ZELOrvelFilterResponse_XOverHandle (ZELProcessorInterface* processorInterface, ZELOrvelFilterResponse& owner);

    std::function<void()> mOnDoubleClick;

private:
    ZELOrvelFilterResponse* mOwner;

    JUCE_DECLARE_NON_COPYABLE (ZELOrvelFilterResponse_XOverHandle)
};
