#pragma once

#include <juce_core/juce_core.h>

/** One preset pack: a folder of the presets folder and the preset files below it. */
struct ZELPresetPackData
{
    juce::String mPackName;           // the folder's name without extension
    juce::String mPackFolder;         // the folder's full path
    juce::Array<juce::File> mPresets; // as ZELFolderManager::getPresetsForFolder lists them
    int mPackType = 0;                // index into ZELPresetViewModelHelpers::PresetPackTypeStrings
};

/** One entry of a list of presets to step or pick through. */
struct ZELPreviousNextDetail
{
    juce::String mPackName;
    juce::String mPresetName; // the file's name without extension
    juce::String mPresetPath; // the file's full path
};
