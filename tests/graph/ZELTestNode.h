/*
 * A test node on ZELProcessorNodeBase that appends the name of each hook the base calls to calls,
 * for tests to compare with an expected order. It multiplies its audio by gain and writes the left
 * output meter. Tests clear calls between blocks themselves.
 */
#pragma once

#include "graph/ZELProcessorNodeBase.h"

#include <string>
#include <vector>

namespace orveltest
{
/** A small processing node for tests: records the hooks the base runs and passes audio through
    at a gain. */
class ZELTestNode : public ZELProcessorNodeBase
{
public:
    ZELTestNode (ZELProcessorInterface* processorInterface, int nodeID = 3)
        : ZELProcessorNodeBase (processorInterface, nodeID, 0)
    {
        // Runs in the constructor, so every new node's tree already holds Colour before any test
        // reads it.
        initUserDefinedProperties();
    }

    void prepareToPlay (double sampleRate, int maximumBlock) override
    {
        ZELProcessorNodeBase::prepareToPlay (sampleRate, maximumBlock);
        calls.push_back ("prepare");
        // Marked prepared after the base's own preparation, so isPrepared reports true afterwards.
        setPrepared (true);
    }

    void releaseResources() override
    {
        ZELProcessorNodeBase::releaseResources();
        calls.push_back ("release");
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&) override
    {
        const juce::ScopedLock sl (getCallbackLock());
        // Runs the base's pending hooks under the callback lock; they land in calls before
        // "process", including "prepare" on a fresh node.
        processBlockStart (buffer);
        calls.push_back ("process");
        buffer.applyGain (gain);
        // The peak of channel 0 after the gain is stored as the left output meter.
        setMeterValue (OUTPUT_AMP_LEFT, buffer.getMagnitude (0, 0, buffer.getNumSamples()));
    }

    void processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        calls.push_back ("bypassed");
        ZELProcessorNodeBase::processBlockBypassed (buffer, midi);
    }

    void prepareStateInformation() override { calls.push_back ("prepareState"); }
    void stateInformationUpdated (bool) override { calls.push_back ("stateUpdated"); }
    void playbackStartSync() override { calls.push_back ("startSync"); }
    void playbackEnded() override { calls.push_back ("ended"); }
    void flushAndResync (bool jumped) override { calls.push_back (jumped ? "resync:jumped" : "resync"); }
    void initMappedParameters() override { calls.push_back ("initMapped"); }
    void processMappedParameters (const juce::AudioBuffer<float>&) override { calls.push_back ("mapped"); }
    void initVoicedParameters (int) override {}
    void processVoicedParameters (int) override {}
    void initUserDefinedProperties() override { getPropertyTree().setProperty ("Colour", "blue", nullptr); }
    void assertUserPropertiesNotUsingDefault() override { calls.push_back ("assert"); }

    bool called (const std::string& name) const
    {
        // True if the name was recorded at least once since the last clear.
        return std::find (calls.begin(), calls.end(), name) != calls.end();
    }

    float gain = 1.0f;
    std::vector<std::string> calls;
};
} // namespace orveltest
