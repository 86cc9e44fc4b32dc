#pragma once

#include "presets/ZELPresetPackData.h"
#include "processor/base/ZELProcessorInterface.h"

/** The preset packs (folders of the presets folder) as lists to browse or pick from. Holds no
    state: every call walks the folders again. */
class ZELPresetPacks : public ZELProcessorAccess
{
public:
    explicit ZELPresetPacks (ZELProcessorInterface* processorInterface);

    /** Every pack, the "User" folder first, then the others in listing order. */
    juce::Array<ZELPresetPackData> getPacks() const;

    /** Every preset of every pack in that order, except currentPreset and those named "Default". */
    juce::Array<ZELPreviousNextDetail> getPresetsOtherThan (const juce::File& currentPreset) const;

private:
    JUCE_DECLARE_NON_COPYABLE (ZELPresetPacks)
};
