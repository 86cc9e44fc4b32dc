#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace orvelhost
{
/** What --plugin names: a VST3 bundle, an LV2 bundle, or an LV2 plug-in URI, with an optional
    choice of plug-in (by name or URI) for bundles that hold several. */
struct PluginLocation
{
    juce::String pathOrUri;
    juce::String choice;
};

/** A loaded plug-in instance and the format that made it. The format manager must outlive the
    instance, so both live here. */
class HostedPlugin
{
public:
    /** Loads the plug-in for the given input channel count (1 or 2) and a stereo output.
        Throws HostError when it cannot be found, loaded or configured. */
    HostedPlugin (const PluginLocation& location, int numInputChannels, double sampleRate, int blockSize);
    ~HostedPlugin();

    juce::AudioPluginInstance& getInstance() { return *mInstance; }
    const juce::PluginDescription& getDescription() const { return mDescription; }

    /** True when the loaded plug-in is our own product (its parameters then take our keys and
        our text conversions). */
    bool isOrvelFilter() const;

    bool isVST3() const { return mDescription.pluginFormatName == "VST3"; }

private:
    juce::AudioPluginFormatManager mFormats;
    juce::PluginDescription mDescription;
    std::unique_ptr<juce::AudioPluginInstance> mInstance;
};
} // namespace orvelhost
