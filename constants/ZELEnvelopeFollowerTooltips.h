/*
 * Help texts for the envelope follower's controls, one juce::String per control. Each is built
 * once at load from adjacent string literals, which the compiler joins into one literal, so the
 * line breaks written here are the only ones the texts carry.
 */
#pragma once

#include <juce_core/juce_core.h>

/** Help texts of an envelope follower's controls.

    A text is a title alone, or a title, one empty line and paragraphs separated by one empty
    line. Literals are 7-bit ASCII: juce::String rejects other bytes in a char literal. */
namespace ZELEnvelopeFollowerTooltips
{
// The body breaks its lines by hand with \n, and each broken line keeps a trailing space before
// the break; most texts below keep each paragraph on one line.
inline const juce::String Description {
    "Envelope Follower\n\n"
    "Use Follow to create movements that react dynamically \n"
    "to the input signal.\n\n"
    "To assign modulation, click and drag the colored \n"
    "Modulator Icon onto the desired parameter."
};

inline const juce::String InvertLevel {
    "Invert Level\n\n"
    "When activated, the envelope follower will be inverted, making it easier to use for ducking "
    "effects."
};

// Adjacent literals join with no separator, so a literal that continues a sentence must end in a
// space; without it the last word and the next literal's first word would fuse.
inline const juce::String Attack {
    "Attack Time\n\n"
    "Set the amount of time it takes for the envelope follower to reach the maximum level of the "
    "input signal."
};

inline const juce::String AttackSync {
    "Attack Sync\n\n"
    "Enable BPM sync for the envelope follower's attack."
};

inline const juce::String Release {
    "Release Time\n\n"
    "Set the amount of time it takes for the envelope follower to return to a lower value when "
    "the input signal becomes quieter."
};

inline const juce::String ReleaseSync {
    "Release Sync\n\n"
    "Enable BPM sync for the envelope follower's release."
};

// Like Description, the body breaks its lines by hand, but here the broken line has no trailing
// space.
inline const juce::String Sync {
    "Follower Sync\n\n"
    "Enable BPM synchronization for the envelope\n"
    "follower's attack and release."
};

inline const juce::String Gain {
    "Envelope Gain\n\n"
    "Adjust the gain of the envelope.\n\n"
    "This is useful for boosting the envelope on low input signals or attenuating it with a "
    "modulator."
};

// The longest text: a title and four paragraphs, each pair separated by \n\n as the format rule
// requires.
inline const juce::String Source {
    "Follower Source\n\n"
    "Choose which sound source(s) the envelope should follow.\n\n"
    "The Engine Out option will use the final polyphonic output of all sound sources after they "
    "are summed, but before they pass through the Effects rack.\n\n"
    "Individual sound source options can be used to create dynamic effects between modules. The "
    "Post Level options include the gain from the module's Level control, while the Pre Level "
    "options do not.\n\n"
    "A Sidechain option is also available for utilizing the plugin's sidechain input."
};
} // namespace ZELEnvelopeFollowerTooltips
