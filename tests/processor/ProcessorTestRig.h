#pragma once

#include "nodes/ZELOrvelFilterNode.h"
#include "parameters/ZELParameter.h"
#include "processor/OrvelFilterAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>

namespace orveltest
{
/** A host position the tests move by hand. */
class ManualPlayHead : public juce::AudioPlayHead
{
public:
    juce::Optional<PositionInfo> getPosition() const override
    {
        if (! reportsPosition)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        info.setBpm (bpm);

        if (hasTimeInSamples)
            info.setTimeInSamples (position);

        return info;
    }

    bool reportsPosition = true;
    bool playing = true;
    bool hasTimeInSamples = true;
    double bpm = 120.0;
    juce::int64 position = 0;
};

/** Our processor with its filter node at hand, driven as a plug-in wrapper drives it. */
struct ProcessorRig
{
    OrvelFilterAudioProcessor processor;
    ZELOrvelFilterNode* node = processor.getFilterNode();
    ManualPlayHead playHead;
    juce::MidiBuffer midi;

    ProcessorRig() { processor.setPlayHead (&playHead); }

    void prepare (double rate, int block) { processor.prepareToPlay (rate, block); }

    /** One block as the wrappers call it (no lock; the processor is silent while suspended).
        Moves the play head. */
    void process (juce::AudioBuffer<float>& buffer)
    {
        processor.processBlock (buffer, midi);
        playHead.position += buffer.getNumSamples();
    }

    ZELParameter& parameter (int index) { return *dynamic_cast<ZELParameter*> (processor.getParameters()[index]); }

    /** Sets a parameter in its current mapping's units, as the host would (no gesture). */
    void setMapped (int index, float value)
    {
        auto& p = parameter (index);
        p.setValueNotifyingHost (p.normaliseValue (value));
    }

    void setProperty (const juce::Identifier& property, const juce::var& value)
    {
        node->getPropertyTree().setProperty (property, value, nullptr);
    }

    /** Runs numSamples of audio through in blocks, returning the output. */
    juce::AudioBuffer<float> run (const juce::AudioBuffer<float>& input, int blockSize)
    {
        juce::AudioBuffer<float> output (2, input.getNumSamples());

        for (int start = 0; start < input.getNumSamples(); start += blockSize)
        {
            const int n = juce::jmin (blockSize, input.getNumSamples() - start);
            juce::AudioBuffer<float> block (2, n);

            for (int channel = 0; channel < 2; ++channel)
                block.copyFrom (channel, 0, input, juce::jmin (channel, input.getNumChannels() - 1), start, n);

            process (block);

            for (int channel = 0; channel < 2; ++channel)
                output.copyFrom (channel, start, block, channel, 0, n);
        }

        return output;
    }
};

inline juce::AudioBuffer<float> sine (int channels, int samples, double frequency, double rate, float peak)
{
    juce::AudioBuffer<float> audio (channels, samples);

    for (int channel = 0; channel < channels; ++channel)
        for (int i = 0; i < samples; ++i)
            audio.setSample (channel, i, peak * (float) std::sin (2.0 * juce::MathConstants<double>::pi * frequency * i / rate));

    return audio;
}

inline double rms (const juce::AudioBuffer<float>& audio, int channel, int start, int end = -1)
{
    if (end < 0)
        end = audio.getNumSamples();

    double sum = 0.0;

    for (int i = start; i < end; ++i)
        sum += (double) audio.getSample (channel, i) * audio.getSample (channel, i);

    return std::sqrt (sum / juce::jmax (1, end - start));
}
} // namespace orveltest
