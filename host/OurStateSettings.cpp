#include "host/OurStateSettings.h"

#include "dsp/filter/ZELFilterModes.h"
#include "dsp/filter/ZELOrvelFilterNode.h"
#include "host/HostError.h"
#include "host/HostedStateChunk.h"
#include "processor/OrvelFilterAudioProcessor.h"

namespace orvelhost
{
int findFilterModeByName (const juce::String& name)
{
    const auto wanted = name.trim();

    for (int mode = 0; mode < ZELFilterModes::numModes; ++mode)
        if (wanted.equalsIgnoreCase (juce::String::fromUTF8 (ZELFilterModes::modes[(size_t) mode].name)))
            return mode;

    return -1;
}

void applyOurStateSettings (HostedPlugin& plugin, const ParameterBinding& binding,
                            const juce::String& mode, int oversampling)
{
    if (mode.isEmpty() && oversampling < 0)
        return;

    auto* ours = dynamic_cast<OrvelFilterAudioProcessor*> (binding.getOurProcessor());

    if (! plugin.isOrvelFilter() || ours == nullptr)
        throw HostError ("--mode and --oversampling apply to Orvel Filter only");

    const int modeIndex = mode.isNotEmpty() ? findFilterModeByName (mode) : -1;

    if (mode.isNotEmpty() && modeIndex < 0)
    {
        juce::StringArray names;
        for (const auto& info : ZELFilterModes::modes)
            names.add (juce::String::fromUTF8 (info.name));

        throw HostError ("unknown filter mode \"" + mode.toStdString() + "\" (modes: "
                         + names.joinIntoString (", ").toStdString() + ")");
    }

    juce::MemoryBlock hostedState;
    plugin.getInstance().getStateInformation (hostedState);
    const auto chunk = HostedStateChunk::extract (hostedState, plugin.isVST3());
    ours->setStateInformation (chunk.getData(), (int) chunk.getSize());

    if (modeIndex >= 0)
    {
        auto* node = dynamic_cast<ZELOrvelFilterNode*> (ours->getGraphManager()->getNodeProcessor (3));

        if (node == nullptr)
            throw HostError ("our processor has no filter node");

        // As the editor's mode menu does; no audio runs here, so the parameter requests of the
        // mode change are applied at once.
        node->selectFilterMode (modeIndex);
        node->applyModeChangeRequests();
    }

    if (oversampling >= 0)
        ours->getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY,
                                                                  oversampling, nullptr);

    juce::MemoryBlock changed;
    ours->getStateInformation (changed);
    const auto newState = HostedStateChunk::replace (hostedState, changed, plugin.isVST3());
    plugin.getInstance().setStateInformation (newState.getData(), (int) newState.getSize());
}
} // namespace orvelhost
