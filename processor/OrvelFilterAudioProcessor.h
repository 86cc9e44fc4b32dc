#pragma once

#include "processor/ZELProcessorBase.h"

/** The class the host's plug-in factory creates. */
class OrvelFilterAudioProcessor : public ZELProcessorBase
{
public:
    OrvelFilterAudioProcessor() = default;
    ~OrvelFilterAudioProcessor() override = default;

    juce::AudioProcessorEditor* createEditor() override { return nullptr; }

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvelFilterAudioProcessor)
};
