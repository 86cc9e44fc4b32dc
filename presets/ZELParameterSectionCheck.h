#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

class ZELParameter;

/** Tells the log what the parameter manager will quietly pass over in a "Parameters" section:
    children that name no parameter, mapped values it will clamp into range (or read as 0
    because they are not numbers) and values that are not finite, which change nothing. Changes
    nothing itself. */
namespace ZELParameterSectionCheck
{
using Lookup = std::function<ZELParameter* (const juce::String& childType)>;

void logUnusableEntries (ZELProcessorInterface* processorInterface, const juce::ValueTree& section, const Lookup& findParameter);
} // namespace ZELParameterSectionCheck
