// Sample-to-sample steps of rendered audio: a click shows as a step larger than the signal's own.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <cmath>

namespace orveltest
{
// The largest step between neighbouring samples of any channel in [start, end).
inline double largestStep (const juce::AudioBuffer<float>& audio, int start, int end)
{
    double largest = 0.0;

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = juce::jmax (1, start); i < end; ++i)
            largest = juce::jmax (largest, (double) std::abs (audio.getSample (channel, i) - audio.getSample (channel, i - 1)));

    return largest;
}

// How many steps of one channel, from start to the end, are larger than bound.
inline int stepsAbove (const juce::AudioBuffer<float>& audio, int channel, int start, double bound)
{
    int count = 0;

    for (int i = juce::jmax (1, start); i < audio.getNumSamples(); ++i)
        count += std::abs (audio.getSample (channel, i) - audio.getSample (channel, i - 1)) > bound ? 1 : 0;

    return count;
}
} // namespace orveltest
