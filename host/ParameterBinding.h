#pragma once

#include "host/HostedPlugin.h"

namespace orvelhost
{
/** One parameter as the tool shows and sets it. */
struct BoundParameter
{
    juce::AudioProcessorParameter* hosted = nullptr;   // the parameter of the loaded instance
    juce::String hostID;                               // our id for our plug-in, the wrapper's otherwise
    juce::String shortID;                              // our short id; empty for other plug-ins
    juce::String name;
    juce::String defaultText;
    bool addedByWrapper = false;                       // e.g. the VST3 "Bypass"
    std::function<float (const juce::String&)> normalisedFromText;
    std::function<bool (const juce::String&)> acceptsText;
    std::function<juce::String()> describeAccepted;   // what the texts may be; may be empty
};

/** A parameter setting as applied: the parameter and the normalised value it was given. */
struct AppliedSetting
{
    const BoundParameter* parameter = nullptr;
    juce::String key, text;
    float wanted = 0.0f;
};

/** The loaded plug-in's parameters with the keys and text conversions the tool accepts: for
    our own plug-in its names, short ids and host ids with our own text conversions (read from
    an instance of our processor built in this process); for any other plug-in its parameter
    names with plain numbers. */
class ParameterBinding
{
public:
    explicit ParameterBinding (HostedPlugin& plugin);
    ~ParameterBinding();

    const std::vector<BoundParameter>& getParameters() const { return mParameters; }

    /** Finds a parameter by key; throws HostError for an unknown key. */
    const BoundParameter& find (const juce::String& key) const;

    /** Parses "KEY=TEXT" and sets the parameter; throws HostError for a malformed pair, an
        unknown key or a text the parameter cannot read. */
    AppliedSetting apply (const juce::String& keyEqualsText) const;

    /** Reads an applied setting back from the instance: its text as the plug-in shows it.
        Throws HostError when the instance holds another value than the one given (more than
        half a step away for a stepped parameter). */
    static juce::String readBack (const AppliedSetting& setting);

    /** Parses "KEY=TEXT,TEXT,..." into the parameter and its normalised values, one per block
        in turn; throws HostError like apply. */
    std::pair<juce::AudioProcessorParameter*, std::vector<float>> parseAutomation (const juce::String& keyEqualsTexts) const;

    /** Our processor built in this process (null for other plug-ins); its parameters give our
        texts, and its state is where the tool prepares settings that are not parameters. */
    juce::AudioProcessor* getOurProcessor() const { return mCatalogue.get(); }

    /** True when text starts with a number (an optional sign, digits, a decimal point), or
        is the minus-infinity the decibel texts show at their minimum. */
    static bool hasLeadingNumber (const juce::String& text);

private:
    void bindOurParameters (HostedPlugin& plugin);
    void bindOtherParameters (HostedPlugin& plugin);
    void bindOtherLV2Parameters (HostedPlugin& plugin);

    std::unique_ptr<juce::AudioProcessor> mCatalogue;   // our processor, for our own texts
    std::vector<BoundParameter> mParameters;
};

/** The host id JUCE's VST3 wrapper gives a parameter id, as a hosted VST3 reports it. */
juce::String vst3HostIDForParameterID (const juce::String& parameterID);
} // namespace orvelhost
