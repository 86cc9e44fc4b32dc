#include "processor/ZELProcessorBase.h"

ZELProcessorBase::ZELProcessorBase() = default;
ZELProcessorBase::~ZELProcessorBase() = default;

void ZELProcessorBase::prepareToPlay (double, int)
{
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
}

void ZELProcessorBase::getStateInformation (juce::MemoryBlock&)
{
}

void ZELProcessorBase::setStateInformation (const void*, int)
{
}
