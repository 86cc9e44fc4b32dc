#pragma once

#include "parameters/ZELParameterManagerInterface.h"

namespace orveltest
{
/** A parameter manager with no parameters and no node trees (every tree it gives is invalid);
    tests override what they need. */
struct NullParameterManager : ZELParameterManagerInterface
{
    ZELParameter* getParameterForID (int) override { return nullptr; }
    float getLiveParameterValue (int) override { return 0.0f; }
    float getLiveParameterMappedValue (int) override { return 0.0f; }
    ZELParameter* getParameterForIdString (juce::String) override { return nullptr; }
    juce::ValueTree getParameterValueTree() override { return {}; }
    juce::ValueTree getParameterSubPresetValueTree (int) override { return {}; }
    void setParameterValueTree (juce::ValueTree, bool) override {}
    void setParameterSubPresetValueTree (juce::ValueTree, int) override {}

    juce::ValueTree& getNodeValueTree (int) override
    {
        missing = {};
        return missing;
    }

    juce::ValueTree missing;
};
} // namespace orveltest
