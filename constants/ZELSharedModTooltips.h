#pragma once

#include "constants/ZELSpecialCharacters.h"

/** Help texts of the controls that create and edit modulation connections.

    A text is a title alone, or a title, one empty line and paragraphs separated by one empty
    line. Literals are 7-bit ASCII (juce::String rejects other bytes in a char literal); every
    other character comes from ZELSpecialCharacters, whose header comes first so that those
    symbols exist before any text here is composed from them. */
namespace ZELSharedModTooltips
{
// The one text of the editor that ends with a line break.
inline const juce::String ModSliderDepth {
    "Modulation Slider\n\n"
    "Adjust how much modulation is applied to the parameter by dragging the circular slider.\n\n"
    "Right-click to show options for bipolar modulation and update the modulation assignment.\n\n"
    "Drop another modulator onto this slider to modulate its depth.\n\n"
    "Depth modulation is the process of using a second modulator to affect the level of the "
    "first modulator. So, if you assign an LFO to a parameter and then drop a Macro onto the "
    "modulation slider, the Macro will now control how much modulation the LFO applies to the "
    "parameter.\n"
};

inline const juce::String ModSliderDepthMod {
    "Depth Modulation Slider\n\n"
    "Adjust the amount of depth modulation being applied to the primary modulator by dragging "
    "the circular slider.\n\n"
    "Depth modulation is the process of using a second modulator to affect the level of the "
    "first modulator. So, if you assign an LFO to a parameter and then drop a Macro onto the "
    "modulation slider, the Macro will now control how much modulation the LFO applies to the "
    "parameter.\n\n"
    "To adjust the original modulation as if there were no depth modulation assigned, hold down "
    "the shift key and drag the modulation slider.\n\n"
    "Right-click to show options for bipolar modulation and update the modulation assignment."
};

inline const juce::String ModConnectionDropdown { "View Modulation Connections" };

inline const juce::String ModType {
    "Modulator Type\n\n"
    "Choose from a variety of modulator types for this slot.\n\n"
    "Changing the type will preserve all existing modulation assignments."
};

inline const juce::String ModDragSource {
    "Drag and drop modulation\n\n"
    "To assign modulation, simply drag the modulator's circular icon and drop it onto the "
    "desired knob or slider.\n\n"
    + ZELSpecialCharacters::LightIcon
    + " Hold down the Shift and Option keys while dragging to create a bipolar modulation "
      "assignment."
};

inline const juce::String LevelBipolar {
    "Level\n\n"
    "Adjust the level of the modulator.\n\n"
    "This can be used to attenuate and invert the output signal, allowing for adjustment "
    "wherever it is being used."
};

inline const juce::String LevelUnipolar {
    "Level\n\n"
    "Adjust the level of the modulator.\n\n"
    "This can be used to attenuate the output signal, allowing for adjustment wherever it is "
    "being used."
};

inline const juce::String TriggerMode {
    "Trigger Mode\n\n"
    "Choose how the modulator responds to incoming MIDI notes:\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Free: The modulator will not respond to MIDI and will\n"
    + ZELSpecialCharacters::Indent
    + "instead be synced to the DAW's timeline position.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " Trigger: The modulator will be triggered by incoming MIDI\n"
    + ZELSpecialCharacters::Indent
    + "and loop continuously after being triggered.\n\n"
    + ZELSpecialCharacters::BulletPoint
    + " One-Shot: The modulator will be triggered by incoming\n"
    + ZELSpecialCharacters::Indent
    + "MIDI and will only play through once each time a note is\n"
    + ZELSpecialCharacters::Indent
    + "played."
};
} // namespace ZELSharedModTooltips
