#pragma once

#include "constants/ZELVersionConstants.h"
#include "core/ZELProcessorInterface.h"

/** The record of the preset applied last: where it came from and which version wrote it. The
    plug-in state saves file, name, pack and uid with the host's session; the version holds the
    preset's own VERSION while a load is being validated and the product version otherwise. */
class ZELCurrentPresetInfo : public ZELProcessorAccess
{
public:
    explicit ZELCurrentPresetInfo (ZELProcessorInterface* processorInterface)
        : ZELProcessorAccess (processorInterface)
    {
    }

    juce::File mPresetFile;
    juce::String mPresetName { "Default" };
    juce::String mPresetUid { "NA" };
    juce::String mPresetPack;
    juce::String mPresetVersion { ZELVersion::PRODUCT_VERSION };
    bool mIsLoaded = false;

    JUCE_DECLARE_NON_COPYABLE (ZELCurrentPresetInfo)
};
