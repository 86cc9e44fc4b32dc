/*
 * Keeps the two audio-path settings in a value tree and mirrors them into atomics for the audio
 * thread. The constructor fills missing properties with defaults, copies them, then subscribes to
 * the tree. After that, each change of either property recopies both values and raises that
 * property's flag. A redirect of the whole tree recopies both values and raises both flags.
 */
#include "core/ZELProcessorSettings.h"

#include "platform/ZELSystemDescription.h"

#include "constants/ZELPresetSections.h"

ZELProcessorSettings::ZELProcessorSettings (ZELProcessorInterface* processorInterface)
    : ZELProcessorAccess (processorInterface),
      mSettingsTree (getPresetSectionIdentifier (PresetSection::Global_Properties))
{
    if (! mSettingsTree.hasProperty (OVERSAMPLE_FACTOR_PROPERTY))
        mSettingsTree.setProperty (OVERSAMPLE_FACTOR_PROPERTY, 0, nullptr);

    if (! mSettingsTree.hasProperty (INTERNAL_BLOCK_SIZE))
        mSettingsTree.setProperty (INTERNAL_BLOCK_SIZE, 5, nullptr);

    // Copies before subscribing, so the atomics match the tree even if no change ever arrives.
    copyPropertiesForAudioThread();
    mSettingsTree.addListener (this);
}

ZELProcessorSettings::~ZELProcessorSettings()
{
    mSettingsTree.removeListener (this);
}

juce::String ZELProcessorSettings::getHostTypeString() const
{
    return ZELSystemDescription::getHostApplicationName();
}

void ZELProcessorSettings::copyPropertiesForAudioThread()
{
    // Both values are recopied on every call, so a change to one setting also refreshes the other.
    mOversamplingStages.store ((int) mSettingsTree.getProperty (OVERSAMPLE_FACTOR_PROPERTY, 0), std::memory_order_release);
    mInternalBlockSizeIndex.store ((int) mSettingsTree.getProperty (INTERNAL_BLOCK_SIZE, 5), std::memory_order_release);
}

void ZELProcessorSettings::valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& property)
{
    // The writer raises the flag before it sets the property; raising it again after the copy
    // keeps a block that consumed the early flag from losing the change.
    if (property == OVERSAMPLE_FACTOR_PROPERTY)
    {
        copyPropertiesForAudioThread();
        mOversamplingChanged.store (true, std::memory_order_release);
    }
    else if (property == INTERNAL_BLOCK_SIZE)
    {
        copyPropertiesForAudioThread();
        mBlockSizeChanged.store (true, std::memory_order_release);
    }
}

// Assigning another tree to mSettingsTree can change both values at once without any property
// callback, so both flags are raised.
void ZELProcessorSettings::valueTreeRedirected (juce::ValueTree&)
{
    copyPropertiesForAudioThread();
    mOversamplingChanged.store (true, std::memory_order_release);
    mBlockSizeChanged.store (true, std::memory_order_release);
}
