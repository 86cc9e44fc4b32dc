#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_core/juce_core.h>

/** Fades the instance out for its lifetime and back in when it ends, however the scope is left,
    so that a whole-state change that fails half-way can never leave the plug-in silent. */
class ZELScopedFade
{
public:
    explicit ZELScopedFade (ZELProcessorInterface* processorInterface) : mProcessorInterface (processorInterface)
    {
        if (mProcessorInterface != nullptr)
            mProcessorInterface->waitForFadeout();
    }

    ~ZELScopedFade()
    {
        if (mProcessorInterface != nullptr)
            mProcessorInterface->fadeIn();
    }

private:
    ZELProcessorInterface* const mProcessorInterface;

    JUCE_DECLARE_NON_COPYABLE (ZELScopedFade)
};
