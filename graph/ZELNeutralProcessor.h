#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The answers of juce::AudioProcessor that are the same for every processor without an editor,
    programs, saved state or tail of its own: the graph, its IO nodes, the system's nodes and the
    processors of tests and benchmarks. What still differs (name, MIDI, processing) stays with the
    processor; one that does prepare or save something overrides that part.

    Base is juce::AudioProcessor or a class derived from it. */
template <typename Base>
class ZELNeutralProcessor : public Base
{
public:
    using Base::Base;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}

    double getTailLengthSeconds() const override { return 0.0; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
