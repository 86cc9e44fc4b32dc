#pragma once

#include "host/ParameterBinding.h"

namespace orvelhost
{
/** Sets the filter mode (when mode is not empty), the oversampling stages (when 0..2) and
    filter-node properties ("KEY=VALUE") of our hosted plug-in. None is a parameter: they travel
    in the plug-in's saved state. So the hosted instance's state is read into our processor built
    in this process, changed there the way the editor changes it (a mode change switches
    mappings), saved, and restored into the hosted instance. Throws HostError for an unknown
    mode or property, a value the property cannot take, or a plug-in that is not ours. */
void applyOurStateSettings (HostedPlugin& plugin, const ParameterBinding& binding,
                            const juce::String& mode, int oversampling, const juce::StringArray& properties);

/** Reads our hosted plug-in's state into our processor built in this process (the binding's),
    whose parameters read the tool's parameter texts: after a restored state they then read them
    in the mappings the instance has (the filter mode decides those of Resonance and Morph).
    Does nothing for another plug-in. */
void followHostedState (HostedPlugin& plugin, const ParameterBinding& binding);
} // namespace orvelhost
