#pragma once

#include "presets/ZELSubPresetActions.h"
#include "core/ZELPresetManagerInterface.h"

/** The instance's sub-preset actions, or null without a preset manager. */
inline ZELSubPresetActions* getSubPresetActions (ZELProcessorInterface* processorInterface)
{
    auto* presets = processorInterface->getPresetManagerInterface();
    return presets != nullptr ? presets->getSubPresetActions() : nullptr;
}
