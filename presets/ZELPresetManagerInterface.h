#pragma once

#include "constants/ZELVersionConstants.h"
#include "processor/ZELProcessorInterface.h"

/** The record of the preset last applied, owned by the preset manager. While a whole preset is
    applied its version holds the VERSION of the state being applied ("0.0.0" when it has none),
    and the product version once the load has been validated. */
class ZELCurrentPresetInfo : public ZELProcessorAccess
{
public:
    explicit ZELCurrentPresetInfo (ZELProcessorInterface* processorInterface)
        : ZELProcessorAccess (processorInterface) {}

    juce::String mPresetFilePath;
    juce::String mPresetName { "Default" };
    juce::String mPresetUid { "NA" };
    juce::String mPresetPack;
    juce::String mPresetVersion { ZELVersion::PRODUCT_VERSION };
    bool mIsLoaded = false;
};

/** The instance's preset manager as the other services reach it. */
class ZELPresetManagerInterface
{
public:
    virtual ~ZELPresetManagerInterface() = default;

    virtual ZELCurrentPresetInfo* getCurrentPresetInfo() = 0;
};
