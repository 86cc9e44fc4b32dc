#pragma once

#include <juce_core/juce_core.h>

/** Names the preset browser and the preset packs share. */
namespace ZELPresetViewModelHelpers
{
/** The pack type names: a pack's type is its index here, 0 ("user") when a pack names none. */
inline const juce::StringArray PresetPackTypeStrings { "user", "list", "factory", "artist", "expansion" };
} // namespace ZELPresetViewModelHelpers
