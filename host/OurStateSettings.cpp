/*
 * Writes the Orvel Filter's mode, oversampling factor and chosen filter-node properties into a
 * hosted instance, and copies a hosted instance's state into the processor built in this process.
 * Both go through readHostedStateInto, which reads the hosted instance's full state, extracts our
 * chunk and restores it into the local processor. applyOurStateSettings then edits the local node
 * and settings and saves the local state. HostedStateChunk::replace puts that saved state back
 * into the hosted state, which is then restored into the instance. parsePropertyValue and
 * setNodeProperty turn each KEY=VALUE into a typed property of the node's tree.
 */
#include "host/OurStateSettings.h"

#include "dsp/filter/ZELFilterModeValue.h"
#include "dsp/filter/ZELFilterModes.h"
#include "nodes/ZELOrvelFilterNode.h"
#include "host/HostError.h"
#include "host/HostOptions.h"
#include "host/HostedStateChunk.h"
#include "processor/OrvelFilterAudioProcessor.h"

namespace orvelhost
{
namespace
{
/** The user settings of the filter node that --property may set (the mode goes through --mode). */
const juce::Identifier settableProperties[] = {
    ZELOrvelFilterNodeInfo::FollowAttackPropertyIdentifier,
    ZELOrvelFilterNodeInfo::FollowReleasePropertyIdentifier,
    ZELOrvelFilterNodeInfo::LowBandBypassPropertyIdentifier,
    ZELOrvelFilterNodeInfo::MonoLowBandActivePropertyIdentifier,
    ZELOrvelFilterNodeInfo::InputSendModePropertyIdentifier,
    ZELOrvelFilterNodeInfo::OutputLimiterModePropertyIdentifier
};

// The property's present value decides the type: a bool takes 1, 0, true or false in any case, an
// integer takes only digits, and anything else takes a decimal number.
juce::var parsePropertyValue (const juce::String& key, const juce::var& present, const juce::String& text)
{
    const auto trimmed = text.trim();
    auto refuse = [&] { return HostError ("property " + key.toStdString() + " cannot take \"" + text.toStdString() + "\""); };

    if (present.isBool())
    {
        if (trimmed == "1" || trimmed.equalsIgnoreCase ("true"))  return true;
        if (trimmed == "0" || trimmed.equalsIgnoreCase ("false")) return false;
        throw refuse();
    }

    if (present.isInt() || present.isInt64())
    {
        // Nine characters at most keeps the value inside int range (999999999 fits). Leading minus
        // signs are stripped only for the digit check, so "-42" passes while "4.2" or an empty
        // text is refused.
        if (trimmed.isEmpty() || trimmed.length() > 9 || ! trimmed.trimCharactersAtStart ("-").containsOnly ("0123456789"))
            throw refuse();

        return trimmed.getIntValue();
    }

    const double value = trimmed.getDoubleValue();

    // The character check refuses words and units such as "10ms". The finiteness check refuses an
    // overflow such as "1e999".
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.-+eE") || ! std::isfinite (value))
        throw refuse();

    return value;
}

void setNodeProperty (ZELOrvelFilterNode& node, const juce::String& keyEqualsValue)
{
    const auto [key, value] = splitKeyAndValue (keyEqualsValue, "a property setting must read KEY=VALUE");

    // The key must equal an identifier's text exactly, and only the listed identifiers can be set,
    // so no other tree property is reachable.
    for (const auto& identifier : settableProperties)
    {
        if (identifier.toString() != key)
            continue;

        auto& tree = node.getPropertyTree();
        // The current value is read before the write so that parsePropertyValue can pick the type.
        // A property absent from the tree gives a void var, which falls to the decimal case.
        tree.setProperty (identifier, parsePropertyValue (key, tree.getProperty (identifier), value), nullptr);
        return;
    }

    // An unknown key throws with every settable name listed, in the order of settableProperties.
    juce::StringArray names;
    for (const auto& identifier : settableProperties)
        names.add (identifier.toString());

    throw HostError ("unknown property: " + key.toStdString() + " (properties: " + names.joinIntoString (", ").toStdString() + ")");
}

/** The hosted instance's state, its chunk restored into ours. */
juce::MemoryBlock readHostedStateInto (OrvelFilterAudioProcessor& ours, HostedPlugin& plugin)
{
    juce::MemoryBlock hostedState;
    plugin.getInstance().getStateInformation (hostedState);
    // The hosted state wraps our chunk differently in each format, hence the VST3 flag. The whole
    // hosted state is returned unchanged so that the edited chunk can later be put back into it.
    const auto chunk = HostedStateChunk::extract (hostedState, plugin.isVST3());
    ours.setStateInformation (chunk.getData(), (int) chunk.getSize());
    return hostedState;
}
} // namespace

void applyOurStateSettings (HostedPlugin& plugin, const ParameterBinding& binding,
                            const juce::String& mode, int oversampling, const juce::StringArray& properties)
{
    // With nothing requested, the hosted state is neither read nor written back.
    if (mode.isEmpty() && oversampling < 0 && properties.isEmpty())
        return;

    auto* ours = dynamic_cast<OrvelFilterAudioProcessor*> (binding.getOurProcessor());

    if (! plugin.isOrvelFilter() || ours == nullptr)
        throw HostError ("--mode, --oversampling and --property apply to Orvel Filter only");

    const int modeIndex = mode.isNotEmpty() ? ZELFilterModeValue::fromName (mode).value_or (-1) : -1;

    // The mode is checked before any state is read, so a bad name throws with nothing changed.
    if (mode.isNotEmpty() && modeIndex < 0)
    {
        juce::StringArray names;
        for (const auto& info : ZELFilterModes::modes)
            names.add (juce::String::fromUTF8 (info.name));

        throw HostError ("unknown filter mode \"" + mode.toStdString() + "\" (modes: "
                         + names.joinIntoString (", ").toStdString() + ")");
    }

    // The local processor must hold the hosted state before the edits; otherwise saving it would
    // write this process's defaults over the instance's other settings.
    const auto hostedState = readHostedStateInto (*ours, plugin);
    auto* node = ours->getFilterNode();

    if (node == nullptr)
        throw HostError ("our processor has no filter node");

    if (modeIndex >= 0)
    {
        // As the editor's mode menu does; no audio runs here, so the parameter requests of the
        // mode change are applied at once.
        node->selectFilterMode (modeIndex);
        node->applyModeChangeRequests();
    }

    // Properties are written after the mode switch, so if they overlap, the typed value is the one
    // saved.
    for (const auto& property : properties)
        setNodeProperty (*node, property);

    // Only a non-negative factor is written; a negative one leaves the oversampling setting as it
    // is.
    if (oversampling >= 0)
        ours->getProcessorSettings()->mSettingsTree.setProperty (ZELProcessorSettings::OVERSAMPLE_FACTOR_PROPERTY,
                                                                  oversampling, nullptr);

    juce::MemoryBlock changed;
    ours->getStateInformation (changed);
    // Only our chunk inside the hosted state is swapped, so whatever else the format wraps around
    // it is kept.
    const auto newState = HostedStateChunk::replace (hostedState, changed, plugin.isVST3());
    plugin.getInstance().setStateInformation (newState.getData(), (int) newState.getSize());
}

void followHostedState (HostedPlugin& plugin, const ParameterBinding& binding)
{
    // Another plug-in, or a binding without our processor, leaves everything untouched. The state
    // this returns is dropped, because nothing is written back.
    if (auto* ours = dynamic_cast<OrvelFilterAudioProcessor*> (binding.getOurProcessor()); ours != nullptr && plugin.isOrvelFilter())
        readHostedStateInto (*ours, plugin);
}
} // namespace orvelhost
