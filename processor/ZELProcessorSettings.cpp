/*
 * Creates the settings tree, typed by the Global_Properties section name, and sets its
 * oversampling and internal block size defaults only where a property is absent; also names the
 * host program.
 */
#include "processor/ZELProcessorSettings.h"

#include "constants/ZELPresetSections.h"

ZELProcessorSettings::ZELProcessorSettings (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mSettingsTree (juce::Identifier (PresetSectionStrings[(int) PresetSection::Global_Properties]))
{
    if (! mSettingsTree.hasProperty (OVERSAMPLE_FACTOR_PROPERTY))
        mSettingsTree.setProperty (OVERSAMPLE_FACTOR_PROPERTY, 0, nullptr);

    if (! mSettingsTree.hasProperty (INTERNAL_BLOCK_SIZE))
        mSettingsTree.setProperty (INTERNAL_BLOCK_SIZE, 5, nullptr);
}

juce::String ZELProcessorSettings::getHostTypeString() const
{
    const juce::PluginHostType host;

    // Only a host JUCE does not recognise falls back to the running executable's file name.
    if (host.type != juce::PluginHostType::UnknownHost)
        return host.getHostDescription();

    return "Unknown - " + juce::File::getSpecialLocation (juce::File::hostApplicationPath)
                              .getFileNameWithoutExtension().trim();
}
