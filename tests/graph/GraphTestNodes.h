/*
 * A configurable test processor and a plain bypass parameter for graph tests. GraphTestProcessor
 * scales each declared output channel by gain. Once setRealLatency has been called, it also delays
 * those channels through one ring per output channel, sized in prepareToPlay. Its public counters
 * and fields record what the graph called and with what arguments, for tests to read afterwards. A
 * test hands a TestBypassParameter to a node by setting bypassParameter, which getBypassParameter
 * then returns; the node does not own it.
 */
#pragma once

#include "graph/ZELNeutralProcessor.h"

#include <functional>
#include <vector>

namespace orveltest
{
/** A small configurable processor for graph tests: multiplies its channels by a gain, optionally
    delays them by its reported latency, passes MIDI through, and records what the graph did to it. */
class GraphTestProcessor : public ZELNeutralProcessor<juce::AudioProcessor>
{
public:
    // Buses come from makeBuses, so a count of zero gives no bus of that kind rather than an empty
    // one; the MIDI flags only change what acceptsMidi and producesMidi report.
    GraphTestProcessor (int numIns, int numOuts, bool midiIn = false, bool midiOut = false)
        : ZELNeutralProcessor (makeBuses (numIns, numOuts)), mAcceptsMidi (midiIn), mProducesMidi (midiOut)
    {
    }

    // canonicalChannelSet picks the standard layout for a count (2 gives stereo), and the last
    // argument enables each bus by default.
    static BusesProperties makeBuses (int numIns, int numOuts)
    {
        BusesProperties buses;

        if (numIns > 0)
            buses = buses.withInput ("In", juce::AudioChannelSet::canonicalChannelSet (numIns), true);

        if (numOuts > 0)
            buses = buses.withOutput ("Out", juce::AudioChannelSet::canonicalChannelSet (numOuts), true);

        return buses;
    }

    /** Makes the processor delay its audio by the latency it reports. */
    void setRealLatency (int samples)
    {
        // setLatencySamples alone only reports a latency, as some tests want; the flag makes
        // processBlock really delay by it. Call this before prepareToPlay, which sizes the rings
        // from the latency at that moment.
        setLatencySamples (samples);
        mDelaysAudio = true;
    }

    const juce::String getName() const override { return "Test"; }

    void prepareToPlay (double rate, int block) override
    {
        ++prepareCalls;
        preparedRate = rate;
        preparedBlock = block;
        prepared = true;
        // One zeroed ring of latency + 1 samples per output channel, so the first latency samples
        // out are silence; with no latency each ring holds one sample.
        mRings.assign ((size_t) getTotalNumOutputChannels(),
                       std::vector<float> ((size_t) getLatencySamples() + 1, 0.0f));
        mRingIndex = 0;
    }

    void releaseResources() override
    {
        ++releaseCalls;
        prepared = false;
    }

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        // onProcess runs before any counter changes, so a test that blocks in it holds the block
        // before processCalls is incremented.
        if (onProcess)
            onProcess();

        ++processCalls;
        blockSizes.push_back (buffer.getNumSamples());
        lastNumChannels = buffer.getNumChannels();
        eventsSeen += midi.getNumEvents();

        // Only declared output channels are scaled; an extra channel the graph hands over, such as
        // the single silent one given to a node without audio, is left alone.
        for (int c = 0; c < getTotalNumOutputChannels() && c < buffer.getNumChannels(); ++c)
            buffer.applyGain (c, 0, buffer.getNumSamples(), gain);

        // Gain is applied before the delay, so the samples entering the rings are already scaled.
        if (mDelaysAudio && getLatencySamples() > 0)
            delayAudio (buffer);
    }

    // Leaves the buffer untouched and only counts, so tests can tell a bypassed call from a
    // processed one.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { ++bypassedCalls; }

    bool acceptsMidi() const override { return mAcceptsMidi; }
    bool producesMidi() const override { return mProducesMidi; }
    juce::AudioProcessorParameter* getBypassParameter() const override { return bypassParameter; }

    float gain = 1.0f;
    std::function<void()> onProcess; // called first in every block (on the thread that renders)
    int prepareCalls = 0, releaseCalls = 0, processCalls = 0, bypassedCalls = 0;
    int lastNumChannels = 0, eventsSeen = 0;
    bool prepared = false;
    double preparedRate = 0.0;
    int preparedBlock = 0;
    std::vector<int> blockSizes;
    juce::AudioProcessorParameter* bypassParameter = nullptr;

private:
    // Each sample is written at index and the output read from index + 1, the oldest entry of a
    // ring of latency + 1, written latency samples earlier. With latency 64 the ring holds 65
    // samples and an impulse written at sample 0 comes out at sample 64.
    void delayAudio (juce::AudioBuffer<float>& buffer)
    {
        const int ringSize = getLatencySamples() + 1;
        int index = mRingIndex;

        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            // Channels beyond the rings or beyond the buffer pass through undelayed.
            for (int c = 0; c < (int) mRings.size() && c < buffer.getNumChannels(); ++c)
            {
                auto& ring = mRings[(size_t) c];
                ring[(size_t) index] = buffer.getSample (c, i);
                buffer.setSample (c, i, ring[(size_t) ((index + 1) % ringSize)]);
            }

            index = (index + 1) % ringSize;
        }

        // The position carries over between blocks, so the delay runs on seamlessly from one block
        // into the next.
        mRingIndex = index;
    }

    const bool mAcceptsMidi, mProducesMidi;
    // Set only by setRealLatency; while false, a reported latency leaves the audio as it is.
    bool mDelaysAudio = false;
    std::vector<std::vector<float>> mRings;
    int mRingIndex = 0;
};

/** A plain float parameter usable as a processor's bypass parameter. */
class TestBypassParameter : public juce::AudioProcessorParameter
{
public:
    float getValue() const override { return value; }
    void setValue (float newValue) override { value = newValue; }
    float getDefaultValue() const override { return 0.0f; }
    juce::String getName (int) const override { return "Bypass"; }
    juce::String getLabel() const override { return {}; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

    // Tests set this directly; getValue reports it unchanged, so what counts as bypassed is
    // decided by the graph.
    float value = 0.0f;
};
} // namespace orveltest
