/*
 * Keeps the help text of each filter control as one juce::String built from adjacent literals,
 * which the compiler joins with nothing in between. The first "\n\n" ends the title, and each
 * further "\n\n" ends a paragraph. Some texts break their lines with explicit "\n", while others
 * keep each paragraph on one long line and leave wrapping to whatever displays them.
 */
#pragma once

#include <juce_core/juce_core.h>

/** Help texts of the filter's controls, shown as their tooltips.

    A text is a title alone, or a title, one empty line and paragraphs separated by one empty
    line. Literals are 7-bit ASCII: juce::String rejects other bytes in a char literal. */
namespace ZELOrvelFilterTooltips
{
// The title shown is "Filter Type", not the variable's name; the title is whatever comes before
// the first blank line.
inline const juce::String FilterMode {
    "Filter Type\n\n"
    "Choose from a variety of filter types,\n"
    "including morphing, comb, formant, and more."
};

inline const juce::String FilterCutoff {
    "Cutoff\n\n"
    "Adjust the filter's frequency in Hz or as\n"
    "a semitone offset in key track mode."
};

inline const juce::String FilterMorph {
    "Morph\n\n"
    "Manipulate the internal filter configurations to\n"
    "create more nuanced and complex effects.\n\n"
    "The filter will be changed in different ways\n"
    "depending on the selected filter type."
};

inline const juce::String Resonance {
    "Resonance\n\n"
    "Adjust the resonance of the filter.\n\n"
    "Higher values will result in sharper\n"
    "peaks in the frequency spectrum."
};

// The trailing space in "filtering " is needed because joined literals add no space, so without it
// the two words would run together.
inline const juce::String Spread {
    "Spread\n\n"
    "Adjust the relative cutoff of the left and right channels to create wide stereo filtering "
    "effects.\n\n"
    "Positive values gradually increase the right filter and lower the left filter. Negative "
    "values have the opposite effect."
};

inline const juce::String FilterMix {
    "Filter Mix\n\n"
    "Control the balance between the incoming\n"
    "signal and the filtered output."
};

// CutoffTune and Keytrack are separate texts for separate controls, even though both describe
// setting the cutoff from note values.
inline const juce::String CutoffTune {
    "Cutoff Tune\n\n"
    "When active, the filter cutoff will\n"
    "be set using exact note values."
};

// A paragraph on one long line, with the space before each literal break kept inside the earlier
// literal.
inline const juce::String AmpMod {
    "Amp Mod\n\n"
    "Add audio rate amplitude modulation that follows the filter's cutoff frequency.\n\n"
    "This is useful for creating additional harmonics and tonal filter effects, especially when "
    "combined with the cutoff Tune mode."
};

inline const juce::String LowCrossoverFreq {
    "Crossover Frequency\n\n"
    "Adjust the crossover frequency.\n\n"
    "This setting can preserve the lower harmonics of your sound, but it can also be modulated "
    "to create unique filter movements."
};

// The title "Low Crossover" differs from the name LowBandBypass, and the body describes switching
// the crossover on.
inline const juce::String LowBandBypass {
    "Low Crossover\n\n"
    "Activate a multi-band crossover that can be used to preserve the lower frequencies.\n\n"
    "This is especially useful for bass patches, but you can achieve interesting results with "
    "other sounds too."
};

inline const juce::String MonoLowBandActive {
    "Mono Lows\n\n"
    "When activated, the low-frequency band will be summed to mono, eliminating any out-of-phase "
    "differences between the stereo channels."
};

inline const juce::String CutoffFollow {
    "Cutoff Follow\n\n"
    "Adjust the depth of modulation applied by the\n"
    "internal envelope follower to the Cutoff."
};

inline const juce::String MorphFollow {
    "Morph Follow\n\n"
    "Adjust the depth of modulation applied by\n"
    "the internal envelope follower to Morph."
};

inline const juce::String Keytrack {
    "Key Track Mode\n\n"
    "When activated, the filter will track the pitch of each individual note in the same way as "
    "the oscillators, and CUTOFF will offset this frequency in semitones."
};

// Series and Parallel describe the two routing choices, each title followed by two paragraphs.
inline const juce::String Series {
    "Series Routing\n\n"
    "In Series mode, Filter 2 processes the output of Filter 1.\n\n"
    "It is also possible to add an input source to Filter 2 separately from Filter 1."
};

inline const juce::String Parallel {
    "Parallel Routing\n\n"
    "In Parallel mode, both filters will work independently of each other.\n\n"
    "Any combination of the two separate filters can be used to process each input."
};
} // namespace ZELOrvelFilterTooltips
