#pragma once

#include "constants/ZELParameterManagerStatics.h"
#include "parameters/ZELParameterManagerInterface.h"
#include "core/ZELProcessorInterface.h"

#include <map>
#include <vector>

class ZELProcessorNodeBase;

/** The service through which components reach the host parameters. It does not own them (the
    processor does); it holds them in table order and by host id.

    Threads: the lists are filled while the instance is built and fixed afterwards, so lookups
    may run on any thread; the saved-state work runs on the message thread. What a parameter
    itself allows on which thread, ZELParameter says. */
class ZELParameterManager : public ZELParameterManagerInterface,
                            public ZELProcessorAccess,
                            public ZELParameterManagerStatics
{
public:
    explicit ZELParameterManager (ZELProcessorInterface* processorInterface);
    ~ZELParameterManager() override;

    /** The container stores parameter j at position j and under ZELParameters::StringID entry j
        (the empty string past its end); an existing key is overwritten. */
    void setParameter (int index, ZELParameter* parameter);

    ZELParameter* getParameterForID (int index) override;
    float getLiveParameterValue (int index) override;
    float getLiveParameterMappedValue (int index) override;
    ZELParameter* getParameterForIdString (juce::String hostId) override;
    juce::ValueTree getParameterValueTree() override;
    juce::ValueTree getParameterSubPresetValueTree (int nodeId) override;
    void setParameterValueTree (juce::ValueTree tree, bool fromHostState) override;
    void setParameterSubPresetValueTree (juce::ValueTree tree, int nodeId) override;
    juce::ValueTree& getNodeValueTree (int nodeId) override;

private:
    /** The processing node with this id, or null. */
    ZELProcessorNodeBase* getNode (int nodeId) const;

    /** The parameters bound to the slots of a processing node, in slot order. */
    std::vector<ZELParameter*> getNodeParameters (int nodeId);

    bool isParameterLocked (const ZELParameter& parameter) const;

    /** Sets the parameter from a saved "mapped_value" in its current mapping's units, clamped
        into its range; a value that is not finite changes nothing. Tells the host only when
        tellHost and the value changed. */
    static void restoreMappedValue (ZELParameter& parameter, const juce::ValueTree& child, bool tellHost);

    /** Sets a value in the current mapping's units as saved (ZELParameter::setMappedValueAsSaved,
        so that it saves again the same); tells the host only when tellHost and the value changed. */
    static void restoreMappedValue (ZELParameter& parameter, float mapped, bool tellHost);

    static juce::ValueTree makeChild (const juce::Identifier& type, ZELParameter& parameter);

    std::vector<ZELParameter*> mParameters;
    juce::ValueTree mMissingNodeTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ZELParameterManager)
};
