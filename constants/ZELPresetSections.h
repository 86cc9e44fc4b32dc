#pragma once

#include <juce_core/juce_core.h>

/** The sections of a preset's App_State tree; a value is the section's position in
    PresetSectionStrings. */
enum class PresetSection : int
{
    Node_Properties = 0,
    Processor_Group_States = 1,
    Processor_Group_Bank_States = 2,
    Parameters = 3,
    Global_Properties = 4,
    Connections = 5
};

/** Section names; sections are found by these exact names, never by position. */
inline const juce::StringArray PresetSectionStrings {
    "Node_Properties",
    "Processor_Group_States",
    "Processor_Group_Bank_States",
    "Parameters",
    "Global_Properties",
    "Connections"
};

/** A section's name as an identifier: the type of the section's tree. */
inline juce::Identifier getPresetSectionIdentifier (PresetSection section)
{
    return juce::Identifier (PresetSectionStrings[(int) section]);
}

/** The element of the plug-in state that records which preset file is current, and its
    attributes. */
inline const juce::String session_meta_xml_tag { "session_preset_meta" };
inline const juce::String session_meta_file_path { "preset_file_path" };
inline const juce::String session_meta_file_pack { "preset_file_pack" };
inline const juce::String session_meta_file_name { "preset_file_name" };
inline const juce::String session_meta_file_uid { "preset_file_uid" };
