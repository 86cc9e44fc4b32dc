#pragma once

#include "presets/ZELPresetPackData.h"
#include "core/ZELProcessorInterface.h"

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

    /** The type a pack folder names in its pack.json ({ "type": "factory" }): the name's index
        in ZELPresetViewModelHelpers::PresetPackTypeStrings, compared ignoring case. 0 when the
        folder names none; reason then says why when the file exists but names no known type. */
    static int readPackType (const juce::File& packFolder, juce::String& reason);

private:
    JUCE_DECLARE_NON_COPYABLE (ZELPresetPacks)
};
