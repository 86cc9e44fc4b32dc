#pragma once

#include "core/ZELProcessorInterface.h"

#include <juce_audio_basics/juce_audio_basics.h>

/** The bus names of the processor. A data holder, fixed at construction; the work buffer into
    which the audio callback routes the host's input is the callback's own (ZELProcessorBase). */
struct ZELProcessorChannelHandler
{
    explicit ZELProcessorChannelHandler (ZELProcessorInterface* processorInterface)
        : mProcessorInterface (processorInterface) {}

    ZELProcessorInterface* const mProcessorInterface;
    const juce::String mInputBusName { "Input" };
    const juce::String mSideChainBusName { "Sidechain" };
    const juce::String mOutputBusName { "Output" };

    JUCE_DECLARE_NON_COPYABLE (ZELProcessorChannelHandler)
};
