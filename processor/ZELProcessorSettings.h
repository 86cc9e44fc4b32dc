#pragma once

#include "constants/ZELProcessorSettingsStatics.h"
#include "processor/ZELProcessorInterface.h"

#include <atomic>

/** The two per-instance settings that shape the audio road, the number of 2x oversampling stages
    and the internal block size, in the tree that presets and the plug-in state carry as their
    "Global_Properties" section. A change may only take effect between audio blocks, so whoever
    changes a setting raises its flag and the audio callback consumes it at its next block. */
class ZELProcessorSettings : public ZELProcessorAccess,
                             public ZELProcessorSettingsStatics
{
public:
    /** A tree of type "Global_Properties" with OversamplingFactor 0 and InternalBlockSize 5. */
    explicit ZELProcessorSettings (ZELProcessorInterface* processorInterface);

    /** The host application's name: JUCE's description of a host it recognises, otherwise
        "Unknown - " and the host program's file name without extension. */
    juce::String getHostTypeString() const;

    juce::ValueTree mSettingsTree;

    // Raised on the message thread, consumed (read and cleared) by the audio callback.
    std::atomic<bool> mOversamplingChanged { false };
    std::atomic<bool> mBlockSizeChanged { false };

    // The session's tempo scalar as the audio callback saw it last; audio thread only.
    float mLastSeenTempoScalar = -1.0f;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELProcessorSettings)
};
