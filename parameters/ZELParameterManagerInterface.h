#pragma once

#include <juce_data_structures/juce_data_structures.h>

class ZELParameter;

/** Access to the host parameters by table index or host id, as live values that include the
    node's modulation offset, and as the "Parameters" tree that presets and the plug-in state carry. */
class ZELParameterManagerInterface
{
public:
    virtual ~ZELParameterManagerInterface() = default;

    virtual ZELParameter* getParameterForID (int index) = 0;
    virtual float getLiveParameterValue (int index) = 0;
    virtual float getLiveParameterMappedValue (int index) = 0;
    virtual ZELParameter* getParameterForIdString (juce::String hostId) = 0;
    virtual juce::ValueTree getParameterValueTree() = 0;
    virtual juce::ValueTree getParameterSubPresetValueTree (int nodeId) = 0;
    virtual void setParameterValueTree (juce::ValueTree tree, bool fromHostState) = 0;
    virtual void setParameterSubPresetValueTree (juce::ValueTree tree, int nodeId) = 0;
    virtual juce::ValueTree& getNodeValueTree (int nodeId) = 0;
};
