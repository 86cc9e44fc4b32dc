#pragma once

#include "constants/ZELSpecialCharacters.h"

/** Help texts of the buttons in an effect panel's preset bar.

    A text is a title alone, or a title, one empty line and paragraphs separated by one empty
    line. Literals are 7-bit ASCII (juce::String rejects other bytes in a char literal); every
    other character comes from ZELSpecialCharacters, whose header comes first so that those
    symbols exist before any text here is composed from them. */
namespace ZELGlobalTooltips
{
inline const juce::String TooltipMode {
    "Tooltip Mode\n\n"
    "When active, hovering over a control will display its tooltip."
};

inline const juce::String SavePreset {
    "Save Preset\n\n"
    "Save the current settings as a preset in the User folder."
};

inline const juce::String SaveSubPreset {
    "Save Subpreset\n\n"
    "Save the current settings as a subpreset in the User folder."
};

inline const juce::String RandomPreset {
    "Random Preset\n\n"
    "Randomly select a preset from the entire preset library.\n\n"
    + ZELSpecialCharacters::WarningIcon
    + " Be sure to save your current preset before randomizing."
};

inline const juce::String RandomSubPreset {
    "Random Subpreset\n\n"
    "Randomly select a preset from the effect's preset library.\n\n"
    + ZELSpecialCharacters::WarningIcon
    + " Be sure to save your current preset before randomizing."
};

// The packs item continues with three spaces inside the literal, after a line that ends with a
// space.
inline const juce::String SkarnBrowsingMode {
    "Browser View\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Packs: Browse preset packs that are organized by \n"
      "   instrument and style.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Tags: Filter all presets with a selection of tags."
};
} // namespace ZELGlobalTooltips
