#include "processor/ZELProcessorBase.h"

#include "services/ZELAnalyticsManager.h"

ZELProcessorBase::ZELProcessorBase() = default;
ZELProcessorBase::~ZELProcessorBase() = default;

void ZELProcessorBase::prepareToPlay (double sampleRate, int)
{
    mHostSampleRate = sampleRate;

    // The instance is about to work for real: start its background services (once).
    performGlobalSessionStartActions();
}

void ZELProcessorBase::releaseResources()
{
}

void ZELProcessorBase::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // A mono input feeds both output channels.
    if (getTotalNumInputChannels() == 1 && buffer.getNumChannels() > 1)
        buffer.copyFrom (1, 0, buffer, 0, 0, buffer.getNumSamples());

    midi.clear();

    // Seconds of audible output for the analytics: one atomic add, nothing else.
    const auto numSamples = buffer.getNumSamples();
    const auto sampleRate = mHostSampleRate;

    if (numSamples > 0 && sampleRate > 0.0 && ! buffer.hasBeenCleared()
        && buffer.getMagnitude (0, numSamples) > 0.0f)
        mAnalyticsManager->pushActiveAudioGenerated ((float) numSamples / (float) sampleRate);
}

void ZELProcessorBase::getStateInformation (juce::MemoryBlock&)
{
}

void ZELProcessorBase::setStateInformation (const void*, int)
{
}
