#pragma once

#include "processor/base/ZELProcessorInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The bus names of the processor and the work buffer into which the audio callback routes the
    host's mono or stereo input as two channels. A data holder: the callback does the routing. */
struct ZELProcessorChannelHandler
{
    explicit ZELProcessorChannelHandler (ZELProcessorInterface* processorInterface)
        : mProcessorInterface (processorInterface) {}

    ZELProcessorInterface* const mProcessorInterface;
    const juce::String mInputBusName { "Input" };
    const juce::String mSideChainBusName { "Sidechain" };
    const juce::String mOutputBusName { "Output" };
    juce::AudioBuffer<float> mWorkBuffer;

    JUCE_DECLARE_NON_COPYABLE (ZELProcessorChannelHandler)
};
